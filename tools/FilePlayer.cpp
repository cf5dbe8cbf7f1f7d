#include "tools/FilePlayer.h"

namespace zarnel
{

FilePlayer::FilePlayer()
{
    formatManager.registerBasicFormats();
}

void FilePlayer::prepare (double newSampleRate, int blockSize)
{
    recordMode = false;
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    bucketMap.assign ((size_t) juce::jmax (4096, blockSize), -1);
    renderedLastBlock = false;
}

bool FilePlayer::renderPlayback (juce::AudioBuffer<float>&, int, int) noexcept
{
    renderedLastBlock = false;
    return false;
}

void FilePlayer::captureInput (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0 || ! recordMode.load())
        return;
}

void FilePlayer::updateOutputPeaks (const juce::AudioBuffer<float>&, int, int) noexcept
{
    renderedLastBlock = false;
}

} // namespace zarnel
