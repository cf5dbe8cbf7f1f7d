#include "dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <memory>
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

    constexpr int alignmentBytes = 16;

    bool onBoundary (const float* p) noexcept
    {
        return reinterpret_cast<std::uintptr_t> (p) % alignmentBytes == 0;
    }

    struct FftwFree
    {
        void operator() (float* p) const noexcept { fftwf_free (p); }
    };
}

RealFft::RealFft (int order)
    : size (1 << std::clamp (order, 1, 20)),
      stride ((getNumBins() + 7) / 8 * 8),
      scratch ((size_t) getSpectrumSize())
{
    // Planned on FFTW's own aligned arrays: the aligned plans may then use its vector code.
    const std::unique_ptr<float, FftwFree> time (fftwf_alloc_real ((size_t) size));
    const std::unique_ptr<float, FftwFree> spectrum (fftwf_alloc_real ((size_t) getSpectrumSize()));
    float* re = spectrum.get();
    float* im = re + stride;
    fftwf_iodim dimension { size, 1, 1 };

    const std::lock_guard<std::mutex> lock (planningLock());

    for (auto [plans, flags] : { std::pair { &aligned, (unsigned) FFTW_ESTIMATE },
                                 std::pair { &unaligned, (unsigned) (FFTW_ESTIMATE | FFTW_UNALIGNED) } })
    {
        plans->forward = fftwf_plan_guru_split_dft_r2c (1, &dimension, 0, nullptr, time.get(), re, im, flags);
        plans->inverse = fftwf_plan_guru_split_dft_c2r (1, &dimension, 0, nullptr, re, im, time.get(),
                                                        flags | FFTW_DESTROY_INPUT);
    }
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> lock (planningLock());

    for (auto* plans : { &aligned, &unaligned })
        for (auto* plan : { plans->forward, plans->inverse })
            if (plan != nullptr)
                fftwf_destroy_plan ((fftwf_plan) plan);
}

const RealFft::Plans& RealFft::plansFor (const float* a, const float* b) const noexcept
{
    // The stride keeps both halves of a spectrum on the alignment of its start.
    return onBoundary (a) && onBoundary (b) ? aligned : unaligned;
}

void RealFft::forward (const float* input, float* spectrum) const noexcept
{
    auto* plan = (fftwf_plan) plansFor (input, spectrum).forward;

    if (plan == nullptr)
    {
        std::fill (spectrum, spectrum + getSpectrumSize(), 0.0f);
        return;
    }

    // FFTW's new-array execution never writes its input here (out of place, forward).
    fftwf_execute_split_dft_r2c (plan, const_cast<float*> (input), spectrum, spectrum + stride);
}

void RealFft::inverse (float* spectrum, float* output) const noexcept
{
    auto* plan = (fftwf_plan) plansFor (spectrum, output).inverse;

    if (plan == nullptr)
    {
        std::fill (output, output + size, 0.0f);
        return;
    }

    fftwf_execute_split_dft_c2r (plan, spectrum, spectrum + stride, output);
}

void RealFft::performRealOnlyForwardTransform (float* data) noexcept
{
    forward (data, scratch.data());

    const int bins = getNumBins();
    for (int k = 0; k < bins; ++k)
    {
        data[2 * k] = scratch[(size_t) k];
        data[2 * k + 1] = scratch[(size_t) (stride + k)];
    }
}

} // namespace zarnel
