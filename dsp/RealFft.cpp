#include "dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>

namespace zarnel
{

namespace
{
    /** FFTW's planner is not thread-safe. Our own lock serialises the planning of this copy of
        the code; FFTW's planner hook (installed once) serialises it against every other bundle
        in the host process, which all share the one libfftw3f. */
    std::mutex& planningLock()
    {
        static std::mutex lock;
        static std::once_flag hooks;
        std::call_once (hooks, [] { fftwf_make_planner_thread_safe(); });
        return lock;
    }

    constexpr unsigned planFlags = FFTW_ESTIMATE | FFTW_UNALIGNED;
}

RealFft::RealFft (int order)
    : size (1 << std::clamp (order, 1, 20)),
      scratch ((size_t) (2 * (size / 2 + 1)))
{
    std::vector<float> time ((size_t) size), spectrum ((size_t) (2 * getNumBins()));
    float* re = spectrum.data();
    float* im = re + getNumBins();
    fftwf_iodim dimension { size, 1, 1 };

    const std::lock_guard<std::mutex> lock (planningLock());
    forwardPlan = fftwf_plan_guru_split_dft_r2c (1, &dimension, 0, nullptr, time.data(), re, im, planFlags);
    inversePlan = fftwf_plan_guru_split_dft_c2r (1, &dimension, 0, nullptr, re, im, time.data(),
                                                 planFlags | FFTW_DESTROY_INPUT);
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> lock (planningLock());

    if (forwardPlan != nullptr)
        fftwf_destroy_plan ((fftwf_plan) forwardPlan);

    if (inversePlan != nullptr)
        fftwf_destroy_plan ((fftwf_plan) inversePlan);
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    if (forwardPlan == nullptr)
    {
        std::fill (spectrum, spectrum + 2 * getNumBins(), 0.0f);
        return;
    }

    // FFTW's new-array execution never writes its input here (out of place, forward).
    fftwf_execute_split_dft_r2c ((fftwf_plan) forwardPlan, const_cast<float*> (input), spectrum,
                                 spectrum + getNumBins());
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    if (inversePlan == nullptr)
    {
        std::fill (output, output + size, 0.0f);
        return;
    }

    fftwf_execute_split_dft_c2r ((fftwf_plan) inversePlan, spectrum, spectrum + getNumBins(), output);
}

void RealFft::performRealOnlyForwardTransform (float* data) noexcept
{
    forward (data, scratch.data());

    const int bins = getNumBins();
    for (int k = 0; k < bins; ++k)
    {
        data[2 * k] = scratch[(size_t) k];
        data[2 * k + 1] = scratch[(size_t) (bins + k)];
    }
}

} // namespace zarnel
