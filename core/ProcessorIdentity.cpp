// What a build is, and what follows from it: the engine's product, latency and tail.

#include "core/StrovaneAudioProcessor.h"

#include "core/BuildIdentity.h"
#include "dsp/Roruz.h"
#include "dsp/Transpose.h"

#include <algorithm>
#include <cstring>

const juce::String StrovaneAudioProcessor::getName() const
{
    return zarnel::getBuildProductName();
}

const char* StrovaneAudioProcessor::getEngineProductId()
{
    const char* id = zarnel::getBuildProductId();
    return std::strcmp (id, "eq3") == 0 ? "peq" : id;
}

bool StrovaneAudioProcessor::isSingleProductBuild()
{
    const char* id = zarnel::getBuildProductId();
    return std::strcmp (id, "hub") != 0 && std::strcmp (id, "strovane") != 0;
}

int StrovaneAudioProcessor::getGateLookaheadSamples() const
{
    if (auto* look = parameters.getRawParameterValue ("roruzLook"))
        return zarnel::Roruz::lookaheadSamples (sampleRate, look->load());

    return 0;
}

int StrovaneAudioProcessor::computeLatencySamples() const
{
    const int index = productIndex.load();
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    if (index < 0)
    {
        int latency = oversamplerLatency[(size_t) rawIndex (ampParams[pQuality], 0, 2)].load();

        const int gateIndex = zarnel::fx::findEffectIndex ("roruz");
        bool gateInChain = false;
        {
            const juce::ScopedLock lock (chainLock);
            gateInChain = std::find (chainCopy.begin(), chainCopy.end(), gateIndex) != chainCopy.end();
        }

        if (gateInChain)
            latency += getGateLookaheadSamples();

        return latency;
    }

    const juce::String id = index < (int) catalogue.size() ? juce::String (catalogue[(size_t) index].id)
                                                           : juce::String();

    if (id == "transpose")
    {
        if (auto* shift = parameters.getRawParameterValue ("transposeShift"))
            return zarnel::Transpose::latencySamples (sampleRate, shift->load());

        return 0;
    }

    if (id == "roruz")
        return getGateLookaheadSamples();

    return 0;
}

double StrovaneAudioProcessor::getTailLengthSeconds() const
{
    const int index = productIndex.load();
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    if (index < 0 || index >= (int) catalogue.size())
        return 8.0;

    const juce::String id (catalogue[(size_t) index].id);
    return (id == "delay" || id == "reverb" || id == "freeze") ? 8.0 : 0.5;
}
