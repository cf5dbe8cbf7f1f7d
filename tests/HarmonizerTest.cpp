// Tests of zarnel::Harmonizer and its engine unit: ratios and their clamps, gains, the two
// voices' pitch and panning, the idle second voice and recovery after non-finite input.

#include "dsp/Harmonizer.h"
#include "tests/support/EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using zarnel::Harmonizer;
using zarnel::test::run;
using zarnel::test::Stereo;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Takes the fields in catalogue order, voice 1 to mix, so that a case fits on one line. All six
// are floats, so swapped arguments would still compile.
Harmonizer::Params params (float voice1, float voice2, float level, float detune, float bend, float mix)
{
    Harmonizer::Params p;
    p.voice1 = voice1;
    p.voice2 = voice2;
    p.voice2Level = level;
    p.detune = detune;
    p.bend = bend;
    p.mix = mix;
    return p;
}

// Frequency ratio of an interval in equal temperament: 12 gives 2, -12 gives 0.5.
float semitones (double st)
{
    return (float) std::pow (2.0, st / 12.0);
}

// No parameters are set here, so the ratios and gains checked are those prepare leaves from the
// defaults: an octave up, an octave down, voice 2 silent and an even mix.
TEST (HarmonizerTest, PrepareSetsWindowsRatiosAndGains)
{
    for (const double rate : { 48000.0, 0.0 })
    {
        SCOPED_TRACE (rate);
        // A rate of 0 is replaced by 44100 Hz, and the windows must follow the replacement.
        const double expectedRate = rate > 0.0 ? rate : 44100.0;
        Harmonizer effect;
        effect.prepare (rate);

        EXPECT_DOUBLE_EQ (effect.getShifterA().getSampleRate(), expectedRate);
        // At 48 kHz the windows are 1920 and 2208 samples and the maximum is 2880. The two voices
        // use different lengths, so each has its own check.
        EXPECT_NEAR (effect.getShifterA().getWindow(), expectedRate * 0.040, 1.0e-2);
        EXPECT_NEAR (effect.getShifterB().getWindow(), expectedRate * 0.046, 1.0e-2);
        EXPECT_NEAR (effect.getShifterA().getMaxWindow(), expectedRate * 0.060, 1.0e-2);
        EXPECT_EQ (effect.getShifterA().ratio, 2.0f);
        EXPECT_EQ (effect.getShifterB().ratio, 0.5f);
        EXPECT_EQ (effect.getVoice2Level(), 0.0f);
        EXPECT_EQ (effect.getDryGain(), 1.0f);
        EXPECT_EQ (effect.getWetGain(), 1.0f);
    }
}

TEST (HarmonizerTest, RatiosAndGainsAreClamped)
{
    struct Case
    {
        const char* what;
        Harmonizer::Params in;
        float ratioA, ratioB, level, dry, wet;
    };

    // Intervals, bend and detune are limited first, then the summed ratio is held within 0.25 to
    // 4. An octave plus a bend of 24 makes 36 semitones, a ratio of 8, held at 4. The gains fit
    // dry = min (1, 2 - 2 x mix) and wet = min (1, 2 x mix) / (1 + 0.7 x level): mix 0.25 with
    // level 0.5 gives 1 and 0.5 / 1.35.
    const Case cases[] = {
        { "octave up and down", params (12, -12, 0, 0, 0, 0.5f), 2.0f, 0.5f, 0.0f, 1.0f, 1.0f },
        { "bend on top of an octave", params (12, -12, 0, 0, 24, 0.5f), 4.0f, 2.0f, 0.0f, 1.0f, 1.0f },
        { "bend down to the floor", params (-24, -12, 0, 0, -24, 0.5f), 0.25f, 0.25f, 0.0f, 1.0f, 1.0f },
        { "intervals beyond 24", params (30, -30, 0, 0, 0, 0.5f), 4.0f, 0.25f, 0.0f, 1.0f, 1.0f },
        { "bend beyond 24", params (0, 0, 0, 0, -40, 0.5f), 0.25f, 0.25f, 0.0f, 1.0f, 1.0f },
        { "detune spreads the voices", params (7, -5, 0, 50, 0, 0.5f), semitones (7.5), semitones (-5.5), 0.0f, 1.0f, 1.0f },
        { "detune above 100 cents", params (0, 0, 0, 250, 0, 0.5f), semitones (1.0), semitones (-1.0), 0.0f, 1.0f, 1.0f },
        { "negative detune", params (3, 4, 0, -20, 0, 0.5f), semitones (3.0), semitones (4.0), 0.0f, 1.0f, 1.0f },
        { "mix 0", params (12, -12, 0, 0, 0, 0.0f), 2.0f, 0.5f, 0.0f, 1.0f, 0.0f },
        { "mix 1 with voice 2", params (12, -12, 1, 0, 0, 1.0f), 2.0f, 0.5f, 1.0f, 0.0f, 1.0f / 1.7f },
        { "mix 0.25, half voice 2", params (12, -12, 0.5f, 0, 0, 0.25f), 2.0f, 0.5f, 0.5f, 1.0f, 0.5f / 1.35f },
        { "level and mix beyond", params (12, -12, 3, 0, 0, 2), 2.0f, 0.5f, 1.0f, 0.0f, 1.0f / 1.7f },
        { "level and mix below", params (12, -12, -1, 0, 0, -2), 2.0f, 0.5f, 0.0f, 1.0f, 0.0f },
        { "NaN takes the defaults", params (nan, nan, nan, nan, nan, nan), 2.0f, 0.5f, 0.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Harmonizer effect;
        effect.prepare (48000.0);
        effect.setParams (c.in);

        // The getters show the new values straight after setParams, so no audio has to be
        // processed first.
        EXPECT_FLOAT_EQ (effect.getShifterA().ratio, c.ratioA);
        EXPECT_FLOAT_EQ (effect.getShifterB().ratio, c.ratioB);
        EXPECT_FLOAT_EQ (effect.getVoice2Level(), c.level);
        EXPECT_FLOAT_EQ (effect.getDryGain(), c.dry);
        EXPECT_FLOAT_EQ (effect.getWetGain(), c.wet);
    }
}

TEST (HarmonizerTest, VoiceOneMovesTheSpectralPeak)
{
    constexpr double rate = 48000.0;
    constexpr double f0 = 300.0;
    constexpr int fftSize = 16384;

    for (const float interval : { -12.0f, -7.0f, 3.0f, 12.0f })
    {
        SCOPED_TRACE (interval);
        Harmonizer effect;
        effect.prepare (rate);
        effect.reset();
        // Mix 1 takes the dry 300 Hz out and level 0 keeps voice 2 silent, which leaves the
        // shifted voice as the only source of a peak.
        effect.setParams (params (interval, -12, 0, 0, 0, 1.0f));

        const auto sine = zarnel::test::makeSine (f0, rate, 48000);
        const auto out = run (effect, { sine, sine });
        const double expected = f0 * std::pow (2.0, interval / 12.0);

        // Measures the last 16384 of 48000 samples, well after the start-up. The tolerance of 1%
        // is far below a semitone, which is about 6%: for -12 the peak must lie within 1.5 Hz of
        // 150 Hz.
        EXPECT_NEAR (zarnel::test::peakFrequency (out.left, 48000 - fftSize, fftSize, rate), expected, expected * 0.01);
        EXPECT_EQ (out.left, out.right); // voice 1 alone is centred
    }
}

TEST (HarmonizerTest, VoiceTwoLeansLeft)
{
    constexpr double rate = 48000.0;
    constexpr int fftSize = 16384;

    Harmonizer effect;
    effect.prepare (rate);
    effect.reset();
    // An octave each way puts the voices at 800 and 200 Hz, far enough apart to be measured
    // separately, and mix 1 removes the 400 Hz input.
    effect.setParams (params (12, -12, 1, 0, 0, 1.0f));

    const auto sine = zarnel::test::makeSine (400.0, rate, 48000);
    const auto out = run (effect, { sine, sine });
    const auto left = zarnel::test::magnitudeSpectrum (out.left, 48000 - fftSize, fftSize);
    const auto right = zarnel::test::magnitudeSpectrum (out.right, 48000 - fftSize, fftSize);

    // Voice 1 (800 Hz) is the same on both sides; voice 2 (200 Hz) has 0.85 left and 0.55 right.
    const double up = zarnel::test::magnitudeNear (left, 800.0, rate, fftSize);
    EXPECT_NEAR (zarnel::test::magnitudeNear (right, 800.0, rate, fftSize), up, up * 1.0e-3);

    const double downLeft = zarnel::test::magnitudeNear (left, 200.0, rate, fftSize);
    const double downRight = zarnel::test::magnitudeNear (right, 200.0, rate, fftSize);
    // Makes sure voice 2 is really present before the ratio is taken; a quotient of two near-zero
    // magnitudes would say nothing about panning.
    EXPECT_GT (downLeft, 0.1 * up);
    // The wet gain of 1 / 1.7 applies to both sides and cancels, leaving the pan ratio of about
    // 1.545.
    EXPECT_NEAR (downLeft / downRight, 0.85 / 0.55, 0.02);
}

TEST (HarmonizerTest, SilentVoiceTwoIsNotRun)
{
    Harmonizer effect;
    effect.prepare (48000.0);
    effect.reset();
    effect.setParams (params (7, -5, 0, 0, 0, 0.5f));

    const auto sine = zarnel::test::makeSine (220.0, 48000.0, 5000);
    run (effect, { sine, sine });
    // After reset, a write index and phase still at 0 show that no sample went through the second
    // shifter. The first shifter's index is checked as well, to prove that audio was processed.
    EXPECT_EQ (effect.getShifterB().getLine().getWriteIndex(), 0);
    EXPECT_EQ (effect.getShifterB().getPhase(), 0.0f);
    EXPECT_NE (effect.getShifterA().getLine().getWriteIndex(), 0);

    // Raised, it runs again from the line it kept.
    effect.setParams (params (7, -5, 0.4f, 0, 0, 0.5f));
    run (effect, { sine, sine }, 100);
    // Only the second pass may have moved the index, so it stands at 5000, wrapped by the mask.
    // Had voice 2 run during the silent pass too, 10000 samples would have been written.
    EXPECT_EQ (effect.getShifterB().getLine().getWriteIndex(),
               (int) sine.size() & effect.getShifterB().getLine().getMask());
}

TEST (HarmonizerTest, MixZeroPassesTheInput)
{
    Harmonizer effect;
    effect.prepare (44100.0);
    effect.reset();
    // Voice 2, detune and bend are all switched on, so the exact match below depends on the wet
    // gain being 0 and the dry gain 1.
    effect.setParams (params (12, -12, 1, 30, 2, 0.0f));

    // The channels differ in pitch and level, so swapped or summed channels would fail the
    // comparison.
    const auto left = zarnel::test::makeSine (250.0, 44100.0, 3000, 0.8f);
    const auto right = zarnel::test::makeSine (610.0, 44100.0, 3000, 0.3f);
    const auto out = run (effect, { left, right });
    EXPECT_EQ (out.left, left);
    EXPECT_EQ (out.right, right);
}

TEST (HarmonizerTest, ResetAfterNonFiniteInputRecovers)
{
    Harmonizer poisoned, fresh;

    // Both objects get the same preparation and settings, so that they differ only in what they
    // are fed afterwards.
    for (auto* effect : { &poisoned, &fresh })
    {
        effect->prepare (48000.0);
        effect->reset();
        effect->setParams (params (4, -8, 0.6f, 12, 0.5f, 0.6f));
    }

    // Both arguments have the same type, so the order matters: the object to be upset comes first,
    // the untouched one second.
    zarnel::test::expectResetRecovers (poisoned, fresh);
}

TEST (HarmonizerUnitTest, ValuesArriveInCatalogueOrderAndIntervalsAreRounded)
{
    // Catalogue order: voice 1, voice 2, voice 2 level, detune, bend, mix.
    struct Case
    {
        std::vector<float> values;
        Harmonizer::Params direct;
    };

    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3, while -11.4 becomes -11.
    // Only the two intervals are rounded; a bend of -1.5 or a detune of 20 passes as given.
    const Case cases[] = {
        { { 2.5f, -2.5f, 0.5f, 20.0f, 0.3f, 0.7f }, params (3, -3, 0.5f, 20.0f, 0.3f, 0.7f) },
        { { 6.6f, -11.4f, 1.0f, 0.0f, -1.5f, 0.4f }, params (7, -11, 1.0f, 0.0f, -1.5f, 0.4f) },
    };

    for (const auto& c : cases)
    {
        // The engine, set directly with the intervals already rounded by hand, is the standard the
        // unit is compared with.
        Harmonizer direct;
        direct.prepare (48000.0);
        direct.reset();
        direct.setParams (c.direct);
        zarnel::test::expectUnitSoundsLike ("harm", c.values, direct);
    }
}

} // namespace
