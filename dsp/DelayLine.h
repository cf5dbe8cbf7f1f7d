#pragma once

#include <cstddef>
#include <vector>

namespace zarnel
{

/** A float delay line whose length is a power of two, so that every index wraps by masking.

    Writing a sample stores it at the write index and moves the index on by one. The sample at
    integer delay d is the one written d writes ago: delay 0 is the newest sample.
*/
class DelayLine
{
public:
    /** Sizes the line to the smallest power of two that is at least 16 and at least
        minimumLength, zero-filled, write index 0. The only operation that allocates. */
    void prepare (int minimumLength);

    /** Fills the line with zeros and sets the write index to 0. */
    void clear() noexcept;

    /** Stores one sample and moves the write index on. Does nothing before prepare. */
    void write (float sample) noexcept
    {
        if (buffer.empty())
            return;

        buffer[(std::size_t) writeIndex] = sample;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** The sample at an integer delay (any value; the index wraps). 0 before prepare. */
    float read (int delay) const noexcept
    {
        if (buffer.empty())
            return 0.0f;

        return buffer[(std::size_t) ((unsigned int) (writeIndex - 1 - delay) & (unsigned int) mask)];
    }

    /** Four-point Catmull-Rom read at a fractional delay. The delay is limited to at most
        mask - 4 (0 for a line shorter than 6) and, within that, to at least 1; a NaN delay
        reads at delay 1. */
    float readCubic (float delay) const noexcept;

    /** The length of the line minus one (-1 before prepare). */
    int getMask() const noexcept { return mask; }

    /** The number of samples the line holds (0 before prepare). */
    int getSize() const noexcept { return (int) buffer.size(); }

    /** The slot that the next write fills. */
    int getWriteIndex() const noexcept { return writeIndex; }

private:
    std::vector<float> buffer;
    int mask = -1;
    int writeIndex = 0;
};

} // namespace zarnel
