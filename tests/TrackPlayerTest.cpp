// Tests of the track player engine: the playback step and interpolation, looping, seeking,
// the end of a clip, recording with a count-in, the take's capacity, keeping and discarding
// takes, and the two overviews.

#include "tools/FilePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using zarnel::FilePlayer;
using Clip = FilePlayer::Clip;

// Builds a mono clip in memory. The file is just a path in the temp directory that nothing here
// writes or opens, so a test that passes a name can recognise the clip by it.
std::unique_ptr<Clip> makeClip (const std::vector<float>& samples, double rate, const char* name = "clip.wav")
{
    auto clip = std::make_unique<Clip>();
    clip->file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    clip->sampleRate = rate;
    clip->buffer.setSize (1, (int) samples.size());
    std::copy (samples.begin(), samples.end(), clip->buffer.getWritePointer (0));
    // One overview entry covers 256 samples and a partly filled last stretch counts too: 1000
    // samples give (1000 + 255) / 256 = 4 entries, 1024 samples also give 4.
    const int peaks = ((int) samples.size() + 255) / 256;
    clip->numPeaks = peaks;
    clip->inputPeaks.assign ((size_t) peaks, 0.0f);
    clip->outputPeaks.assign ((size_t) peaks, 0.0f);
    return clip;
}

// The value of a sample is its own index, so an output value directly tells the clip position it
// was read from. Floats hold whole numbers exactly up to 2^24, far above the lengths used here.
std::vector<float> ramp (int count)
{
    std::vector<float> out ((size_t) count);
    for (int i = 0; i < count; ++i)
        out[(size_t) i] = (float) i;
    return out;
}

// Repeatable noise: the same seed gives the same samples on each run. The unsigned arithmetic
// wraps by definition, and 16 bits of the state map to -1 up to just below 1 (65535 / 32768 - 1).
std::vector<float> noise (int count, unsigned seed = 1u)
{
    std::vector<float> out ((size_t) count);
    for (auto& s : out)
    {
        seed = seed * 1103515245u + 12345u;
        s = (float) ((seed >> 9) & 0xffff) / 32768.0f - 1.0f;
    }
    return out;
}

/** The Catmull-Rom spline in its textbook form, at t between y0 and y1. */
double catmullRom (double ym1, double y0, double y1, double y2, double t)
{
    // At t = 0 this gives y0 and at t = 1 it gives y1, so whole positions return the clip's own
    // samples and neighbouring segments meet without a jump.
    return 0.5 * (2.0 * y0 + (-ym1 + y1) * t + (2.0 * ym1 - 5.0 * y0 + 4.0 * y1 - y2) * t * t
                  + (-ym1 + 3.0 * y0 - 3.0 * y1 + y2) * t * t * t);
}

/** The clip's sample at an index clamped into the clip, as the interpolation reads it. */
double sampleAt (const std::vector<float>& clip, long long index)
{
    // Index -1 reads the first sample and an index past the end reads the last one. The clip must
    // not be empty, or the upper bound would be -1, below the lower one.
    return clip[(size_t) std::clamp<long long> (index, 0, (long long) clip.size() - 1)];
}

// The reference value for a clip position t, which must not be negative because the cast truncates
// towards zero. For t = 1.25, v is 1, the neighbours are samples 0, 1, 2 and 3, and the fraction
// is 0.25.
double expectedAt (const std::vector<float>& clip, double t)
{
    const auto v = (long long) t;
    return catmullRom (sampleAt (clip, v - 1), sampleAt (clip, v), sampleAt (clip, v + 1), sampleAt (clip, v + 2), t - (double) v);
}

/** Renders blocks of playback into one long mono vector; returns false when any block wrote nothing. */
std::vector<float> play (FilePlayer& player, int total, int blockSize, int channels = 1)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        // The last block may be shorter: 2600 samples in blocks of 300 make eight full blocks and
        // one of 200.
        const int n = std::min (blockSize, total - start);
        // The player leaves the buffer as it is when there is nothing to play, so without this
        // clear the previous block would be collected a second time.
        buffer.clear();
        player.renderPlayback (buffer, channels, n);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    return out;
}

//==============================================================================
TEST (TrackPlayerTest, ConstructionAndPrepare)
{
    FilePlayer player;
    EXPECT_FALSE (player.hasClip());
    EXPECT_FALSE (player.playing.load());
    EXPECT_FALSE (player.takeActive.load());
    EXPECT_EQ (player.speed.load(), 1.0f);
    EXPECT_EQ (player.getSampleRate(), 44100.0);
    EXPECT_EQ (player.getLength(), 0.0);
    EXPECT_EQ (player.getPosition(), 0.0);
    EXPECT_GT (player.formatManager.getNumKnownFormats(), 0);

    player.prepare (48000.0, 512);
    EXPECT_EQ (player.getSampleRate(), 48000.0);
    // The two sizes are consistent with a lower bound of 4096 that a larger block size raises: a
    // block of 512 gives 4096, a block of 10000 gives 10000.
    EXPECT_EQ (player.getBucketMapSize(), 4096u);
    player.prepare (96000.0, 10000);
    EXPECT_EQ (player.getBucketMapSize(), 10000u);

    // Nothing to play: the buffer stays as it is.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // A marker value: if the player cleared or overwrote the buffer without a clip, the 0.5 would
    // be gone afterwards.
    buffer.setSample (0, 3, 0.5f);
    player.playing = true;
    EXPECT_FALSE (player.renderPlayback (buffer, 2, 64));
    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
    // With neither a clip nor a take these two calls have nothing to write to; it is enough that
    // they return.
    player.captureInput (buffer.getReadPointer (0), 64);
    player.updateOutputPeaks (buffer, 2, 64);
}

TEST (TrackPlayerTest, PlaybackStepFollowsRatesAndSpeed)
{
    struct Case
    {
        double clipRate, deviceRate;
        float speed;
        // Clip samples advanced per output sample: clipRate / deviceRate x speed. For example
        // 22050 / 44100 x 1.5 = 0.75.
        double step;
    };

    const Case cases[] = {
        { 44100.0, 48000.0, 1.0f, 0.91875 },
        { 48000.0, 48000.0, 1.0f, 1.0 },
        { 48000.0, 48000.0, 0.5f, 0.5 },
        { 22050.0, 44100.0, 1.5f, 0.75 },
        { 96000.0, 48000.0, 0.75f, 1.5 },
    };

    for (const auto& c : cases)
    {
        FilePlayer player;
        player.prepare (c.deviceRate, 512);
        // Long enough that no case reaches the end: the largest step, 1.5, uses 3000 x 1.5 = 4500
        // of the 20000 samples. That is why playing must still be true afterwards.
        player.setClip (makeClip (ramp (20000), c.clipRate));
        player.speed = c.speed;
        player.playing = true;

        const int total = 3000;
        const auto out = play (player, total, 512, 2);

        // On a ramp the cubic is exact away from the clamped first neighbour: sample i plays
        // clip position i x step.
        for (int i = (int) std::ceil (1.0 / c.step); i < total; ++i)
            ASSERT_NEAR (out[(size_t) i], i * c.step, 1.0e-3 * (1.0 + i * c.step)) << c.clipRate << " " << c.deviceRate << " " << i;

        // The position is in seconds of the clip, not of the device. At step 0.91875 the playhead
        // is at sample 2756.25, and divided by 44100 that is 0.0625 s.
        EXPECT_NEAR (player.getPosition(), total * c.step / c.clipRate, 1.0e-9);
        EXPECT_TRUE (player.playing.load());
    }
}

TEST (TrackPlayerTest, FractionalPositionsUseTheCatmullRomCubicOnBothChannels)
{
    FilePlayer player;
    player.prepare (48000.0, 256);
    const auto samples = noise (4000);
    player.setClip (makeClip (samples, 44100.0));
    player.speed = 1.37f;
    player.playing = true;

    // One channel more than the two passed to the player, so that a write beyond the given channel
    // count shows up.
    juce::AudioBuffer<float> buffer (3, 256);
    // The speed is written as a float here too, because 1.37 has no exact binary form and a double
    // literal would give a slightly different step that adds up over the blocks.
    const double step = 44100.0 / 48000.0 * 1.37f;
    // Carried across the blocks, so the player must keep the fractional part of its position from
    // one block to the next. Eight blocks use about 2578 of the 4000 samples, which stays clear of
    // the end.
    double t = 0.0;

    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        ASSERT_TRUE (player.renderPlayback (buffer, 2, 256));

        for (int i = 0; i < 256; ++i, t += step)
        {
            ASSERT_NEAR (buffer.getSample (0, i), expectedAt (samples, t), 2.0e-5) << "block " << block << " sample " << i;
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
            ASSERT_EQ (buffer.getSample (2, i), 0.0f) << "only the input channels get the clip";
        }
    }
}

TEST (TrackPlayerTest, TheEndOfAClipWithoutLoopSilencesTheRestAndRewinds)
{
    FilePlayer player;
    player.prepare (1000.0, 512);
    player.setClip (makeClip (ramp (1000), 1000.0));
    player.playing = true;

    // A single block of 1500 samples crosses the end at 1000, so the sound, the silence and the
    // rewind all have to happen within one call.
    juce::AudioBuffer<float> buffer (1, 1500);
    buffer.clear();
    EXPECT_TRUE (player.renderPlayback (buffer, 1, 1500));

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), (float) i);
    for (int i = 1000; i < 1500; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0f) << i;

    EXPECT_FALSE (player.playing.load());
    EXPECT_EQ (player.getPosition(), 0.0);

    // Started again it plays from the beginning.
    player.playing = true;
    buffer.clear();
    player.renderPlayback (buffer, 1, 10);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 9), 9.0f);
}

TEST (TrackPlayerTest, LoopingWrapsInsideTheLoopRange)
{
    FilePlayer player;
    player.prepare (1000.0, 512);
    player.setClip (makeClip (ramp (1000), 1000.0));
    player.setLoopRange (0.5, 1.0);
    player.looping = true;
    player.playing = true;

    // A playhead before the loop start plays on until the loop end, then wraps to the start.
    const auto out = play (player, 2600, 300);
    for (int i = 0; i < 2600; ++i)
    {
        // The loop end is exclusive: output 999 plays clip sample 999, output 1000 wraps to 500,
        // and output 1500 wraps to 500 again.
        const int expected = i < 1000 ? i : 500 + (i - 1000) % 500;
        ASSERT_EQ (out[(size_t) i], (float) expected) << i;
    }

    EXPECT_TRUE (player.playing.load());
    // After the first 1000 samples 1600 remain, which is three rounds of 500 plus 100, so the
    // playhead is at sample 600.
    EXPECT_NEAR (player.getPosition(), (500 + 1600 % 500) / 1000.0, 1.0e-12);

    // A playhead beyond a loop that moved earlier jumps back into it.
    player.setLoopRange (0.1, 0.2);
    const auto later = play (player, 250, 250);
    // The overshoot is folded into the new loop of samples 100 to 200 by its remainder: the
    // playhead at 600 is 500 past the start, a whole number of rounds, so it lands on 100.
    EXPECT_EQ (later[0], 100.0f + std::fmod (600.0 - 100.0, 100.0));
    for (int i = 1; i < 250; ++i)
        ASSERT_GE (later[(size_t) i], 100.0f);
}

TEST (TrackPlayerTest, ALoopIsNeverShorterThanOneSampleNorPastTheEnd)
{
    // At 10 Hz the shortest loop range, 0.05 s, is half a sample.
    struct Case
    {
        double from, to;
        double first;     // the clip position of the seek (at most the last sample)
        double expected;  // the clip position that then keeps playing
    };

    const Case cases[] = {
        { 5.0, 5.05, 50.0, 50.0 },   // widened to one sample: 50 .. 51
        { 9.95, 10.0, 99.0, 99.5 },  // at the end: cannot be widened past the clip
    };

    // Noise gives neighbouring samples unrelated values, so holding a wrong position would be
    // noticed.
    const auto samples = noise (100, 7u);

    for (const auto& c : cases)
    {
        FilePlayer player;
        player.prepare (10.0, 512);
        player.setClip (makeClip (samples, 10.0));
        player.setLoopRange (c.from, c.to);
        player.setPosition (c.from);
        player.looping = true;
        player.playing = true;

        const auto out = play (player, 40, 16);
        ASSERT_NEAR (out[0], expectedAt (samples, c.first), 1.0e-6) << c.from;
        for (size_t i = 1; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expectedAt (samples, c.expected), 1.0e-6) << c.from << " sample " << i;
    }
}

TEST (TrackPlayerTest, LoopRangeIsClampedOrderedAndAtLeast50Milliseconds)
{
    struct Case
    {
        // The two ends as passed in, possibly reversed or outside the clip. The start and end
        // below are what must be stored: clamped to 0 .. 2 s, put in order, then widened to 0.05
        // s, at the end of the clip by moving the start back.
        double a, b;
        double start, end;
    };

    // A 2-second clip.
    const Case cases[] = {
        { 0.5, 1.5, 0.5, 1.5 },
        { 1.5, 0.5, 0.5, 1.5 },
        { -1.0, 5.0, 0.0, 2.0 },
        { 1.0, 1.01, 1.0, 1.05 },
        { 1.99, 2.0, 1.95, 2.0 },
        { 3.0, 4.0, 1.95, 2.0 },
        { 0.0, 0.0, 0.0, 0.05 },
    };

    for (const auto& c : cases)
    {
        FilePlayer player;
        player.prepare (48000.0, 512);
        // 2000 samples at 1000 Hz are 2 seconds whatever the device rate of 48000 Hz, so the loop
        // range counts in clip time.
        player.setClip (makeClip (std::vector<float> (2000, 0.1f), 1000.0));
        player.setLoopRange (c.a, c.b);
        EXPECT_NEAR (player.getLoopStart(), c.start, 1.0e-12) << c.a << " " << c.b;
        EXPECT_NEAR (player.getLoopEnd(), c.end, 1.0e-12) << c.a << " " << c.b;
    }

    // Without a clip the range is not touched; a new clip keeps the fractions.
    FilePlayer player;
    // With no clip there is no length to relate seconds to, so this call must leave the loop at
    // the whole range, which the next clip then shows as 0 to 2 s.
    player.setLoopRange (0.2, 0.4);
    player.setClip (makeClip (std::vector<float> (2000, 0.1f), 1000.0));
    EXPECT_EQ (player.getLoopStart(), 0.0);
    EXPECT_EQ (player.getLoopEnd(), 2.0);
    player.setLoopRange (1.0, 2.0);
    // The range 1 .. 2 s of the 2-second clip is the fraction 0.5 .. 1. The new clip lasts 3000 /
    // 500 = 6 s, so the same fractions become 3 .. 6 s.
    player.setClip (makeClip (std::vector<float> (3000, 0.1f), 500.0));
    EXPECT_NEAR (player.getLoopStart(), 3.0, 1.0e-12);
    EXPECT_NEAR (player.getLoopEnd(), 6.0, 1.0e-12);
}

TEST (TrackPlayerTest, ASeekWhileStoppedShowsAtOnceAndIsUsedByTheNextBlock)
{
    FilePlayer player;
    player.prepare (1000.0, 512);
    player.setClip (makeClip (ramp (1000), 1000.0));

    player.setPosition (0.25);
    // No block has been rendered yet, so the position shown has to come from the pending seek and
    // not from the audio side.
    EXPECT_EQ (player.getPosition(), 0.25);

    juce::AudioBuffer<float> buffer (1, 8);
    buffer.clear();
    EXPECT_FALSE (player.renderPlayback (buffer, 1, 8)); // takes the seek while stopped
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);

    player.playing = true;
    EXPECT_TRUE (player.renderPlayback (buffer, 1, 8));
    EXPECT_EQ (buffer.getSample (0, 0), 250.0f);
    // Eight samples from sample 250 on, at step 1, leave the playhead at 258 of 1000 samples per
    // second.
    EXPECT_EQ (player.getPosition(), 0.258);

    // Clamped to the clip: negative to 0, past the end to the last sample.
    player.setPosition (-3.0);
    EXPECT_EQ (player.getPosition(), 0.0);
    player.setPosition (50.0);
    // The clip spans 1 s, but the last position that can be played is sample 999, hence 0.999.
    EXPECT_EQ (player.getPosition(), 0.999);
}

TEST (TrackPlayerTest, CountInSamples)
{
    struct Case
    {
        double rate, bpm;
        int beats, noteValue, bars;
        int samples;
    };

    // A beat lasts rate x 60 / bpm x 4 / noteValue samples, times beats and bars. For 6/8 at 120
    // BPM and 48000 Hz that is 24000 x 4 / 8 = 12000 per eighth, six of them 72000. A rate, tempo
    // or bar count of zero, or a negative bar count, gives no count-in.
    const Case cases[] = {
        { 48000.0, 120.0, 4, 4, 2, 192000 },
        { 48000.0, 120.0, 4, 4, 1, 96000 },
        { 48000.0, 120.0, 6, 8, 1, 72000 },
        { 44100.0, 100.0, 3, 4, 1, 79380 },
        { 44100.0, 90.0, 4, 4, 1, 117600 },
        { 48000.0, 120.0, 0, 4, 1, 24000 },   // beats below 1 count as 1
        { 48000.0, 120.0, 4, 0, 1, 384000 },  // note value below 1 counts as 1
        { 48000.0, 120.0, 4, 4, 0, 0 },
        { 48000.0, 0.0, 4, 4, 2, 0 },
        { 0.0, 120.0, 4, 4, 2, 0 },
        { 48000.0, 120.0, 4, 4, -1, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FilePlayer::countInSamples (c.rate, c.bpm, c.beats, c.noteValue, c.bars), c.samples)
            << c.rate << " " << c.bpm << " " << c.beats << "/" << c.noteValue << " x" << c.bars;
}

//==============================================================================
// Recording.

/** Feeds blocks of an input whose sample k is k + offset (scaled), like the dry input would be. */
struct InputFeeder
{
    FilePlayer& player;
    // Runs on over the feed calls, count-in included, so a recorded value tells which input sample
    // it came from. Set it to 0 to start a new ramp.
    long long next = 0;
    float scale = 1.0f;

    void feed (int n)
    {
        std::vector<float> block ((size_t) n);
        for (int i = 0; i < n; ++i)
            block[(size_t) i] = (float) (next + i) * scale;
        player.captureInput (block.data(), n);
        next += n;
    }
};

TEST (TrackPlayerTest, ACountInThatEndsInsideABlockRecordsFromThatSample)
{
    struct Case
    {
        const char* name;
        int bars;
        int blockSize;
    };

    // Two bars of 4/4 at 120 BPM and 48000 Hz: 192000 samples of count-in.
    const Case cases[] = {
        { "ends inside a block", 2, 1024 },
        { "ends inside an odd block", 2, 700 },
        { "ends exactly at a block end", 2, 480 },
        { "no count-in", 0, 512 },
    };

    for (const auto& c : cases)
    {
        FilePlayer player;
        player.prepare (48000.0, c.blockSize);
        ASSERT_EQ (player.armRecording(), "");
        EXPECT_TRUE (player.takeActive.load());
        EXPECT_TRUE (player.armed.load());
        // Arming makes the take active but captures nothing yet; startTake then begins the
        // count-in or, with 0 bars, the capture itself.
        EXPECT_FALSE (player.capturing.load());

        player.startTake (c.bars, 120.0, 4, 4);
        const int countIn = FilePlayer::countInSamples (48000.0, 120.0, 4, 4, c.bars);
        EXPECT_EQ (player.countInRemaining.load(), countIn) << c.name;
        EXPECT_EQ (player.capturing.load(), countIn == 0) << c.name;

        InputFeeder input { player };
        std::vector<int> beatsShown;

        // The count-in of 192000 samples ends 512 samples into a block of 1024, 200 samples into a
        // block of 700, and exactly after 400 blocks of 480.
        while (input.next < countIn + 5000)
        {
            // Read before the block is fed, so the first value belongs to the untouched count-in.
            // A beat lasts 24000 samples, many blocks long, so no beat can be skipped between two
            // reads.
            const int beat = player.getCountInBeat();
            if (beatsShown.empty() || beatsShown.back() != beat)
                beatsShown.push_back (beat);
            input.feed (c.blockSize);
        }

        if (countIn > 0)
            EXPECT_EQ (beatsShown, (std::vector<int> { 4, 3, 2, 1, 4, 3, 2, 1, 0 })) << c.name;

        // The first recorded sample is the input sample at which the count-in ran out.
        const auto* take = player.getClip();
        ASSERT_NE (take, nullptr);
        const int recorded = (int) (input.next - countIn);
        EXPECT_EQ (player.getPosition(), recorded / 48000.0) << c.name;
        EXPECT_TRUE (player.capturing.load());
        for (int j = 0; j < recorded; ++j)
            ASSERT_EQ (take->buffer.getSample (0, j), (float) (countIn + j)) << c.name << " take sample " << j;

        // The overview counts a partly filled stretch while the take still records: 5280 recorded
        // samples give 21 entries, the last one incomplete.
        EXPECT_EQ (take->numPeaks.load(), (recorded + 255) / 256);
    }
}

TEST (TrackPlayerTest, ATakeThatFillsItsCapacityStopsCleanly)
{
    // At 8000 Hz ten minutes are 4 800 000 samples.
    constexpr int capacity = 4800000;
    FilePlayer player;
    player.prepare (8000.0, 4096);
    ASSERT_EQ (player.armRecording(), "");
    player.startTake (0, 120.0, 4, 4);

    InputFeeder input { player };
    input.scale = 1.0f / capacity; // keep each sample exact and below 1

    // Stops with less than a block of room left: 1171 blocks fill 4796416 samples, and the
    // remaining 3584 fit into the next block, whose last 512 samples find no room.
    while (input.next < capacity - 4096)
        input.feed (4096);

    EXPECT_TRUE (player.capturing.load());
    EXPECT_FALSE (player.takeFull.load());

    // The block that reaches the capacity: its rest is dropped.
    const int inLastBlock = capacity - (int) input.next;
    input.feed (4096);
    EXPECT_LT (inLastBlock, 4096);
    EXPECT_TRUE (player.takeFull.load());
    EXPECT_FALSE (player.capturing.load());
    EXPECT_FALSE (player.armed.load());
    // A full take ends the capture and the arming but stays active, so it still waits to be kept
    // or discarded.
    EXPECT_TRUE (player.takeActive.load());
    EXPECT_EQ (player.countInRemaining.load(), 0);
    EXPECT_DOUBLE_EQ (player.getPosition(), 600.0);

    // Further input changes nothing.
    const auto* take = player.getClip();
    ASSERT_NE (take, nullptr);
    const float lastSample = take->buffer.getSample (0, capacity - 1);
    input.feed (4096);
    EXPECT_EQ (take->buffer.getSample (0, capacity - 1), lastSample);
    EXPECT_DOUBLE_EQ (player.getPosition(), 600.0);
    // Computed with the same float expression as in the feeder, so exact equality is justified.
    EXPECT_EQ (lastSample, (float) (capacity - 1) * input.scale);

    // Input overview: per 256 samples the largest magnitude of the take.
    ASSERT_EQ (take->numPeaks.load(), capacity / 256);
    for (int k : { 0, 1, 777, capacity / 256 - 1 })
        EXPECT_EQ (take->inputPeaks[(size_t) k], (float) (k * 256 + 255) * input.scale) << k;

    // Kept, it is an ordinary clip of ten minutes.
    player.keepTake();
    EXPECT_FALSE (player.takeActive.load());
    EXPECT_FALSE (player.takeFull.load());
    // Fetched again because the pointer taken during recording need not be the clip the player
    // holds after keeping the take.
    take = player.getClip();
    ASSERT_NE (take, nullptr);
    EXPECT_EQ (take->buffer.getNumSamples(), capacity);
    EXPECT_EQ (take->file.getFileName(), "Zarnel Recording.wav");
    EXPECT_DOUBLE_EQ (player.getLength(), 600.0);
    EXPECT_EQ (player.getPosition(), 0.0);
}

TEST (TrackPlayerTest, KeptTakesPlayAndDiscardedTakesGiveTheOldClipBack)
{
    FilePlayer player;
    player.prepare (1000.0, 256);
    player.setClip (makeClip (std::vector<float> (3000, 0.25f), 1000.0, "song.wav"));
    // Kept for comparing addresses: giving the song back means the very same clip object, not a
    // copy of it.
    const auto* song = player.getClip();

    // Stopping during the count-in keeps nothing and gives the song back.
    ASSERT_EQ (player.armRecording(), "");
    EXPECT_NE (player.getClip(), song);
    player.startTake (1, 120.0, 4, 4);
    InputFeeder input { player };
    // One bar at 1000 Hz and 120 BPM is 4 x 500 = 2000 samples, so 256 samples leave the count-in
    // running.
    input.feed (256);
    EXPECT_GT (player.countInRemaining.load(), 0);
    player.stopTake();
    EXPECT_EQ (player.getClip(), song);
    EXPECT_FALSE (player.takeActive.load());
    EXPECT_FALSE (player.armed.load());
    EXPECT_EQ (player.getLength(), 3.0);

    // Arming while waiting armed does nothing new.
    ASSERT_EQ (player.armRecording(), "");
    const auto* take = player.getClip();
    ASSERT_EQ (player.armRecording(), "");
    EXPECT_EQ (player.getClip(), take);

    // Arming again while a take records drops that take; the song stays kept aside.
    player.startTake (0, 120.0, 4, 4);
    input.feed (300);
    // The length of a running take is what has been recorded so far, 300 samples at 1000 Hz, and
    // not the room reserved for it.
    EXPECT_EQ (player.getLength(), 0.3);
    ASSERT_EQ (player.armRecording(), "");
    EXPECT_NE (player.getClip(), take);
    EXPECT_EQ (player.getLength(), 0.0);
    player.disarmRecording();
    EXPECT_EQ (player.getClip(), song);

    // A recorded take that is kept replaces the song and plays what was recorded.
    ASSERT_EQ (player.armRecording(), "");
    player.startTake (0, 120.0, 4, 4);
    // Restarts the ramp, so the kept take holds exactly 0 to 299 and its playback can be checked
    // by index.
    input.next = 0;
    // Two feeds that meet at the boundary of an overview stretch; the 44 further samples open a
    // second entry, and keeping the take trims both overviews to those two.
    input.feed (256);
    input.feed (44);
    player.stopTake();
    EXPECT_FALSE (player.takeActive.load());
    take = player.getClip();
    ASSERT_NE (take, nullptr);
    EXPECT_EQ (take->buffer.getNumSamples(), 300);
    EXPECT_EQ (take->numPeaks.load(), 2);
    EXPECT_EQ (take->inputPeaks.size(), 2u);
    EXPECT_EQ (take->outputPeaks.size(), 2u);
    EXPECT_EQ (player.getLength(), 0.3);

    player.playing = true;
    const auto out = play (player, 300, 100);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (out[(size_t) i], (float) i) << i;

    // A take with nothing recorded is discarded on stop: with no clip kept, none remains.
    player.setClip (nullptr);
    ASSERT_EQ (player.armRecording(), "");
    player.startTake (0, 120.0, 4, 4);
    player.stopTake();
    EXPECT_FALSE (player.hasClip());
    EXPECT_FALSE (player.takeActive.load());
}

TEST (TrackPlayerTest, PrepareOrANewClipEndsRecordMode)
{
    for (bool viaPrepare : { true, false })
    {
        FilePlayer player;
        player.prepare (1000.0, 256);
        player.setClip (makeClip (std::vector<float> (3000, 0.25f), 1000.0));
        const auto* song = player.getClip();
        ASSERT_EQ (player.armRecording(), "");
        player.startTake (0, 120.0, 4, 4);
        InputFeeder input { player };
        input.feed (100);

        if (viaPrepare)
        {
            // Preparing again drops the take and brings the song back, whereas a new clip in the
            // other branch replaces the take and the song alike.
            player.prepare (1000.0, 256);
            EXPECT_EQ (player.getClip(), song);
        }
        else
        {
            player.setClip (makeClip (std::vector<float> (10, 0.5f), 1000.0));
            EXPECT_NE (player.getClip(), song);
            EXPECT_EQ (player.getClip()->buffer.getNumSamples(), 10);
        }

        EXPECT_FALSE (player.takeActive.load());
        EXPECT_FALSE (player.armed.load());
        EXPECT_FALSE (player.capturing.load());
        EXPECT_EQ (player.countInRemaining.load(), 0);
    }
}

TEST (TrackPlayerTest, OutputPeaksFollowTheProcessedSoundOfPlaybackAndTakes)
{
    FilePlayer player;
    player.prepare (1000.0, 512);
    // 1024 samples are four overview stretches, and the two blocks of 512 cover two of them each.
    const auto samples = noise (1024, 3u);
    player.setClip (makeClip (samples, 1000.0));
    player.playing = true;

    // The "processed" sound is the clip at half level on the left and a quarter on the right.
    juce::AudioBuffer<float> buffer (2, 512);

    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();
        ASSERT_TRUE (player.renderPlayback (buffer, 1, 512));
        juce::AudioBuffer<float> processed (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            processed.setSample (0, i, buffer.getSample (0, i) * 0.5f);
            // In the first block the left channel at 0.5 is the louder one, in the second the
            // right at 3.0. So stretches 0 and 1 must follow the left and stretches 2 and 3 the
            // right, which shows that the peak is taken over both channels.
            processed.setSample (1, i, buffer.getSample (0, i) * (block == 1 ? 3.0f : 0.25f));
        }
        // The call gets no position, so it has to follow the renderPlayback of the same block,
        // whose stretch of the clip it describes.
        player.updateOutputPeaks (processed, 2, 512);
    }

    const auto* clip = player.getClip();
    for (int k = 0; k < 4; ++k)
    {
        float expected = 0.0f;
        for (int s = k * 256; s < k * 256 + 256; ++s)
            expected = std::max (expected, std::abs (samples[(size_t) s]) * (k >= 2 ? 3.0f : 0.5f));
        EXPECT_NEAR (clip->outputPeaks[(size_t) k], expected, 1.0e-6f) << k;
    }

    // Only the given channels count.
    player.setPosition (0.0);
    buffer.clear();
    player.renderPlayback (buffer, 1, 256);
    juce::AudioBuffer<float> loudRight (2, 256);
    loudRight.clear();
    // The loudest sample sits on the right channel, which the count of 1 below excludes. The 0.125
    // on the left is smaller than the peak of the first pass, so it can appear only if that old
    // peak is dropped.
    loudRight.setSample (1, 10, 9.0f);
    loudRight.setSample (0, 20, 0.125f);
    player.updateOutputPeaks (loudRight, 1, 256);
    EXPECT_EQ (clip->outputPeaks[0], 0.125f) << "a new pass over a stretch starts its peak afresh";

    // While a take records, its output peaks come from the processed input.
    player.playing = false;
    ASSERT_EQ (player.armRecording(), "");
    player.startTake (0, 120.0, 4, 4);
    std::vector<float> dry (300, 0.2f);
    juce::AudioBuffer<float> silent (1, 300);
    silent.clear();
    EXPECT_FALSE (player.renderPlayback (silent, 1, 300));
    player.captureInput (dry.data(), 300);
    juce::AudioBuffer<float> wet (1, 300);
    // The wet level differs from the dry 0.2, so mixing up the two overviews would show. It
    // changes at sample 256, where the second stretch begins; its 44 samples already count as a
    // peak.
    for (int i = 0; i < 300; ++i)
        wet.setSample (0, i, i < 256 ? 0.6f : 0.7f);
    player.updateOutputPeaks (wet, 1, 300);

    const auto* take = player.getClip();
    EXPECT_EQ (take->outputPeaks[0], 0.6f);
    EXPECT_EQ (take->outputPeaks[1], 0.7f);
    EXPECT_EQ (take->inputPeaks[0], 0.2f);
}

TEST (TrackPlayerTest, ClipHandOverWhileTheAudioThreadPlays)
{
    FilePlayer player;
    player.prepare (8000.0, 256);
    player.setClip (makeClip (noise (5000), 8000.0));
    player.looping = true;
    player.playing = true;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    // The thread uses the player, the flag and the counter by reference, so it must be joined
    // before any of them goes out of scope.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        while (! stop.load())
        {
            player.renderPlayback (buffer, 2, 256);
            player.captureInput (buffer.getReadPointer (0), 256);
            player.updateOutputPeaks (buffer, 2, 256);
            ++blocks;
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        // Both length and content change with each round, from 1000 up to 8363 samples, so the
        // playhead of the audio thread may lie beyond the end of the clip that replaces the
        // current one.
        player.setClip (makeClip (noise (1000 + i * 37, (unsigned) i + 2u), 44100.0));
        player.playing = true;

        if (i % 20 == 0)
        {
            player.armRecording();
            player.startTake (0, 120.0, 4, 4);
            // Depending on how the threads interleave, the take may be empty or hold a few blocks,
            // so it is either discarded or kept. Both outcomes must leave a clip in the player,
            // which the last check relies on.
            player.stopTake();
        }
    }

    // The flag has to be set before the join, because the loop of the thread has no other way to
    // end.
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (player.hasClip());
}

} // namespace
