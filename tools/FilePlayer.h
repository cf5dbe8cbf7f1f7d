#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <vector>

namespace zarnel
{

/** The track player: plays, loops and records takes. Clips arrive with the loader; until then
    the player holds no clip and leaves every block untouched. */
class FilePlayer
{
public:
    FilePlayer();

    /** Discards a take in progress and sizes the per-sample bucket map (message thread). */
    void prepare (double sampleRate, int blockSize);

    /** Writes the clip into the buffer; false, with the buffer untouched, when nothing plays. */
    bool renderPlayback (juce::AudioBuffer<float>& buffer, int numInputChannels, int numSamples) noexcept;

    /** Appends input to the take while recording; reads the samples only. */
    void captureInput (const float* samples, int numSamples) noexcept;

    /** Raises the output peaks of the clip's buckets played by the last renderPlayback. */
    void updateOutputPeaks (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    std::atomic<bool> playing { false };
    std::atomic<bool> recordMode { false };

    double getSampleRate() const noexcept { return sampleRate; }
    double getSpeed() const noexcept { return speed; }
    size_t getBucketMapSize() const noexcept { return bucketMap.size(); }

private:
    juce::AudioFormatManager formatManager;
    double sampleRate = 44100.0;
    double speed = 1.0;
    double loopStart = 0.0, loopEnd = 1.0, position = 0.0;
    std::vector<int> bucketMap;
    bool renderedLastBlock = false;
};

} // namespace zarnel
