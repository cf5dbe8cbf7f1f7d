/*
 * Checks the compressor against a double-precision model written out as plain formulas.
 * referenceSettings turns sustain and level into threshold, ratio and make-up, referenceReduction
 * gives the static curve, and ReferenceCompressor joins the two with a peak detector, attack and
 * release smoothing and a gliding make-up gain. The first tests compare settings and curve alone;
 * the later ones run signals through a Compressor and judge the gain from output against input.
 * Runs that should be equivalent must match sample for sample, while comparisons with the model
 * carry a tolerance. Audio is processed after prepare and setParams, in that order.
 */
#include "dsp/Compressor.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

using zarnel::Compressor;
using namespace effecttest;

/** Noise whose level steps between loud and quiet passages, so that the compressor both
    attacks and releases. */
Stereo burstyNoise (int count, std::uint32_t seed, int passage)
{
    auto s = stereoNoise (count, seed, seed + 1u, 1.0f);
    const float levels[] = { 0.9f, 0.02f, 0.3f, 0.001f, 0.6f };

    for (int i = 0; i < count; ++i)
    {
        // The table wraps after five passages: with a passage of 4000 samples, sample 4000 takes
        // 0.02 and sample 20000 is back at 0.9. The passage length is a divisor and must be above
        // zero.
        const auto level = levels[(size_t) ((i / passage) % 5)];
        s.left[(size_t) i] *= level;
        // Both channels step at the same moments, the right at 0.7 of the left's factor, so the
        // shared gain has to be worked out from two different signals.
        s.right[(size_t) i] *= level * 0.7f;
    }

    return s;
}

/** Compresses in place, in blocks of 200 samples. */
void compress (Compressor& comp, Stereo& s)
{
    processInPlace (comp, s, 200);
}

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

/** Static gain reduction, in dB, of a soft-knee compressor: none more than half the knee
    below the threshold, a quadratic blend across the knee, (1 - 1/ratio) per dB above it. */
double referenceReduction (double levelDb, double thresholdDb, double ratio, double kneeDb = 8.0)
{
    const double over = levelDb - thresholdDb;
    // The dB taken off per dB above the threshold: a ratio of 12 gives 11/12, about 0.917.
    const double slope = 1.0 - 1.0 / ratio;

    if (2.0 * over <= -kneeDb)
        return 0.0;

    if (2.0 * over >= kneeDb)
        return slope * over;

    // The quadratic meets both straight parts without a jump. With the 8 dB knee it is 0 at 4 dB
    // below the threshold, slope * 16 / 16 = slope at the threshold, and slope * 64 / 16 = 4 *
    // slope at 4 dB above, just where slope * over takes over.
    return slope * (over + kneeDb / 2.0) * (over + kneeDb / 2.0) / (2.0 * kneeDb);
}

// The static settings that follow from the two controls. The make-up already includes the level
// control.
struct Settings
{
    double thresholdDb, ratio, makeUpDb;
};

// Sustain moves threshold and ratio together: 0 gives -8 dB and 1.5, a half gives -25 dB and 6.75,
// and 1 gives -42 dB and 12. At full sustain the make-up is 32 * 11/12 = 29.33 dB; at zero sustain
// the threshold lies above -10 dB and nothing is given back.
Settings referenceSettings (double sustain, double levelDb)
{
    const double s = std::clamp (sustain, 0.0, 1.0);
    const double threshold = -8.0 - 34.0 * s;
    const double ratio = 1.5 + 10.5 * s;
    // The reduction that a -10 dB level receives above the knee, given back.
    const double givenBack = threshold < -10.0 ? (-10.0 - threshold) * (1.0 - 1.0 / ratio) : 0.0;
    return { threshold, ratio, givenBack + levelDb };
}

/** Double-precision model of the whole compressor, sample by sample. */
struct ReferenceCompressor
{
    double rate;
    // One-pole coefficients, each the share of the remaining gap closed per sample. At 48000 Hz
    // the 0.5 ms detector attack lasts 24 samples, which gives 1 - exp(-1/24), about 0.041.
    double detAttack, detRelease, makeUpCoeff;
    // Running state with mixed units: the envelope is a linear peak, the reduction is in dB and
    // the make-up is a linear gain.
    double envelope = 0.0, reduction = 0.0, makeUp = 0.0;
    bool makeUpSet = false;
    Settings settings {};
    double attack = 0.0, release = 0.0, blend = 1.0, makeUpTarget = 1.0;

    // The rate divides in every coefficient, so it must be above zero; a caller testing a rate of
    // 0 passes the substitute rate here.
    explicit ReferenceCompressor (double r)
        : rate (r),
          detAttack (1.0 - std::exp (-1.0 / (0.0005 * r))),
          detRelease (1.0 - std::exp (-1.0 / (0.060 * r))),
          makeUpCoeff (1.0 - std::exp (-1.0 / (0.015 * r)))
    {
    }

    // Call this before the first process: until then the ratio is zero, and referenceReduction
    // divides by it. Times are clamped in milliseconds and then turned into samples, so an attack
    // of 0 ms acts as 0.1 ms, 4.8 samples at 48000 Hz.
    void set (double sustain, double attackMs, double releaseMs, double levelDb, double newBlend)
    {
        settings = referenceSettings (sustain, levelDb);
        attack = 1.0 - std::exp (-1.0 / (std::clamp (attackMs, 0.1, 200.0) * 0.001 * rate));
        release = 1.0 - std::exp (-1.0 / (std::clamp (releaseMs, 5.0, 3000.0) * 0.001 * rate));
        blend = std::clamp (newBlend, 0.0, 1.0);
        makeUpTarget = dbToGain (settings.makeUpDb);

        // The first settings put the make-up straight at its target. Later ones change the target
        // alone, and process glides towards it.
        if (! makeUpSet)
        {
            makeUp = makeUpTarget;
            makeUpSet = true;
        }
    }

    void process (float& l, float& r)
    {
        // The detector is linked: the larger magnitude of the two channels drives one gain for
        // both, which keeps the stereo balance.
        const double peak = std::max (std::abs ((double) l), std::abs ((double) r));
        // The envelope is updated before the curve is read, so a sample's own peak already counts
        // towards its gain.
        envelope += (peak - envelope) * (peak > envelope ? detAttack : detRelease);
        // The floor of 1e-9, or -180 dB, keeps the logarithm finite when the envelope is zero.
        const double target = referenceReduction (20.0 * std::log10 (std::max (1.0e-9, envelope)),
                                                  settings.thresholdDb, settings.ratio);
        // Smoothing is done on the reduction in dB. A rising reduction uses the attack
        // coefficient, a falling one the release.
        reduction += (target - reduction) * (target > reduction ? attack : release);
        makeUp += (makeUpTarget - makeUp) * makeUpCoeff;
        // A blend of 0 makes this exactly 1, whatever the reduction and make-up are.
        const double g = blend * dbToGain (-reduction) * makeUp + 1.0 - blend;
        l = (float) (l * g);
        r = (float) (r * g);
    }
};

//==============================================================================
TEST (Compressor, SustainSetsThresholdRatioAndMakeUp)
{
    struct Case { float sustain, levelDb; };

    const Case cases[] = {
        { 0.0f, 0.0f }, { 0.0f, -7.5f }, { 0.25f, 3.0f }, { 0.5f, 0.0f },
        { 1.0f, 0.0f }, { 1.0f, 20.0f },   // the level is not clamped
        { -1.0f, 2.0f }, { 3.0f, -12.0f }, // sustain is
    };

    for (const auto& c : cases)
    {
        Compressor comp;
        comp.prepare (48000.0);
        // The fields in order are sustain, attack in ms, release in ms, level in dB and blend.
        comp.setParams ({ c.sustain, 10.0f, 150.0f, c.levelDb, 1.0f });

        const auto expected = referenceSettings (c.sustain, c.levelDb);
        EXPECT_NEAR (comp.getThresholdDb(), expected.thresholdDb, 1e-5) << c.sustain;
        EXPECT_NEAR (comp.getRatio(), expected.ratio, 1e-5) << c.sustain;
        // The tolerance grows with the gain. Full sustain with a level of 20 dB makes 49.33 dB, a
        // gain near 293, where neighbouring floats already lie further apart than 1e-5.
        EXPECT_NEAR (comp.getMakeUpTarget(), dbToGain (expected.makeUpDb), 1e-5 * dbToGain (expected.makeUpDb))
            << c.sustain << " " << c.levelDb;
    }

    // The corner values quoted for the control: +29.3 dB at full sustain, 4.35 by default.
    EXPECT_NEAR (referenceSettings (1.0, 0.0).makeUpDb, 29.33, 0.01);
    // Neither prepared nor given settings, so the getters have to report the defaults from
    // construction; they equal a sustain of 0.5 and a level of 0 dB.
    Compressor fresh;
    EXPECT_NEAR (fresh.getMakeUpTarget(), 4.354, 0.001);
    EXPECT_FLOAT_EQ (fresh.getThresholdDb(), -25.0f);
    EXPECT_FLOAT_EQ (fresh.getRatio(), 6.75f);
}

TEST (Compressor, KneeIsContinuousAndQuadratic)
{
    const float ratios[] = { 1.5f, 6.75f, 12.0f };
    // Distances from the threshold in dB, set on, just inside and just outside the knee's edges at
    // -4 and 4, where a wrong branch or a jump would show.
    const float overs[] = { -20.0f, -4.0f, -3.99f, -2.0f, 0.0f, 1.5f, 3.999f, 4.0f, 4.001f, 10.0f, 60.0f };

    for (auto ratio : ratios)
    {
        const double c = 1.0 - 1.0 / ratio;

        for (auto over : overs)
            EXPECT_NEAR (Compressor::staticReductionDb (over, ratio, 8.0f), referenceReduction (over, 0.0, ratio), 1e-5)
                << ratio << " " << over;

        EXPECT_NEAR (Compressor::staticReductionDb (0.0f, ratio, 8.0f), c, 1e-6);
        EXPECT_NEAR (Compressor::staticReductionDb (4.0f, ratio, 8.0f), 4.0 * c, 1e-5);
        // Exact zero is asked for here, because the lower edge belongs to the flat part and not to
        // the quadratic.
        EXPECT_EQ (Compressor::staticReductionDb (-4.0f, ratio, 8.0f), 0.0f);
    }
}

TEST (Compressor, SteadyLevelsFollowTheStaticCurve)
{
    struct Case { float sustain, levelDb, inputDb; };

    const Case cases[] = {
        { 0.0f, 0.0f, -30.0f }, { 0.0f, 0.0f, -8.0f }, { 0.0f, 4.0f, 0.0f }, { 0.0f, 0.0f, 6.0f },
        { 0.5f, 0.0f, -40.0f }, { 0.5f, 0.0f, -27.0f }, { 0.5f, -3.0f, -10.0f }, { 0.5f, 0.0f, 0.0f },
        { 1.0f, 0.0f, -44.0f }, { 1.0f, 6.0f, -10.0f }, { 1.0f, 0.0f, -3.0f },
        { 0.3f, 0.0f, -18.2f }, // inside the knee
    };

    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        Compressor comp;
        comp.prepare (rate);
        comp.setParams ({ c.sustain, 2.0f, 40.0f, c.levelDb, 1.0f });

        // Stereo-linked: the louder channel sets the gain of both.
        const auto level = (float) dbToGain (c.inputDb);
        // The louder channel is negative and the quieter one positive. A detector that forgot the
        // magnitude would follow the right channel, 12 dB lower, and give the wrong gain. One
        // second is 500 attack times, so the last sample has settled.
        auto s = constant ((int) rate, -level, 0.25f * level);
        compress (comp, s);

        const auto expected = referenceSettings (c.sustain, c.levelDb);
        // For a sustain of 1, a level of 6 dB and an input of -10 dB, the input lies 32 dB over
        // the threshold: 35.33 - 29.33 leaves a gain of 6 dB.
        const double gainDb = expected.makeUpDb - referenceReduction (c.inputDb, expected.thresholdDb, expected.ratio);
        EXPECT_NEAR (20.0 * std::log10 (-s.left.back() / level), gainDb, 2e-3) << c.sustain << " " << c.inputDb;
        EXPECT_NEAR (s.right.back() / s.left.back(), -0.25, 1e-6);

        // Above the knee a -10 dB level comes out at exactly the output level.
        if (c.inputDb == -10.0f && expected.thresholdDb < -14.0)
            EXPECT_NEAR (20.0 * std::log10 (-s.left.back()), -10.0 + c.levelDb, 2e-3);
    }
}

TEST (Compressor, AttackAndReleaseFollowTheirTimeConstants)
{
    // A 0 dB step on a -42 dB threshold (ratio 12): 38.5 dB of static reduction. Once the
    // detector has caught up (0.5 ms), the remaining gap to it shrinks by 1/e per attack time.
    // After a drop to -80 dB the detector falls below the knee within about 320 ms (60 ms
    // release); from then on the reduction itself shrinks by 1/e per release time.
    struct Case { double rate; float attackMs, releaseMs; };

    const Case cases[] = { { 48000.0, 100.0f, 1500.0f }, { 44100.0, 200.0f, 3000.0f }, { 96000.0, 20.0f, 300.0f },
                           { 48000.0, 0.0f, 1.0f } }; // 0.1 ms / 5 ms

    for (const auto& c : cases)
    {
        Compressor comp;
        comp.prepare (c.rate);
        comp.setParams ({ 1.0f, c.attackMs, c.releaseMs, 0.0f, 1.0f });

        const auto settings = referenceSettings (1.0, 0.0);
        const double full = referenceReduction (0.0, settings.thresholdDb, settings.ratio);
        // Reads the reduction back from the sound. This works because the blend is 1 and the
        // make-up sits at its target from the first setParams, so whatever is lacking from the
        // make-up is reduction. Both samples must have the same sign.
        const auto reductionOf = [&] (float in, float out) { return settings.makeUpDb - 20.0 * std::log10 (out / in); };
        // At least one sample, so that back() has something to read however short the time is.
        const auto samples = [&] (double ms) { return std::max (1, (int) std::lround (ms * 0.001 * c.rate)); };

        const double attackMs = std::max (0.1f, c.attackMs);
        const double releaseMs = std::max (5.0f, c.releaseMs);

        // Five milliseconds are ten detector time constants, so the envelope is practically at 1
        // before the attack is measured.
        auto lead = constant (samples (5.0), 1.0f, 1.0f);
        compress (comp, lead);
        const double gapBefore = full - reductionOf (1.0f, lead.left.back());

        auto loud = constant (samples (attackMs), 1.0f, 1.0f);
        compress (comp, loud);
        const double gapAfter = full - reductionOf (1.0f, loud.left.back());

        // A 0.1 ms attack has closed its gap during the lead, which would leave a ratio of two
        // tiny remainders.
        if (c.attackMs >= 1.0f)
            EXPECT_NEAR (gapAfter / gapBefore, std::exp (-1.0), 0.01) << c.attackMs;

        // Held long enough it reaches the static reduction (single precision leaves a few
        // hundredths of a dB at the slowest settings).
        auto settle = constant (samples (attackMs * 25.0), 1.0f, 1.0f);
        compress (comp, settle);
        EXPECT_NEAR (reductionOf (1.0f, settle.left.back()), full, 0.05) << c.attackMs;

        // The knee starts at -46 dB. Falling there from 0 dB takes about 5.3 detector time
        // constants of 60 ms, near 318 ms, so 400 ms leaves the release alone at work.
        auto fall = constant (samples (400.0), 1.0e-4f, 1.0e-4f);
        compress (comp, fall);
        const double before = reductionOf (1.0e-4f, fall.left.back());

        auto quiet = constant (samples (releaseMs), 1.0e-4f, 1.0e-4f);
        compress (comp, quiet);
        if (releaseMs >= 100.0)
            EXPECT_NEAR (reductionOf (1.0e-4f, quiet.left.back()) / before, std::exp (-1.0), 0.005) << c.releaseMs;
        else
            EXPECT_NEAR (before, 0.0, 1e-3); // a fast release has long let go
    }
}

TEST (Compressor, MatchesTheReferenceModelThroughSettingChanges)
{
    struct Case { double rate; float sustain, attackMs, releaseMs, levelDb, blend; };

    const Case cases[] = {
        { 48000.0, 0.5f, 10.0f, 150.0f, 0.0f, 1.0f },
        { 44100.0, 1.0f, 0.5f, 20.0f, 6.0f, 1.0f },
        { 96000.0, 0.0f, 50.0f, 1000.0f, -6.0f, 0.5f },
        { 0.0, 0.8f, 0.0f, 1.0f, 20.0f, 0.3f },       // rate 0 means 44100; 0 ms / 1 ms clamp up
        { 48000.0, 0.7f, 400.0f, 9000.0f, 3.0f, 2.0f }, // and these clamp down
    };

    for (const auto& c : cases)
    {
        // The compressor is given the raw rate, the model the rate it should stand for.
        const double rate = c.rate > 0.0 ? c.rate : 44100.0;
        Compressor comp;
        comp.prepare (c.rate);
        ReferenceCompressor ref (rate);

        auto input = burstyNoise ((int) rate, 11u, (int) (rate * 0.09));
        auto out = input;

        const int half = (int) out.left.size() / 2;
        double maxError = 0.0;

        // Single-sample blocks let the new settings reach compressor and model on the same sample.
        for (int i = 0; i < (int) out.left.size(); ++i)
        {
            if (i == 0 || i == half)
            {
                // Halfway the settings change: the make-up glides over 15 ms to its new value.
                const float sustain = i == 0 ? c.sustain : 1.0f - c.sustain;
                const float levelDb = i == 0 ? c.levelDb : c.levelDb - 9.0f;
                comp.setParams ({ sustain, c.attackMs, c.releaseMs, levelDb, c.blend });
                ref.set (sustain, c.attackMs, c.releaseMs, levelDb, c.blend);
            }

            comp.process (&out.left[(size_t) i], &out.right[(size_t) i], 1);
            float l = input.left[(size_t) i], r = input.right[(size_t) i];
            ref.process (l, r);
            // The error is relative to the model's output; the added 1e-6 avoids a division by
            // zero and keeps near-silent samples from dominating.
            maxError = std::max ({ maxError, (double) std::abs (out.left[(size_t) i] - l) / (std::abs (l) + 1e-6),
                                   (double) std::abs (out.right[(size_t) i] - r) / (std::abs (r) + 1e-6) });
        }

        EXPECT_LT (maxError, 2e-3) << c.rate << " " << c.sustain;
    }
}

TEST (Compressor, BlendMixesDryAndCompressed)
{
    const auto input = burstyNoise (48000, 5u, 4000);

    auto render = [&] (float blend)
    {
        Compressor comp;
        comp.prepare (48000.0);
        comp.setParams ({ 0.9f, 1.0f, 80.0f, 7.0f, blend });
        auto s = input;
        compress (comp, s);
        return s;
    };

    // With no blend the input must come back bit for bit, although sustain and level are set high.
    const auto dry = render (0.0f);
    EXPECT_EQ (dry.left, input.left);
    EXPECT_EQ (dry.right, input.right);

    const auto wet = render (1.0f);
    const auto half = render (0.5f);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // The blend does not influence the detector, so half blend is the mean of dry and wet. The
        // tolerance widens with the wet sample, which the make-up can raise well above 1.
        EXPECT_NEAR (half.left[i], 0.5f * (input.left[i] + wet.left[i]), 1e-5f * (1.0f + std::abs (wet.left[i])));
        EXPECT_NEAR (half.right[i], 0.5f * (input.right[i] + wet.right[i]), 1e-5f * (1.0f + std::abs (wet.right[i])));
    }
}

TEST (Compressor, OutOfRangeSettingsActAsTheirClampedValues)
{
    struct Case { Compressor::Params given, clamped; };

    // The level passes unchanged in the out-of-range rows, since it has no clamp; a value that is
    // not a number falls back to its default.
    const Case cases[] = {
        { { -0.5f, 0.0f, 1.0f, 0.0f, -1.0f }, { 0.0f, 0.1f, 5.0f, 0.0f, 0.0f } },
        { { 1.5f, 500.0f, 5000.0f, 20.0f, 1.5f }, { 1.0f, 200.0f, 3000.0f, 20.0f, 1.0f } },
        { { 0.4f, -3.0f, 2.0f, -4.0f, 0.6f }, { 0.4f, 0.1f, 5.0f, -4.0f, 0.6f } },
        { { notANumber, notANumber, notANumber, notANumber, notANumber }, { 0.5f, 10.0f, 150.0f, 0.0f, 1.0f } }, // defaults
    };

    const auto input = burstyNoise (24000, 3u, 2000);

    for (const auto& c : cases)
    {
        Stereo outputs[2] = { input, input };
        const Compressor::Params params[2] = { c.given, c.clamped };

        // A new compressor for each run, so that both start from the same state and exact equality
        // can be asked for.
        for (int k = 0; k < 2; ++k)
        {
            Compressor comp;
            comp.prepare (48000.0);
            comp.setParams (params[k]);
            compress (comp, outputs[k]);
        }

        EXPECT_EQ (outputs[0].left, outputs[1].left);
        EXPECT_EQ (outputs[0].right, outputs[1].right);
    }
}

TEST (Compressor, SilenceStaysSilentAndNanIsClearedByReset)
{
    Compressor comp;
    comp.prepare (48000.0);
    // Make-up and level add up to 41.33 dB here, a gain of about 117, so any small leak on silence
    // would be magnified.
    const Compressor::Params params { 1.0f, 0.1f, 5.0f, 12.0f, 1.0f };
    comp.setParams (params);

    auto silence = constant (4800, 0.0f, 0.0f);
    compress (comp, silence);

    for (auto v : silence.left)
        EXPECT_EQ (v, 0.0f);

    auto poisoned = stereoNoise (256, 9u, 10u, 0.5f);
    poisoned.left[100] = notANumber;
    compress (comp, poisoned);
    EXPECT_FALSE (std::isfinite (poisoned.left[100]));

    comp.reset();
    // Settings are given again after the reset, just as the fresh compressor gets them after
    // prepare, so both start alike.
    comp.setParams (params);
    auto recovered = burstyNoise (9600, 2u, 1000);
    compress (comp, recovered);

    Compressor fresh;
    fresh.prepare (48000.0);
    fresh.setParams (params);
    auto expected = burstyNoise (9600, 2u, 1000);
    compress (fresh, expected);

    // A NaN left in the envelope or the reduction would spread through every later gain and fail
    // this, as NaN never equals anything.
    EXPECT_EQ (recovered.left, expected.left);
    EXPECT_EQ (recovered.right, expected.right);
}

} // namespace
