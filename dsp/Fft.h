#pragma once

#include <complex>
#include <vector>

namespace zarnel::cab
{

/** In-place iterative radix-2 complex FFT in double precision.

    The size must be a power of two; any other size (including 0) leaves the data
    untouched. The forward transform uses the kernel e^(-j 2 pi k n / N); the inverse
    uses e^(+j 2 pi k n / N) and divides every value by N, so a forward transform
    followed by an inverse one gives back the input.

    Allocation-free, but meant for the message thread (cabinet synthesis and
    impulse-response analysis).
*/
void fft (std::vector<std::complex<double>>& data, bool inverse) noexcept;

} // namespace zarnel::cab
