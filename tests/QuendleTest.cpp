#include "dsp/Quendle.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using zarnel::Quendle;
using namespace effecttest;

/** Double-precision model of the swell's onset rules and fade-in curve. */
struct ReferenceSwell
{
    double fastAttack, fastRelease, slowAttack, slowRelease;
    double threshold = 0.0, increment = 0.0;
    double fast = 0.0, slow = 0.0, ramp = 1.0;
    int hold = 0, holdLength;

    static double coefficient (double ms, double rate) { return 1.0 - std::exp (-1.0 / (ms * 0.001 * rate)); }

    ReferenceSwell (double rate, double riseMs, double thresholdDb)
        : fastAttack (coefficient (0.3, rate)), fastRelease (coefficient (25.0, rate)),
          slowAttack (coefficient (40.0, rate)), slowRelease (coefficient (400.0, rate)),
          threshold (std::pow (10.0, std::clamp (thresholdDb, -80.0, 0.0) / 20.0)),
          increment (1.0 / (std::clamp (riseMs, 10.0, 5000.0) * 0.001 * rate)),
          holdLength ((int) (rate * 0.08))
    {
    }

    /** The gain of one stereo sample. */
    double gain (double l, double r)
    {
        const double x = std::abs ((l + r) * 0.5);
        fast += (x - fast) * (x > fast ? fastAttack : fastRelease);
        slow += (x - slow) * (x > slow ? slowAttack : slowRelease);

        if (hold > 0)
            --hold;
        else if (fast > threshold && fast > 2.0 * slow + 0.5 * threshold)
        {
            ramp = 0.0;
            hold = holdLength;
        }

        ramp = std::min (1.0, ramp + increment);
        return ramp * ramp * (3.0 - 2.0 * ramp);
    }
};

double smoothstep (double u)
{
    u = std::clamp (u, 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

/** Stereo notes: each starts after a gap of silence and decays. */
Stereo notes (double rate, const std::vector<double>& startsSeconds, double lengthSeconds, double frequency)
{
    const int n = (int) ((startsSeconds.back() + lengthSeconds + 0.2) * rate);
    Stereo s = silence (n);

    for (double startSeconds : startsSeconds)
    {
        const int first = (int) (startSeconds * rate);
        const int length = (int) (lengthSeconds * rate);

        for (int i = 0; i < length && first + i < n; ++i)
        {
            const double t = i / rate;
            const double v = 0.6 * std::exp (-3.0 * t) * std::sin (2.0 * pi * frequency * t);
            s.left[(size_t) (first + i)] = (float) v;
            s.right[(size_t) (first + i)] = (float) (0.8 * v);
        }
    }

    return s;
}

//==============================================================================
TEST (Quendle, FollowsTheReferenceRulesOnPlayedNotes)
{
    struct Case { double rate; float riseMs, thresholdDb; };

    const Case cases[] = {
        { 48000.0, 400.0f, -42.0f },
        { 44100.0, 20.0f, -20.0f },
        { 96000.0, 2000.0f, -70.0f },
        { 0.0, 5.0f, 6.0f },          // rate 0 means 44100; 5 ms and +6 dB clamp to 10 ms and 0 dB
        { 48000.0, 9000.0f, -95.0f }, // 5000 ms and -80 dB
    };

    for (const auto& c : cases)
    {
        const double rate = c.rate > 0.0 ? c.rate : 44100.0;
        const auto input = notes (rate, { 0.1, 0.9, 0.95, 1.8 }, 0.7, 196.0);

        Quendle swell;
        start (swell, c.rate, { c.riseMs, c.thresholdDb });
        const auto out = run (swell, input, 100);

        ReferenceSwell ref (rate, c.riseMs, c.thresholdDb);
        double maxError = 0.0;

        for (size_t i = 0; i < input.left.size(); ++i)
        {
            const double g = ref.gain (input.left[i], input.right[i]);
            maxError = std::max ({ maxError, std::abs (out.left[i] - g * input.left[i]),
                                   std::abs (out.right[i] - g * input.right[i]) });
        }

        // The ramp is summed in single precision; a wrong onset would be off by far more.
        EXPECT_LT (maxError, 1.5e-3) << "rate " << c.rate << " rise " << c.riseMs << " threshold " << c.thresholdDb;
    }
}

TEST (Quendle, ANoteFromSilenceFadesInAlongTheSmoothstep)
{
    const double rate = 48000.0;

    for (const float riseMs : { 50.0f, 400.0f, 2000.0f })
    {
        Quendle swell;
        start (swell, rate, { riseMs, -42.0f });

        // Before the first onset a quiet signal passes at full level.
        const auto quiet = stereoNoise (4800, 3u, 4u, 0.003f);
        const auto passed = run (swell, quiet);
        EXPECT_EQ (passed.left, quiet.left);
        EXPECT_EQ (passed.right, quiet.right);

        run (swell, silence (24000));

        // A held level from silence: the onset is on its first sample.
        const int riseSamples = (int) std::lround (riseMs * 0.001 * rate);
        const auto held = run (swell, constant (riseSamples + riseSamples / 20 + 480, 0.5f, 0.5f));

        for (const double share : { 0.1, 0.25, 0.5, 0.75, 0.9 })
        {
            const int k = (int) (share * riseSamples);
            EXPECT_NEAR (held.left[(size_t) k] / 0.5, smoothstep ((k + 1.0) / riseSamples), 2e-3) << riseMs << " " << share;
        }

        EXPECT_LT (held.left[0], 0.5f * 1e-3f);
        EXPECT_EQ (held.left.back(), 0.5f); // full level once the rise time is over
    }
}

TEST (Quendle, OnsetsNeedANewLoudNoteOutsideTheHold)
{
    const double rate = 48000.0;
    const int ms = 48;

    // A quiet note, then a jump to a loud one: within the 80 ms hold of the first onset the
    // jump is ignored and the first fade goes on; after it the fade starts again.
    for (const int jumpMs : { 40, 70, 120, 300 })
    {
        Quendle swell;
        start (swell, rate, { 500.0f, -42.0f });

        auto input = constant ((jumpMs + 60) * ms, 0.2f, 0.2f);
        std::fill (input.left.begin() + jumpMs * ms, input.left.end(), 1.0f);
        std::fill (input.right.begin() + jumpMs * ms, input.right.end(), 1.0f);
        const auto out = run (swell, input);

        const int k = (jumpMs + 1) * ms; // 1 ms after the jump
        const double gain = out.left[(size_t) k];

        if (jumpMs < 80)
            EXPECT_NEAR (gain, smoothstep ((k + 1.0) / (500.0 * ms)), 1e-4) << jumpMs;
        else
            EXPECT_LT (gain, 1e-4) << jumpMs;
    }

    // A steady tone retriggers nothing once it has faded in: the slow follower catches up.
    for (const double frequency : { 82.0, 440.0, 2000.0 })
    {
        Quendle swell;
        start (swell, rate, { 100.0f, -60.0f });
        const auto out = run (swell, sine ((int) (3.0 * rate), rate, frequency, 0.7f));
        const auto in = sine ((int) (3.0 * rate), rate, frequency, 0.7f);

        EXPECT_LT (std::abs (out.left[10]), 1e-3f);
        EXPECT_TRUE (std::equal (out.left.begin() + (int) (0.2 * rate), out.left.end(), in.left.begin() + (int) (0.2 * rate)))
            << frequency;
    }
}

TEST (Quendle, ThresholdDecidesWhatCountsAsAnOnset)
{
    const double rate = 48000.0;
    struct Case { float thresholdDb, level; bool triggers; };

    const Case cases[] = {
        { 0.0f, 1.0f, false },     // at 0 dB only a mono level above 1.0 triggers
        { 0.0f, 1.2f, true },
        { -20.0f, 0.09f, false },
        { -20.0f, 0.12f, true },
        { -80.0f, 0.0002f, true }, // at -80 dB almost any attack does
        { -80.0f, 0.00009f, false },
    };

    for (const auto& c : cases)
    {
        Quendle swell;
        start (swell, rate, { 2000.0f, c.thresholdDb });

        // Mono level is the mean of both channels.
        const auto out = run (swell, constant (4800, 1.5f * c.level, 0.5f * c.level));
        const float in = 1.5f * c.level;

        if (c.triggers)
            EXPECT_LT (out.left.back() / in, 0.05f) << c.thresholdDb << " " << c.level;
        else
            EXPECT_EQ (out.left.back(), in) << c.thresholdDb << " " << c.level;
    }
}

TEST (Quendle, OutOfRangeSettingsActAsTheirClampedValues)
{
    struct Case { Quendle::Params given, clamped; };

    const Case cases[] = {
        { { 0.0f, -42.0f }, { 10.0f, -42.0f } },
        { { 1.0e6f, -42.0f }, { 5000.0f, -42.0f } },
        { { 300.0f, 12.0f }, { 300.0f, 0.0f } },
        { { 300.0f, -200.0f }, { 300.0f, -80.0f } },
        { { notANumber, notANumber }, { 400.0f, -42.0f } },
    };

    const auto input = notes (48000.0, { 0.05, 0.4, 0.6 }, 0.5, 300.0);

    for (const auto& c : cases)
    {
        Quendle a, b;
        start (a, 48000.0, c.given);
        start (b, 48000.0, c.clamped);
        EXPECT_EQ (run (a, input).left, run (b, input).left) << c.given.riseMs << " " << c.given.thresholdDb;
    }

    // prepare derives the 80 ms hold from the rate.
    Quendle swell;
    swell.prepare (44100.0);
    EXPECT_EQ (swell.getHoldLength(), 3528);
    swell.prepare (-1.0);
    EXPECT_EQ (swell.getHoldLength(), 3528);
    swell.prepare (96000.0);
    EXPECT_EQ (swell.getHoldLength(), 7680);
}

TEST (Quendle, NonFiniteInputIsNoticedAndResetRecovers)
{
    // The hold countdown survives a reset, so the last onset's 80 ms hold runs out first.
    expectNonFiniteNoticedAndResetRecovers<Quendle> ({ 150.0f, -50.0f }, notes (48000.0, { 0.02, 0.5 }, 0.4, 220.0), 4800);
}

} // namespace
