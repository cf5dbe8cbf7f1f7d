// The amp kernels for AVX2 with FMA. This file alone is compiled with -mavx2 -mfma; nothing in
// it runs unless AmpKernels found both on the processor.

#define ZARNEL_AMP_KERNEL_NAMESPACE avx2
#include "dsp/AmpKernelLoops.inl"

namespace zarnel::kernels
{
const AmpKernels avx2Table { avx2::multiply, avx2::boostShape, avx2::preampShape, avx2::powerShape,
                             AmpKernels::Path::avx2 };
}
