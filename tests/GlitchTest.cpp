/*
 * Checks the stutter effect sample by sample against a second implementation written here, which
 * works on the whole input at once. The effect is fed in blocks, normally on a new object so that
 * its random sequence begins at the seed, while the reference takes its generator by reference and
 * leaves it advanced for a following pass. Both sides must draw in the same order, because one
 * draw too many shifts every later decision. The remaining tests choose settings whose output
 * follows directly from the input, or compare two runs for exact equality.
 */
#include "dsp/Glitch.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using zarnel::Glitch;

using effecttest::noise;
using effecttest::Stereo;

constexpr float nan = effecttest::notANumber;
// Has to equal the seed a new Glitch starts from; with another value the reference would choose
// different steps from the first draw on.
constexpr std::uint32_t seed = 0x9E3779B1u;

// Filled by position in the tables below, so the order of the fields matters. Rows that leave out
// the last two keep one tempo throughout.
struct Scenario
{
    double rate;
    double tempo;
    Glitch::Params params;
    double laterTempo = 0.0; // from sample tempoChangeAt on, when above 0
    int tempoChangeAt = 0;
};

/** Runs the input in blocks; a tempo change lands between two blocks. */
Stereo run (Glitch& fx, const Scenario& s, Stereo in, int blockSize = 256)
{
    const int n = (int) in.left.size();
    fx.setTempo (s.tempo);
    fx.setParams (s.params);

    for (int start = 0; start < n;)
    {
        int end = std::min (n, start + blockSize);

        // Cuts the block short so that the next one starts exactly at the change. With 61-sample
        // blocks and a change at 9000, the block from 8967 would end at 9028 and is ended at 9000
        // instead.
        if (s.laterTempo > 0.0 && start < s.tempoChangeAt && end > s.tempoChangeAt)
            end = s.tempoChangeAt;

        if (s.laterTempo > 0.0 && start == s.tempoChangeAt)
            fx.setTempo (s.laterTempo);

        fx.process (in.left.data() + start, in.right.data() + start, end - start);
        start = end;
    }

    // The effect writes over its buffers, and they belong to the by-value copy, so the caller's
    // input stays intact for comparison.
    return in;
}

// A new object for each call makes the runs independent: no slice, step position or random state
// carries over from an earlier case.
Stereo runFresh (const Scenario& s, const Stereo& in, int blockSize = 256)
{
    Glitch fx;
    fx.prepare (s.rate);
    return run (fx, s, in, blockSize);
}

/** The stutter written out from its description, reading the slices straight from the input:
    steps of int (60 / tempo x beats x rate) samples (64 .. 1.5 s) from the first sample on, one
    draw per decision from the seeded xorshift32, each slice the step-length stretch of input
    that ends with the sample at which its step starts. */
std::vector<float> expected (const Scenario& s, const std::vector<float>& in, zarnel::XorShift32& random,
                             int firstStepLength = 0)
{
    const auto& p = s.params;
    const int n = (int) in.size();
    const int maxLength = (int) (1.5 * s.rate);
    // Length of the fade at both ends of a glitched step: 144 samples at 48 kHz.
    const double edge = (float) (0.003 * s.rate);
    std::vector<float> out ((size_t) n);

    // With a first length of 0 the very first sample already triggers a decision. With 4000,
    // samples 0 to 3999 pass clean and the first number is drawn at sample 4000.
    int stepLength = firstStepLength, position = 0;
    bool active = false, reversed = false;
    int repeatsLeft = 0, sliceEnd = 0, length = 0;
    double rate = 1.0;

    // Slices may reach back before the input began, where there is silence. The slice taken at
    // sample 0 with length 6000 covers -5999 to 0, so all but its last sample is 0.
    auto input = [&] (int index) { return index < 0 ? 0.0 : (double) in[(size_t) index]; };

    for (int t = 0; t < n; ++t)
    {
        if (position >= stepLength)
        {
            // The tempo is read only when a step starts. With 6000-sample steps and a change from
            // 120 to 60 BPM at sample 9000, the running step still ends at 12000 and the next one
            // lasts 12000 samples.
            const double tempo = (s.laterTempo > 0.0 && t >= s.tempoChangeAt) ? s.laterTempo : s.tempo;
            const double beats = std::clamp ((double) p.stepBeats, 0.03125, 4.0);
            stepLength = std::clamp ((int) (60.0 / tempo * beats * s.rate), 64, maxLength);
            position = 0;

            // A repeat keeps the slice, its length, direction and speed, and draws nothing.
            // Drawing here would put the generator out of line with the effect.
            if (active && repeatsLeft > 0)
            {
                --repeatsLeft;
            }
            else
            {
                // The comparison is strict, so a chance of 0 cannot win even against a draw of 0.
                // A miss costs one draw, a hit four or five, depending on the octave draw.
                active = p.chance > random.nextUnit();

                if (active)
                {
                    // Truncation gives whole extra repeats: for draws below 1, a setting of 0
                    // yields none, and a setting of 1 yields 0 to 7.
                    repeatsLeft = (int) (random.nextUnit() * (p.repeats * 7.0f + 1.0f));
                    // Kept apart from stepLength, because a tempo change can alter the step while
                    // the old slice is still repeating.
                    length = stepLength;
                    sliceEnd = t;
                    rate = 1.0;
                    reversed = p.reverse > random.nextUnit();

                    if (p.octave > random.nextUnit())
                        rate = random.nextUnit() < 0.5f ? 2.0 : 0.5;
                }
            }
        }

        const double x = in[(size_t) t];
        double value = x;

        if (active)
        {
            // The gain is 0 on the first sample of a step, so the input comes through there
            // exactly, and it rises to 1 over the edge. It falls again towards the end, with 1/144
            // on the last sample at 48 kHz.
            const double g = std::clamp (std::min (stepLength - position, position) / edge, 0.0, 1.0);
            // The read position wraps at the slice length. At double speed a 6000-sample slice
            // begins again at position 3000; at half speed only its first half is reached.
            double q = std::fmod (position * rate, (double) length);

            // Position 0 maps to the newest sample, length - 1. At half speed the positions lie
            // between samples: 0.5 in a 6000-sample slice becomes 5998.5.
            if (reversed)
                q = length - 1 - q;

            const int i = std::clamp ((int) q, 0, length - 1);
            const int i1 = std::min (i + 1, length - 1);
            const double f = q - i;
            // The slice includes the sample at which its step starts, hence the + 1. With sliceEnd
            // and length both 6000, index 0 reads input 1 and index 5999 reads input 6000.
            const double a = input (sliceEnd - length + 1 + i), b = input (sliceEnd - length + 1 + i1);
            value = x * (1.0 - g) + (a + f * (b - a)) * g;
        }

        ++position;
        out[(size_t) t] = (float) (x + p.mix * (value - x));
    }

    return out;
}

//==============================================================================
TEST (Glitch, FollowsItsSeededScheduleAtEveryTempoAndRate)
{
    // rate, tempo, { stepBeats, chance, repeats, reverse, octave, mix }
    const Scenario setups[] = {
        { 48000.0, 120.0, { 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f } },    // 6000: every step replays the last
        { 48000.0, 120.0, { 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f } },
        { 44100.0,  97.0, { 0.5f, 0.7f, 1.0f, 0.3f, 1.0f, 1.0f } },
        { 48000.0,  20.0, { 1.0f, 1.0f, 0.3f, 0.5f, 0.5f, 1.0f } },     // 3 s limited to 1.5 s
        { 48000.0, 400.0, { 0.125f, 0.6f, 0.3f, 0.5f, 0.5f, 1.0f } },   // 900
        {  8000.0, 400.0, { 0.03125f, 1.0f, 0.2f, 0.5f, 0.5f, 1.0f } }, // 37.5 raised to 64
        { 192000.0, 400.0, { 0.125f, 0.8f, 0.4f, 0.4f, 0.6f, 0.5f } },  // 3600
        { 48000.0, 120.0, { 10.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f } },    // 4 beats: 2 s, limited
        { 48000.0, 120.0, { 0.0001f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f } },  // 1/32 beat: 750
        { 48000.0, 120.0, { 0.25f, 0.7f, 0.4f, 0.5f, 0.5f, 1.0f }, 60.0, 9000 }, // next step at 60 BPM
        { 48000.0, 400.0, { 0.25f, 0.7f, 0.4f, 0.5f, 0.5f, 1.0f }, 20.0, 2000 },
    };

    for (size_t c = 0; c < std::size (setups); ++c)
    {
        const auto& s = setups[c];
        // Low rates are given more than 8 s: at 8 kHz that would be only 64000 samples, so 200000
        // are used.
        const int n = std::max ((int) (s.rate * 8.0), 200000);
        const Stereo in { noise (n, 1u), noise (n, 2u) };
        // Alternating between 256 and 61 samples shows that steps may start anywhere inside a
        // block.
        const auto out = runFresh (s, in, c % 2 == 0 ? 256 : 61);

        zarnel::XorShift32 random (seed);
        const auto left = expected (s, in.left, random);
        // The right channel is computed from the seed again, not from where the left one stopped,
        // because one set of draws governs both channels.
        zarnel::XorShift32 sameRandom (seed);
        const auto right = expected (s, in.right, sameRandom);

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            ASSERT_NEAR (out.left[i], left[i], 1e-5f) << "case " << c << " at " << i;
            ASSERT_NEAR (out.right[i], right[i], 1e-5f) << "case " << c << " at " << i;
        }
    }
}

TEST (Glitch, StepLengthFollowsTheTempo)
{
    // With every step glitched and nothing else drawn, a step starts (and the edge ramp puts
    // the input through unchanged) every N samples, and half-way through a step the output is
    // the input of N - 1 samples before.
    struct Case { double rate, tempo; float beats; int length; };

    const Case cases[] = {
        {  48000.0, 120.0, 0.25f,    6000 },
        {  48000.0,  20.0, 1.0f,    72000 }, // 3 s, limited to 1.5 s
        {  48000.0,  20.0, 0.125f,  18000 },
        {  48000.0, 400.0, 0.125f,    900 },
        {  44100.0, 400.0, 1.0f,     6615 },
        {  44100.0, 133.0, 0.5f,     9947 },
        {   8000.0, 400.0, 0.125f,    150 },
        {   8000.0, 400.0, 0.03125f,   64 }, // 37 raised to 64
        { 192000.0, 400.0, 0.125f,   3600 },
        { 192000.0,  20.0, 4.0f,   288000 }, // 12 s, limited to 1.5 s
    };

    for (const auto& c : cases)
    {
        const int n = 5 * c.length + 10;
        const Stereo in { noise (n, 3u), noise (n, 4u) };
        const auto out = runFresh ({ c.rate, c.tempo, { c.beats, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f } }, in);

        for (int step = 0; step < 5; ++step)
        {
            // By mid-step the fade is complete even in the shortest case: 64 samples at 8 kHz have
            // their middle at 32, past the 24-sample edge.
            const auto start = (size_t) (step * c.length), middle = start + (size_t) c.length / 2;
            EXPECT_EQ (out.left[start], in.left[start]) << c.rate << " " << c.tempo << " step " << step;
            // The slice begins at start - length + 1, so its middle is one sample later than a
            // plain delay of one step. In step 0 this index is not above 0, hence the expected
            // silence.
            const float previous = step == 0 ? 0.0f : in.left[middle - (size_t) c.length + 1];
            EXPECT_NEAR (out.left[middle], previous, 1e-6f) << c.rate << " " << c.tempo << " step " << step;
        }
    }
}

TEST (Glitch, ChanceZeroPassesTheInputUnchanged)
{
    const Glitch::Params params[] = {
        { 0.25f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        { 0.03125f, 0.0f, 0.5f, 0.0f, 1.0f, 0.5f },
        { 4.0f, -1.0f, 0.3f, 0.3f, 0.2f, 1.0f },
    };

    for (double rate : { 8000.0, 48000.0, 192000.0 })
    {
        for (double tempo : { 20.0, 120.0, 400.0 })
        {
            for (const auto& p : params)
            {
                const int n = (int) rate * 2;
                const Stereo in { noise (n, 5u), noise (n, 6u) };
                const auto out = runFresh ({ rate, tempo, p }, in);
                // Exact equality is possible at every mix, because on a clean step the wet value
                // is the input itself and the mix adds a difference of 0.
                EXPECT_TRUE (out.left == in.left) << rate << " " << tempo;
                EXPECT_TRUE (out.right == in.right) << rate << " " << tempo;
            }
        }
    }
}

TEST (Glitch, RandomSourceIsSeededOnceAndRunsOnAcrossResetAndPrepare)
{
    const Scenario s { 48000.0, 180.0, { 0.25f, 0.5f, 0.6f, 0.5f, 0.5f, 1.0f } };
    const int n = 150000;
    const Stereo in { noise (n, 7u), noise (n, 8u) };

    // Two objects give the same output.
    const auto first = runFresh (s, in);
    EXPECT_TRUE (first.left == runFresh (s, in).left);

    // reset clears the slice and restarts the step position but keeps the step length (a clean
    // step of that length comes first) and the random sequence.
    Glitch fx;
    fx.prepare (s.rate);
    run (fx, s, in);
    fx.reset();
    const auto again = run (fx, s, in);

    zarnel::XorShift32 random (seed);
    // Called only to advance the generator past the draws of the first pass; the returned samples
    // are not needed.
    expected (s, in.left, random);
    // 4000 samples, the step length left over from the first pass, which the clean step after
    // reset must have.
    const int length = (int) (60.0 / 180.0 * 0.25 * 48000.0);
    const auto continued = expected (s, in.left, random, length);

    EXPECT_FALSE (again.left == first.left);
    for (size_t i = 0; i < (size_t) n; ++i)
        ASSERT_NEAR (again.left[i], continued[i], 1e-5f) << i;

    // prepare does not reseed either.
    fx.prepare (s.rate);
    const auto prepared = run (fx, s, in);
    EXPECT_FALSE (prepared.left == first.left);
    EXPECT_FALSE (prepared.left == again.left);
}

TEST (Glitch, OutOfRangeParamsAndTempoAreClamped)
{
    struct Case { double tempo; Glitch::Params given; double sameTempo; Glitch::Params clamped; };

    // A NaN takes the lower limit, for the tempo as for each parameter. The last row keeps chance
    // and mix finite so that glitched steps are audible and the limits taken by the other three
    // fields affect the output.
    const Case cases[] = {
        {   10.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f },   20.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f } },
        { 1000.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f },  400.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f } },
        {    0.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f },   20.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f } },
        {    nan, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f },   20.0, { 0.25f, 0.6f, 0.3f, 0.3f, 0.2f, 1.0f } },
        {  120.0, { 9.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f },   120.0, { 4.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        {  120.0, { -1.0f, 0.7f, -1.0f, -1.0f, -1.0f, -1.0f }, 120.0, { 0.03125f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f } },
        {  120.0, { nan, nan, nan, nan, nan, nan },          120.0, { 0.03125f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        {  120.0, { nan, 0.9f, nan, nan, nan, 0.7f },        120.0, { 0.03125f, 0.9f, 0.0f, 0.0f, 0.0f, 0.7f } },
    };

    const int n = 200000;
    const Stereo in { noise (n, 9u), noise (n, 10u) };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto given = runFresh ({ 48000.0, cases[i].tempo, cases[i].given }, in);
        const auto clamped = runFresh ({ 48000.0, cases[i].sameTempo, cases[i].clamped }, in);
        EXPECT_TRUE (given.left == clamped.left) << "case " << i;
        EXPECT_TRUE (given.right == clamped.right) << "case " << i;
    }
}

TEST (Glitch, NaNInputLeavesWithTheSliceThatHoldsIt)
{
    // Every step replays the one before, so a NaN in step 0 is heard in step 1 and is gone
    // from step 2 on: the output there is that of a clean run.
    const Scenario s { 48000.0, 120.0, { 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f } };
    const int n = 40000, length = 6000;
    const Stereo clean { noise (n, 11u), noise (n, 12u) };
    auto poisoned = clean;
    poisoned.left[100] = nan;
    poisoned.right[3000] = effecttest::infinity;

    const auto good = runFresh (s, clean);
    const auto bad = runFresh (s, poisoned);

    EXPECT_TRUE (std::isnan (bad.left[100]));
    // Step 1 plays inputs 1 to 6000 from sample 6000 on, so input 100 is index 99 of the slice and
    // comes out at 6099.
    EXPECT_FALSE (std::isfinite (bad.left[length + 100 - 1]));
    // Step 2 replays inputs 6001 to 12000, which hold neither bad value. Equality up to the end
    // also shows that the output is not fed back into later slices.
    for (size_t i = 2 * length; i < (size_t) n; ++i)
    {
        ASSERT_EQ (bad.left[i], good.left[i]) << i;
        ASSERT_EQ (bad.right[i], good.right[i]) << i;
    }
}

} // namespace
