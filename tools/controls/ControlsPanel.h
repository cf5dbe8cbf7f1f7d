#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/LookAndFeel.h"

#include <array>

class StrovaneAudioProcessor;

namespace zarnel::controls
{
class Bindings;
}

namespace zarnel::ui
{

/** The content of the "Metronome Controls" window: a key and a MIDI trigger for each of the four
    metronome actions, learned by clicking a box and pressing a key or sending a note or
    controller. The bindings live in the processor's shared bindings object, which saves them. */
class ControlsPanel : public juce::Component,
                      public juce::Timer
{
public:
    static constexpr int numRows = 4;

    explicit ControlsPanel (StrovaneAudioProcessor& processor);
    ~ControlsPanel() override;

    /** Sets the texts and states of every row from the bindings and the learning state. */
    void refresh();

    /** Completes key learning; any other key is left to the window (Escape closes it). */
    bool keyPressed (const juce::KeyPress&) override;
    /** Completes MIDI learning once the processor has captured a new trigger. */
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton& getKeyButton (int row) { return rows[(size_t) row].key; }
    juce::TextButton& getRemoveKeyButton (int row) { return rows[(size_t) row].removeKey; }
    juce::TextButton& getMidiButton (int row) { return rows[(size_t) row].midi; }
    juce::TextButton& getRemoveMidiButton (int row) { return rows[(size_t) row].removeMidi; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Rectangle<int> getNameArea (int row) const { return rows[(size_t) row].nameArea; }
    juce::Rectangle<int> getFooterArea() const noexcept { return footerArea; }
    int getKeyLearningRow() const noexcept { return keyLearningRow; }
    int getMidiLearningRow() const noexcept { return midiLearningRow; }

    static const char* const actionNames[numRows];

private:
    struct Row
    {
        juce::TextButton key, removeKey, midi, removeMidi;
        juce::Rectangle<int> nameArea;
    };

    void stopLearning();
    juce::Rectangle<int> contentArea() const;

    StrovaneAudioProcessor* processor;
    controls::Bindings* bindings;

    // Declared before the buttons, so that it outlives them.
    LookAndFeel lookAndFeel;

    std::array<Row, numRows> rows;
    juce::TextButton resetButton { "Reset to Defaults" }, closeButton { "Close" };

    int keyLearningRow = -1, midiLearningRow = -1, learnCountAtStart = 0;
    juce::Rectangle<int> headerRow, footerArea;
    int keyColumnX = 0, midiColumnX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsPanel)
};

/** Opens the "Metronome Controls" window on a new panel, centred around the component; the
    window deletes itself when closed. Returns a weak reference to it. */
juce::Component::SafePointer<juce::DialogWindow> openControlsWindow (StrovaneAudioProcessor& processor,
                                                                     juce::Component* centreAround);

} // namespace zarnel::ui
