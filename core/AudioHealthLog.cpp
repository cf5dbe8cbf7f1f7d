#include "core/AudioHealthLog.h"

namespace zarnel
{

void AudioHealthLog::start (double newSampleRate, int samplesPerBlock) noexcept
{
    sampleRate = newSampleRate;
    blockSize = samplesPerBlock;
}

void AudioHealthLog::flush()
{
}

} // namespace zarnel
