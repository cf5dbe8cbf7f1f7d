#include "dsp/Freeze.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using zarnel::Freeze;

using effecttest::noise;
using effecttest::pi;
using effecttest::Stereo;

constexpr float nan = effecttest::notANumber;

/** A smooth signal that never repeats within the test: neighbours differ by about 1e-3. */
std::vector<float> smooth (int n, double rate, double offset)
{
    std::vector<float> x ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        x[(size_t) i] = (float) (0.4 * std::sin (2.0 * pi * 7.3 * t + offset) + 0.3 * std::sin (2.0 * pi * 1.1 * t * t + offset));
    }

    return x;
}

std::vector<float> tone (int n, double rate, int from, int to, double hz = 220.0, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) n);

    for (int i = from; i < std::min (n, to); ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * (i - from) / rate));

    return x;
}

/** One stretch of processing with one record. */
struct Segment
{
    int length;
    Freeze::Params params;
};

/** Runs the input through the segments in turn, in blocks of at most blockSize samples. */
Stereo run (Freeze& fx, Stereo in, const std::vector<Segment>& segments, int blockSize = 256)
{
    int start = 0;

    for (const auto& segment : segments)
    {
        fx.setParams (segment.params);
        const int end = std::min ((int) in.left.size(), start + segment.length);

        for (int i = start; i < end; i += blockSize)
            fx.process (in.left.data() + i, in.right.data() + i, std::min (blockSize, end - i));

        start = end;
    }

    return in;
}

Stereo runFresh (double rate, Stereo in, const std::vector<Segment>& segments, int blockSize = 256)
{
    Freeze fx;
    fx.prepare (rate);
    return run (fx, std::move (in), segments, blockSize);
}

Freeze::Params manual (bool hold, float fadeMs = 5.0f, float level = 1.0f, float dry = 0.0f)
{
    return { hold, false, fadeMs, level, dry };
}

Freeze::Params automatic (bool hold = false, float fadeMs = 5.0f, float level = 1.0f, float dry = 0.0f)
{
    return { hold, true, fadeMs, level, dry };
}

//==============================================================================
TEST (Freeze, CapturedConstantPlaysBackExactlyAndFades)
{
    // Three Hann grains a third of a period apart sum to 1.5 and are scaled by 2/3, wherever
    // the randomly placed grains read (within the rounding of the grains' float phases).
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
    {
        const int before = (int) rate, held = 3 * (int) rate, after = (int) (0.5 * rate);
        const int n = before + held + after;
        Stereo in { noise (n, 5u), noise (n, 6u) };
        std::fill (in.left.begin(), in.left.begin() + before, 0.5f);
        std::fill (in.right.begin(), in.right.begin() + before, -0.25f);

        const float fadeMs = 100.0f;
        const auto out = runFresh (rate, in, { { before, manual (false, fadeMs) },
                                               { held, manual (true, fadeMs) },
                                               { after, manual (false, fadeMs) } });

        const float fadeStep = (float) (1.0 / (rate * fadeMs * 0.001));
        float fade = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const bool holding = i >= before && i < before + held;
            fade = holding ? std::min (1.0f, fade + fadeStep) : std::max (0.0f, fade - fadeStep);

            ASSERT_NEAR (out.left[(size_t) i], 0.5 * fade * fade, 2.5e-4) << rate << " " << i;
            ASSERT_NEAR (out.right[(size_t) i], -0.25 * fade * fade, 1.25e-4) << rate << " " << i;
        }
    }
}

TEST (Freeze, CaptureAtAnyMomentHoldsTheLastThreeTenthsOfASecond)
{
    // Until the first grain wraps, the three voices sit at phases 0, 1/3 and 2/3 plus k / G and
    // read from the start of the capture; while the copy runs, the positions not yet copied come
    // straight from the line. Both paths must give the C samples that ended at the trigger.
    for (double rate : { 8000.0, 48000.0, 96000.0 })
    {
        const int C = (int) (0.3 * rate), G = (int) (0.11 * rate);
        const float fadeMs = 20.0f;

        for (int moment : { 0, 1, 100, C - 1, C + 37, (int) (1.47 * rate) + 3 })
        {
            for (int blockSize : { 1, 97, 512 })
            {
                const int window = G / 3 - 2;
                const int n = moment + window;
                const Stereo in { smooth (n, rate, 0.0), smooth (n, rate, 1.0) };
                const auto out = runFresh (rate, in, { { moment, manual (false, fadeMs) },
                                                       { window, manual (true, fadeMs) } }, blockSize);

                for (int i = 0; i < moment; ++i)
                    ASSERT_EQ (out.left[(size_t) i], 0.0f) << rate << " " << moment << " " << i;

                const float phaseStep = 1.0f / (float) G;
                const float fadeStep = (float) (1.0 / (rate * fadeMs * 0.001));
                float phases[3] = { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f };
                float fade = 0.0f;

                auto captured = [&] (const std::vector<float>& x, int j)
                {
                    const int index = moment - C + 1 + j;
                    return index < 0 ? 0.0 : (double) x[(size_t) index];
                };

                for (int k = 0; k < window; ++k)
                {
                    fade = std::min (1.0f, fade + fadeStep);
                    double left = 0.0, right = 0.0;

                    for (auto& phase : phases)
                    {
                        const int position = (int) ((float) G * phase);
                        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * phase);
                        left += w * captured (in.left, position);
                        right += w * captured (in.right, position);
                        phase += phaseStep;
                    }

                    const double gain = (double) fade * fade * 2.0 / 3.0;
                    const auto at = (size_t) (moment + k);
                    ASSERT_NEAR (out.left[at], gain * left, 2e-5) << rate << " " << moment << " " << blockSize << " " << k;
                    ASSERT_NEAR (out.right[at], gain * right, 2e-5) << rate << " " << moment << " " << blockSize << " " << k;
                }
            }
        }
    }
}

TEST (Freeze, RetriggerDuringACopyCompletesTheCopyAtOnce)
{
    // A constant input: both captures hold 0.5 everywhere, so the crossfade between them is
    // invisible only if the first slot was filled completely when the second capture began.
    const double rate = 48000.0;
    const int first = 20000, gap = 100, n = first + gap + 1 + 12000;
    const Stereo in { std::vector<float> ((size_t) n, 0.5f), std::vector<float> ((size_t) n, 0.5f) };

    const auto out = runFresh (rate, in, { { first, manual (false, 20.0f) },
                                           { gap, manual (true, 20.0f) },
                                           { 1, manual (false, 20.0f) },
                                           { n, manual (true, 20.0f) } });

    const double step = 1.0 / (rate * 0.02);
    double fade = 0.0;

    for (int i = first; i < n; ++i)
    {
        const bool hold = i < first + gap || i > first + gap;
        fade = hold ? std::min (1.0, fade + step) : std::max (0.0, fade - step);
        ASSERT_NEAR (out.left[(size_t) i], 0.5 * fade * fade, 1e-4) << i - first;
    }
}

TEST (Freeze, WithoutHoldOrAutoTheOutputIsTheDryInput)
{
    const int n = 40000, start = 20000, held = 5000;
    const Stereo in { noise (n, 1u), noise (n, 2u) };

    // At once after reset, and after a capture has faded out again (50 ms at 48 kHz).
    const auto plain = runFresh (48000.0, in, { { n, manual (false, 5.0f, 0.8f, 0.7f) } });
    const auto released = runFresh (48000.0, in, { { start, manual (false, 50.0f, 0.8f, 0.7f) },
                                                   { held, manual (true, 50.0f, 0.8f, 0.7f) },
                                                   { n, manual (false, 50.0f, 0.8f, 0.7f) } });

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (plain.left[(size_t) i], 0.7f * in.left[(size_t) i]) << i;
        ASSERT_EQ (plain.right[(size_t) i], 0.7f * in.right[(size_t) i]) << i;

        if (i < start || i >= start + held + 2400 + 2)
        {
            ASSERT_EQ (released.left[(size_t) i], 0.7f * in.left[(size_t) i]) << i;
            ASSERT_EQ (released.right[(size_t) i], 0.7f * in.right[(size_t) i]) << i;
        }
    }

    EXPECT_NE (released.left[start + 3000], 0.7f * in.left[start + 3000]); // the drone was there

    // Hold turned on at the first sample after reset captures silence: the drone is silent.
    const auto silent = runFresh (48000.0, in, { { n, manual (true, 5.0f, 1.0f, 0.6f) } });
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (silent.left[(size_t) i], 0.6f * in.left[(size_t) i]) << i;
}

TEST (Freeze, AutoModeCapturesThreeTenthsOfASecondAfterEachNewNote)
{
    const double rate = 48000.0;
    const int C = (int) (0.3 * rate);
    const int n = 4 * (int) rate;
    const int onset = 10000;

    struct Case
    {
        const char* what;
        std::vector<float> input;
        bool holdOn;
        bool oneCapture;
    };

    auto sum = [] (std::vector<float> a, const std::vector<float>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += b[i];
        return a;
    };

    const int shortNote = (int) (0.005 * rate);
    const std::vector<Case> cases = {
        { "a sustained note", tone (n, rate, onset, n), false, true },
        { "two notes 0.2 s apart",
          sum (tone (n, rate, onset, onset + shortNote), tone (n, rate, onset + (int) (0.2 * rate), n, 330.0)), false, true },
        { "two notes 0.4 s apart",
          sum (tone (n, rate, onset, onset + shortNote), tone (n, rate, onset + (int) (0.4 * rate), n, 330.0)), false, false },
        { "a note while hold is on", tone (n, rate, onset, n), true, true },
    };

    for (const auto& c : cases)
    {
        const Stereo in { c.input, c.input };
        const auto out = runFresh (rate, in, { { n, automatic (c.holdOn) } });

        if (c.holdOn)
        {
            // No note is taken while hold is on in auto mode: nothing is ever captured.
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (out.left[(size_t) i], 0.0f) << c.what << " " << i;
            continue;
        }

        // Silent until the capture, C samples after the onset; the drone starts there.
        for (int i = 0; i < onset + C; ++i)
            ASSERT_EQ (out.left[(size_t) i], 0.0f) << c.what << " " << i;

        float drone = 0.0f;
        for (int i = onset + C; i < n; ++i)
            drone = std::max (drone, std::abs (out.left[(size_t) i]));
        EXPECT_GT (drone, 0.05f) << c.what;

        // A run whose input stops right after the first capture (the onset is found within a
        // few samples of the note's start) has exactly one capture; the drone only depends on
        // what was captured.
        auto cut = in;
        std::fill (cut.left.begin() + onset + C + 100, cut.left.end(), 0.0f);
        std::fill (cut.right.begin() + onset + C + 100, cut.right.end(), 0.0f);
        const auto once = runFresh (rate, cut, { { n, automatic() } });

        EXPECT_EQ (out.left == once.left, c.oneCapture) << c.what;
        EXPECT_EQ (out.right == once.right, c.oneCapture) << c.what;
    }
}

TEST (Freeze, OutOfRangeParamsAreClamped)
{
    struct Case { Freeze::Params given, clamped; };

    const Case cases[] = {
        { { true, false, 1.0f, 1.0f, 0.5f },       { true, false, 5.0f, 1.0f, 0.5f } },
        { { true, false, -100.0f, 1.0f, 0.5f },    { true, false, 5.0f, 1.0f, 0.5f } },
        { { true, false, 9000.0f, 1.0f, 0.5f },    { true, false, 5000.0f, 1.0f, 0.5f } },
        { { true, false, 300.0f, 2.0f, 3.0f },     { true, false, 300.0f, 1.0f, 1.0f } },
        { { true, false, 300.0f, -1.0f, -2.0f },   { true, false, 300.0f, 0.0f, 0.0f } },
        { { true, false, nan, nan, nan },          { true, false, 5.0f, 0.0f, 0.0f } },
        { { false, true, 2.0f, 0.9f, 0.5f },       { false, true, 5.0f, 0.9f, 0.5f } },
    };

    const int n = 60000;
    const Stereo in { noise (n, 3u), noise (n, 4u) };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto schedule = [] (Freeze::Params on)
        {
            auto off = on;
            off.hold = false;
            return std::vector<Segment> { { 15000, off }, { 15000, on }, { 10000, off }, { 60000, on } };
        };

        const auto given = runFresh (44100.0, in, schedule (cases[i].given));
        const auto clamped = runFresh (44100.0, in, schedule (cases[i].clamped));
        EXPECT_TRUE (given.left == clamped.left) << "case " << i;
        EXPECT_TRUE (given.right == clamped.right) << "case " << i;
    }

    // The clamps matter: a 5 ms fade differs from a 300 ms one.
    const auto fast = runFresh (44100.0, in, { { 15000, manual (false, 5.0f) }, { n, manual (true, 5.0f) } });
    const auto slow = runFresh (44100.0, in, { { 15000, manual (false, 300.0f) }, { n, manual (true, 300.0f) } });
    EXPECT_FALSE (fast.left == slow.left);
}

TEST (Freeze, NaNInputDoesNotStickInTheDryPathAndResetClearsTheRest)
{
    const double rate = 48000.0;
    const int n = 60000;
    Stereo in { noise (n, 7u), noise (n, 8u) };
    in.left[100] = nan;
    in.right[200] = effecttest::infinity;

    // Manual mode: the NaN passes once; a capture made well after it is clean.
    const auto out = runFresh (rate, in, { { 30000, manual (false, 5.0f, 0.8f, 1.0f) }, { n, manual (true, 5.0f, 0.8f, 1.0f) } });
    EXPECT_TRUE (std::isnan (out.left[100]));
    for (int i = 0; i < n; ++i)
    {
        if (i != 100 && i != 200)
        {
            ASSERT_TRUE (std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i])) << i;
        }
    }

    // Auto mode: the envelopes keep the NaN until reset; after it notes are taken again.
    Freeze fx;
    fx.prepare (rate);
    run (fx, in, { { n, automatic() } });
    fx.reset();

    const auto note = tone (n, rate, 1000, n);
    const auto again = run (fx, { note, note }, { { n, automatic() } });
    const int capture = 1000 + (int) (0.3 * rate);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_TRUE (std::isfinite (again.left[(size_t) i])) << i;

        if (i < capture)
        {
            ASSERT_EQ (again.left[(size_t) i], 0.0f) << i;
        }
    }

    float drone = 0.0f;
    for (int i = capture; i < n; ++i)
        drone = std::max (drone, std::abs (again.left[(size_t) i]));
    EXPECT_GT (drone, 0.1f);
}

} // namespace
