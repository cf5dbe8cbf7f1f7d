// The block callbacks of the processor.

#include "core/StrovaneAudioProcessor.h"

namespace
{
void raisePeak (std::atomic<float>& cell, float value) noexcept
{
    auto current = cell.load();
    if (! std::isfinite (value))
        return;

    while (value > current && ! cell.compare_exchange_weak (current, value))
    {
    }
}

bool isFinite (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }
    return true;
}
} // namespace

void StrovaneAudioProcessor::feedBypassLines (const juce::AudioBuffer<float>& buffer, int mainIn, int n) noexcept
{
    const auto length = (int) bypassLines[0].size();

    if (length == 0 || mainIn <= 0)
        return;

    const int mask = length - 1;

    for (int line = 0; line < 2; ++line)
    {
        const int channel = juce::jmin (line, juce::jmax (0, mainIn - 1));

        if (channel >= buffer.getNumChannels())
            continue;

        const float* input = buffer.getReadPointer (channel);
        auto& target = bypassLines[(size_t) line];

        for (int k = 0; k < n; ++k)
            target[(size_t) ((bypassWritePos + k) & mask)] = input[k];
    }

    bypassWritePos = (bypassWritePos + n) & mask;
}

void StrovaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    midi.clear();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int mainIn = juce::jmin (getMainBusNumInputChannels(), channels);
    const int totalOut = juce::jmin (getTotalNumOutputChannels(), channels);

    samplePosition += n;

    for (int channel = juce::jmax (0, mainIn); channel < totalOut; ++channel)
        buffer.clear (channel, 0, n);

    if (n == 0 || channels == 0)
        return;

    feedBypassLines (buffer, mainIn, n);

    if (mainIn > 0)
        raisePeak (inputPeak, buffer.getMagnitude (0, 0, n));

    // The sound chain arrives with the amp and effect classes; the block passes through.
    if (! isFinite (buffer, totalOut, n))
        buffer.clear();

    raisePeak (outputPeak, totalOut > 0 ? buffer.getMagnitude (0, 0, n) : 0.0f);

    for (int channel = juce::jmax (1, mainIn); channel < totalOut; ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, n);
}

void StrovaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midi.clear();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int mainIn = juce::jmin (getMainBusNumInputChannels(), channels);
    const int totalOut = juce::jmin (getTotalNumOutputChannels(), channels);
    const int latency = getLatencySamples();
    const int length = (int) bypassLines[0].size();

    auto clearSurplus = [&]
    {
        for (int channel = juce::jmax (0, mainIn); channel < totalOut; ++channel)
            buffer.clear (channel, 0, n);
    };

    if (n > 0 && length > 0 && latency > 0 && length >= n + latency)
    {
        const int start = bypassWritePos;
        feedBypassLines (buffer, mainIn, n);

        const int mask = length - 1;
        for (int channel = 0; channel < juce::jmin (channels, mainIn, 2); ++channel)
        {
            const auto& line = bypassLines[(size_t) channel];
            float* output = buffer.getWritePointer (channel);

            for (int k = 0; k < n; ++k)
                output[k] = line[(size_t) ((length + start + k - latency) & mask)];
        }

        clearSurplus();
        return;
    }

    clearSurplus();

    if (length > 0 && n > 0)
        feedBypassLines (buffer, mainIn, n);
}
