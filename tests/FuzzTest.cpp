/*
 * Tests the fuzz in two ways: against ReferenceFuzz, a double-precision model, and through
 * properties read from the effect's getters or its output. The model gets its settings from set()
 * and is then called once per sample in signal order, because its filters and gain glides carry
 * state from one sample to the next. The audio tests start a fresh effect, run a signal through it
 * and check level, equality or silence. Tuning constants appear here as literal numbers, so
 * retuning the effect means changing the model and the tables too.
 */
#include "dsp/Fuzz.h"

#include "tests/support/DriveReference.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using zarnel::Fuzz;
using namespace effecttest;

/** Double-precision model of the fuzz, one channel, with the clipper's negative slope as a
    parameter. */
struct ReferenceFuzz
{
    // Must stay ahead of the filters: their default initialisers read it, and members are
    // initialised in order of declaration.
    double rate;
    ReferenceGlide gain, level;
    ReferenceOnePole split { 90.0, rate }, dc { 20.0, rate }, low800 { 800.0, rate }, pre { 7000.0, rate },
        split1200 { 1200.0, rate };
    ReferenceClipper clipper;
    double gate = 0.0, offset = 0.0, tone = 0.5;

    ReferenceFuzz (double r, double slope) : rate (r), gain (r), level (r), clipper (slope) {}

    void set (const Fuzz::Params& p)
    {
        // std::clamp lets NaN through, so the model needs finite settings; the defaults that
        // replace NaN are checked with literal values in the tables below.
        const double a = std::clamp ((double) p.amount, 0.0, 1.0), b = std::clamp ((double) p.bias, 0.0, 1.0);
        // The square makes the control gentle at the low end: 0.5 gives 6 + 600 * 0.25 = 156,
        // while 1 gives 606.
        gain.to (6.0 + 600.0 * a * a);
        gate = 0.012 * b * b;
        offset = 0.35 * b;
        tone = std::clamp ((double) p.tone, 0.0, 1.0);
        level.to (0.22 * std::pow (10.0, p.levelDb / 20.0));
    }

    double operator() (double x)
    {
        const double g = gain.next(), out = level.next();
        // Taking the 90 Hz low-pass away from the signal leaves its high part; the dc and
        // split1200 stages below use the same subtraction.
        const double h = x - split (x);
        // The gate width is subtracted as well as compared, so the curve has no jump at the
        // threshold: with a gate of 0.012, an input of 0.015 becomes 0.003 and 0.012 becomes 0.
        const double e = std::abs (h) > gate ? (h > 0.0 ? h - gate : h + gate) : 0.0;
        // Subtracting tanh of the offset takes out the constant that the bias adds, so the 20 Hz
        // stage mainly has to remove what the uneven clipping produces.
        const double y = clipper (pre (e) * g + offset) - std::tanh (offset);
        const double z = y - dc (y);
        const double high = z - split1200 (z);
        return (high * tone + low800 (z) * (1.0 - tone)) * out * 1.6;
    }
};

//==============================================================================
TEST (Fuzz, ControlsSetGainGateOffsetToneAndLevel)
{
    struct Case { Fuzz::Params given; double amount, tone, bias; };

    const Case cases[] = {
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0, 0.0, 0.0 },
        { { 0.6f, 0.5f, 0.2f, 0.0f }, 0.6, 0.5, 0.2 },
        { { 1.0f, 1.0f, 1.0f, -12.0f }, 1.0, 1.0, 1.0 },
        { { 0.3f, 0.7f, 0.5f, 24.0f }, 0.3, 0.7, 0.5 },                 // the level is not clamped
        { { -1.0f, 3.0f, -2.0f, 6.0f }, 0.0, 1.0, 0.0 },                 // the rest is
        { { 4.0f, -1.0f, 9.0f, 0.0f }, 1.0, 0.0, 1.0 },
        { { notANumber, notANumber, notANumber, notANumber }, 0.6, 0.5, 0.2 }, // defaults
    };

    for (const auto& c : cases)
    {
        Fuzz fuzz;
        fuzz.prepare (48000.0);
        fuzz.setParams (c.given);

        const double levelDb = std::isfinite (c.given.levelDb) ? c.given.levelDb : 0.0;
        EXPECT_NEAR (fuzz.getClipperGainTarget(), 6.0 + 600.0 * c.amount * c.amount, 1e-3) << c.given.amount;
        EXPECT_NEAR (fuzz.getGateWidth(), 0.012 * c.bias * c.bias, 1e-9) << c.given.bias;
        EXPECT_NEAR (fuzz.getBiasOffset(), 0.35 * c.bias, 1e-7) << c.given.bias;
        EXPECT_NEAR (fuzz.getTone(), c.tone, 1e-7) << c.given.tone;
        // The margin scales with the level, which makes it relative: at +24 dB the expected gain
        // is about 3.49 and the margin about 1.6e-5.
        EXPECT_NEAR (fuzz.getOutputGainTarget(), 0.22 * std::pow (10.0, levelDb / 20.0), 1e-6 * std::pow (10.0, levelDb / 20.0));
    }

    // The default record: gain 222, dead zone 0.00048, offset 0.07, output 0.22.
    Fuzz fuzz;
    // Neither prepare() nor setParams() has run, so a new object must already report its defaults:
    // amount 0.6 gives 6 + 600 * 0.36 = 222.
    EXPECT_NEAR (fuzz.getClipperGainTarget(), 222.0, 1e-3);
    EXPECT_NEAR (fuzz.getGateWidth(), 0.00048, 1e-9);
    EXPECT_NEAR (fuzz.getBiasOffset(), 0.07, 1e-7);
    EXPECT_NEAR (fuzz.getOutputGainTarget(), 0.22, 1e-7);
}

TEST (Fuzz, MatchesTheReferenceWithItsAsymmetricClipper)
{
    // Setting a is for the first half of the input and b for the second, so the glide from one to
    // the other is compared as well.
    struct Case { double rate; Fuzz::Params a, b; };

    const Case cases[] = {
        { 48000.0, { 0.6f, 0.5f, 0.2f, 0.0f }, { 1.0f, 0.0f, 1.0f, -6.0f } },
        { 44100.0, { 0.1f, 1.0f, 0.0f, 3.0f }, { 0.4f, 0.3f, 0.6f, 0.0f } },
        { 96000.0, { 0.0f, 0.0f, 0.5f, 0.0f }, { 0.8f, 0.9f, 0.1f, 6.0f } },
    };

    for (const auto& c : cases)
    {
        // Noise and a decaying low tone, quiet enough to stay partly out of saturation.
        auto input = stereoNoise ((int) (0.5 * c.rate), 31u, 32u, 0.02f);
        const auto tone = sine ((int) input.left.size(), c.rate, 147.0, 0.3f);

        // The tone is struck twice, once for each setting.
        const size_t half = input.left.size() / 2;

        // The modulo restarts the decay at the halfway point; each strike falls to exp(-1.5),
        // about 0.22, in its quarter second. The right channel keeps the noise alone, so the two
        // channels differ.
        for (size_t i = 0; i < input.left.size(); ++i)
            input.left[i] += tone.left[i] * (float) std::exp (-6.0 * (double) (i % half) / c.rate);

        // This bound needs the next one: the second shows that the input drives the clipper far
        // enough for its negative slope to matter.
        EXPECT_LT (referenceError<Fuzz> (input, c.rate, ReferenceFuzz (c.rate, 2.2), c.a, c.b), 2e-4) << c.rate;

        // A symmetric clipper would not saturate its negative half at -1 / 2.2, about -0.45.
        EXPECT_GT (referenceError<Fuzz> (input, c.rate, ReferenceFuzz (c.rate, 1.0), c.a, c.b), 1e-2) << c.rate;
    }

    EXPECT_NEAR (settledNegativeLimit (Fuzz::negativeSlope), -1.0 / 2.2, 1e-6);
}

TEST (Fuzz, BiasOpensADeadZoneThatSilencesQuietDecay)
{
    const double rate = 48000.0;

    // A 1 kHz note whose level stays below the 0.012 dead zone of full bias.
    const auto quiet = sine ((int) rate, rate, 1000.0, 0.01f);

    const auto tail = [&] (float bias)
    {
        Fuzz fuzz;
        start (fuzz, rate, { 0.6f, 0.5f, bias, 0.0f });
        const auto out = run (fuzz, quiet);
        float peak = 0.0f;

        // Skips the first half second, so the start-up of the filters does not count towards the
        // peak.
        for (size_t i = (size_t) (0.5 * rate); i < out.left.size(); ++i)
            peak = std::max (peak, std::abs (out.left[i]));

        return peak;
    };

    EXPECT_LT (tail (1.0f), 1e-6f);
    EXPECT_GT (tail (0.0f), 0.05f);
    EXPECT_GT (tail (0.5f), 0.05f); // a dead zone of 0.003 lets it through
}

TEST (Fuzz, ToneCrossfadesBetweenTheLowAndTheHighCopy)
{
    const double rate = 48000.0;

    // At a low amount the clipper is nearly linear: tone 0 keeps the low tone and drops the
    // high one, tone 1 the opposite; 0.5 keeps a scooped share of both.
    const auto gains = [&] (float tone)
    {
        // Separate instances keep the filter state of one measurement out of the other. With
        // amount 0 the gain is 6, so a 0.002 sine reaches the clipper at no more than about 0.012,
        // where tanh is almost straight; bias 0 removes the dead zone.
        Fuzz low, high;
        start (low, rate, { 0.0f, tone, 0.0f, 0.0f });
        start (high, rate, { 0.0f, tone, 0.0f, 0.0f });
        return std::pair<double, double> { measureSineGain (low, rate, 150.0, 0.002f),
                                           measureSineGain (high, rate, 6000.0, 0.002f) };
    };

    const auto dark = gains (0.0f), bright = gains (1.0f), mid = gains (0.5f);
    EXPECT_GT (dark.first, 5.0 * bright.first);
    EXPECT_GT (bright.second, 5.0 * dark.second);
    // Tone 0.5 halves each copy; the limit of 0.6 leaves room for what leaks in from the other
    // one.
    EXPECT_LT (mid.first, 0.6 * dark.first);
    EXPECT_LT (mid.second, 0.6 * bright.second);
}

TEST (Fuzz, SilenceSettlesToZero)
{
    for (const float bias : { 0.0f, 0.2f, 1.0f })
    {
        Fuzz fuzz;
        start (fuzz, 48000.0, { 1.0f, 0.0f, bias, 12.0f });
        const auto out = run (fuzz, silence (96000));

        EXPECT_TRUE (allFinite (out.left));
        EXPECT_LT (std::abs (out.left.back()), 1e-6f) << bias;
        EXPECT_EQ (out.left, out.right);

        // Without bias there is no offset to settle, so the output has to be exactly zero from the
        // first sample.
        if (bias == 0.0f)
            EXPECT_TRUE (allZero (out.left));
    }

    Fuzz zero, standard;
    // An unusable rate must act as 44100 Hz, down to identical samples.
    start (zero, -5.0, Fuzz::Params {});
    start (standard, 44100.0, Fuzz::Params {});
    const auto input = stereoNoise (4096);
    EXPECT_EQ (run (zero, input).left, run (standard, input).left);
}

TEST (Fuzz, OutOfRangeSettingsActAsTheirClampedValues)
{
    struct Case { Fuzz::Params given, clamped; };

    const Case cases[] = {
        { { -0.5f, 0.5f, 0.2f, 0.0f }, { 0.0f, 0.5f, 0.2f, 0.0f } },
        { { 1.5f, 2.0f, 3.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 0.0f } },
        { { 0.5f, -1.0f, -1.0f, -5.0f }, { 0.5f, 0.0f, 0.0f, -5.0f } },
        { { notANumber, notANumber, notANumber, notANumber }, { 0.6f, 0.5f, 0.2f, 0.0f } },
    };

    for (const auto& c : cases)
        expectSameOutput<Fuzz> (c.given, c.clamped, stereoNoise (9600));

    // A level of +24 dB is applied as it is.
    Fuzz loud, plain;
    start (loud, 48000.0, { 0.5f, 0.5f, 0.2f, 24.0f });
    start (plain, 48000.0, { 0.5f, 0.5f, 0.2f, 0.0f });
    const auto input = stereoNoise (9600);
    const auto a = run (loud, input), b = run (plain, input);
    // The level multiplies after the clipper, so the two runs differ by a constant factor, 10^1.2
    // or about 15.85, and one sample is enough to compare.
    EXPECT_NEAR (a.left[5000] / b.left[5000], std::pow (10.0, 24.0 / 20.0), 1e-3 * std::pow (10.0, 24.0 / 20.0));
}

// Comparisons with NaN are false, so a dead zone written like the model's turns NaN into 0 and
// hides it from every later stage. Biases 0.7 and 1 give gates of 0.00588 and 0.012 to cover that
// path.
TEST (Fuzz, NonFiniteInputIsNoticedAndResetRecovers)
{
    // Also through the dead zone: a swallowed NaN would leave the fuzz silent for good.
    for (const float bias : { 0.0f, 0.7f, 1.0f })
        expectNonFiniteNoticedAndResetRecovers<Fuzz> ({ 0.9f, 0.6f, bias, -3.0f }, stereoNoise (4800, 3u, 4u));
}

} // namespace
