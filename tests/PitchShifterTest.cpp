#include "dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using zarnel::PitchShifter;

constexpr double pi = 3.14159265358979323846;

float noiseSample (std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (float) (state >> 8) / 16777216.0f * 2.0f - 1.0f;
}

/** Frequency of a signal from its upward zero crossings (linearly interpolated). */
double zeroCrossingFrequency (const std::vector<float>& x, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int count = 0;

    for (size_t n = 1; n < x.size(); ++n)
    {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f)
        {
            const double t = (double) (n - 1) + x[n - 1] / (double) (x[n - 1] - x[n]);

            if (count == 0)
                first = t;

            last = t;
            ++count;
        }
    }

    return count < 2 ? 0.0 : sampleRate * (count - 1) / (last - first);
}

double rms (const std::vector<float>& x)
{
    double sum = 0.0;

    for (auto s : x)
        sum += (double) s * s;

    return std::sqrt (sum / (double) x.size());
}

TEST (PitchShifter, PrepareSizesTheHistoryAndTheWindow)
{
    const struct { double rate; float maxMs; double usedRate; float maxWindow; int searchRange, lineSize; float window; } cases[] = {
        // history = floor (3 maxWindow + 2) + floor (0.016 rate) + 256, plus 8, to a power of two
        { 48000.0,  60.0f, 48000.0, 2880.0f,  768, 16384, 2400.0f },  // 8642 + 768 + 256 + 8 = 9674
        { 44100.0, 120.0f, 44100.0, 5292.0f,  705, 32768, 2205.0f },  // 15878 + 705 + 256 + 8 = 16847
        {     0.0,  60.0f, 44100.0, 2646.0f,  705, 16384, 2205.0f },  // 7940 + 705 + 256 + 8 = 8909
        {  -100.0,  60.0f, 44100.0, 2646.0f,  705, 16384, 2205.0f },
        { 48000.0,   2.0f, 48000.0,  240.0f,  768,  2048,   96.0f },  // at least 5 ms; 722 + 768 + 256 + 8 = 1754
        { 96000.0,  40.0f, 96000.0, 3840.0f, 1536, 16384, 3840.0f },  // 11522 + 1536 + 256 + 8 = 13322
        { 48000.0,   0.2f, 48000.0,  240.0f,  768,  2048,   16.0f },  // window of 9.6 samples rises to 16
    };

    for (const auto& c : cases)
    {
        PitchShifter shifter;
        shifter.prepare (c.rate, c.maxMs);
        EXPECT_EQ (shifter.getSampleRate(), c.usedRate) << c.rate << " " << c.maxMs;
        EXPECT_NEAR (shifter.getMaxWindow(), c.maxWindow, 1.0e-3f) << c.rate << " " << c.maxMs;
        EXPECT_EQ (shifter.getSearchRange(), c.searchRange) << c.rate << " " << c.maxMs;
        EXPECT_EQ (shifter.getLine().getSize(), c.lineSize) << c.rate << " " << c.maxMs;
        EXPECT_NEAR (shifter.getWindow(), c.window, 1.0e-3f) << c.rate << " " << c.maxMs;
        EXPECT_EQ (shifter.getPhase(), 0.0f);
        EXPECT_EQ (shifter.getDelayA(), shifter.getWindow() + 2.0f);
        EXPECT_EQ (shifter.getDelayB(), shifter.getWindow() + 2.0f);
    }
}

TEST (PitchShifter, SetWindowMsIsLimitedTo16SamplesAndTheLargestWindow)
{
    PitchShifter shifter;
    shifter.prepare (48000.0, 60.0f);

    const struct { float ms, window; } cases[] = {
        { 40.0f, 1920.0f }, { 46.0f, 2208.0f }, { 0.0f, 16.0f }, { -5.0f, 16.0f },
        { 1000.0f, 2880.0f }, { std::numeric_limits<float>::quiet_NaN(), 16.0f },
    };

    for (auto c : cases)
    {
        shifter.setWindowMs (c.ms);
        EXPECT_NEAR (shifter.getWindow(), c.window, 1.0e-3f) << c.ms;
    }
}

TEST (PitchShifter, SpliceSearchOnASilentLineReturnsItsLowerBound)
{
    // lo = floor (max (ratio - 1, 0) * window + 2) + 2, with a 40 ms window of 1920 samples.
    const struct { float ratio; int lo; } cases[] = {
        { 1.0f, 4 }, { 0.5f, 4 }, { 0.25f, 4 }, { 1.5f, 964 }, { 2.0f, 1924 }, { 4.0f, 5764 },
    };

    PitchShifter shifter;
    shifter.prepare (48000.0, 60.0f);
    shifter.setWindowMs (40.0f);

    for (auto c : cases)
    {
        shifter.ratio = c.ratio;

        for (float reference : { 2.0f, 500.5f, 3000.0f })
            EXPECT_EQ (shifter.findSplice (reference), c.lo) << c.ratio << " " << reference;
    }
}

TEST (PitchShifter, SpliceSearchFindsTheMatchingSegment)
{
    // No candidate can score above the reference segment itself (Cauchy-Schwarz), and in noise
    // its neighbours hardly correlate, so it is found whenever it lies on the coarse grid
    // lo, lo + 2, ... lo + searchRange.
    PitchShifter shifter;
    shifter.prepare (48000.0, 60.0f);
    shifter.setWindowMs (40.0f);
    shifter.ratio = 1.0f;

    std::uint32_t state = 0xC0FFEEu;

    for (int n = 0; n < 6000; ++n)
        shifter.process (noiseSample (state));

    for (float reference : { 4.0f, 6.5f, 300.7f, 556.0f, 770.0f, 772.0f })
        EXPECT_EQ (shifter.findSplice (reference), (int) std::floor (reference)) << reference;

    shifter.ratio = 1.5f; // span 964 .. 1732

    for (float reference : { 964.0f, 1000.2f, 1732.0f })
        EXPECT_EQ (shifter.findSplice (reference), (int) std::floor (reference)) << reference;

    // Off the coarse grid the fine search finds the segment next to the coarse winner; in
    // low-passed noise the neighbours of the match correlate well enough to win the coarse pass.
    PitchShifter smooth;
    smooth.prepare (48000.0, 60.0f);
    smooth.setWindowMs (40.0f);
    smooth.ratio = 1.0f;
    float lowPassed = 0.0f;

    for (int n = 0; n < 6000; ++n)
    {
        lowPassed += 0.2f * (noiseSample (state) - lowPassed);
        smooth.process (lowPassed);
    }

    for (float reference : { 5.0f, 301.0f, 555.5f, 771.0f })
        EXPECT_EQ (smooth.findSplice (reference), (int) std::floor (reference)) << reference;

    // A much louder but unrelated stretch in the span does not win: scores are normalised by
    // the candidate's energy.
    for (int n = 0; n < 401; ++n)
        shifter.process (30.0f * noiseSample (state)); // now at delays 0 .. 400

    shifter.ratio = 1.0f;
    EXPECT_EQ (shifter.findSplice (600.0f), 600);
    EXPECT_EQ (shifter.findSplice (700.0f), 700);
}

TEST (PitchShifter, RatioSetsTheOutputPitch)
{
    // A 220 Hz sine through a 40 ms window at 48 kHz, measured after the first 0.2 s.
    const double rate = 48000.0;
    const double input = 220.0;

    for (double semitones : { 12.0, 7.0, 2.0, 0.0, -2.0, -5.0, -12.0 })
    {
        PitchShifter shifter;
        shifter.prepare (rate, 60.0f);
        shifter.setWindowMs (40.0f);
        shifter.ratio = (float) std::pow (2.0, semitones / 12.0);

        std::vector<float> out;

        for (int n = 0; n < (int) (1.2 * rate); ++n)
        {
            const float y = shifter.process ((float) (0.5 * std::sin (2.0 * pi * input * n / rate)));

            if (n >= (int) (0.2 * rate))
                out.push_back (y);
        }

        const double expected = input * shifter.ratio;
        EXPECT_NEAR (zeroCrossingFrequency (out, rate), expected, expected * 0.005) << semitones;
        EXPECT_NEAR (rms (out), 0.5 / std::sqrt (2.0), 0.05) << semitones;
    }
}

TEST (PitchShifter, AtRatioOneTheHeadsHoldBetweenSplicesAndStayInTheSearchSpan)
{
    PitchShifter shifter;
    shifter.prepare (48000.0, 60.0f);
    shifter.setWindowMs (40.0f);
    shifter.ratio = 1.0f;

    const float lowest = 4.0f;
    const float highest = 4.0f + (float) shifter.getSearchRange() + 2.0f;
    std::uint32_t state = 77u;
    int splices = 0;

    for (int n = 0; n < 48100; ++n)
    {
        const float oldPhase = shifter.getPhase();
        const float oldA = shifter.getDelayA(), oldB = shifter.getDelayB();
        const float x = 0.3f * (float) std::sin (2.0 * pi * 330.0 * n / 48000.0) + 0.05f * noiseSample (state);
        shifter.process (x);

        const bool wrapped = shifter.getPhase() < oldPhase;
        const bool halfway = oldPhase < 0.5f && shifter.getPhase() >= 0.5f;

        if (! wrapped)
            EXPECT_EQ (shifter.getDelayA(), oldA) << n;

        if (! halfway)
            EXPECT_EQ (shifter.getDelayB(), oldB) << n;

        if (wrapped || halfway)
        {
            ++splices;
            const float moved = wrapped ? shifter.getDelayA() : shifter.getDelayB();
            EXPECT_GE (moved, lowest) << n;
            EXPECT_LE (moved, highest) << n;
            EXPECT_EQ (moved, std::floor (moved)) << n;
        }
    }

    EXPECT_EQ (splices, 50); // two per 40 ms window over a little more than one second
}

TEST (PitchShifter, HeadsStayInsideTheLine)
{
    // A faster head catches up by (ratio - 1) per sample but never comes closer than 2 samples;
    // a head running backwards stops at mask - 4 instead of wrapping.
    const struct { float ratio; float step; } cases[] = { { 2.0f, -1.0f }, { 4.0f, -3.0f }, { -10.0f, 11.0f } };

    for (auto c : cases)
    {
        PitchShifter shifter;
        shifter.prepare (48000.0, 60.0f);
        shifter.setWindowMs (40.0f);
        shifter.ratio = c.ratio;

        const float top = (float) (shifter.getLine().getMask() - 4);
        float lowest = 1.0e9f, highest = 0.0f;
        std::uint32_t state = 5u;

        for (int n = 0; n < 20000; ++n)
        {
            const float oldPhase = shifter.getPhase();
            const float oldA = shifter.getDelayA();
            shifter.process (noiseSample (state));

            const float a = shifter.getDelayA();
            lowest = std::min ({ lowest, a, shifter.getDelayB() });
            highest = std::max ({ highest, a, shifter.getDelayB() });

            if (shifter.getPhase() > oldPhase && a > 2.0f && a < top && oldA > 2.0f && oldA < top)
                EXPECT_EQ (a - oldA, c.step) << c.ratio << " " << n;
        }

        if (c.ratio < 0.0f)
            EXPECT_EQ (highest, top) << c.ratio;

        EXPECT_GE (lowest, 2.0f) << c.ratio;
        EXPECT_LE (highest, top) << c.ratio;
    }
}

TEST (PitchShifter, ResetSilencesTheHistoryAndReturnsTheHeads)
{
    PitchShifter shifter;
    shifter.prepare (48000.0, 60.0f);
    shifter.setWindowMs (40.0f);
    shifter.ratio = 0.8f;

    std::uint32_t state = 1u;

    for (int n = 0; n < 10000; ++n)
        shifter.process (noiseSample (state));

    shifter.reset();
    EXPECT_EQ (shifter.getPhase(), 0.0f);
    EXPECT_EQ (shifter.getDelayA(), 1922.0f);
    EXPECT_EQ (shifter.getDelayB(), 1922.0f);
    EXPECT_EQ (shifter.getLine().getWriteIndex(), 0);

    // Until the first splice, halfway through the window, both heads read where the line is
    // still empty.
    shifter.ratio = 1.0f;

    for (int n = 1; n < 960; ++n)
        ASSERT_EQ (shifter.process (1.0f), 0.0f) << n;

    // Head B restarts on the filled part at the halfway point with weight 0 and fades in along
    // the Hann window while head A still reads silence.
    float later = shifter.process (1.0f);
    EXPECT_NEAR (later, 0.0f, 1.0e-4f);

    for (int n = 961; n < 1915; ++n)
    {
        const float expected = (float) (0.5 - 0.5 * std::cos (2.0 * pi * (n - 960) / 1920.0));
        ASSERT_NEAR (shifter.process (1.0f), expected, 2.0e-3f) << n;
    }

    // Once both heads have restarted on the filled part of the line, the output is the input.
    for (int n = 1915; n < 2100; ++n)
        later = shifter.process (1.0f);

    EXPECT_NEAR (later, 1.0f, 1.0e-4f);
}

} // namespace
