#pragma once

#include <vector>

namespace zarnel
{

/** A real FFT of a fixed power-of-two size on FFTW, out of place, with the spectrum in split
    form in one array: getNumBins() real parts, then getNumBins() imaginary parts (FFTW wants
    the two halves of a split spectrum the same distance apart as when it planned).

    The plans are made in the constructor, which must not run on the audio thread; making them
    is serialised across every thread and every bundle in the process. The transforms allocate
    nothing and take no lock, and accept arrays of any alignment. One object may be used by one
    thread at a time (performRealOnlyForwardTransform uses the object's own scratch).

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

    /** size samples in, 2 * getNumBins() values out (real parts, then imaginary parts). */
    void forward (const float* input, float* spectrum) const noexcept;
    /** 2 * getNumBins() values (overwritten) to size samples, unscaled. */
    void inverse (float* spectrum, float* output) const noexcept;

    /** The analyser's form: data holds 2 * size floats; its first size samples are replaced by
        the getNumBins() bins interleaved (real, imaginary), as juce::dsp::FFT's
        performRealOnlyForwardTransform with only the non-negative frequencies. */
    void performRealOnlyForwardTransform (float* data) noexcept;

private:
    int size = 0;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
    std::vector<float> scratch;
};

} // namespace zarnel
