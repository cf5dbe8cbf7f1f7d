#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class StrovaneAudioProcessor;

/** The editor of every build. Until the product views arrive it shows the build's name and the
    input and output meters, and it keeps the processor's peak cells drained. */
class StrovaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     private juce::Timer
{
public:
    explicit StrovaneAudioProcessorEditor (StrovaneAudioProcessor& processor);
    ~StrovaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    float getInputLevel() const noexcept { return inputLevel; }
    float getOutputLevel() const noexcept { return outputLevel; }

private:
    void timerCallback() override;

    StrovaneAudioProcessor& processor;
    float inputLevel = 0.0f, outputLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrovaneAudioProcessorEditor)
};
