/*
 * Allocates and clears the ring buffer and interpolates between its samples at fractional delays;
 * prepare has to run first, or readCubic returns 0.
 */
#include "dsp/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

void DelayLine::prepare (int minimumLength)
{
    constexpr int largestSize = 1 << 30;
    int size = 16;

    while (size < minimumLength && size < largestSize)
        size <<= 1;

    buffer.assign ((size_t) size, 0.0f);
    mask = size - 1;
    writeIndex = 0;
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float DelayLine::readCubic (float delay) const noexcept
{
    if (buffer.empty())
        return 0.0f;

    // With 16 slots the limit is 11, so the furthest read is at delay 13.
    const float upper = mask < 5 ? 0.0f : (float) (mask - 4);
    float d = delay > upper ? upper : delay;

    // The negated test also catches NaN; the floor of 1 keeps read (i - 1) from wrapping to the
    // oldest sample.
    if (! (d >= 1.0f))
        d = 1.0f;

    const int i = (int) std::floor (d);
    const float t = d - (float) i;

    const float p0 = read (i - 1);
    const float p1 = read (i);
    const float p2 = read (i + 1);
    const float p3 = read (i + 2);

    return p1 + t * (0.5f * (p2 - p0)
                     + t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3
                            + t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0))));
}

} // namespace zarnel
