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

    /** Counts a device block that repeated one of the recent blocks, at this distance. */
    void noteStaleBlock (int distance) noexcept { ++staleBlocks; lastStaleDistance = distance; }
    int getStaleBlockCount() const noexcept { return staleBlocks; }

    /** Writes what the audio thread froze since the last call (message thread). */
    void flush();

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

private:
    double sampleRate = 44100.0;
    int blockSize = 0;
    int staleBlocks = 0;
    int lastStaleDistance = 0;
};

} // namespace zarnel
