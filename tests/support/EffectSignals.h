#pragma once

// Signals and checks for the effect tests: sines, a stereo run of an effect in blocks, the
// comparison of an engine unit with its effect class, and spectral checks (the magnitude
// spectrum of a Hann-windowed stretch, its strongest frequency, the level near a frequency).

#include "core/FxEngine.h"
#include "dsp/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace zarnel::test
{

/** Two channels of samples. */
struct Stereo
{
    std::vector<float> left, right;
};

/** Processes a stereo signal through an effect in blocks of at most blockSize samples. */
template <typename Effect>
Stereo run (Effect& effect, Stereo signal, int blockSize = 256)
{
    for (size_t start = 0; start < signal.left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, signal.left.size() - start);
        effect.process (signal.left.data() + start, signal.right.data() + start, n);
    }

    return signal;
}

/** A sine of the given amplitude, frequency and length. */
inline std::vector<float> makeSine (double frequency, double sampleRate, int length, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) length);

    for (int i = 0; i < length; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (6.283185307179586 * frequency * i / sampleRate);

    return out;
}

/** Magnitudes of bins 0 .. size / 2 of samples start .. start + size - 1 (size a power of two),
    Hann-windowed. */
inline std::vector<double> magnitudeSpectrum (const std::vector<float>& signal, int start, int size)
{
    std::vector<std::complex<double>> data ((size_t) size);

    for (int i = 0; i < size; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (6.283185307179586 * i / size);
        data[(size_t) i] = w * (double) signal[(size_t) (start + i)];
    }

    zarnel::cab::fft (data, false);

    std::vector<double> magnitudes ((size_t) size / 2 + 1);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::abs (data[k]);

    return magnitudes;
}

/** The frequency of the strongest bin at or above minHz, refined by a parabola through the
    bin and its neighbours. */
inline double peakFrequency (const std::vector<float>& signal, int start, int size, double sampleRate,
                             double minHz = 20.0)
{
    const auto magnitudes = magnitudeSpectrum (signal, start, size);
    const double binHz = sampleRate / size;
    size_t best = (size_t) std::ceil (minHz / binHz);

    if (best < 1)
        best = 1;

    for (size_t k = best; k + 1 < magnitudes.size(); ++k)
        if (magnitudes[k] > magnitudes[best])
            best = k;

    double offset = 0.0;

    if (best + 1 < magnitudes.size())
    {
        const double a = magnitudes[best - 1], b = magnitudes[best], c = magnitudes[best + 1];
        const double d = a - 2.0 * b + c;
        offset = d != 0.0 ? 0.5 * (a - c) / d : 0.0;
    }

    return ((double) best + offset) * binHz;
}

/** The largest magnitude within two bins of a frequency. */
inline double magnitudeNear (const std::vector<double>& magnitudes, double frequency, double sampleRate, int size)
{
    const long centre = std::lround (frequency * size / sampleRate);
    double largest = 0.0;

    for (long k = centre - 2; k <= centre + 2; ++k)
        if (k >= 0 && k < (long) magnitudes.size())
            largest = std::max (largest, magnitudes[(size_t) k]);

    return largest;
}

/** The engine unit of a catalogue id, prepared at 48 kHz, reset and given the values, sounds
    exactly like the effect class prepared and set up by the caller. */
template <typename Effect>
void expectUnitSoundsLike (const char* catalogueId, const std::vector<float>& values, Effect& direct)
{
    auto unit = zarnel::fx::createUnit (catalogueId);
    ASSERT_NE (unit, nullptr) << catalogueId;
    EXPECT_FALSE (unit->hasTail());
    unit->prepare (48000.0);
    unit->reset();
    unit->setParams (values.data(), 120.0);

    const auto left = makeSine (300.0, 48000.0, 6000, 0.7f);
    const auto right = makeSine (95.0, 48000.0, 6000, 0.2f);
    Stereo viaUnit { left, right };
    unit->process (viaUnit.left.data(), viaUnit.right.data(), (int) left.size());
    const auto expected = run (direct, { left, right }, (int) left.size());

    EXPECT_EQ (viaUnit.left, expected.left) << catalogueId;
    EXPECT_EQ (viaUnit.right, expected.right) << catalogueId;
}

/** After a stretch of input with a NaN and an infinity in it and a reset, an effect sounds
    exactly like a fresh one that the caller prepared and set up the same way. */
template <typename Effect>
void expectResetRecovers (Effect& poisoned, Effect& fresh)
{
    const auto bad = makeSine (180.0, 48000.0, 4000);
    Stereo badInput { bad, bad };
    badInput.left[1500] = std::numeric_limits<float>::quiet_NaN();
    badInput.right[2500] = std::numeric_limits<float>::infinity();
    run (poisoned, badInput);
    poisoned.reset();

    const auto input = makeSine (440.0, 48000.0, 9600);
    const auto a = run (poisoned, { input, input });
    const auto b = run (fresh, { input, input });
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

} // namespace zarnel::test
