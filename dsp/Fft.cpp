/*
 * Computes a Fourier transform in place: the values are first reordered by reversed index bits,
 * then combined in stages of doubling length. Only the sign of the angle and the final scaling
 * differ for the inverse.
 */
#include "Fft.h"

#include <cmath>
#include <utility>

namespace zarnel::cab
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    bool isPowerOfTwo (size_t n) noexcept
    {
        return n != 0 && (n & (n - 1)) == 0;
    }
}

void fft (std::vector<std::complex<double>>& data, bool inverse) noexcept
{
    const size_t n = data.size();

    if (! isPowerOfTwo (n))
        return;

    // Bit-reversal permutation.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;

        // Adds one to j from the top bit downwards, carrying to the right. For n = 8, j runs 4, 2,
        // 6, 1, 5, 3, 7.
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        // Each pair is met twice; swapping only when i < j keeps the second visit from undoing the
        // first.
        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Butterflies; the twiddle factor is advanced by rotation within each stage.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = (inverse ? twoPi : -twoPi) / (double) len;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        const size_t half = len >> 1;

        for (size_t start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);

            for (size_t k = 0; k < half; ++k)
            {
                const auto u = data[start + k];
                const auto v = data[start + k + half] * w;
                data[start + k] = u + v;
                data[start + k + half] = u - v;
                w *= step;
            }
        }
    }

    if (inverse)
    {
        const double scale = 1.0 / (double) n;

        for (auto& value : data)
            value *= scale;
    }
}

} // namespace zarnel::cab
