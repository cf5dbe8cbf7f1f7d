#include "dsp/OnePoleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

zarnel::OnePoleSmoother makeSmoother (double rate, double seconds)
{
    zarnel::OnePoleSmoother s;
    s.coefficient = (float) (1.0 - std::exp (-1.0 / (seconds * rate)));
    return s;
}

TEST (OnePoleSmoother, FirstTargetJumpsAndLaterOnesGlide)
{
    auto s = makeSmoother (48000.0, 0.015);

    s.setTarget (0.25f);
    EXPECT_EQ (s.current, 0.25f);
    EXPECT_EQ (s.next(), 0.25f);

    s.setTarget (1.25f);
    EXPECT_EQ (s.current, 0.25f);

    // One time constant later about 63 % of the step is covered.
    const int oneTimeConstant = (int) std::lround (48000.0 * 0.015);
    float value = 0.0f;
    for (int i = 0; i < oneTimeConstant; ++i)
        value = s.next();

    EXPECT_NEAR (value, 0.25 + (1.0 - std::exp (-1.0)), 2e-3);

    // Re-arming makes the next target jump again.
    s.initialised = false;
    s.setTarget (-3.0f);
    EXPECT_EQ (s.current, -3.0f);
    EXPECT_EQ (s.target, -3.0f);
}

TEST (OnePoleSmoother, SnapsOnceTheGapIsNegligible)
{
    struct Case { float from, to; double rate, seconds; };

    // The last two have coefficients so small that float steps stall before the gap reaches
    // the tolerance; those must snap as well.
    for (const auto& c : { Case { 0.0f, 1.0f, 44100.0, 0.01 }, Case { 10.0f, -10.0f, 44100.0, 0.01 },
                           Case { 1000.0f, 1000.5f, 44100.0, 0.01 }, Case { 0.0f, 2.0f, 192000.0, 0.015 },
                           Case { 1.0f, 10.0f, 48000.0, 0.005 } })
    {
        auto s = makeSmoother (c.rate, c.seconds);
        s.setTarget (c.from);
        s.setTarget (c.to);

        int steps = 0;

        while (s.current != s.target && steps < 100000)
        {
            const auto before = s.current;
            const auto poleStep = before + (c.to - before) * s.coefficient;
            const auto tolerance = 1.0e-6f * (std::abs (poleStep) + 1.0f);
            s.next();
            ++steps;

            // Every step follows the pole law, and lands on the target exactly when the
            // remaining gap is within the tolerance or the step no longer moves the value.
            if (s.current == s.target)
            {
                ASSERT_TRUE (std::abs (c.to - poleStep) <= tolerance || poleStep == before) << steps;
            }
            else
            {
                ASSERT_FLOAT_EQ (s.current, poleStep) << steps;
                ASSERT_GT (std::abs (c.to - s.current), 1.0e-6f * (std::abs (s.current) + 1.0f)) << steps;
            }
        }

        EXPECT_EQ (s.current, c.to);
        EXPECT_GT (steps, 100);
        EXPECT_LT (steps, 100000);
    }
}

TEST (OnePoleSmoother, SkipStopsAtTheTarget)
{
    auto a = makeSmoother (48000.0, 0.005);
    auto b = a;

    a.setTarget (0.0f);
    a.setTarget (2.0f);
    b.setTarget (0.0f);
    b.setTarget (2.0f);

    for (int i = 0; i < 37; ++i)
        b.next();

    EXPECT_EQ (a.skip (37), b.current);
    EXPECT_EQ (a.skip (1000000), 2.0f);
    EXPECT_EQ (a.skip (5), 2.0f);
    EXPECT_EQ (a.skip (0), 2.0f);
}

} // namespace
