#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zarnel::ui
{

/** A module's power lamp, bound to its on/off parameter. */
class PowerSwitch : public juce::ToggleButton
{
public:
    PowerSwitch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerSwitch)
};

} // namespace zarnel::ui
