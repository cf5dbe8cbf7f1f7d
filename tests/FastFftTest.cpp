// zarnel::RealFft (on FFTW) against JUCE's own FFT and a double-precision reference, in every
// form the cabinet convolution and the analyser use, at the sizes they use.

#include "dsp/Fft.h"
#include "dsp/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace
{
// The fixed seed makes the generator repeat its sequence, so a failure can be reproduced. The
// parameterised tests add the size to the seed, which gives each order its own signal.
std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> samples ((size_t) n);
    for (auto& s : samples)
        s = value (generator);
    return samples;
}

/** JUCE's FFT (its fallback engine in this build), non-negative bins interleaved. */
std::vector<float> juceSpectrum (const std::vector<float>& input, int order)
{
    juce::dsp::FFT fft (order);
    // The transform works in place on twice as many floats as there are samples: the signal fills
    // the first half and the spectrum overwrites it. The input must hold exactly 2^order samples.
    std::vector<float> data (2 * input.size(), 0.0f);
    std::copy (input.begin(), input.end(), data.begin());
    // With true, only bins 0 to n/2 are asked for, so just the first n + 2 floats may be compared.
    fft.performRealOnlyForwardTransform (data.data(), true);
    return data;
}

// Widens the samples to complex doubles with zero imaginary parts and transforms them in place.
// All n bins come back, though the tests compare only the first n/2 + 1.
std::vector<std::complex<double>> referenceSpectrum (const std::vector<float>& input)
{
    std::vector<std::complex<double>> data (input.begin(), input.end());
    zarnel::cab::fft (data, false);
    return data;
}

// Largest bin magnitude, but at least 1, so that a small spectrum can't shrink the error bound
// towards zero. Float rounding error follows the largest bins, hence one scale for the whole
// spectrum: a peak of 40 allows 4e-4 in each bin.
double peakOf (const std::vector<std::complex<double>>& spectrum)
{
    double peak = 1.0;
    for (const auto& bin : spectrum)
        peak = std::max (peak, std::abs (bin));
    return peak;
}

// Multiplied by the spectrum's peak when bins are compared, but used as it is for samples, which
// lie within -1 and 1.
constexpr double tolerance = 1.0e-5;

// The parameter is the order, not the size: order 1 means 2 points and order 13 means 8192.
class FastFftTest : public ::testing::TestWithParam<int>
{
protected:
    int order() const { return GetParam(); }
    int size() const { return 1 << GetParam(); }
};
} // namespace

TEST_P (FastFftTest, ForwardMatchesJucesFftAndTheReference)
{
    const int n = size();
    const auto input = noise (n, 11u + (unsigned) n);
    const auto fallback = juceSpectrum (input, order());
    const auto reference = referenceSpectrum (input);
    const double scale = peakOf (reference);

    zarnel::RealFft fft (order());
    ASSERT_EQ (fft.getSize(), n);
    std::vector<float> spectrum ((size_t) fft.getSpectrumSize());
    fft.forward (input.data(), spectrum.data());
    const float* re = spectrum.data();
    // Split layout: the real parts come first and the imaginary parts start one stride later. The
    // stride can exceed the bin count, so n/2 + 1 must not be used as the offset: 1024 points have
    // 513 bins, but a stride that is a multiple of 8 is at least 520.
    const float* im = re + fft.getSpectrumStride();

    for (int k = 0; k <= n / 2; ++k)
    {
        ASSERT_NEAR (re[(size_t) k], fallback[(size_t) (2 * k)], tolerance * scale) << "bin " << k;
        ASSERT_NEAR (im[(size_t) k], fallback[(size_t) (2 * k + 1)], tolerance * scale) << "bin " << k;
        ASSERT_NEAR (re[(size_t) k], reference[(size_t) k].real(), tolerance * scale) << "bin " << k;
        ASSERT_NEAR (im[(size_t) k], reference[(size_t) k].imag(), tolerance * scale) << "bin " << k;
    }
}

TEST_P (FastFftTest, InterleavedFormMatchesJucesFft)
{
    const int n = size();
    const auto input = noise (n, 17u + (unsigned) n);
    const auto fallback = juceSpectrum (input, order());
    const double scale = peakOf (referenceSpectrum (input));

    zarnel::RealFft fft (order());
    std::vector<float> data (2 * (size_t) n, 0.0f);
    std::copy (input.begin(), input.end(), data.begin());
    fft.performRealOnlyForwardTransform (data.data());

    // n + 2 floats are the n/2 + 1 interleaved pairs, including the one at n/2. For n = 2 that is
    // the whole buffer of 4.
    for (int i = 0; i < n + 2; ++i)
        ASSERT_NEAR (data[(size_t) i], fallback[(size_t) i], tolerance * scale) << "value " << i;
}

TEST_P (FastFftTest, InverseGivesTheSignalBackScaledBySize)
{
    const int n = size();
    const auto input = noise (n, 23u + (unsigned) n);

    zarnel::RealFft fft (order());
    std::vector<float> spectrum ((size_t) fft.getSpectrumSize()), back ((size_t) n);
    fft.forward (input.data(), spectrum.data());
    // The inverse is not normalised: the round trip returns n times the input, so the check
    // divides by n.
    fft.inverse (spectrum.data(), back.data());

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (back[(size_t) i] / (float) n, input[(size_t) i], tolerance) << "sample " << i;
}

TEST_P (FastFftTest, ArraysOffTheVectorAlignmentGiveTheSameTransforms)
{
    // Arrays one float past a 16-byte boundary take the plans made without vector code.
    const int n = size();
    const auto input = noise (n, 29u + (unsigned) n);
    const double scale = peakOf (referenceSpectrum (input));

    zarnel::RealFft fft (order());
    const auto spectrumSize = (size_t) fft.getSpectrumSize();
    // A multiple of 8 floats gives the imaginary half the same 16-byte alignment as the real half.
    EXPECT_EQ (fft.getSpectrumStride() % 8, 0);
    EXPECT_GE (fft.getSpectrumStride(), fft.getNumBins());

    std::vector<float> alignedSpectrum (spectrumSize), alignedBack ((size_t) n);
    fft.forward (input.data(), alignedSpectrum.data());
    // The inverse works on a copy, so alignedSpectrum stays intact for the comparison below.
    auto spectrumCopy = alignedSpectrum;
    fft.inverse (spectrumCopy.data(), alignedBack.data());

    // One spare element each, so that the arrays still have their full length when they start at
    // index 1.
    std::vector<float> shiftedInput ((size_t) n + 1), shiftedSpectrum (spectrumSize + 1), shiftedBack ((size_t) n + 1);
    std::copy (input.begin(), input.end(), shiftedInput.begin() + 1);
    fft.forward (shiftedInput.data() + 1, shiftedSpectrum.data() + 1);

    for (int k = 0; k < fft.getNumBins(); ++k)
        for (const int half : { 0, fft.getSpectrumStride() })
            ASSERT_NEAR (shiftedSpectrum[(size_t) (1 + half + k)], alignedSpectrum[(size_t) (half + k)], tolerance * scale)
                << "bin " << k;

    fft.inverse (shiftedSpectrum.data() + 1, shiftedBack.data() + 1);

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (shiftedBack[(size_t) i + 1] / (float) n, alignedBack[(size_t) i] / (float) n, tolerance) << "sample " << i;
}

// The analyser uses order 10; the cabinet convolution twice its engine block (order 6 for
// 32-sample host blocks, 11 for 1024).
INSTANTIATE_TEST_SUITE_P (Orders, FastFftTest, ::testing::Values (1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13));

TEST (FastFftPlanningTest, PlansMadeOnManyThreadsAtOnceAllTransformAlike)
{
    constexpr int order = 10, n = 1 << order;
    const auto input = noise (n, 5u);
    const auto reference = referenceSpectrum (input);
    const double scale = peakOf (reference);

    // Sized before the threads start and not resized afterwards, so each thread's reference stays
    // valid and no two threads write to the same vector.
    std::vector<std::vector<float>> results (8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back ([&result, &input]
                              {
                                  for (int round = 0; round < 20; ++round)
                                  {
                                      // Orders 9, 8 and 7 in turn, so plans of different sizes are
                                      // made and released while other threads make theirs.
                                      const zarnel::RealFft other (order - 1 - round % 3);
                                      zarnel::RealFft fft (order);
                                      // The transform overwrote the signal in the previous round,
                                      // so the buffer is cleared and refilled. The checks below
                                      // see the last round's result.
                                      result.assign (2 * (size_t) n, 0.0f);
                                      std::copy (input.begin(), input.end(), result.begin());
                                      fft.performRealOnlyForwardTransform (result.data());
                                  }
                              });
    // Joining comes before any result is read, and before the thread objects are destroyed, which
    // would end the program if they were still joinable.
    for (auto& thread : threads)
        thread.join();

    for (const auto& result : results)
        for (int k = 0; k <= n / 2; ++k)
            ASSERT_NEAR (result[(size_t) (2 * k)], reference[(size_t) k].real(), tolerance * scale);
}

// Orders are limited to 1 to 20: 0 and -3 both give 2 points, and 25 gives 2^20 = 1048576.
TEST (FastFftPlanningTest, OrdersOutOfRangeAreClamped)
{
    EXPECT_EQ (zarnel::RealFft (0).getSize(), 2);
    EXPECT_EQ (zarnel::RealFft (-3).getSize(), 2);
    EXPECT_EQ (zarnel::RealFft (25).getSize(), 1 << 20);
}
