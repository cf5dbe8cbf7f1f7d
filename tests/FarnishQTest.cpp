#include "dsp/Farnish.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zarnel::Farnish;

TEST (FarnishQ, TypesWithGain)
{
    for (int type = -3; type <= 12; ++type)
        EXPECT_EQ (Farnish::typeHasGain (type), type >= 0 && type <= 2) << type;
}

TEST (FarnishQ, QFromNormalisedFollowsTheTypeFormulas)
{
    const double notchBase = (double) 99.99999f;

    auto expected = [notchBase] (int type, double x)
    {
        x = std::min (1.0, std::max (0.0, x));

        switch (type)
        {
            case 1: case 2:         return 0.5 + 1.5 * x;
            case 3: case 4: case 6: return 0.3 + 1.7 * x;
            case 5:                 return 0.3 * std::pow (notchBase, x);
            case 7:                 return 0.707;
            default:                return 0.2 + 9.8 * x;
        }
    };

    for (int type = -1; type <= 12; ++type)
        for (double x : { -1.0, 0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0, 2.0 })
            EXPECT_NEAR (Farnish::qFromNormalised (type, (float) x), expected (type, x), 1e-5 * expected (type, x))
                << "type " << type << " x " << x;

    // Values called out for the controls.
    EXPECT_FLOAT_EQ (Farnish::qFromNormalised (0, 0.5f), 5.1f);
    EXPECT_FLOAT_EQ (Farnish::qFromNormalised (1, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ (Farnish::qFromNormalised (5, 0.0f), 0.3f);
    EXPECT_NEAR (Farnish::qFromNormalised (5, 1.0f), 29.99999f, 2e-5f);
    EXPECT_LT (Farnish::qFromNormalised (5, 1.0f), 30.0f);
    EXPECT_FLOAT_EQ (Farnish::qFromNormalised (7, 0.0f), 0.707f);
    EXPECT_FLOAT_EQ (Farnish::qFromNormalised (7, 1.0f), 0.707f);
    EXPECT_EQ (Farnish::qFromNormalised (0, -1.0f), Farnish::qFromNormalised (0, 0.0f));
    EXPECT_EQ (Farnish::qFromNormalised (0, 2.0f), Farnish::qFromNormalised (0, 1.0f));
}

TEST (FarnishQ, NormalisedFromQInvertsWithinTheClamps)
{
    for (int type : { -1, 0, 1, 2, 3, 4, 5, 6, 12 })
        for (int i = 0; i <= 20; ++i)
        {
            const float x = (float) i / 20.0f;
            EXPECT_NEAR (Farnish::normalisedFromQ (type, Farnish::qFromNormalised (type, x)), x, 2e-6f)
                << "type " << type << " x " << x;
        }

    // Out-of-range Qs clamp to the ends of the control.
    EXPECT_EQ (Farnish::normalisedFromQ (0, 0.0f), 0.0f);
    EXPECT_EQ (Farnish::normalisedFromQ (0, 100.0f), 1.0f);
    EXPECT_EQ (Farnish::normalisedFromQ (5, 0.0f), 0.0f);
    EXPECT_EQ (Farnish::normalisedFromQ (5, -4.0f), 0.0f);
    EXPECT_EQ (Farnish::normalisedFromQ (5, 1000.0f), 1.0f);
    EXPECT_EQ (Farnish::normalisedFromQ (1, 0.1f), 0.0f);

    // Off ignores the Q it is given and sits where a High Pass of Q 0.707 would.
    for (float q : { 0.0f, 1.0f, 10.0f })
        EXPECT_FLOAT_EQ (Farnish::normalisedFromQ (7, q), (0.707f - 0.3f) / 1.7f);

    EXPECT_NEAR (Farnish::normalisedFromQ (5, 3.0f), std::log (10.0) / std::log ((double) 99.99999f), 1e-6);
}

TEST (FarnishQ, DefaultControlPositions)
{
    struct Case
    {
        int type;
        double position;
    };

    const double notch = std::log (4.0 / 0.3) / std::log ((double) 99.99999f);

    const Case cases[] = {
        { 0, 0.8 / 9.8 }, { 1, 0.5 / 1.5 }, { 2, 0.5 / 1.5 }, { 3, 0.407 / 1.7 }, { 4, 0.407 / 1.7 },
        { 5, notch }, { 6, 0.407 / 1.7 }, { 7, 0.407 / 1.7 }, { 12, 0.8 / 9.8 }, { -1, 0.8 / 9.8 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Farnish::defaultQNormalised (c.type), c.position, 1e-6) << c.type;

    EXPECT_NEAR (Farnish::defaultQNormalised (5), 0.5625, 1e-4);
    EXPECT_NEAR (Farnish::qFromNormalised (5, Farnish::defaultQNormalised (5)), 4.0f, 1e-5f);
    EXPECT_NEAR (Farnish::qFromNormalised (4, Farnish::defaultQNormalised (4)), 0.707f, 1e-6f);
    EXPECT_NEAR (Farnish::qFromNormalised (0, Farnish::defaultQNormalised (0)), 1.0f, 1e-6f);
}

} // namespace
