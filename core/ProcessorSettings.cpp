// The live and the track sound: swapping which one the parameter tree edits, copying, the Flat
// Track, and handing the sound not being edited to the track processor.

#include "core/StrovaneAudioProcessor.h"

#include "core/EffectCatalogue.h"
#include "core/ParameterLayout.h"
#include "core/ParameterSync.h"
#include "core/StateIds.h"

namespace
{
bool isSoundTree (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    return tree.isValid() && tree.hasType (parameters.state.getType());
}

/** Sets the "value" of the first "PARAM" child with this id; an id without a child is skipped. */
void setParamValue (juce::ValueTree& settings, const juce::String& id, float value)
{
    for (auto child : settings)
    {
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
        {
            child.setProperty ("value", value, nullptr);
            return;
        }
    }
}

struct FlatValue
{
    const char* id;
    float value;
};

// The neutral amp of the Flat Track, in parameter units.
const FlatValue flatAmpValues[] = {
    { "input", 0.0f },  { "gateOn", 0.0f },  { "boostOn", 0.0f },   { "filterOn", 0.0f },
    { "drive", 0.0f },  { "clip", 0.0f },    { "power", 0.0f },     { "sag", 0.0f },
    { "master", 0.0f }, { "cabMode", 0.0f }, { "lowCut", 20.0f },   { "highCut", 20000.0f },
    { "bass", 0.5f },   { "mid", 0.5f },     { "treble", 0.5f },    { "presence", 0.5f },
    { "depth", 0.5f },
};

constexpr int numModSlots = 4;
} // namespace

//==============================================================================
void StrovaneAudioProcessor::applyStateTree (const juce::ValueTree& settings)
{
    if (! isSoundTree (settings, parameters))
        return;

    const bool wasApplying = applyingState.exchange (true);

    auto copy = settings.createCopy();
    replaceNonFiniteValues (copy, parameters);
    parameters.replaceState (copy);
    zarnel::syncParametersWithState (parameters);

    reloadIrFromState();
    applyFxChainFromState();

    applyingState = wasApplying;

    if (! isTrackProcessor)
        syncTrackProcessor();
}

void StrovaneAudioProcessor::setEditTarget (int target)
{
    // Only the two sounds exist; any other value would leave the swap half done.
    if ((target != 0 && target != 1) || target == editTarget.load())
        return;

    const auto leaving = parameters.copyState();
    juce::ValueTree toLoad;

    {
        const juce::ScopedLock lock (stateLock);
        // The first switch to the track gives it a copy of the live sound.
        toLoad = otherSettings.isValid() ? otherSettings : leaving.createCopy();
        otherSettings = leaving;
        editTarget = target;
    }

    applyStateTree (toLoad);
    syncTrackProcessor();
}

void StrovaneAudioProcessor::copyLiveToTrack()
{
    trackIsFlat = false;

    if (editTarget.load() == 1)
    {
        juce::ValueTree live;
        {
            const juce::ScopedLock lock (stateLock);
            live = otherSettings.createCopy();
        }

        if (live.isValid())
            applyStateTree (live);
    }
    else
    {
        const auto live = parameters.copyState();
        const juce::ScopedLock lock (stateLock);
        otherSettings = live;
    }

    syncTrackProcessor();
}

juce::ValueTree StrovaneAudioProcessor::getTrackSettings()
{
    if (editTarget.load() == 0)
    {
        const juce::ScopedLock lock (stateLock);

        if (otherSettings.isValid())
            return otherSettings.createCopy();
    }

    return parameters.copyState();
}

void StrovaneAudioProcessor::setTrackSettings (const juce::ValueTree& settings)
{
    if (! isSoundTree (settings, parameters))
        return;

    if (editTarget.load() == 1)
    {
        applyStateTree (settings);
    }
    else
    {
        auto copy = settings.createCopy();
        replaceNonFiniteValues (copy, parameters);

        {
            const juce::ScopedLock lock (stateLock);
            otherSettings = copy;
        }

        syncTrackProcessor();
    }

    // A sound given from outside (a take's saved settings, say) is meant to be heard through its
    // chain; a flag left over from an earlier flat track would play the take dry.
    trackIsFlat = false;
}

juce::ValueTree StrovaneAudioProcessor::makeFlatTrackSettings()
{
    juce::ValueTree settings;

    if (editTarget.load() != 0)
    {
        settings = parameters.copyState();
    }
    else
    {
        {
            const juce::ScopedLock lock (stateLock);
            settings = otherSettings.createCopy();
        }

        if (! settings.isValid())
            settings = parameters.copyState();
    }

    for (const auto& flat : flatAmpValues)
        setParamValue (settings, flat.id, flat.value);

    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        setParamValue (settings, entry.enableParamId, 0.0f);

    for (int slot = 0; slot < numModSlots; ++slot)
        setParamValue (settings, zarnel::makeModSlotParamId (slot, "Src"), 0.0f);

    settings.setProperty (zarnel::stateIds::fxChain, "amp", nullptr);
    settings.removeProperty (zarnel::stateIds::irPath, nullptr);
    settings.setProperty (zarnel::stateIds::presetName, "Flat Track", nullptr);
    return settings;
}

void StrovaneAudioProcessor::resetTrackToFlat()
{
    applyingState = true;

    const auto flat = makeFlatTrackSettings();

    if (isSoundTree (flat, parameters))
    {
        if (editTarget.load() == 1)
        {
            applyStateTree (flat);
        }
        else
        {
            {
                const juce::ScopedLock lock (stateLock);
                otherSettings = flat.createCopy();
            }

            syncTrackProcessor();
        }
    }

    applyingState = false;
    trackIsFlat = true;
    syncTrackProcessor();
}

//==============================================================================
void StrovaneAudioProcessor::syncTrackProcessor()
{
    if (trackProcessor == nullptr)
        return;

    juce::ValueTree settings;
    {
        const juce::ScopedLock lock (stateLock);
        settings = otherSettings.createCopy();
    }

    trackProcessor->applyStateTree (settings.isValid() ? settings : parameters.copyState());
    trackProcessor->productIndex = productIndex.load();

    trackProcessor->peqSoloBand = peqSoloBand;
    trackProcessor->effectsEngine.setPeqSoloBand (peqSoloBand);
    trackProcessor->peqListenBand = peqListenBand;
    trackProcessor->effectsEngine.setPeqListenBand (peqListenBand);
}

void StrovaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    // A knob turned while the track sound is edited makes it no longer the flat track; a tree
    // being applied is not such a turn.
    if (! applyingState.load() && trackIsFlat.load() && editTarget.load() == 1)
        trackIsFlat = false;
}
