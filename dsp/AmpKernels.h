#pragma once

namespace zarnel
{

/** The amp chain's loops that carry no state from one sample to the next (gains and
    waveshapers), built twice: for the baseline x86-64 instruction set and for AVX2 with FMA.
    The chain picks a table once; which one is chosen at run time from what the processor
    supports, so the plug-ins load and run on a processor without AVX2.

    Every function works on n samples, any n, in arrays that may be the same where the names
    say so; none allocates. */
struct AmpKernels
{
    /** x[i] *= gain[i]. */
    void (*multiply) (float* x, const float* gain, int n) noexcept;
    /** out[i] = 0.6 tanh (drive[i] * highBand[i]) + 0.6 dry[i]; out may be dry. */
    void (*boostShape) (const float* highBand, const float* drive, const float* dry, float* out, int n) noexcept;
    /** v = x[i] * gain[i] + halfBias; x[i] = s + blend (h - s) with s = tanh v - tanhHalfBias and
        h = clamp (v, -1, 1) - halfBias. */
    void (*preampShape) (float* x, const float* gain, float halfBias, float tanhHalfBias, float blend, int n) noexcept;
    /** x[i] = tanh (sag[i] * x[i] * drive) * makeUp. */
    void (*powerShape) (float* x, const float* sag, float drive, float makeUp, int n) noexcept;

    enum class Path { baseline, avx2 };

    /** The table of a path; avx2 gives the baseline when the processor lacks AVX2 or FMA. */
    static const AmpKernels& get (Path path) noexcept;
    /** AVX2 with FMA where the processor has both, else the baseline. */
    static const AmpKernels& best() noexcept;
    static bool avx2Available() noexcept;

    Path path;
};

namespace kernels
{
    extern const AmpKernels baselineTable;
    extern const AmpKernels avx2Table;
}

} // namespace zarnel
