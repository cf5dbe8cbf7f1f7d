#pragma once

#include "dsp/RealFft.h"
#include "dsp/VectorKernels.h"

#include <memory>
#include <vector>

namespace zarnel
{

/** Zero-latency convolution with a fixed impulse response.

    The response is split into a head and a chain of stages. Each stage of block T runs uniform
    partitions of T samples (FFT size 2T, transformed once at construction) over its part of the
    response, which starts T samples in: its one block of delay is covered by what comes before
    it, so it works once per T samples, in the call that completes its block. The head covers
    the start of the response with no delay at all, in one of two ways:
    - an FFT head at the engine block B (the largest power of two not above the host block): each
      call is cut at B's boundaries, a piece costs one forward and one inverse transform and the
      first partition's product; the older partitions' products are summed once per block;
    - a direct head: the first samples of the response convolved sample by sample, so small host
      blocks pay no transform per call.
    Which split is used follows from a cost model of the transforms, the spectrum products and
    the direct taps (chooseLayout), so the cost per second of audio stays about the same at every
    host block size. Every piece handed to the head and the stages stays inside one block of each,
    and the engine keeps its own position, so however the caller cuts its calls the engine stays
    aligned.

    Construct and destroy off the audio thread; process() and reset() allocate nothing.
*/
class PartitionedConvolver
{
public:
    /** blockSize is the host's largest block; the engine block is blockSizeFor (blockSize). An
        empty response gives silence. */
    PartitionedConvolver (const float* response, int length, int blockSize);
    ~PartitionedConvolver();

    /** The engine block for a host block of `requested` samples: the largest power of two not
        above it, at least 1. */
    static int blockSizeFor (int requested) noexcept;

    /** How a response is split. The head covers [0, headLength); stage i runs at block
        stageBlocks[i] and covers [stageBlocks[i], stageBlocks[i + 1]), the last one up to the end. */
    struct Layout
    {
        bool directHead = false;
        int headLength = 0;
        std::vector<int> stageBlocks;
    };

    /** The cheapest split of a response of `length` samples for a host block of `hostBlock`. */
    static Layout chooseLayout (int length, int hostBlock);

    /** The largest stage block: the work of one stage block happens within one call. */
    static constexpr int largestStageBlock = 1024;

    const Layout& getLayout() const noexcept { return layout; }
    int getBlockSize() const noexcept { return blockSize; }
    int getResponseLength() const noexcept { return responseLength; }

    void reset() noexcept;

    /** The instruction set of the products and the direct head (by default the best the
        processor has). */
    void setKernelPath (VectorKernels::Path path) noexcept;

    /** Any count; input and output may be the same array. */
    void process (const float* input, float* output, int count) noexcept;

private:
    class Stage;
    class FftHead;
    class DirectHead;

    /** How many samples the next piece may have without crossing a block of the head or a stage. */
    int pieceLimit() const noexcept;

    const int blockSize, responseLength;
    const Layout layout;
    std::unique_ptr<FftHead> fftHead;
    std::unique_ptr<DirectHead> directHead;
    std::vector<std::unique_ptr<Stage>> stages;
    std::vector<float> stageOutput;
};

} // namespace zarnel
