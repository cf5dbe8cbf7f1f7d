#include "core/StateIds.h"

namespace zarnel::stateIds
{

const juce::Identifier fxChain ("fxChain");
const juce::Identifier irPath ("irPath");
const juce::Identifier presetName ("presetName");

const juce::Identifier metronome ("METRONOME");
const juce::Identifier trackSettings ("TRACKSETTINGS");
const juce::Identifier tuner ("TUNER");

const juce::Identifier trackFlat ("flat");

} // namespace zarnel::stateIds
