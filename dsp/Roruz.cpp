#include "dsp/Roruz.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

int Roruz::lookaheadSamples (double sampleRate, float lookaheadMs) noexcept
{
    if (! std::isfinite (lookaheadMs))
        lookaheadMs = 0.0f;

    const double ms = std::clamp ((double) lookaheadMs, 0.0, (double) maxLookaheadMs);
    return (int) std::round (ms * sampleRate * 0.001);
}

} // namespace zarnel
