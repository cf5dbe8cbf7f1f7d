#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The metronome bar of the editor's tab strip. For now an empty bar of the house look: its
    controls and actions come with the metronome's face. */
class MetronomeBar : public juce::Component
{
public:
    explicit MetronomeBar (StrovaneAudioProcessor& processor);

    /** Brings the bar up to date with the metronome (called by the editor's timer). */
    void refresh();

    /** Runs one of the four metronome actions (tap, start/stop, tempo up, tempo down). */
    void performAction (int action);

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeBar)
};

} // namespace zarnel::ui
