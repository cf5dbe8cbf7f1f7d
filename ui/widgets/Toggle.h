#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zarnel::ui
{

/** An on/off pill with its caption above, bound to one parameter. */
class Toggle : public juce::Component
{
public:
    Toggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption);

    void resized() override;

    juce::ToggleButton button;
    juce::Label caption;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toggle)
};

} // namespace zarnel::ui
