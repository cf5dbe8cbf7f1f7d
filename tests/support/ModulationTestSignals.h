#pragma once

// Signals and measurements shared by the tests of the modulation effects.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace zarnel::test
{

constexpr double pi = 3.14159265358979323846;

/** Two channels of samples. */
struct Stereo
{
    std::vector<float> left, right;

    Stereo() = default;
    explicit Stereo (int length, float value = 0.0f)
        : left ((size_t) length, value), right ((size_t) length, value) {}
    Stereo (std::vector<float> l, std::vector<float> r) : left (std::move (l)), right (std::move (r)) {}

    int size() const noexcept { return (int) left.size(); }
};

inline std::vector<float> sine (int length, double frequency, double sampleRate, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) length);

    for (int n = 0; n < length; ++n)
        out[(size_t) n] = amplitude * (float) std::sin (2.0 * pi * frequency * n / sampleRate);

    return out;
}

/** Uniform noise in -amplitude..amplitude from a linear congruential generator. */
inline std::vector<float> noise (int length, std::uint32_t seed, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) length);

    for (auto& s : out)
    {
        seed = seed * 1664525u + 1013904223u;
        s = amplitude * ((float) (seed >> 8) * (2.0f / 16777216.0f) - 1.0f);
    }

    return out;
}

inline std::vector<float> impulse (int length, int at = 0)
{
    std::vector<float> out ((size_t) length, 0.0f);
    out[(size_t) at] = 1.0f;
    return out;
}

/** Runs a copy of the signal through an effect in blocks and returns the output. */
template <typename Effect>
Stereo run (Effect& effect, Stereo signal, int blockSize = 97)
{
    const int n = signal.size();

    for (int start = 0; start < n; start += blockSize)
    {
        const int count = std::min (blockSize, n - start);
        effect.process (signal.left.data() + start, signal.right.data() + start, count);
    }

    return signal;
}

template <typename Effect>
Stereo runMono (Effect& effect, const std::vector<float>& input, int blockSize = 97)
{
    return run (effect, Stereo (input, input), blockSize);
}

/** Amplitude and phase (radians, relative to sin) of one frequency in signal[start ..
    start + count), found by projection onto a sine and a cosine. The window should hold a
    whole number of cycles. */
inline std::complex<double> measureTone (const std::vector<float>& signal, int start, int count,
                                         double frequency, double sampleRate)
{
    double inPhase = 0.0, quadrature = 0.0;

    for (int n = start; n < start + count; ++n)
    {
        const double w = 2.0 * pi * frequency * n / sampleRate;
        inPhase += signal[(size_t) n] * std::sin (w);
        quadrature += signal[(size_t) n] * std::cos (w);
    }

    return { 2.0 * inPhase / count, 2.0 * quadrature / count };
}

/** The response of the first-order allpass y = a x + s, s <- x - a y, i.e.
    H (z) = (a + z^-1) / (1 + a z^-1), with a from its corner frequency by the bilinear
    mapping a = (tan (pi f / rate) - 1) / (tan (pi f / rate) + 1). */
inline std::complex<double> allpassResponse (double cornerHz, double frequency, double sampleRate)
{
    const double t = std::tan (pi * cornerHz / sampleRate);
    const double a = (t - 1.0) / (t + 1.0);
    const std::complex<double> zInv = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    return (a + zInv) / (1.0 + a * zInv);
}

/** The difference of two angles, wrapped into -pi..pi. */
inline double angleDifference (double a, double b)
{
    return std::remainder (a - b, 2.0 * pi);
}

inline bool allFinite (const Stereo& s)
{
    for (int i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.left[(size_t) i]) || ! std::isfinite (s.right[(size_t) i]))
            return false;

    return true;
}

inline float peak (const std::vector<float>& s, int start = 0)
{
    float p = 0.0f;

    for (size_t i = (size_t) start; i < s.size(); ++i)
        p = std::max (p, std::abs (s[i]));

    return p;
}

} // namespace zarnel::test
