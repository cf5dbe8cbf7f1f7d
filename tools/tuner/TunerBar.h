#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The tuner's strip in the editor (standalone program and amp designer only). Closed, a single
    "TUNER" toggle; open, the note with its octave, the cents, a needle meter between a flat and
    a sharp sign, the reference pitch and MUTE, which silences the amp while tuning. */
class TunerBar : public juce::Component
{
public:
    /** The "TUNER" button that opens and closes the bar. */
    class Toggle : public juce::Button
    {
    public:
        Toggle();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** The "MUTE" button: silences the amp while the tuner is open. */
    class MuteButton : public juce::Button
    {
    public:
        MuteButton();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** Concert A, 430 to 450 Hz: dragged or scrolled. */
    class ReferenceField : public juce::Component,
                           public juce::SettableTooltipClient
    {
    public:
        explicit ReferenceField (StrovaneAudioProcessor& processor);

        /** Clamped to 430..450; when it moves the shown value by 0.5 or more, shows it and gives
            it to the tuner. */
        void setValue (float hz);
        /** Shows the tuner's reference without setting it (a restored state). */
        void showReference();
        float getValue() const noexcept { return value; }

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        StrovaneAudioProcessor* processor;
        float value = 440.0f, dragStart = 440.0f, wheelAccumulator = 0.0f;
    };

    explicit TunerBar (StrovaneAudioProcessor& processor);
    ~TunerBar() override;

    bool isOpen() const noexcept { return open; }

    /** Opens or closes the tuner; closing releases MUTE. onOpenChanged follows every change. */
    void setOpen (bool shouldBeOpen);

    /** Reads the tuner and updates the display (the editor's timer, while open). */
    void update();

    /** Called after every change of the open state. */
    std::function<void()> onOpenChanged;

    Toggle& getToggle() noexcept { return toggle; }
    ReferenceField& getReferenceField() noexcept { return referenceField; }
    MuteButton& getMuteButton() noexcept { return muteButton; }
    juce::Rectangle<int> getNoteArea() const noexcept { return noteArea; }
    juce::Rectangle<int> getCentsArea() const noexcept { return centsArea; }
    juce::Rectangle<int> getMeterArea() const noexcept { return meterArea; }

    bool hasReading() const noexcept { return reading; }
    int getNote() const noexcept { return note; }
    float getCents() const noexcept { return cents; }
    float getSmoothedFrequency() const noexcept { return smoothed; }
    bool isInTune() const noexcept { return reading && std::abs (cents) <= 2.0f; }

    /** The needle meter's track in a meter area, and the needle's position on it for these cents. */
    static juce::Rectangle<float> meterTrack (juce::Rectangle<int> meterArea);
    static float needlePosition (juce::Rectangle<float> track, float cents);

    /** "A4", "C#3": the note name with its octave. */
    static juce::String noteName (int midiNote);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void rest();
    void paintMeter (juce::Graphics&);

    StrovaneAudioProcessor* processor;
    Toggle toggle;
    ReferenceField referenceField;
    MuteButton muteButton;

    juce::Rectangle<int> noteArea, centsArea, meterArea;
    float smoothed = 0.0f, cents = 0.0f;
    int note = -1, misses = 0;
    bool reading = false, open = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerBar)
};

} // namespace zarnel::ui
