/*
 * Checks a stereo delay with five types, numbered 0 Digital, 1 Tape, 2 Analog, 3 Ping Pong and 4
 * Reverse. The tests set a unit up with makeParams, pass a Stereo buffer through run, which
 * overwrites it with the result, and compare that with closed formulas, with a second unit or with
 * ReferenceDelay, a slow model stepped sample by sample. An echo arrives one sample later than the
 * set delay, so many index calculations use the delay plus one. Feedback is 0 where the reference
 * is used, since the model has no feedback path.
 */
#include "dsp/StereoDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace
{

using zarnel::StereoDelay;

constexpr double twoPi = 6.283185307179586476925286766559;

StereoDelay::Params makeParams (int type, float timeMs, float feedback, float tone, float mix, float mod)
{
    StereoDelay::Params p;
    p.type = type;
    p.timeMs = timeMs;
    p.feedback = feedback;
    p.tone = tone;
    p.mix = mix;
    p.mod = mod;
    return p;
}

/** Prepared, set, reset and set again, as the engine starts a unit: the delay sits at the set
    time and feedback and mix at their targets. */
void start (StereoDelay& delay, double rate, const StereoDelay::Params& p)
{
    // The order matters. The first setParams gives reset the time to jump to, reset empties the
    // lines and ends a glide, and the second setParams is the first setting after a reset, which
    // the mix takes at once instead of gliding to it.
    delay.prepare (rate);
    delay.setParams (p);
    delay.reset();
    delay.setParams (p);
}

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n) : left ((size_t) n, 0.0f), right ((size_t) n, 0.0f) {}
};

void run (StereoDelay& delay, Stereo& s)
{
    delay.process (s.left.data(), s.right.data(), (int) s.left.size());
}

std::vector<float> noise (int count, std::uint32_t seed)
{
    std::vector<float> out ((size_t) count);

    for (auto& s : out)
    {
        // The seed must not be 0, because xorshift would keep it at 0 and the output would be a
        // constant -1. The top 24 bits are divided by 2^24, which a float holds exactly, and the
        // result lies from -1 up to but not including 1; a shifted value of 8388608 gives 0.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        s = (float) (seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    }

    return out;
}

double onePole (double hz, double rate)
{
    // Smoothing coefficient of a one-pole low-pass, with the cutoff held between 1 Hz and 0.49
    // times the rate. 120 Hz at 48 kHz gives 1 - exp (-0.0157), about 0.0156.
    return 1.0 - std::exp (-twoPi * std::min (std::max (hz, 1.0), 0.49 * rate) / rate);
}

//==============================================================================
TEST (StereoDelay, ImpulseComesBackOnceAtDelayPlusOneWithTheTypesLevel)
{
    constexpr double rate = 48000.0;
    const double c120 = onePole (120.0, rate);

    // Expected first echo for an impulse of 1, from the loop filter formulas.
    auto digitalEcho = [] (double, double mix) { return mix; };
    // The first output of a one-pole low-pass for an impulse of 1 is its coefficient. The
    // high-pass then takes away c120 times that value, and tanh with a drive of 1.4 limits the
    // result. Tone moves the cutoff from 1500 Hz at 0 to 12 kHz at 1.
    auto tapeEcho = [&] (double tone, double mix)
    {
        const double lp = onePole (1500.0 * std::pow (8.0, tone), rate);
        return mix * std::tanh (1.4 * (lp - c120 * lp)) / 1.4;
    };
    auto analogEcho = [&] (double tone, double mix)
    {
        // Tone stops having an effect once the cutoff reaches 3200 Hz, at a tone of about 0.36.
        // The second low-pass sits 1.3 times higher, at up to 4160 Hz, and for the first output
        // the two coefficients simply multiply.
        const double f = std::min (3200.0, 1500.0 * std::pow (8.0, tone));
        return mix * std::tanh (1.2 * onePole (f, rate) * onePole (1.3 * f, rate)) / 1.2;
    };

    const struct
    {
        int type;
        float timeMs, tone, mix;
        int delaySamples;
        double (*expected) (double, double);
        bool rightSilent;
    } cases[] = {
        { 0, 10.0f, 0.5f, 0.3f, 480, nullptr, false },
        { 0, 0.0f, 0.5f, 1.0f, 1, nullptr, false },         // 0 ms is one sample: echo 2 behind
        { 0, 3000.0f, 0.5f, 0.5f, 120000, nullptr, false }, // limited to 2.5 s
        { 1, 10.0f, 0.5f, 0.5f, 480, nullptr, false },
        { 1, 25.0f, 1.0f, 1.0f, 1200, nullptr, false },
        { 2, 10.0f, 0.0f, 0.6f, 480, nullptr, false },
        { 2, 10.0f, 1.0f, 0.6f, 480, nullptr, false },      // tone low-pass capped at 3.2 kHz
        { 3, 10.0f, 0.5f, 0.7f, 480, nullptr, true },       // ping-pong: first echo left only
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " time " << c.timeMs);
        // Ping Pong shares the Digital formula: its first echo is half the sum of both inputs, 0.5
        // * (1 + 1) = 1, times the mix.
        const double expected = c.type == 1 ? tapeEcho (c.tone, c.mix)
                              : c.type == 2 ? analogEcho (c.tone, c.mix)
                                            : digitalEcho (c.tone, c.mix);

        StereoDelay delay;
        start (delay, rate, makeParams (c.type, c.timeMs, 0.0f, c.tone, c.mix, 0.0f));
        EXPECT_DOUBLE_EQ (delay.getCurrentDelaySamples(), (double) c.delaySamples);

        Stereo s (c.delaySamples + 3);
        s.left[0] = s.right[0] = 1.0f;
        run (delay, s);

        EXPECT_EQ (s.left[0], 1.0f);   // the input is never attenuated
        EXPECT_EQ (s.right[0], 1.0f);

        for (int n = 1; n <= c.delaySamples; ++n)
        {
            ASSERT_EQ (s.left[(size_t) n], 0.0f) << n;
            ASSERT_EQ (s.right[(size_t) n], 0.0f) << n;
        }

        const auto echo = (size_t) c.delaySamples + 1;
        EXPECT_NEAR (s.left[echo], expected, 1e-6);
        EXPECT_NEAR (s.right[echo], c.rightSilent ? 0.0 : expected, 1e-6);

        if (c.type == 0)
        {
            EXPECT_EQ (s.left[echo + 1], 0.0f); // an integer delay reads one sample exactly
        }
    }
}

//==============================================================================
TEST (StereoDelay, ToneFiltersFollowEveryToneTypeAndRateChange)
{
    // A delay taken through other tones, types and rates and back sounds as one set up afresh.
    const auto input = noise (6000, 77);
    auto echoesOf = [&input] (StereoDelay& delay)
    {
        // The reset empties the lines but keeps the settings, so old echoes do not enter the
        // comparison. Both channels get the same input, so the left one is enough.
        delay.reset();
        Stereo s (6000);
        std::copy (input.begin(), input.end(), s.left.begin());
        std::copy (input.begin(), input.end(), s.right.begin());
        run (delay, s);
        return s.left;
    };

    const int analog = StereoDelay::analog, digital = StereoDelay::digital;
    const auto wanted = makeParams (analog, 20.0f, 0.6f, 0.3f, 0.7f, 0.0f);

    StereoDelay fresh48, fresh96;
    start (fresh48, 48000.0, wanted);
    start (fresh96, 96000.0, wanted);
    const auto expected48 = echoesOf (fresh48), expected96 = echoesOf (fresh96);

    StereoDelay moved;
    start (moved, 48000.0, wanted);
    // The detour ends at the wanted setting. A filter coefficient still left from Digital, from
    // tone 0.9 or, further down, from 48 kHz would change the samples, which are compared exactly.
    moved.setParams (makeParams (digital, 20.0f, 0.6f, 0.3f, 0.7f, 0.0f));
    moved.setParams (makeParams (analog, 20.0f, 0.6f, 0.9f, 0.7f, 0.0f));
    moved.setParams (wanted);
    EXPECT_EQ (echoesOf (moved), expected48);

    moved.prepare (96000.0);
    moved.setParams (wanted);
    moved.reset();
    moved.setParams (wanted);
    EXPECT_EQ (echoesOf (moved), expected96);
    EXPECT_NE (expected96, expected48);
}

TEST (StereoDelay, EachRepeatCarriesTheLoopGainOfItsType)
{
    // The loop low-passes have unit gain at DC, so the area under repeat k + 1 is the area
    // under repeat k times feedback x the type's scale (a small impulse keeps tanh linear).
    constexpr double rate = 48000.0;
    constexpr int period = 481;

    // The scale is 0.95 for Digital, Ping Pong and Reverse and 1.02 for Analog, so feedback 0.6 on
    // Reverse gives 0.57. Tape has no row: its loop high-pass removes DC, and with it the area
    // that this test measures.
    const struct { int type; float feedback; double ratio; } cases[] = {
        { 0, 0.5f, 0.5 * 0.95 },
        { 0, 1.0f, 0.95 },
        { 3, 1.0f, 0.95 },
        { 4, 0.6f, 0.6 * 0.95 },
        { 2, 0.5f, 0.5 * 1.02 },
        { 2, 1.0f, 1.02 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " feedback " << c.feedback);
        StereoDelay delay;
        start (delay, rate, makeParams (c.type, 10.0f, c.feedback, 0.5f, 1.0f, 0.0f));

        Stereo s (period * 7);
        s.left[0] = s.right[0] = 1.0e-3f;
        run (delay, s);

        // Eight slots are needed for Reverse: the last index is 3366, and (3366 + 240) / 481 gives
        // 7. The other types reach only 6.
        std::vector<double> area (8, 0.0);

        for (size_t n = 1; n < s.left.size(); ++n)
        {
            // The reverse heads replay each repeat around one period later; count the
            // repeats by whole periods from the impulse, shifted by half a period.
            const size_t k = c.type == 4 ? (n + period / 2) / period : n / period;
            // Both channels are added because Ping Pong puts each repeat in just one of them.
            area[k] += (double) s.left[n] + (double) s.right[n];
        }

        for (int k = 2; k <= 5; ++k)
            EXPECT_NEAR (area[(size_t) k + 1] / area[(size_t) k], c.ratio, 2e-3 * c.ratio) << "repeat " << k;
    }
}

TEST (StereoDelay, FullFeedbackDecaysForDigitalAndSustainsBoundedForTapeAndAnalog)
{
    // Feedback 1: Digital's loop gain is 0.95, so four repeats a second lose about a fifth of
    // the level; Tape's and Analog's 1.02 outweighs their filters in the pass band and tanh
    // holds the repeats below 1 / drive, however loud the input was.
    constexpr double rate = 48000.0;
    // The test tones lie where the loop gain stays above 1 for the sustaining types. At 1 kHz
    // Analog's two low-passes would take away more than the 2 percent the loop adds, so its burst
    // is at 200 Hz.
    const struct { int type; double hz; bool sustains; double bound; } cases[] = {
        { 0, 1000.0, false, 0.0 },
        { 1, 1000.0, true, 1.0 / 1.4 },
        { 2, 200.0, true, 1.0 / 1.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type);
        StereoDelay delay;
        start (delay, rate, makeParams (c.type, 250.0f, 1.0f, 1.0f, 1.0f, 0.0f));

        Stereo s ((int) (12.0 * rate));
        const int burst = (int) (0.1 * rate);

        for (int n = 0; n < burst; ++n)
            s.left[(size_t) n] = s.right[(size_t) n] = 2.0f * (float) std::sin (twoPi * c.hz * n / rate);

        run (delay, s);

        auto peak = [&] (double from, double to)
        {
            float p = 0.0f;

            for (auto n = (size_t) (from * rate); n < (size_t) (to * rate); ++n)
            {
                EXPECT_TRUE (std::isfinite (s.left[n]) && std::isfinite (s.right[n]));
                p = std::max ({ p, std::abs (s.left[n]), std::abs (s.right[n]) });
            }

            return (double) p;
        };

        // Compares two neighbouring seconds near the end, each with about four repeats of 250 ms.
        // For Digital the expected ratio is 0.95^4, about 0.81.
        const double perSecond = peak (11.0, 12.0) / peak (10.0, 11.0);

        if (c.sustains)
        {
            EXPECT_GT (perSecond, 0.9);
            EXPECT_GT (peak (11.0, 12.0), 0.05);
            // Starts at 0.1 s, where the dry burst of peak 2 has ended and only echoes are left.
            EXPECT_LE (peak (0.1, 12.0), c.bound + 1e-6);
        }
        else
        {
            EXPECT_NEAR (perSecond, std::pow (0.95, 4), 0.03);
        }
    }
}

TEST (StereoDelay, PingPongAlternatesBetweenTheChannels)
{
    constexpr double rate = 48000.0;
    constexpr int period = 481;
    StereoDelay delay;
    start (delay, rate, makeParams (3, 10.0f, 0.8f, 0.5f, 1.0f, 0.0f));

    Stereo s (period * 7);
    s.left[0] = s.right[0] = 1.0f;
    run (delay, s);

    for (int k = 1; k <= 6; ++k)
    {
        double energyL = 0.0, energyR = 0.0;

        // Repeat k starts at sample k * 481, so the first one, at 481, belongs to the left channel
        // and the second, at 962, to the right.
        for (int n = k * period; n < (k + 1) * period; ++n)
        {
            energyL += (double) s.left[(size_t) n] * s.left[(size_t) n];
            energyR += (double) s.right[(size_t) n] * s.right[(size_t) n];
        }

        const bool leftTurn = k % 2 == 1;
        const double loud = leftTurn ? energyL : energyR;
        const double quiet = leftTurn ? energyR : energyL;
        EXPECT_GT (loud, 1e-3) << "repeat " << k;
        EXPECT_LT (quiet, 1e-12 * loud) << "repeat " << k;
    }
}

//==============================================================================
/** A per-sample reference of the echo path with no feedback: reads come from the input's
    continuous form, so the cubic read of a slow sine is exact to well under 1e-6. */
struct ReferenceDelay
{
    // Has to stay the first member: the test sets it with ReferenceDelay { rate } and leaves the
    // others at their defaults.
    double rate;
    int type = 0;
    double mod = 0.0, mix = 0.0, tone = 0.5;
    double d = 1.0, target = 1.0, glide = 0.0;
    bool slowGroup = false;
    // Phases count cycles from 0 to 1. These starting values, and the seed below, have to agree
    // with those of the unit after a reset, or the modulated cases would not match.
    double phase1 = 0.0, phase2 = 0.3, rho = 0.0, noiseState = 0.0;
    std::uint32_t random = 0x2545F491u;
    double lpL = 0.0, lpR = 0.0, hpL = 0.0, hpR = 0.0, lp2L = 0.0, lp2R = 0.0;
    double cTone = 1.0, cSecond = 1.0;

    // Both inputs are 0 before time 0 and can be evaluated between samples, which gives the model
    // an exact fractional read. The channels differ in frequency and level, so swapped channels
    // would show.
    static double inputL (double t, double rate) { return t < 0.0 ? 0.0 : 0.5 * std::sin (twoPi * 50.0 * t / rate); }
    static double inputR (double t, double rate) { return t < 0.0 ? 0.0 : 0.4 * std::sin (twoPi * 70.0 * t / rate + 1.0); }

    void set (int newType, double ms, double newMod, double newMix, double newTone, bool first)
    {
        type = newType;
        mod = newMod;
        mix = newMix;
        tone = newTone;
        const bool group = type == 1 || type == 2;

        // The glide time depends on the group alone: 220 ms for Tape and Analog, 50 ms for the
        // rest. At 48 kHz 50 ms are 2400 samples, after which about 63 percent of the distance is
        // covered.
        if (first || group != slowGroup)
            glide = 1.0 - std::exp (-1.0 / ((group ? 0.22 : 0.05) * rate));

        slowGroup = group;
        target = std::min (std::max (ms * 0.001 * rate, 1.0), 2.5 * rate);

        if (first)
            d = target;

        const double base = 1500.0 * std::pow (8.0, tone);
        cTone = onePole (type == 2 ? std::min (3200.0, base) : base, rate);
        cSecond = onePole (1.3 * std::min (3200.0, base), rate);
    }

    void step (int n, double& outL, double& outR)
    {
        d += glide * (target - d);
        double offset = 0.0;

        if (type == 1)
        {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            noiseState += (1.0 - std::exp (-twoPi / rate)) * ((double) (std::int32_t) random / 2147483648.0 - noiseState);
            // At full mod and 48 kHz the wow sine moves the read by up to 168 samples (3.5 ms) and
            // the flutter sine by up to 12 (0.25 ms). The noise, smoothed by a 1 Hz low-pass, is
            // added to the wow with a weight of 6.
            offset = ((std::sin (twoPi * phase1) + 6.0 * noiseState) * 0.0035 * rate
                      + std::sin (twoPi * phase2) * 0.00025 * rate) * mod;
            phase1 = std::fmod (phase1 + 0.55 / rate, 1.0);
            phase2 = std::fmod (phase2 + 6.3 / rate, 1.0);
        }
        else if (type != 4 && mod > 0.0)
        {
            // At 48 kHz and a mod of 0.7 the swing is 0.7 * 57.6, about 40 samples. The phase
            // advances only while mod is above 0, unlike Tape's, which runs on at any depth.
            offset = std::sin (twoPi * phase1) * mod * 0.0012 * rate;
            phase1 = std::fmod (phase1 + 0.55 / rate, 1.0);
        }

        // The newest sample the echo path can see is n - 1, as when a line is read before the
        // current input is written, so a delay of d is heard d + 1 samples later.
        const double now = n - 1.0;
        double echoL, echoR;

        if (type == 4)
        {
            // One cycle lasts d samples, in which a head moves from 2 to 2d + 2 samples behind
            // now. The distance grows by 2 per sample while time moves on by 1, so the head plays
            // backwards at normal speed.
            rho = std::fmod (rho + 1.0 / d, 1.0);
            const double a = rho, b = std::fmod (rho + 0.5, 1.0);
            // The heads are half a cycle apart, so the two cosines cancel and the weights add up
            // to 1. Each weight is 0 at the point where its head jumps back to the start.
            const double wa = 0.5 - 0.5 * std::cos (twoPi * a), wb = 0.5 - 0.5 * std::cos (twoPi * b);
            echoL = wa * inputL (now - (2.0 * d * a + 2.0), rate) + wb * inputL (now - (2.0 * d * b + 2.0), rate);
            echoR = wa * inputR (now - (2.0 * d * a + 2.0), rate) + wb * inputR (now - (2.0 * d * b + 2.0), rate);
        }
        else
        {
            const double dl = std::max (1.0, d + offset);
            // The right read moves the other way at 0.6 of the depth: +40 samples on the left go
            // with -24 on the right. Ping Pong uses one distance for both. Neither falls below 1
            // sample.
            const double dr = type == 3 ? dl : std::max (1.0, d - 0.6 * offset);

            if (type == 3)
            {
                echoL = 0.5 * (inputL (now - dl, rate) + inputR (now - dl, rate));
                echoR = 0.0; // the right line holds only feedback, which is 0 here
            }
            else
            {
                echoL = inputL (now - dl, rate);
                echoR = inputR (now - dr, rate);
            }
        }

        lpL += cTone * (echoL - lpL);
        lpR += cTone * (echoR - lpR);
        double wetL = lpL, wetR = lpR;

        if (type == 1)
        {
            const double c = onePole (120.0, rate);
            hpL += c * (wetL - hpL);
            hpR += c * (wetR - hpR);
            wetL = std::tanh (1.4 * (wetL - hpL)) / 1.4;
            wetR = std::tanh (1.4 * (wetR - hpR)) / 1.4;
        }
        else if (type == 2)
        {
            lp2L += cSecond * (wetL - lp2L);
            lp2R += cSecond * (wetR - lp2R);
            wetL = std::tanh (1.2 * lp2L) / 1.2;
            wetR = std::tanh (1.2 * lp2R) / 1.2;
        }

        // The tone filter is heard in the first echo of Tape and Analog only. The other types
        // output the unfiltered read, so their tone setting has no effect here without feedback.
        const bool filtered = type == 1 || type == 2;
        outL = inputL (n, rate) + mix * (filtered ? wetL : echoL);
        outR = inputR (n, rate) + mix * (filtered ? wetR : echoR);
    }
};

TEST (StereoDelay, ReadsModulationRoutingAndGlideFollowTheReference)
{
    // Each case runs the first setting, switches to the second at `switchAt` and compares
    // the whole output (with no feedback) against the reference from `checkFrom` on.
    const struct
    {
        double rate;
        int type1; float ms1; int type2; float ms2;
        float mod, tone;
        // The right input starts with a jump, which a cubic read cannot follow exactly, so
        // checkFrom lies beyond the point where reads still touch it. For Reverse at the 2.5 s
        // limit the heads reach back 2 * 110250 + 2 = 220502 samples, and the check starts at
        // 220520.
        int switchAt, checkFrom, length;
    } cases[] = {
        { 48000.0, 0, 10.0f, 0, 10.0f, 0.7f, 0.5f, 4000, 2000, 16000 },   // Digital sine LFO, right at -0.6
        { 48000.0, 1, 10.0f, 1, 10.0f, 1.0f, 0.8f, 4000, 2000, 16000 },   // Tape wow, flutter, high-pass, tanh
        { 48000.0, 2, 10.0f, 2, 10.0f, 0.5f, 0.2f, 4000, 2000, 16000 },   // Analog two low-passes, tanh
        { 48000.0, 3, 10.0f, 3, 10.0f, 0.6f, 0.5f, 4000, 2000, 16000 },   // Ping Pong: mono into the left line
        { 48000.0, 4, 10.0f, 4, 10.0f, 1.0f, 0.5f, 4000, 2000, 16000 },   // Reverse heads, no modulation
        { 48000.0, 0, 10.0f, 1, 30.0f, 0.3f, 0.5f, 4000, 2000, 16000 },   // into the slow group: 220 ms glide
        { 48000.0, 1, 10.0f, 0, 30.0f, 0.3f, 0.5f, 4000, 2000, 16000 },   // out of it: 50 ms glide
        { 48000.0, 1, 10.0f, 2, 30.0f, 0.3f, 0.5f, 4000, 2000, 16000 },   // within it: stays at 220 ms
        { 48000.0, 0, 20.0f, 4, 5.0f, 0.3f, 0.5f, 4000, 2000, 16000 },    // into Reverse while gliding
        { 96000.0, 3, 40.0f, 3, 1.0f, 0.5f, 0.5f, 12000, 8000, 30000 },   // glide down to 1 ms
        { 44100.0, 4, 3000.0f, 4, 3000.0f, 0.0f, 0.5f, 0, 220520, 235000 }, // reverse at the 2.5 s limit
        { 44100.0, 1, 3000.0f, 1, 3000.0f, 1.0f, 0.5f, 0, 112000, 125000 }, // tape wow beyond 2.5 s
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " type " << c.type1 << " -> " << c.type2
                                         << " time " << c.ms1 << " -> " << c.ms2);
        constexpr float mix = 0.8f;
        StereoDelay delay;
        start (delay, c.rate, makeParams (c.type1, c.ms1, 0.0f, c.tone, mix, c.mod));

        ReferenceDelay reference { c.rate };
        reference.set (c.type1, c.ms1, c.mod, mix, c.tone, true);

        Stereo s (c.length);

        for (int n = 0; n < c.length; ++n)
        {
            s.left[(size_t) n] = (float) ReferenceDelay::inputL (n, c.rate);
            s.right[(size_t) n] = (float) ReferenceDelay::inputR (n, c.rate);
        }

        double worst = 0.0;
        int worstAt = -1;
        int n = 0;

        while (n < c.length)
        {
            if (n == c.switchAt)
            {
                delay.setParams (makeParams (c.type2, c.ms2, 0.0f, c.tone, mix, c.mod));
                reference.set (c.type2, c.ms2, c.mod, mix, c.tone, false);
            }

            // The first block ends exactly at switchAt, so both sides change their setting at the
            // same sample; after it the blocks are at most 512 samples long.
            const int end = std::min (c.length, n < c.switchAt ? c.switchAt : n + 512);
            delay.process (s.left.data() + n, s.right.data() + n, end - n);

            for (; n < end; ++n)
            {
                double l, r;
                // Runs for each sample, including those before checkFrom, because its delay,
                // phases and filters carry over from one sample to the next.
                reference.step (n, l, r);

                if (n >= c.checkFrom)
                {
                    const double e = std::max (std::abs (l - s.left[(size_t) n]), std::abs (r - s.right[(size_t) n]));

                    if (e > worst)
                    {
                        worst = e;
                        worstAt = n;
                    }
                }
            }
        }

        EXPECT_LT (worst, 2e-4) << "at sample " << worstAt;
        EXPECT_NEAR (delay.getCurrentDelaySamples(), reference.d, 1e-6 * reference.d);
    }
}

TEST (StereoDelay, ReverseHeadsWeightsSumToOne)
{
    // A constant input comes back unchanged from the two crossfaded reverse heads.
    StereoDelay delay;
    start (delay, 48000.0, makeParams (4, 7.3f, 0.0f, 0.5f, 1.0f, 0.0f));
    Stereo s (4000);
    std::fill (s.left.begin(), s.left.end(), 0.25f);
    std::fill (s.right.begin(), s.right.end(), -0.5f);
    run (delay, s);

    // 7.3 ms are 350.4 samples, so the heads reach back at most 2 * 350.4 + 2, about 703, and from
    // 1000 on both read only the constant. Dry plus echo then doubles it: 0.25 + 0.25 and -0.5 -
    // 0.5.
    for (size_t n = 1000; n < s.left.size(); ++n)
    {
        ASSERT_NEAR (s.left[n], 0.5f, 1e-5) << n;
        ASSERT_NEAR (s.right[n], -1.0f, 1e-5) << n;
    }
}

//==============================================================================
TEST (StereoDelay, MixZeroPassesTheInputExactlyWhileTheLinesFill)
{
    for (int type = 0; type <= 4; ++type)
    {
        SCOPED_TRACE (type);
        StereoDelay delay;
        start (delay, 48000.0, makeParams (type, 5.0f, 0.7f, 0.5f, 0.0f, 0.5f));

        Stereo s (2000);
        s.left = noise (2000, 11u);
        s.right = noise (2000, 23u);
        const auto inL = s.left, inR = s.right;
        run (delay, s);

        EXPECT_EQ (s.left, inL);
        EXPECT_EQ (s.right, inR);

        // The lines kept filling: with the mix up, echoes sound at once.
        delay.setParams (makeParams (type, 5.0f, 0.7f, 0.5f, 1.0f, 0.5f));
        // The input is silent here, so what sounds in the last sample was stored while the mix was
        // 0, and the 200 samples give the mix time to glide up from there.
        Stereo silent (200);
        run (delay, silent);
        EXPECT_GT (std::abs (silent.left[199]) + std::abs (silent.right[199]), 0.0f);
    }
}

TEST (StereoDelay, MixAndFeedbackChangesGlideOver15ms)
{
    constexpr double rate = 48000.0;
    const double c = 1.0 - std::exp (-1.0 / (0.015 * rate));

    // A constant input echoes as the same constant, so the output is 1 + smoothed mix.
    StereoDelay delay;
    start (delay, rate, makeParams (0, 1.0f, 0.0f, 0.5f, 0.2f, 0.0f));
    Stereo s (1000);
    std::fill (s.left.begin(), s.left.end(), 1.0f);
    std::fill (s.right.begin(), s.right.end(), 1.0f);
    run (delay, s);
    EXPECT_NEAR (s.left.back(), 1.2f, 1e-6);

    delay.setParams (makeParams (0, 1.0f, 0.0f, 0.5f, 0.9f, 0.0f));
    Stereo t (24000);
    std::fill (t.left.begin(), t.left.end(), 1.0f);
    std::fill (t.right.begin(), t.right.end(), 1.0f);
    run (delay, t);

    double m = 0.2;

    for (size_t n = 0; n < t.left.size(); ++n)
    {
        // Steps before the comparison, as the first output already holds one step: 0.2 + 0.00139 *
        // 0.7, about 0.201. After 720 samples, one time constant, the mix is near 0.64.
        m += c * (0.9 - m);
        ASSERT_NEAR (t.left[n] - 1.0, m, 1e-4) << n; // float steps, snapped near the end
    }

    EXPECT_NEAR (t.left.back(), 1.9f, 1e-6);

    // After reset the first setting is taken at once, with no glide.
    delay.reset();
    delay.setParams (makeParams (0, 1.0f, 0.0f, 0.5f, 0.4f, 0.0f));
    Stereo u (200);
    std::fill (u.left.begin(), u.left.end(), 1.0f);
    std::fill (u.right.begin(), u.right.end(), 1.0f);
    run (delay, u);
    // At sample 100 the 1 ms echo has long arrived. A mix still gliding from 0.9 would give about
    // 1.83 here instead of 1.4.
    EXPECT_NEAR (u.left[100], 1.4f, 1e-6);
}

//==============================================================================
TEST (StereoDelay, ResetPutsTheDelayAtTheSetTimeInSamples)
{
    const struct { double rate; float ms; int samples; } cases[] = {
        { 44100.0, 10.0f, 441 }, { 48000.0, 100.0f, 4800 }, { 96000.0, 1000.0f, 96000 }, { 44100.0, 2500.0f, 110250 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.ms << " ms");
        const auto p = makeParams (0, c.ms, 0.0f, 0.5f, 1.0f, 0.0f);

        // Running at another time first, then reset (as the engine activates a unit).
        StereoDelay delay;
        delay.prepare (c.rate);
        // The unit first runs at 200 ms with feedback and modulation on, so reset has stored noise
        // to clear and a long way to jump. There is no second setParams here, unlike in start, so
        // the settings given before reset have to hold after it.
        delay.setParams (makeParams (0, 200.0f, 0.5f, 0.5f, 1.0f, 0.3f));
        Stereo warm (3000);
        warm.left = noise (3000, 5u);
        run (delay, warm);
        delay.setParams (p);
        delay.reset();

        EXPECT_DOUBLE_EQ (delay.getCurrentDelaySamples(), (double) c.samples);

        Stereo s (c.samples + 3);
        s.left[0] = s.right[0] = 1.0f;
        run (delay, s);

        for (int n = 1; n <= c.samples; ++n)
            ASSERT_EQ (s.left[(size_t) n], 0.0f) << n;

        // The exact 1.0 needs a whole-sample delay, a mix of exactly 1 and lines free of the
        // earlier noise.
        EXPECT_EQ (s.left[(size_t) c.samples + 1], 1.0f);
        EXPECT_EQ (s.right[(size_t) c.samples + 1], 1.0f);
        EXPECT_DOUBLE_EQ (delay.getCurrentDelaySamples(), (double) c.samples);
    }
}

//==============================================================================
TEST (StereoDelay, EveryParameterIsClamped)
{
    constexpr double rate = 48000.0;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Out-of-range values go to the nearest limit: type 9 becomes 4 and -3 becomes 0. For time and
    // feedback NaN counts as 0.
    const struct { StereoDelay::Params given, expected; } cases[] = {
        { makeParams (-3, 10.0f, 0.5f, 0.5f, 0.5f, 0.5f), makeParams (0, 10.0f, 0.5f, 0.5f, 0.5f, 0.5f) },
        { makeParams (9, 10.0f, 0.5f, 0.5f, 0.5f, 0.5f), makeParams (4, 10.0f, 0.5f, 0.5f, 0.5f, 0.5f) },
        { makeParams (0, -50.0f, 0.5f, 0.5f, 0.5f, 0.5f), makeParams (0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f) },
        { makeParams (0, nan, 0.5f, 0.5f, 0.5f, 0.5f), makeParams (0, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f) },
        { makeParams (1, 5000.0f, 0.5f, 0.5f, 0.5f, 0.5f), makeParams (1, 2500.0f, 0.5f, 0.5f, 0.5f, 0.5f) },
        { makeParams (2, 10.0f, 1.7f, 0.5f, 0.5f, 0.5f), makeParams (2, 10.0f, 1.0f, 0.5f, 0.5f, 0.5f) },
        { makeParams (0, 10.0f, -0.2f, 0.5f, 0.5f, 0.5f), makeParams (0, 10.0f, 0.0f, 0.5f, 0.5f, 0.5f) },
        { makeParams (3, 10.0f, nan, 0.5f, 0.5f, 0.5f), makeParams (3, 10.0f, 0.0f, 0.5f, 0.5f, 0.5f) },
        { makeParams (1, 10.0f, 0.5f, 3.0f, 0.5f, 0.5f), makeParams (1, 10.0f, 0.5f, 1.0f, 0.5f, 0.5f) },
        { makeParams (2, 10.0f, 0.5f, -1.0f, 0.5f, 0.5f), makeParams (2, 10.0f, 0.5f, 0.0f, 0.5f, 0.5f) },
        { makeParams (0, 10.0f, 0.5f, 0.5f, 2.0f, 0.5f), makeParams (0, 10.0f, 0.5f, 0.5f, 1.0f, 0.5f) },
        { makeParams (4, 10.0f, 0.5f, 0.5f, -0.5f, 0.5f), makeParams (4, 10.0f, 0.5f, 0.5f, 0.0f, 0.5f) },
        { makeParams (1, 10.0f, 0.5f, 0.5f, 0.5f, 4.0f), makeParams (1, 10.0f, 0.5f, 0.5f, 0.5f, 1.0f) },
        { makeParams (0, 10.0f, 0.5f, 0.5f, 0.5f, -1.0f), makeParams (0, 10.0f, 0.5f, 0.5f, 0.5f, 0.0f) },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (testing::Message() << "case " << i);
        const auto& c = cases[i];
        StereoDelay given, expected;
        start (given, rate, c.given);
        start (expected, rate, c.expected);

        const auto& g = given.getParams();
        EXPECT_EQ (g.type, c.expected.type);
        EXPECT_FLOAT_EQ (g.timeMs, c.expected.timeMs);
        EXPECT_EQ (g.feedback, c.expected.feedback);
        EXPECT_EQ (g.tone, c.expected.tone);
        EXPECT_EQ (g.mix, c.expected.mix);
        EXPECT_EQ (g.mod, c.expected.mod);

        Stereo a (6000), b (6000);
        a.left = b.left = noise (6000, 3u);
        a.right = b.right = noise (6000, 7u);
        run (given, a);
        run (expected, b);
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);

        for (auto v : a.left)
            ASSERT_TRUE (std::isfinite (v));
    }
}

//==============================================================================
TEST (StereoDelay, SilenceStaysSilentAndNaNIsClearedByReset)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (int type = 0; type <= 4; ++type)
    {
        SCOPED_TRACE (type);
        // Tape's wow noise keeps running across reset, so its comparison runs without depth.
        const auto p = makeParams (type, 20.0f, 0.9f, 0.5f, 0.8f, type == 1 ? 0.0f : 0.6f);

        StereoDelay delay;
        // Feedback, mix and mod are at their maximum, where anything the unit produced by itself
        // would build up; the output must still be exactly 0.
        start (delay, 48000.0, makeParams (type, 20.0f, 1.0f, 0.5f, 1.0f, 1.0f));
        Stereo silence (48000);
        run (delay, silence);

        for (size_t n = 0; n < silence.left.size(); ++n)
        {
            ASSERT_EQ (silence.left[n], 0.0f) << n;
            ASSERT_EQ (silence.right[n], 0.0f) << n;
        }

        delay.setParams (p);
        Stereo bad (512);
        bad.left = noise (512, 9u);
        bad.right = noise (512, 13u);
        bad.left[100] = nan;
        bad.right[300] = nan;
        run (delay, bad);
        Stereo after (4000);
        // 4000 silent samples are about four passes through the 960-sample loop, so a NaN at the
        // end was fed back and not just read once.
        run (delay, after);
        EXPECT_FALSE (std::isfinite (after.left[3999] + after.right[3999])); // NaN is stuck in the loop

        delay.reset();
        delay.setParams (p);

        StereoDelay fresh;
        // Equal samples need more than empty lines: filter states, modulation phase and the
        // Reverse position must also return to their starting values.
        start (fresh, 48000.0, p);

        Stereo x (6000), y (6000);
        x.left = y.left = noise (6000, 17u);
        x.right = y.right = noise (6000, 19u);
        run (delay, x);
        run (fresh, y);
        EXPECT_EQ (x.left, y.left);
        EXPECT_EQ (x.right, y.right);
    }
}

TEST (StereoDelay, WildTimeAndTypeChangesStayFiniteAndBounded)
{
    StereoDelay delay;
    start (delay, 44100.0, makeParams (0, 380.0f, 0.9f, 0.5f, 1.0f, 1.0f));
    std::uint32_t seed = 99u;

    for (int block = 0; block < 600; ++block)
    {
        const auto r = noise (3, seed + (std::uint32_t) block);
        // The type changes with each block, so loops of gain 1.02 and 0.95 take over each other's
        // stored signal.
        const int type = block % 5;
        const float ms = (r[0] + 1.0f) * 1600.0f; // 0 .. 3200 ms
        delay.setParams (makeParams (type, ms, 1.0f, (r[1] + 1.0f) * 0.5f, 1.0f, (r[2] + 1.0f) * 0.5f));

        Stereo s (512);
        s.left = noise (512, seed * 3u + (std::uint32_t) block);
        s.right = noise (512, seed * 5u + (std::uint32_t) block);
        run (delay, s);

        const double d = delay.getCurrentDelaySamples();
        ASSERT_GE (d, 1.0);
        ASSERT_LE (d, delay.getMaxDelaySamples());

        for (size_t n = 0; n < s.left.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (s.left[n]) && std::isfinite (s.right[n])) << block;
            // At a loop gain of 0.95 the repeats of a full-scale input add up to about 1 / 0.05 =
            // 20 per channel, so 100 for both channels together leaves room and still catches a
            // runaway.
            ASSERT_LT (std::abs (s.left[n]) + std::abs (s.right[n]), 100.0f) << block;
        }
    }
}

} // namespace
