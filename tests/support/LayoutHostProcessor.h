/*
 * Gives a parameter layout a processor to live in and nothing more: processBlock leaves its
 * buffers untouched, no state is saved or restored, and there is no editor. Users reach the
 * parameters through the public tree.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zarnel::test
{

/** The smallest processor that can own a parameter tree built from the layout. */
class LayoutHostProcessor : public juce::AudioProcessor
{
public:
    explicit LayoutHostProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : state (*this, nullptr, "PARAMS", std::move (layout))
    {
    }

    const juce::String getName() const override { return "LayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    // One rather than zero, because some hosts cope badly with a processor that reports no
    // programs.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Built after the AudioProcessor base and destroyed before it, as the tree keeps a reference
    // to this processor.
    juce::AudioProcessorValueTreeState state;
};

} // namespace zarnel::test
