#include "Farnish.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    enum BandType
    {
        peak = 0,
        lowShelf = 1,
        highShelf = 2,
        lowPass = 3,
        highPass = 4,
        notch = 5,
        bandPass = 6,
        off = 7
    };

    // The notch range runs from 0.3 to 0.3 times this base; the nearest float to 99.99999.
    constexpr float notchBase = 99.99999f;

    constexpr float offQ = 0.707f;

    float clamp01 (float x) noexcept
    {
        // Written so that a NaN ends up at 0 rather than passing through.
        return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    }

    int effectiveType (int type) noexcept
    {
        return (type >= lowShelf && type <= off) ? type : peak;
    }
}

bool Farnish::typeHasGain (int type) noexcept
{
    return type == peak || type == lowShelf || type == highShelf;
}

float Farnish::qFromNormalised (int type, float x) noexcept
{
    x = clamp01 (x);

    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return 0.5f + 1.5f * x;
        case lowPass:
        case highPass:
        case bandPass:   return 0.3f + 1.7f * x;
        case notch:      return 0.3f * std::pow (notchBase, x);
        case off:        return offQ;
        case peak:
        default:         return 0.2f + 9.8f * x;
    }
}

float Farnish::normalisedFromQ (int type, float q) noexcept
{
    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return clamp01 ((q - 0.5f) / 1.5f);
        case lowPass:
        case highPass:
        case bandPass:   return clamp01 ((q - 0.3f) / 1.7f);
        case notch:      return clamp01 (std::log (std::max (0.001f, q) / 0.3f) / std::log (notchBase));
        case off:        return normalisedFromQ (highPass, offQ);
        case peak:
        default:         return clamp01 ((q - 0.2f) / 9.8f);
    }
}

float Farnish::defaultQNormalised (int type) noexcept
{
    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return normalisedFromQ (type, 1.0f);
        case lowPass:
        case highPass:
        case bandPass:
        case off:        return normalisedFromQ (highPass, offQ);
        case notch:      return normalisedFromQ (notch, 4.0f);
        case peak:
        default:         return normalisedFromQ (peak, 1.0f);
    }
}

} // namespace zarnel
