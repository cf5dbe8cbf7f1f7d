#include "dsp/Transpose.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

int Transpose::latencySamples (double sampleRate, float semitones) noexcept
{
    if (sampleRate <= 0.0)
        sampleRate = 44100.0;

    if (! std::isfinite (semitones))
        semitones = 0.0f;

    const double st = std::round (std::clamp ((double) semitones, -24.0, 24.0));
    const double ratio = std::pow (2.0, st / 12.0);
    const double window = 0.042 * sampleRate;
    return (int) std::round (std::abs (1.0 - ratio) * 0.5 * window + 0.016 * sampleRate * 0.5 + 4.0);
}

} // namespace zarnel
