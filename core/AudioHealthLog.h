#pragma once

namespace zarnel
{

/** Diagnostic recorder of the audio path. Every build keeps it switched off; its figures are
    gathered only while the processor's switch is on. */
class AudioHealthLog
{
public:
    AudioHealthLog() = default;

    /** Called by prepare with the unclamped block size. */
    void start (double sampleRate, int samplesPerBlock) noexcept;

    /** Writes what the audio thread froze since the last call (message thread). */
    void flush();

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    double sampleRate = 44100.0;
    int blockSize = 0;
};

} // namespace zarnel
