/*
 * Joins a rotary slider and a label, and ties the slider to a parameter through an attachment. The
 * face style and the bipolar flag are stored as properties on the slider, and the text box styling
 * is applied again after each change of face or size.
 */
#include "ui/widgets/Knob.h"

#include "ui/widgets/WidgetStyle.h"

namespace zarnel::ui
{

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
            const juce::String& captionText, bool bipolar)
{
    setName (parameterId);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 76, 18);
    styleSliderTextBox (slider);
    slider.getProperties().set ("bipolar", bipolar);

    addAndMakeVisible (slider);
    addAndMakeVisible (caption);
    styleCaption (caption, captionText);

    // With an unknown id the knob still appears, but has no attachment, reset value or tooltip.
    if (auto* parameter = findParameter (state, parameterId))
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
        // The default is normalised to 0..1, while the slider works in the parameter's own units.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        slider.setTooltip (parameter->getName (64) + " (double-click to reset)");
    }

    slider.getProperties().set ("pedalKnob", 0);
    styleSliderTextBox (slider);
    repaint();
}

void Knob::setFaceStyle (int style)
{
    slider.getProperties().set ("pedalKnob", style);
    styleSliderTextBox (slider);
    slider.repaint();
}

void Knob::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin (h - 40, juce::jmax (w - 16, 0));
    // Caption and slider form one centred block. At 100 by 120, s is 80, capped to 60, so the
    // block is 94 high from y 13: 16 for the caption and 78 for the slider.
    const int block = juce::jmin (juce::jlimit (16, 60, s) + 34, h);
    const int top = (h - block) / 2;
    const int ch = juce::jmin (block, 16);

    caption.setBounds (0, top, w, ch);
    slider.setBounds (0, top + ch, w, block - ch);
    styleSliderTextBox (slider);
}

} // namespace zarnel::ui
