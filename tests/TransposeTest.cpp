// Tests of zarnel::Transpose and its engine unit: latency, pitch, parameter clamps, the dry
// path and recovery after non-finite input.

#include "dsp/Transpose.h"
#include "tests/support/EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using zarnel::Transpose;
using zarnel::test::run;
using zarnel::test::Stereo;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** 1 - exp (-2 pi f / rate), the tone filter's coefficient, from the formula. */
float toneCoefficient (double frequency, double rate)
{
    // The arithmetic stays in double until the final cast, so the result is rounded to float once.
    // For 800 Hz at 48 kHz the exponent is -0.10472 and the coefficient about 0.0994.
    return (float) (1.0 - std::exp (-6.283185307179586 * frequency / rate));
}

// A test names only the values it is about: the defaults give a fully wet signal, the tone at the
// top of its range and 0 dB.
Transpose::Params params (float shift, float mix = 1.0f, float tone = 1.0f, float level = 0.0f)
{
    Transpose::Params p;
    p.shift = shift;
    p.mix = mix;
    p.tone = tone;
    p.level = level;
    return p;
}

TEST (TransposeTest, LatencyOfTheShifter)
{
    // |1 - 2^(st/12)| x 0.5 x 42 ms + 8 ms + 4 samples.
    EXPECT_EQ (Transpose::latencySamples (48000.0, 0.0f), 388);
    // The 42 ms window is 2016 samples at 48 kHz, and 8 ms plus 4 samples make 388. An octave down
    // has ratio 0.5, so 0.5 x 0.5 x 2016 = 504 is added; an octave up has ratio 2 and adds 1008.
    EXPECT_EQ (Transpose::latencySamples (48000.0, -12.0f), 892);
    EXPECT_EQ (Transpose::latencySamples (48000.0, 12.0f), 1396);

    // The shift is rounded and clamped as setParams does.
    EXPECT_EQ (Transpose::latencySamples (48000.0, 11.6f), 1396);
    EXPECT_EQ (Transpose::latencySamples (48000.0, 99.0f), Transpose::latencySamples (48000.0, 24.0f));
    // Ratio 4 at the upper clamp: 3 x 1008 + 388 = 3412. The factor 0.021 is half of the 42 ms
    // window in seconds.
    EXPECT_EQ (Transpose::latencySamples (48000.0, 24.0f), (int) std::round (3.0 * 0.021 * 48000.0 + 388.0));
}

TEST (TransposeTest, PrepareSetsTheDefaults)
{
    // A rate of zero or below makes prepare fall back to 44100 Hz, and everything derived from the
    // rate must follow the fallback.
    for (const double rate : { 48000.0, 0.0, -1.0 })
    {
        SCOPED_TRACE (rate);
        const double expectedRate = rate > 0.0 ? rate : 44100.0;
        Transpose effect;
        effect.prepare (rate);

        const auto& shifter = effect.getShifter();
        EXPECT_DOUBLE_EQ (shifter.getSampleRate(), expectedRate);
        EXPECT_NEAR (shifter.getWindow(), expectedRate * 0.042, 1.0e-2);
        EXPECT_NEAR (shifter.getMaxWindow(), expectedRate * 0.060, 1.0e-2);
        EXPECT_FLOAT_EQ (shifter.ratio, std::pow (2.0f, -2.0f / 12.0f));
        EXPECT_FLOAT_EQ (shifter.getDelayA(), shifter.getWindow() + 2.0f);
        EXPECT_EQ (effect.getDryGain(), 0.0f);
        EXPECT_EQ (effect.getWetGain(), 1.0f);
        EXPECT_EQ (effect.getOutputGain(), 1.0f);
        // 800 x sqrt (15), about 3098 Hz, is the geometric middle of the tone range from 800 Hz to
        // 12 kHz.
        EXPECT_NEAR (effect.getToneCoefficient(), toneCoefficient (800.0 * std::sqrt (15.0), expectedRate), 1.0e-6);
    }
}

TEST (TransposeTest, ParamsAreClampedAndRounded)
{
    struct Case
    {
        const char* what;
        Transpose::Params in;
        float ratio, dry, wet, gainDb;
        double toneHz;
    };

    const double rate = 48000.0;
    // The shift is held to 24 semitones either way, which keeps the ratio within 0.25 to 4. A
    // shift of -2.5 must become -3; rounding halves up or to even would give -2. Mix is held to
    // 0..1 and level to 12 dB either way.
    const Case cases[] = {
        { "plain", params (7.0f, 0.25f, 0.0f, 6.0f), std::pow (2.0f, 7.0f / 12.0f), 0.75f, 0.25f, 6.0f, 800.0 },
        { "shift rounded", params (2.6f), std::pow (2.0f, 3.0f / 12.0f), 0.0f, 1.0f, 0.0f, 12000.0 },
        { "half away from zero", params (-2.5f), std::pow (2.0f, -3.0f / 12.0f), 0.0f, 1.0f, 0.0f, 12000.0 },
        { "shift above", params (40.0f), 4.0f, 0.0f, 1.0f, 0.0f, 12000.0 },
        { "shift below", params (-40.0f), 0.25f, 0.0f, 1.0f, 0.0f, 12000.0 },
        { "mix, tone, level above", params (0.0f, 3.0f, 5.0f, 30.0f), 1.0f, 0.0f, 1.0f, 12.0f, 12000.0 },
        { "mix, tone, level below", params (0.0f, -1.0f, -5.0f, -30.0f), 1.0f, 1.0f, 0.0f, -12.0f, 800.0 },
        { "NaN takes the defaults", params (nan, nan, nan, nan), std::pow (2.0f, -2.0f / 12.0f), 0.0f, 1.0f, 0.0f,
          800.0 * std::sqrt (15.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Transpose effect;
        effect.prepare (rate);
        effect.setParams (c.in);

        EXPECT_FLOAT_EQ (effect.getShifter().ratio, c.ratio);
        EXPECT_FLOAT_EQ (effect.getDryGain(), c.dry);
        EXPECT_FLOAT_EQ (effect.getWetGain(), c.wet);
        EXPECT_NEAR (effect.getOutputGain(), std::pow (10.0, c.gainDb / 20.0), 1.0e-5);
        EXPECT_NEAR (effect.getToneCoefficient(), toneCoefficient (c.toneHz, rate), 1.0e-6);
    }
}

TEST (TransposeTest, ToneStopsBelowTheNyquistLimit)
{
    // At 16 kHz the top of the tone range (12 kHz) lies above 0.45 of the rate.
    Transpose effect;
    effect.prepare (16000.0);
    effect.setParams (params (0.0f, 1.0f, 1.0f));
    EXPECT_NEAR (effect.getToneCoefficient(), toneCoefficient (0.45 * 16000.0, 16000.0), 1.0e-6);
}

TEST (TransposeTest, SpectralPeakMovesByThePitchRatio)
{
    constexpr double rate = 48000.0;
    constexpr double f0 = 330.0;
    constexpr int fftSize = 16384;

    for (const float shift : { -12.0f, -5.0f, 0.0f, 4.0f, 7.0f, 12.0f, 19.0f })
    {
        SCOPED_TRACE ("shift " + std::to_string (shift));
        Transpose effect;
        effect.prepare (rate);
        effect.setParams (params (shift));

        const auto sine = zarnel::test::makeSine (f0, rate, 48000);
        const auto out = run (effect, { sine, sine });

        const double expected = f0 * std::pow (2.0, shift / 12.0);
        // The last 16384 of the 48000 samples are analysed, from sample 31616 on. By then the
        // start-up is long over: even at 19 semitones the latency is only about 2401 samples.
        const double found = zarnel::test::peakFrequency (out.left, 48000 - fftSize, fftSize, rate);
        EXPECT_NEAR (found, expected, expected * 0.01);
        EXPECT_EQ (out.left, out.right);
    }
}

TEST (TransposeTest, MixZeroGivesTheMonoSumUndelayed)
{
    Transpose effect;
    effect.prepare (44100.0);
    // The shift and the middle tone setting would both change the signal if part of the wet path
    // reached the output, so a mix of 0 is tested against settings that would show it.
    effect.setParams (params (5.0f, 0.0f, 0.5f, -6.0f));

    const auto left = zarnel::test::makeSine (250.0, 44100.0, 2000, 0.8f);
    const auto right = zarnel::test::makeSine (731.0, 44100.0, 2000, 0.3f);
    const auto out = run (effect, { left, right }, 77);
    const float gain = std::pow (10.0f, -6.0f * 0.05f);

    for (size_t i = 0; i < left.size(); ++i)
    {
        // Input and output share the index i, so a delay of even one sample fails. The -6 dB level
        // is a factor of about 0.501 and reaches the dry path too.
        ASSERT_FLOAT_EQ (out.left[i], (left[i] + right[i]) * 0.5f * gain) << i;
        ASSERT_EQ (out.right[i], out.left[i]) << i;
    }
}

TEST (TransposeTest, ShiftZeroKeepsTheShifterDelay)
{
    // Ratio 1 still runs through the shifter: right after a reset both heads read the silent
    // history 42 ms back, until the first splice half a window later.
    Transpose effect;
    effect.prepare (48000.0);
    effect.setParams (params (0.0f));
    EXPECT_EQ (effect.getShifter().ratio, 1.0f);

    const auto sine = zarnel::test::makeSine (440.0, 48000.0, 4000);
    const auto out = run (effect, { sine, sine });

    // Half of the 2016-sample window is 1008 samples, so 1000 stays short of the first splice and
    // the output must be exactly zero.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << i;

    float late = 0.0f;
    for (size_t i = 3000; i < out.left.size(); ++i)
        late = std::max (late, std::abs (out.left[i]));
    EXPECT_GT (late, 0.3f);
}

TEST (TransposeTest, ResetAfterNonFiniteInputRecovers)
{
    Transpose poisoned, fresh;

    for (auto* effect : { &poisoned, &fresh })
    {
        effect->prepare (48000.0);
        effect->setParams (params (-7.0f, 0.7f, 0.3f, 2.0f));
    }

    zarnel::test::expectResetRecovers (poisoned, fresh);
}

TEST (TransposeUnitTest, ValuesArriveInCatalogueOrderAndTheShiftIsRounded)
{
    // Catalogue order: shift, mix, tone, level.
    struct Case
    {
        std::vector<float> values;
        Transpose::Params direct;
    };

    // The direct effect gets the whole-number shift while the unit gets the raw one: 2.6 must
    // sound like 3 and -2.5 like -3. The remaining values differ within a case, so two swapped
    // ones would show.
    const Case cases[] = {
        { { 2.6f, 0.6f, 0.2f, -3.0f }, params (3.0f, 0.6f, 0.2f, -3.0f) },
        { { -2.5f, 1.0f, 0.5f, 0.0f }, params (-3.0f, 1.0f, 0.5f, 0.0f) },
        { { 12.0f, 0.3f, 0.9f, 4.5f }, params (12.0f, 0.3f, 0.9f, 4.5f) },
    };

    for (const auto& c : cases)
    {
        Transpose direct;
        direct.prepare (48000.0);
        direct.setParams (c.direct);
        zarnel::test::expectUnitSoundsLike ("transpose", c.values, direct);
    }
}

} // namespace
