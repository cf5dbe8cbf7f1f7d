/*
 * Checks the chorus and the flanger against their defining formulas: delay times, modulation, mix
 * laws, feedback, parameter limits and line sizes. At depth 0 an impulse shows the delays and
 * gains directly. With modulation running, the output is compared with a separate interpolated
 * read of the input at the calculated delay. Most tests go through `start`, which puts an effect
 * in a settled state, so outputs can be compared from the first sample. The rest cover NaN input,
 * odd sample rates and the effect of `reset`.
 */
#include "dsp/Chorus.h"
#include "dsp/Flanger.h"

#include "tests/support/ModulationTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using zarnel::Chorus;
using zarnel::Flanger;
using namespace zarnel::test;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

Chorus::Params chorusParams (float rate, float depth, float mix, float width)
{
    Chorus::Params p;
    p.rate = rate;
    p.depth = depth;
    p.mix = mix;
    p.width = width;
    return p;
}

Flanger::Params flangerParams (float rate, float depth, float feedback, float manual, float mix)
{
    Flanger::Params p;
    p.rate = rate;
    p.depth = depth;
    p.feedback = feedback;
    p.manual = manual;
    p.mix = mix;
    return p;
}

/** x read at a fractional number of samples before index n by Catmull-Rom interpolation,
    written in its textbook form; samples before the start count as 0. */
double catmullRomBefore (const std::vector<float>& x, int n, double delay)
{
    const auto at = [&x] (int i) { return i >= 0 && i < (int) x.size() ? (double) x[(size_t) i] : 0.0; };
    // The whole part picks the samples and the fraction t blends from p1 to the older p2. For n =
    // 100 and a delay of 2.25, t is 0.25, p1 is x[98], p2 is x[97], and the outer points are x[99]
    // and x[96].
    const int i = (int) std::floor (delay);
    const double t = delay - i;
    const double p0 = at (n - i + 1), p1 = at (n - i), p2 = at (n - i - 1), p3 = at (n - i - 2);
    // At t = 0 this reduces to p1, so a whole-sample delay returns the input sample itself,
    // without smearing.
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
                  + (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

/** Prepared, set and reset, so that the smoothed values start at the record's. */
template <typename Effect, typename Params>
void start (Effect& effect, double rate, const Params& p)
{
    effect.prepare (rate);
    effect.setParams (p);
    effect.reset();
}

//==============================================================================
TEST (ChorusTest, MixZeroPassesTheInputUnchanged)
{
    // Bit-exact equality is possible because at mix 0 the wet gain is 0 and the normaliser 1 / (1
    // + 0.5 mix) is exactly 1. The voices keep sweeping meanwhile and must not leak through.
    for (double rate : { 8000.0, 44100.0, 192000.0 })
        for (float depth : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (rate);
            Chorus chorus;
            start (chorus, rate, chorusParams (7.0f, depth, 0.0f, 1.0f));

            const Stereo input (noise (6000, 3u), noise (6000, 8u));
            const auto out = run (chorus, input);
            EXPECT_EQ (out.left, input.left);
            EXPECT_EQ (out.right, input.right);
        }
}

TEST (ChorusTest, FixedDelaysAndMixLawAtDepthZero)
{
    // At depth 0 the voices sit at exactly 9 ms and 15 ms.
    struct Case { double rate; int delay1, delay2; };

    // The rates make both delays whole numbers of samples, for instance 0.009 * 48000 = 432 and
    // 0.015 * 48000 = 720, so each voice returns the impulse as a single sample.
    for (const auto& c : { Case { 48000.0, 432, 720 }, Case { 8000.0, 72, 120 }, Case { 96000.0, 864, 1440 } })
        for (float mix : { 0.25f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (c.rate);
            SCOPED_TRACE (mix);
            Chorus chorus;
            start (chorus, c.rate, chorusParams (1.0f, 0.0f, mix, 0.7f));

            // Runs 20 samples past the longer delay, so both arrivals and a stretch of silence
            // after them are covered.
            const auto out = runMono (chorus, impulse (c.delay2 + 20));
            // Makes room for the voices by lowering the total: at mix 1 the dry sample is 0.667
            // and each voice 0.6 * 0.667 = 0.4.
            const double n = 1.0 / (1.0 + 0.5 * mix);

            // Both channels must match despite the width of 0.7, because width shifts the
            // modulation phase and at depth 0 there is no modulation.
            for (const auto* channel : { &out.left, &out.right })
                for (int i = 0; i < out.size(); ++i)
                {
                    const double expected = i == 0 ? n : (i == c.delay1 || i == c.delay2 ? 0.6 * mix * n : 0.0);
                    ASSERT_NEAR ((*channel)[(size_t) i], expected, 1.0e-6) << "sample " << i;
                }
        }
}

TEST (ChorusTest, MixScalesTheSameVoicesWhileTheyMove)
{
    // The voices do not depend on the mix, so undoing the mix law must give the same wet
    // signal for every mix amount: wet = (out (1 + mix / 2) - x) / (0.6 mix).
    const Stereo input (noise (8000, 5u), noise (8000, 6u));
    std::vector<Stereo> wets;

    for (float mix : { 0.2f, 0.6f, 1.0f })
    {
        Chorus chorus;
        start (chorus, 44100.0, chorusParams (3.0f, 1.0f, mix, 0.7f));
        auto out = run (chorus, input);

        // Replaces the output by its wet part, in place. The division magnifies rounding errors,
        // about 9 times at mix 0.2 (1.1 / 0.12), which the tolerance below has to absorb; mix 0
        // could not be undone at all.
        for (int i = 0; i < out.size(); ++i)
        {
            out.left[(size_t) i] = (out.left[(size_t) i] * (1.0f + 0.5f * mix) - input.left[(size_t) i]) / (0.6f * mix);
            out.right[(size_t) i] = (out.right[(size_t) i] * (1.0f + 0.5f * mix) - input.right[(size_t) i]) / (0.6f * mix);
        }

        wets.push_back (out);
    }

    // Guards against an empty success: silent voices would agree with each other at each mix.
    EXPECT_GT (peak (wets[2].left), 0.2f);

    // The last entry, mix 1, is the reference because undoing the mix magnifies its errors least
    // (1.5 / 0.6 = 2.5).
    for (size_t k = 0; k + 1 < wets.size(); ++k)
        for (int i = 0; i < input.size(); ++i)
        {
            ASSERT_NEAR (wets[k].left[(size_t) i], wets[2].left[(size_t) i], 2.0e-5) << i;
            ASSERT_NEAR (wets[k].right[(size_t) i], wets[2].right[(size_t) i], 2.0e-5) << i;
        }
}

TEST (ChorusTest, VoicesSweepAroundNineAndFifteenMilliseconds)
{
    // voice 1 at 9 ms + d 5.5 ms sin (2 pi psi), voice 2 at 15 ms + 0.7 d 5.5 ms
    // sin (2 pi (psi + 0.37)), psi = phase + channel x width / 2.
    constexpr double rate = 44100.0;
    const float rateHz = 3.0f, depth = 0.8f, mix = 0.6f, width = 0.7f;
    Chorus chorus;
    start (chorus, rate, chorusParams (rateHz, depth, mix, width));

    // A low, smooth tone, so a small error in the delay gives a small error in the output and not
    // a random one as noise would.
    const auto input = sine (12000, 220.0, rate, 0.8f);
    const auto out = runMono (chorus, input);

    // By sample 1000 the longest read, 661.5 + 135.8 samples plus the interpolation points, lies
    // wholly inside the input. The step of 7 saves time while still following the sweep closely.
    for (int n = 1000; n < out.size(); n += 7)
        for (int c = 0; c < 2; ++c)
        {
            // Phase in cycles, not radians. With width 0.7 the right channel runs 0.35 cycles
            // ahead of the left.
            const double psi = n * rateHz / rate + c * 0.5 * width;
            // In samples: 0.8 * 0.0055 * 44100 is about 194, so voice 1 moves between roughly 203
            // and 591 samples.
            const double swing = depth * 0.0055 * rate;
            const double v1 = catmullRomBefore (input, n, 0.009 * rate + swing * std::sin (2.0 * pi * psi));
            const double v2 = catmullRomBefore (input, n, 0.015 * rate + 0.7 * swing * std::sin (2.0 * pi * (psi + 0.37)));
            const double expected = (input[(size_t) n] + 0.6 * mix * (v1 + v2)) / (1.0 + 0.5 * mix);
            ASSERT_NEAR ((c == 0 ? out.left : out.right)[(size_t) n], expected, 2.0e-4) << "sample " << n << ", channel " << c;
        }
}

TEST (ChorusTest, WidthZeroKeepsBothChannelsAlike)
{
    const auto mono = noise (6000, 21u);

    Chorus narrow;
    start (narrow, 48000.0, chorusParams (2.0f, 1.0f, 1.0f, 0.0f));
    // Exact equality, since with width 0 the two channels have the same phase and the same input.
    const auto same = runMono (narrow, mono);
    EXPECT_EQ (same.left, same.right);

    Chorus wide;
    start (wide, 48000.0, chorusParams (2.0f, 1.0f, 1.0f, 1.0f));
    const auto spread = runMono (wide, mono);
    EXPECT_EQ (spread.left, same.left); // the left channel runs at phase 0 either way
    EXPECT_NE (spread.left, spread.right);
}

TEST (ChorusTest, SetParamsClampsEveryField)
{
    struct Case { Chorus::Params given, expected; };
    // NaN ends up at the lower limit of a field and infinity at the upper one. The last row shows
    // that values already in range come back unaltered.
    const Case cases[] = {
        { chorusParams (0.0f, -1.0f, -0.5f, -2.0f), chorusParams (0.01f, 0.0f, 0.0f, 0.0f) },
        { chorusParams (50.0f, 3.0f, 1.5f, 9.0f),   chorusParams (20.0f, 1.0f, 1.0f, 1.0f) },
        { chorusParams (nan, nan, nan, nan),         chorusParams (0.01f, 0.0f, 0.0f, 0.0f) },
        { chorusParams (inf, inf, inf, inf),         chorusParams (20.0f, 1.0f, 1.0f, 1.0f) },
        { chorusParams (1.5f, 0.3f, 0.4f, 0.6f),    chorusParams (1.5f, 0.3f, 0.4f, 0.6f) },
    };

    for (const auto& c : cases)
    {
        // Neither `prepare` nor `reset` is called, so this also requires a newly constructed
        // chorus to accept parameters and process audio with finite output.
        Chorus chorus;
        chorus.setParams (c.given);
        const auto& p = chorus.getParams();
        EXPECT_EQ (p.rate, c.expected.rate);
        EXPECT_EQ (p.depth, c.expected.depth);
        EXPECT_EQ (p.mix, c.expected.mix);
        EXPECT_EQ (p.width, c.expected.width);

        const auto out = runMono (chorus, noise (3000, 2u));
        EXPECT_TRUE (allFinite (out));
    }
}

TEST (ChorusTest, LinesHold45MillisecondsAtEveryRate)
{
    struct Case { double rate; int size; };
    // Sizes are powers of two that hold 45 ms: 44.1 kHz needs 1984.5 samples, so 2048, while 48
    // kHz needs 2160 and goes up to 4096. A zero or negative rate gives the size used for 44.1
    // kHz.
    const Case cases[] = { { 8000.0, 512 }, { 44100.0, 2048 }, { 48000.0, 4096 },
                           { 96000.0, 8192 }, { 192000.0, 16384 }, { 0.0, 2048 }, { -5.0, 2048 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Chorus chorus;
        // The fastest and deepest setting, so the reads travel as far and as quickly as the limits
        // allow.
        start (chorus, c.rate, chorusParams (20.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ (chorus.getLineSize(), c.size);

        const auto out = runMono (chorus, noise (20000, 4u, 1.0f));
        EXPECT_TRUE (allFinite (out));
        // For input within +-1 the mix law gives at most (1 + 0.6 * 2) / 1.5 = 1.47, and the rest
        // is headroom for interpolation overshoot. A read from the wrong part of the line may
        // still pass; a runaway level does not.
        EXPECT_LT (peak (out.left), 2.0f);
        EXPECT_LT (peak (out.right), 2.0f);
    }
}

TEST (ChorusTest, NaNInputLeavesOnceItIsOutOfReach)
{
    Chorus chorus;
    start (chorus, 48000.0, chorusParams (1.0f, 1.0f, 1.0f, 1.0f));

    auto input = noise (4800, 7u);
    // The chorus does not feed its output back, so one bad sample does harm just while a voice can
    // still reach it: 18.85 ms, or about 905 samples at 48 kHz. The check starts after 1000.
    input[100] = nan;
    const auto out = runMono (chorus, input);

    // The longest read reaches 15 ms + 0.7 x 5.5 ms (+ 2 samples of interpolation).
    for (int i = 100 + 1000; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i])) << i;
}

//==============================================================================
TEST (FlangerTest, DepthZeroGivesAFixedDelayOfCentrePlusOneSample)
{
    // centre = 0.3 x 20^manual ms: 6 ms at manual 1, 0.3 ms at manual 0.
    struct Case { double rate; float manual; int delay; };
    // Rate and manual are paired to give whole-sample delays: 6 ms at 8 kHz is 48 samples, 0.3 ms
    // at 40 kHz is 12. A fractional delay would spread the impulse over several samples.
    const Case cases[] = {
        { 8000.0, 1.0f, 48 }, { 48000.0, 1.0f, 288 }, { 96000.0, 1.0f, 576 },
        { 192000.0, 1.0f, 1152 }, { 40000.0, 0.0f, 12 }, { 160000.0, 0.0f, 48 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Flanger flanger;
        start (flanger, c.rate, flangerParams (5.0f, 0.0f, 0.0f, c.manual, 1.0f));

        const auto out = runMono (flanger, impulse (c.delay + 40));

        // Mix 1 removes the dry signal, so sample 0 must be silent. The echo comes one sample
        // later than the nominal delay, as the other flanger tests also assume.
        for (const auto* channel : { &out.left, &out.right })
            for (int i = 0; i < out.size(); ++i)
                ASSERT_NEAR ((*channel)[(size_t) i], i == c.delay + 1 ? 1.0 : 0.0, 1.0e-5) << "sample " << i;
    }
}

TEST (FlangerTest, FeedbackRepeatsWithItsSignAndDecays)
{
    // At 8 kHz, manual 1 and depth 0 the loop is 48 + 1 samples long.
    constexpr int loop = 49;

    // The last two values lie outside the range and must behave like 0.95 and -0.95.
    for (float feedback : { 0.95f, -0.95f, 0.5f, 3.0f, -3.0f })
    {
        SCOPED_TRACE (feedback);
        const float g = std::clamp (feedback, -0.95f, 0.95f);
        Flanger flanger;
        start (flanger, 8000.0, flangerParams (1.0f, 0.0f, feedback, 1.0f, 1.0f));

        const auto out = runMono (flanger, impulse (loop * 40));

        // The first echo, k = 1, has not yet been through the feedback, hence the exponent k - 1.
        // With g = -0.95, sample 49 holds 1, sample 98 holds -0.95 and sample 147 holds 0.9025.
        for (int k = 1; k < 40; ++k)
            ASSERT_NEAR (out.left[(size_t) (k * loop)], std::pow (g, k - 1), 1.0e-4) << "repeat " << k;

        // Even the strongest feedback has to die away: 0.95^38 is about 0.142.
        EXPECT_LT (std::abs (out.left[(size_t) (39 * loop)]), 0.15f);
    }
}

TEST (FlangerTest, MixBlendsDryAndDelayed)
{
    Flanger flanger;
    start (flanger, 8000.0, flangerParams (1.0f, 0.0f, 0.0f, 1.0f, 0.3f));
    const auto out = runMono (flanger, impulse (100));
    // A plain crossfade, unlike the chorus: dry is 1 - mix = 0.7 and the delayed part is mix =
    // 0.3, without a normaliser.
    EXPECT_NEAR (out.left[0], 0.7f, 1.0e-6f);
    EXPECT_NEAR (out.left[49], 0.3f, 1.0e-5f);
    EXPECT_NEAR (out.right[49], 0.3f, 1.0e-5f);
}

TEST (FlangerTest, DelaySweepsAroundTheCentreWithTheRightChannelAQuarterAhead)
{
    // D = (1 + sin (2 pi (phase + c / 4)) x depth x 0.92) x centre, read one sample behind.
    constexpr double rate = 48000.0;
    const float rateHz = 2.0f, depth = 0.9f, manual = 0.6f;
    Flanger flanger;
    start (flanger, rate, flangerParams (rateHz, depth, 0.0f, manual, 1.0f));

    const auto input = sine (30000, 330.0, rate, 0.8f);
    const auto out = runMono (flanger, input);
    // 0.3 * 20^0.6 is about 1.81 ms, or 86.9 samples. With depth 0.9 the delay sweeps from 0.172
    // to 1.828 times that, roughly 15 to 159 samples. The factor 0.92 keeps it above zero even at
    // full depth.
    const double centre = 0.3 * std::pow (20.0, (double) manual) * 0.001 * rate;

    for (int n = 1000; n < out.size(); n += 11)
        for (int c = 0; c < 2; ++c)
        {
            // The right channel's quarter cycle is fixed, with no width control: at n = 0 the left
            // starts at the centre delay and the right at its longest.
            const double s = std::sin (2.0 * pi * (n * rateHz / rate + 0.25 * c));
            // Reading from n - 1 adds the extra sample of delay that the impulse test finds.
            const double expected = catmullRomBefore (input, n - 1, (1.0 + s * depth * 0.92) * centre);
            ASSERT_NEAR ((c == 0 ? out.left : out.right)[(size_t) n], expected, 2.0e-4) << "sample " << n << ", channel " << c;
        }
}

TEST (FlangerTest, SetParamsClampsEveryField)
{
    struct Case { Flanger::Params given, expected; };
    // NaN goes to the lower limit here too, which for feedback is -0.95 and not 0.
    const Case cases[] = {
        { flangerParams (-1.0f, -1.0f, -2.0f, -1.0f, -1.0f), flangerParams (0.01f, 0.0f, -0.95f, 0.0f, 0.0f) },
        { flangerParams (99.0f, 5.0f, 2.0f, 4.0f, 7.0f),     flangerParams (20.0f, 1.0f, 0.95f, 1.0f, 1.0f) },
        { flangerParams (nan, nan, nan, nan, nan),           flangerParams (0.01f, 0.0f, -0.95f, 0.0f, 0.0f) },
        { flangerParams (0.3f, 0.2f, -0.4f, 0.7f, 0.9f),     flangerParams (0.3f, 0.2f, -0.4f, 0.7f, 0.9f) },
    };

    for (const auto& c : cases)
    {
        Flanger flanger;
        flanger.setParams (c.given);
        const auto& p = flanger.getParams();
        EXPECT_EQ (p.rate, c.expected.rate);
        EXPECT_EQ (p.depth, c.expected.depth);
        EXPECT_EQ (p.feedback, c.expected.feedback);
        EXPECT_EQ (p.manual, c.expected.manual);
        EXPECT_EQ (p.mix, c.expected.mix);
    }
}

TEST (FlangerTest, LinesHold16MillisecondsAtEveryRate)
{
    struct Case { double rate; int size; };
    // The line must have room beyond 16 ms: at 8 kHz that is exactly 128 samples, itself a power
    // of two, yet 256 is expected. A rate of 0 gives the 44.1 kHz size.
    const Case cases[] = { { 8000.0, 256 }, { 44100.0, 1024 }, { 96000.0, 2048 }, { 192000.0, 4096 }, { 0.0, 1024 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Flanger flanger;
        // Full depth at manual 1 asks for the longest delay, 1.92 * 6 = 11.52 ms, which stays
        // within the line, and feedback is at its limit.
        start (flanger, c.rate, flangerParams (20.0f, 1.0f, 0.95f, 1.0f, 1.0f));
        EXPECT_EQ (flanger.getLineSize(), c.size);

        const auto out = runMono (flanger, noise (30000, 9u, 0.25f));
        EXPECT_TRUE (allFinite (out));
    }
}

TEST (FlangerTest, ResetClearsANaNCaughtInTheLoop)
{
    const auto p = flangerParams (0.7f, 0.8f, 0.9f, 0.5f, 0.5f);
    Flanger flanger;
    start (flanger, 48000.0, p);

    auto poisoned = noise (2000, 3u);
    // With feedback at 0.9 a NaN is written back into the line on each pass, so waiting does not
    // remove it as it does in the chorus.
    poisoned[50] = nan;
    runMono (flanger, poisoned);

    // Must clear the lines and also restart the modulation, because the result is compared bit for
    // bit with a fresh flanger. Setting the same parameters again gives the smoothed values
    // nothing to glide to.
    flanger.reset();
    flanger.setParams (p);
    Flanger fresh;
    start (fresh, 48000.0, p);

    const auto input = noise (6000, 12u);
    const auto out = runMono (flanger, input);
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (out.left, runMono (fresh, input).left);
}

} // namespace
