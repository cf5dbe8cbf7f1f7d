// The noise gate at sample level: lookahead, floors, modes, timing, key filters, sidechain key,
// listen, bypass, the meter history and parameter clamping.

#include "dsp/Roruz.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::Roruz;

constexpr double pi = 3.14159265358979323846;

using Signal = std::vector<float>;
using effecttest::noise;

Signal constant (int count, float value) { return Signal ((size_t) count, value); }

Signal concat (Signal a, const Signal& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Signal sine (int count, double frequency, double rate, float amplitude)
{
    Signal s ((size_t) count);
    for (int i = 0; i < count; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * frequency * i / rate);
    return s;
}

/** A slow rising ramp: every delayed copy of it is told apart by its value. */
Signal ramp (int count, float slope)
{
    Signal s ((size_t) count);
    for (int i = 0; i < count; ++i)
        s[(size_t) i] = slope * (float) i;
    return s;
}

struct Stereo
{
    Signal left, right;
};

/** Runs the gate over a signal in blocks, optionally with key buffers, and returns its output. */
Stereo run (Roruz& gate, const Signal& left, const Signal& right,
            const Signal* keyLeft = nullptr, const Signal* keyRight = nullptr, int block = 64)
{
    Stereo out { left, right };
    const int n = (int) left.size();

    for (int start = 0; start < n; start += block)
    {
        const int length = std::min (block, n - start);
        gate.process (out.left.data() + start, out.right.data() + start, length,
                      keyLeft != nullptr ? keyLeft->data() + start : nullptr,
                      keyRight != nullptr ? keyRight->data() + start : nullptr);
    }

    return out;
}

Stereo run (Roruz& gate, const Signal& both) { return run (gate, both, both); }

/** Runs the samples [from, to) of a signal through the gate. */
Stereo runPart (Roruz& gate, const Signal& in, size_t from, size_t to)
{
    return run (gate, Signal (in.begin() + (long) from, in.begin() + (long) to));
}

/** Runs the first split samples, changes the parameters and returns the output of the rest. */
Stereo runThenSet (Roruz& gate, const Signal& in, size_t split, const Roruz::Params& next)
{
    runPart (gate, in, 0, split);
    gate.setParams (next);
    return runPart (gate, in, split, in.size());
}

/** A 10 ms ramp at 48 kHz, k + 1 steps after its start. */
float rampAfter (size_t k) { return std::min ((float) (k + 1) / 480.0f, 1.0f); }

/** The smoothstep of the lookahead crossfade, k + 1 steps after its start. */
float smoothstepAfter (size_t k)
{
    const float x = rampAfter (k);
    return x * x * (3.0f - 2.0f * x);
}

/** The default record with another threshold and lookahead. */
Roruz::Params withThreshold (float thresholdDb, float lookaheadMs = 0.0f)
{
    Roruz::Params p;
    p.threshold = thresholdDb;
    p.lookahead = lookaheadMs;
    return p;
}

Roruz::Params transparent()
{
    // Range 0 dB: the floor is unity gain, so the gate never attenuates.
    Roruz::Params p;
    p.range = 0.0f;
    return p;
}

void start (Roruz& gate, const Roruz::Params& p, double rate = 48000.0)
{
    gate.setParams (p);
    gate.prepare (rate);
}

double rms (const Signal& s, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) s[i] * s[i];
    return std::sqrt (sum / (double) (to - from));
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

//==============================================================================
TEST (RoruzTest, LookaheadSamplesRoundsTheClampedTime)
{
    struct Case { double rate; float ms; int expected; };
    const Case cases[] = {
        { 48000.0, 5.0f, 240 },   { 48000.0, 2.0f, 96 },     { 44100.0, 10.0f, 441 },
        { 44100.0, 20.0f, 441 },  { 48000.0, -3.0f, 0 },     { 96000.0, 2.5f, 240 },
        { 1000.0, 2.5f, 3 },      { 1000.0, 1.49f, 1 },      { 44100.0, 0.01f, 0 },
        { 192000.0, 10.0f, 1920 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Roruz::lookaheadSamples (c.rate, c.ms), c.expected) << c.rate << " Hz, " << c.ms << " ms";
}

TEST (RoruzTest, LookaheadLinesHoldTenMillisecondsWithMargin)
{
    // The smallest power of two, at least 16, holding round (10 ms x rate) + 1 + 8 samples.
    struct Case { double rate; int size; };
    const Case cases[] = { { 48000.0, 512 }, { 44100.0, 512 }, { 96000.0, 1024 }, { 192000.0, 2048 },
                           { 0.0, 512 },     { -1.0, 512 },     { 1000.0, 32 },    { 100.0, 16 } };

    for (const auto& c : cases)
    {
        Roruz gate;
        gate.prepare (c.rate);
        EXPECT_EQ (gate.getLookaheadLineSize(), c.size) << c.rate;
    }
}

TEST (RoruzTest, OpenGatePassesTheInputDelayedByTheLookahead)
{
    struct Case { double rate; float ms; int delay; };
    const Case cases[] = { { 48000.0, 5.0f, 240 }, { 48000.0, 0.0f, 0 }, { 44100.0, 10.0f, 441 },
                           { 96000.0, 10.0f, 960 }, { 192000.0, 10.0f, 1920 }, { 0.0, 10.0f, 441 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.ms << " ms");
        Roruz gate;
        auto p = transparent();
        p.lookahead = c.ms;
        start (gate, p, c.rate);

        const auto in = noise (6000, 7, 0.5f);
        const auto out = run (gate, in, in);

        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = (int) i >= c.delay ? in[i - (size_t) c.delay] : 0.0f;
            ASSERT_EQ (out.left[i], expected) << i;
            ASSERT_EQ (out.right[i], expected) << i;
        }
    }
}

TEST (RoruzTest, LookaheadOpensTheGateBeforeTheSoundArrives)
{
    Roruz gate;
    auto p = withThreshold (-40.0f, 5.0f);
    start (gate, p);

    // Silence, then a burst: the gate opens as the burst enters the line, and the attack
    // (0.5 ms) is over by the time it leaves it 240 samples later.
    const auto in = concat (constant (2000, 0.0f), sine (2000, 1000.0, 48000.0, 0.5f));
    const auto out = run (gate, in);

    for (size_t i = 0; i < 2240; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;

    for (size_t i = 2240; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], in[i - 240]) << i;
}

TEST (RoruzTest, FloorsAndMixOfAClosedGate)
{
    struct Case { float range; float mix; float gain; };
    const Case cases[] = {
        { -80.0f, 1.0f, 0.0f },             // full cut
        { -120.0f, 1.0f, 0.0f },            // below -80 cuts fully as well
        { -20.0f, 1.0f, 0.1f },             // never below 0.1
        { -6.0f, 1.0f, 0.5011872f },
        { 0.0f, 1.0f, 1.0f },
        { 6.0f, 1.0f, 1.0f },               // above 0 acts as 0
        { -80.0f, 0.5f, 0.5f },             // 1 + (0 - 1) x 0.5
        { -20.0f, 0.5f, 0.55f },            // 1 + (0.1 - 1) x 0.5
        { -80.0f, 0.0f, 1.0f },             // dry
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "range " << c.range << " mix " << c.mix);
        Roruz gate;
        auto p = withThreshold (-40.0f);
        p.range = c.range;
        p.mix = c.mix;
        p.lookahead = 2.0f;
        start (gate, p);

        // -60 dB noise never reaches the -40 dB threshold.
        const auto in = noise (4800, 3, 0.001f);
        const auto out = run (gate, in);

        for (size_t i = 96; i < in.size(); ++i)
            ASSERT_NEAR (out.left[i], c.gain * in[i - 96], 1.0e-9f) << i;
    }
}

//==============================================================================
// Timing. The key is the input (a constant level, so the detector follows it exactly); the
// lookahead is 0, so the gain is the output divided by the input.

struct TimingCase
{
    float range;
    float hold;
};

/** Loud (-6 dB) for 100 ms, then -40 dB: the gate (threshold -20, hysteresis 6) closes. */
std::vector<double> gainAfterDrop (const TimingCase& c, int dropAt, int total)
{
    Roruz gate;
    auto p = withThreshold (-20.0f);
    p.hysteresis = 6.0f;
    p.range = c.range;
    p.hold = c.hold;
    p.release = 120.0f;
    start (gate, p);

    const auto in = concat (constant (dropAt, 0.5f), constant (total - dropAt, 0.01f));
    const auto out = run (gate, in);

    std::vector<double> gain (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        gain[i] = (double) out.left[i] / in[i];
    return gain;
}

int firstBelowUnity (const std::vector<double>& gain, int from)
{
    for (int i = from; i < (int) gain.size(); ++i)
        if (gain[(size_t) i] < 1.0)
            return i;
    return -1;
}

TEST (RoruzTest, HoldThenReleaseFallsByTheRangeDepth)
{
    constexpr int drop = 4800;
    constexpr int total = drop + 20000;
    const int releaseSamples = 5760; // 120 ms

    // After the drop the detector holds 15 ms (720 samples), then decays with 2 ms until it
    // passes the close threshold (-26 dB) after 96 x ln (0.5 / 10^-1.3) = 220.8 samples; the
    // gate then holds for the hold time before the gain starts to fall.
    const int detectorDone = 719 + 221;

    for (const TimingCase c : { TimingCase { -80.0f, 30.0f }, TimingCase { -80.0f, 100.0f },
                                TimingCase { -20.0f, 30.0f }, TimingCase { -40.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << "range " << c.range << " hold " << c.hold);
        const auto gain = gainAfterDrop (c, drop, total);

        for (int i = 100; i < drop; ++i)
            ASSERT_EQ (gain[(size_t) i], 1.0) << i;

        const int closing = firstBelowUnity (gain, drop);
        const int holdSamples = (int) (c.hold * 48.0f);
        EXPECT_NEAR (closing - drop, detectorDone + holdSamples, 2);

        // Exponential fall of D dB over the release time: half of it after half the time.
        const double depth = c.range <= -80.0f ? 80.0 : -c.range;
        EXPECT_NEAR (toDb (gain[(size_t) (closing + releaseSamples / 2 - 1)]), -depth / 2.0, 0.05);

        if (c.range <= -80.0f)
        {
            EXPECT_GT (gain[(size_t) (closing + releaseSamples - 20)], 0.0);
            // Once it falls below 1e-4 the gain snaps to exactly 0.
            for (int i = closing + releaseSamples + 5; i < total; ++i)
                ASSERT_EQ (gain[(size_t) i], 0.0) << i;
        }
        else
        {
            const double floor = std::pow (10.0, c.range / 20.0);
            for (int i = closing + releaseSamples + 5; i < total; ++i)
                ASSERT_NEAR (gain[(size_t) i], floor, 1.0e-5) << i;
        }
    }

    // The hold adds exactly its length.
    const auto short_ = gainAfterDrop ({ -80.0f, 30.0f }, drop, total);
    const auto long_ = gainAfterDrop ({ -80.0f, 100.0f }, drop, total);
    EXPECT_EQ (firstBelowUnity (long_, drop) - firstBelowUnity (short_, drop), 70 * 48);
}

TEST (RoruzTest, AttackRisesLinearlyAcrossTheRange)
{
    for (const float range : { -80.0f, -20.0f })
    {
        SCOPED_TRACE (range);
        Roruz gate;
        auto p = withThreshold (-20.0f);
        p.range = range;
        p.attack = 1.0f; // 48 samples
        start (gate, p);

        constexpr int onset = 1000;
        const auto in = concat (constant (onset, 0.001f), constant (500, 0.5f));
        const auto out = run (gate, in);

        const double floor = range <= -80.0f ? 0.0 : 0.1;
        for (int k = 0; k < 500; ++k)
        {
            const double expected = std::min (floor + (k + 1) * (1.0 - floor) / 48.0, 1.0);
            ASSERT_NEAR (out.left[(size_t) (onset + k)] / 0.5, expected, 1.0e-5) << k;
        }
    }
}

TEST (RoruzTest, DuckPullsTheGainDownOverTheAttackAndBackUpOverTheRelease)
{
    Roruz gate;
    Roruz::Params p;
    p.mode = Roruz::duckMode;
    p.threshold = -20.0f;
    p.hysteresis = 6.0f;
    p.range = -20.0f;
    p.attack = 10.0f;   // 480 samples
    p.hold = 30.0f;
    p.release = 120.0f; // 5760 samples
    start (gate, p);

    constexpr int drop = 4800;
    const auto in = concat (constant (drop, 0.5f), constant (12000, 0.01f));
    const auto out = run (gate, in);
    auto gain = [&] (int i) { return (double) out.left[(size_t) i] / in[(size_t) i]; };

    // Falls by 20 dB over 480 samples, then rests on the floor.
    EXPECT_NEAR (toDb (gain (239)), -10.0, 0.02);
    EXPECT_NEAR (gain (479), 0.1, 1.0e-4);
    for (int i = 480; i < drop; ++i)
        ASSERT_NEAR (gain (i), 0.1, 1.0e-6) << i;

    // After the detector and the hold the gate closes and the ducker rises linearly.
    int rising = -1;
    for (int i = drop; i < (int) in.size() && rising < 0; ++i)
        if (gain (i) > 0.1 + 1.0e-6)
            rising = i;

    EXPECT_NEAR (rising - drop, 940 + 1440, 2);
    for (int k : { 0, 1000, 2879, 5000 })
        EXPECT_NEAR (gain (rising + k), 0.1 + (k + 1) * 0.9 / 5760.0, 1.0e-4) << k;
    EXPECT_EQ (gain (rising + 5770), 1.0);
}

TEST (RoruzTest, KeyBetweenTheThresholdsKeepsTheGateAsItIs)
{
    // Threshold -20, hysteresis 10: -25 dB lies between the close and the open threshold.
    for (const int mode : { (int) Roruz::gateMode, (int) Roruz::duckMode })
    {
        for (const bool openFirst : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << (openFirst ? " opened first" : " closed"));
            Roruz gate;
            Roruz::Params p;
            p.mode = mode;
            p.threshold = -20.0f;
            p.hysteresis = 10.0f;
            p.range = -80.0f;
            start (gate, p);

            const float between = 0.056234f; // -25 dB
            const auto in = concat (constant (openFirst ? 2000 : 0, 0.5f), constant (96000, between));
            const auto out = run (gate, in);

            const bool open = openFirst;
            const float expectedGain = (mode == Roruz::gateMode) == open ? 1.0f : 0.0f;

            for (size_t i = in.size() - 90000; i < in.size(); ++i)
                ASSERT_EQ (out.left[i], expectedGain * in[i]) << i;
        }
    }
}

TEST (RoruzTest, ExpandAttenuatesBelowTheThresholdWithASoftKnee)
{
    // Gain in dB for a level e dB from the threshold, knee width H:
    //   e >= 0: 0;  -H < e < 0: -e^2 / (2H);  e <= -H: e + H / 2;  never below the floor.
    struct Case { float hysteresis; float range; float levelDb; double gainDb; };
    const Case cases[] = {
        { 0.0f, -80.0f, -50.0f, -10.0 }, // 1:2 with no knee
        { 0.0f, -80.0f, -60.0f, -20.0 },
        { 0.0f, -80.0f, -70.0f, -30.0 },
        { 12.0f, -80.0f, -43.0f, -0.375 },
        { 12.0f, -80.0f, -46.0f, -1.5 },
        { 12.0f, -80.0f, -52.0f, -6.0 },   // at the knee's lower end
        { 12.0f, -80.0f, -64.0f, -18.0 },
        { 0.0f, -20.0f, -80.0f, -20.0 },   // held up by the floor
        { 12.0f, -80.0f, -39.0f, 0.0 },    // above the threshold: open
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "H " << c.hysteresis << " range " << c.range << " level " << c.levelDb);
        Roruz gate;
        Roruz::Params p;
        p.mode = Roruz::expandMode;
        p.threshold = -40.0f;
        p.hysteresis = c.hysteresis;
        p.range = c.range;
        start (gate, p);

        const float level = (float) std::pow (10.0, c.levelDb / 20.0);
        const auto in = constant (9600, level);
        const auto out = run (gate, in);

        for (size_t i = 4800; i < in.size(); i += 97)
            ASSERT_NEAR (toDb (out.left[i] / level), c.gainDb, 0.01) << i;
    }
}

TEST (RoruzTest, ExpandHoldsOpenAfterTheKeyFalls)
{
    Roruz gate;
    Roruz::Params p;
    p.mode = Roruz::expandMode;
    p.threshold = -20.0f;
    p.hysteresis = 0.0f;
    p.hold = 50.0f;
    start (gate, p);

    // Above the threshold, then -60 dB: the gain stays at 1 until the detector has fallen
    // below the threshold and the hold has run out.
    const auto in = concat (constant (4800, 0.5f), constant (19200, 0.001f));
    const auto out = run (gate, in);

    // 719 held samples, then 96 x ln (0.5 / 0.1) = 154.5 samples of decay, then 2400 of hold.
    const int stillOpen = 4800 + 719 + 154 + 2400 - 5;
    for (int i = 4800; i < stillOpen; ++i)
        ASSERT_EQ (out.left[(size_t) i], in[(size_t) i]) << i;

    EXPECT_LT (out.left[(size_t) (stillOpen + 20)], in[(size_t) (stillOpen + 20)]);
    EXPECT_NEAR (toDb (out.left.back() / 0.001), -40.0, 0.01); // 40 dB below the threshold
}

//==============================================================================
// Key filters, heard through listen: the filtered key replaces the output.

/** |H| of a fourth-order Butterworth made by the bilinear transform with its corner prewarped. */
double butterworth (double f, double corner, double rate, bool highPass)
{
    const double ratio = std::tan (pi * f / rate) / std::tan (pi * corner / rate);
    return 1.0 / std::sqrt (1.0 + std::pow (highPass ? 1.0 / ratio : ratio, 8.0));
}

TEST (RoruzTest, KeyFiltersAreFourthOrderButterworth)
{
    struct Case { float highPass, lowPass; double frequency; };
    const Case cases[] = {
        { 1000.0f, 20000.0f, 500.0 },  { 1000.0f, 20000.0f, 1000.0 }, { 1000.0f, 20000.0f, 2000.0 },
        { 20.0f, 2000.0f, 1000.0 },    { 20.0f, 2000.0f, 2000.0 },    { 20.0f, 2000.0f, 4000.0 },
        { 250.0f, 4000.0f, 500.0 },    { 250.0f, 4000.0f, 250.0 },    { 250.0f, 4000.0f, 8000.0 },
    };

    constexpr double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "HP " << c.highPass << " LP " << c.lowPass << " at " << c.frequency);
        Roruz gate;
        Roruz::Params p;
        p.listen = true;
        p.keyHighPass = c.highPass;
        p.keyLowPass = c.lowPass;
        start (gate, p, rate);

        const auto in = sine (48000, c.frequency, rate, 0.5f);
        const auto out = run (gate, in);

        double expected = 1.0;
        if (c.highPass > 20.5f)
            expected *= butterworth (c.frequency, c.highPass, rate, true);
        if (c.lowPass < 19990.0f)
            expected *= butterworth (c.frequency, c.lowPass, rate, false);

        const double measured = rms (out.left, 43200, 48000) / (0.5 / std::sqrt (2.0));
        EXPECT_NEAR (toDb (measured), toDb (expected), 0.02);
        EXPECT_NEAR (rms (out.right, 43200, 48000), rms (out.left, 43200, 48000), 1.0e-6);
    }
}

TEST (RoruzTest, KeyFiltersSwitchOffAtTheirEnds)
{
    struct Case { double rate; float highPass, lowPass; bool filtered; };
    const Case cases[] = {
        { 48000.0, 20.0f, 20000.0f, false },   // the defaults: no key filter
        { 48000.0, 20.5f, 19990.0f, false },
        { 48000.0, 5.0f, 30000.0f, false },
        { 48000.0, 21.0f, 20000.0f, true },
        { 48000.0, 20.0f, 19989.0f, true },
        { 32000.0, 20.0f, 15000.0f, false },   // at or above 0.45 x rate the low-pass is off
        { 32000.0, 20.0f, 14000.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, HP " << c.highPass << " LP " << c.lowPass);
        Roruz gate;
        auto p = withThreshold (0.0f); // closed, so the output is the key alone
        p.listen = true;
        p.lookahead = 5.0f; // the key is heard undelayed
        p.keyHighPass = c.highPass;
        p.keyLowPass = c.lowPass;
        start (gate, p, c.rate);

        const auto in = noise (4096, 11, 0.5f);
        const auto out = run (gate, in);

        double difference = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
            difference = std::max (difference, (double) std::abs (out.left[i] - in[i]));

        if (c.filtered)
            EXPECT_GT (difference, 1.0e-3);
        else
            EXPECT_EQ (difference, 0.0);
    }
}

TEST (RoruzTest, KeyFilterFrequencyGlides)
{
    constexpr double rate = 48000.0;
    Roruz gate;
    Roruz::Params p;
    p.listen = true;
    p.keyHighPass = 100.0f;
    start (gate, p, rate);

    const auto tone = sine (48000, 1000.0, rate, 0.5f);
    p.keyHighPass = 4000.0f;
    const auto out = runThenSet (gate, tone, 9600, p);

    // A few milliseconds after the change the corner has hardly moved.
    double earlyPeak = 0.0;
    for (size_t i = 0; i < 96; ++i)
        earlyPeak = std::max (earlyPeak, (double) std::abs (out.left[i]));
    EXPECT_GT (earlyPeak, 0.45);

    // Later the 4 kHz design holds.
    const double settled = rms (out.left, 33600, 38400) / (0.5 / std::sqrt (2.0));
    EXPECT_NEAR (toDb (settled), toDb (butterworth (1000.0, 4000.0, rate, true)), 0.05);
}

//==============================================================================
// Key source.

TEST (RoruzTest, ExternalKeyOpensTheGate)
{
    struct Case { bool external; bool withKey; bool opens; };
    const Case cases[] = {
        { true, true, true },      // the sidechain is loud
        { true, false, false },    // no key buffer: the quiet input keys
        { false, true, false },    // internal key: the sidechain is ignored
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.external ? "external" : "internal") << (c.withKey ? " with key" : ""));
        Roruz gate;
        auto p = withThreshold (-30.0f);
        p.keyExternal = c.external;
        start (gate, p);

        const auto in = noise (4800, 5, 0.001f);
        const auto key = sine (4800, 200.0, 48000.0, 0.5f);
        const auto out = run (gate, in, in, c.withKey ? &key : nullptr, nullptr);

        for (size_t i = 2400; i < in.size(); ++i)
            ASSERT_EQ (out.left[i], c.opens ? in[i] : 0.0f) << i;
    }
}

TEST (RoruzTest, ListenHearsTheKeyAndALeftKeyServesBothChannels)
{
    const auto inL = noise (2048, 1, 0.25f);
    const auto inR = noise (2048, 2, 0.25f);
    const auto keyL = noise (2048, 3, 0.5f);
    const auto keyR = noise (2048, 4, 0.5f);

    struct Case { bool external; bool withRight; const Signal* wantL; const Signal* wantR; };
    const Case cases[] = {
        { true, true, &keyL, &keyR },
        { true, false, &keyL, &keyL },
        { false, true, &inL, &inR },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.external ? "external" : "internal") << (c.withRight ? " stereo key" : " left key"));
        Roruz gate;
        auto p = withThreshold (0.0f); // closed, so the output is the key alone
        p.listen = true;
        p.keyExternal = c.external;
        start (gate, p);

        const auto out = run (gate, inL, inR, &keyL, c.withRight ? &keyR : nullptr);

        for (size_t i = 0; i < inL.size(); ++i)
        {
            ASSERT_EQ (out.left[i], (*c.wantL)[i]) << i;
            ASSERT_EQ (out.right[i], (*c.wantR)[i]) << i;
        }
    }
}

//==============================================================================
// Fades: bypass, listen and mix move over 10 ms.

TEST (RoruzTest, BypassAndListenFadeInOverTenMilliseconds)
{
    // A closed gate with full cut puts out exactly 0, so a fade shows as fade x signal.
    struct Case { bool bypass; bool listen; };
    for (const Case c : { Case { true, false }, Case { false, true } })
    {
        SCOPED_TRACE (c.bypass ? "bypass" : "listen");
        Roruz gate;
        auto p = withThreshold (-20.0f, 5.0f);
        start (gate, p);

        const auto in = noise (4800, 9, 0.01f); // -40 dB: the gate stays closed

        for (float v : runPart (gate, in, 0, 2400).left)
            ASSERT_EQ (v, 0.0f);

        p.bypassed = c.bypass;
        p.listen = c.listen;
        gate.setParams (p);
        const auto out = runPart (gate, in, 2400, in.size());

        for (size_t k = 0; k < out.left.size(); ++k)
        {
            // Bypass gives the delayed input, listen the undelayed key.
            const float source = c.bypass ? in[2400 + k - 240] : in[2400 + k];
            ASSERT_NEAR (out.left[k], rampAfter (k) * source, 2.0e-6f) << k;
        }
    }
}

TEST (RoruzTest, BypassedFromTheStartIsTheDelayedInput)
{
    for (const float threshold : { -100.0f, -20.0f, 0.0f })
    {
        SCOPED_TRACE (threshold);
        Roruz gate;
        auto p = withThreshold (threshold);
        p.output = 12.0f;
        p.lookahead = 5.0f;
        p.bypassed = true;
        start (gate, p);

        const auto in = concat (noise (3000, 4, 0.01f), noise (3000, 5, 0.8f));
        const auto out = run (gate, in);

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out.left[i], i >= 240 ? in[i - 240] : 0.0f, 1.0e-6f) << i;
    }
}

TEST (RoruzTest, MixGlidesOverTenMilliseconds)
{
    Roruz gate;
    auto p = withThreshold (-20.0f);
    start (gate, p);

    p.mix = 0.0f;
    const auto out = runThenSet (gate, constant (4800, 0.01f), 2400, p);

    // Gain 0, so the output is (1 - current mix) x input, the mix falling by 1/480 a sample.
    for (size_t k = 0; k < out.left.size(); ++k)
        ASSERT_NEAR (out.left[k] / 0.01f, rampAfter (k), 1.0e-4f) << k;
}

//==============================================================================
// Lookahead changes.

TEST (RoruzTest, LookaheadChangeCrossfadesWithASmoothstep)
{
    Roruz gate;
    auto p = transparent();
    p.lookahead = 5.0f;
    start (gate, p);

    constexpr float slope = 1.0e-4f;
    const auto in = ramp (6000, slope);
    p.lookahead = 2.0f;
    const auto out = runThenSet (gate, in, 2000, p);

    float largestStep = 0.0f;
    for (size_t k = 0; k < out.left.size(); ++k)
    {
        const size_t n = 2000 + k;
        const float expected = in[n - 240] + (in[n - 96] - in[n - 240]) * smoothstepAfter (k);
        ASSERT_NEAR (out.left[k], expected, 2.0e-5f) << k;

        if (k > 0)
            largestStep = std::max (largestStep, out.left[k] - out.left[k - 1]);
    }

    // No click: the output never steps by more than the ramp plus the glide (1.45 x slope).
    EXPECT_LT (largestStep, 1.5f * slope);
    EXPECT_EQ (out.left.back(), in[in.size() - 1 - 96]);
}

TEST (RoruzTest, ChangeDuringACrossfadeStartsFromTheDominantDelay)
{
    // From 240 towards 96 samples, interrupted by a change to 0: before half way the fade
    // starts again from 240, after half way from 96.
    struct Case { int interruptedAfter; int from; };
    for (const Case c : { Case { 100, 240 }, Case { 300, 96 } })
    {
        SCOPED_TRACE (c.interruptedAfter);
        Roruz gate;
        auto p = transparent();
        p.lookahead = 5.0f;
        start (gate, p);

        const auto in = ramp (6000, 1.0e-4f);
        runPart (gate, in, 0, 2000);

        p.lookahead = 2.0f;
        gate.setParams (p);
        const size_t second = 2000 + (size_t) c.interruptedAfter;
        runPart (gate, in, 2000, second);

        p.lookahead = 0.0f;
        gate.setParams (p);
        const auto out = runPart (gate, in, second, in.size());

        for (size_t k = 0; k < out.left.size(); ++k)
        {
            const size_t n = second + k;
            const float old = in[n - (size_t) c.from];
            ASSERT_NEAR (out.left[k], old + (in[n] - old) * smoothstepAfter (k), 2.0e-5f) << k;
        }
    }
}

TEST (RoruzTest, RapidLookaheadChangesStayWithinTheLastTenMilliseconds)
{
    Roruz gate;
    auto p = transparent();
    start (gate, p);

    // Every output sample blends samples of the last 480 (10 ms); a read past the line would
    // bring older values of the ramp.
    constexpr float slope = 1.0e-5f;
    const auto in = ramp (48000, slope);
    Stereo out { in, in };
    const float settings[] = { 10.0f, 0.0f, 7.3f, 10.0f, 0.2f, 9.9f, 3.0f };

    for (int start = 0, step = 0; start < (int) in.size(); start += 64, ++step)
    {
        p.lookahead = settings[(size_t) step % 7];
        gate.setParams (p);
        gate.process (out.left.data() + start, out.right.data() + start, 64);
    }

    for (size_t n = 480; n < in.size(); ++n)
    {
        ASSERT_GE (out.left[n], in[n - 480] - 1.0e-6f) << n;
        ASSERT_LE (out.left[n], in[n] + 1.0e-6f) << n;
    }
}

TEST (RoruzTest, ResetClearsTheLinesAndClosesTheGate)
{
    Roruz gate;
    auto p = withThreshold (-60.0f, 10.0f);
    start (gate, p);
    run (gate, noise (4800, 8, 0.5f));

    gate.reset();
    const auto out = run (gate, constant (480, 0.0f));
    for (float v : out.left)
        ASSERT_EQ (v, 0.0f);

    Roruz::MeterFrame frames[4];
    EXPECT_EQ (gate.meterHistory.read (frames, 4), 2u); // two frames of silence since the reset
}

//==============================================================================
// Meter history.

TEST (RoruzTest, MeterHistoryIsEmptyAfterReset)
{
    Roruz gate;
    gate.prepare (48000.0);

    std::vector<Roruz::MeterFrame> frames (2000, Roruz::MeterFrame { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f });
    EXPECT_EQ (gate.meterHistory.read (frames.data(), 2000), 0u);

    for (size_t i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (frames[i].inputDb, -100.0f);
        ASSERT_EQ (frames[i].detectorDb, -100.0f);
        ASSERT_EQ (frames[i].outputDb, -100.0f);
        ASSERT_EQ (frames[i].gainDb, 0.0f);
        ASSERT_EQ (frames[i].open, 0.0f);
    }

    // Only 1024 frames are handed out of a request for 2000.
    EXPECT_EQ (frames[1024].inputDb, 1.0f);
    EXPECT_EQ (frames[1999].open, 1.0f);

    EXPECT_EQ (gate.meterHistory.read (frames.data(), -3), 0u);
}

TEST (RoruzTest, MeterFramesDescribeEveryFiveMilliseconds)
{
    Roruz gate;
    auto p = withThreshold (-20.0f);
    p.range = -40.0f;
    start (gate, p);

    // Frame 0 and 1: closed (-40 dB input); frames 2 and 3: open (-6 dB input); then one
    // incomplete frame.
    const auto in = concat (constant (480, 0.01f), constant (600, 0.5f));
    run (gate, in);

    Roruz::MeterFrame frames[6];
    EXPECT_EQ (gate.meterHistory.read (frames, 6), 4u);

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (frames[i].inputDb, -100.0f) << i;

    const double quiet = toDb (0.01), loud = toDb (0.5);
    EXPECT_NEAR (frames[2].inputDb, quiet, 1.0e-3);
    EXPECT_NEAR (frames[2].detectorDb, quiet, 1.0e-3);
    EXPECT_NEAR (frames[2].outputDb, quiet - 40.0, 1.0e-3);
    EXPECT_NEAR (frames[2].gainDb, -40.0, 1.0e-3);
    EXPECT_EQ (frames[2].open, 0.0f);

    EXPECT_NEAR (frames[4].inputDb, loud, 1.0e-3);
    EXPECT_NEAR (frames[4].detectorDb, loud, 1.0e-3);
    // The attack starts on the frame's first sample: one step (0.99 / 24) above the floor.
    EXPECT_NEAR (frames[4].gainDb, toDb (0.01 + 0.99 / 24.0), 1.0e-3);
    EXPECT_NEAR (frames[4].outputDb, loud, 1.0e-3);
    EXPECT_EQ (frames[4].open, 1.0f);

    EXPECT_NEAR (frames[5].outputDb, loud, 1.0e-3);
    EXPECT_NEAR (frames[5].gainDb, 0.0, 1.0e-4);
    EXPECT_EQ (frames[5].open, 1.0f);
}

TEST (RoruzTest, MeterHistoryKeepsTheNewest1024FramesOldestFirst)
{
    Roruz gate;
    start (gate, transparent(), 48000.0);

    // Frame f carries a level of its own.
    constexpr int frameCount = 1100;
    auto level = [] (int f) { return 0.001f * (float) (f % 900 + 1); };
    Signal in ((size_t) (frameCount * 240));
    for (int f = 0; f < frameCount; ++f)
        std::fill (in.begin() + f * 240, in.begin() + (f + 1) * 240, level (f));
    run (gate, in);

    std::vector<Roruz::MeterFrame> frames (1024);
    EXPECT_EQ (gate.meterHistory.read (frames.data(), 1024), (std::uint32_t) frameCount);

    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR (frames[(size_t) i].inputDb, toDb (level (frameCount - 1024 + i)), 1.0e-3) << i;

    Roruz::MeterFrame newest[3];
    gate.meterHistory.read (newest, 3);
    EXPECT_NEAR (newest[2].outputDb, toDb (level (frameCount - 1)), 1.0e-3);
    EXPECT_NEAR (newest[0].outputDb, toDb (level (frameCount - 3)), 1.0e-3);

    // After a reset the old frames read as absent.
    gate.reset();
    EXPECT_EQ (gate.meterHistory.read (newest, 3), 0u);
    EXPECT_EQ (newest[2].inputDb, -100.0f);
}

TEST (RoruzTest, FrameLengthFollowsTheRate)
{
    struct Case { double rate; int samples; int frames; };
    const Case cases[] = { { 44100.0, 44100, 200 }, { 96000.0, 9600, 20 }, { 100.0, 10, 10 } };

    for (const auto& c : cases)
    {
        Roruz gate;
        gate.prepare (c.rate);
        run (gate, constant (c.samples, 0.1f));
        Roruz::MeterFrame frame;
        EXPECT_EQ (gate.meterHistory.read (&frame, 1), (std::uint32_t) c.frames) << c.rate;
    }
}

//==============================================================================
// Parameters.

TEST (RoruzTest, OutOfRangeParamsAreClamped)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        void (*set) (Roruz::Params&);
        float (*get) (const Roruz::Params&);
        float expected;
    };

#define ZR_CASE(field, value, expected) \
    { #field " " #value, [] (Roruz::Params& p) { p.field = value; }, \
      [] (const Roruz::Params& p) { return (float) p.field; }, expected }

    const Case cases[] = {
        ZR_CASE (threshold, 20.0f, 0.0f),         ZR_CASE (threshold, -300.0f, -100.0f),
        ZR_CASE (threshold, nan, -45.0f),
        ZR_CASE (hysteresis, -5.0f, 0.0f),        ZR_CASE (hysteresis, 90.0f, 40.0f),
        ZR_CASE (range, 12.0f, 0.0f),             ZR_CASE (range, -200.0f, -80.0f),
        ZR_CASE (attack, 0.0f, 0.01f),            ZR_CASE (attack, -4.0f, 0.01f),
        ZR_CASE (hold, -1.0f, 0.0f),              ZR_CASE (release, 0.0f, 1.0f),
        ZR_CASE (lookahead, 25.0f, 10.0f),        ZR_CASE (lookahead, -2.0f, 0.0f),
        ZR_CASE (keyHighPass, 1.0f, 10.0f),       ZR_CASE (keyLowPass, 5.0f, 20.0f),
        ZR_CASE (mode, 3, 0.0f),                  ZR_CASE (mode, -1, 0.0f),
        ZR_CASE (mode, 2, 2.0f),
        ZR_CASE (output, 60.0f, 24.0f),           ZR_CASE (output, -90.0f, -60.0f),
        ZR_CASE (mix, 1.5f, 1.0f),                ZR_CASE (mix, -0.5f, 0.0f),
    };
#undef ZR_CASE

    for (const auto& c : cases)
    {
        Roruz gate;
        gate.prepare (48000.0);
        Roruz::Params p;
        c.set (p);
        gate.setParams (p);
        EXPECT_EQ (c.get (gate.getParams()), c.expected) << c.what;
    }
}

TEST (RoruzTest, ClampedParamsSoundAsTheirLimits)
{
    // Each pair: an out-of-range record and the in-range one it must sound like.
    struct Case
    {
        const char* what;
        Roruz::Params wild, tame;
    };

    auto make = [] (auto change) { Roruz::Params p; p.threshold = -30.0f; change (p); return p; };
    const Case cases[] = {
        { "output", make ([] (auto& p) { p.output = 80.0f; p.range = 0.0f; }),
                    make ([] (auto& p) { p.output = 24.0f; p.range = 0.0f; }) },
        { "lookahead", make ([] (auto& p) { p.lookahead = 40.0f; }), make ([] (auto& p) { p.lookahead = 10.0f; }) },
        { "mix", make ([] (auto& p) { p.mix = -1.0f; }), make ([] (auto& p) { p.mix = 0.0f; }) },
        { "mode", make ([] (auto& p) { p.mode = 9; }), make ([] (auto& p) { p.mode = Roruz::gateMode; }) },
        { "range", make ([] (auto& p) { p.range = -300.0f; }), make ([] (auto& p) { p.range = -80.0f; }) },
        { "times", make ([] (auto& p) { p.attack = -1.0f; p.release = -1.0f; p.hold = -1.0f; }),
                   make ([] (auto& p) { p.attack = 0.01f; p.release = 1.0f; p.hold = 0.0f; }) },
        { "threshold", make ([] (auto& p) { p.threshold = -500.0f; p.hysteresis = 100.0f; }),
                       make ([] (auto& p) { p.threshold = -100.0f; p.hysteresis = 40.0f; }) },
        { "key filters", make ([] (auto& p) { p.keyHighPass = 1.0e6f; p.keyLowPass = -10.0f; }),
                         make ([] (auto& p) { p.keyHighPass = 21600.0f; p.keyLowPass = 20.0f; }) },
    };

    const auto in = concat (noise (2400, 21, 0.002f), concat (noise (4800, 22, 0.7f), noise (4800, 23, 0.002f)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Roruz wild, tame;
        start (wild, c.wild);
        start (tame, c.tame);
        const auto a = run (wild, in);
        const auto b = run (tame, in);

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (a.left[i], b.left[i]) << i;
    }
}

TEST (RoruzTest, OutputGainAndHugeHoldStayFinite)
{
    Roruz gate;
    auto p = transparent();
    p.output = 60.0f; // acts as +24 dB
    p.hold = 1.0e30f;
    start (gate, p);

    const auto in = noise (4800, 30, 0.01f);
    const auto out = run (gate, in);

    const float gain = (float) std::pow (10.0, 24.0 / 20.0);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out.left[i], gain * in[i], 1.0e-5f) << i;
}

TEST (RoruzTest, EmptyCallsChangeNothing)
{
    Roruz gate;
    gate.prepare (48000.0);

    float left[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
    float right[4] = { 5.0f, 6.0f, 7.0f, 8.0f };
    gate.process (left, right, 0);
    gate.process (left, right, -7);

    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (right[3], 8.0f);
}

} // namespace
