#pragma once

// Signals, block runners and measurements shared by the tests of the stereo effect classes.
// Every effect class offers process (left, right, numSamples) in place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace effecttest
{

constexpr double pi = 3.14159265358979323846;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;
};

/** Uniform noise in -amplitude .. amplitude from a linear congruential generator. */
inline std::vector<float> noise (int count, std::uint32_t seed, float amplitude = 0.9f)
{
    std::vector<float> out ((size_t) count);

    for (auto& s : out)
    {
        seed = seed * 1664525u + 1013904223u;
        s = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }

    return out;
}

inline Stereo stereoNoise (int count, std::uint32_t leftSeed = 11u, std::uint32_t rightSeed = 29u, float amplitude = 0.9f)
{
    return { noise (count, leftSeed, amplitude), noise (count, rightSeed, amplitude) };
}

inline Stereo constant (int count, float left, float right)
{
    return { std::vector<float> ((size_t) count, left), std::vector<float> ((size_t) count, right) };
}

inline Stereo silence (int count)
{
    return constant (count, 0.0f, 0.0f);
}

/** The same sine on both channels. */
inline Stereo sine (int count, double sampleRate, double frequency, float amplitude)
{
    Stereo s { std::vector<float> ((size_t) count), {} };
    const double w = 2.0 * pi * frequency / sampleRate;

    for (int i = 0; i < count; ++i)
        s.left[(size_t) i] = amplitude * (float) std::sin (w * i);

    s.right = s.left;
    return s;
}

/** Processes the signal in place, in blocks. */
template <typename Effect>
void processInPlace (Effect& effect, Stereo& signal, int blockSize = 256)
{
    const int n = (int) signal.left.size();

    for (int start = 0; start < n; start += blockSize)
        effect.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, n - start));
}

/** The processed copy of a signal. */
template <typename Effect>
Stereo run (Effect& effect, Stereo signal, int blockSize = 256)
{
    processInPlace (effect, signal, blockSize);
    return signal;
}

/** Amplitude of the frequency in samples first .. end of a signal, by a least-squares fit of
    a sine and a cosine (exact for a pure sinusoid, whatever the window). */
inline double sineAmplitude (const std::vector<float>& y, int first, int end, double sampleRate, double frequency)
{
    const double w = 2.0 * pi * frequency / sampleRate;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;

    for (int i = first; i < end; ++i)
    {
        const double s = std::sin (w * i), c = std::cos (w * i), v = y[(size_t) i];
        ss += s * s; sc += s * c; cc += c * c; ys += v * s; yc += v * c;
    }

    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

/** Steady-state gain of the left channel for a sine of the given amplitude: 0.3 s to settle,
    then 0.3 s measured. */
template <typename Effect>
double measureSineGain (Effect& effect, double sampleRate, double frequency, float amplitude = 0.25f)
{
    const int settle = (int) (0.3 * sampleRate);
    const int window = (int) (0.3 * sampleRate);
    const auto out = run (effect, sine (settle + window, sampleRate, frequency, amplitude));
    return sineAmplitude (out.left, settle, settle + window, sampleRate, frequency) / amplitude;
}

inline bool allFinite (const std::vector<float>& v, float limit = std::numeric_limits<float>::max())
{
    return std::all_of (v.begin(), v.end(), [limit] (float x) { return std::isfinite (x) && std::abs (x) <= limit; });
}

inline bool allZero (const std::vector<float>& v)
{
    return std::all_of (v.begin(), v.end(), [] (float x) { return x == 0.0f; });
}

/** An effect prepared at a rate with a record applied, reset (so that swept and smoothed
    values start settled on the record) and given the record again, as the engine does
    before its first block. */
template <typename Effect>
void start (Effect& effect, double sampleRate, const typename Effect::Params& params)
{
    effect.prepare (sampleRate);
    effect.setParams (params);
    effect.reset();
    effect.setParams (params);
}

/** Two records that must sound the same: freshly started effects, the same input. */
template <typename Effect>
void expectSameOutput (const typename Effect::Params& a, const typename Effect::Params& b, const Stereo& input,
                       double sampleRate = 48000.0)
{
    Effect x, y;
    start (x, sampleRate, a);
    start (y, sampleRate, b);
    const auto outA = run (x, input), outB = run (y, input);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
}

/** Noise stays finite and below the limit; silence gives exact silence. */
template <typename Effect>
void expectBoundedAndSilent (const typename Effect::Params& params, double sampleRate, float limit)
{
    Effect loud, quiet;
    start (loud, sampleRate, params);
    start (quiet, sampleRate, params);

    const auto out = run (loud, stereoNoise ((int) (sampleRate / 4)));
    EXPECT_TRUE (allFinite (out.left, limit) && allFinite (out.right, limit));

    const auto silent = run (quiet, silence (4096));
    EXPECT_TRUE (allZero (silent.left) && allZero (silent.right));
}

/** Noise with a NaN in the left and an infinity in the right channel. */
inline Stereo poisonedNoise()
{
    auto bad = stereoNoise (2048, 5u, 6u);
    bad.left[100] = notANumber;
    bad.right[700] = infinity;
    return bad;
}

/** Non-finite samples in both channels must show in the output (so that the engine notices
    and resets the effect), and a reset followed by the record (as the engine does after
    every reset) must give the output of a fresh effect again. State that is meant to outlast
    a reset can be let run out first by silence before the reset. */
template <typename Effect>
void expectNonFiniteNoticedAndResetRecovers (const typename Effect::Params& params, const Stereo& input,
                                             int silenceBeforeReset = 0, double sampleRate = 48000.0)
{
    Effect poisoned, fresh;
    start (poisoned, sampleRate, params);
    start (fresh, sampleRate, params);

    const auto out = run (poisoned, poisonedNoise());
    EXPECT_FALSE (allFinite (out.left) && allFinite (out.right));

    run (poisoned, silence (silenceBeforeReset));
    poisoned.reset();
    poisoned.setParams (params);
    const auto recovered = run (poisoned, input);
    const auto expected = run (fresh, input);
    EXPECT_EQ (recovered.left, expected.left);
    EXPECT_EQ (recovered.right, expected.right);
}

/** The path of a swept filter's sweep position (getSweepPosition) while it processes silence
    sample by sample: its extremes and the samples at which it rises through `middle`, all
    counted after the first `skip` samples. */
struct SweepTrace
{
    float lowest = 2.0f, highest = -1.0f;
    std::vector<int> upwardCrossings;

    /** The mean distance between upward crossings, in samples. */
    double period() const
    {
        return (double) (upwardCrossings.back() - upwardCrossings.front()) / (double) (upwardCrossings.size() - 1);
    }
};

template <typename Effect>
SweepTrace traceSweep (Effect& effect, int total, int skip, double middle)
{
    SweepTrace trace;
    float previous = effect.getSweepPosition();

    for (int i = 0; i < total; ++i)
    {
        float l = 0.0f, r = 0.0f;
        effect.process (&l, &r, 1);
        const float now = effect.getSweepPosition();

        if (i > skip)
        {
            trace.lowest = std::min (trace.lowest, now);
            trace.highest = std::max (trace.highest, now);

            if (previous < middle && now >= middle)
                trace.upwardCrossings.push_back (i);
        }

        previous = now;
    }

    return trace;
}

/** The samples, processed one at a time on a moving input, after which a value read from the
    effect (such as its tuned frequency) differed from the one before. */
template <typename Effect, typename Reader>
std::vector<int> samplesWhereValueChanges (Effect& effect, const Stereo& input, Reader read)
{
    std::vector<int> changes;
    auto previous = read (effect);

    for (int i = 0; i < (int) input.left.size(); ++i)
    {
        float l = input.left[(size_t) i], r = input.right[(size_t) i];
        effect.process (&l, &r, 1);
        const auto now = read (effect);

        if (now != previous)
            changes.push_back (i);

        previous = now;
    }

    return changes;
}

} // namespace effecttest
