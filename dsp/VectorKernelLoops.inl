// The loops of VectorKernels, included by one source file per instruction set; each defines
// ZARNEL_VECTOR_KERNEL_NAMESPACE first. Only headers without inline functions of external linkage
// may be included here: a copy built for AVX2 must never stand in for a baseline one.

#include "dsp/VectorKernels.h"
#include "dsp/FastTanh.h"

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

void spectrumMultiplyAdd (const float* __restrict a, const float* __restrict b, float* __restrict sum, int n) noexcept
{
    const float* __restrict aIm = a + n;
    const float* __restrict bIm = b + n;
    float* __restrict sumIm = sum + n;

    for (int k = 0; k < n; ++k)
    {
       #if defined(__FMA__)
        sum[k] = __builtin_fmaf (a[k], b[k], __builtin_fmaf (-aIm[k], bIm[k], sum[k]));
        sumIm[k] = __builtin_fmaf (a[k], bIm[k], __builtin_fmaf (aIm[k], b[k], sumIm[k]));
       #else
        sum[k] += a[k] * b[k] - aIm[k] * bIm[k];
        sumIm[k] += a[k] * bIm[k] + aIm[k] * b[k];
       #endif
    }
}

} // namespace zarnel::kernels::ZARNEL_VECTOR_KERNEL_NAMESPACE
