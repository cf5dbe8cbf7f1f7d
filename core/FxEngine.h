#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/EffectCatalogue.h"

namespace zarnel::fx
{

/** The effects engine: one unit per catalogue entry, run in the chain order around the amp.
    The units arrive with their effect classes; until then the engine keeps the order only. */
class FxEngine
{
public:
    explicit FxEngine (juce::AudioProcessorValueTreeState& parameters);

    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    /** Takes a new chain order (message thread); at most 32 entries are kept. */
    void setOrder (const ChainOrder& order);
    ChainOrder getOrder() const;

    /** The meter history of the gate unit, or null when the engine has none. */
    const void* getGateMeters() const noexcept { return nullptr; }
    /** The current dynamic gain of a band of the band equaliser, in dB. */
    float getPeqBandGain (int band) const noexcept { return 0.0f; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    static constexpr int maxChainLength = 32;

private:
    juce::AudioProcessorValueTreeState& parameters;
    double sampleRate = 44100.0;
    int maximumBlockSize = 512;

    mutable juce::SpinLock orderLock;
    ChainOrder order;
};

} // namespace zarnel::fx
