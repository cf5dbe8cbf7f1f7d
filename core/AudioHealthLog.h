#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace zarnel
{

/** Diagnostic recorder of the audio path. The audio thread measures each block and freezes the
    figures once per second of audio into a snapshot; the message thread's flush turns new
    snapshots into text lines, with an estimate of how strongly the output leaks back into the
    input, and appends them to "Audio Log.txt". Every build keeps the processor's switch off, so
    apart from the stale-block counts nothing is gathered and no file is written. */
class AudioHealthLog
{
public:
    struct Snapshot
    {
        std::int64_t timeMs = 0;
        double windowRate = 0.0;
        std::array<float, 4> stageDb { 0.0f, 0.0f, 0.0f, 0.0f };
        float inputPeakDb = -120.0f, outputPeakDb = -120.0f;
        int badSamples = 0, staleBlocks = 0, minRepeat = 0, maxRepeat = 0, callbacks = 0, minBlock = 0, maxBlock = 0;
        double averageBlockUs = 0.0, worstBlockUs = 0.0, longestGapMs = 0.0;
    };

    static constexpr int fifoSize = 65536;
    static constexpr int historySize = 16384;
    static constexpr int savedInputSize = 4096;
    static constexpr int numSlots = 16;

    AudioHealthLog();

    /** Called by every prepare. */
    void start (double sampleRate, int samplesPerBlock) noexcept;

    // Audio thread.
    void beginBlock() noexcept;
    void measureStage (int stage, const float* samples, int numSamples) noexcept;
    void endBlock (int numSamples) noexcept;
    /** Counts a device block that repeated one of the recent blocks, at this distance. */
    void noteStaleBlock (int distance) noexcept;

    /** Writes what the audio thread froze since the last call (message thread). */
    void flush();

    static juce::File getLogFile();
    static juce::String formatSnapshot (const Snapshot& snapshot);

    /** How strongly the output comes back on the input, from the flush's histories; empty
        unless there is enough signal to judge. */
    static juce::String describeFeedback (const float* input, const float* output, int count, double windowRate);

    double getSampleRate() const noexcept { return configuredRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    int getStaleBlockCount() const noexcept { return totalStaleBlocks.load(); }

    /** Snapshots frozen so far (written counter). */
    int getSnapshotCount() const noexcept { return written.load (std::memory_order_acquire); }
    Snapshot getSnapshot (int index) const noexcept { return slots[(size_t) (index % numSlots)]; }

private:
    void clearWindow() noexcept;
    void freezeWindow() noexcept;

    // Audio thread to flush.
    juce::AbstractFifo fifo { fifoSize };
    std::vector<float> inputRing, outputRing;
    std::array<Snapshot, numSlots> slots {};
    std::atomic<int> written { 0 };
    int printed = 0;

    std::atomic<double> configuredRate { 0.0 };
    std::atomic<int> blockSize { 0 };
    std::atomic<bool> started { false };
    std::atomic<int> totalStaleBlocks { 0 };

    // Flush only.
    std::vector<float> inputHistory, outputHistory;
    int historyFill = 0;

    // Audio thread only.
    std::vector<float> savedInput;
    int savedCount = 0;
    double windowRate = 48000.0;
    std::array<double, 4> stageSquares {};
    std::array<std::int64_t, 4> stageCounts {};
    float inputPeak = 0.0f, outputPeak = 0.0f;
    int badSamples = 0, staleBlocks = 0, minRepeat = 0, maxRepeat = 0, callbacks = 0, minBlock = 0, maxBlock = 0;
    std::int64_t windowSamples = 0;
    double totalBlockUs = 0.0, worstBlockUs = 0.0, longestGapMs = 0.0;
    std::int64_t blockStartTicks = 0, previousStartTicks = 0;
};

} // namespace zarnel
