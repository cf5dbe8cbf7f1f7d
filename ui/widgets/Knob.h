#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zarnel::ui
{

/** A rotary knob with its caption above and its value box below, bound to one parameter.
    Double-click or alt-click returns the parameter to its default. */
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
          const juce::String& caption, bool bipolar);

    /** Draws the knob with another face: 0 dark, 1 warm, 2 metal, 3 fluted. */
    void setFaceStyle (int style);

    void resized() override;

    juce::Slider slider;
    juce::Label caption;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace zarnel::ui
