/*
 * Checks the wah effect against formulas written out in the tests, using shared helpers to start
 * it, feed it signals and watch it sample by sample. A sweep position from 0 to 1 sets the cut-off
 * as 380 * (2300 / 380)^position; mode 0 takes it from the pedal, mode 1 lifts it with the input
 * envelope and mode 2 with an LFO. The first tests cover the filter response and each mode, then
 * come the retuning interval, the limits on parameters, extreme settings and recovery from
 * non-finite input. Each Wah is started with a sample rate and parameters before it is run
 * directly.
 */
#include "dsp/Wah.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{

using zarnel::Wah;
using namespace effecttest;

/** The wah's output response, from the analogue prototype of the state-variable filter
    mapped by the bilinear transform prewarped at the cut-off:
    2 k s / (s^2 + k s + 1) + share / (s^2 + k s + 1). */
double expectedWahGain (double sampleRate, double cutoff, double q, double frequency)
{
    // Both tangents come from the bilinear transform, so that s is exactly j when the frequency
    // equals the cut-off.
    const std::complex<double> s (0.0, std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate));
    const double k = 1.0 / q;
    const auto denominator = s * s + k * s + 1.0;
    // At the cut-off the denominator shrinks to j * k, leaving a magnitude of sqrt (4 + 0.36 * q),
    // about 2.52 for a Q of 6.5. At 0 Hz only the low-pass share 0.6 / sqrt (q) remains.
    return std::abs ((2.0 * k * s + 0.6 / std::sqrt (q)) / denominator);
}

//==============================================================================
struct ManualCase
{
    double sampleRate;
    float position, resonance;
    // Resonance maps linearly to Q as 2 + 9 * resonance, so 0, 0.5 and 1 give 2, 6.5 and 11. Pedal
    // position 0.5 gives the geometric mean of 380 and 2300, about 935 Hz.
    double expectedCutoff, expectedQ;
};

TEST (WahTest, ManualResponseFollowsPedalAndResonance)
{
    const ManualCase cases[] = {
        { 48000.0, 0.0f, 0.5f, 380.0, 6.5 },
        { 48000.0, 0.5f, 0.5f, 380.0 * std::sqrt (2300.0 / 380.0), 6.5 },
        { 48000.0, 1.0f, 0.5f, 2300.0, 6.5 },
        { 48000.0, 1.0f, 0.0f, 2300.0, 2.0 },
        { 44100.0, 0.25f, 1.0f, 380.0 * std::pow (2300.0 / 380.0, 0.25), 11.0 },
        { 4000.0, 1.0f, 0.5f, 1800.0, 6.5 },    // top limited to 0.45 of the rate
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.sampleRate << " position " << c.position
                                         << " resonance " << c.resonance);
        Wah::Params p;
        p.mode = 0;
        p.position = c.position;
        p.resonance = c.resonance;

        // One frequency at the cut-off and one on each side, so that the height of the peak and
        // both slopes are compared.
        for (const double factor : { 1.0, 0.5, 1.6 })
        {
            // Keeps the test tone below half the sample rate. It acts only in the 4000 Hz case,
            // where 1800 and 2880 both become 1600 Hz.
            const double frequency = std::min (c.expectedCutoff * factor, 0.4 * c.sampleRate);
            // A new object for each frequency keeps the ringing of one measurement out of the
            // next.
            Wah wah;
            start (wah, c.sampleRate, p);
            const double measured = measureSineGain (wah, c.sampleRate, frequency);

            // Read after the measurement, because the cut-off is set while samples are processed
            // and is still 0 right after the start.
            EXPECT_NEAR (wah.getCutoffHz(), c.expectedCutoff, c.expectedCutoff * 1.0e-4);
            EXPECT_NEAR (wah.getQ(), c.expectedQ, 1.0e-5);
            EXPECT_NEAR (measured, expectedWahGain (c.sampleRate, c.expectedCutoff, c.expectedQ, frequency),
                         2.0e-3 * measured) << "at " << frequency << " Hz";
        }
    }
}

// With constant input the band-pass part vanishes, so the settled output shows the low-pass share
// alone. The result does not depend on the cut-off, which is why no position is set.
TEST (WahTest, LowPassShareSetsTheDirectCurrentGain)
{
    const struct { float resonance; double share; } cases[] = {
        { 0.0f, 0.6 / std::sqrt (2.0) },    // about 0.424
        { 0.5f, 0.6 / std::sqrt (6.5) },
        { 1.0f, 0.6 / std::sqrt (11.0) },   // about 0.181
    };

    for (const auto& c : cases)
    {
        Wah::Params p;
        p.resonance = c.resonance;
        Wah wah;
        start (wah, 48000.0, p);

        // Half a second at 48 kHz is far longer than the filter rings, so the last sample can
        // stand for the settled value.
        Stereo dc { std::vector<float> (24000, 0.5f), std::vector<float> (24000, 0.5f) };
        const auto out = run (wah, dc);

        EXPECT_NEAR (out.left.back() / 0.5, c.share, 1.0e-4) << "resonance " << c.resonance;
        // Equal input must give bit-identical output on both sides, hence no tolerance.
        EXPECT_EQ (out.left.back(), out.right.back());
    }
}

//==============================================================================
TEST (WahTest, AutoModeFollowsTheEnvelope)
{
    // At sensitivity 0.5 the envelope gain is 0.5 * 40 * 0.5 + 1 = 11, so level 1 is clamped and
    // reaches the top. The fourth row has gain 1.4 and stays in between: 0.04 * 1.4 = 0.056, whose
    // root is about 0.237. In the last row the pedal is already at the top and leaves no room to
    // move.
    const struct { float position, sensitivity, level; } cases[] = {
        { 0.3f, 0.5f, 0.0f },     // silence stays at the pedal position
        { 0.3f, 0.0f, 0.25f },    // 0.3 + 0.5 * 0.7
        { 0.3f, 0.5f, 1.0f },     // loud: the top
        { 0.0f, 0.1f, 0.04f },
        { 1.0f, 0.0f, 0.1f },
    };

    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "position " << c.position << " sens " << c.sensitivity
                                         << " level " << c.level);
        Wah::Params p;
        p.mode = 1;
        p.position = c.position;
        p.sensitivity = c.sensitivity;
        Wah wah;
        start (wah, rate, p);

        // The envelope is taken from the mean of both channels.
        Stereo held { std::vector<float> (48000, c.level * 1.5f), std::vector<float> (48000, c.level * 0.5f) };
        // The output is not needed; the run only brings the envelope to its held value. The
        // channels carry 1.5 and 0.5 times the level, so following just one of them would give a
        // different position.
        run (wah, held);

        const double a = std::clamp ((c.sensitivity * 40.0 * c.sensitivity + 1.0) * c.level, 0.0, 1.0);
        // The root of the envelope covers the distance between the pedal and the top, so the pedal
        // sets the lowest point and the result cannot pass 1.
        const double expected = c.position + std::sqrt (a) * (1.0 - c.position);

        EXPECT_NEAR (wah.getSweepPosition(), expected, 1.0e-3);
        EXPECT_NEAR (wah.getCutoffHz(), 380.0 * std::pow (2300.0 / 380.0, expected), 2.0);

        // Once the playing stops, the sweep falls back to the pedal position.
        run (wah, silence (144000));
        EXPECT_NEAR (wah.getSweepPosition(), c.position, 1.0e-3);
        // A separate and tighter limit on the lower side: the fall may end slightly above the
        // pedal position but must not go under it, apart from float rounding.
        EXPECT_GE (wah.getSweepPosition(), c.position - 1.0e-6f);
    }
}

TEST (WahTest, LfoModeSweepsFromThePedalToTheTopAtTheRate)
{
    const struct { float rateHz, position; double effectiveHz; } cases[] = {
        { 0.5f, 0.2f, 0.5 },
        { 5.0f, 0.0f, 5.0 },
        { 50.0f, 0.4f, 20.0 },   // limited to 20 Hz
    };

    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rateHz);
        Wah::Params p;
        p.mode = 2;
        p.position = c.position;
        p.rateHz = c.rateHz;
        Wah wah;
        start (wah, rate, p);

        // The period is measured between upward crossings of the middle of the sweep. Smoothing
        // makes the span smaller at fast rates, but the sweep still passes the middle once per
        // cycle in each direction.
        const double middle = c.position + 0.5 * (1.0 - c.position);
        // Five LFO cycles plus one second, which is 528000 samples at 0.5 Hz and 60000 at 20 Hz.
        const int total = (int) (rate * 5.0 / c.effectiveHz) + (int) rate;
        const auto trace = traceSweep (wah, total, (int) rate / 10, middle);

        // An assertion rather than an expectation, since a period from too few crossings would
        // mean nothing.
        ASSERT_GE (trace.upwardCrossings.size(), 3u);
        // The period is counted in samples: 96000 at 0.5 Hz, and 2400 for the row that asks for 50
        // Hz but is limited to 20.
        EXPECT_NEAR (trace.period(), rate / c.effectiveHz, 1.0e-3 * rate / c.effectiveHz);

        if (c.effectiveHz < 1.0)
        {
            // Slow enough for the 15 ms smoothing not to shrink the span.
            EXPECT_NEAR (trace.lowest, c.position, 5.0e-3);
            EXPECT_NEAR (trace.highest, 1.0, 5.0e-3);
        }
    }
}

TEST (WahTest, RetunesOnTheFirstSampleAndThenEveryFourth)
{
    // A fast LFO from the bottom keeps the sweep moving all the time.
    Wah::Params p;
    p.mode = 2;
    p.position = 0.0f;
    p.rateHz = 20.0f;
    Wah wah;
    start (wah, 48000.0, p);
    // The cut-off starts at 0, so the first tuning counts as a change and must appear at index 0
    // below.
    EXPECT_EQ (wah.getCutoffHz(), 0.0f);

    const auto changes = samplesWhereValueChanges (wah, stereoNoise (2400), [] (const Wah& w) { return w.getCutoffHz(); });
    // 2400 samples are one LFO cycle and allow at most 600 retunings. The lower limit leaves room
    // for steps where the cut-off happens to stay the same, and keeps the loop below from passing
    // on an almost empty list.
    ASSERT_GT (changes.size(), 500u);
    EXPECT_EQ (changes.front(), 0);

    for (const int i : changes)
        ASSERT_EQ (i % 4, 0) << i;
}

//==============================================================================
TEST (WahTest, OutOfRangeParamsActAsTheirClampedValues)
{
    // Sensitivity is the same in all rows, as none of them uses the envelope mode.
    auto make = [] (int mode, float position, float resonance, float rateHz)
    {
        Wah::Params p;
        p.mode = mode;
        p.position = position;
        p.resonance = resonance;
        p.sensitivity = 0.7f;
        p.rateHz = rateHz;
        return p;
    };

    // Position and resonance are limited to 0..1 and the LFO rate to 0.01..20 Hz. The mode is not
    // moved to the nearest valid number: 3 would then become the LFO mode 2, but it has to act as
    // 0.
    const struct { Wah::Params raw, clamped; } cases[] = {
        { make (0, -0.5f, 0.5f, 1.0f), make (0, 0.0f, 0.5f, 1.0f) },
        { make (0, 1.5f, 0.5f, 1.0f), make (0, 1.0f, 0.5f, 1.0f) },
        { make (0, 0.5f, -1.0f, 1.0f), make (0, 0.5f, 0.0f, 1.0f) },
        { make (0, 0.5f, 3.0f, 1.0f), make (0, 0.5f, 1.0f, 1.0f) },
        { make (2, 0.3f, 0.5f, 0.0f), make (2, 0.3f, 0.5f, 0.01f) },
        { make (2, 0.3f, 0.5f, 100.0f), make (2, 0.3f, 0.5f, 20.0f) },
        { make (3, 0.3f, 0.5f, 5.0f), make (0, 0.3f, 0.5f, 5.0f) },    // unknown modes act as manual
        { make (-1, 0.3f, 0.5f, 5.0f), make (0, 0.3f, 0.5f, 5.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.raw.mode << " position " << c.raw.position
                                         << " resonance " << c.raw.resonance << " rate " << c.raw.rateHz);
        expectSameOutput<Wah> (c.raw, c.clamped, stereoNoise (9600));
    }
}

TEST (WahTest, StaysFiniteAtEveryRateAndModeAndSilenceStaysSilent)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int mode : { 0, 1, 2 })
        {
            // Both ends of the resonance range are combined with full sensitivity and the fastest
            // LFO, so each mode runs with its strongest movement.
            for (const float resonance : { 0.0f, 1.0f })
            {
                Wah::Params p;
                p.mode = mode;
                p.position = 0.8f;
                p.resonance = resonance;
                p.sensitivity = 1.0f;
                p.rateHz = 20.0f;
                SCOPED_TRACE (testing::Message() << "rate " << rate << " mode " << mode << " resonance " << resonance);
                expectBoundedAndSilent<Wah> (p, rate, 50.0f);
            }
        }
    }

    // A rate of 0 or less is taken as 44100.
    Wah zero, standard;
    start (zero, 0.0, Wah::Params {});
    start (standard, 44100.0, Wah::Params {});
    // Exact equality works only because stereoNoise returns the same samples on each call and both
    // objects take the same path.
    EXPECT_EQ (run (zero, stereoNoise (2048)).left, run (standard, stereoNoise (2048)).left);
}

TEST (WahTest, NonFiniteInputIsNoticedAndResetRecovers)
{
    // After the reset the sweep starts from the pedal position again, as in a fresh object.
    for (const int mode : { 0, 1, 2 })
    {
        Wah::Params p;
        p.mode = mode;
        // A pedal position away from both ends, so a sweep that restarted at 0 or 1 would differ
        // from one starting at the pedal.
        p.position = 0.4f;
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        expectNonFiniteNoticedAndResetRecovers<Wah> (p, stereoNoise (4800));
    }
}

} // namespace
