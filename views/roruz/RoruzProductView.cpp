// The gate screen's controls: the knob strip in four groups, the Mode and Key choices, Listen,
// the preset menu with Reset, the header and the power switch. The display, meters, status,
// line dragging, Learn and the picture live in RoruzMeterDisplay.cpp.

#include "views/roruz/RoruzProductView.h"

#include "core/BuildIdentity.h"
#include "core/EffectCatalogue.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Logo.h"
#include "ui/widgets/WidgetStyle.h"

#include <cstring>

namespace zarnel::ui
{

namespace
{
// One knob as data. A row's position in the table is also its index in knobs, so KnobIndex and the
// numbers in layoutStrip both depend on the order.
struct KnobRow
{
    const char* parameterId;
    const char* caption;
    const char* tooltip;
};

// Inserting or moving a row shifts every later index: the end words, the bipolar mark and the four
// groups would then land on the wrong knobs unless KnobIndex and layoutStrip change with it.
const KnobRow knobRows[RoruzProductView::numKnobs] {
    { "roruzThresh", "THRESHOLD", "Opens when the key gets louder than this (drag the line on the display too). Expand turns down below it" },
    { "roruzHyst", "HYSTERESIS", "Closes this far below the threshold, so notes that hover around it don't chatter. Expand: how soft the knee is" },
    { "roruzLook", "LOOKAHEAD", "Opens this much before the sound arrives so hits keep their attack. Adds the same latency" },
    { "roruzAttack", "ATTACK", "How fast it opens" },
    { "roruzHold", "HOLD", "How long it stays open after the key drops below the close level" },
    { "roruzRelease", "RELEASE", "How long it takes to close" },
    { "roruzKeyHp", "KEY HP", "Low cut on the key only: stop kick, bass, or rumble from opening it" },
    { "roruzKeyLp", "KEY LP", "High cut on the key only: stop cymbals or hiss from opening it" },
    { "roruzRange", "RANGE", "How far it turns down while closed. All the way down is silence" },
    { "roruzOut", "OUTPUT", "Level after the gate" },
    { "roruzMix", "MIX", "How much of the gated sound you hear. Lower blends the untouched signal back in" },
};

// Names just the rows that buildControls singles out. The numbers are positions in knobRows, so
// "roruzKeyHp", seventh in the table, is 6.
enum KnobIndex
{
    keyHighPassKnob = 6,
    keyLowPassKnob = 7,
    rangeKnob = 8,
    outputKnob = 9
};

// The strip height is tied to fixed numbers in layoutStrip: 32 px above the controls and 10 below
// leave 126 for them, and the group boxes span 8 to 162 of the 168.
constexpr int headerHeight = 56, stripHeight = 168;

// The branch is chosen before rounding: 180 gives "180 Hz", 2500 gives "2.50 kHz" and 12000 gives
// "12.0 kHz", while 9999 still takes the two-decimal branch and reads "10.00 kHz".
juce::String frequencyText (double hertz)
{
    if (hertz >= 10000.0)
        return juce::String (hertz / 1000.0, 1) + " kHz";
    if (hertz >= 1000.0)
        return juce::String (hertz / 1000.0, 2) + " kHz";
    return juce::String (juce::roundToInt (hertz)) + " Hz";
}

/** Gives a knob its own words for the ends of its range, and reads those words back as the same
    ends (in any case); every other text goes through the parameter's own reading. */
void setEndWords (juce::Slider& slider, std::function<juce::String (double)> toText,
                  const juce::String& word, double wordValue)
{
    slider.textFromValueFunction = std::move (toText);
    // Copied before the function is replaced, and captured by value, so the new reader can fall
    // back on the old one instead of calling itself. This is why the attachment has to exist
    // before setEndWords runs.
    auto previous = slider.valueFromTextFunction;
    slider.valueFromTextFunction = [previous, word, wordValue] (const juce::String& text)
    {
        if (text.trim().equalsIgnoreCase (word))
            return wordValue;
        // A slider without an attachment may have no earlier reader, so the plain number is taken
        // from the text.
        return previous ? previous (text) : text.getDoubleValue();
    };
    // The box still shows text made by the earlier function until it is asked to refresh.
    slider.updateText();
}

void drawLeftText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
const std::array<RoruzProductView::Preset, RoruzProductView::numPresets>& RoruzProductView::getPresets()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Values are in real units (dB, Hz) rather than 0 to 1, because applyPreset
    // passes them through writeValue, which converts them. The last two columns are the mode and
    // key source indices.
    static const std::array<Preset, numPresets> presets { {
        { "Default", -45.0f, 6.0f, 0.0f, 0.5f, 30.0f, 120.0f, 20.0f, 20000.0f, -80.0f, 0, 0 },
        { "Kick", -30.0f, 6.0f, 2.0f, 0.1f, 40.0f, 120.0f, 20.0f, 180.0f, -80.0f, 0, 0 },
        { "Snare", -28.0f, 8.0f, 2.0f, 0.1f, 30.0f, 160.0f, 180.0f, 8000.0f, -30.0f, 0, 0 },
        { "Toms", -32.0f, 8.0f, 2.0f, 0.2f, 90.0f, 320.0f, 60.0f, 2500.0f, -24.0f, 0, 0 },
        { "Room / Overheads", -38.0f, 10.0f, 1.0f, 1.0f, 120.0f, 450.0f, 120.0f, 20000.0f, -12.0f, 0, 0 },
        { "High-Gain Guitar", -50.0f, 8.0f, 1.0f, 0.5f, 20.0f, 60.0f, 80.0f, 20000.0f, -80.0f, 0, 0 },
        { "Clean Guitar Hiss", -60.0f, 10.0f, 0.0f, 2.0f, 100.0f, 300.0f, 20.0f, 20000.0f, -20.0f, 0, 0 },
        { "Bass", -50.0f, 8.0f, 2.0f, 1.0f, 60.0f, 160.0f, 20.0f, 20000.0f, -40.0f, 0, 0 },
        { "Breaths & Bleed", -45.0f, 10.0f, 3.0f, 3.0f, 120.0f, 250.0f, 100.0f, 20000.0f, -12.0f, 0, 0 },
        { "Podcast Voice", -50.0f, 12.0f, 3.0f, 5.0f, 200.0f, 400.0f, 80.0f, 20000.0f, -18.0f, 0, 0 },
        { "Duck Under Key", -30.0f, 6.0f, 0.0f, 5.0f, 0.0f, 200.0f, 20.0f, 20000.0f, -12.0f, 1, 1 },
        { "Chopped Pad (Key)", -35.0f, 4.0f, 0.0f, 0.5f, 0.0f, 40.0f, 20.0f, 20000.0f, -80.0f, 0, 1 },
    } };
    return presets;
}

//==============================================================================
RoruzProductView::RoruzProductView (juce::AudioProcessorValueTreeState& s, StrovaneAudioProcessor* p)
    : state (s), processor (p), frames ((size_t) numFrames)
{
    // An opaque component promises to cover its whole area, which paint keeps by filling the
    // background before anything else.
    setOpaque (true);
    buildControls();
    isOn = readOn();
    startTimerHz (60);
}

// Delegates to the other constructor, so all controls and attachments already exist when this body
// runs.
RoruzProductView::RoruzProductView (StrovaneAudioProcessor& p)
    : RoruzProductView (p.parameters, &p)
{
    // Opening the product from the standalone program's home switches it on.
    if (std::strcmp (zarnel::getBuildProductId(), "hub") == 0)
        if (auto* enable = parameter ("roruzOn"))
            enable->setValueNotifyingHost (1.0f);
    // The delegated constructor read the switch before the line above could change it, so the
    // cached flag is read again.
    isOn = readOn();
}

// Teardown order matters: ticks stop first, then an open drag gesture is closed, then the
// attachments go while the button and sliders they refer to still exist.
RoruzProductView::~RoruzProductView()
{
    stopTimer();

    // The host may close the editor while a line is held: the gesture must not stay open.
    if (dragLine != 0)
        if (auto* held = parameter (dragLine == 1 ? "roruzThresh" : "roruzHyst"))
            held->endChangeGesture();
    dragLine = 0;

    listenAttachment.reset();
    for (auto& knob : knobs)
        knob->attachment.reset();
}

// Creates every child once; positions come later from resized. A control whose parameter isn't
// found is still created and shown, just not attached, so later code can use the knobs array
// without null checks.
void RoruzProductView::buildControls()
{
    for (int i = 0; i < numKnobs; ++i)
    {
        const auto& row = knobRows[i];
        auto knob = std::make_unique<KnobSlot>();

        knob->caption.setText (row.caption, juce::dontSendNotification);
        knob->caption.setJustificationType (juce::Justification::centred);
        knob->caption.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.1f));
        knob->caption.setColour (juce::Label::textColourId, Palette::textDim);
        knob->caption.setMinimumHorizontalScale (0.75f);
        knob->caption.setBorderSize (juce::BorderSize<int> (0));
        // Clicks on the caption pass through to whatever lies behind it instead of stopping at the
        // label.
        knob->caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (knob->caption);

        auto& slider = knob->slider;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 16);
        slider.getProperties().set ("pedalKnob", 2);
        styleSliderTextBox (slider);
        slider.setTooltip (row.tooltip);
        addAndMakeVisible (slider);

        if (auto* p = findParameter (state, row.parameterId))
        {
            // Attaching sets the slider's range, value and text functions, so anything that
            // overrides those has to come after this line.
            knob->attachment = std::make_unique<juce::SliderParameterAttachment> (*p, slider);
            // The parameter stores its default as 0 to 1, while the slider works in real units,
            // hence the conversion.
            slider.setDoubleClickReturnValue (true, p->convertFrom0to1 (p->getDefaultValue()));
        }

        knobs[(size_t) i] = std::move (knob);
    }

    // The attachment installs the parameter's own texts: these three knobs name their ends.
    setEndWords (knobs[keyHighPassKnob]->slider,
                 [] (double hz) { return hz <= 20.5 ? juce::String ("Off") : frequencyText (hz); }, "Off", 20.0);
    // The word appears slightly before the true end, from 19990 Hz up, but typing "Off" sets
    // exactly 20000. Key HP mirrors this: up to 20.5 Hz shows the word, and typing it gives 20.
    setEndWords (knobs[keyLowPassKnob]->slider,
                 [] (double hz) { return hz >= 19990.0 ? juce::String ("Off") : frequencyText (hz); }, "Off", 20000.0);
    // From -79.95 down, one decimal would round to -80.0, so the word takes over there. Typing
    // "silence" gives -80, and -24 shows as "-24.0 dB".
    setEndWords (knobs[rangeKnob]->slider,
                 [] (double dB) { return dB <= -79.95 ? juce::String ("Silence") : juce::String (dB, 1) + " dB"; },
                 "Silence", -80.0);

    knobs[outputKnob]->slider.getProperties().set ("bipolar", true);

    modeChoice = std::make_unique<LcdChoice> (state, "roruzMode", "Mode");
    modeChoice->setTooltip ("Gate turns down when the key is quiet. Duck turns down while the key is loud. Expand turns "
                            "down gradually the further the key falls under the threshold (1:2, never past the range)");
    keyChoice = std::make_unique<LcdChoice> (state, "roruzKey", "Key");
    keyChoice->setTooltip ("Internal listens to this track. External listens to the sidechain input your DAW routes in "
                           "(until something is routed there, it listens to this track)");

    // The attachment sends the button's toggle state, so a click has to flip that state for the
    // parameter to follow.
    listenButton.setClickingTogglesState (true);
    listenButton.setTooltip ("Hear the key (after its filters) to set Key HP and Key LP");
    if (auto* listen = findParameter (state, "roruzListen"))
        listenAttachment = std::make_unique<juce::ButtonParameterAttachment> (*listen, listenButton);

    presetBox.setTextWhenNothingSelected ("Preset");
    presetBox.setTooltip ("Starting points for drums, guitar, bass, vocals, and a couple of keyed tricks");
    // Combo box ids start at 1 because 0 means nothing is selected; the change handler subtracts
    // the 1 again to get the preset index.
    for (int i = 0; i < numPresets; ++i)
        presetBox.addItem (getPresets()[(size_t) i].name, i + 1);
    presetBox.onChange = [this]
    {
        if (const int id = presetBox.getSelectedId(); id > 0)
            applyPreset (id - 1);
    };

    resetButton.setTooltip ("Every control back to its default");
    resetButton.onClick = [this] { resetAll(); };

    learnButton.setTooltip ("Stop playing and click: listens for 2 seconds, then sets the threshold 6 dB above the noise");
    learnButton.onClick = [this] { startLearn(); };

    addAndMakeVisible (*modeChoice);
    addAndMakeVisible (*keyChoice);
    addAndMakeVisible (listenButton);
    addAndMakeVisible (learnButton);
    addAndMakeVisible (presetBox);
    addAndMakeVisible (resetButton); // over the combo's right end
}

//==============================================================================
juce::RangedAudioParameter* RoruzProductView::parameter (const char* id) const
{
    // Gives null for an unknown id, which is why callers test the result before using it.
    return state.getParameter (id);
}

// Returns the value in real units, such as dB or Hz, or the fallback if the parameter doesn't
// exist.
float RoruzProductView::readValue (const char* id, float fallback) const
{
    if (auto* p = parameter (id))
        return p->convertFrom0to1 (p->getValue());
    return fallback;
}

// Takes real units and does nothing for an unknown id. It opens no change gesture, so a caller
// that needs one, such as a drag, has to begin and end it itself.
void RoruzProductView::writeValue (const char* id, float value)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// A missing parameter counts as on; otherwise 0.5 is the dividing point, the same one toggleOn
// uses to pick the opposite state.
bool RoruzProductView::readOn() const
{
    const auto* enable = parameter ("roruzOn");
    return enable == nullptr || enable->getValue() >= 0.5f;
}

void RoruzProductView::toggleOn()
{
    if (auto* enable = parameter ("roruzOn"))
    {
        enable->beginChangeGesture();
        enable->setValueNotifyingHost (enable->getValue() >= 0.5f ? 0.0f : 1.0f);
        enable->endChangeGesture();
    }
    // Read back from the parameter rather than assumed, so the header shows what was really
    // stored. The switch is drawn in the header, so that band is all that needs repainting.
    isOn = readOn();
    repaint (0, 0, getWidth(), headerHeight);
}

// Writes the preset through the parameters, and the attached knobs follow. Output level and the
// power switch are left as they are, while Listen is turned off and Mix set to full so the gated
// result is what is heard.
void RoruzProductView::applyPreset (int index)
{
    if (index < 0 || index >= numPresets)
        return;

    const auto& preset = getPresets()[(size_t) index];
    writeValue ("roruzThresh", preset.threshold);
    writeValue ("roruzHyst", preset.hysteresis);
    writeValue ("roruzLook", preset.lookahead);
    writeValue ("roruzAttack", preset.attack);
    writeValue ("roruzHold", preset.hold);
    writeValue ("roruzRelease", preset.release);
    writeValue ("roruzKeyHp", preset.keyHighPass);
    writeValue ("roruzKeyLp", preset.keyLowPass);
    writeValue ("roruzRange", preset.range);
    writeValue ("roruzMode", (float) preset.mode);
    writeValue ("roruzKey", (float) preset.keySource);
    writeValue ("roruzListen", 0.0f);
    writeValue ("roruzMix", 1.0f);
    repaint();
}

// Walks the catalogue's parameter list instead of knobRows, so parameters without a knob are
// covered too. If the effect isn't in the catalogue, no value changes but the preset menu is still
// cleared.
void RoruzProductView::resetAll()
{
    const auto index = zarnel::fx::findEffectIndex ("roruz");
    if (index >= 0)
        for (const auto& param : zarnel::fx::getEffectCatalogue()[(size_t) index].params)
            if (auto* p = parameter (param.id))
                p->setValueNotifyingHost (p->getDefaultValue());

    // Id 0 brings back the "Preset" prompt. It is set silently, so the change handler doesn't run.
    presetBox.setSelectedId (0, juce::dontSendNotification);
    repaint();
}

//==============================================================================
juce::Rectangle<int> RoruzProductView::getPowerSwitchArea() const
{
    // paintHeader places the dot and the ON/BYPASS text by their own offsets from the right edge,
    // so moving this rectangle means moving those as well.
    return { getWidth() - 100, 16, 84, 24 };
}

void RoruzProductView::resized()
{
    // The box ends at x 610 and Reset starts at 598, so they overlap by 12 px; Reset stays on top
    // because buildControls adds it last.
    presetBox.setBounds (410, 15, 200, 26);
    resetButton.setBounds (598, 15, 64, 26);

    const int h = getHeight();
    // In a view shorter than the strip, the strip shrinks to the view's height instead of starting
    // above its top edge.
    const int sh = juce::jmin (stripHeight, h);
    layoutStrip ({ 0, h - sh, getWidth(), sh });
}

// Lays columns from left to right with a running x that the lambdas below share, so the order of
// the calls is the order on screen. It also records the group boxes that paintStrip draws later.
void RoruzProductView::layoutStrip (juce::Rectangle<int> strip)
{
    const juce::Rectangle<int> area (16, strip.getY() + 32, juce::jmax (0, strip.getWidth() - 32),
                                     juce::jmax (0, strip.getHeight() - 42));
    compact = area.getWidth() < 940;
    const int gap = compact ? 6 : 8, groupGap = compact ? 16 : 22, buttonWidth = compact ? 108 : 124;
    // Eleven knobs share what is left after 3 group gaps, 2 button columns and 13 column gaps. A
    // 1200 px view has an area of 1168: 1168 - 66 - 248 - 104 = 750, so 68 px each. At 900 the
    // area is 868 and the compact sizes give 47, raised to the minimum of 52, so the row is wider
    // than the area and the last columns are cut short.
    const int knobWidth = juce::jlimit (52, 82, (area.getWidth() - 3 * groupGap - 2 * buttonWidth - 13 * gap) / 11);

    int x = area.getX();
    // Width still free to the right of x. Each step is capped by it, so columns shrink to nothing
    // rather than run past the area.
    auto left = [&] { return juce::jmax (0, area.getRight() - x); };

    auto column = [&] (int width)
    {
        const juce::Rectangle<int> c (x, area.getY(), juce::jmin (width, left()), area.getHeight());
        x += c.getWidth();
        x += juce::jmin (gap, left());
        return c;
    };

    auto knobColumn = [&] (int index)
    {
        auto c = column (knobWidth);
        auto& knob = *knobs[(size_t) index];
        knob.caption.setBounds (c.removeFromTop (juce::jmin (14, c.getHeight())));
        knob.slider.setBounds (c);
        styleSliderTextBox (knob.slider);
        return c;
    };

    auto buttonColumn = [&] (juce::Component& choice, juce::Component& button)
    {
        auto c = column (buttonWidth);
        // Kept before the button and choice are sliced off, because group needs the full column's
        // edges.
        const auto whole = c;
        button.setBounds (c.removeFromBottom (juce::jmin (26, c.getHeight())));
        c.removeFromBottom (juce::jmin (6, c.getHeight()));
        choice.setBounds (c);
        return whole;
    };

    auto group = [&] (int g, juce::Rectangle<int> first, juce::Rectangle<int> last)
    {
        // The box reaches 8 px beyond its outer columns on both sides. Neighbouring boxes
        // therefore stay 8 + 22 - 16 = 14 px apart, or 6 + 16 - 16 = 6 when compact.
        groupBounds[(size_t) g] = { first.getX() - 8, strip.getY() + 8, last.getRight() + 8 - (first.getX() - 8), 154 };
    };

    auto groupSpace = [&] { x += juce::jmin (groupGap, left()); };

    // The first column is stored in a variable because C++ doesn't fix the order in which
    // arguments are evaluated, and these calls move x. Just the group's last column is made inside
    // the call to group.
    const auto detectionFirst = knobColumn (0);
    knobColumn (1);
    knobColumn (2);
    group (0, detectionFirst, buttonColumn (*modeChoice, learnButton));
    groupSpace();

    const auto envelopeFirst = knobColumn (3);
    knobColumn (4);
    group (1, envelopeFirst, knobColumn (5));
    groupSpace();

    const auto keyFirst = knobColumn (6);
    knobColumn (7);
    group (2, keyFirst, buttonColumn (*keyChoice, listenButton));
    groupSpace();

    const auto outputFirst = knobColumn (8);
    knobColumn (9);
    group (3, outputFirst, knobColumn (10));
}

//==============================================================================
void RoruzProductView::paint (juce::Graphics& g)
{
    // The 60 Hz tick repaints only the display, the meters and the header: skip what lies
    // outside the area being painted.
    const int w = getWidth(), h = getHeight();
    const int sh = juce::jmin (stripHeight, h);
    // Needed even on partial repaints, since nothing behind an opaque component is drawn for it.
    g.fillAll (Palette::background);
    if (g.clipRegionIntersects ({ 0, 0, w, headerHeight }))
        paintHeader (g);
    if (g.clipRegionIntersects (getDisplayArea().getSmallestIntegerContainer()))
        paintDisplay (g);
    if (g.clipRegionIntersects (getMeterArea().getSmallestIntegerContainer()))
        paintMeters (g);
    if (g.clipRegionIntersects ({ 0, h - sh, w, sh }))
        paintStrip (g);
}

void RoruzProductView::paintHeader (juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour (Palette::backgroundDeep);
    g.fillRect (0, 0, w, headerHeight);
    g.setColour (Palette::outline);
    // The dividing line is the header's own last row, so repainting headerHeight pixels includes
    // it.
    g.fillRect (0, headerHeight - 1, w, 1);

    drawLogo (g, brandBounds.toFloat());

    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.14f));
    drawLeftText (g, "GATE", { 232.0f, 9.0f, 160.0f, 14.0f });
    g.setColour (Palette::text);
    g.setFont (makeFont (19.0f, true));
    drawLeftText (g, "Roruz", { 232.0f, 22.0f, 160.0f, 26.0f });

    paintStatus (g);

    const auto sw = getPowerSwitchArea().toFloat();
    const float fw = (float) w;
    g.setColour (isOn ? Palette::accent.withAlpha (0.16f) : Palette::control);
    g.fillRoundedRectangle (sw, 5.0f);
    g.setColour (isOn ? Palette::accent : Palette::outline);
    g.drawRoundedRectangle (sw, 5.0f, 1.0f);
    g.setColour (isOn ? Palette::danger : Palette::controlRaised);
    g.fillEllipse (fw - 88.0f, 24.0f, 8.0f, 8.0f);
    g.setColour (isOn ? Palette::text : Palette::textDim);
    g.setFont (makeFont (11.0f, true));
    g.drawText (isOn ? "ON" : "BYPASS", juce::Rectangle<float> (fw - 74.0f, 16.0f, 58.0f, 24.0f),
                juce::Justification::centredLeft, false);
}

void RoruzProductView::paintStrip (juce::Graphics& g)
{
    const int h = getHeight();
    const int sh = juce::jmin (stripHeight, h);
    // Same strip rectangle as in resized; the group boxes were measured against that one, so the
    // two have to agree.
    const juce::Rectangle<int> strip (0, h - sh, getWidth(), sh);

    g.setColour (Palette::panel);
    g.fillRect (strip);
    g.setColour (Palette::outline);
    g.fillRect (strip.getX(), strip.getY(), strip.getWidth(), 1);

    // Listed in the order layoutStrip numbers its groups, as title i is drawn in groupBounds[i].
    static const char* const titles[] { "DETECTION", "ENVELOPE", "KEY", "OUTPUT" };
    for (int i = 0; i < 4; ++i)
    {
        const auto r = groupBounds[(size_t) i].toFloat();
        g.setColour (Palette::control.withAlpha (0.45f));
        g.fillRoundedRectangle (r, 7.0f);
        g.setColour (Palette::outline);
        // The half-pixel inset keeps the 1 px outline inside the box and on whole pixels. The
        // limits stop a squeezed group from giving a negative size.
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                juce::jmax (0.0f, r.getHeight() - 1.0f), 7.0f, 1.0f);
        g.setColour (Palette::accent.withAlpha (0.9f));
        g.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.16f));
        // The title takes the box's top 22 px, which ends at 30 px into the strip, just above the
        // captions that start at 32.
        drawLeftText (g, titles[i], { r.getX() + 10.0f, r.getY(), juce::jmax (0.0f, r.getWidth() - 20.0f), 22.0f });
    }
}

} // namespace zarnel::ui
