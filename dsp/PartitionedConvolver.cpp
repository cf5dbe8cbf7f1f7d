#include "dsp/PartitionedConvolver.h"

#include <algorithm>
#include <cmath>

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
}

int PartitionedConvolver::blockSizeFor (int requested) noexcept
{
    int p = 1;
    while (p <= requested / 2)
        p *= 2;
    return p;
}

int PartitionedConvolver::tailBlockFor (int blockSize) noexcept
{
    return std::max (blockSize, std::min (1024, 16 * blockSize));
}

PartitionedConvolver::PartitionedConvolver (const float* response, int length, int requestedBlockSize)
    : blockSize (blockSizeFor (requestedBlockSize)),
      fftSize (2 * blockSize),
      numBins (blockSize + 1),
      responseLength (response != nullptr ? std::max (0, length) : 0),
      headLength (tailBlockFor (blockSize) > blockSize && responseLength > tailBlockFor (blockSize)
                      ? tailBlockFor (blockSize) : responseLength),
      numPartitions (std::max (1, (headLength + blockSize - 1) / blockSize)),
      historySlots (std::max (1, numPartitions - 1)),
      fft (orderOf (2 * blockSize)),
      partitions ((size_t) (numPartitions * 2 * numBins)),
      history ((size_t) (historySlots * 2 * numBins)),
      older ((size_t) (2 * numBins)), current ((size_t) (2 * numBins)), sum ((size_t) (2 * numBins)),
      blockInput ((size_t) fftSize), result ((size_t) fftSize), overlap ((size_t) blockSize)
{
    const float scale = 1.0f / (float) fftSize;
    std::vector<float> padded ((size_t) fftSize);

    for (int p = 0; p < numPartitions; ++p)
    {
        std::fill (padded.begin(), padded.end(), 0.0f);
        const int start = p * blockSize;
        const int count = std::min (blockSize, headLength - start);

        for (int i = 0; i < count; ++i)
            padded[(size_t) i] = response[start + i] * scale;

        fft.forward (padded.data(), partitions.data() + p * 2 * numBins);
    }

    if (responseLength > headLength)
    {
        tail = std::make_unique<Tail> (response + headLength, responseLength - headLength, headLength);
        tailOutput.assign ((size_t) blockSize, 0.0f);
    }

    reset();
}

void PartitionedConvolver::setKernelPath (VectorKernels::Path path) noexcept
{
    kernels = &VectorKernels::get (path);

    if (tail != nullptr)
        tail->setKernels (*kernels);
}

//==============================================================================
PartitionedConvolver::Tail::Tail (const float* response, int length, int tailBlock)
    : blockSize (tailBlock),
      numBins (tailBlock + 1),
      numPartitions (std::max (1, (length + tailBlock - 1) / tailBlock)),
      fft (orderOf (2 * tailBlock)),
      partitions ((size_t) (numPartitions * 2 * numBins)),
      history ((size_t) (numPartitions * 2 * numBins)),
      sum ((size_t) (2 * numBins)),
      blockInput ((size_t) (2 * tailBlock)), result ((size_t) (2 * tailBlock)),
      ready ((size_t) tailBlock), overlap ((size_t) tailBlock)
{
    const float scale = 1.0f / (float) (2 * blockSize);
    std::vector<float> padded ((size_t) (2 * blockSize));

    for (int p = 0; p < numPartitions; ++p)
    {
        std::fill (padded.begin(), padded.end(), 0.0f);
        const int start = p * blockSize;
        const int count = std::min (blockSize, length - start);

        for (int i = 0; i < count; ++i)
            padded[(size_t) i] = response[start + i] * scale;

        fft.forward (padded.data(), partitions.data() + p * 2 * numBins);
    }

    reset();
}

void PartitionedConvolver::Tail::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (blockInput.begin(), blockInput.end(), 0.0f);
    std::fill (ready.begin(), ready.end(), 0.0f);
    std::fill (overlap.begin(), overlap.end(), 0.0f);
    newestSlot = 0;
    position = 0;
}

void PartitionedConvolver::Tail::process (const float* input, float* output, int count) noexcept
{
    // The output of this block was worked out at the end of the last one.
    std::copy (ready.begin() + position, ready.begin() + position + count, output);
    std::copy (input, input + count, blockInput.begin() + position);
    position += count;

    if (position < blockSize)
        return;

    newestSlot = (newestSlot + 1) % numPartitions;
    fft.forward (blockInput.data(), history.data() + newestSlot * 2 * numBins);
    std::fill (sum.begin(), sum.end(), 0.0f);

    for (int p = 0; p < numPartitions; ++p)
    {
        const int slot = (newestSlot - p + numPartitions) % numPartitions;
        kernels->spectrumMultiplyAdd (history.data() + slot * 2 * numBins, partitions.data() + p * 2 * numBins,
                                      sum.data(), numBins);
    }

    fft.inverse (sum.data(), result.data());

    for (int i = 0; i < blockSize; ++i)
        ready[(size_t) i] = result[(size_t) i] + overlap[(size_t) i];

    std::copy (result.begin() + blockSize, result.end(), overlap.begin());
    std::fill (blockInput.begin(), blockInput.begin() + blockSize, 0.0f);
    position = 0;
}

void PartitionedConvolver::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (blockInput.begin(), blockInput.end(), 0.0f);
    std::fill (overlap.begin(), overlap.end(), 0.0f);
    std::fill (older.begin(), older.end(), 0.0f);
    newestSlot = 0;
    position = 0;

    if (tail != nullptr)
        tail->reset();
}

void PartitionedConvolver::process (const float* input, float* output, int count) noexcept
{
    while (count > 0)
    {
        const int piece = std::min (count, blockSize - position);

        // The tail's block is a multiple of this one, so a piece never straddles its boundary
        // either; it reads the input before the head may overwrite it.
        if (tail != nullptr)
            tail->process (input, tailOutput.data(), piece);

        processPiece (input, output, piece);

        if (tail != nullptr)
            for (int i = 0; i < piece; ++i)
                output[i] += tailOutput[(size_t) i];

        input += piece;
        output += piece;
        count -= piece;
    }
}

void PartitionedConvolver::sumOlderPartitions() noexcept
{
    std::fill (older.begin(), older.end(), 0.0f);

    // Partition p meets the block p blocks ago.
    for (int p = 1; p < numPartitions; ++p)
    {
        const int slot = (newestSlot - (p - 1) + historySlots) % historySlots;
        kernels->spectrumMultiplyAdd (history.data() + slot * 2 * numBins, partitions.data() + p * 2 * numBins, older.data(), numBins);
    }
}

void PartitionedConvolver::processPiece (const float* input, float* output, int count) noexcept
{
    if (position == 0)
        sumOlderPartitions();

    std::copy (input, input + count, blockInput.begin() + position);

    fft.forward (blockInput.data(), current.data());
    std::copy (older.begin(), older.end(), sum.begin());
    kernels->spectrumMultiplyAdd (current.data(), partitions.data(), sum.data(), numBins);
    fft.inverse (sum.data(), result.data());

    for (int i = 0; i < count; ++i)
        output[i] = result[(size_t) (position + i)] + overlap[(size_t) (position + i)];

    position += count;

    if (position == blockSize)
    {
        std::copy (result.begin() + blockSize, result.end(), overlap.begin());

        if (numPartitions > 1)
        {
            newestSlot = (newestSlot + 1) % historySlots;
            std::copy (current.begin(), current.end(), history.begin() + newestSlot * 2 * numBins);
        }

        std::fill (blockInput.begin(), blockInput.begin() + blockSize, 0.0f);
        position = 0;
    }
}

} // namespace zarnel
