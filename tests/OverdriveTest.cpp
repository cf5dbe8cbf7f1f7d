/*
 * Compares the overdrive with a double-precision model written out here, and its gain and tone
 * getters with closed formulas. The model repeats the signal path sample by sample and takes the
 * clipper's negative slope as a parameter, so the same comparison can be run with a wrong slope to
 * show that it would notice. Other tests look at properties that need no model: less distortion on
 * low notes, exact silence, clamped settings and recovery after non-finite input.
 */
#include "dsp/Overdrive.h"

#include "tests/support/DriveReference.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using zarnel::Overdrive;
using namespace effecttest;

// The make-up takes off up to almost 8 dB as the drive rises and then scales by a linear factor.
// For drive 0.5 at 0 dB that is 10^(-6.92 / 20) x 0.725, about 0.451 x 0.725 = 0.327.
double expectedOutputGain (double drive, double levelDb)
{
    return std::pow (10.0, (levelDb - 8.0 * (1.0 - std::exp (-4.0 * drive))) / 20.0) * (0.9 - 0.35 * drive);
}

/** Double-precision model of the overdrive, one channel, with the clipper's negative slope
    as a parameter. */
struct ReferenceOverdrive
{
    // Must stay the first member: members are initialised in declaration order, and the filters
    // below read rate in their initialisers.
    double rate;
    ReferenceGlide drive, level;
    ReferenceOnePole split { 720.0, rate }, smooth { 6500.0, rate }, post { 9000.0, rate }, tone { 2100.0, rate };
    ReferenceClipper clipper;

    ReferenceOverdrive (double r, double slope) : rate (r), drive (r), level (r), clipper (slope) {}

    void set (const Overdrive::Params& p)
    {
        const double d = std::clamp ((double) p.drive, 0.0, 1.0), t = p.tone;
        drive.to (2.0 + 160.0 * d * d);
        level.to (expectedOutputGain (d, p.levelDb));
        // Replaces only the coefficient, so the filter's running state carries over a change of
        // settings. Tone 0.5 gives 700 x 3 = 2100 Hz, the value the filter is constructed with.
        tone.c = ReferenceOnePole (std::clamp (700.0 * std::pow (9.0, std::clamp (t, 0.0, 1.0)), 1.0, 0.49 * rate), rate).c;
    }

    // Call once per sample, since both gains and all four filters advance with every call.
    // Subtracting the low-pass split leaves the highs to be driven and clipped; the clean input is
    // added back afterwards, so the lows reach the output mostly undistorted.
    double operator() (double x)
    {
        const double g = drive.next(), out = level.next();
        const double y = clipper ((x - split (x)) * g);
        return post (tone (smooth (0.55 * y) + x)) * out;
    }
};

//==============================================================================
TEST (Overdrive, DriveSetsTheClipperGainAndTheOutputMakeUp)
{
    struct Case { float drive, levelDb, usedDrive; };

    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f }, { 0.25f, 0.0f, 0.25f }, { 0.5f, 0.0f, 0.5f }, { 1.0f, 0.0f, 1.0f },
        { 0.7f, -12.0f, 0.7f }, { 0.3f, 24.0f, 0.3f },     // the level is not clamped
        { -1.0f, 0.0f, 0.0f }, { 2.0f, 6.0f, 1.0f },       // the drive is
        { notANumber, 0.0f, 0.5f },                         // a NaN counts as the default
    };

    for (const auto& c : cases)
    {
        Overdrive od;
        od.prepare (48000.0);
        od.setParams ({ c.drive, 0.5f, c.levelDb });

        const double d = c.usedDrive;
        // The getters report targets, so the values can be read without running any audio through
        // the gain smoothing.
        EXPECT_NEAR (od.getDriveGainTarget(), 2.0 + 160.0 * d * d, 1e-4) << c.drive;
        EXPECT_NEAR (od.getOutputGainTarget(), expectedOutputGain (d, c.levelDb), 1e-6 * expectedOutputGain (d, c.levelDb))
            << c.drive << " " << c.levelDb;
    }

    // The figures quoted for the control's ends and its default.
    Overdrive od;
    // This object has been neither prepared nor given settings, so its targets must already match
    // the default drive of 0.5: 2 + 160 x 0.25 = 42.
    EXPECT_FLOAT_EQ (od.getDriveGainTarget(), 42.0f);
    EXPECT_NEAR (od.getOutputGainTarget(), 0.327, 5e-4);
    od.setParams ({ 1.0f, 0.5f, 0.0f });
    EXPECT_FLOAT_EQ (od.getDriveGainTarget(), 162.0f);
    EXPECT_NEAR (od.getOutputGainTarget(), 0.223, 5e-4);
    od.setParams ({ 0.0f, 0.5f, 0.0f });
    EXPECT_FLOAT_EQ (od.getDriveGainTarget(), 2.0f);
    EXPECT_NEAR (od.getOutputGainTarget(), 0.9, 1e-6);
}

TEST (Overdrive, ToneRunsFrom700To6300HzBelowTheRateLimit)
{
    struct Case { double rate; float tone; double hz; };

    const Case cases[] = {
        { 48000.0, 0.0f, 700.0 }, { 48000.0, 0.5f, 2100.0 }, { 48000.0, 1.0f, 6300.0 },
        { 48000.0, -3.0f, 700.0 }, { 48000.0, 4.0f, 6300.0 },
        { 8000.0, 1.0f, 3920.0 },  // 0.49 of the rate
    };

    for (const auto& c : cases)
    {
        Overdrive od;
        od.prepare (c.rate);
        od.setParams ({ 0.5f, c.tone, 0.0f });
        // The one-pole coefficient for a corner at hz. At 8 kHz full tone would ask for 6300 Hz
        // and is held at 0.49 x 8000 = 3920 Hz.
        EXPECT_NEAR (od.getToneCoefficient(), 1.0 - std::exp (-2.0 * pi * c.hz / c.rate), 1e-6) << c.rate << " " << c.tone;
    }
}

TEST (Overdrive, MatchesTheReferenceWithItsAsymmetricClipper)
{
    struct Case { double rate; Overdrive::Params a, b; };

    const Case cases[] = {
        { 48000.0, { 0.5f, 0.5f, 0.0f }, { 1.0f, 0.2f, -6.0f } },
        { 44100.0, { 1.0f, 1.0f, 6.0f }, { 0.0f, 0.0f, 0.0f } },
        { 96000.0, { 0.2f, 0.8f, -3.0f }, { 0.8f, 0.6f, 3.0f } },
    };

    for (const auto& c : cases)
    {
        // Noise, plus a low and a high tone, each loud enough to reach both clipper halves.
        auto input = stereoNoise ((int) (0.5 * c.rate), 21u, 22u, 0.3f);
        const auto low = sine ((int) input.left.size(), c.rate, 110.0, 0.5f);
        const auto high = sine ((int) input.left.size(), c.rate, 1900.0, 0.4f);

        // The tones go to the left channel only; the right one stays plain noise.
        for (size_t i = 0; i < input.left.size(); ++i)
            input.left[i] += low.left[i] + high.left[i];

        // The right slope must stay under 2e-4 and the wrong one must exceed 1e-2, a gap of fifty
        // times, so a pass cannot come from a comparison too coarse to see the slope.
        EXPECT_LT (referenceError<Overdrive> (input, c.rate, ReferenceOverdrive (c.rate, 0.85), c.a, c.b), 2e-4) << c.rate;

        // The same model with a symmetric clipper is far off: the negative half saturates at
        // -1 / 0.85, about -1.18.
        EXPECT_GT (referenceError<Overdrive> (input, c.rate, ReferenceOverdrive (c.rate, 1.0), c.a, c.b), 1e-2) << c.rate;
    }

    EXPECT_NEAR (settledNegativeLimit (Overdrive::negativeSlope), -1.0 / 0.85, 1e-6);
}

TEST (Overdrive, LowNotesAreDrivenLessThanHighOnes)
{
    // The distortion left after removing the fundamental, relative to it.
    const auto distortion = [] (double frequency)
    {
        const double rate = 48000.0;
        Overdrive od;
        start (od, rate, { 0.1f, 1.0f, 0.0f });
        const auto out = run (od, sine ((int) rate, rate, frequency, 0.5f));
        // Measures the second half only, after the filters have settled. Its 0.5 s holds whole
        // cycles of both test tones, 50 at 100 Hz and 500 at 1000 Hz.
        const int first = (int) (0.5 * rate), end = (int) rate;
        const double fundamental = sineAmplitude (out.left, first, end, rate, frequency);

        double power = 0.0;

        for (int i = first; i < end; ++i)
            power += out.left[(size_t) i] * out.left[(size_t) i];

        // Twice the mean power, under the root, is the amplitude of a sine with that power, which
        // makes the total comparable with the fundamental. Their squares then subtract to leave
        // the distortion; the max guards the root against a slightly negative difference from
        // rounding.
        const double total = std::sqrt (2.0 * power / (end - first));
        return std::sqrt (std::max (0.0, total * total - fundamental * fundamental)) / fundamental;
    };

    const double low = distortion (100.0), mid = distortion (1000.0);
    EXPECT_LT (low, 0.5 * mid);
    // The low note must still distort a little, otherwise a path that skips the clipper altogether
    // would satisfy the ratio above.
    EXPECT_GT (low, 0.0);
}

TEST (Overdrive, SilenceStaysExactlySilentAndTheRateFallsBackTo44100)
{
    for (const double rate : { 8000.0, 44100.0, 192000.0 })
    {
        Overdrive od;
        start (od, rate, { 1.0f, 1.0f, 12.0f });
        const auto out = run (od, silence (8192));
        EXPECT_TRUE (allZero (out.left) && allZero (out.right)) << rate;
    }

    // A rate of 0 has to give the very same samples as 44100 Hz, not merely similar ones.
    Overdrive zero, standard;
    start (zero, 0.0, { 0.7f, 0.3f, 2.0f });
    start (standard, 44100.0, { 0.7f, 0.3f, 2.0f });
    const auto input = stereoNoise (4096);
    EXPECT_EQ (run (zero, input).left, run (standard, input).left);
}

TEST (Overdrive, OutOfRangeSettingsActAsTheirClampedValues)
{
    struct Case { Overdrive::Params given, clamped; };

    const Case cases[] = {
        { { -0.5f, 0.5f, 0.0f }, { 0.0f, 0.5f, 0.0f } },
        { { 1.5f, 0.5f, 0.0f }, { 1.0f, 0.5f, 0.0f } },
        { { 0.5f, -2.0f, 0.0f }, { 0.5f, 0.0f, 0.0f } },
        { { 0.5f, 7.0f, -4.0f }, { 0.5f, 1.0f, -4.0f } },
        { { notANumber, notANumber, notANumber }, { 0.5f, 0.5f, 0.0f } },
    };

    for (const auto& c : cases)
        expectSameOutput<Overdrive> (c.given, c.clamped, stereoNoise (9600));

    // A level of +24 dB is applied as it is.
    Overdrive loud, plain;
    start (loud, 48000.0, { 0.5f, 0.5f, 24.0f });
    start (plain, 48000.0, { 0.5f, 0.5f, 0.0f });
    const auto input = stereoNoise (9600);
    const auto a = run (loud, input), b = run (plain, input);
    // The level only scales the output, so the two runs differ by one constant factor, 10^(24 /
    // 20) or about 15.85, and a single sample is enough to show it.
    EXPECT_NEAR (a.left[5000] / b.left[5000], std::pow (10.0, 24.0 / 20.0), 1e-3 * std::pow (10.0, 24.0 / 20.0));
}

TEST (Overdrive, NonFiniteInputIsNoticedAndResetRecovers)
{
    expectNonFiniteNoticedAndResetRecovers<Overdrive> ({ 0.8f, 0.4f, 3.0f }, stereoNoise (4800, 3u, 4u));
}

} // namespace
