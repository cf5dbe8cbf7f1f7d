#include "core/FxEngine.h"

namespace zarnel::fx
{

FxEngine::FxEngine (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
{
    order.reserve (maxChainLength);
}

void FxEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);
}

void FxEngine::reset()
{
}

void FxEngine::setOrder (const ChainOrder& newOrder)
{
    const juce::SpinLock::ScopedLockType lock (orderLock);
    order.assign (newOrder.begin(),
                  newOrder.begin() + (std::ptrdiff_t) juce::jmin (newOrder.size(), (size_t) maxChainLength));
}

ChainOrder FxEngine::getOrder() const
{
    const juce::SpinLock::ScopedLockType lock (orderLock);
    return order;
}

} // namespace zarnel::fx
