#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "EffectCatalogue.h"

#include <memory>

namespace zarnel
{

/** Builds every host-visible parameter of one processor, in 33 groups: the amp designer
    (input, boost, filter, preamp, tone stack, power amp, cabinet), one group per catalogue
    entry, modulation and global quality.

    engineId is empty for the standalone program and the amp designer: then every
    parameter is automatable and every effect starts switched off. Otherwise it is the
    catalogue id of the one effect the build runs: only that effect's group is automatable
    and only its enable parameter starts switched on. An id that names no catalogue entry
    leaves every parameter non-automatable and every effect off.

    Call on the thread that constructs the processor; builds on different threads do not
    disturb each other.
*/
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const juce::String& engineId);

/** "mod" + (slotIndex + 1) + suffix; slot index 0 with "Src" gives "mod1Src". No range check. */
juce::String makeModSlotParamId (int slotIndex, const char* suffix);

/** Turns one effect control into its parameter, scaled, stepped and labelled by its kind.
    The automatable attribute is this thread's layout flag (true outside createParameterLayout).
*/
std::unique_ptr<juce::RangedAudioParameter> makeParameterForSpec (const fx::ParamSpec& control);

/** The current thread's automatable flag that the layout builder applies to new parameters.
    It is true whenever no layout is being built on this thread.
*/
bool isParameterLayoutAutomatableFlagSet() noexcept;

} // namespace zarnel
