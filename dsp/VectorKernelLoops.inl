// The loops of VectorKernels, included by one source file per instruction set; each defines
// ZARNEL_VECTOR_KERNEL_NAMESPACE first. Only headers without inline functions of external linkage
// may be included here: a copy built for AVX2 must never stand in for a baseline one.

#include "dsp/VectorKernels.h"
#include "dsp/FastTanh.h"

#include <type_traits>

#if defined(__AVX2__)
 #include <immintrin.h> // intrinsics only: nothing here has external linkage
#endif

namespace zarnel::kernels::ZARNEL_VECTOR_KERNEL_NAMESPACE
{

void multiply (float* __restrict x, const float* __restrict gain, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= gain[i];
}

void boostShape (const float* highBand, const float* drive, const float* dry, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = 0.6f * tanhApproximation::evaluate (drive[i] * highBand[i]) + 0.6f * dry[i];
}

void preampShape (float* __restrict x, const float* __restrict gain, float halfBias, float tanhHalfBias,
                  float blend, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float v = x[i] * gain[i] + halfBias;
        const float soft = tanhApproximation::evaluate (v) - tanhHalfBias;
        const float hard = (v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v)) - halfBias;
        x[i] = soft + blend * (hard - soft);
    }
}

void powerShape (float* __restrict x, const float* __restrict sag, float drive, float makeUp, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = tanhApproximation::evaluate (sag[i] * x[i] * drive) * makeUp;
}

namespace
{
    inline float multiplyAdd (float a, float b, float c) noexcept
    {
       #if defined(__FMA__)
        return __builtin_fmaf (a, b, c);
       #else
        return a * b + c;
       #endif
    }

    /** out[i] = sum over j of reversedTaps[j] * x[i + j], for N outputs kept in registers: even
        and odd taps in two sums, so enough multiply-adds are in flight at once. */
    template <int N>
    inline void correlateTile (const float* __restrict x, const float* __restrict reversedTaps, int taps,
                               float* __restrict out) noexcept
    {
        float even[N] = {}, odd[N] = {};
        int j = 0;

        for (; j + 2 <= taps; j += 2)
        {
            const float c0 = reversedTaps[j], c1 = reversedTaps[j + 1];
            const float* __restrict x0 = x + j;
            const float* __restrict x1 = x + j + 1;

            for (int i = 0; i < N; ++i)
            {
                even[i] = multiplyAdd (c0, x0[i], even[i]);
                odd[i] = multiplyAdd (c1, x1[i], odd[i]);
            }
        }

        if (j < taps)
            for (int i = 0; i < N; ++i)
                even[i] = multiplyAdd (reversedTaps[j], x[j + i], even[i]);

        for (int i = 0; i < N; ++i)
            out[i] = even[i] + odd[i];
    }
}

void spectrumMultiplyAdd (const float* const* a, const float* const* b, int count, float* __restrict sum, int n,
                          int stride) noexcept
{
   #if defined(__AVX2__) && defined(__FMA__)
    // G groups of eight bins at a time, summed over every pair in registers (sum is read and
    // written once); the real and imaginary sums each in two halves, so that enough independent
    // multiply-adds are in flight.
    auto bins = [&] (auto groups, int k) noexcept
    {
        constexpr int G = decltype (groups)::value;
        __m256 re[G], reNeg[G], im[G], imCross[G];

        for (int g = 0; g < G; ++g)
        {
            re[g] = _mm256_loadu_ps (sum + k + 8 * g);
            im[g] = _mm256_loadu_ps (sum + stride + k + 8 * g);
            reNeg[g] = imCross[g] = _mm256_setzero_ps();
        }

        for (int p = 0; p < count; ++p)
        {
            const float* ar = a[p] + k;
            const float* br = b[p] + k;

            for (int g = 0; g < G; ++g)
            {
                const __m256 xr = _mm256_loadu_ps (ar + 8 * g), xi = _mm256_loadu_ps (ar + stride + 8 * g);
                const __m256 yr = _mm256_loadu_ps (br + 8 * g), yi = _mm256_loadu_ps (br + stride + 8 * g);
                re[g] = _mm256_fmadd_ps (xr, yr, re[g]);
                reNeg[g] = _mm256_fmadd_ps (xi, yi, reNeg[g]);
                im[g] = _mm256_fmadd_ps (xr, yi, im[g]);
                imCross[g] = _mm256_fmadd_ps (xi, yr, imCross[g]);
            }
        }

        for (int g = 0; g < G; ++g)
        {
            _mm256_storeu_ps (sum + k + 8 * g, _mm256_sub_ps (re[g], reNeg[g]));
            _mm256_storeu_ps (sum + stride + k + 8 * g, _mm256_add_ps (im[g], imCross[g]));
        }
    };

    int k = 0;
    for (; k + 16 <= n; k += 16)
        bins (std::integral_constant<int, 2>(), k);
    for (; k < n; k += 8)
        bins (std::integral_constant<int, 1>(), k);
   #else
    float* __restrict sumIm = sum + stride;

    for (int p = 0; p < count; ++p)
    {
        const float* __restrict ar = a[p];
        const float* __restrict ai = a[p] + stride;
        const float* __restrict br = b[p];
        const float* __restrict bi = b[p] + stride;

        for (int k = 0; k < n; ++k)
        {
            sum[k] += ar[k] * br[k] - ai[k] * bi[k];
            sumIm[k] += ar[k] * bi[k] + ai[k] * br[k];
        }
    }
   #endif
}

void directConvolve (const float* __restrict history, const float* __restrict reversedTaps, int taps,
                     float* __restrict out, int n) noexcept
{
    int i = 0;

    for (; i + 32 <= n; i += 32)
        correlateTile<32> (history + i, reversedTaps, taps, out + i);

    for (; i + 8 <= n; i += 8)
        correlateTile<8> (history + i, reversedTaps, taps, out + i);

    for (; i < n; ++i)
        correlateTile<1> (history + i, reversedTaps, taps, out + i);
}

} // namespace zarnel::kernels::ZARNEL_VECTOR_KERNEL_NAMESPACE
