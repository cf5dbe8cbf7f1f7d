#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zarnel::ui
{

/** A control's caption: upper-cased text, centred, dim, ignoring the mouse, squeezable to 45 %. */
void styleCaption (juce::Label& label, const juce::String& text);

/** A slider's value box: warm white text on no background, no outlines, no border. */
void styleSliderTextBox (juce::Slider& slider);

/** The parameter of this id as a ranged parameter, or null when the tree has none. */
juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

/** A button attachment to the parameter of this id, or none when the tree has no such parameter. */
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);

} // namespace zarnel::ui
