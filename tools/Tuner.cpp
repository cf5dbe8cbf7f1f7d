#include "tools/Tuner.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

void Tuner::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    decimation = std::clamp ((int) std::lround (sampleRate / 11025.0), 1, 8);
    ring.assign (2048, 0.0f);
    ringPos = 0;
    decimationCounter = 0;
}

void Tuner::pushSamples (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0 || ring.empty())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        if (++decimationCounter < decimation)
            continue;

        decimationCounter = 0;
        ring[(size_t) ringPos] = samples[i];
        ringPos = (ringPos + 1) % (int) ring.size();
    }
}

void Tuner::setReferencePitch (float hz) noexcept
{
    if (std::isfinite (hz))
        referencePitch = std::clamp (hz, 430.0f, 450.0f);
}

} // namespace zarnel
