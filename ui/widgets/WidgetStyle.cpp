/*
 * Gives the widgets one look and one way to find and bind parameters. The style functions only set
 * properties on the control passed in and keep no reference to it. attachButton relies on
 * findParameter, so a missing id ends in a null attachment instead of a failure.
 */
#include "ui/widgets/WidgetStyle.h"

#include "core/StaticTables.h"

namespace zarnel::ui
{

namespace
{
const juce::Colour valueText { 0xffe6e0d4 };
const juce::Colour transparent { 0x00000000 };
} // namespace

void styleCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text.toUpperCase(), juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, Palette::textDim);
    label.setInterceptsMouseClicks (false, false);
    label.setMinimumHorizontalScale (0.45f);
}

void styleSliderTextBox (juce::Slider& slider)
{
    slider.setColour (juce::Slider::textBoxTextColourId, valueText);
    slider.setColour (juce::Slider::textBoxOutlineColourId, transparent);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, transparent);

    // Slider colours serve a value box created later, while this loop reaches one that already
    // exists; the border can be set only on the label itself.
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->setColour (juce::Label::textColourId, valueText);
            box->setColour (juce::Label::outlineColourId, transparent);
            box->setColour (juce::Label::backgroundColourId, transparent);
            box->setColour (juce::TextEditor::outlineColourId, transparent);
            box->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
            box->setColour (juce::TextEditor::backgroundColourId, transparent);
            box->setBorderSize (juce::BorderSize<int> (0));
        }
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // An empty id is answered without asking the tree.
    return parameterId.isEmpty() ? nullptr : state.getParameter (parameterId);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button)
{
    if (findParameter (state, parameterId) == nullptr)
        return {};
    // The caller owns the result and must destroy it before the button it listens to.
    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, button);
}

} // namespace zarnel::ui
