#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace zarnel
{

/** One built-in sound of the amp designer: the settings that differ from the parameter
    defaults, the menu group it is listed under and its chain order. */
struct FactoryPreset
{
    /** One setting, in the parameter's own units; choices and switches take their index. */
    struct Value
    {
        juce::String id;
        float value = 0.0f;
    };

    /** Shown as the program name and stored as "presetName". */
    juce::String name;
    /** "Clean", "Crunch", "Lead", "High Gain", "Effects" or "Ambient"; empty only for "Init". */
    juce::String category;
    /** Chain text; empty when the chain follows from the enable values (defaultChainForPreset). */
    juce::String chain;
    /** Applied in this order over the defaults. */
    std::vector<Value> values;
};

/** The 31 factory presets in program order, built on first use and never changed. */
const std::vector<FactoryPreset>& getFactoryPresets();

/** Returns every parameter of the tree's processor to its default, then sets the preset's
    values (ids that name no parameter are skipped), all with host notification, and writes the
    preset's chain text into the state's "fxChain". Applying the chain to the engine, the preset
    name and the impulse response are the caller's business. */
void applyFactoryPreset (juce::AudioProcessorValueTreeState& parameters, const FactoryPreset& preset);

/** The chain text that follows from a preset's enable values: the switched-on pre-amp effects
    in catalogue order, "amp", then the switched-on post-amp effects in catalogue order. */
juce::String defaultChainForPreset (const std::vector<FactoryPreset::Value>& values);

/** The index of the modulation target that moves this parameter, 0 ("None") when none does. */
float findModTarget (const juce::String& paramId);

} // namespace zarnel
