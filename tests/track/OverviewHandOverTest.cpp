// The waveform reads a clip's overviews on the message thread while the audio thread writes them;
// these tests run both at once (meaningful above all under ThreadSanitizer) and check what the
// reader sees.

#include "tests/support/ProcessorDriving.h"
#include "tools/FilePlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using zarnel::FilePlayer;

// Runs a FilePlayer's per-block calls on a second thread while the test thread repeatedly scans
// the current clip's peak arrays, first for a looping clip and then for a take being recorded. An
// atomic flag ends each scan. The final peaks are checked only after the audio thread has been
// joined.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Reads every overview entry as the waveform does, until told to stop; returns the reads. */
int readOverviews (const FilePlayer& player, const std::atomic<bool>& stop, float largest)
{
    int reads = 0;

    while (! stop.load())
    {
        const auto* clip = player.getClip();
        const int valid = clip->numPeaks.load();
        EXPECT_LE (valid, (int) clip->inputPeaks.size());

        // Covers the whole array, not just the first numPeaks entries, so entries not yet written
        // must also lie within 0 to largest. A NaN would fail too, since both comparisons are
        // false for it.
        for (size_t k = 0; k < clip->inputPeaks.size(); ++k)
        {
            const float in = clip->inputPeaks[k], out = clip->outputPeaks[k];
            EXPECT_TRUE (in >= 0.0f && in <= largest) << k;
            EXPECT_TRUE (out >= 0.0f && out <= largest) << k;
        }

        ++reads;
    }

    return reads;
}

TEST (OverviewHandOver, OutputPeaksWrittenWhilePlayingAreReadWhole)
{
    FilePlayer player;
    player.prepare (rate, blockSize);
    player.setClip (zarnel::test::makeNoiseClip (rate, 9)); // samples within ±0.5
    player.looping = true;
    player.playing = true;

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        // Nothing paces this loop to the sample rate, so blocks are rendered as fast as the thread
        // can go.
        while (! stop.load())
        {
            buffer.clear();
            player.renderPlayback (buffer, 2, blockSize);
            player.captureInput (buffer.getReadPointer (0), blockSize);
            player.updateOutputPeaks (buffer, 2, blockSize);
        }
    });

    juce::Thread::sleep (20);
    const auto end = juce::Time::getMillisecondCounter() + 300;
    std::atomic<bool> timeUp { false };
    // The scan occupies the test thread until its flag is set, so a separate thread has to watch
    // the clock. The audio thread keeps its own flag and goes on writing until the scan has ended.
    std::thread timer ([&] { while (juce::Time::getMillisecondCounter() < end) juce::Thread::sleep (5); timeUp = true; });
    EXPECT_GT (readOverviews (player, timeUp, 0.5f), 0);
    timer.join();
    stop = true;
    audio.join();

    // A second of looping filled every stretch's output peak.
    const auto* clip = player.getClip();
    // The last entry is not checked. Adding to k, rather than subtracting from the unsigned size,
    // avoids wrapping round on an empty array.
    for (size_t k = 0; k + 1 < clip->outputPeaks.size(); ++k)
        ASSERT_GT (clip->outputPeaks[k], 0.0f) << k;
}

TEST (OverviewHandOver, PeaksOfATakeBeingRecordedAreReadWhole)
{
    FilePlayer player;
    player.prepare (rate, blockSize);
    ASSERT_EQ (player.armRecording(), "");
    player.startTake (0, 120.0, 4, 4);

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (5);
        int blocks = 0;

        // Only this thread sets stop, after its last block, so all 4000 blocks are always
        // processed.
        while (! stop.load() && blocks++ < 4000)
        {
            // nextFloat() gives 0 up to but not including 1, so samples run from -0.4 to just
            // under 0.4, which is the reader's limit below.
            for (int i = 0; i < blockSize; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, random.nextFloat() * 0.8f - 0.4f);

            player.renderPlayback (buffer, 2, blockSize);
            player.captureInput (buffer.getReadPointer (0), blockSize);
            player.updateOutputPeaks (buffer, 2, blockSize);
        }

        stop = true;
    });

    EXPECT_GT (readOverviews (player, stop, 0.4f), 0);
    audio.join();

    const auto* take = player.getClip();
    // One input peak per 256-sample block: 4000 blocks make 4000 peaks.
    EXPECT_EQ (take->numPeaks.load(), 4000);
    for (int k = 0; k < 4000; ++k)
        ASSERT_GT (take->inputPeaks[(size_t) k], 0.0f) << k;
}

} // namespace
