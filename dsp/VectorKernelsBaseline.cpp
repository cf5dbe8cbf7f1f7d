// The vector kernels for the baseline x86-64 instruction set (SSE2), and the run-time choice.

#define ZARNEL_VECTOR_KERNEL_NAMESPACE baseline
#include "dsp/VectorKernelLoops.inl"

namespace zarnel
{

namespace kernels
{
    // The entries match the fields by position, so they must keep the declaration order of
    // VectorKernels, with path last.
    const VectorKernels baselineTable { baseline::multiply, baseline::boostShape, baseline::preampShape,
                                        baseline::powerShape, baseline::spectrumMultiplyAdd, baseline::directConvolve,
                                        VectorKernels::Path::baseline };
}

bool VectorKernels::avx2Available() noexcept
{
   #if defined(__x86_64__) || defined(__i386__)
    // The processor is asked once, on the first call. FMA is tested separately because the AVX2
    // table is compiled for both.
    static const bool available = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return available;
   #else
    return false;
   #endif
}

const VectorKernels& VectorKernels::get (Path path) noexcept
{
    // The returned table's own path tells which one was really chosen.
    return path == Path::avx2 && avx2Available() ? kernels::avx2Table : kernels::baselineTable;
}

const VectorKernels& VectorKernels::best() noexcept
{
    return get (Path::avx2);
}

} // namespace zarnel
