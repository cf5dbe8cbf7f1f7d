// Host state, programs and the chain order of the processor.

#include "core/StrovaneAudioProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier fxChainProperty ("fxChain");
constexpr const char* defaultChainText = "amp,delay,reverb";

/** Puts every PARAM value that is not a finite number back to its parameter's default; JUCE
    clamps the others to their ranges when the tree is applied. */
void replaceNonFiniteValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (! child.hasType ("PARAM"))
            continue;

        auto* parameter = parameters.getParameter (child.getProperty ("id").toString());

        if (parameter == nullptr)
            continue;

        const auto text = child.getProperty ("value").toString().trim();
        const double value = text.getDoubleValue();
        const bool isNumber = text.isNotEmpty() && text.containsAnyOf ("0123456789") && std::isfinite (value);

        if (! isNumber)
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
} // namespace

//==============================================================================
void StrovaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void StrovaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    replaceNonFiniteValues (tree, parameters);

    applyingState = true;
    parameters.replaceState (tree);
    applyingState = false;

    applyFxChainFromState();
    syncTrackProcessor();
}

//==============================================================================
int StrovaneAudioProcessor::getNumPrograms()
{
    return 1;
}

int StrovaneAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void StrovaneAudioProcessor::setCurrentProgram (int)
{
}

const juce::String StrovaneAudioProcessor::getProgramName (int index)
{
    return index == 0 ? juce::String ("Init") : juce::String();
}

//==============================================================================
zarnel::fx::ChainOrder StrovaneAudioProcessor::getFxChain() const
{
    const juce::ScopedLock lock (chainLock);
    return chainCopy;
}

void StrovaneAudioProcessor::setFxChain (const zarnel::fx::ChainOrder& order)
{
    if (editTarget.load() == 1)
        trackIsFlat = false;

    // Only the amp marker and catalogue indices can be written as text.
    const int catalogueSize = (int) zarnel::fx::getEffectCatalogue().size();
    zarnel::fx::ChainOrder valid;
    for (int entry : order)
        if (entry == -1 || juce::isPositiveAndBelow (entry, catalogueSize))
            valid.push_back (entry);

    parameters.state.setProperty (fxChainProperty, zarnel::fx::formatChainOrder (valid), nullptr);
    applyFxChainFromState();
}

void StrovaneAudioProcessor::applyFxChainFromState()
{
    const auto text = parameters.state.hasProperty (fxChainProperty)
                          ? parameters.state.getProperty (fxChainProperty).toString()
                          : juce::String (defaultChainText);

    auto order = zarnel::fx::parseChainOrder (text);

    if (order.size() > (size_t) zarnel::fx::FxEngine::maxChainLength)
        order.resize ((size_t) zarnel::fx::FxEngine::maxChainLength);

    {
        const juce::ScopedLock lock (chainLock);
        chainCopy = order;
    }

    fxEngine.setOrder (order);
    ++chainVersion;
}
