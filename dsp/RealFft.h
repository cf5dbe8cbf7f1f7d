#pragma once

#include <vector>

namespace zarnel
{

/** A real FFT of a fixed power-of-two size on FFTW, out of place, with the spectrum in split
    form in one array of getSpectrumSize() values: getNumBins() real parts from index 0, then
    getNumBins() imaginary parts from index getSpectrumStride() (FFTW wants the two halves of a
    split spectrum the same distance apart as when it planned; the stride is a multiple of 8, so
    both halves start on the same alignment and the vector code paths can run).

    The plans are made in the constructor, which must not run on the audio thread; making them
    is serialised across every thread and every bundle in the process. The transforms allocate
    nothing and take no lock, and accept arrays of any alignment: arrays on 16-byte boundaries
    (what malloc and std::vector give) run FFTW's vector code, others a plan made without it.
    One object may be used by one thread at a time (performRealOnlyForwardTransform uses the
    object's own scratch).

    The forward transform uses the kernel e^(-j 2 pi k n / N); the inverse one is unscaled
    (forward then inverse multiplies by the size).
*/
class RealFft
{
public:
    /** order 1 .. 20; anything else is clamped into that range. */
    explicit RealFft (int order);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }
    /** Where the imaginary parts start in a spectrum array. */
    int getSpectrumStride() const noexcept { return stride; }
    /** The length of a spectrum array: 2 * getSpectrumStride(). */
    int getSpectrumSize() const noexcept { return 2 * stride; }

    /** size samples in, a spectrum out (its padding between the halves is left alone). */
    void forward (const float* input, float* spectrum) const noexcept;
    /** A spectrum (overwritten) to size samples, unscaled. */
    void inverse (float* spectrum, float* output) const noexcept;

    /** The analyser's form: data holds 2 * size floats; its first size samples are replaced by
        the getNumBins() bins interleaved (real, imaginary), as juce::dsp::FFT's
        performRealOnlyForwardTransform with only the non-negative frequencies. */
    void performRealOnlyForwardTransform (float* data) noexcept;

private:
    /** Plans for arrays on 16-byte boundaries, and plans for any alignment. */
    struct Plans
    {
        void* forward = nullptr;
        void* inverse = nullptr;
    };

    const Plans& plansFor (const float* a, const float* b) const noexcept;

    int size = 0, stride = 0;
    Plans aligned, unaligned;
    std::vector<float> scratch;
};

} // namespace zarnel
