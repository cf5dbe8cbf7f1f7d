#include "LogFrequency.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr float lowestFrequency = 20.0f;
    constexpr float frequencySpan = 1000.0f; // 20 Hz .. 20 kHz
}

float logFrequencyFromNormalised (float normalised) noexcept
{
    // Written so that a NaN position lands at the bottom of the scale.
    const auto x = normalised > 0.0f ? std::min (normalised, 1.0f) : 0.0f;
    return lowestFrequency * std::pow (frequencySpan, x);
}

float normalisedFromLogFrequency (float hertz) noexcept
{
    // std::max with the bound first keeps a NaN input at the bottom of the scale.
    const auto f = std::max (lowestFrequency, hertz);
    const auto v = std::log (f / lowestFrequency) / std::log (frequencySpan);
    return std::clamp (v, 0.0f, 1.0f);
}

} // namespace zarnel
