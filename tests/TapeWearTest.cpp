/*
 * Checks the random source against known states, then compares the tape effect with a
 * double-precision model and with itself. The effect tests build a signal, push it through one or
 * more instances in blocks and compare the returned copies, within a tolerance against the model
 * and bit for bit between instances. The exact comparisons work because instances prepared alike
 * draw the same random numbers in the same order, so one draw more or less would shift the noise
 * from there on. An instance is prepared before it gets parameters or audio.
 */
#include "dsp/TapeWear.h"
#include "dsp/XorShift32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::Morvess;
using zarnel::XorShift32;

constexpr double pi = 3.14159265358979323846;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

//==============================================================================
// The shared random source.

/** Undoes one xorshift32 step (each of the three xor-shifts is inverted on its own). */
std::uint32_t unstep (std::uint32_t y)
{
    auto undoLeft = [] (std::uint32_t v, int shift)
    {
        std::uint32_t x = v;

        // At first only the lowest shift bits of x are right, and each pass makes shift more of
        // them right. For shift 13 the passes at s = 13 and 26 bring this to 26 and then to all
        // 32.
        for (int s = shift; s < 32; s += shift)
            x = v ^ (x << shift);

        return x;
    };

    // The mirror image: correct bits grow from the top down, and for shift 17 one pass is enough,
    // as 2 x 17 exceeds 32.
    auto undoRight = [] (std::uint32_t v, int shift)
    {
        std::uint32_t x = v;

        for (int s = shift; s < 32; s += shift)
            x = v ^ (x >> shift);

        return x;
    };

    // A step shifts by 13, 17 and 5 in that order, so the inverse has to start with the 5.
    return undoLeft (undoRight (undoLeft (y, 5), 17), 13);
}

TEST (XorShift32, StepsMatchKnownSequences)
{
    // Worked by hand / independently: 1 -> 8193 after << 13, unchanged by >> 17, 270369 after << 5.
    const struct { std::uint32_t seed; std::uint32_t states[4]; } cases[] = {
        { 1u, { 270369u, 67634689u, 2647435461u, 307599695u } },
        { 0x1B873593u, { 1536182825u, 142420771u, 238725199u, 1029693206u } },
    };

    for (const auto& c : cases)
    {
        XorShift32 source (c.seed);
        auto x = c.seed;

        for (auto expected : c.states)
        {
            // The object and the static step are walked side by side, so both must agree with the
            // table at each state.
            EXPECT_EQ (source.nextState(), expected) << c.seed;
            x = XorShift32::step (x);
            EXPECT_EQ (x, expected) << c.seed;
        }

        EXPECT_EQ (source.getState(), c.states[3]);
    }
}

// The signed value is the state read as a two's-complement number over 2^31, and the unit value is
// (signed + 1) / 2: 0xC0000000 gives -0.5 and 0.25. 0x7FFFFFFF would round to 1 in single
// precision, so the result is held at the largest float below 1. State 0 has no row because a step
// maps it to itself and no other state leads there.
TEST (XorShift32, DrawsReadTheStateAsSignedTimesTwoToMinus31)
{
    const struct { std::uint32_t state; float signedValue, unitValue; } cases[] = {
        { 0x00000000u + 1u, 4.656612873077392578125e-10f, 0.5f },
        { 0x40000000u, 0.5f, 0.75f },
        { 0xC0000000u, -0.5f, 0.25f },
        { 0x80000000u, -1.0f, 0.0f },
        { 0xFFFFFFFFu, -4.656612873077392578125e-10f, 0.5f },
        { 0x7FFFFFFFu, 0.999999940395355224609375f, 0.999999940395355224609375f },  // kept below 1
        { 0x7FFFFF80u, 0.999999940395355224609375f, 0.999999940395355224609375f },
        { 0x7FFFFF00u, 0.99999988079071044921875f, 0.999999940395355224609375f },
    };

    for (const auto& c : cases)
    {
        // Proves the inverse first, so that a failure below points at the draw and not at the
        // seed.
        ASSERT_EQ (XorShift32::step (unstep (c.state)), c.state);

        // Seeding with the predecessor makes the first draw land on the wanted state. Two sources
        // are needed because each draw advances its own.
        XorShift32 a (unstep (c.state)), b (unstep (c.state));
        EXPECT_EQ (a.nextSigned(), c.signedValue) << std::hex << c.state;
        EXPECT_EQ (b.nextUnit(), c.unitValue) << std::hex << c.state;
        EXPECT_EQ (a.getState(), c.state);
    }

    // A long run stays within [-1, 1) and [0, 1) and tracks the exact reading.
    XorShift32 source (0x1B873593u);

    for (int i = 0; i < 200000; ++i)
    {
        // The static step works out the coming state without moving the source, so it needs the
        // state from before the draw. The tolerance covers rounding to float and the cap below 1,
        // which moves a value by less than 2^-24, about 6e-8.
        const auto before = source.getState();
        const auto r = source.nextSigned();
        const auto exact = (double) (std::int32_t) XorShift32::step (before) / 2147483648.0;
        ASSERT_TRUE (r >= -1.0f && r < 1.0f) << i;
        ASSERT_NEAR (r, exact, 1.0e-7) << i;
    }
}

//==============================================================================
// The tape wear effect.

struct Stereo
{
    // Both channels must have the same length: the helpers size their loops from the left one.
    std::vector<float> left, right;
};

/** Sums of sines: smooth enough that rounding the delay time to single precision moves the
    interpolated value by far less than the tolerances below. */
Stereo testSignal (double sampleRate, int count)
{
    Stereo s { std::vector<float> ((size_t) count), std::vector<float> ((size_t) count) };

    for (int n = 0; n < count; ++n)
    {
        const double t = n / sampleRate;
        // The channels carry different frequencies, so swapping or mixing them changes the result.
        s.left[(size_t) n] = (float) (0.5 * std::sin (2.0 * pi * 440.0 * t) + 0.2 * std::sin (2.0 * pi * 1370.0 * t + 1.0));
        s.right[(size_t) n] = (float) (0.6 * std::sin (2.0 * pi * 250.0 * t) + 0.1 * std::sin (2.0 * pi * 3100.0 * t));
    }

    return s;
}

Stereo silence (int count)
{
    return { std::vector<float> ((size_t) count), std::vector<float> ((size_t) count) };
}

// Takes the signal by value and processes that copy in place, so the caller's input stays
// available for comparison. The last block is cut to what is left: 4800 samples make 18 blocks of
// 256 and one of 192.
Stereo run (Morvess& tape, Stereo signal, int blockSize = 256)
{
    const int n = (int) signal.left.size();

    for (int start = 0; start < n; start += blockSize)
        tape.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));

    return signal;
}

// A new instance starts at the seed, which makes its output repeatable and usable as a reference.
Stereo runFresh (double sampleRate, Morvess::Params params, const Stereo& signal)
{
    Morvess tape;
    tape.prepare (sampleRate);
    tape.setParams (params);
    return run (tape, signal);
}

// Allows no tolerance, and a NaN in either signal makes it false because NaN equals nothing.
bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

bool identical (const Stereo& a, const Stereo& b)
{
    return identical (a.left, b.left) && identical (a.right, b.right);
}

/** An independent double-precision model of the tape effect: xorshift32
    draws (seed 0x1B873593) in the order wow, flutter, dropout (when idle), dropout level (on a
    new dropout), hiss; a Catmull-Rom read of the whole input history; tanh saturation; two
    low-passes and a high-pass integrator; dropout gain and hiss shared by both channels. */
struct TapeModel
{
    double rate;
    Morvess::Params p;
    // Counts the dropouts that started, so a test can demand that its run really reached that
    // path.
    int dropouts = 0;

    // Step size c for y += c * (x - y). The corner is held at 0.49 of the rate: 25200 Hz at a rate
    // of 48000 becomes 23520.
    static double onePole (double hertz, double rate)
    {
        return 1.0 - std::exp (-2.0 * pi * std::clamp (hertz, 1.0, 0.49 * rate) / rate);
    }

    // At 48000 the line has to hold 2400 + 8 = 2408 samples, so doubling from 16 stops at 4096.
    static int lineLength (double rate)
    {
        int size = 16;

        while (size < std::max (1, (int) (0.05 * rate)) + 8)
            size *= 2;

        return size;
    }

    // Reads the signal delay samples back. A delay of 576.25 uses the samples 575 to 578 back with
    // t = 0.25; at t = 0 the formula returns p1 alone. The delay has to be at least 1, or p0 would
    // ask for a sample later than now.
    static double catmullRom (const std::vector<float>& history, long now, double delay)
    {
        // Samples from before the start count as 0, like a cleared line.
        const auto at = [&] (long k) { return now - k >= 0 ? (double) history[(size_t) (now - k)] : 0.0; };
        const long i = (long) std::floor (delay);
        const double t = delay - (double) i;
        const double p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);
        return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t
                      + (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
    }

    Stereo run (const Stereo& in)
    {
        std::uint32_t x = 0x1B873593u;
        // Repeats the generator by hand instead of calling XorShift32, so an error there cannot
        // cancel out in the comparison. In double the value stays below 1 without a cap.
        const auto draw = [&x]
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return (double) (std::int32_t) x / 2147483648.0;
        };

        // Low-passed white noise gets weaker at higher rates, roughly as 1 / sqrt (rate).
        // Multiplying by s makes up for it: 1 at 48000, 2 at 192000.
        const double s = std::sqrt (rate / 48000.0);
        const double drive = 1.0 + 7.0 * p.sat, makeUp = 1.0 + 0.6 * p.sat;
        // Age lowers this treble corner from 18000 Hz at 0 to 2160 Hz at 1, while the bass corner
        // in cC rises from 30 to 250 Hz.
        const double fA = 18000.0 * std::pow (0.12, (double) p.age);
        const double cA = onePole (fA, rate), cB = onePole (1.4 * fA, rate), cC = onePole (30.0 + 220.0 * p.age, rate);
        const double cWow = onePole (1.0, rate), cFlutter = onePole (30.0, rate);
        const double cHiss = onePole (6000.0, rate), cDropout = onePole (25.0, rate);
        // Chance per idle sample. The factor 48000 / rate keeps the chance per second the same: at
        // age 1 it comes to 4.0e-5 x 48000 = 1.92 expected starts per idle second.
        const double probability = 4.0e-5 * std::pow ((double) p.age, 3.0) * 48000.0 / rate;
        // Keeps the four points of the interpolation inside the line: 4091 for a length of 4096.
        const double readLimit = lineLength (rate) - 1 - 4;

        double wowNoise = 0.0, flutterNoise = 0.0, hissNoise = 0.0;
        double wowPhase = 0.0, flutterPhase = 0.4;
        double gain = 1.0, target = 1.0;
        int counter = 0;
        double lp1[2] = {}, lp2[2] = {}, hp[2] = {};

        Stereo out = in;
        const std::vector<float>* inputs[2] = { &in.left, &in.right };
        std::vector<float>* outputs[2] = { &out.left, &out.right };

        for (long n = 0; n < (long) in.left.size(); ++n)
        {
            // These two draws are taken on every sample, even with wow or flutter at 0, so those
            // settings do not shift the random sequence.
            wowNoise += cWow * (draw() - wowNoise);
            flutterNoise += cFlutter * (draw() - flutterNoise);

            // A base of 12 ms with two deviations added. At 48000 and full wow the sine alone
            // swings the 576 samples by 153.6 either way.
            const double delay = 0.012 * rate
                               + p.wow * 0.0032 * rate * (std::sin (2.0 * pi * wowPhase) + 8.0 * s * wowNoise)
                               + p.flutter * 0.00028 * rate * (std::sin (2.0 * pi * flutterPhase) + 2.0 * s * flutterNoise);
            // The phases advance after use, so the first sample reads them at 0 and 0.4.
            wowPhase = std::fmod (wowPhase + 0.45 / rate, 1.0);
            flutterPhase = std::fmod (flutterPhase + 7.3 / rate, 1.0);

            // A running dropout skips the draw that could start one, so such a sample takes three
            // draws, an idle one four and one that starts a dropout five. At 48000 the target
            // stays low for 1920 samples, counting the starting one, and then returns to 1.
            if (counter > 0)
            {
                if (--counter == 0)
                    target = 1.0;
            }
            else if (probability > (draw() + 1.0) / 2.0)
            {
                ++dropouts;
                counter = (int) (0.04 * rate);
                // The level lies from 0.15 up to, but not reaching, 0.55. At age 0 the probability
                // is 0, and the strict comparison above then never leads here.
                target = 0.15 + 0.4 * (draw() + 1.0) / 2.0;
            }

            // The gain glides towards its target with a corner of 25 Hz, so a dropout fades in and
            // out instead of jumping.
            gain += cDropout * (target - gain);
            hissNoise += cHiss * (draw() - hissNoise);
            const double hiss = 0.012 * p.age * p.age * s * hissNoise;

            for (int ch = 0; ch < 2; ++ch)
            {
                const double dry = (*inputs[ch])[(size_t) n];
                // Dividing by drive undoes the gain for quiet signals, while loud ones level off
                // at makeUp / drive, for example 1.6 / 8 = 0.2 at full saturation.
                const double y = std::tanh (drive * catmullRom (*inputs[ch], n, std::clamp (delay, 1.0, readLimit))) * makeUp / drive;
                lp1[ch] += cA * (y - lp1[ch]);
                lp2[ch] += cB * (lp1[ch] - lp2[ch]);
                // The integrator follows the low end; subtracting its updated value below turns it
                // into a high-pass.
                hp[ch] += cC * (lp2[ch] - hp[ch]);
                // The hiss is added after the gain, so a dropout dims the signal but not the hiss.
                const double wet = (lp2[ch] - hp[ch]) * gain + hiss;
                (*outputs[ch])[(size_t) n] = (float) (dry + p.mix * (wet - dry));
            }
        }

        return out;
    }
};

// Largest deviation over both channels. The signals must be equally long, since a alone sets the
// end of the loop.
double maxDifference (const Stereo& a, const Stereo& b)
{
    double worst = 0.0;

    for (size_t n = 0; n < a.left.size(); ++n)
        worst = std::max ({ worst, std::abs ((double) a.left[n] - b.left[n]), std::abs ((double) a.right[n] - b.right[n]) });

    return worst;
}

// Rates of 0 and -1 must still give a line, as long as the one at 44100. At 300 the sum is 15 + 8
// = 23, which needs 32.
TEST (Morvess, LinesAreTheSmallestPowerOfTwoForFiftyMillisecondsPlusEight)
{
    const struct { double sampleRate; int length; } cases[] = {
        { 8000.0, 512 }, { 44100.0, 4096 }, { 48000.0, 4096 }, { 96000.0, 8192 }, { 192000.0, 16384 },
        { 0.0, 4096 }, { -1.0, 4096 }, { 100.0, 16 }, { 300.0, 32 },
    };

    for (const auto& c : cases)
    {
        Morvess tape;
        tape.prepare (c.sampleRate);
        EXPECT_EQ (tape.getLineLength(), c.length) << c.sampleRate;
    }
}

TEST (Morvess, OutputMatchesTheTapeModel)
{
    const struct { double sampleRate; Morvess::Params params; double seconds; bool expectDropouts; } cases[] = {
        { 48000.0, { 0.4f, 0.3f, 0.3f, 0.3f, 1.0f }, 1.0, false },   // the defaults
        { 44100.0, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, 3.0, true },    // everything at full
        { 48000.0, { 0.0f, 0.0f, 0.0f, 1.0f, 1.0f }, 2.0, true },
        { 96000.0, { 0.7f, 0.0f, 0.5f, 0.8f, 0.6f }, 1.0, false },
        { 8000.0, { 0.0f, 1.0f, 0.0f, 0.6f, 0.5f }, 2.0, false },
        { 192000.0, { 1.0f, 1.0f, 0.2f, 0.0f, 1.0f }, 0.5, false },
    };

    for (const auto& c : cases)
    {
        const auto in = testSignal (c.sampleRate, (int) (c.seconds * c.sampleRate));
        const auto out = runFresh (c.sampleRate, c.params, in);

        TapeModel model { c.sampleRate, c.params };
        const auto expected = model.run (in);

        EXPECT_LT (maxDifference (out, expected), 2.0e-5) << c.sampleRate << " wow " << c.params.wow << " age " << c.params.age;

        // Rows marked true must really contain a dropout, or the match would say nothing about
        // that path. False does not claim that none occurred.
        if (c.expectDropouts)
        {
            EXPECT_GT (model.dropouts, 0) << c.sampleRate;
        }
    }
}

TEST (Morvess, WithoutWowAndFlutterTheWetSignalLagsByTwelveMilliseconds)
{
    // An impulse a at sample 0 reaches the output at sample D = 0.012 x rate, through
    // tanh (drive a) x make-up / drive and one step of each filter: A B (1 - C). The low-pass
    // corners are 18 kHz and 25.2 kHz at age 0, each limited to 0.49 of the sample rate.
    const struct { double sampleRate; float sat; int delay; double fA, fB; } cases[] = {
        { 48000.0, 0.0f, 576, 18000.0, 23520.0 },
        { 96000.0, 1.0f, 1152, 18000.0, 25200.0 },
        { 8000.0, 0.5f, 96, 3920.0, 3920.0 },
    };

    for (const auto& c : cases)
    {
        auto in = silence (c.delay + 10);
        in.left[0] = 0.5f;
        const auto out = runFresh (c.sampleRate, { 0.0f, 0.0f, c.sat, 0.0f, 1.0f }, in);

        const auto coefficient = [&] (double f) { return 1.0 - std::exp (-2.0 * pi * f / c.sampleRate); };
        const double drive = 1.0 + 7.0 * c.sat;
        // For sat 1 the drive is 8, so y is tanh (4) x 1.6 / 8, about 0.1999.
        const double y = std::tanh (drive * 0.5) * (1.0 + 0.6 * c.sat) / drive;
        const double first = coefficient (c.fA) * coefficient (c.fB) * (1.0 - coefficient (30.0)) * y;

        // Exactly 0 is required: at a delay of whole samples the interpolation gives the
        // neighbours weight 0, so the impulse may not show even at D - 1.
        for (int n = 0; n < c.delay; ++n)
            ASSERT_EQ (out.left[(size_t) n], 0.0f) << c.sampleRate << " " << n;

        EXPECT_NEAR (out.left[(size_t) c.delay], first, 1.0e-6 * std::abs (first) + 1.0e-8) << c.sampleRate;
        EXPECT_TRUE (identical (out.right, silence (c.delay + 10).right)); // age 0: no hiss
    }
}

TEST (Morvess, InstancesAgreeAndTheRandomSequenceRunsOnAcrossResetAndPrepare)
{
    const double rate = 48000.0;
    const Morvess::Params params;   // age 0.3: hiss, so the random sequence is audible
    // Both signals hold the same samples, so any difference from the fresh run below comes from
    // the state and not from the input.
    const auto first = testSignal (rate, 4800);
    const auto second = testSignal (rate, 4800);

    Morvess a, b;
    a.prepare (rate);
    b.prepare (rate);
    a.setParams (params);
    b.setParams (params);
    // Blocks of 256 against blocks of 100 must give the same bits. Both objects then stand at the
    // same point of the random sequence.
    EXPECT_TRUE (identical (run (a, first), run (b, first, 100)));

    const auto fresh = runFresh (rate, params, second);

    // Here a gets no new parameters while b is given them again, so the match below also requires
    // reset to keep the parameters.
    a.reset();
    b.prepare (rate);
    b.setParams (params);
    const auto afterReset = run (a, second);
    const auto afterPrepare = run (b, second);

    // Same draws consumed, so reset and prepare land on the same state ...
    EXPECT_TRUE (identical (afterReset, afterPrepare));
    // ... which is not the freshly seeded one.
    EXPECT_FALSE (identical (afterReset.left, fresh.left));

    // With no wow, flutter or wear the draws are inaudible, and reset restores everything else.
    const Morvess::Params clean { 0.0f, 0.0f, 0.6f, 0.0f, 1.0f };
    Morvess c;
    c.prepare (rate);
    c.setParams (clean);
    // Leaves signal in the lines and filters, which reset has to clear for the comparison with a
    // fresh object to hold.
    run (c, first);
    c.reset();
    EXPECT_TRUE (identical (run (c, second), runFresh (rate, clean, second)));
}

TEST (Morvess, MixZeroPassesTheInputButTheTapeKeepsRunning)
{
    const double rate = 44100.0;
    const auto first = testSignal (rate, 5000);
    const auto second = testSignal (rate, 3000);
    const Morvess::Params wet { 0.8f, 0.6f, 0.4f, 0.9f, 1.0f };
    auto dry = wet;
    dry.mix = 0.0f;

    Morvess a, b;
    a.prepare (rate);
    b.prepare (rate);
    a.setParams (dry);
    b.setParams (wet);

    // With mix 0 the result is dry + 0 x (wet - dry), which is the input bit for bit.
    EXPECT_TRUE (identical (run (a, first), first));
    run (b, first);

    // Up to here only the mix differed. Equality now requires that the lines, filters, phases and
    // draws of a moved on while they were not heard, and that the new mix applies at once, without
    // a glide.
    a.setParams (wet);
    EXPECT_TRUE (identical (run (a, second), run (b, second)));
}

TEST (Morvess, EveryFieldIsClampedAndNaNCountsAsTheDefault)
{
    const double rate = 48000.0;
    // In each row one field differs between given and clamped. Infinities go to the nearer end of
    // 0 to 1; only NaN falls back to the default, which is 0.4, 0.3, 0.3, 0.3 and 1 in field
    // order.
    const struct { Morvess::Params given, clamped; } cases[] = {
        { { -0.5f, 0.3f, 0.3f, 0.3f, 1.0f }, { 0.0f, 0.3f, 0.3f, 0.3f, 1.0f } },
        { { 1.7f, 0.3f, 0.3f, 0.3f, 1.0f }, { 1.0f, 0.3f, 0.3f, 0.3f, 1.0f } },
        { { nan, 0.1f, 0.2f, 0.5f, 0.7f }, { 0.4f, 0.1f, 0.2f, 0.5f, 0.7f } },
        { { 0.4f, -inf, 0.3f, 0.3f, 1.0f }, { 0.4f, 0.0f, 0.3f, 0.3f, 1.0f } },
        { { 0.4f, 3.0f, 0.3f, 0.3f, 1.0f }, { 0.4f, 1.0f, 0.3f, 0.3f, 1.0f } },
        { { 0.4f, nan, 0.3f, 0.3f, 1.0f }, { 0.4f, 0.3f, 0.3f, 0.3f, 1.0f } },
        { { 0.4f, 0.3f, -2.0f, 0.3f, 1.0f }, { 0.4f, 0.3f, 0.0f, 0.3f, 1.0f } },
        { { 0.4f, 0.3f, inf, 0.3f, 1.0f }, { 0.4f, 0.3f, 1.0f, 0.3f, 1.0f } },
        { { 0.4f, 0.3f, nan, 0.9f, 1.0f }, { 0.4f, 0.3f, 0.3f, 0.9f, 1.0f } },
        { { 0.4f, 0.3f, 0.3f, -1.0f, 1.0f }, { 0.4f, 0.3f, 0.3f, 0.0f, 1.0f } },
        { { 0.4f, 0.3f, 0.3f, 5.0f, 1.0f }, { 0.4f, 0.3f, 0.3f, 1.0f, 1.0f } },
        { { 0.4f, 0.3f, 0.3f, nan, 1.0f }, { 0.4f, 0.3f, 0.3f, 0.3f, 1.0f } },
        { { 0.4f, 0.3f, 0.3f, 0.3f, -0.1f }, { 0.4f, 0.3f, 0.3f, 0.3f, 0.0f } },
        { { 0.4f, 0.3f, 0.3f, 0.3f, 1.5f }, { 0.4f, 0.3f, 0.3f, 0.3f, 1.0f } },
        { { 0.4f, 0.3f, 0.3f, 0.3f, nan }, { 0.4f, 0.3f, 0.3f, 0.3f, 1.0f } },
    };

    // One second, so that even the slow wow at 0.45 Hz has time to pull the outputs apart if a
    // value is taken differently.
    const auto in = testSignal (rate, 48000);

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_TRUE (identical (runFresh (rate, cases[i].given, in), runFresh (rate, cases[i].clamped, in))) << "case " << i;
}

TEST (Morvess, SilenceGivesBoundedHissAndResetRecoversFromNaN)
{
    const struct { double sampleRate; Morvess::Params params; } cases[] = {
        { 48000.0, {} },
        { 8000.0, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { 192000.0, { 1.0f, 1.0f, 1.0f, 1.0f, 0.5f } },
        { 0.0, { 0.2f, 0.9f, 0.0f, 0.6f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        // A rate of 0 acts as 44100, so the length and the bound are worked out for that rate.
        const double rate = c.sampleRate > 0.0 ? c.sampleRate : 44100.0;
        const int n = (int) (2.0 * rate);
        const auto out = runFresh (c.sampleRate, c.params, silence (n));
        // The hiss noise is smoothed noise of magnitude below 1.
        const double bound = c.params.mix * 0.012 * c.params.age * c.params.age * std::sqrt (rate / 48000.0);

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << rate << " " << i;
            // With silent input the wet part is hiss alone. At 8000 and age 1 the bound is 0.012 x
            // sqrt (1 / 6), about 0.0049.
            ASSERT_LE (std::abs (out.left[i]), bound) << rate << " " << i;
            ASSERT_EQ (out.left[i], out.right[i]) << rate << " " << i;   // the hiss is shared
        }

        // A square wave at +-10 is saturated: the output stays near the dry signal.
        Stereo loud = silence (n);

        for (size_t i = 0; i < (size_t) n; ++i)
            loud.left[i] = loud.right[i] = (i / 50) % 2 == 0 ? 10.0f : -10.0f;

        const auto clipped = runFresh (c.sampleRate, c.params, loud);

        // Taking off the dry share leaves mix x wet. The saturated signal is at most 1, the
        // low-passed value minus the integrator at most 2 and the hiss at most 0.024, so 2.5
        // leaves some room.
        for (size_t i = 0; i < (size_t) n; ++i)
            ASSERT_LE (std::abs (clipped.left[i] - (1.0f - c.params.mix) * loud.left[i]), 2.5f) << rate << " " << i;
    }

    // NaN and infinity in the lines poison the output until reset; the delay time, dropouts and
    // hiss do not depend on the signal, so afterwards the output is that of an object that ran
    // the same number of samples of silence.
    const double rate = 48000.0;
    const auto in = testSignal (rate, 9600);
    auto poisoned = testSignal (rate, 4800);
    // One bad sample per channel is enough. The infinity becomes NaN in the interpolation, where
    // it is weighted with both signs, and a NaN in a filter state feeds into each later update.
    poisoned.left[10] = nan;
    poisoned.right[20] = inf;

    Morvess a, b;
    a.prepare (rate);
    b.prepare (rate);
    const auto bad = run (a, poisoned);
    // The last sample is checked, long after the bad ones have passed the 12 ms delay, so this
    // shows that the poison stays.
    EXPECT_FALSE (std::isfinite (bad.left.back()));
    EXPECT_FALSE (std::isfinite (bad.right.back()));
    run (b, silence (4800));

    a.reset();
    b.reset();
    EXPECT_TRUE (identical (run (a, in), run (b, in)));
}

TEST (Morvess, ChannelsKeepTheirOwnSignalAndShareTheTape)
{
    const double rate = 44100.0;
    const Morvess::Params params { 0.7f, 0.5f, 0.5f, 0.8f, 0.9f };
    const auto in = testSignal (rate, 20000);
    const std::vector<float> zero (in.left.size());

    const auto both = runFresh (rate, params, in);
    const auto leftOnly = runFresh (rate, params, { in.left, zero });
    const auto sameTwice = runFresh (rate, params, { in.left, in.left });

    // Left must not depend on right, equal inputs must give equal outputs, and a silent right
    // channel must come out as if the left were silent too, which leaves only the hiss.
    EXPECT_TRUE (identical (both.left, leftOnly.left));
    EXPECT_TRUE (identical (sameTwice.left, sameTwice.right));
    EXPECT_TRUE (identical (leftOnly.right, runFresh (rate, params, silence ((int) zero.size())).right));
    EXPECT_FALSE (identical (both.left, both.right));
}

TEST (Morvess, ProcessIgnoresEmptyCounts)
{
    Morvess a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    float l[2] = { 0.5f, 0.25f }, r[2] = { -0.5f, 0.125f };

    // The arrays hold two samples, and neither call may change them.
    a.process (l, r, 0);
    a.process (l, r, -3);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (r[1], 0.125f);

    // Nothing advanced: both objects still agree.
    const auto in = testSignal (48000.0, 1000);
    // A single extra draw in a would shift its noise and break this equality.
    EXPECT_TRUE (identical (run (a, in), run (b, in)));
}

} // namespace
