// Tests of zarnel::Octaver and its engine unit: the dry path, the divider's two square waves,
// the octaves' pitch, the level clamps and recovery after non-finite input.

#include "dsp/Octaver.h"
#include "tests/support/EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using zarnel::Octaver;
using zarnel::test::run;
using zarnel::test::Stereo;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Octaver::Params levels (float sub1, float sub2, float up, float dry)
{
    Octaver::Params p;
    p.sub1 = sub1;
    p.sub2 = sub2;
    p.up = up;
    p.dry = dry;
    return p;
}

/** Runs a sine sample by sample and counts the flips of both signs. */
struct Flips
{
    int sub1 = 0, sub2 = 0;
};

Flips countFlips (Octaver& effect, const std::vector<float>& signal)
{
    Flips flips;

    for (float x : signal)
    {
        const float before1 = effect.getSub1Sign(), before2 = effect.getSub2Sign();
        float l = x, r = x;
        effect.process (&l, &r, 1);
        flips.sub1 += effect.getSub1Sign() != before1 ? 1 : 0;
        flips.sub2 += effect.getSub2Sign() != before2 ? 1 : 0;
    }

    return flips;
}

TEST (OctaverTest, PrepareSetsTheDefaultLevels)
{
    Octaver effect;
    effect.setParams (levels (0.1f, 0.2f, 0.3f, 0.4f));
    effect.prepare (48000.0);

    EXPECT_EQ (effect.getParams().sub1, 0.7f);
    EXPECT_EQ (effect.getParams().sub2, 0.0f);
    EXPECT_EQ (effect.getParams().up, 0.0f);
    EXPECT_EQ (effect.getParams().dry, 0.8f);
    EXPECT_EQ (effect.getSub1Sign(), 1.0f);
    EXPECT_EQ (effect.getSub2Sign(), 1.0f);
    EXPECT_EQ (effect.getEnvelope(), 0.0f);
}

TEST (OctaverTest, LevelsAreClamped)
{
    struct Case
    {
        Octaver::Params in, expected;
    };

    const Case cases[] = {
        { levels (0.25f, 0.5f, 0.75f, 1.0f), levels (0.25f, 0.5f, 0.75f, 1.0f) },
        { levels (2.0f, 1.5f, 9.0f, 1.01f), levels (1.0f, 1.0f, 1.0f, 1.0f) },
        { levels (-1.0f, -0.1f, -5.0f, -2.0f), levels (0.0f, 0.0f, 0.0f, 0.0f) },
        { levels (nan, nan, nan, nan), levels (0.7f, 0.0f, 0.0f, 0.8f) },
    };

    for (const auto& c : cases)
    {
        Octaver effect;
        effect.prepare (44100.0);
        effect.setParams (c.in);
        EXPECT_EQ (effect.getParams().sub1, c.expected.sub1);
        EXPECT_EQ (effect.getParams().sub2, c.expected.sub2);
        EXPECT_EQ (effect.getParams().up, c.expected.up);
        EXPECT_EQ (effect.getParams().dry, c.expected.dry);
    }
}

TEST (OctaverTest, DryOnlyPassesTheInput)
{
    Octaver effect;
    effect.prepare (48000.0);
    effect.setParams (levels (0.0f, 0.0f, 0.0f, 1.0f));

    const auto left = zarnel::test::makeSine (150.0, 48000.0, 4000, 0.9f);
    const auto right = zarnel::test::makeSine (1234.0, 48000.0, 4000, 0.4f);
    const auto out = run (effect, { left, right }, 100);
    EXPECT_EQ (out.left, left);
    EXPECT_EQ (out.right, right);
}

TEST (OctaverTest, DividerGivesHalfAndQuarterOfTheInputFrequency)
{
    constexpr double rate = 48000.0;

    for (const double frequency : { 82.0, 196.0, 330.0 })
    {
        SCOPED_TRACE (frequency);
        Octaver effect;
        effect.prepare (rate);

        // One rising crossing per period flips the sub-1 sign; every second one the sub-2 sign.
        const int periods = (int) std::round (frequency); // one second
        const auto flips = countFlips (effect, zarnel::test::makeSine (frequency, rate, (int) rate));
        EXPECT_NEAR (flips.sub1, periods, 2);
        EXPECT_NEAR (flips.sub2, periods / 2, 2);
    }
}

TEST (OctaverTest, QuietInputStillTogglesButSilenceDoesNot)
{
    Octaver quiet, silent;
    quiet.prepare (48000.0);
    silent.prepare (48000.0);

    // The threshold follows the envelope down to 1e-5.
    EXPECT_NEAR (countFlips (quiet, zarnel::test::makeSine (200.0, 48000.0, 48000, 1.0e-3f)).sub1, 200, 2);

    const auto flips = countFlips (silent, std::vector<float> (48000, 0.0f));
    EXPECT_EQ (flips.sub1, 0);
    EXPECT_EQ (flips.sub2, 0);
}

TEST (OctaverTest, EachOctaveSoundsAtItsPitch)
{
    struct Case
    {
        const char* what;
        Octaver::Params p;
        double factor;
    };

    constexpr double rate = 48000.0;
    constexpr double f0 = 200.0;
    constexpr int fftSize = 32768;

    const Case cases[] = {
        { "one octave down", levels (1.0f, 0.0f, 0.0f, 0.0f), 0.5 },
        { "one octave up", levels (0.0f, 0.0f, 1.0f, 0.0f), 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Octaver effect;
        effect.prepare (rate);
        effect.setParams (c.p);

        const auto left = zarnel::test::makeSine (f0, rate, 48000);
        const auto out = run (effect, { left, std::vector<float> (left.size(), 0.0f) });

        EXPECT_NEAR (zarnel::test::peakFrequency (out.left, 48000 - fftSize, fftSize, rate), f0 * c.factor, 1.0);
        EXPECT_EQ (out.left, out.right); // the wet signal is the same on both sides
    }
}

TEST (OctaverTest, TwoOctavesDownRepeatsEveryFourPeriods)
{
    // The sub-2 wave is the fundamental region times a square wave at a quarter of the input
    // frequency: its period is four input periods, and it changes sign from one pair of input
    // periods to the next.
    constexpr double rate = 48000.0;
    constexpr int period = 240; // 200 Hz
    Octaver effect;
    effect.prepare (rate);
    effect.setParams (levels (0.0f, 1.0f, 0.0f, 0.0f));

    const auto sine = zarnel::test::makeSine (rate / period, rate, 48000);
    const auto out = run (effect, { sine, sine }).left;

    double same = 0.0, opposite = 0.0, energy = 0.0;
    for (int i = 24000; i < 24000 + 20 * period; ++i)
    {
        same += out[(size_t) i] * out[(size_t) (i + 4 * period)];
        opposite += out[(size_t) i] * out[(size_t) (i + 2 * period)];
        energy += out[(size_t) i] * out[(size_t) i];
    }

    EXPECT_GT (energy, 1.0);
    EXPECT_GT (same / energy, 0.95);
    EXPECT_LT (opposite / energy, -0.5);
}

TEST (OctaverTest, ResetAfterNonFiniteInputRecovers)
{
    Octaver poisoned, fresh;

    for (auto* effect : { &poisoned, &fresh })
    {
        effect->prepare (48000.0);
        effect->setParams (levels (0.6f, 0.5f, 0.4f, 0.3f));
    }

    zarnel::test::expectResetRecovers (poisoned, fresh);
}

TEST (OctaverUnitTest, ValuesArriveInCatalogueOrder)
{
    // Catalogue order: sub 1, sub 2, up, dry.
    Octaver direct;
    direct.prepare (48000.0);
    direct.setParams (levels (0.2f, 0.9f, 0.5f, 0.35f));
    zarnel::test::expectUnitSoundsLike ("octave", { 0.2f, 0.9f, 0.5f, 0.35f }, direct);
}

} // namespace
