// Tests of the audio health log: windows and snapshots, stage levels, stale blocks, the line
// format and the feedback estimate; and that a processor never writes the log file.

#include "core/AudioHealthLog.h"
#include "core/StrovaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using zarnel::AudioHealthLog;

TEST (AudioHealthLogTest, OneSecondOfBlocksFreezesOneSnapshot)
{
    AudioHealthLog log;
    // At 1000 Hz a window of one second is 1000 samples. Nine blocks of 100 and one of 50 make
    // 950, so no snapshot is due yet; the eleventh block brings 1050 and freezes one.
    log.start (1000.0, 100);

    std::vector<float> input (100, 0.5f), output (100, 0.25f);
    // The same buffer goes in eleven times, so this one NaN is counted as 11 bad samples. It must
    // not spread into the level or the peak.
    input[3] = std::numeric_limits<float>::quiet_NaN();

    for (int block = 0; block < 10; ++block)
    {
        log.beginBlock();
        log.measureStage (0, input.data(), 100);
        log.measureStage (3, output.data(), block == 9 ? 50 : 100);
        log.endBlock (block == 9 ? 50 : 100);
        EXPECT_EQ (log.getSnapshotCount(), 0) << block;
    }

    log.beginBlock();
    log.measureStage (0, input.data(), 100);
    log.endBlock (100);
    ASSERT_EQ (log.getSnapshotCount(), 1);

    const auto s = log.getSnapshot (0);
    EXPECT_EQ (s.windowRate, 1000.0);
    EXPECT_EQ (s.callbacks, 11);
    EXPECT_EQ (s.minBlock, 50);
    EXPECT_EQ (s.maxBlock, 100);
    EXPECT_EQ (s.badSamples, 11);
    // 1089 finite samples of 0.5 over a count of 1100.
    EXPECT_NEAR (s.stageDb[0], 20.0 * std::log10 (std::sqrt (0.25 * 1089.0 / 1100.0)), 1e-3);
    // Stage 3 was measured in ten of the eleven blocks, yet reads the plain level of 0.25, about
    // -12 dB, because a stage is averaged over its own sample count.
    EXPECT_NEAR (s.stageDb[3], 20.0 * std::log10 (0.25), 1e-3);
    EXPECT_EQ (s.stageDb[1], -120.0f) << "a stage without samples";
    EXPECT_NEAR (s.inputPeakDb, 20.0 * std::log10 (0.5), 1e-4);
}

TEST (AudioHealthLogTest, StaleBlocksAndLineFormat)
{
    AudioHealthLog::Snapshot s;
    s.timeMs = 0;
    s.windowRate = 48000.0;
    s.stageDb = { -60.0f, -20.0f, -12.5f, -10.0f };
    s.inputPeakDb = -58.0f;
    s.outputPeakDb = -3.0f;
    s.staleBlocks = 3;
    s.minRepeat = 2;
    s.maxRepeat = 7;
    s.callbacks = 750;
    // Equal smallest and largest blocks are printed as a single number. They also set the budget:
    // 64 / 48000 s = 1.33 ms.
    s.minBlock = 64;
    s.maxBlock = 64;
    s.averageBlockUs = 101.4;
    s.worstBlockUs = 250.6;
    s.longestGapMs = 1.5;

    const auto line = AudioHealthLog::formatSnapshot (s);
    EXPECT_TRUE (line.contains ("  in  -60.0 (peak  -58.0)  pre-amp  -20.0  amp+cab  -12.5  out  -10.0 (peak   -3.0) dB"))
        << line;
    EXPECT_TRUE (line.contains ("  STALE INPUT 3 blocks muted (repeat of 2-7 blocks back)")) << line;
    EXPECT_TRUE (line.contains ("  callbacks 750  block 64  cpu avg 101 us worst 251 us")) << line;
    EXPECT_TRUE (line.contains ("  longest gap 1.50 ms (budget 1.33 ms)")) << line;
    // The mark belongs to a window like this one, with the output at -10 dB while the input is at
    // -60 dB.
    EXPECT_TRUE (line.endsWith ("  <-- LOUD WITH NO INPUT")) << line;

    AudioHealthLog log;
    log.noteStaleBlock (4);
    log.noteStaleBlock (2);
    // The argument is how many blocks back the repeat lies, so two calls count as 2 and not as 4 +
    // 2.
    EXPECT_EQ (log.getStaleBlockCount(), 2);
}

TEST (AudioHealthLogTest, FeedbackEstimateFindsTheLagAndGain)
{
    // The input holds the output 120 samples later at half its level, inverted.
    const int n = 9000, lag = 120;
    std::vector<float> output ((size_t) n), input ((size_t) n);
    // The fixed seed gives the same noise on each run. Noise matches itself at a single lag,
    // whereas a steady tone would match again after each period.
    juce::Random random (7);

    for (auto& x : output)
        x = random.nextFloat() - 0.5f;
    for (int t = 0; t < n; ++t)
        input[(size_t) t] = t >= lag ? -0.5f * output[(size_t) (t - lag)] : 0.0f;

    // 120 samples at 48 kHz are 2.5 ms, a factor of 0.5 is -6.02 dB, and its negative sign is
    // reported as "inverted".
    const auto text = AudioHealthLog::describeFeedback (input.data(), output.data(), n, 48000.0);
    EXPECT_TRUE (text.startsWith ("  | output back on input: match 1.00 at 2.50 ms (120 samples), -6.0 dB")) << text;
    EXPECT_TRUE (text.endsWith (" inverted")) << text;

    EXPECT_TRUE (AudioHealthLog::describeFeedback (input.data(), output.data(), 8000, 48000.0).isEmpty())
        << "fewer than 8192 samples";
    std::vector<float> quiet ((size_t) n, 0.0f);
    EXPECT_TRUE (AudioHealthLog::describeFeedback (input.data(), quiet.data(), n, 48000.0).isEmpty());
}

TEST (AudioHealthLogTest, ProcessorNeverWritesTheLogFile)
{
    const auto file = AudioHealthLog::getLogFile();
    // Removes a file left by an earlier run, which would otherwise fail the check at the end.
    file.deleteFile();

    StrovaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // 400 blocks of 256 samples last about 2.1 s, long enough for two full one-second windows.
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        // Moving the click by one sample makes neighbouring blocks differ; a position returns only
        // after 256 blocks.
        buffer.setSample (0, block % 256, 0.5f);
        processor.processBlock (buffer, midi);
    }

    processor.releaseResources();

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (file.getFileName(), "Audio Log.txt");
}

} // namespace
