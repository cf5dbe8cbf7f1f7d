// What a build is, and what follows from it: the engine's product, latency and tail.

#include "core/StrovaneAudioProcessor.h"

#include "core/BuildIdentity.h"

#include <algorithm>
#include <cstring>

// Derives what the host and the engine need to know from the build's identifier and the product in
// use: name, kind of build, added latency and tail length. A negative productIndex selects the amp
// designer, whose latency is the oversampler's plus the gate's lookahead when the gate is in the
// chain. Any other index picks a catalogue entry, whose own rules decide.
const juce::String StrovaneAudioProcessor::getName() const
{
    return zarnel::getBuildProductName();
}

const char* StrovaneAudioProcessor::getEngineProductId()
{
    const char* id = zarnel::getBuildProductId();
    // One product goes by different ids in the build and in the engine; other ids pass through
    // unchanged.
    return std::strcmp (id, "eq3") == 0 ? "peq" : id;
}

bool StrovaneAudioProcessor::isStandaloneProgramBuild()
{
    return std::strcmp (zarnel::getBuildProductId(), "hub") == 0;
}

bool StrovaneAudioProcessor::isSingleProductBuild()
{
    const char* id = zarnel::getBuildProductId();
    // strcmp returns 0 on a match, so this is true when the id is neither of the two.
    return std::strcmp (id, "hub") != 0 && std::strcmp (id, "strovane") != 0;
}

namespace
{
/** The latency a catalogue entry adds when heard alone, from its own latency rule; 0 for an
    index outside the catalogue, an entry without latency or a missing control. */
int effectLatency (int index, const juce::AudioProcessorValueTreeState& parameters, double sampleRate)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    if (index < 0 || index >= (int) catalogue.size())
        return 0;

    const auto& entry = catalogue[(size_t) index];

    if (entry.latencySamples == nullptr)
        return 0;

    if (auto* value = parameters.getRawParameterValue (entry.latencyParamId))
        return entry.latencySamples (sampleRate, value->load());

    return 0;
}
} // namespace

int StrovaneAudioProcessor::getGateLookaheadSamples() const
{
    return effectLatency (zarnel::fx::findEffectIndex ("roruz"), parameters, sampleRate);
}

int StrovaneAudioProcessor::computeLatencySamples() const
{
    const int index = productIndex.load();

    if (index < 0)
    {
        // Read from the parameter rather than qualityIndex, so a new quality counts before the
        // next block has switched to it.
        int latency = oversamplerLatency[(size_t) rawIndex (ampParams[pQuality], 0, 2)].load();

        const int gateIndex = zarnel::fx::findEffectIndex ("roruz");
        bool gateInChain = false;
        {
            // The lock is held for the search alone and released before the lookahead is worked
            // out.
            const juce::ScopedLock lock (chainLock);
            gateInChain = std::find (chainCopy.begin(), chainCopy.end(), gateIndex) != chainCopy.end();
        }

        if (gateInChain)
            latency += getGateLookaheadSamples();

        return latency;
    }

    return effectLatency (index, parameters, sampleRate);
}

double StrovaneAudioProcessor::getTailLengthSeconds() const
{
    const int index = productIndex.load();
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    // The amp designer has no catalogue entry and gets the long tail.
    if (index < 0 || index >= (int) catalogue.size())
        return 8.0;

    return catalogue[(size_t) index].tail == zarnel::fx::EffectTail::Short ? 0.5 : 8.0;
}
