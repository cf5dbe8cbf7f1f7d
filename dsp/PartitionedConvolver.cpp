#include "dsp/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

namespace zarnel
{

namespace
{
    int orderOf (int powerOfTwo) noexcept
    {
        int order = 0;
        while ((1 << order) < powerOfTwo)
            ++order;
        return order;
    }

    int partitionsOf (int length, int block) noexcept
    {
        return std::max (1, (length + block - 1) / block);
    }

    /** Rough costs per sample of audio, in nanoseconds, measured on an x86-64 desktop with AVX2
        (FFTW's transforms, our products and direct taps); only their ratios matter, for choosing
        a layout. */
    namespace cost
    {
        /** One forward and one inverse transform of 2 * block points, once per block: a fixed
            cost per call, and transforms of 1024 points and more leaving the first-level cache. */
        double transformPair (int block) noexcept { return 6.0 + 80.0 / block + (block >= 512 ? 2.5 : 0.0); }
        /** One partition's spectrum product, once per block of block + 1 bins. */
        constexpr double product = 0.25;
        /** One tap of a direct convolution. */
        constexpr double tap = 0.045;
    }

    /** The cheapest chain of stages covering [first, length), the first at block `first`:
        one stage for all of it, or one up to a larger block and the cheapest chain from there. */
    double chainCost (int first, int length, int largestBlock, std::vector<int>& blocks)
    {
        blocks = { first };
        double best = cost::transformPair (first) + cost::product * partitionsOf (length - first, first);

        for (int next = 2 * first; next <= largestBlock && next < length; next *= 2)
        {
            std::vector<int> rest;
            const double candidate = cost::transformPair (first) + cost::product * ((next - first) / first)
                                     + chainCost (next, length, largestBlock, rest);
            if (candidate < best)
            {
                best = candidate;
                blocks = { first };
                blocks.insert (blocks.end(), rest.begin(), rest.end());
            }
        }

        return best;
    }

    /** A response cut into partitions of `block` samples, each transformed (FFT size 2 * block)
        and scaled by 1 / (2 * block), so that a product's inverse transform needs no scaling. */
    struct TransformedPartitions
    {
        TransformedPartitions (const RealFft& fft, const float* response, int length, int block)
            : spectra ((size_t) (partitionsOf (length, block) * fft.getSpectrumSize())),
              pointers ((size_t) partitionsOf (length, block))
        {
            const float scale = 1.0f / (float) (2 * block);
            std::vector<float> padded ((size_t) (2 * block));

            for (size_t p = 0; p < pointers.size(); ++p)
            {
                std::fill (padded.begin(), padded.end(), 0.0f);
                const int start = (int) p * block;
                const int count = std::min (block, length - start);

                for (int i = 0; i < count; ++i)
                    padded[(size_t) i] = response[start + i] * scale;

                pointers[p] = spectra.data() + p * (size_t) fft.getSpectrumSize();
                fft.forward (padded.data(), spectra.data() + p * (size_t) fft.getSpectrumSize());
            }
        }

        std::vector<float> spectra;
        std::vector<const float*> pointers;
    };

    /** A direct head has no block of its own: pieces are cut at most this long. */
    constexpr int directPieceLimit = 256;
    /** The direct heads tried. */
    constexpr int directHeadLengths[] = { 16, 32, 64, 128, 256 };
}

//==============================================================================
/** Uniform partitions of `block` samples over a part of the response that starts `block`
    samples in: its output for one block is worked out when that block's input is complete. */
class PartitionedConvolver::Stage
{
public:
    Stage (const float* response, int length, int stageBlock)
        : block (stageBlock),
          numPartitions (partitionsOf (length, stageBlock)),
          fft (orderOf (2 * stageBlock)),
          spectrumSize (fft.getSpectrumSize()),
          partitions (fft, response, length, stageBlock),
          history ((size_t) (numPartitions * spectrumSize)),
          sum ((size_t) spectrumSize),
          blockInput ((size_t) (2 * stageBlock)), result ((size_t) (2 * stageBlock)),
          ready ((size_t) stageBlock), overlap ((size_t) stageBlock),
          spectra ((size_t) numPartitions)
    {
        reset();
    }

    void reset() noexcept
    {
        std::fill (history.begin(), history.end(), 0.0f);
        std::fill (blockInput.begin(), blockInput.end(), 0.0f);
        std::fill (ready.begin(), ready.end(), 0.0f);
        std::fill (overlap.begin(), overlap.end(), 0.0f);
        newestSlot = 0;
        position = 0;
    }

    void setKernels (const VectorKernels& k) noexcept { kernels = &k; }

    int remaining() const noexcept { return block - position; }

    /** Takes count input samples (never past its block boundary) and adds as many output
        samples to sumOutput. */
    void process (const float* input, float* sumOutput, int count) noexcept
    {
        // The output of this block was worked out at the end of the last one.
        for (int i = 0; i < count; ++i)
            sumOutput[i] += ready[(size_t) (position + i)];

        std::copy (input, input + count, blockInput.begin() + position);
        position += count;

        if (position < block)
            return;

        newestSlot = (newestSlot + 1) % numPartitions;
        fft.forward (blockInput.data(), history.data() + newestSlot * spectrumSize);
        std::fill (sum.begin(), sum.end(), 0.0f);

        // Partition p meets the block p blocks ago.
        for (int p = 0; p < numPartitions; ++p)
            spectra[(size_t) p] = history.data() + ((newestSlot - p + numPartitions) % numPartitions) * spectrumSize;

        kernels->spectrumMultiplyAdd (spectra.data(), partitions.pointers.data(), numPartitions, sum.data(), block + 1,
                                      fft.getSpectrumStride());

        fft.inverse (sum.data(), result.data());

        for (int i = 0; i < block; ++i)
            ready[(size_t) i] = result[(size_t) i] + overlap[(size_t) i];

        std::copy (result.begin() + block, result.end(), overlap.begin());
        std::fill (blockInput.begin(), blockInput.begin() + block, 0.0f);
        position = 0;
    }

private:
    const int block, numPartitions;
    RealFft fft;
    const int spectrumSize;
    const TransformedPartitions partitions;
    std::vector<float> history, sum, blockInput, result, ready, overlap;
    std::vector<const float*> spectra; // the input spectra multiplied at the end of a block
    const VectorKernels* kernels = &VectorKernels::best();
    int newestSlot = 0;
    int position = 0;
};

//==============================================================================
/** The start of the response with no delay, at the engine block: each piece costs a forward and
    an inverse transform and the first partition's product. */
class PartitionedConvolver::FftHead
{
public:
    FftHead (const float* response, int length, int headBlock)
        : block (headBlock),
          numPartitions (partitionsOf (length, headBlock)),
          historySlots (std::max (1, numPartitions - 1)),
          fft (orderOf (2 * headBlock)),
          spectrumSize (fft.getSpectrumSize()),
          partitions (fft, response, length, headBlock),
          history ((size_t) (historySlots * spectrumSize)),
          older ((size_t) spectrumSize), current ((size_t) spectrumSize), sum ((size_t) spectrumSize),
          blockInput ((size_t) (2 * headBlock)), result ((size_t) (2 * headBlock)), overlap ((size_t) headBlock),
          spectra ((size_t) numPartitions)
    {
        reset();
    }

    void reset() noexcept
    {
        std::fill (history.begin(), history.end(), 0.0f);
        std::fill (blockInput.begin(), blockInput.end(), 0.0f);
        std::fill (overlap.begin(), overlap.end(), 0.0f);
        std::fill (older.begin(), older.end(), 0.0f);
        newestSlot = 0;
        position = 0;
    }

    void setKernels (const VectorKernels& k) noexcept { kernels = &k; }

    int remaining() const noexcept { return block - position; }

    /** count samples, never past the block boundary; output may be input. */
    void process (const float* input, float* output, int count) noexcept
    {
        if (position == 0)
            sumOlderPartitions();

        std::copy (input, input + count, blockInput.begin() + position);

        fft.forward (blockInput.data(), current.data());
        std::copy (older.begin(), older.end(), sum.begin());
        const float* newest = current.data();
        kernels->spectrumMultiplyAdd (&newest, partitions.pointers.data(), 1, sum.data(), block + 1, fft.getSpectrumStride());
        fft.inverse (sum.data(), result.data());

        for (int i = 0; i < count; ++i)
            output[i] = result[(size_t) (position + i)] + overlap[(size_t) (position + i)];

        position += count;

        if (position == block)
        {
            std::copy (result.begin() + block, result.end(), overlap.begin());

            if (numPartitions > 1)
            {
                newestSlot = (newestSlot + 1) % historySlots;
                std::copy (current.begin(), current.end(), history.begin() + newestSlot * spectrumSize);
            }

            std::fill (blockInput.begin(), blockInput.begin() + block, 0.0f);
            position = 0;
        }
    }

private:
    void sumOlderPartitions() noexcept
    {
        std::fill (older.begin(), older.end(), 0.0f);

        // Partition p meets the block p blocks ago.
        for (int p = 1; p < numPartitions; ++p)
            spectra[(size_t) p] = history.data() + ((newestSlot - (p - 1) + historySlots) % historySlots) * spectrumSize;

        kernels->spectrumMultiplyAdd (spectra.data() + 1, partitions.pointers.data() + 1, numPartitions - 1, older.data(),
                                      block + 1, fft.getSpectrumStride());
    }

    const int block, numPartitions, historySlots;
    RealFft fft;
    const int spectrumSize;
    const TransformedPartitions partitions;
    std::vector<float> history, older, current, sum, blockInput, result, overlap;
    std::vector<const float*> spectra; // the input spectra the older partitions meet (from index 1)
    const VectorKernels* kernels = &VectorKernels::best();
    int newestSlot = 0;
    int position = 0;
};

//==============================================================================
/** The start of the response convolved sample by sample: no transform per call. */
class PartitionedConvolver::DirectHead
{
public:
    DirectHead (const float* response, int length)
        : taps (length),
          reversed ((size_t) length),
          line ((size_t) (std::max (0, length - 1) + directPieceLimit), 0.0f)
    {
        for (int j = 0; j < length; ++j)
            reversed[(size_t) j] = response[length - 1 - j];
    }

    void reset() noexcept { std::fill (line.begin(), line.end(), 0.0f); }
    void setKernels (const VectorKernels& k) noexcept { kernels = &k; }

    /** count samples, at most directPieceLimit; output may be input. */
    void process (const float* input, float* output, int count) noexcept
    {
        if (taps == 0)
        {
            std::fill (output, output + count, 0.0f);
            return;
        }

        // The line holds the last taps - 1 inputs, then this piece.
        const int kept = taps - 1;
        std::copy (input, input + count, line.begin() + kept);
        kernels->directConvolve (line.data(), reversed.data(), taps, output, count);
        std::memmove (line.data(), line.data() + count, sizeof (float) * (size_t) kept);
    }

private:
    const int taps;
    std::vector<float> reversed, line;
    const VectorKernels* kernels = &VectorKernels::best();
};

//==============================================================================
int PartitionedConvolver::blockSizeFor (int requested) noexcept
{
    int p = 1;
    while (p <= requested / 2)
        p *= 2;
    return p;
}

PartitionedConvolver::Layout PartitionedConvolver::chooseLayout (int length, int hostBlock)
{
    hostBlock = std::max (1, hostBlock);
    const int block = blockSizeFor (hostBlock);
    Layout best;
    best.directHead = true;
    best.headLength = std::max (0, length);

    if (length <= directHeadLengths[0])
        return best;

    // The FFT head: a piece per engine block, and one more for each call that straddles one.
    const int piecesPerCall = hostBlock / block + (hostBlock % block != 0 ? 1 : 0);
    const double headTransforms = cost::transformPair (block) * piecesPerCall * block / hostBlock;
    const int largestBlock = std::max (largestStageBlock, block);

    double bestCost = headTransforms + cost::product * partitionsOf (length, block);
    best = { false, length, {} };

    for (int first = 2 * block; first <= largestBlock && first < length; first *= 2)
    {
        std::vector<int> chain;
        const double candidate = headTransforms + cost::product * (first / block)
                                 + chainCost (first, length, largestBlock, chain);
        if (candidate < bestCost)
        {
            bestCost = candidate;
            best = { false, first, chain };
        }
    }

    for (const int head : directHeadLengths)
    {
        std::vector<int> chain;
        const double candidate = cost::tap * std::min (head, length)
                                 + (length > head ? chainCost (head, length, largestStageBlock, chain) : 0.0);
        if (candidate < bestCost)
        {
            bestCost = candidate;
            best = { true, std::min (head, length), chain };
        }
    }

    return best;
}

PartitionedConvolver::PartitionedConvolver (const float* response, int length, int hostBlock)
    : blockSize (blockSizeFor (hostBlock)),
      responseLength (response != nullptr ? std::max (0, length) : 0),
      layout (chooseLayout (responseLength, hostBlock))
{
    if (layout.directHead)
        directHead = std::make_unique<DirectHead> (response, layout.headLength);
    else
        fftHead = std::make_unique<FftHead> (response, layout.headLength, blockSize);

    for (size_t i = 0; i < layout.stageBlocks.size(); ++i)
    {
        const int start = layout.stageBlocks[i];
        const int end = i + 1 < layout.stageBlocks.size() ? layout.stageBlocks[i + 1] : responseLength;
        stages.push_back (std::make_unique<Stage> (response + start, end - start, start));
    }

    stageOutput.assign ((size_t) std::max (blockSize, directPieceLimit), 0.0f);
    reset();
}

PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::setKernelPath (VectorKernels::Path path) noexcept
{
    const auto& kernels = VectorKernels::get (path);

    if (fftHead != nullptr)
        fftHead->setKernels (kernels);

    if (directHead != nullptr)
        directHead->setKernels (kernels);

    for (auto& stage : stages)
        stage->setKernels (kernels);
}

void PartitionedConvolver::reset() noexcept
{
    if (fftHead != nullptr)
        fftHead->reset();

    if (directHead != nullptr)
        directHead->reset();

    for (auto& stage : stages)
        stage->reset();
}

int PartitionedConvolver::pieceLimit() const noexcept
{
    // Every stage block is a multiple of the head's block and of the stages before it, so the
    // smallest block's boundary is the nearest one.
    if (fftHead != nullptr)
        return fftHead->remaining();

    return stages.empty() ? directPieceLimit : stages.front()->remaining();
}

void PartitionedConvolver::process (const float* input, float* output, int count) noexcept
{
    while (count > 0)
    {
        const int piece = std::min (count, pieceLimit());

        // The stages read the input before the head may overwrite it.
        if (! stages.empty())
        {
            std::fill (stageOutput.begin(), stageOutput.begin() + piece, 0.0f);

            for (auto& stage : stages)
                stage->process (input, stageOutput.data(), piece);
        }

        if (fftHead != nullptr)
            fftHead->process (input, output, piece);
        else
            directHead->process (input, output, piece);

        if (! stages.empty())
            for (int i = 0; i < piece; ++i)
                output[i] += stageOutput[(size_t) i];

        input += piece;
        output += piece;
        count -= piece;
    }
}

} // namespace zarnel
