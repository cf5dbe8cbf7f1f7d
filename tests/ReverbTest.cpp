/*
 * Drives the reverb with impulses, noise and a sine, then compares its getters and its output with
 * numbers worked out here on their own. The tests share a few helpers: one builds a parameter
 * record, one prepares a reverb and sets the record, and one pushes two channels through it in
 * blocks. Checks on the wet sound first subtract the dry part, which stays at half level even at
 * full mix. Exact comparisons rest on two equally prepared objects giving equal samples. Spring is
 * kept out of those because its noise carries on per object.
 */
#include "dsp/Reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

using zarnel::Reverb;

constexpr double pi = 3.14159265358979323846;
// Sample rate at which the length and tap tables below are given; other rates scale them by rate /
// 29761.
constexpr double referenceRate = 29761.0;

// The name order has to follow the numbering of the reverb's types, or failure messages would name
// the wrong one. A type outside 0 to 4 yields "?" instead of an out-of-bounds read.
const char* typeName (int type)
{
    static const char* names[] = { "Room", "Hall", "Plate", "Spring", "Shimmer" };
    return type >= 0 && type < 5 ? names[type] : "?";
}

// Defaults are middle size and brightness, no pre-delay and fully wet, so a test spells out just
// what it varies. Values go in unclamped, which the clamping test depends on.
Reverb::Params makeParams (int type, float size = 0.5f, float brightness = 0.5f, float preDelayMs = 0.0f, float mix = 1.0f)
{
    Reverb::Params p;
    p.type = type;
    p.size = size;
    p.brightness = brightness;
    p.preDelayMs = preDelayMs;
    p.mix = mix;
    return p;
}

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs both channels through the reverb in blocks of blockSize, returning the output. */
Stereo run (Reverb& reverb, std::vector<float> left, std::vector<float> right, int blockSize = 256)
{
    // The left channel alone sets the length, so the right one must hold at least as many samples.
    const int n = (int) left.size();

    // The last block may be shorter: 24000 samples in blocks of 256 make 93 full blocks and one of
    // 192.
    for (int start = 0; start < n; start += blockSize)
        reverb.process (left.data() + start, right.data() + start, std::min (blockSize, n - start));

    // The by-value parameters are the buffers processed in place, so the caller's input stays
    // intact for later comparison.
    return { std::move (left), std::move (right) };
}

// Passing the same vector twice makes two separate copies, so in-place processing of one channel
// cannot disturb the other.
Stereo runMono (Reverb& reverb, const std::vector<float>& input, int blockSize = 256)
{
    return run (reverb, input, input, blockSize);
}

std::vector<float> impulse (int length, float height = 1.0f)
{
    std::vector<float> x ((size_t) length, 0.0f);
    // Needs a length of at least 1.
    x[0] = height;
    return x;
}

// Repeatable xorshift noise: equal seeds give equal sequences, which lets two reverbs be compared
// sample by sample. The seed must not be 0, since the shifts would keep it at 0 and every sample
// would be -level.
std::vector<float> noise (int length, std::uint32_t seed = 12345u, float level = 0.5f)
{
    std::vector<float> x ((size_t) length);

    for (auto& s : x)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 and subtracting
        // 1 gives -1 up to just below 1, so the default level spans -0.5 to 0.5.
        s = level * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }

    return x;
}

// Sum of squares over x[from, to), not divided by the length, so windows should be equally long
// when two energies are compared. The caller keeps the range inside x.
double energy (const std::vector<float>& x, int from, int to)
{
    double e = 0.0;

    for (int i = from; i < to; ++i)
        e += (double) x[(size_t) i] * (double) x[(size_t) i];

    return e;
}

/** Amplitude of the component at frequency f over x[from, to), Hann-windowed. */
double toneAmplitude (const std::vector<float>& x, int from, int to, double f, double rate)
{
    double re = 0.0, im = 0.0, weights = 0.0;

    for (int i = from; i < to; ++i)
    {
        // The weight is 0 at the start of the range and 1 in its middle. This taper keeps a strong
        // tone at another frequency from leaking into the result.
        const double hann = 0.5 - 0.5 * std::cos (2.0 * pi * (i - from) / (double) (to - from));
        const double w = 2.0 * pi * f * (double) i / rate;
        re += hann * (double) x[(size_t) i] * std::cos (w);
        im += hann * (double) x[(size_t) i] * std::sin (w);
        weights += hann;
    }

    // A sine of amplitude A correlates to about A / 2 times the summed weights, so doubling and
    // dividing by the weights returns A. The range needs two samples or more, as the first weight
    // is 0.
    return 2.0 * std::sqrt (re * re + im * im) / weights;
}

// The parameters are set after prepare and before any block, so the requested type is in force at
// once, without a fade.
Reverb prepared (double rate, const Reverb::Params& p)
{
    Reverb reverb;
    reverb.prepare (rate);
    reverb.setParams (p);
    return reverb;
}

// Expected delay in samples, rounded to nearest and at least 1. For 4453 at 48000 Hz with scale
// 1.45: 48000 x 4453 / 29761 x 1.45 = 10413.9, giving 10414.
int expectedLength (int length, double rate, double scale)
{
    return std::max (1, (int) std::round (rate * length / referenceRate * scale));
}

//==============================================================================
// Lengths at the reference rate, in the order the class's TankLine enum lists them.
const int publishedLengths[12] = { 142, 107, 379, 277, 672, 908, 1800, 2656, 4453, 3720, 4217, 3163 };
// Read positions of the left output at the reference rate; entry k belongs to the line in
// leftTapLine[k], so the two arrays must keep the same order.
const int publishedLeftTaps[7]  = { 266, 2974, 1913, 1996, 1990, 187, 1066 };
const int publishedRightTaps[7] = { 353, 3627, 1228, 2673, 2111, 335, 121 };

// The lines that the output taps read: A = 4453, B = 1800 allpass, C = 3720, D = 4217,
// E = 2656 allpass, F = 3163.
const int leftTapLine[7]  = { Reverb::leftDelay1, Reverb::leftDelay1, Reverb::leftAllpass, Reverb::leftDelay2,
                              Reverb::rightDelay1, Reverb::rightAllpass, Reverb::rightDelay2 };
// Mirror image of the left table with the two tank halves swapped: each output takes four taps
// from one half and three from the other.
const int rightTapLine[7] = { Reverb::rightDelay1, Reverb::rightDelay1, Reverb::rightAllpass, Reverb::rightDelay2,
                              Reverb::leftDelay1, Reverb::leftAllpass, Reverb::leftDelay2 };

// Indexed by type. Spring's entry is not read by these tests but keeps Shimmer's 1.2 at index 4.
const double lengthScale[5] = { 0.42, 1.45, 1.0, 1.0, 1.2 };
// Multiplies the modulation depth of 16 samples at the reference rate. Hall at 48000 Hz gives 16 x
// 1.6128 x 1.6, about 41.3 samples.
const double excursionScale[5] = { 0.5, 1.6, 1.0, 1.0, 1.2 };

TEST (ReverbTankTest, DelaysAndTapsScaleWithRateAndTypeAndStayInsideTheirLines)
{
    const double rates[] = { 29761.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    // Spring is left out here; the parameter tests read its feedback and stretch instead.
    const int tankTypes[] = { Reverb::room, Reverb::hall, Reverb::plate, Reverb::shimmer };

    for (double rate : rates)
    {
        for (int type : tankTypes)
        {
            SCOPED_TRACE (std::string (typeName (type)) + " at " + std::to_string (rate));
            auto reverb = prepared (rate, makeParams (type)); // before the first block: applies at once
            // Stops the test on a mismatch, because the scale tables below are indexed by the type
            // that was asked for.
            ASSERT_EQ (reverb.getCurrentType(), type);

            const double r = rate / referenceRate;
            EXPECT_NEAR (reverb.getExcursion(), 16.0 * r * excursionScale[type], 1e-3);

            for (int i = 0; i < Reverb::numTankLines; ++i)
            {
                const int delay = reverb.getTankDelay (i);
                const int size = reverb.getTankLineSize (i);
                EXPECT_EQ (delay, expectedLength (publishedLengths[i], rate, lengthScale[type])) << "line " << i;
                // True for powers of two, where size - 1 works as a wrap mask: 8192 & 8191 is 0. A
                // size of 0 would pass too, but the depth check below fails on it.
                EXPECT_EQ (size & (size - 1), 0) << "line " << i;

                // The modulated allpasses read up to delay - 1 + excursion + 0.01 and one
                // sample beyond for the interpolation, inside the read limit mask - 4.
                const bool modulated = i == Reverb::leftModAllpass || i == Reverb::rightModAllpass;
                const double deepest = delay - 1 + (modulated ? reverb.getExcursion() + 0.01 : 0.0);
                // A line of 2048 samples, for example, may be read no deeper than 2043.
                EXPECT_LE (deepest, size - 1 - 4) << "line " << i;
            }

            for (int k = 0; k < 7; ++k)
            {
                const int left = reverb.getOutputTap (0, k);
                const int right = reverb.getOutputTap (1, k);
                EXPECT_EQ (left, expectedLength (publishedLeftTaps[k], rate, lengthScale[type]));
                EXPECT_EQ (right, expectedLength (publishedRightTaps[k], rate, lengthScale[type]));
                // Compared with the buffer size rather than the delay, since a tap may lie deeper
                // than its line's delay, such as 1913 on the 1800 line.
                EXPECT_LT (left, reverb.getTankLineSize (leftTapLine[k])) << "left tap " << k;
                EXPECT_LT (right, reverb.getTankLineSize (rightTapLine[k])) << "right tap " << k;
            }
        }
    }
}

TEST (ReverbTankTest, PublishedNumbersAtTheReferenceRateAndHallExamples)
{
    // Plate's scale and the rate ratio are both 1 here, so the table values must come back
    // unchanged.
    auto plate = prepared (referenceRate, makeParams (Reverb::plate));

    for (int i = 0; i < Reverb::numTankLines; ++i)
        EXPECT_EQ (plate.getTankDelay (i), publishedLengths[i]);

    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ (plate.getOutputTap (0, k), publishedLeftTaps[k]);
        EXPECT_EQ (plate.getOutputTap (1, k), publishedRightTaps[k]);
    }

    // These delays are literals, so they do not lean on expectedLength. Rounding comes last:
    // 3867.51 gives 3868 at 44100 Hz, while twice that rate gives 7735.02 and so 7735, not 7736.
    struct Case { double rate; int line; int expectedDelay; };
    const Case cases[] = {
        { 48000.0, Reverb::leftDelay1, 10414 },   // round (48000 x 4453 / 29761 x 1.45)
        { 44100.0, Reverb::leftAllpass, 3868 },   // round (44100 x 1800 / 29761 x 1.45)
        { 88200.0, Reverb::leftAllpass, 7735 },
    };

    for (const auto& c : cases)
    {
        auto hall = prepared (c.rate, makeParams (Reverb::hall));
        EXPECT_EQ (hall.getTankDelay (c.line), c.expectedDelay) << c.rate;
    }

    // The left tap 1913 on the 1800 allpass line reaches past a line sized for 1800 alone.
    const double hallRates[] = { 44100.0, 88200.0 };

    for (double rate : hallRates)
    {
        auto hall = prepared (rate, makeParams (Reverb::hall));
        // Channel 0, tap 2 is the 1913 entry. At 44100 Hz it becomes 4110, beyond the 4001 of an
        // 1800 line scaled by 1.5 and beyond a 4096 buffer. At 88200 Hz it is 8221, past 8192, so
        // the buffer has to be sized for the tap and not just for the delay.
        const int tap = hall.getOutputTap (0, 2);
        EXPECT_EQ (tap, expectedLength (1913, rate, 1.45));
        EXPECT_GT (tap, expectedLength (1800, rate, 1.5));
        EXPECT_LT (tap, hall.getTankLineSize (Reverb::leftAllpass)) << rate;
    }
}

//==============================================================================
TEST (ReverbParamsTest, ToneFollowsEveryBrightnessAndRateChange)
{
    // Brightness moves the cutoff exponentially from 2500 Hz at 0 to 15000 Hz at 1, and the result
    // is a one-pole smoothing coefficient. Brightness 0.5 at 48000 Hz means about 6124 Hz and a
    // coefficient near 0.551.
    auto expected = [] (float brightness, double rate)
    {
        const double fc = 2500.0 * std::pow (6.0, (double) brightness);
        return 1.0 - std::exp (-2.0 * pi * fc / rate);
    };

    Reverb reverb;
    Reverb::Params p;

    // The same brightness again after a prepare at another rate, and back and forth.
    const struct { double rate; float brightness; } steps[] = {
        { 48000.0, 0.3f }, { 48000.0, 0.3f }, { 96000.0, 0.3f }, { 96000.0, 0.8f }, { 96000.0, 0.3f },
        { 96000.0, 0.5f }, { 44100.0, 0.5f },
    };
    // Starts at a rate no step uses, so the first step prepares the reverb before setting
    // parameters.
    double preparedRate = 0.0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.rate);
        // Prepare runs on a rate change only. From the second step to the third the brightness
        // stays at 0.3 while the rate doubles, so a coefficient recomputed just on brightness
        // changes would be caught here.
        if (step.rate != preparedRate)
            reverb.prepare (preparedRate = step.rate);

        p.brightness = step.brightness;
        reverb.setParams (p);
        EXPECT_NEAR (reverb.getToneCoefficient(), expected (step.brightness, step.rate), 1e-6) << step.brightness;
    }
}

TEST (ReverbParamsTest, PerTypeDecayDampingBandwidthAndWetGain)
{
    // The damping column is (1 - brightness) x 0.75 + 0.0005, with the product also scaled by 0.85
    // for types other than Room. At brightness 0.5 that is 0.31925 for Plate. Decay grows linearly
    // with size: Plate goes from 0.3 to 0.96, so size 0.5 gives 0.63.
    struct Case { int type; float size; float brightness; float decay; float damping; float bandwidth; float wetGain; };
    const Case cases[] = {
        { Reverb::room,    0.0f, 1.0f, 0.2f,                 0.0005f,                     0.6f,  1.1f  },
        { Reverb::room,    1.0f, 0.0f, 0.75f,                0.75f + 0.0005f,             0.6f,  1.1f  },
        { Reverb::hall,    1.0f, 0.5f, 0.98f,                0.5f * 0.75f * 0.85f + 0.0005f, 0.85f, 0.8f },
        { Reverb::plate,   0.5f, 0.5f, 0.3f + 0.33f,         0.5f * 0.75f * 0.85f + 0.0005f, 0.85f, 0.8f },
        { Reverb::plate,   1.0f, 0.0f, 0.96f,                0.75f * 0.85f + 0.0005f,     0.85f, 0.8f  },
        { Reverb::spring,  1.0f, 0.5f, 0.95f,                0.5f * 0.75f * 0.85f + 0.0005f, 0.85f, 0.55f },
        { Reverb::spring,  0.0f, 0.5f, 0.45f,                0.5f * 0.75f * 0.85f + 0.0005f, 0.85f, 0.55f },
        { Reverb::shimmer, 0.2f, 0.5f, 0.5f + 0.45f * 0.2f,  0.5f * 0.75f * 0.85f + 0.0005f, 0.85f, 0.45f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (typeName (c.type)) + " size " + std::to_string (c.size));
        auto reverb = prepared (48000.0, makeParams (c.type, c.size, c.brightness));
        // Spring's feedback has its own getter, apart from the decay of the tank types.
        const float decay = c.type == Reverb::spring ? reverb.getSpringFeedback() : reverb.getDecay();
        EXPECT_NEAR (decay, c.decay, 1e-6);
        EXPECT_NEAR (reverb.getDamping(), c.damping, 1e-6);
        EXPECT_NEAR (reverb.getBandwidth(), c.bandwidth, 1e-6);
        EXPECT_FLOAT_EQ (Reverb::wetGainFor (c.type), c.wetGain);
        // Expected for every type in the table, not just Shimmer: it depends on size alone and
        // runs from 0.35 to 0.6.
        EXPECT_NEAR (reverb.getShimmerAmount(), 0.35f + 0.25f * c.size, 1e-6);

        const double fc = 2500.0 * std::pow (6.0, (double) c.brightness);
        EXPECT_NEAR (reverb.getToneCoefficient(), 1.0 - std::exp (-2.0 * pi * fc / 48000.0), 1e-6);
    }

    // The spring's stretch at common rates.
    struct Stretch { double rate; int n; };
    // The first four follow rate / 8000 rounded: 44100 / 8000 = 5.5 gives 6. At 384000 Hz that
    // would be 48, but 32 is expected, so the stretch has an upper bound.
    const Stretch stretches[] = { { 44100.0, 6 }, { 48000.0, 6 }, { 96000.0, 12 }, { 8000.0, 1 }, { 384000.0, 32 } };

    for (const auto& s : stretches)
        EXPECT_EQ (prepared (s.rate, makeParams (Reverb::spring)).getSpringStretch(), s.n) << s.rate;
}

TEST (ReverbParamsTest, EveryFieldIsClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // NaN must end at the lower bound 0 and infinity at the upper bound. The last case is in range
    // and has to come through unchanged.
    struct Case { Reverb::Params in; Reverb::Params expected; };
    const Case cases[] = {
        { makeParams (7, 1.5f, 2.0f, 300.0f, 1.2f),     makeParams (4, 1.0f, 1.0f, 250.0f, 1.0f) },
        { makeParams (-3, -0.5f, -1.0f, -20.0f, -0.1f), makeParams (0, 0.0f, 0.0f, 0.0f, 0.0f) },
        { makeParams (1, nan, nan, nan, nan),           makeParams (1, 0.0f, 0.0f, 0.0f, 0.0f) },
        { makeParams (3, inf, inf, inf, inf),           makeParams (3, 1.0f, 1.0f, 250.0f, 1.0f) },
        { makeParams (2, 0.3f, 0.7f, 42.0f, 0.6f),      makeParams (2, 0.3f, 0.7f, 42.0f, 0.6f) },
    };

    for (const auto& c : cases)
    {
        auto reverb = prepared (48000.0, c.in);
        const auto& p = reverb.getParams();
        EXPECT_EQ (p.type, c.expected.type);
        EXPECT_EQ (p.size, c.expected.size);
        EXPECT_EQ (p.brightness, c.expected.brightness);
        EXPECT_EQ (p.preDelayMs, c.expected.preDelayMs);
        EXPECT_EQ (p.mix, c.expected.mix);
        EXPECT_EQ (reverb.getCurrentType(), c.expected.type);
        // The pre-delay follows the clamped value: 300 ms becomes 250 ms, or 12000 samples at
        // 48000 Hz.
        EXPECT_FLOAT_EQ (reverb.getPreDelaySamples(), c.expected.preDelayMs * 0.001f * 48000.0f);

        // An out-of-range record sounds exactly like its clamped counterpart.
        auto reference = prepared (48000.0, c.expected);
        // Both reverbs start fresh and get the same noise, so bit-exact equality is a fair demand.
        const auto input = noise (6000);
        const auto a = runMono (reverb, input);
        const auto b = runMono (reference, input);

        if (c.expected.type != Reverb::spring) // the spring's noise runs on per object
        {
            EXPECT_EQ (a.left, b.left);
            EXPECT_EQ (a.right, b.right);
        }
    }
}

//==============================================================================
TEST (ReverbMixTest, MixZeroPassesTheDryInputExactly)
{
    for (int type = 0; type < Reverb::numTypes; ++type)
    {
        SCOPED_TRACE (typeName (type));
        // With the mix at 0 before the first block, the smoothed mix has to start at its target; a
        // glide from another value would spoil the first samples.
        auto reverb = prepared (48000.0, makeParams (type, 0.8f, 0.5f, 10.0f, 0.0f));
        // Different seeds per channel reveal swapped or summed channels, which equal inputs would
        // hide.
        const auto left = noise (24000, 1u);
        const auto right = noise (24000, 2u);
        const auto out = run (reverb, left, right);
        EXPECT_EQ (out.left, left);
        EXPECT_EQ (out.right, right);
    }

    // Gliding down from full wet: exactly dry once the smoothed mix has arrived at 0.
    auto reverb = prepared (48000.0, makeParams (Reverb::hall, 0.8f, 0.5f, 0.0f, 1.0f));
    // Running audio first makes the next change a glide instead of an immediate setting.
    runMono (reverb, noise (24000));
    reverb.setParams (makeParams (Reverb::hall, 0.8f, 0.5f, 0.0f, 0.0f));
    const auto input = noise (24000, 99u);
    const auto out = runMono (reverb, input);
    // The smoother has to land on exactly 0. A tiny remainder would still add wet signal and break
    // the sample-exact comparison of the last 12000 samples.
    EXPECT_EQ (reverb.getSmoothedMix(), 0.0f);
    EXPECT_NE (out.left[10], input[10]); // still gliding early on
    EXPECT_TRUE (std::equal (out.left.begin() + 12000, out.left.end(), input.begin() + 12000));
}

TEST (ReverbMixTest, DryLevelIsOneMinusHalfTheMix)
{
    // At the reference rate, Plate's earliest output tap is 266 samples back: until then the
    // output is the dry input alone, scaled by 1 - 0.5 x mix.
    const float mixes[] = { 0.0f, 0.25f, 0.5f, 1.0f };

    for (float mix : mixes)
    {
        auto reverb = prepared (referenceRate, makeParams (Reverb::plate, 0.5f, 0.5f, 0.0f, mix));
        const auto input = noise (400, 7u);
        const auto out = runMono (reverb, input);

        // Left channel only, since 266 is a left tap. A mix of 0.5 expects the input times 0.75.
        for (int i = 0; i < 266; ++i)
            ASSERT_EQ (out.left[(size_t) i], (1.0f - 0.5f * mix) * input[(size_t) i]) << "mix " << mix << " at " << i;

        // At sample 266 the first wet sound must show up; a mix of 0 has none to find.
        if (mix > 0.0f)
            EXPECT_GT (std::abs (out.left[266] - (1.0f - 0.5f * mix) * input[266]), 1e-4f) << mix;
    }
}

//==============================================================================
/** First sample of the left wet output above a small fraction of its peak. */
int wetOnset (double rate, float preDelayMs)
{
    auto reverb = prepared (rate, makeParams (Reverb::plate, 0.5f, 0.5f, preDelayMs, 1.0f));
    // 0.3 s leaves room for the onset after the longest pre-delay of 250 ms.
    const int length = (int) (0.3 * rate);
    const auto input = impulse (length);
    auto out = runMono (reverb, input);
    out.left[0] -= 0.5f; // the dry impulse at half level

    float peak = 0.0f;

    for (float s : out.left)
        peak = std::max (peak, std::abs (s));

    // The threshold is relative to the peak, so the onset does not depend on the wet level.
    for (int i = 0; i < length; ++i)
        if (std::abs (out.left[(size_t) i]) > 1e-3f * peak)
            return i;

    // Reached when the wet output is all zero, as nothing exceeds a threshold of 0; the caller's
    // check on the base onset then stops the test.
    return -1;
}

TEST (ReverbPreDelayTest, DelaysTheWetSignalByTheGivenSamples)
{
    struct Case { double rate; float ms; int expectedShift; };
    const Case cases[] = {
        { 48000.0, 10.0f, 480 },
        { 44100.0, 100.0f, 4410 },
        { 96000.0, 250.0f, 24000 },
        { 48000.0, 300.0f, 12000 },   // treated as 250 ms
        { 48000.0, 0.01f, 0 },        // below one sample: the current sample is read
    };

    for (const auto& c : cases)
    {
        // The onset without pre-delay is measured at the same rate and subtracted, so the reverb's
        // own latency cancels. 10 ms at 48000 Hz must then shift by exactly 480, and 0.01 ms, or
        // 0.48 samples, by 0.
        const int base = wetOnset (c.rate, 0.0f);
        ASSERT_GT (base, 0);
        EXPECT_EQ (wetOnset (c.rate, c.ms) - base, c.expectedShift) << c.rate << " Hz, " << c.ms << " ms";
    }
}

//==============================================================================
/** Energy of the wet tail between 0.4 and 0.8 s relative to the first 0.4 s, from an impulse. */
double lateEnergyRatio (int type, float size)
{
    const double rate = 48000.0;
    auto reverb = prepared (rate, makeParams (type, size, 0.5f, 0.0f, 1.0f));
    const auto out = runMono (reverb, impulse ((int) (0.8 * rate), 0.5f));
    const int split = (int) (0.4 * rate);
    // The early part starts at sample 1 to skip the dry impulse, which would add 0.0625 per
    // channel. Dividing by it cancels the differing wet gains, so types can be compared.
    return (energy (out.left, split, (int) out.left.size()) + energy (out.right, split, (int) out.right.size()))
           / (energy (out.left, 1, split) + energy (out.right, 1, split));
}

TEST (ReverbDecayTest, LargerSizeRingsLonger)
{
    for (int type = 0; type < Reverb::numTypes; ++type)
    {
        const double small = lateEnergyRatio (type, 0.1f);
        const double large = lateEnergyRatio (type, 0.9f);
        EXPECT_GT (large, 4.0 * small) << typeName (type) << ": " << small << " vs " << large;
    }

    // A hall rings on longer than a room of the same size.
    EXPECT_GT (lateEnergyRatio (Reverb::hall, 0.5f), 4.0 * lateEnergyRatio (Reverb::room, 0.5f));
}

//==============================================================================
TEST (ReverbTypeChangeTest, FadesOutSwitchesAndTheNewTypeIsHeard)
{
    const double rate = 48000.0;
    // 6 ms, or 288 samples at 48000 Hz.
    const int fadeSamples = (int) (0.006 * rate);

    // The pairs form a ring, so every type is left once and entered once.
    struct Case { int from; int to; };
    const Case cases[] = {
        { Reverb::plate, Reverb::hall }, { Reverb::hall, Reverb::spring }, { Reverb::spring, Reverb::shimmer },
        { Reverb::shimmer, Reverb::room }, { Reverb::room, Reverb::plate },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (typeName (c.from)) + " -> " + typeName (c.to));
        auto reverb = prepared (rate, makeParams (c.from, 0.6f, 0.5f, 0.0f, 1.0f));
        // Fills the reverb with sound, so that there is a wet tail to fade and a later change of
        // type is not applied at once.
        const auto warmUp = noise ((int) (0.3 * rate), 3u);
        const auto before = runMono (reverb, warmUp);
        ASSERT_EQ (reverb.getCurrentType(), c.from);

        reverb.setParams (makeParams (c.to, 0.6f, 0.5f, 0.0f, 1.0f));
        // The new type is only queued at this point; the old one keeps sounding until its fade-out
        // ends.
        EXPECT_TRUE (reverb.isTypeChangePending());
        EXPECT_EQ (reverb.getCurrentType(), c.from);

        // One sample at a time through the fade-out, watching for the switch.
        const auto input = noise ((int) (0.3 * rate), 4u);
        std::vector<float> wet (input.size());
        int switchedAt = -1;

        for (size_t i = 0; i < input.size(); ++i)
        {
            float l = input[i], r = input[i];
            // Blocks of one sample show the exact switch position and require the fade to advance
            // by samples, not by blocks.
            reverb.process (&l, &r, 1);
            wet[i] = l - 0.5f * input[i];

            if (switchedAt < 0 && reverb.getCurrentType() == c.to)
            {
                switchedAt = (int) i;
                EXPECT_FALSE (reverb.isTypeChangePending());
                EXPECT_EQ (reverb.getFadeGain(), 0.0f);
                EXPECT_EQ (l, 0.5f * input[i]); // the wet output is silent at the switch
            }
        }

        ASSERT_GE (switchedAt, 0);
        // 288 equal steps down from 1 reach 0 at index 287; one sample of slack allows for
        // rounding in the summed gain.
        EXPECT_NEAR (switchedAt, fadeSamples - 1, 1);
        EXPECT_FALSE (reverb.isTypeChangePending());
        EXPECT_EQ (reverb.getFadeGain(), 1.0f);

        // The new type is heard at a level comparable with the old one.
        const int from = switchedAt + 2 * fadeSamples + (int) (0.05 * rate);
        std::vector<float> oldWet (warmUp.size());

        for (size_t i = 0; i < warmUp.size(); ++i)
            oldWet[i] = before.left[i] - 0.5f * warmUp[i];

        const int window = (int) (0.15 * rate);
        const double oldLevel = energy (oldWet, (int) oldWet.size() - window, (int) oldWet.size());
        const double newLevel = energy (wet, from, from + window);
        // Guards the next check, which near-silence in the old type would make meaningless. The
        // new type may be up to about 13 dB quieter.
        EXPECT_GT (oldLevel, 1.0);
        EXPECT_GT (newLevel, 0.05 * oldLevel) << oldLevel << " " << newLevel;

        // The fade-out falls steadily: the wet level in its last quarter is below its first.
        EXPECT_LT (energy (wet, switchedAt - fadeSamples / 4, switchedAt),
                   energy (wet, 0, fadeSamples / 4));
    }
}

TEST (ReverbTypeChangeTest, ChangeBeforeTheFirstBlockAppliesAtOnce)
{
    Reverb reverb;
    reverb.prepare (48000.0);
    reverb.setParams (makeParams (Reverb::hall));
    EXPECT_EQ (reverb.getCurrentType(), Reverb::hall);
    EXPECT_FALSE (reverb.isTypeChangePending());

    runMono (reverb, noise (512));
    // After a reset the reverb counts as not yet started, so the next type is taken without a
    // fade, just as after prepare.
    reverb.reset();
    reverb.setParams (makeParams (Reverb::spring));
    EXPECT_EQ (reverb.getCurrentType(), Reverb::spring);
    EXPECT_FALSE (reverb.isTypeChangePending());
    // Default size 0.5 gives 0.45 + 0.5 x 0.5 = 0.7.
    EXPECT_NEAR (reverb.getSpringFeedback(), 0.7f, 1e-6);
}

//==============================================================================
TEST (ReverbShimmerTest, AddsAnOctaveUpComponent)
{
    const double rate = 48000.0;
    const int length = (int) (1.5 * rate);
    std::vector<float> sine ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        // A slow fade-in keeps the onset's broadband click out of the tail.
        const double fade = std::min (1.0, i / (0.2 * rate));
        sine[(size_t) i] = (float) (0.3 * (0.5 - 0.5 * std::cos (pi * fade)) * std::sin (2.0 * pi * 220.0 * i / rate));
    }

    // Measures the last half second, when the input level is steady. Taking 440 Hz relative to 220
    // Hz removes the overall level. Both tones complete whole cycles in that window, so neither
    // leaks into the other.
    auto octaveRatio = [&] (int type)
    {
        auto reverb = prepared (rate, makeParams (type, 0.7f, 0.7f, 0.0f, 1.0f));
        const auto out = runMono (reverb, sine);
        const int from = length - (int) (0.5 * rate);
        return toneAmplitude (out.left, from, length, 440.0, rate) / toneAmplitude (out.left, from, length, 220.0, rate);
    };

    const double shimmer = octaveRatio (Reverb::shimmer);
    // Plate is the control: its modulated lines must not create an octave, so the result for
    // Shimmer comes from the shimmer itself.
    const double plate = octaveRatio (Reverb::plate);
    EXPECT_GT (shimmer, 0.1) << shimmer;
    EXPECT_LT (plate, 1e-3) << plate;

    // The halo dies away with the tank once the input stops.
    auto reverb = prepared (rate, makeParams (Reverb::shimmer, 0.5f, 0.7f, 0.0f, 1.0f));
    std::vector<float> input = sine;
    // Six seconds of silence follow the tone. The last half second has to be 30 dB below the
    // tone's end, which an octave feed that sustained itself would fail.
    input.resize ((size_t) (length + 6 * rate), 0.0f);
    const auto out = runMono (reverb, input);
    const double during = energy (out.left, length - (int) (0.5 * rate), length);
    const double after = energy (out.left, (int) input.size() - (int) (0.5 * rate), (int) input.size());
    EXPECT_LT (after, 1e-3 * during);
}

//==============================================================================
TEST (ReverbCharacterTest, TypesSoundDifferentAndOutputIsStereo)
{
    const double rate = 48000.0;
    const int length = (int) (0.5 * rate);
    std::vector<Stereo> responses;

    for (int type = 0; type < Reverb::numTypes; ++type)
    {
        auto reverb = prepared (rate, makeParams (type, 0.5f, 0.5f, 0.0f, 1.0f));
        auto out = runMono (reverb, impulse (length));
        // Left in, the dry impulse would add 0.25 per channel to the total, enough to pass the
        // 1e-3 check without any wet sound.
        out.left[0] -= 0.5f;
        out.right[0] -= 0.5f;

        // Stereo: the channels differ clearly for a mono input.
        double diff = 0.0;

        for (int i = 0; i < length; ++i)
            diff += std::pow ((double) out.left[(size_t) i] - out.right[(size_t) i], 2.0);

        const double total = energy (out.left, 0, length) + energy (out.right, 0, length);
        EXPECT_GT (total, 1e-3) << typeName (type);
        // The difference energy is 0 for equal channels and about equal to the total for unrelated
        // ones, so 0.2 asks for a clear spread.
        EXPECT_GT (diff, 0.2 * total) << typeName (type);

        // Stored in type order, since the pair loop below uses the type as index.
        responses.push_back (std::move (out));
    }

    for (int a = 0; a < Reverb::numTypes; ++a)
    {
        // Starting at a + 1 compares each pair once and never a type with itself.
        for (int b = a + 1; b < Reverb::numTypes; ++b)
        {
            double diff = 0.0;

            for (int i = 0; i < length; ++i)
                diff += std::pow ((double) responses[(size_t) a].left[(size_t) i] - responses[(size_t) b].left[(size_t) i], 2.0);

            const double scale = energy (responses[(size_t) a].left, 0, length) + energy (responses[(size_t) b].left, 0, length);
            EXPECT_GT (diff, 0.2 * scale) << typeName (a) << " vs " << typeName (b);
        }
    }
}

TEST (ReverbCharacterTest, InputIsSummedToMono)
{
    for (int type = 0; type < Reverb::numTypes; ++type)
    {
        if (type == Reverb::spring)
            continue; // its noise runs on per object; covered by the tank types

        const int length = 12000;
        // Two objects, so that neither run hears the tail of the other.
        auto a = prepared (48000.0, makeParams (type, 0.5f, 0.5f, 0.0f, 1.0f));
        auto b = prepared (48000.0, makeParams (type, 0.5f, 0.5f, 0.0f, 1.0f));
        const auto outA = run (a, impulse (length), std::vector<float> ((size_t) length, 0.0f));
        const auto outB = run (b, std::vector<float> ((size_t) length, 0.0f), impulse (length));

        // Sample 0 is skipped because the dry impulse appears there just in the channel that was
        // fed.
        EXPECT_TRUE (std::equal (outA.left.begin() + 1, outA.left.end(), outB.left.begin() + 1)) << typeName (type);
        EXPECT_TRUE (std::equal (outA.right.begin() + 1, outA.right.end(), outB.right.begin() + 1)) << typeName (type);
    }
}

//==============================================================================
TEST (ReverbRobustnessTest, SilenceStaysSilentAndResetRecoversFromNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (int type = 0; type < Reverb::numTypes; ++type)
    {
        SCOPED_TRACE (typeName (type));
        auto reverb = prepared (48000.0, makeParams (type, 1.0f, 1.0f, 20.0f, 1.0f));

        // Output must be exactly 0, not merely small. Spring is included, so its noise may not
        // sound without input.
        const auto silent = runMono (reverb, std::vector<float> (48000, 0.0f));
        EXPECT_TRUE (std::all_of (silent.left.begin(), silent.left.end(), [] (float s) { return s == 0.0f; }));
        EXPECT_TRUE (std::all_of (silent.right.begin(), silent.right.end(), [] (float s) { return s == 0.0f; }));

        auto poisoned = noise (4800);
        poisoned[100] = nan;
        // The output is dropped: this run is there to spread the NaN through the reverb's state.
        // In a feedback path a NaN never decays, so reset has to clear it.
        runMono (reverb, poisoned);

        reverb.reset();
        reverb.setParams (makeParams (type, 1.0f, 1.0f, 20.0f, 1.0f));
        const auto input = noise (24000, 5u);
        const auto out = runMono (reverb, input);
        EXPECT_TRUE (std::all_of (out.left.begin(), out.left.end(), [] (float s) { return std::isfinite (s); }));
        EXPECT_TRUE (std::all_of (out.right.begin(), out.right.end(), [] (float s) { return std::isfinite (s); }));

        // After reset it plays as a freshly prepared reverb does.
        if (type != Reverb::spring)
        {
            auto fresh = prepared (48000.0, makeParams (type, 1.0f, 1.0f, 20.0f, 1.0f));
            const auto expected = runMono (fresh, input);
            EXPECT_EQ (out.left, expected.left);
            EXPECT_EQ (out.right, expected.right);
        }
        else
        {
            // With no exact reference for Spring, it is enough that the second half of the output
            // is not silent, on top of the finite checks above.
            EXPECT_GT (energy (out.left, 12000, 24000), 1.0);
        }
    }
}

} // namespace
