#pragma once

#include "dsp/RealFft.h"
#include "dsp/VectorKernels.h"

#include <memory>
#include <vector>

namespace zarnel
{

/** Zero-latency convolution with a fixed impulse response, uniformly partitioned.

    The response is cut into partitions of blockSize samples (a power of two), each transformed
    once at construction (FFT size 2 * blockSize). Each call is cut at the engine's own block
    boundaries, so one call never straddles two blocks: a piece costs one forward and one inverse
    transform and the first partition's product; the older partitions' products are summed once
    per block. The cost per second of audio therefore does not depend on how the caller cuts its
    blocks, and since the position is the engine's own, it stays aligned whatever the caller does.

    With small blocks the products of a long response would dominate, so only its head (the
    first tailBlockFor (blockSize) samples) runs at the small block; the rest runs in a second
    engine at that larger block, whose one block of delay the head's length covers exactly.

    Construct and destroy off the audio thread; process() and reset() allocate nothing.
*/
class PartitionedConvolver
{
public:
    /** blockSize is rounded down to a power of two (at least 1). An empty response gives
        silence. */
    PartitionedConvolver (const float* response, int length, int blockSize);

    /** The block an engine asked for `requested` samples uses: the largest power of two not
        above it, at least 1. */
    static int blockSizeFor (int requested) noexcept;

    int getBlockSize() const noexcept { return blockSize; }
    int getResponseLength() const noexcept { return responseLength; }

    void reset() noexcept;

    /** The instruction set of the spectrum products (by default the best the processor has). */
    void setKernelPath (VectorKernels::Path path) noexcept;

    /** The block of the second engine behind a head run at blockSize (no second engine when it is
        not larger than blockSize or the response is no longer). */
    static int tailBlockFor (int blockSize) noexcept;

    /** Any count; input and output may be the same array. */
    void process (const float* input, float* output, int count) noexcept;

private:
    /** The response from tailBlock on, with tailBlock samples of delay: works once per tailBlock. */
    class Tail
    {
    public:
        Tail (const float* response, int length, int tailBlock);
        void reset() noexcept;
        /** Takes count input samples (never past its block boundary) and writes as many output
            samples. */
        void process (const float* input, float* output, int count) noexcept;
        void setKernels (const VectorKernels& k) noexcept { kernels = &k; }

    private:
        const int blockSize, numBins, numPartitions;
        RealFft fft;
        std::vector<float> partitions, history, sum, blockInput, result, ready, overlap;
        const VectorKernels* kernels = &VectorKernels::best();
        int newestSlot = 0;
        int position = 0;
    };

    void processPiece (const float* input, float* output, int count) noexcept;
    void sumOlderPartitions() noexcept;

    const int blockSize, fftSize, numBins, responseLength, headLength, numPartitions, historySlots;
    RealFft fft;
    // Spectra are split: numBins real parts, then numBins imaginary parts.
    std::vector<float> partitions;  // numPartitions spectra, scaled by 1 / fftSize
    std::vector<float> history;     // historySlots spectra: the last full blocks
    std::vector<float> older;       // the older partitions' sum for this block
    std::vector<float> current, sum;
    std::vector<float> blockInput;                // fftSize: this block so far, zero padded
    std::vector<float> result, overlap;
    const VectorKernels* kernels = &VectorKernels::best();
    int newestSlot = 0;
    int position = 0;
    std::unique_ptr<Tail> tail;
    std::vector<float> tailOutput;
};

} // namespace zarnel
