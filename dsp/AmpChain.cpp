#include "dsp/AmpChain.h"

namespace zarnel
{

void AmpChain::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void AmpChain::reset() noexcept
{
}

void AmpChain::setParams (const Settings& newSettings) noexcept
{
    settings = newSettings;
}

void AmpChain::process (float*, int) noexcept
{
}

} // namespace zarnel
