// The amp kernels for the baseline x86-64 instruction set (SSE2), and the run-time choice.

#define ZARNEL_AMP_KERNEL_NAMESPACE baseline
#include "dsp/AmpKernelLoops.inl"

namespace zarnel
{

namespace kernels
{
    // Initialised by position, so the entries must follow the member order of AmpKernels, with the
    // path tag last.
    const AmpKernels baselineTable { baseline::multiply, baseline::boostShape, baseline::preampShape,
                                     baseline::powerShape, AmpKernels::Path::baseline };
}

bool AmpKernels::avx2Available() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    // A function-local static, so the processor is queried on the first call only.
    static const bool available = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return available;
   #else
    return false;
   #endif
}

const AmpKernels& AmpKernels::get (Path path) noexcept
{
    // A request for AVX2 falls back here, so best() can ask for it unconditionally.
    return path == Path::avx2 && avx2Available() ? kernels::avx2Table : kernels::baselineTable;
}

const AmpKernels& AmpKernels::best() noexcept
{
    return get (Path::avx2);
}

} // namespace zarnel
