// Tests of the tuner engine: its rates and sizes, the pitch it finds and the ones it refuses,
// the agreement of two estimates, the reference pitch and the sequence-counted reading.

#include "tools/Tuner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

namespace
{

using zarnel::Tuner;

std::vector<float> sine (double frequency, float amplitude, double rate, int count, double startPhase = 0.0)
{
    std::vector<float> out ((size_t) count);

    for (int i = 0; i < count; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (startPhase + 2.0 * M_PI * frequency * i / rate);

    return out;
}

double cents (double f, double reference)
{
    return 1200.0 * std::log2 (f / reference);
}

/** Feeds the samples in blocks of 256. */
void feed (Tuner& t, const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min (to, samples.size());

    for (size_t i = from; i < to; i += 256)
        t.pushSamples (samples.data() + i, (int) std::min<size_t> (256, to - i));
}

TEST (TunerTest, PrepareDerivesTheAnalysisRateAndSizes)
{
    struct Case
    {
        double rate;
        int decimation;
        double analysisRate;
        int maxLag, hop;
    };

    const Case cases[] = {
        { 44100.0, 4, 11025.0, 276, 221 },
        { 48000.0, 4, 12000.0, 300, 240 },
        { 96000.0, 8, 12000.0, 300, 240 },
        { 192000.0, 8, 24000.0, 600, 480 },
        { 32000.0, 3, 32000.0 / 3.0, 267, 213 },
        { 22050.0, 2, 11025.0, 276, 221 },
        { 27562.5, 2, 13781.25, 345, 276 },   // 2.5 rounds to even
        { 38587.5, 4, 9646.875, 242, 193 },   // 3.5 rounds to even
        { 8000.0, 1, 8000.0, 200, 160 },
        { 1000.0, 1, 1000.0, 32, 32 },        // both clamps
        { 0.0, 4, 11025.0, 276, 221 },        // 0 is taken as 44100
        { -48000.0, 4, 11025.0, 276, 221 },
    };

    for (const auto& c : cases)
    {
        Tuner t;
        t.prepare (c.rate);
        EXPECT_EQ (t.getDecimation(), c.decimation) << c.rate;
        EXPECT_DOUBLE_EQ (t.getAnalysisRate(), c.analysisRate) << c.rate;
        EXPECT_EQ (t.getMaxLag(), c.maxLag) << c.rate;
        EXPECT_EQ (t.getWindow(), 2 * c.maxLag) << c.rate;
        EXPECT_EQ (t.getHop(), c.hop) << c.rate;
        EXPECT_FALSE (t.getReading().valid) << c.rate;
    }
}

TEST (TunerTest, A110HzSineIsPublishedWithTheSecondAnalysisAfterTheHistoryFills)
{
    // 44100 Hz: decimation 4, window 552, hop 221. The history fills with analysis sample 552,
    // which counts as the first of the first hop: analyses at analysis samples 772 and 993.
    Tuner t;
    t.prepare (44100.0);
    const auto tone = sine (110.0, 0.1f, 44100.0, 44100);
    const size_t firstAnalysis = (552 + 221 - 1) * 4;
    const size_t secondAnalysis = (552 + 2 * 221 - 1) * 4;

    feed (t, tone, 0, firstAnalysis - 1);
    EXPECT_FALSE (t.getReading().valid);
    feed (t, tone, firstAnalysis - 1, secondAnalysis - 1);
    EXPECT_FALSE (t.getReading().valid) << "one estimate is not yet a reading";

    t.pushSamples (tone.data() + secondAnalysis - 1, 1);
    auto r = t.getReading();
    ASSERT_TRUE (r.valid);
    EXPECT_NEAR (cents (r.frequency, 110.0), 0.0, 3.0) << r.frequency;

    // It stays valid while the tone goes on.
    feed (t, tone, secondAnalysis);
    r = t.getReading();
    ASSERT_TRUE (r.valid);
    EXPECT_NEAR (cents (r.frequency, 110.0), 0.0, 3.0) << r.frequency;
}

TEST (TunerTest, FindsGuitarPitchesAtTheCommonRates)
{
    // The parabolic refinement over a period of a few analysis samples loses accuracy at the
    // top of the range.
    const struct { double pitch, cents; } pitches[] = {
        { 41.2, 5.0 }, { 82.41, 5.0 }, { 110.0, 5.0 }, { 146.83, 5.0 }, { 196.0, 5.0 }, { 246.94, 5.0 },
        { 329.63, 5.0 }, { 440.0, 5.0 }, { 659.26, 5.0 }, { 1046.5, 8.0 }, { 1500.0, 20.0 },
    };
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    for (double rate : rates)
        for (auto [pitch, tolerance] : pitches)
        {
            Tuner t;
            t.prepare (rate);
            feed (t, sine (pitch, 0.2f, rate, (int) (rate * 0.5), 0.3));
            const auto r = t.getReading();
            ASSERT_TRUE (r.valid) << pitch << " Hz at " << rate;
            EXPECT_NEAR (cents (r.frequency, pitch), 0.0, tolerance) << pitch << " Hz at " << rate << " read " << r.frequency;
        }
}

TEST (TunerTest, QuietTonesAndTonesOutsideTheRangeNeverGiveAReading)
{
    struct Case
    {
        const char* name;
        double frequency;
        float amplitude;
    };

    const Case cases[] = {
        { "110 Hz at 0.003 is below the silence gate", 110.0, 0.003f },
        { "30 Hz: its period is longer than the largest lag", 30.0, 0.5f },
        { "silence", 110.0, 0.0f },
    };

    for (double rate : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            Tuner t;
            t.prepare (rate);
            const auto tone = sine (c.frequency, c.amplitude, rate, (int) rate * 2);

            for (size_t i = 0; i < tone.size(); i += 64)
            {
                t.pushSamples (tone.data() + i, (int) std::min<size_t> (64, tone.size() - i));
                ASSERT_FALSE (t.getReading().valid) << c.name << " at " << rate << ", sample " << i;
            }
        }
}

TEST (TunerTest, SilenceAfterAToneClearsTheReadingOnceTheWindowHoldsIt)
{
    Tuner t;
    t.prepare (44100.0);
    feed (t, sine (196.0, 0.1f, 44100.0, 22050));
    ASSERT_TRUE (t.getReading().valid);

    // A window plus a hop of silence: the analysis of a silent window publishes nothing valid.
    feed (t, std::vector<float> ((552 + 221) * 4, 0.0f));
    EXPECT_FALSE (t.getReading().valid);
    EXPECT_EQ (t.getReading().frequency, 0.0f);

    // A new tone needs two agreeing estimates again.
    const auto tone = sine (440.0, 0.1f, 44100.0, 221 * 4 * 3);
    feed (t, tone, 0, 221 * 4 - 1);
    EXPECT_FALSE (t.getReading().valid);
    feed (t, tone);
    EXPECT_TRUE (t.getReading().valid);
}

TEST (TunerTest, ANoisyToneGivesAReadingOnlyWhileItsDipIsDeepEnough)
{
    // The dip of the normalised difference at the period is about the share of noise in the
    // filtered signal. Uniform noise of amplitude a keeps about a^2 / 3 x 0.14 of its power
    // through the 2 kHz low-pass and the averaging: against a 0.1 sine, a = 0.05 leaves a dip
    // near 0.02, a = 0.2 one near 0.27, above the 0.12 threshold.
    const struct { float noise; bool readings; } cases[] = { { 0.0f, true }, { 0.05f, true }, { 0.2f, false }, { 0.4f, false } };

    for (auto c : cases)
    {
        Tuner t;
        t.prepare (44100.0);
        auto tone = sine (220.0, 0.1f, 44100.0, 44100);
        unsigned seed = 5u;

        for (auto& x : tone)
        {
            seed = seed * 1664525u + 1013904223u;
            x += c.noise * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }

        int valid = 0, hops = 0;

        for (size_t i = 0; i + 884 <= tone.size(); i += 884, ++hops)
        {
            feed (t, tone, i, i + 884);
            const auto r = t.getReading();

            if (r.valid)
            {
                ++valid;
                EXPECT_NEAR (cents (r.frequency, 220.0), 0.0, 10.0) << c.noise;
            }
        }

        if (c.readings)
            EXPECT_GE (valid, hops - 4) << c.noise; // all but the first window and hop
        else
            EXPECT_EQ (valid, 0) << c.noise;
    }
}

TEST (TunerTest, AGlideIsReconfirmedEachTimeItLeavesItsRunBy30Cents)
{
    // 110 Hz rising by 600 cents a second: about 12 cents per 20 ms analysis. An estimate 30
    // cents or more from the first estimate of its run starts a new run and publishes nothing,
    // so about every third analysis leaves the reading as it was.
    constexpr double rate = 44100.0;
    const int total = (int) rate * 2;
    std::vector<float> glide ((size_t) total);
    double phase = 0.0;

    for (int i = 0; i < total; ++i)
    {
        glide[(size_t) i] = 0.1f * (float) std::sin (phase);
        phase += 2.0 * M_PI * 110.0 * std::pow (2.0, (i / rate) * 0.5) / rate;
    }

    Tuner t;
    t.prepare (rate);
    const int window = 552, hop = 221;
    size_t fed = 0;
    float previous = 0.0f;
    int analyses = 0, unchanged = 0;

    for (int k = 0;; ++k)
    {
        const auto end = (size_t) (window + hop * k) * 4; // just past the k-th analysis
        if (end > glide.size())
            break;

        feed (t, glide, fed, end);
        fed = end;
        const auto r = t.getReading();

        if (k >= 2)
        {
            ASSERT_TRUE (r.valid) << "analysis " << k;
            ++analyses;
            unchanged += r.frequency == previous ? 1 : 0;
        }

        previous = r.frequency;
    }

    EXPECT_GT (analyses, 80);
    EXPECT_GE (unchanged, analyses / 5) << analyses;
    EXPECT_LE (unchanged, analyses / 2) << analyses;
    EXPECT_NEAR (cents (previous, 110.0 * std::pow (2.0, (fed / rate) * 0.5)), 0.0, 40.0);
}

TEST (TunerTest, NothingHappensBeforePrepareOrForEmptyInput)
{
    Tuner t;
    const auto tone = sine (110.0, 0.1f, 44100.0, 44100);
    feed (t, tone);
    EXPECT_FALSE (t.getReading().valid);
    EXPECT_EQ (t.getWindow(), 0);

    t.prepare (44100.0);
    t.pushSamples (nullptr, 256);
    t.pushSamples (tone.data(), 0);
    t.pushSamples (tone.data(), -5);
    feed (t, tone);
    EXPECT_TRUE (t.getReading().valid);

    // A new prepare clears the history and the reading; a part of a window gives nothing.
    t.prepare (48000.0);
    EXPECT_FALSE (t.getReading().valid);
    feed (t, sine (110.0, 0.1f, 48000.0, 599 * 4));
    EXPECT_FALSE (t.getReading().valid);
}

TEST (TunerTest, ReferencePitchIsClampedAndSurvivesPrepare)
{
    Tuner t;
    EXPECT_EQ (t.getReferencePitch(), 440.0f);

    const struct { float in, stored; } cases[] = {
        { 420.0f, 430.0f }, { 460.0f, 450.0f }, { 441.5f, 441.5f }, { 430.0f, 430.0f }, { 450.0f, 450.0f },
    };

    for (auto c : cases)
    {
        t.setReferencePitch (c.in);
        EXPECT_EQ (t.getReferencePitch(), c.stored) << c.in;
    }

    t.setReferencePitch (436.0f);
    t.prepare (96000.0);
    EXPECT_EQ (t.getReferencePitch(), 436.0f);
}

TEST (TunerTest, SequenceCountedReadingTakesOnlyCompleteWrites)
{
    Tuner::PublishedReading cell;
    auto r = cell.read();
    EXPECT_FALSE (r.valid);
    EXPECT_EQ (r.frequency, 0.0f);

    cell.publish ({ true, 123.5f });
    r = cell.read();
    EXPECT_TRUE (r.valid);
    EXPECT_EQ (r.frequency, 123.5f);

    // A writer stuck inside its write (odd sequence): the reader gives up after its tries and
    // returns what it then finds instead of waiting.
    cell.beginWrite();
    cell.store ({ true, 98.0f });
    r = cell.read();
    EXPECT_TRUE (r.valid);
    EXPECT_EQ (r.frequency, 98.0f);

    cell.endWrite();
    cell.publish ({});
    r = cell.read();
    EXPECT_FALSE (r.valid);
    EXPECT_EQ (r.frequency, 0.0f);
}

} // namespace
