// The host's programs: the factory presets in the standalone program and the amp designer, one
// program named after the build in every single-product build.

#include "core/StrovaneAudioProcessor.h"

#include "core/BuildIdentity.h"
#include "core/FactoryPresets.h"
#include "core/StateIds.h"

int StrovaneAudioProcessor::getNumPrograms()
{
    return isSingleProductBuild() ? 1 : (int) zarnel::getFactoryPresets().size();
}

int StrovaneAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void StrovaneAudioProcessor::setCurrentProgram (int index)
{
    // A single-product build has only its own sound; the factory presets are amp designs.
    if (isSingleProductBuild())
        return;

    const auto& presets = zarnel::getFactoryPresets();

    if (! juce::isPositiveAndBelow (index, (int) presets.size()))
        return;

    currentProgram = index;
    const auto& preset = presets[(size_t) index];

    // The user impulse response and "irPath" stay as they are.
    zarnel::applyFactoryPreset (parameters, preset);
    parameters.state.setProperty (zarnel::stateIds::presetName, preset.name, nullptr);
    applyFxChainFromState();
}

const juce::String StrovaneAudioProcessor::getProgramName (int index)
{
    if (isSingleProductBuild())
        return index == 0 ? juce::String (zarnel::getBuildProductName()) : juce::String();

    const auto& presets = zarnel::getFactoryPresets();
    return juce::isPositiveAndBelow (index, (int) presets.size()) ? presets[(size_t) index].name : juce::String();
}

void StrovaneAudioProcessor::changeProgramName (int, const juce::String&)
{
    // Factory presets keep their names; a renamed sound is saved as a user preset instead.
}
