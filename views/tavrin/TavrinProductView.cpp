/*
 * Draws and lays out a row of parameter-bound faders on a painted panel and keeps the panel's
 * on/off look in step with "eqOn". Fader moves reach the parameter tree through attachments, while
 * the on state is cached in isOn, which the timer compares with the parameter and the painting
 * reads. Layout comes before painting, since resized() stores the panel and switch rectangles that
 * paint() and the mouse handlers use. The interactive flag picks between the full screen with
 * header and note and a bare panel for the still picture.
 */
#include "views/tavrin/TavrinProductView.h"

#include "core/BuildIdentity.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/BandedGradient.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Logo.h"
#include "ui/widgets/WidgetStyle.h"

#include <cstring>

namespace zarnel::ui
{

namespace
{
const juce::Colour bodyTop { 0xff2a2e34 }, bodyBottom { 0xff15181c };
const juce::Colour groove { 0xff0e1013 }, edge { 0xff0c0d10 };
const juce::Colour lampOn { 0xffff4a2e }, lampOff { 0xff2a2e34 };

struct Band
{
    const char* parameterId;
    const char* caption;
};

// The order here is the order on screen from left to right. An entry left out would be
// zero-filled, giving the fader constructor null strings.
const Band bands[TavrinProductView::numBands] {
    { "eqBand1", "100" }, { "eqBand2", "200" }, { "eqBand3", "400" }, { "eqBand4", "800" },
    { "eqBand5", "1.6k" }, { "eqBand6", "3.2k" }, { "eqBand7", "6.4k" },
};

// Text too long for its area ends in an ellipsis.
void drawLeftText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
TavrinProductView::BandFader::BandFader (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                         const juce::String& captionText)
{
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.getProperties().set ("bipolar", true);
    // With no text box, this popup is where the value shows, on dragging and on hovering (for 2000
    // ms). It becomes a child of this fader.
    slider.setPopupDisplayEnabled (true, true, this, 2000);
    addAndMakeVisible (slider);

    caption.setText (captionText, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.06f));
    caption.setColour (juce::Label::textColourId, Palette::textDim);
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);

    // Without a matching parameter the fader still appears, but it is bound to nothing and has no
    // tooltip.
    if (auto* parameter = findParameter (state, parameterId))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider);
        // The parameter keeps its default in the 0 to 1 range, so it is converted to the slider's
        // own units first.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        slider.setTooltip (parameter->getName (64) + " (double-click to reset)");
    }
}

// The caption takes the bottom 16 px and the slider the rest: a height of 126 gives a 110 px
// slider. Below 16 px the caption takes everything and the slider's height becomes zero, not
// negative.
void TavrinProductView::BandFader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int ch = juce::jmin (16, h);
    caption.setBounds (0, h - ch, w, ch);
    slider.setBounds (2, 0, juce::jmax (0, w - 4), h - ch);
}

//==============================================================================
TavrinProductView::TavrinProductView (juce::AudioProcessorValueTreeState& s, bool isInteractive)
    : state (s), interactive (isInteractive)
{
    // An opaque component must cover its whole area, which the fillAll at the start of paint()
    // does.
    setOpaque (true);

    for (int i = 0; i < numBands; ++i)
    {
        bandFaders[(size_t) i] = std::make_unique<BandFader> (state, bands[i].parameterId, bands[i].caption);
        addAndMakeVisible (*bandFaders[(size_t) i]);
    }
    levelFader = std::make_unique<BandFader> (state, "eqLevel", "LEVEL");
    addAndMakeVisible (*levelFader);

    // This has to follow the creation of all the faders, because it dereferences each of them.
    refreshOnState();
}

TavrinProductView::TavrinProductView (StrovaneAudioProcessor& processor)
    : TavrinProductView (processor.parameters, true)
{
    // Opening the product from the standalone program's home switches it on.
    if (std::strcmp (zarnel::getBuildProductId(), "hub") == 0)
        if (auto* enable = findParameter (state, "eqOn"))
            enable->setValueNotifyingHost (1.0f);

    // The delegated constructor has already cached the on state, but before "eqOn" could be
    // switched on above, so it is read again. Polling starts in this constructor alone; a view
    // built directly on a tree runs no timer.
    refreshOnState();
    startTimerHz (24);
}

TavrinProductView::~TavrinProductView()
{
    // Ends the ticks while the faders still exist. Stopping a timer that was never started, as in
    // the picture's view, does nothing.
    stopTimer();
}

//==============================================================================
juce::Image TavrinProductView::renderThumbnail (juce::AudioProcessorValueTreeState& state, float scale)
{
    // Declared before the view so that it outlives it, since the view only refers to its look and
    // feel.
    LookAndFeel lookAndFeel;
    TavrinProductView view (state, false);
    view.setLookAndFeel (&lookAndFeel);
    // Setting the size runs resized() at once, so the faders have their places before the
    // snapshot. A scale of 2 gives an image of 1040 x 560 pixels.
    view.setSize (520, 280);
    auto image = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
    view.setLookAndFeel (nullptr);
    return image;
}

//==============================================================================
bool TavrinProductView::readOnState() const
{
    if (! interactive)
        return true;
    const auto* enable = state.getParameter ("eqOn");
    // The parameter's value is normalised, so the switch counts as on from 0.5 upwards. A missing
    // parameter reads as off.
    return enable != nullptr && enable->getValue() >= 0.5f;
}

// Dimming changes the opacity only: the faders can still be moved while the panel shows bypass.
void TavrinProductView::refreshOnState()
{
    isOn = readOnState();
    const float alpha = isOn ? 1.0f : 0.4f;
    for (auto& fader : bandFaders)
        fader->setAlpha (alpha);
    levelFader->setAlpha (alpha);
    repaint();
}

void TavrinProductView::timerCallback()
{
    // Comparing with the cached state first avoids a repaint on every tick.
    if (readOnState() != isOn)
        refreshOnState();
}

//==============================================================================
juce::Rectangle<int> TavrinProductView::computePanelBounds() const
{
    const int w = getWidth(), h = getHeight();

    if (! interactive)
        return { 8, 8, juce::jmax (0, w - 16), juce::jmax (0, h - 16) };

    // The panel is centred in the space below the header and capped at 840 x 400. A 1080 x 640
    // view has an area of 1024 x 528 at (28, 92), so the panel lands at (120, 156). The jmax calls
    // keep small views from producing negative sizes.
    const juce::Rectangle<int> area (28, 92, juce::jmax (0, w - 56), juce::jmax (0, juce::jmax (0, h - 72) - 40));
    const int pw = juce::jmax (0, juce::jmin (w - 56, 840));
    const int ph = juce::jmax (0, juce::jmin (h - 120, 400));
    return { area.getX() + (area.getWidth() - pw) / 2, area.getY() + (area.getHeight() - ph) / 2, pw, ph };
}

void TavrinProductView::resized()
{
    panelBounds = computePanelBounds();
    const auto& p = panelBounds;
    switchBounds = { p.getRight() - 78, p.getY() + 18, 52, 28 };

    // Seven bands and the level fader share eight equal columns between 30 px margins. A 504 px
    // panel gives 444 / 8 = 55 px each, the remainder staying free at the right.
    const int column = juce::jmax (0, p.getWidth() - 60) / 8;
    const int faderTop = p.getY() + 58;
    const int faderHeight = juce::jmax (0, p.getHeight() - 138);

    for (int i = 0; i < numBands; ++i)
        bandFaders[(size_t) i]->setBounds (p.getX() + 30 + i * column, faderTop, column, faderHeight);

    // The level fader gives up 4 px of its column on the left, setting it apart from the last
    // band.
    levelFader->setBounds (p.getX() + 30 + 7 * column + 4, faderTop, juce::jmax (0, column - 4), faderHeight);
}

//==============================================================================
void TavrinProductView::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (Palette::background);

    if (interactive)
    {
        g.setColour (Palette::backgroundDeep);
        g.fillRect (0, 0, w, 64);
        g.setColour (Palette::outline);
        g.fillRect (0, 63, w, 1);
        drawLogo (g, brandBounds.toFloat());

        g.setColour (Palette::textDim);
        g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.14f));
        drawLeftText (g, "EQ", { 240.0f, 12.0f, 200.0f, 16.0f });
        g.setColour (Palette::text);
        g.setFont (makeFont (20.0f, true));
        drawLeftText (g, "Tavrin", { 240.0f, 28.0f, 400.0f, 28.0f });
    }

    const auto p = panelBounds.toFloat();

    {
        // The opaque body hides the shadow but for its lower edge and corners: fill only those.
        const juce::Graphics::ScopedSaveState saved (g);
        // The 10 px left at top and bottom match the corner radius, so the shadow is still filled
        // behind the rounded corners. The body must be painted after it to cover the rest.
        g.excludeClipRegion (panelBounds.withTrimmedTop (10).withTrimmedBottom (10));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (p.translated (0.0f, 4.0f), 10.0f);
    }

    fillRoundedVerticalGradient (g, p, 10.0f, bodyTop, bodyBottom);

    g.setColour (groove);
    // The slots on both sides repeat every 7 px, starting 22 px below the panel's top and stopping
    // short of 22 px above its bottom.
    for (float y = p.getY() + 22.0f; y < p.getBottom() - 22.0f; y += 7.0f)
    {
        g.fillRoundedRectangle (p.getX() + 10.0f, y, 10.0f, 3.0f, 1.0f);
        g.fillRoundedRectangle (p.getRight() - 20.0f, y, 10.0f, 3.0f, 1.0f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (p.getX() + 1.0f, p.getY() + 1.0f, juce::jmax (0.0f, p.getWidth() - 2.0f),
                            juce::jmax (0.0f, p.getHeight() - 2.0f), 9.0f, 1.0f);
    g.setColour (edge);
    g.drawRoundedRectangle (p, 10.0f, 1.4f);

    g.setColour (isOn ? Palette::accent : Palette::textDim);
    g.setFont (makeFont (interactive ? 13.0f : 11.0f, true).withExtraKerningFactor (0.16f));
    drawLeftText (g, "TAVRIN", { p.getX() + 28.0f, p.getY() + 16.0f, 180.0f, 18.0f });
    g.setColour (Palette::textDim);
    g.setFont (makeFont (interactive ? 10.0f : 8.5f, true));
    drawLeftText (g, "7-BAND  +/- 12 dB", { p.getX() + 28.0f, p.getY() + 34.0f, 180.0f, 14.0f });

    const juce::Rectangle<float> well (p.getX() + 26.0f, p.getY() + 56.0f, juce::jmax (0.0f, p.getWidth() - 52.0f),
                                       juce::jmax (0.0f, juce::jmax (0.0f, p.getHeight() - 112.0f) - 28.0f));
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRoundedRectangle (well, 6.0f);
    // Rounded because the line is drawn at a whole pixel row. The 8 px shift is half the 16 px
    // caption height, as the slider travel ends above the caption.
    const float centreY = (float) juce::roundToInt (well.getY() + well.getHeight() * 0.5f - 8.0f);
    g.setColour (Palette::outline.withAlpha (0.8f));
    g.drawHorizontalLine ((int) centreY, well.getX() + 8.0f, well.getRight() - 8.0f);

    const auto s = switchBounds.toFloat();
    g.setColour (Palette::control);
    g.fillRoundedRectangle (s, 4.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (s, 4.0f, 1.0f);
    if (isOn)
    {
        // The glow goes under the lamp and shares its centre, 14 px in from the switch's left and
        // top (7 + 7 and 10 + 4).
        g.setColour (lampOn.withAlpha (0.35f));
        g.fillEllipse (s.getX() + 7.0f, s.getY() + 7.0f, 14.0f, 14.0f);
    }
    g.setColour (isOn ? lampOn : lampOff);
    g.fillEllipse (s.getX() + 10.0f, s.getY() + 10.0f, 8.0f, 8.0f);
    g.setColour (isOn ? Palette::text : Palette::textDim);
    g.setFont (makeFont (9.0f, true));
    // "BYPASS" is wider than its 28 px cell in this font: squeeze it rather than cut it short.
    g.drawFittedText (isOn ? "ON" : "BYPASS", juce::Rectangle<float> (s.getX() + 24.0f, s.getY(), 28.0f, 28.0f).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.6f);

    if (interactive)
    {
        // The note hangs below the panel and shrinks to whatever height remains, down to zero.
        const int top = panelBounds.getBottom() + 6;
        g.setColour (Palette::textDim);
        g.setFont (makeFont (13.0f, false));
        g.drawFittedText ("Best for sculpting guitar tone with fixed bands  -  cut mud, boost cut-through, "
                          "or balance level into the next stage.",
                          { 40, top, juce::jmax (0, w - 80), juce::jmin (32, juce::jmax (0, h - top)) },
                          juce::Justification::centredTop, 2, 0.0f);
    }
}

//==============================================================================
void TavrinProductView::mouseMove (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    const auto p = e.getPosition();
    // The same 4 px margin is used in mouseDown(), so the hand cursor appears exactly where a
    // press toggles the switch.
    const bool overTarget = brandBounds.contains (p) || switchBounds.expanded (4).contains (p);
    setMouseCursor (overTarget ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void TavrinProductView::mouseDown (const juce::MouseEvent& e)
{
    if (! interactive || ! switchBounds.expanded (4).toFloat().contains (e.position))
        return;

    if (auto* enable = state.getParameter ("eqOn"))
    {
        enable->setValueNotifyingHost (enable->getValue() >= 0.5f ? 0.0f : 1.0f);
        // Updates the look at once instead of waiting for the next tick, which then finds nothing
        // changed.
        refreshOnState();
    }
}

// The brand mark acts on release, unlike the switch, so a press that turns into a drag is not
// taken as a click.
void TavrinProductView::mouseUp (const juce::MouseEvent& e)
{
    if (! interactive || e.mouseWasDraggedSinceMouseDown() || ! brandBounds.toFloat().contains (e.position))
        return;

    // The callback may close this view: call a copy of it.
    if (const auto callback = onLogoClicked)
        callback();
}

} // namespace zarnel::ui
