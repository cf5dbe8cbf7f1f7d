// The vector kernels for AVX2 with FMA. This file alone is compiled with -mavx2 -mfma; nothing in
// it runs unless VectorKernels found both on the processor.

#define ZARNEL_VECTOR_KERNEL_NAMESPACE avx2
#include "dsp/VectorKernelLoops.inl"

namespace zarnel::kernels
{
const VectorKernels avx2Table { avx2::multiply, avx2::boostShape, avx2::preampShape, avx2::powerShape,
                                avx2::spectrumMultiplyAdd, avx2::directConvolve, VectorKernels::Path::avx2 };
}
