/*
 * Shows the pitch the processor's tuner hears and lets the user set the reference pitch and mute
 * the amp. The periodic update() pulls a reading, smooths it, turns it into a note and cents, and
 * asks for a repaint when the display has to change; painting works from that stored state alone.
 * The reference and the mute belong to the processor, and the controls hold copies that update()
 * refreshes. The layout depends on whether the bar is open, so setOpen() lays it out again after
 * each change.
 */
#include "tools/tuner/TunerBar.h"

#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "tools/WheelSteps.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
constexpr float minReference = 430.0f, maxReference = 450.0f;

/** Rounds to a whole number, halves to even. */
int roundHalfEven (float x)
{
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    return (int) std::nearbyint (x);
}

/** The rounded cents as shown: "+3", "0", "-12". */
juce::String centsText (float cents)
{
    // The sign is chosen after rounding, so 0.4 and -0.4 both show as "0".
    const int rounded = roundHalfEven (cents);
    return rounded > 0 ? "+" + juce::String (rounded) : juce::String (rounded);
}

/** How one of the bar's two switches is drawn. */
struct SwitchStyle
{
    const char* text;
    float fontHeight, corner, textInset, onAlpha, onDownAlpha, onOutlineAlpha;
    juce::Colour onText;
};

void paintSwitch (juce::Graphics& g, juce::Button& button, const SwitchStyle& style, bool highlighted, bool down)
{
    const auto r = button.getLocalBounds().toFloat().reduced (0.5f);
    const bool on = button.getToggleState();

    // The on state wins over a press, and a press wins over hovering.
    g.setColour (on ? Palette::accent.withAlpha (down ? style.onDownAlpha : style.onAlpha)
                    : down ? Palette::accentDim : highlighted ? Palette::controlRaised : Palette::control);
    g.fillRoundedRectangle (r, style.corner);
    g.setColour (on ? Palette::accent.withAlpha (style.onOutlineAlpha) : Palette::outline);
    g.drawRoundedRectangle (r, style.corner, 1.0f);

    g.setColour (on ? style.onText : Palette::text);
    g.setFont (makeFont (style.fontHeight, true).withExtraKerningFactor (0.08f));
    g.drawFittedText (style.text, button.getLocalBounds().reduced ((int) style.textInset, 0),
                      juce::Justification::centred, 1);
}

float clampReference (float hz)
{
    // The finite test has to come first: a NaN fails both comparisons inside jlimit and would come
    // out unchanged. Infinity gives 440 as well, not the upper limit.
    return std::isfinite (hz) ? juce::jlimit (minReference, maxReference, hz) : 440.0f;
}
} // namespace

//==============================================================================
TunerBar::Toggle::Toggle() : juce::Button ("Tuner")
{
    // The button flips its own state before onClick runs, so the handler reads the new state.
    setClickingTogglesState (true);
}

void TunerBar::Toggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintSwitch (g, *this, { "TUNER", 11.0f, 5.0f, 4.0f, 0.22f, 0.4f, 0.85f, Palette::accent }, highlighted, down);
}

TunerBar::MuteButton::MuteButton() : juce::Button ("MUTE")
{
    setButtonText ("MUTE");
    setClickingTogglesState (true);
}

void TunerBar::MuteButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintSwitch (g, *this, { "MUTE", 10.0f, 4.0f, 2.0f, 1.0f, 0.85f, 1.0f, Palette::backgroundDeep }, highlighted, down);
}

//==============================================================================
TunerBar::ReferenceField::ReferenceField (StrovaneAudioProcessor& p) : processor (&p)
{
    setName ("Reference pitch");
    setTooltip ("Concert A, 430 to 450 Hz. Drag or scroll. 440 is standard.");
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The clamped value is for display; the tuner is not given it here.
    value = clampReference (processor->tuner.getReferencePitch());
    dragStart = value;
}

void TunerBar::ReferenceField::setValue (float hz)
{
    const float v = clampReference (hz);
    // At 450 a further step up is clamped back to 450 and ends here, so the tuner isn't set again
    // and nothing is repainted.
    if (std::abs (v - value) < 0.5f)
        return;
    value = v;
    processor->tuner.setReferencePitch (v);
    repaint();
}

void TunerBar::ReferenceField::showReference()
{
    const float v = clampReference (processor->tuner.getReferencePitch());
    // Unlike setValue(), this has no threshold, so a small change in the tuner's reference is
    // taken over too.
    if (v == value)
        return;
    value = v;
    repaint();
}

void TunerBar::ReferenceField::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (Palette::control);
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    auto area = getLocalBounds();
    g.setColour (Palette::textDim);
    g.setFont (makeFont (8.0f, true).withExtraKerningFactor (0.08f));
    g.drawText ("A", area.withWidth (juce::jmin (14, area.getWidth())), juce::Justification::centred, false);

    g.setColour (Palette::text);
    g.setFont (makeFont (12.0f, true));
    g.drawText (juce::String (roundHalfEven (value)), area.withTrimmedLeft (juce::jmin (12, area.getWidth())),
                juce::Justification::centred, false);
}

void TunerBar::ReferenceField::mouseDown (const juce::MouseEvent&)
{
    dragStart = value;
}

void TunerBar::ReferenceField::mouseDrag (const juce::MouseEvent& e)
{
    // The distance counts from the press, so the start value is used and rounding errors don't add
    // up during the drag. Upward distances are negative: 20 pixels up from 440 gives 440 + 7 =
    // 447, while 1 pixel up gives 440.35, which rounds back to 440.
    setValue (std::round (dragStart - (float) e.getDistanceFromDragStartY() * 0.35f));
}

void TunerBar::ReferenceField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Movement is summed across events, so a small deltaY need not make a step by itself: 0.1 adds
    // 0.4 to the sum.
    wheelAccumulator += wheel.deltaY * 4.0f;
    if (const int steps = takeWheelSteps (wheelAccumulator); steps != 0)
        setValue (value + (float) steps);
}

//==============================================================================
TunerBar::TunerBar (StrovaneAudioProcessor& p) : processor (&p), referenceField (p)
{
    setName ("Tuner");

    toggle.setTooltip ("Tuner. Off while you play - open it when you want to tune.");
    toggle.onClick = [this] { setOpen (toggle.getToggleState()); };
    addAndMakeVisible (toggle);

    // Added hidden, as is the mute button below; setOpen() shows both.
    addChildComponent (referenceField);

    muteButton.setTooltip ("Mute the amp while you tune. Off when you close the tuner.");
    muteButton.onClick = [this] { processor->tunerMute.store (muteButton.getToggleState()); };
    addChildComponent (muteButton);

    setDescription ("Tuner closed");
}

TunerBar::~TunerBar()
{
    // A plug-in window closed while tuning: release the mute and the analysis as closing does,
    // or the amp would stay silent behind a closed tuner the next time the window opens.
    if (open)
    {
        processor->tunerMute.store (false);
        processor->tunerOn.store (false);
    }
}

void TunerBar::setOpen (bool shouldBeOpen)
{
    if (shouldBeOpen == open)
    {
        // The button may have been flipped without the bar changing, so it is brought back in
        // line. No notification is sent, or onClick would call setOpen() again.
        toggle.setToggleState (open, juce::dontSendNotification);
        return;
    }

    // Set before the callback and resized(), which may both depend on the new state.
    open = shouldBeOpen;
    toggle.setToggleState (open, juce::dontSendNotification);
    referenceField.setVisible (open);
    muteButton.setVisible (open);

    if (open)
    {
        setDescription ("Tuner resting");
    }
    else
    {
        processor->tunerMute.store (false);
        muteButton.setToggleState (false, juce::dontSendNotification);
        // The old reading is forgotten, so the first pitch after reopening is taken as it is and
        // not smoothed towards the last one.
        reading = false;
        note = -1;
        smoothed = 0.0f;
        cents = 0.0f;
        misses = 0;
        setDescription ("Tuner closed");
    }

    if (onOpenChanged)
        onOpenChanged();
    // Called directly because the layout changes with the open state even when the bar's size does
    // not, and JUCE calls resized() by itself only on a size change.
    resized();
    repaint();
}

// Drops the reading but leaves the miss counter alone; update() resets that before calling.
void TunerBar::rest()
{
    reading = false;
    note = -1;
    smoothed = 0.0f;
    cents = 0.0f;
    setDescription ("Tuner resting");
    repaint();
}

void TunerBar::update()
{
    if (! open)
        return;

    referenceField.showReference();

    const bool muted = processor->tunerMute.load();
    // The mute can change outside this button, so its state is copied back. That waits while the
    // mouse button is held on it, to leave a click in progress alone.
    if (muteButton.getToggleState() != muted && ! muteButton.isMouseButtonDown())
        muteButton.setToggleState (muted, juce::dontSendNotification);

    const auto result = processor->tuner.getReading();
    const float reference = processor->tuner.getReferencePitch();

    // Both values must be above 1 so that the division and the logarithm below stay finite.
    if (result.valid && std::isfinite (result.frequency) && result.frequency > 1.0f && reference > 1.0f)
    {
        misses = 0;

        float frequency = result.frequency;
        // Readings within about two semitones of the smoothed pitch move it 45 percent of the way:
        // from 440, a reading of 450 gives 444.5. A larger jump, such as 440 to 523, counts as a
        // new note and is taken at once, so the display doesn't glide through the notes between.
        if (reading && smoothed > 1.0f && frequency >= smoothed * 0.89f && frequency <= smoothed * 1.12f)
            frequency = smoothed + (frequency - smoothed) * 0.45f;
        smoothed = frequency;

        // The pitch as a fractional MIDI note number, where 69 is A4 at the reference. With a
        // reference of 440, 445 Hz gives about 69.196, so the note is 69 and the cents are about
        // +19.6. Rounding to the nearest note keeps the cents between -50 and 50.
        const float m = 12.0f * std::log2 (frequency / reference) + 69.0f;
        const int newNote = roundHalfEven (m);
        const float newCents = (m - (float) newNote) * 100.0f;
        const bool inTune = std::abs (newCents) <= 2.0f;

        // Small changes are stored without a repaint. isInTune() still judges the old cents here,
        // so this test must come before they are overwritten. Crossing the limit always repaints:
        // 1.9 to 2.1 cents differs by just 0.2 but changes the colours and the description.
        if (reading && newNote == note && std::abs (newCents - cents) <= 0.4f && inTune == isInTune())
        {
            note = newNote;
            cents = newCents;
            return;
        }

        reading = true;
        note = newNote;
        cents = newCents;
        setDescription ("Tuner " + noteName (note) + " " + centsText (cents)
                        + (inTune ? " in tune" : cents < 0.0f ? " flat" : " sharp"));
        repaint();
        return;
    }

    if (reading)
    {
        // Three updates in a row without a usable pitch keep the last reading on show, which
        // bridges short dropouts; the fourth clears it. A good reading resets the count.
        if (++misses < 4)
            return;
        misses = 0;
        rest();
    }
    else
    {
        misses = 0;
        if (note != -1)
            rest();
    }
}

juce::String TunerBar::noteName (int midiNote)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // A negative number would give a negative remainder and index outside the table.
    if (midiNote < 0)
        return "-";
    // Note 69 gives 69 % 12 = 9, "A", and 69 / 12 - 1 = 4, so "A4"; note 60 is "C4".
    return juce::String (names[midiNote % 12]) + juce::String (midiNote / 12 - 1);
}

//==============================================================================
void TunerBar::resized()
{
    if (! open)
    {
        toggle.setBounds (getLocalBounds());
        // Emptied so that the getters don't report the areas of the open layout.
        noteArea = centsArea = meterArea = {};
        return;
    }

    auto r = getLocalBounds().reduced (4, 3);
    const auto gap = [&r] (bool fromLeft)
    {
        const int g = juce::jmin (4, r.getWidth());
        fromLeft ? r.removeFromLeft (g) : r.removeFromRight (g);
    };
    // Takes a fraction of the width still left, held between two limits but never more than there
    // is. It captures r by reference, so the order of the calls below decides the sizes. A 400
    // pixel bar leaves 392 after the margins: the toggle gets 64, mute and reference 52 each, the
    // readout 70 (42 for the note, 28 for the cents) and the meter the remaining 142.
    const auto share = [&r] (int divisor, int low, int high)
    {
        const int w = r.getWidth();
        return juce::jmin (w, juce::jlimit (low, high, w / divisor));
    };

    toggle.setBounds (r.removeFromLeft (share (6, 52, 64)));
    gap (true);
    muteButton.setBounds (r.removeFromRight (share (5, 36, 52)));
    gap (false);
    referenceField.setBounds (r.removeFromRight (share (5, 40, 52)));
    gap (false);

    auto readout = r.removeFromLeft (share (3, 58, 84));
    noteArea = readout.removeFromLeft (readout.getWidth() * 3 / 5);
    centsArea = readout;
    meterArea = r;
}

juce::Rectangle<float> TunerBar::meterTrack (juce::Rectangle<int> area)
{
    const float height = (float) juce::jmin (8, area.getHeight());
    // 11 pixels stay free at each end for the flat and sharp signs; a narrow area gives a width of
    // zero, not a negative one.
    const float width = juce::jmax (0.0f, (float) area.getWidth() - 22.0f);
    return { (float) area.getX() + 11.0f, (float) area.getCentreY() - height * 0.5f, width, height };
}

float TunerBar::needlePosition (juce::Rectangle<float> track, float cents)
{
    // The reach from the centre is at least 4 pixels, so the needle still shows a direction on a
    // tiny track. A track 102 pixels wide has a reach of 50, which puts 25 cents 25 pixels right
    // of the centre.
    const float reach = juce::jmax (4.0f, track.getWidth() * 0.5f - 1.0f);
    return track.getCentreX() + juce::jlimit (-50.0f, 50.0f, cents) / 50.0f * reach;
}

void TunerBar::paint (juce::Graphics& g)
{
    if (! open)
        return;

    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::accent.withAlpha (0.55f));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    const bool inTune = isInTune();

    g.setFont (makeFont (15.0f, true));
    g.setColour (! reading ? Palette::textDim : inTune ? Palette::accent : Palette::text);
    g.drawFittedText (reading ? noteName (note) : juce::String ("-"), noteArea, juce::Justification::centredRight, 1);

    g.setFont (makeFont (11.0f, true));
    g.setColour (! reading ? Palette::textDim.withAlpha (0.5f) : inTune ? Palette::accent : Palette::textDim);
    g.drawFittedText (reading ? centsText (cents) : juce::String(), centsArea, juce::Justification::centredLeft, 1);

    if (! meterArea.isEmpty())
        paintMeter (g);
}

void TunerBar::paintMeter (juce::Graphics& g)
{
    const auto track = meterTrack (meterArea);
    const float P = track.getCentreX(), cy = track.getCentreY();

    g.setColour (Palette::control);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (Palette::controlRaised);
    g.drawLine (P, track.getY() - 2.0f, P, track.getBottom() + 2.0f, 1.0f);

    g.setFont (makeFont (10.0f, true));
    const auto signArea = meterArea.withWidth (juce::jmin (12, meterArea.getWidth()));
    // The sign lights up on the side where the pitch is off, beyond the same 2 cents that
    // isInTune() uses, so neither is lit when in tune.
    g.setColour (reading && cents < -2.0f ? Palette::accent : Palette::textDim);
    g.drawText (juce::String::fromUTF8 ("\xe2\x99\xad"), signArea, juce::Justification::centred, false);
    g.setColour (reading && cents > 2.0f ? Palette::accent : Palette::textDim);
    g.drawText (juce::String::fromUTF8 ("\xe2\x99\xaf"), signArea.withX (meterArea.getRight() - signArea.getWidth()),
                juce::Justification::centred, false);

    // Without a reading a small dim mark rests at the centre in place of the needle.
    if (! reading)
    {
        g.setColour (Palette::textDim.withAlpha (0.7f));
        g.fillRoundedRectangle (juce::Rectangle<float> (6.0f, 2.0f).withCentre ({ P, cy }), 1.0f);
        return;
    }

    const bool inTune = isInTune();
    g.setColour (inTune ? Palette::accent : Palette::text);

    if (inTune)
    {
        g.fillRoundedRectangle (juce::Rectangle<float> (3.0f, track.getHeight() + 8.0f).withCentre ({ P, cy }), 1.0f);
        return;
    }

    const float Q = needlePosition (track, cents);
    const float halfHeight = track.getHeight() * 0.5f + 4.0f;
    // The needle is a triangle with its base at the pitch and its tip pointing to the centre, 8
    // pixels long but never past the centre. With P at 100, a flat Q of 80 puts the tip at 88, and
    // a Q of 95 puts it at 100.
    const float tip = cents < 0.0f ? juce::jmin (Q + 8.0f, P) : juce::jmax (Q - 8.0f, P);
    juce::Path needle;
    needle.addTriangle (Q, cy - halfHeight, Q, cy + halfHeight, tip, cy);
    g.fillPath (needle);
}

} // namespace zarnel::ui
