/*
 * Builds the editor's controls, lays out the header, strip, track panel and pages, and paints the
 * backdrop and the track editing frame. The constructor creates the children and their callbacks,
 * sets the size, which brings on the first full layout, and then starts the timer. Later layouts
 * all pass through resized(), which cuts the area from the top and bottom and hands the pieces to
 * layoutTabStrip and layoutTabPage. The base size and userResized tie resized() to
 * trackPanelOpenedOrClosed(): the editor changes its own height only until the user has chosen a
 * size. Mouse handling gives the logo area its click and returns keyboard focus to the editor.
 */
#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/BuildIdentity.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/Logo.h"

namespace
{
using Palette = zarnel::ui::Palette;

bool isProduct (const char* id)
{
    // Wrapped in a String so that the text is compared and not the pointers.
    return juce::String (zarnel::getBuildProductId()) == id;
}

// Used by both paint() and resized(); the drawn lines fit the layout only while the two share
// these values.
constexpr int headerHeight = 64, stripHeight = 36;
} // namespace

StrovaneAudioProcessorEditor::StrovaneAudioProcessorEditor (StrovaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), metronomeBar (p)
{
    setLookAndFeel (&lookAndFeel);

    for (auto* button : { &prevButton, &nextButton, &saveButton, &loadButton })
        addAndMakeVisible (*button);

    presetBox.setTextWhenNothingSelected ("Custom");
    setUpPresetBar();
    addAndMakeVisible (presetBox);

    processor.parameters.state.addListener (this);
    refreshPresetMenu();
    takeCleanSnapshot();

    qualityLabel.setText ("QUALITY", juce::dontSendNotification);
    // The look-and-feel draws every label at 12 points; the font is kept for a look that would not.
    qualityLabel.setFont (zarnel::ui::makeFont (10.0f, true).withExtraKerningFactor (0.1f));
    qualityLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (qualityLabel);

    qualityBox.addItem ("1x Eco", 1);
    qualityBox.addItem ("2x", 2);
    qualityBox.addItem ("4x HQ", 3);
    qualityBox.setTooltip ("Oversampling: higher = smoother distortion, more CPU");
    addAndMakeVisible (qualityBox);
    // The items must be in the box by now, since the attachment at once selects the one that fits
    // the parameter's value.
    if (auto* quality = processor.parameters.getParameter ("quality"))
        qualityAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*quality, qualityBox);

    addAndMakeVisible (metronomeBar);

    // For other products tunerBar stays null, which is why its uses elsewhere test for it.
    if (isProduct ("hub") || isProduct ("strovane"))
    {
        tunerBar = std::make_unique<zarnel::ui::TunerBar> (processor);
        // An open tuner asks for 248 pixels instead of 72, so the whole strip is shared out again.
        tunerBar->onOpenChanged = [this] { resized(); };
        addAndMakeVisible (*tunerBar);
    }

    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    static const char* const tabTexts[] = { "AMP", "CAB", "EFFECTS", "MODULATION" };
    for (int i = 0; i < 4; ++i)
    {
        auto& button = tabButtons[(size_t) i];
        button.setButtonText (tabTexts[i]);
        button.getProperties().set ("tab", true);
        button.setClickingTogglesState (true);
        // The radio group switches the other tabs off when one goes on, and a click on the active
        // tab does not switch it off.
        button.setRadioGroupId (1);
        button.onClick = [this, i] { setVisiblePage (i); };
        addAndMakeVisible (button);
        // Pages are added hidden; setVisiblePage() shows one of them.
        addChildComponent (pages[(size_t) i]);
    }

    buildAmpTab (processor.parameters);
    buildCabTab (processor.parameters);
    buildEffectsTab (processor.parameters);
    buildModulationTab (processor.parameters);

    tabButtons[0].setToggleState (true, juce::dontSendNotification);
    setVisiblePage (0);

    filePlayerPanel = std::make_unique<zarnel::ui::FilePlayerPanel> (processor);
    filePlayerPanel->onExpandedChanged = [this] { trackPanelOpenedOrClosed(); };
    filePlayerPanel->onEditTargetChanged = [this]
    {
        // With another target being edited, no preset counts as loaded, and the settings now in
        // place become the reference for later changes.
        currentPresetId = 0;
        takeCleanSnapshot();
        repaint();
    };
    // The chip is a child of the editor, not of the panel, so it stays in the strip while the
    // panel is closed. The panel starts hidden and resized() shows it when expanded.
    addAndMakeVisible (filePlayerPanel->getChip());
    addChildComponent (*filePlayerPanel);

    setWantsKeyboardFocus (true);
    // Listening to the children too lets mouseDown, mouseMove and mouseUp see events anywhere in
    // the editor, in the coordinates of the child concerned.
    addMouseListener (this, true);
    buildHome();

    // The limits lay the editor out at 640 x 520 before its own size is known: the base size
    // stays 0 until here, so that this first layout does not count as a user's resize.
    setResizable (true, true);
    setResizeLimits (640, 520, 8192, 8192);
    // From here on resized() compares against this size; setSize() below matches it exactly and so
    // does not set userResized.
    baseWidth = defaultWidth;
    baseHeight = defaultHeight;
    setSize (defaultWidth, defaultHeight);

    openStartScreen();
    startTimerHz (30);
}

StrovaneAudioProcessorEditor::~StrovaneAudioProcessorEditor()
{
    if (isProduct ("hub"))
        processor.productIndex.store (-1);
    // The processor lives longer than the editor, so its state must not keep a pointer to this
    // listener.
    processor.parameters.state.removeListener (this);
    stopTimer();
    // The look-and-feel is a member and is destroyed with the editor, so it is detached first.
    setLookAndFeel (nullptr);
}

//==============================================================================
bool StrovaneAudioProcessorEditor::isFullScreen() const
{
    // An editor that is its own desktop window asks its peer, otherwise the enclosing JUCE window
    // answers. With neither, as in many hosts, the result is false.
    if (isOnDesktop())
    {
        if (auto* peer = getPeer())
            return peer->isFullScreen() || peer->isKioskMode();
        return false;
    }
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        return window->isFullScreen();
    return false;
}

void StrovaneAudioProcessorEditor::setTrackOverlayShown (bool shown)
{
    // timerCallback sets the same flag from the file player's state, so a value that disagrees
    // with it lasts until the next tick.
    if (shown == trackOverlayShown)
        return;
    trackOverlayShown = shown;
    repaint();
}

juce::Image StrovaneAudioProcessorEditor::renderAmpPagePicture()
{
    auto& page = pages[0];
    if (page.getLocalBounds().isEmpty())
        return {};

    // Rendered at double scale: a page of 300 by 200 gives a picture of 600 by 400.
    const auto snapshot = page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f);
    if (! snapshot.isValid())
        return {};

    // Drawing onto a filled software image puts the background behind any see-through parts and
    // keeps the pixels in ordinary memory.
    juce::Image picture (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (picture);
    g.fillAll (Palette::background);
    g.drawImageAt (snapshot, 0, 0);
    return picture;
}

//==============================================================================
void StrovaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    const int header = juce::jmin (headerHeight, getHeight());
    g.setColour (Palette::backgroundDeep);
    g.fillRect (0, 0, getWidth(), header);
    g.setColour (Palette::outline);
    g.fillRect (0, header - 1, getWidth(), header > 0 ? 1 : 0);

    // The strip's lower line is its last pixel row, y = 64 + 36 - 1 = 99 at full height, and moves
    // up when the editor is shorter.
    if (getHeight() > headerHeight)
        g.fillRect (0, headerHeight + juce::jmin (stripHeight, getHeight() - headerHeight) - 1, getWidth(), 1);

    zarnel::ui::drawLogoUnfitted (g, { 23.0f, 0.0f });

    if (! chainCaptionArea.isEmpty())
    {
        g.setColour (Palette::textDim.withAlpha (0.7f));
        g.setFont (zarnel::ui::makeFont (10.0f, true).withExtraKerningFactor (0.08f));
        // The caption may use two lines and be squeezed to 0.4 of its width before it is cut
        // short.
        g.drawFittedText (chainCaptionText(), chainCaptionArea, juce::Justification::centredRight, 2, 0.4f);
    }
}

// Drawn after the children, so that the frame and its label lie on top of them.
void StrovaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! trackOverlayShown)
        return;

    g.setColour (Palette::accent);
    g.drawRect (getLocalBounds().toFloat(), 3.0f);

    const juce::String text ("EDITING TRACK SETTINGS - your live sound is kept");
    const auto font = zarnel::ui::makeFont (10.0f, true).withExtraKerningFactor (0.08f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The text width is rounded up and given 12 pixels of room on both sides.
    const int w = (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth()) + 24;
    const int x = getWidth() / 2 - w / 2;

    // Starting 4 pixels above the editor hides the rounded top corners. The 14 visible rows are
    // the height the text is centred in.
    g.fillRoundedRectangle (juce::Rectangle<int> (x, -4, w, 18).toFloat(), 4.0f);
    g.setColour (Palette::backgroundDeep);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> (x, 0, w, 14), juce::Justification::centred, true);
}

void StrovaneAudioProcessorEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    // More than 4 pixels off the base size counts as the user's own choice: with a base width of
    // 1000, 1004 passes and 1005 sets the flag. A base of 0 switches the size test off.
    if (isFullScreen() || (baseWidth > 0 && (std::abs (w - baseWidth) > 4 || std::abs (h - baseHeight) > 4)))
        userResized = true;

    logoArea = { 16, 4, 184, 56 };

    auto area = getLocalBounds();
    const auto header = area.removeFromTop (juce::jmin (headerHeight, h));
    const int hy = header.getY(), hh = header.getHeight();
    auto rest = header.withTrimmedLeft (juce::jmin (16, header.getWidth())).withTrimmedRight (16);
    rest = rest.withWidth (juce::jmax (rest.getWidth(), 0));
    // Keeps the bar clear of the logo: this cut ends at 216, the logo area at 200.
    rest.removeFromLeft (200);

    // The right-hand parts are cut off first, so the preset bar takes the loss in a narrow window.
    // At a width of 1100, 578 pixels remain and the bar gets its full 460, centred.
    const auto meters = rest.removeFromRight (170);
    const int meterX = meters.getX() + (meters.getWidth() - 170) / 2, meterY = hy + (hh - 34) / 2;
    inMeter.setBounds (meterX, meterY, 170, 17);
    outMeter.setBounds (meterX, meterY + 17, 170, 17);

    rest.removeFromRight (24);
    const auto quality = rest.removeFromRight (96);
    const int qualityX = quality.getX() + (quality.getWidth() - 96) / 2, qualityY = hy + (hh - 44) / 2;
    qualityLabel.setBounds (qualityX, qualityY, 96, 16);
    qualityBox.setBounds (qualityX, qualityY + 16, 96, 28);

    const int barWidth = juce::jmin (rest.getWidth(), 460);
    auto bar = juce::Rectangle<int> (rest.getX() + (rest.getWidth() - barWidth) / 2, hy + (hh - 30) / 2, barWidth, 30);
    prevButton.setBounds (bar.removeFromLeft (30));
    bar.removeFromLeft (4);
    loadButton.setBounds (bar.removeFromRight (56));
    bar.removeFromRight (4);
    saveButton.setBounds (bar.removeFromRight (56));
    bar.removeFromRight (10);
    nextButton.setBounds (bar.removeFromRight (30));
    bar.removeFromRight (4);
    // The box takes what the buttons and gaps leave: 460 - 194 = 266 in a full bar.
    presetBox.setBounds (bar);

    const auto strip = area.removeFromTop (juce::jmin (stripHeight, area.getHeight()));
    layoutTabStrip (strip.withTrimmedLeft (juce::jmin (12, strip.getWidth())).withTrimmedRight (12));

    if (filePlayerPanel != nullptr)
    {
        if (filePlayerPanel->isExpanded())
        {
            filePlayerPanel->setVisible (true);
            // The panel takes its height from the bottom before the pages are placed, so they
            // shrink instead of lying under it.
            filePlayerPanel->setBounds (area.removeFromBottom (juce::jmin (trackPanelHeight, area.getHeight())));
        }
        else
        {
            filePlayerPanel->setVisible (false);
        }
    }

    for (int i = 0; i < 4; ++i)
    {
        // Hidden pages are laid out as well, so switching tabs needs no layout.
        pages[(size_t) i].setBounds (area);
        layoutTabPage (i);
    }

    layoutScreens();
}

void StrovaneAudioProcessorEditor::trackPanelOpenedOrClosed()
{
    // When the size is not the editor's to change, the panel has to fit into the present height,
    // and the pages give up the room.
    if (hasProductView() || userResized || isFullScreen())
    {
        resized();
        return;
    }
    // The base size is set before setSize(), because resized() runs inside that call and would
    // otherwise take the new height for a user's resize.
    baseWidth = getWidth();
    baseHeight = filePlayerPanel->isExpanded() ? heightWithTrackPanel : defaultHeight;
    setSize (baseWidth, baseHeight);
}

//==============================================================================
void StrovaneAudioProcessorEditor::mouseDown (const juce::MouseEvent&)
{
    // Focus in a child counts as well, so a click does not take it away from a control that has
    // it.
    if (! isViewShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void StrovaneAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    if (isViewShowing())
        return;
    // The event may come from a child, so its position is converted before it is compared with the
    // logo area.
    const auto position = event.getEventRelativeTo (this).getPosition();
    setMouseCursor (logoArea.contains (position) ? juce::MouseCursor::PointingHandCursor
                                                 : juce::MouseCursor::NormalCursor);
}

void StrovaneAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto e = event.getEventRelativeTo (this);
    // A drag that ends on the logo is not a click, and the logo leads home only in the hub
    // product.
    if (isProduct ("hub") && ! isViewShowing() && ! e.mouseWasDraggedSinceMouseDown()
        && logoArea.contains (e.getPosition()))
        showHome();
}
