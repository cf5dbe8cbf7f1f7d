/*
 * Checks a circular sample buffer, from preparing and writing through to whole-sample and
 * interpolated reads. A helper fills a line from a known vector, so expected values come from that
 * vector or a formula and not from the line itself. Delays count back from the newest write. The
 * last test covers clearing a line and using one that was not prepared.
 */
#include "dsp/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::DelayLine;

/** The line after writing the given samples; the last one sits at delay 0. */
DelayLine lineWith (const std::vector<float>& samples, int minimumLength)
{
    DelayLine line;
    line.prepare (minimumLength);

    for (auto s : samples)
        line.write (s);

    return line;
}

// A fixed seed makes the sequence repeat on each run. It must not be zero, because the three
// shift-and-xor steps turn zero into zero again.
std::vector<float> noise (int count, std::uint32_t seed)
{
    std::vector<float> out ((size_t) count);

    for (auto& s : out)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // Dropping 8 bits leaves a 24-bit integer, which a float holds exactly. Dividing by 2^24
        // gives 0 up to just below 1, so samples run from -1 to just below 1.
        s = (float) (seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    }

    return out;
}

TEST (DelayLine, SizeIsTheSmallestPowerOfTwoOfAtLeast16)
{
    const struct { int minimum, size; } cases[] = {
        { -5, 16 }, { 0, 16 }, { 1, 16 }, { 16, 16 }, { 17, 32 }, { 1000, 1024 }, { 1024, 1024 }, { 1025, 2048 },
    };

    for (auto c : cases)
    {
        DelayLine line;
        line.prepare (c.minimum);
        EXPECT_EQ (line.getSize(), c.size) << c.minimum;
        // A power-of-two size lets a bit mask wrap an index: 1025 rounds up to 2048, giving mask
        // 2047.
        EXPECT_EQ (line.getMask(), c.size - 1) << c.minimum;
        EXPECT_EQ (line.getWriteIndex(), 0) << c.minimum;
    }
}

TEST (DelayLine, IntegerDelayReturnsTheSampleWrittenThatManyWritesAgo)
{
    // 40 writes into 16 slots: the index has wrapped twice.
    std::vector<float> samples;

    for (int n = 0; n < 40; ++n)
        samples.push_back ((float) n);

    auto line = lineWith (samples, 16);
    EXPECT_EQ (line.getWriteIndex(), 40 % 16);

    for (int d = 0; d < 16; ++d)
        EXPECT_EQ (line.read (d), (float) (39 - d)) << d;

    EXPECT_EQ (line.read (16), line.read (0)); // one whole length further wraps onto itself
}

TEST (DelayLine, CubicReadMatchesTheHermiteFormOfCatmullRom)
{
    // Independent form: Hermite basis with tangents (p2 - p0) / 2 and (p3 - p1) / 2.
    const auto samples = noise (300, 0x1234567u);
    const auto line = lineWith (samples, 256);
    const auto at = [&] (int d) { return (double) samples[samples.size() - 1 - (size_t) d]; };

    for (float delay : { 1.0f, 1.25f, 2.5f, 7.75f, 10.01f, 100.5f, 200.999f, 251.0f })
    {
        const int i = (int) std::floor (delay);
        const double t = delay - i;
        // The read lies between p1 and p2 and needs a newer and an older neighbour. Delay 2.5 uses
        // the samples at delays 1 to 4 with t at 0.5; below delay 1 there would be no p0.
        const double p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);
        const double m1 = 0.5 * (p2 - p0), m2 = 0.5 * (p3 - p1);
        const double t2 = t * t, t3 = t2 * t;
        const double expected = (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1
                              + (-2 * t3 + 3 * t2) * p2 + (t3 - t2) * m2;

        EXPECT_NEAR (line.readCubic (delay), expected, 1.0e-5) << delay;
    }
}

TEST (DelayLine, CubicReadIsExactForQuadraticsAndCloseForASlowSine)
{
    // The sample at delay d is g(d); a four-point Catmull-Rom read reproduces a quadratic.
    const auto quadratic = [] (double d) { return 0.5 - 0.01 * d + 0.0003 * d * d; };
    const auto sine = [] (double d) { return std::sin (2.0 * 3.14159265358979 * d / 64.0 + 0.3); };

    for (int which = 0; which < 2; ++which)
    {
        std::vector<float> samples;

        for (int n = 0; n < 100; ++n)
        {
            const double d = 99 - n;
            samples.push_back ((float) (which == 0 ? quadratic (d) : sine (d)));
        }

        const auto line = lineWith (samples, 128);

        for (float delay : { 1.0f, 1.5f, 3.3f, 10.125f, 42.9f, 90.5f })
        {
            const double expected = which == 0 ? quadratic (delay) : sine (delay);
            // Central-difference tangents are exact on a quadratic, so its tolerance covers float
            // rounding only; the sine also has interpolation error.
            EXPECT_NEAR (line.readCubic (delay), expected, which == 0 ? 1.0e-5 : 2.0e-4) << which << " " << delay;
        }
    }
}

TEST (DelayLine, CubicReadLimitsTheDelay)
{
    std::vector<float> ramp;

    for (int n = 0; n < 64; ++n)
        ramp.push_back ((float) n * 0.25f);

    const auto line = lineWith (ramp, 32); // mask 31: reads are limited to 1 .. 27
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // NaN falls to the lower limit, and delays above 27 read 15.75 - 6.75 = 9.
    const struct { float delay; float readsAt; } cases[] = {
        { 0.0f, 1.0f }, { 0.5f, 1.0f }, { -3.0f, 1.0f }, { nan, 1.0f }, { -inf, 1.0f },
        { 1.5f, 1.5f }, { 27.0f, 27.0f }, { 27.5f, 27.0f }, { 1.0e9f, 27.0f }, { inf, 27.0f },
    };

    // On a ramp the read is linear, so the sample at delay d is 63 * 0.25 - d * 0.25.
    for (auto c : cases)
        EXPECT_FLOAT_EQ (line.readCubic (c.delay), 15.75f - 0.25f * c.readsAt) << c.delay;

    // Halfway between delays 1 and 2.
    EXPECT_FLOAT_EQ (line.readCubic (1.5f), 0.5f * (line.read (1) + line.read (2)));
}

TEST (DelayLine, ClearAndUnpreparedLine)
{
    // Fifty writes fill all 32 slots, so a slot that clearing skipped would still show noise.
    auto line = lineWith (noise (50, 99u), 32);
    line.clear();
    EXPECT_EQ (line.getWriteIndex(), 0);

    for (int d = 0; d < 32; ++d)
        EXPECT_EQ (line.read (d), 0.0f);

    // An unprepared line has size 0, so writes must be dropped and both reads must give silence.
    DelayLine empty;
    empty.write (1.0f);
    empty.clear();
    EXPECT_EQ (empty.getSize(), 0);
    EXPECT_EQ (empty.read (0), 0.0f);
    EXPECT_EQ (empty.readCubic (3.5f), 0.0f);
}

} // namespace
