#pragma once

namespace zarnel
{

/** The hot loops that carry no state from one sample to the next (the amp chain's gains and
    waveshapers, the cabinet convolution's spectrum products and direct head), built twice: for the baseline
    x86-64 instruction set and for AVX2 with FMA. Which table is used is chosen at run time from
    what the processor supports, so the plug-ins load and run on a processor without AVX2.

    Every function works on n samples, any n, in arrays that may be the same where the names
    say so; none allocates. */
struct VectorKernels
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
    /** sum += a[p] * b[p] over p < count, over split spectra of n bins (real parts from index 0,
        imaginary parts from index stride). The bins are taken eight at a time, so n rounded up to
        a multiple of 8 must fit below stride: the padding of a RealFft spectrum array (zero in
        every array the transforms fill) holds them. Fused multiply-adds where the path has them. */
    void (*spectrumMultiplyAdd) (const float* const* a, const float* const* b, int count, float* sum, int n,
                                 int stride) noexcept;
    /** A direct convolution: out[i] = sum over j < taps of reversedTaps[j] * history[i + j], for
        i < n (history holds n + taps - 1 samples, oldest first; reversedTaps the response
        backwards); fused multiply-adds where the path has them. out must not overlap history. */
    void (*directConvolve) (const float* history, const float* reversedTaps, int taps, float* out, int n) noexcept;

    enum class Path { baseline, avx2 };

    /** The table of a path; avx2 gives the baseline when the processor lacks AVX2 or FMA. */
    static const VectorKernels& get (Path path) noexcept;
    /** AVX2 with FMA where the processor has both, else the baseline. */
    static const VectorKernels& best() noexcept;
    static bool avx2Available() noexcept;

    Path path;
};

namespace kernels
{
    extern const VectorKernels baselineTable;
    extern const VectorKernels avx2Table;
}

} // namespace zarnel
