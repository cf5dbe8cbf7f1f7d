// The bottom panel of the equaliser view: band tabs, the selected band's controls, the band
// operations (select, type, bypass, reset, solo, audition) and the band menu.

#include "views/farnish/FarnishProductView.h"

#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"
#include "views/pedals/FilterPresets.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
// Gives a rotary knob the look and editable text box that all eight knobs of the panel share.
// Ranges and text formats come later, from the attachments and the text functions.
void styleKnob (juce::Slider& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 76, 16);
    knob.setTextBoxIsEditable (true);
    styleSliderTextBox (knob);
    knob.getProperties().set ("pedalKnob", 3);
    // The return value counts only when the first argument is true, so this turns the double-click
    // reset off. Building a slider attachment turns it on again, which is why attachKnob repeats
    // the call.
    knob.setDoubleClickReturnValue (false, 0.0);
}

void styleBandCaption (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    // The justification and font follow this call so that they override whatever styleCaption set
    // for them.
    styleCaption (label, text); // squeezes long captions into narrow knob columns
    label.setJustificationType (justification);
    label.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.1f));
}

/** A slider attachment with the double-click reset it turns on switched off again. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachKnob (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Slider& knob)
{
    // An id the tree does not hold yields an empty pointer and leaves the knob unattached, because
    // the attachment needs a real parameter to bind to.
    if (state.getParameter (id) == nullptr)
        return {};
    auto attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, knob);
    knob.setDoubleClickReturnValue (false, 0.0);
    return attachment;
}

// Reads the number at the start of the text and ignores what follows, so "-3.5 dB" gives -3.5.
// Text that does not begin with a number gives 0.
double numberIn (const juce::String& text)
{
    return text.getDoubleValue();
}

// Keeps a named boolean in the component's properties and repaints only when it changes, so
// refreshBandEditor can call it on every refresh without needless painting.
void setFlag (juce::Component& c, const char* name, bool value)
{
    if (hasFlag (c, name) != value)
    {
        c.getProperties().set (name, value);
        c.repaint();
    }
}
} // namespace

//==============================================================================
void FarnishProductView::setUpControls()
{
    const auto centred = juce::Justification::centred;
    styleBandCaption (freqCaption, "FREQ", centred);
    styleBandCaption (gainCaption, "GAIN", centred);
    styleBandCaption (qCaption, "Q", centred);
    styleBandCaption (outputCaption, "OUTPUT", centred);
    styleBandCaption (thresholdCaption, "THRESHOLD", centred);
    styleBandCaption (rangeCaption, "RANGE", centred);
    styleBandCaption (attackCaption, "ATTACK", centred);
    styleBandCaption (releaseCaption, "RELEASE", centred);
    styleBandCaption (dynamicCaption, "DYNAMIC", juce::Justification::centredLeft);
    for (auto* label : { &freqCaption, &gainCaption, &qCaption, &outputCaption, &thresholdCaption, &rangeCaption,
                         &attackCaption, &releaseCaption, &dynamicCaption })
        addAndMakeVisible (*label);

    for (auto* knob : { &freqKnob, &gainKnob, &qKnob, &outputKnob, &thresholdKnob, &rangeKnob, &attackKnob, &releaseKnob })
    {
        styleKnob (*knob);
        addAndMakeVisible (*knob);
    }
    for (auto* knob : { &gainKnob, &outputKnob, &rangeKnob })
        knob->getProperties().set ("bipolar", true);

    thresholdKnob.setTooltip ("How loud this band's frequencies must get before it reacts");
    rangeKnob.setTooltip ("How far the band moves once it reacts: negative cuts, positive boosts");
    attackKnob.setTooltip ("How fast the band reacts");
    releaseKnob.setTooltip ("How fast the band settles back");

    dynamicButton.setClickingTogglesState (true);
    dynamicButton.setButtonText ("Off");
    dynamicButton.setTooltip ("Dynamic: the band only moves when its own frequencies get loud");
    // A button's state change also fires for hover and press, not just for toggling, so the
    // caption is rewritten only when it really differs. The callback also covers toggles that
    // arrive through the attachment, not from a click.
    dynamicButton.onStateChange = [this] {
        const juce::String text (dynamicButton.getToggleState() ? "On" : "Off");
        if (dynamicButton.getButtonText() != text)
            dynamicButton.setButtonText (text);
    };
    addAndMakeVisible (dynamicButton);

    // The output knob does not belong to a band. It is attached once here and stays attached when
    // bindBandEditor moves the other knobs to a new band.
    outputAttachment = attachKnob (tree, "peqLevel", outputKnob);
    // Set after attaching, because the slider attachment installs text functions of its own that
    // would replace this one.
    outputKnob.textFromValueFunction = [] (double v) { return signedDbText ((float) v); };
    outputKnob.updateText();

    typeChoice.onStep = [this] (int direction) {
        const int current = readBand (selectedBand).type;
        // The added 8 keeps the remainder from going negative, so stepping wraps both ways: from
        // type 0 a step of -1 gives (-1 + 8) % 8 = 7, and from 7 a step of +1 gives 0. Going
        // through setBandType also saves the old type and sets a fitting Q.
        setBandType (selectedBand, ((current + direction) % 8 + 8) % 8);
    };
    addAndMakeVisible (typeChoice);
    addAndMakeVisible (slopeChoice);

    bypassButton.setTooltip ("Bypass this band (Alt-click its node)");
    bypassButton.onClick = [this] { toggleBypass (selectedBand); };
    soloButton.setTooltip ("Hear only this band");
    // A click on the band that is already soloed passes -1, which means no solo. The audition
    // button follows the same scheme with listenBand.
    soloButton.onClick = [this] { setSoloBand (selectedBand == soloBand ? -1 : selectedBand); };
    auditionButton.setTooltip ("Audition: hear the input through this band's area only (a band-pass at a bell or notch, the lows under a low shelf or high pass, the highs over a high shelf or low pass)");
    auditionButton.onClick = [this] { setListenBand (selectedBand == listenBand ? -1 : selectedBand); };
    for (auto* button : { &bypassButton, &soloButton, &auditionButton })
        addAndMakeVisible (*button);

    styleBandCaption (presetCaption, "PRESET", centred);
    addAndMakeVisible (presetCaption);
    presetList.setItems (filterPresetNames (farnishPresetKind));
    presetList.onChange = [this] (int index) {
        // resetAll raises the flag while it clears the list, and a negative index means nothing is
        // chosen. In both cases no preset may be applied over the current settings.
        if (suppressPresetChange || index < 0)
            return;
        // List rows count from 0 but presets are passed counting from 1, so the first row applies
        // preset 1.
        applyFilterPreset (tree, farnishPresetKind, index + 1);
        syncModels();
        refreshBandEditor();
        repaint();
    };
    addAndMakeVisible (presetList);
    resetButton.onClick = [this] { resetAll(); };
    addAndMakeVisible (resetButton);
}

// The Q knob holds a normalised position from 0 to 1, while its text shows the actual Q. The
// mapping depends on the filter type, so both functions capture the type by value and must be
// installed again when the type changes. qTextType records which type they were made for.
void FarnishProductView::installQTextFunctions (int type)
{
    qTextType = type;
    qKnob.textFromValueFunction = [type] (double v) {
        // The clamp keeps the conversion inside 0 to 1 whatever value the slider asks to have
        // formatted.
        return juce::String (zarnel::Farnish::qFromNormalised (type, juce::jlimit (0.0f, 1.0f, (float) v)), 2);
    };
    qKnob.valueFromTextFunction = [type] (const juce::String& text) {
        return (double) zarnel::Farnish::normalisedFromQ (type, (float) numberIn (text));
    };
}

// Sets how the band knobs write and read their text. It has to run after the attachments are made,
// since each of them brings its own text functions.
void FarnishProductView::installTextFunctions()
{
    freqKnob.textFromValueFunction = [] (double v) { return frequencyText ((float) v); };
    freqKnob.valueFromTextFunction = [] (const juce::String& text) {
        // A "k" in either case multiplies by a thousand: "2.5k" and "2.5 kHz" both give 2500,
        // while "800" stays 800.
        return numberIn (text) * (text.containsIgnoreCase ("k") ? 1000.0 : 1.0);
    };
    for (auto* knob : { &gainKnob, &rangeKnob })
    {
        knob->textFromValueFunction = [] (double v) { return signedDbText ((float) v); };
        knob->valueFromTextFunction = numberIn;
    }
    thresholdKnob.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
    // Values below 10 ms get one decimal, so 4.56 reads "4.6 ms".
    for (auto* knob : { &attackKnob, &releaseKnob })
        knob->textFromValueFunction = [] (double v) { return juce::String (v, v < 10.0 ? 1 : 0) + " ms"; };
    for (auto* knob : { &thresholdKnob, &attackKnob, &releaseKnob })
        knob->valueFromTextFunction = numberIn;
    installQTextFunctions (readBand (selectedBand).type);
}

// Points the one shared set of band controls at the selected band's parameters. boundBand
// remembers the last band bound, so calling this again for the same band costs nothing.
void FarnishProductView::bindBandEditor()
{
    if (selectedBand == boundBand)
        return;
    boundBand = selectedBand;
    const int n = selectedBand;

    // The old attachments must be gone before new ones are built. A new attachment moves the knob
    // to its own parameter's value, and an old one still listening would write that value into the
    // previous band.
    freqAttachment.reset();
    gainAttachment.reset();
    qAttachment.reset();
    freqAttachment = attachKnob (tree, bandId (n, "Freq"), freqKnob);
    gainAttachment = attachKnob (tree, bandId (n, "Gain"), gainKnob);
    qAttachment = attachKnob (tree, bandId (n, "Q"), qKnob);
    typeChoice.setParameterId (bandId (n, "Type"));
    slopeChoice.setParameterId (bandId (n, "Slope"));

    // The dynamics controls need the same order: release all the old bindings, then attach the new
    // ones.
    thresholdAttachment.reset();
    rangeAttachment.reset();
    attackAttachment.reset();
    releaseAttachment.reset();
    dynamicAttachment.reset();
    thresholdAttachment = attachKnob (tree, bandId (n, "Thresh"), thresholdKnob);
    rangeAttachment = attachKnob (tree, bandId (n, "Range"), rangeKnob);
    attackAttachment = attachKnob (tree, bandId (n, "Attack"), attackKnob);
    releaseAttachment = attachKnob (tree, bandId (n, "Release"), releaseKnob);
    dynamicAttachment = attachButton (tree, bandId (n, "Dyn"), dynamicButton);

    // Attaching has just replaced the knobs' text functions, so they are put back here, with the Q
    // pair matched to the new band's type.
    installTextFunctions();
    // The colour is an unsigned 32-bit number whose top bits hold alpha. Widening it to 64 bits
    // keeps it positive in the property value, which has no unsigned type.
    const auto arc = (juce::int64) bandColour (n).getARGB();
    for (auto* knob : { &freqKnob, &gainKnob, &qKnob, &thresholdKnob, &rangeKnob, &attackKnob, &releaseKnob })
    {
        knob->getProperties().set ("arcColour", arc);
        // The attachments set the values before the text functions were restored, so the text
        // boxes have to be formatted once more.
        knob->updateText();
        knob->repaint();
    }
}

// Brings the controls' enabled state, captions and highlights in line with the selected band's
// parameters. It reads the band anew each time and writes no parameter, so it can follow any
// change.
void FarnishProductView::refreshBandEditor()
{
    const auto b = readBand (selectedBand);
    const bool off = b.type == offType;
    const bool gainType = isGainType (b.type);
    const bool pass = isPassType (b.type);
    // The dynamic switch can stay on while the band has a type without gain. It takes effect here
    // only for gain types, so both conditions must hold before the threshold, range and timing
    // knobs are enabled.
    const bool active = b.dynamic && gainType;

    slopeChoice.setEnabled (pass);
    slopeChoice.setAlpha (pass ? 1.0f : 0.4f);
    freqKnob.setEnabled (! off);
    qKnob.setEnabled (! off);
    gainKnob.setEnabled (gainType);
    gainCaption.setAlpha (gainType ? 1.0f : 0.4f);

    const juce::String qText (isShelfType (b.type) ? "SLOPE (S)" : (pass ? "RESONANCE" : "Q"));
    if (qCaption.getText() != qText)
        qCaption.setText (qText, juce::dontSendNotification);
    // The same knob position stands for a different Q under another type, so the functions are
    // swapped before the text is redrawn below.
    if (qTextType != b.type)
        installQTextFunctions (b.type);
    qKnob.updateText();

    dynamicButton.setEnabled (gainType);
    dynamicCaption.setAlpha (gainType ? 1.0f : 0.4f);
    for (auto* knob : { &thresholdKnob, &rangeKnob, &attackKnob, &releaseKnob })
        knob->setEnabled (active);
    for (auto* caption : { &thresholdCaption, &rangeCaption, &attackCaption, &releaseCaption })
        caption->setAlpha (active ? 1.0f : 0.4f);
    setFlag (dynamicButton, "accent", active);

    // The toggle state and the "record" property must both mirror the off type. If either one has
    // drifted, both are written.
    if (bypassButton.getToggleState() != off || hasFlag (bypassButton, "record") != off)
    {
        // No notification is sent, because this is a display update and must not run the click
        // handler, which would toggle the bypass again.
        bypassButton.setToggleState (off, juce::dontSendNotification);
        bypassButton.getProperties().set ("record", off);
        bypassButton.repaint();
    }
    setFlag (soloButton, "accent", selectedBand == soloBand);
    auditionButton.setEnabled (! off);
    setFlag (auditionButton, "accent", selectedBand == listenBand);
}

//==============================================================================
void FarnishProductView::selectBand (int band)
{
    // Out-of-range bands are clamped, not refused, so a negative index selects band 0.
    band = juce::jlimit (0, numBands - 1, band);
    if (band != selectedBand)
    {
        // The selection changes before the solo does, because setSoloBand refreshes the editor and
        // compares the solo band with selectedBand. An active solo or audition then follows the
        // selection to the new band.
        selectedBand = band;
        if (soloBand >= 0)
            setSoloBand (band);
        if (listenBand >= 0)
        {
            // The audition band is set directly, not through setListenBand, since the refresh and
            // repaint at the end of this method cover it.
            listenBand = band;
            if (processor != nullptr)
                processor->setPeqListenBand (band);
        }
        bindBandEditor();
    }
    refreshBandEditor();
    repaint();
}

// Changes a band's type and resets what no longer fits it. Choosing the type already in use
// returns early, so it leaves a Q adjusted by hand as it was.
void FarnishProductView::setBandType (int band, int type)
{
    band = juce::jlimit (0, numBands - 1, band);
    type = juce::jlimit (0, 7, type);
    const int current = readBand (band).type;
    if (type == current)
        return;
    // The last type other than off is kept for toggleBypass, which restores it when the band is
    // switched back on.
    if (current != offType)
        savedTypes[band] = current;
    writeInGesture (bandId (band, "Type"), (float) type);
    if (type != offType)
    {
        // A stored Q position would mean something else under the new type, so each change to a
        // type other than off starts from that type's default.
        writeInGesture (bandId (band, "Q"), zarnel::Farnish::defaultQNormalised (type));
        // Gain returns to 0 only when the band comes from a type without gain. Moving from one
        // gain type to another keeps the gain that was set.
        if (isGainType (type) && ! isGainType (current))
            writeInGesture (bandId (band, "Gain"), 0.0f);
    }
    syncModels();
    refreshBandEditor();
    repaint();
}

// Bypass is not a separate switch: it stores the current type in savedTypes and sets the band to
// off. Only the type is written, so frequency, gain and Q are still there when the band returns,
// unlike a change through setBandType.
void FarnishProductView::toggleBypass (int band)
{
    band = juce::jlimit (0, numBands - 1, band);
    const int current = readBand (band).type;
    if (current == offType)
        writeValue (bandId (band, "Type"), (float) savedTypes[band]);
    else
    {
        savedTypes[band] = current;
        writeValue (bandId (band, "Type"), (float) offType);
        // A band that goes off must not stay soloed or auditioned, so either role is cleared along
        // with it.
        if (band == soloBand)
            setSoloBand (-1);
        if (band == listenBand)
        {
            listenBand = -1;
            if (processor != nullptr)
                processor->setPeqListenBand (-1);
            refreshBandEditor();
            repaint();
        }
    }
    syncModels();
    refreshBandEditor();
    repaint();
}

void FarnishProductView::resetBand (int band)
{
    band = juce::jlimit (0, numBands - 1, band);
    // A bypassed band is left untouched, which matches the menu, where reset is disabled while the
    // band is off.
    if (readBand (band).type == offType)
        return;
    resetPeqBand (tree, band);
    syncModels();
    refreshBandEditor();
    repaint();
}

// Sets the soloed band for the view, the curve model and the processor together, so that the drawn
// curve and the sound agree. Any index outside the bands becomes -1, meaning none.
void FarnishProductView::setSoloBand (int band)
{
    soloBand = band >= 0 && band < numBands ? band : -1;
    curveModel.setSoloBand (soloBand);
    // The view can exist without a processor. Its own state and the curve model are updated all
    // the same.
    if (processor != nullptr)
        processor->setPeqSoloBand (soloBand);
    syncModels();
    refreshBandEditor();
    repaint();
}

// Works like setSoloBand but leaves the curve model alone: auditioning changes what is heard, not
// the drawn curve.
void FarnishProductView::setListenBand (int band)
{
    listenBand = band >= 0 && band < numBands ? band : -1;
    if (processor != nullptr)
        processor->setPeqListenBand (listenBand);
    refreshBandEditor();
    repaint();
}

void FarnishProductView::resetAll()
{
    resetFilterBands (tree, farnishPresetKind);
    // getDefaultValue is already normalised, which is the form setValueNotifyingHost expects, so
    // no conversion is needed.
    for (const char* id : { "peqChan", "peqAutoGain" })
        if (auto* p = parameter (id))
            p->setValueNotifyingHost (p->getDefaultValue());
    setSoloBand (-1);
    setListenBand (-1);
    // The flag stays up only while the list is cleared, so that its change handler cannot load a
    // preset over the values just reset.
    suppressPresetChange = true;
    presetList.setSelectedIndex (-1, juce::dontSendNotification);
    suppressPresetChange = false;
    syncModels();
    refreshBandEditor();
    repaint();
}

//==============================================================================
void FarnishProductView::showBandMenu (int band)
{
    band = juce::jlimit (0, numBands - 1, band);
    // Selecting first makes the panel show the same band the menu is about to act on.
    selectBand (band);
    const auto b = readBand (band);
    const bool off = b.type == offType;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Band " + juce::String (band + 1));
    // Item ids are the type plus one, because a menu result of 0 means it was dismissed. Type 0
    // returns 1 and type 6 returns 7, and handleBandMenuResult subtracts the one again.
    for (int t = 0; t < 7; ++t)
        menu.addItem (t + 1, typeName (t), true, b.type == t);
    if (isPassType (b.type))
    {
        juce::PopupMenu slopes;
        const char* names[] = { "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct" };
        // Slope ids start at 100 to stay clear of the type ids: "36 dB/oct" has index 2, returns
        // 102 and is written back as 2.
        for (int s = 0; s < 4; ++s)
            slopes.addItem (100 + s, names[s], true, b.slope == s);
        menu.addSubMenu ("Slope", slopes);
    }
    menu.addSeparator();
    menu.addItem (203, "Dynamic", isGainType (b.type), b.dynamic && isGainType (b.type));
    menu.addItem (200, "Bypass band", true, off);
    menu.addItem (201, "Solo band", ! off, band == soloBand);
    menu.addItem (204, "Audition band", ! off, band == listenBand);
    menu.addItem (202, "Reset band", ! off, false);

    // The menu is asynchronous and the view may be deleted while it is open. The safe pointer then
    // turns null and the result is dropped. The band is captured by value, so a later change of
    // selection does not redirect the action.
    juce::Component::SafePointer<FarnishProductView> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [self, band] (int result) {
                            if (auto* view = self.getComponent())
                                view->handleBandMenuResult (band, result);
                        });
}

// Carries out a menu choice. The id ranges must stay in step with those given out in showBandMenu:
// 1 to 7 for types, 100 to 103 for slopes and 200 to 204 for actions.
void FarnishProductView::handleBandMenuResult (int band, int result)
{
    if (result == 0 || band < 0 || band >= numBands)
        return;
    if (result >= 1 && result <= 7)
        setBandType (band, result - 1);
    else if (result >= 100 && result <= 103)
        writeValue (bandId (band, "Slope"), (float) (result - 100));
    else if (result == 200)
        toggleBypass (band);
    else if (result == 201)
        setSoloBand (band == soloBand ? -1 : band);
    else if (result == 202)
        resetBand (band);
    else if (result == 203)
    {
        // The type is checked again because it may have changed while the menu was open.
        if (isGainType (readBand (band).type))
            writeValue (bandId (band, "Dyn"), readSwitch (bandId (band, "Dyn"), false) ? 0.0f : 1.0f);
    }
    else if (result == 204)
        setListenBand (band == listenBand ? -1 : band);
    // The slope and dynamic branches write a parameter and nothing else, so they depend on this
    // shared refresh to show the change.
    syncModels();
    refreshBandEditor();
    repaint();
}

//==============================================================================
juce::Rectangle<float> FarnishProductView::tabArea (int band) const
{
    const int W = getWidth(), H = getHeight();
    const int T = H - juce::jmin (H, panelHeight (W));
    // Seven tabs share the width left after a 16 pixel margin on each side. At a width of 732 the
    // pitch is 100, so band 2 starts at 16 + 200 + 3 = 219 and is 94 wide. The lower limits keep a
    // very narrow view from producing negative widths.
    const float p = (float) juce::jmax (W - 32, 0) / 7.0f;
    return { 16.0f + (float) band * p + 3.0f, (float) T + 6.0f, juce::jmax (p - 6.0f, 0.0f), 34.0f };
}

void FarnishProductView::paintBandTabs (juce::Graphics& g)
{
    for (int i = 0; i < numBands; ++i)
    {
        const auto b = readBand (i);
        const auto r = tabArea (i);
        const float x = r.getX(), y = r.getY(), w = r.getWidth();
        const bool selected = i == selectedBand;
        const bool off = b.type == offType;
        const bool active = b.dynamic && isGainType (b.type);
        const auto colour = bandColour (i);

        g.setColour (selected ? colour.withAlpha (0.16f) : Palette::control);
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (selected ? colour : Palette::outline);
        g.drawRoundedRectangle (r, 5.0f, selected ? 1.4f : 1.0f);

        const float l = juce::jmax (w - 16.0f, 0.0f);
        float cx = x + 8.0f;
        float rest = l;
        // The disc keeps its 18 pixel size and is centred on the room it has. With only 10 pixels
        // free it moves 4 to the left instead of shrinking.
        const juce::Rectangle<float> discBox (x + 8.0f + (juce::jmin (l, 18.0f) - 18.0f) / 2.0f, y + 8.0f, 18.0f, 18.0f);
        g.setColour (off ? colour.withAlpha (0.3f) : colour);
        g.fillEllipse (discBox);
        g.setColour (juce::Colour (0xff101216));
        g.setFont (makeFont (10.5f, true));
        g.drawText (juce::String (i + 1), discBox, juce::Justification::centred, false);
        // Takes up to the given amount from the remaining width, moves cx by what it took and
        // returns that. When the tab runs out of room, later steps get 0 and cx stops at the inner
        // right edge.
        auto advance = [&] (float amount) { const float a = juce::jmin (rest, amount); cx += a; rest -= a; return a; };
        advance (18.0f);
        advance (6.0f);
        const float iconWidth = advance (22.0f);
        const auto iconColour = off ? Palette::textDim.withAlpha (0.6f) : Palette::text.withAlpha (0.9f);
        paintTypeIcon (g, juce::Rectangle<float> (22.0f, 14.0f).withCentre ({ cx - iconWidth / 2.0f, y + 17.0f }), b.type, iconColour);
        advance (6.0f);

        // The label gives up 10 pixels at the right, and 10 more for each of the "S" and "D"
        // marks. In a 94 pixel tab 26 remain after the icon, leaving 16, then 6 with one mark.
        // With both it would be -4, which is clamped to 0 when drawn.
        float labelWidth = rest - 10.0f;
        if (i == soloBand)
            labelWidth -= 10.0f;
        if (active)
            labelWidth -= 10.0f;
        g.setColour (iconColour);
        g.setFont (makeFont (11.0f, selected));
        g.drawFittedText (off ? juce::String ("Off") : frequencyText (b.freq),
                          juce::Rectangle<float> (cx, y, juce::jmax (labelWidth, 0.0f), 34.0f).toNearestInt(),
                          juce::Justification::centredLeft, 1);

        if (i == soloBand)
        {
            g.setColour (colour);
            g.setFont (makeFont (9.5f, true));
            g.drawText ("S", juce::Rectangle<float> (x, y, juce::jmax (w - 6.0f, 0.0f), 34.0f), juce::Justification::centredRight, false);
        }
        if (active)
        {
            g.setColour (colour.withAlpha (0.9f));
            g.setFont (makeFont (9.5f, true));
            // The "D" moves 10 pixels left when an "S" already holds the right edge, so the two do
            // not overlap.
            const float right = i == soloBand ? w - 16.0f : w - 6.0f;
            g.drawText ("D", juce::Rectangle<float> (x, y, juce::jmax (right, 0.0f), 34.0f), juce::Justification::centredRight, false);
            g.setColour (Palette::controlRaised.withAlpha (0.8f));
            g.fillRect (x + 8.0f, y + 29.0f, l, 3.0f);
            // The band's current dynamic gain as a share of its range. The sign comes from the
            // gain alone, and the minimum of 1 prevents a division by zero. With a range of -6 and
            // a gain of -3 the ratio is -0.5, filling half of the left side.
            const float ratio = juce::jlimit (-1.0f, 1.0f, dynamicGains[i] / juce::jmax (std::abs (b.range), 1.0f));
            if (std::abs (ratio) > 0.005f)
            {
                const float mid = x + 8.0f + l / 2.0f;
                const float end = mid + ratio * l / 2.0f;
                g.setColour (colour);
                // The bar grows from the middle in either direction. Taking the smaller end and
                // the absolute length keeps the rectangle valid for negative ratios.
                g.fillRect (juce::jmin (mid, end), y + 29.0f, std::abs (end - mid), 3.0f);
            }
        }
    }
}

void FarnishProductView::paintTypeIcon (juce::Graphics& g, juce::Rectangle<float> box, int type, juce::Colour colour)
{
    const auto r = box.reduced (1.0f);
    const float L = r.getX(), R = r.getRight(), Tp = r.getY(), Bt = r.getBottom(), Mx = r.getCentreX(), My = r.getCentreY();
    juce::Path p;
    // Types outside 0 to 7 are clamped first, so a stray value still draws one of the known
    // shapes.
    switch (juce::jlimit (0, 7, type))
    {
        case 0:
            // Y grows downwards, so the feet of this curve lie 3 pixels below the middle and its
            // peak is near the top.
            p.startNewSubPath (L, My + 3);
            p.cubicTo (Mx - 3, My + 3, Mx - 2, Tp + 1, Mx, Tp + 1);
            p.cubicTo (Mx + 2, Tp + 1, Mx + 3, My + 3, R, My + 3);
            break;
        case 1:
            // Starts high at the left and ends low at the right, with the bend in the middle 6
            // pixels. The next case is its mirror image.
            p.startNewSubPath (L, Tp + 3);
            p.lineTo (Mx - 3, Tp + 3);
            p.cubicTo (Mx, Tp + 3, Mx, Bt - 3, Mx + 3, Bt - 3);
            p.lineTo (R, Bt - 3);
            break;
        case 2:
            p.startNewSubPath (L, Bt - 3);
            p.lineTo (Mx - 3, Bt - 3);
            p.cubicTo (Mx, Bt - 3, Mx, Tp + 3, Mx + 3, Tp + 3);
            p.lineTo (R, Tp + 3);
            break;
        case 3:
            // Level up to the middle, then falling away at the right. The following case mirrors
            // it, falling away at the left.
            p.startNewSubPath (L, My - 2);
            p.lineTo (Mx, My - 2);
            p.quadraticTo (Mx + 4, My - 2, R - 2, Bt - 1);
            break;
        case 4:
            p.startNewSubPath (L + 2, Bt - 1);
            p.quadraticTo (Mx - 4, My - 2, Mx, My - 2);
            p.lineTo (R, My - 2);
            break;
        case 5:
            p.startNewSubPath (L, My - 3);
            p.lineTo (Mx - 2.5f, My - 3);
            p.lineTo (Mx, Bt - 1);
            p.lineTo (Mx + 2.5f, My - 3);
            p.lineTo (R, My - 3);
            break;
        case 6:
            // Unlike type 0, this hump rises from the bottom edge and returns to it, showing that
            // both sides are cut away.
            p.startNewSubPath (L + 1, Bt - 1);
            p.cubicTo (Mx - 3, Bt - 1, Mx - 2, Tp + 1, Mx, Tp + 1);
            p.cubicTo (Mx + 2, Tp + 1, Mx + 3, Bt - 1, R - 1, Bt - 1);
            break;
        default:
            // Type 7 has no response shape of its own and is drawn as a flat line.
            p.startNewSubPath (L + 2, My);
            p.lineTo (R - 2, My);
            break;
    }
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace zarnel::ui
