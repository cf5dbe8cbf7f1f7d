#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::stateIds
{

/** Property names of a sound's "PARAMS" tree. */
extern const juce::Identifier fxChain;
extern const juce::Identifier irPath;
extern const juce::Identifier presetName;

/** Children of the host state's root, after the "PARAM" children. */
extern const juce::Identifier metronome;
extern const juce::Identifier trackSettings;
extern const juce::Identifier tuner;

/** Attribute of "TRACKSETTINGS": set to 1 when the track plays its take as it is. */
extern const juce::Identifier trackFlat;

} // namespace zarnel::stateIds
