/*
 * Checks an effect that multiplies its input by a sine carrier in mode 0, shifts frequencies up in
 * mode 1 and shifts them down in the other modes. Most tests send a known signal through runFresh
 * and then either compare the output with a second run bit for bit or measure single frequencies
 * in it with amplitudeAt. Params rows are written in the order mode, carrier frequency in Hz,
 * feedback, mix. The carrier frequency glides to a new setting, so the level measurements use the
 * second half of a run.
 */
#include "dsp/Skellow.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using zarnel::Skellow;
using effecttest::noise;
using effecttest::pi;
using effecttest::run;
using effecttest::Stereo;

constexpr float nan = effecttest::notANumber;

std::vector<float> tone (int n, double hz, double rate, float amplitude)
{
    return effecttest::sine (n, rate, hz, amplitude).left;
}

Stereo runFresh (double rate, const Skellow::Params& params, const Stereo& in)
{
    // A new instance per call keeps the phase, filter state and feedback of one run out of the
    // next, which the exact comparisons between two runs depend on. The upper carrier limit
    // depends on the rate, so the rate goes in first.
    Skellow fx;
    fx.prepare (rate);
    fx.setParams (params);
    return run (fx, in);
}

/** Amplitude of the component at hz in x[start .. start + n), Hann-windowed Goertzel. */
double amplitudeAt (const std::vector<float>& x, int start, int n, double hz, double rate)
{
    const double w = 2.0 * pi * hz / rate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * i / n);
        windowSum += window;
        const double s0 = window * x[(size_t) (start + i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    // For a sine of amplitude A at the measured frequency the magnitude comes to about A *
    // windowSum / 2, so doubling it and dividing by windowSum gives A back. Rounding can leave a
    // power near zero slightly negative, and the max keeps sqrt from returning NaN.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt (std::max (0.0, power)) / windowSum;
}

//==============================================================================
TEST (Skellow, RingModeMultipliesByTheCarrierSine)
{
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
    {
        const int n = (int) rate / 2;
        // The constant 1 on the left makes that output the carrier itself, and the noise on the
        // right shows that the same carrier multiplies both channels.
        Stereo in { std::vector<float> ((size_t) n, 1.0f), noise (n, 3u) };
        const auto out = runFresh (rate, { 0, 440.0f, 0.0f, 1.0f }, in);

        double phase = 0.0;

        for (int i = 0; i < n; ++i)
        {
            // The phase advances before the sine is taken, so at 8000 Hz the first sample is sin
            // (2 pi * 0.055), about 0.339, and not 0. 440 Hz is also the carrier's starting
            // frequency, so no glide disturbs the comparison.
            phase += 440.0 / rate;
            phase -= std::floor (phase);
            const auto s = (float) std::sin (2.0 * pi * phase);
            ASSERT_NEAR (out.left[(size_t) i], s, 1e-6f) << rate << " " << i;
            ASSERT_NEAR (out.right[(size_t) i], in.right[(size_t) i] * s, 1e-6f) << rate << " " << i;
        }
    }

    // A sine at f becomes two sines at f - carrier and f + carrier, half as loud, and f is gone.
    const double rate = 48000.0;
    const int n = 48000;
    const Stereo sine { tone (n, 1000.0, rate, 1.0f), tone (n, 1000.0, rate, 1.0f) };
    const auto product = runFresh (rate, { 0, 300.0f, 0.0f, 1.0f }, sine);

    // (The carrier starts at 440 Hz and glides to 300 Hz over the first tenth of a second.)
    EXPECT_NEAR (amplitudeAt (product.left, n / 2, n / 2, 700.0, rate), 0.5, 1e-3);
    EXPECT_NEAR (amplitudeAt (product.left, n / 2, n / 2, 1300.0, rate), 0.5, 1e-3);
    EXPECT_LT (amplitudeAt (product.left, n / 2, n / 2, 1000.0, rate), 1e-3);
}

TEST (Skellow, ShiftModesMoveEveryFrequencyAndSuppressTheOtherSideband)
{
    // The two branches are 90 degrees apart within about half a degree over most of the band
    // (100 Hz to 15 kHz at 44.1 kHz, scaled with the rate), which leaves the other sideband
    // some 47 dB down.
    struct Case { double rate, hz, carrier; int mode; double wantedHz, otherHz; };

    // Mode 1 adds the carrier to the input frequency and mode 2 subtracts it: 1000 Hz with a 300
    // Hz carrier gives 1300 or 700 Hz, and otherHz holds the result of the opposite sign. A
    // negative difference is heard at its absolute value, so 300 - 1000 is measured at 700 Hz.
    const Case cases[] = {
        {  44100.0,   110.0,   50.0, 1,   160.0,    60.0 },
        {  44100.0,   150.0,  100.0, 2,    50.0,   250.0 },
        {  44100.0,  1000.0,  300.0, 1,  1300.0,   700.0 },
        {  44100.0,  1000.0,  300.0, 2,   700.0,  1300.0 },
        {  44100.0,  5000.0,  700.0, 1,  5700.0,  4300.0 },
        {  44100.0, 10000.0, 2000.0, 2,  8000.0, 12000.0 },
        {  44100.0,   300.0, 1000.0, 2,   700.0,  1300.0 }, // folded: carrier - f
        {  48000.0,   200.0,  100.0, 1,   300.0,   100.0 },
        {  48000.0,  2500.0,  250.0, 2,  2250.0,  2750.0 },
        {  48000.0,   300.0, 1000.0, 2,   700.0,  1300.0 },
        {   8000.0,   150.0,  100.0, 1,   250.0,    50.0 },
        {   8000.0,  1000.0,  200.0, 2,   800.0,  1200.0 },
        {  96000.0,   400.0,  200.0, 1,   600.0,   200.0 },
        {  96000.0,  6000.0,   30.0, 2,  5970.0,  6030.0 },
        { 192000.0,   300.0,  100.0, 2,   200.0,   400.0 },
        { 192000.0,  2500.0,   30.0, 1,  2530.0,  2470.0 },
    };

    for (const auto& c : cases)
    {
        const int n = (int) c.rate * 2;
        // The channels get different levels, so a mix-up or leak between them would miss the
        // expected 0.5 and 0.25.
        const Stereo in { tone (n, c.hz, c.rate, 0.5f), tone (n, c.hz, c.rate, 0.25f) };
        const auto out = runFresh (c.rate, { c.mode, (float) c.carrier, 0.0f, 1.0f }, in);

        // Measure over the second half, after the carrier glide and the filters have settled.
        const int start = n / 2, length = n / 2;
        const double wanted = amplitudeAt (out.left, start, length, c.wantedHz, c.rate);
        const double other = amplitudeAt (out.left, start, length, c.otherHz, c.rate);
        const double original = amplitudeAt (out.left, start, length, c.hz, c.rate);
        const double wantedRight = amplitudeAt (out.right, start, length, c.wantedHz, c.rate);

        EXPECT_NEAR (wanted, 0.5, 0.01) << c.rate << " " << c.hz << " mode " << c.mode;
        EXPECT_NEAR (wantedRight, 0.25, 0.005) << c.rate << " " << c.hz << " mode " << c.mode;
        // 40 dB is a ratio of 100, so for a wanted level of 0.5 the other sideband has to stay
        // under 0.005.
        EXPECT_GT (20.0 * std::log10 (wanted / other), 40.0) << c.rate << " " << c.hz << " mode " << c.mode;
        EXPECT_LT (original, 1e-3) << c.rate << " " << c.hz << " mode " << c.mode;
    }
}

TEST (Skellow, ModesOtherThanZeroAndOneShiftDown)
{
    const Stereo in { noise (8000, 1u), noise (8000, 2u) };
    const auto down = runFresh (48000.0, { 2, 500.0f, 0.3f, 0.8f }, in);

    for (int mode : { 3, 7, -1, 1000 })
    {
        const auto out = runFresh (48000.0, { mode, 500.0f, 0.3f, 0.8f }, in);
        EXPECT_TRUE (out.left == down.left) << mode;
        EXPECT_TRUE (out.right == down.right) << mode;
    }

    // Without this check the comparisons above would also pass if the mode had no effect at all.
    const auto up = runFresh (48000.0, { 1, 500.0f, 0.3f, 0.8f }, in);
    EXPECT_FALSE (up.left == down.left);
}

TEST (Skellow, OutOfRangeParamsAreClamped)
{
    struct Case { double rate; Skellow::Params given, clamped; };

    // The carrier is limited to 0.1 Hz at the bottom and 0.45 times the rate at the top, which is
    // 21600 Hz at 48 kHz and 3600 Hz at 8 kHz. Feedback is held to 0 .. 0.9 and mix to 0 .. 1.
    const Case cases[] = {
        { 48000.0, { 0, 0.0f, 0.0f, 1.0f },       { 0, 0.1f, 0.0f, 1.0f } },
        { 48000.0, { 0, -50.0f, 0.0f, 1.0f },     { 0, 0.1f, 0.0f, 1.0f } },
        { 48000.0, { 1, 30000.0f, 0.0f, 1.0f },   { 1, 21600.0f, 0.0f, 1.0f } },
        { 8000.0,  { 2, 5000.0f, 0.0f, 1.0f },    { 2, 3600.0f, 0.0f, 1.0f } },
        { 48000.0, { 0, 440.0f, 2.0f, 1.0f },     { 0, 440.0f, 0.9f, 1.0f } },
        { 48000.0, { 1, 440.0f, -1.0f, 1.0f },    { 1, 440.0f, 0.0f, 1.0f } },
        { 48000.0, { 1, 440.0f, 0.5f, 5.0f },     { 1, 440.0f, 0.5f, 1.0f } },
        { 48000.0, { 2, 440.0f, 0.5f, -3.0f },    { 2, 440.0f, 0.5f, 0.0f } },
        { 48000.0, { 1, nan, nan, nan },          { 1, 0.1f, 0.0f, 0.0f } },
    };

    const Stereo in { noise (6000, 7u), noise (6000, 8u) };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto given = runFresh (cases[i].rate, cases[i].given, in);
        const auto clamped = runFresh (cases[i].rate, cases[i].clamped, in);
        EXPECT_TRUE (given.left == clamped.left) << "case " << i;
        EXPECT_TRUE (given.right == clamped.right) << "case " << i;
    }
}

TEST (Skellow, AllpassCoefficientsAreTheBaseValuesAtEveryRate)
{
    // The comparison is exact because the coefficients must not be recomputed for the rate. With
    // fixed coefficients the band in which the branches stay 90 degrees apart moves in proportion
    // to the rate.
    const float base[8] = { 0.4794009f, 0.8762185f, 0.97659755f, 0.9974992f,
                            0.1617585f, 0.7330289f, 0.94534963f, 0.9905992f };

    Skellow fx;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (fx.getAllpassCoefficient (i), base[i]) << i; // as constructed

    for (double rate : { 0.0, 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        fx.prepare (rate);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (fx.getAllpassCoefficient (i), base[i]) << rate << " " << i;
    }

    // Valid indices run from 0 to 7; the neighbours on both sides give 0.
    EXPECT_EQ (fx.getAllpassCoefficient (-1), 0.0f);
    EXPECT_EQ (fx.getAllpassCoefficient (8), 0.0f);

    // A rate of 0 is taken as 44.1 kHz.
    const Stereo in { noise (3000, 41u), noise (3000, 42u) };
    const auto zero = runFresh (0.0, { 1, 700.0f, 0.4f, 0.9f }, in);
    const auto standard = runFresh (44100.0, { 1, 700.0f, 0.4f, 0.9f }, in);
    EXPECT_TRUE (zero.left == standard.left);
    EXPECT_TRUE (zero.right == standard.right);
}

TEST (Skellow, OutputStaysBoundedWithFullFeedbackAtEveryRate)
{
    for (double rate : { 8000.0, 16000.0, 44100.0, 96000.0, 192000.0 })
    {
        const int n = (int) (rate * 2.0);

        for (int mode : { 0, 1, 2 })
        {
            for (float freq : { 0.1f, 3.0f, 30.0f, 440.0f, 3000.0f })
            {
                Stereo in { noise (n, 11u), tone (n, 220.0, rate, 1.0f) };
                const auto out = runFresh (rate, { mode, freq, 0.9f, 1.0f }, in);

                float peak = 0.0f;
                for (size_t i = 0; i < (size_t) n; ++i)
                {
                    ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]))
                        << rate << " mode " << mode << " " << freq << " " << i;
                    peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
                }

                // Mode 0: |y| <= |x| + 0.9 |y| for |x| <= 1, so |y| <= 10.
                EXPECT_LE (peak, mode == 0 ? 10.0f : 20.0f) << rate << " mode " << mode << " " << freq;
            }
        }
    }
}

TEST (Skellow, MixBlendsDryAndWet)
{
    const Stereo in { noise (4000, 21u), noise (4000, 22u) };
    const auto wet = runFresh (44100.0, { 1, 250.0f, 0.0f, 1.0f }, in);
    const auto dry = runFresh (44100.0, { 1, 250.0f, 0.0f, 0.0f }, in);
    const auto half = runFresh (44100.0, { 1, 250.0f, 0.0f, 0.3f }, in);

    EXPECT_TRUE (dry.left == in.left);
    EXPECT_TRUE (dry.right == in.right);

    // The blend is linear: with input 0.5, wet -0.5 and mix 0.3 the result is 0.5 + 0.3 * (-1.0) =
    // 0.2. Feedback is 0 in the three runs, so their wet signals do not depend on the mix.
    for (size_t i = 0; i < in.left.size(); ++i)
        ASSERT_NEAR (half.left[i], in.left[i] + 0.3f * (wet.left[i] - in.left[i]), 1e-6f) << i;
}

TEST (Skellow, CarrierGlidesToANewFrequency)
{
    // A constant input in mode 0 gives the carrier itself; after a jump from 200 Hz to 2 kHz
    // the phase advance per sample moves over about 30 ms, not at once.
    const double rate = 48000.0;
    Skellow fx;
    fx.prepare (rate);
    fx.setParams ({ 0, 200.0f, 0.0f, 1.0f });
    // Half a second lets the glide from the starting 440 Hz down to 200 Hz finish, so the next
    // change starts from a steady 200 Hz. Both runs use the same instance because the glide starts
    // from the state it holds.
    Stereo settle { std::vector<float> (24000, 1.0f), std::vector<float> (24000, 1.0f) };
    run (fx, settle);

    fx.setParams ({ 0, 2000.0f, 0.0f, 1.0f });
    const int n = 48000;
    const auto out = run (fx, { std::vector<float> ((size_t) n, 1.0f), std::vector<float> ((size_t) n, 1.0f) });

    EXPECT_NEAR (amplitudeAt (out.left, n / 2, n / 2, 2000.0, rate), 1.0, 1e-3);
    // The first 5 ms sit well below the new frequency: count zero crossings.
    int crossings = 0;
    // 240 samples are 5 ms at 48 kHz. Each sign change between neighbours adds 1, and a cycle has
    // two, so a count below 12 means an average below about 1.2 kHz.
    for (int i = 1; i < 240; ++i)
        crossings += (out.left[(size_t) i - 1] < 0.0f) != (out.left[(size_t) i] < 0.0f);
    EXPECT_LT (crossings, 12); // 2 kHz would cross 20 times in 5 ms
    EXPECT_GE (crossings, 2);  // 200 Hz crosses twice
}

TEST (Skellow, NonFiniteInputIsClearedByReset)
{
    const Stereo in { noise (4000, 31u), noise (4000, 32u) };

    for (int mode : { 0, 1, 2 })
    {
        const Skellow::Params params { mode, 330.0f, 0.5f, 0.7f };

        // The feedback (and in the shift modes the allpass chains) holds a NaN until reset.
        Skellow fx;
        effecttest::start (fx, 44100.0, params);
        // A copy is spoiled so that the input stays finite for the recovery check below.
        auto poisoned = in;
        poisoned.left[100] = nan;
        poisoned.right[200] = effecttest::infinity;
        const auto bad = run (fx, poisoned);
        // The last sample comes some 3800 samples or more after the bad input, so a non-finite
        // value there is held in the effect's own state and is not the input still passing
        // through.
        EXPECT_FALSE (std::isfinite (bad.left.back())) << mode;
        EXPECT_FALSE (std::isfinite (bad.right.back())) << mode;

        effecttest::expectNonFiniteNoticedAndResetRecovers<Skellow> (params, in, 0, 44100.0);
    }
}

} // namespace
