// The practice tools and the analysers as the block callback drives them.

#include "core/StrovaneAudioProcessor.h"

void StrovaneAudioProcessor::handleMidiControls (const juce::MidiBuffer&) noexcept
{
    // The control bindings read the MIDI input here once they exist.
}

void StrovaneAudioProcessor::renderMetronome (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    if (n <= 0 || numChannels <= 0)
        return;

    float* channels[2] = { buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr };
    metronome.render (channels, juce::jmin (numChannels, 2), n, metronomeSettings, nullptr);
}

void StrovaneAudioProcessor::syncSpectrumSwitch() noexcept
{
    const bool post = spectrumPost.load();

    if (post != spectrumPostSeen)
    {
        spectrumPostSeen = post;
        spectrumFifoPos = 0;
    }
}

void StrovaneAudioProcessor::analyseSpectrum (const float*, const float*, int) noexcept
{
    // The analyser fills its bands here once it exists.
}
