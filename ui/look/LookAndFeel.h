#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/StaticTables.h"

namespace zarnel::ui
{

/** The default typeface at this height, bold when asked. No typeface name is ever set; callers
    add letter spacing with juce::Font::withExtraKerningFactor. */
juce::Font makeFont (float height, bool bold);

/** The house look: the palette on JUCE's colour ids, and the drawing of sliders, buttons, toggle
    buttons, combo boxes, pop-up menus and labels. Drawing variants are picked by the component
    properties "pedalKnob", "bipolar", "arcColour", "led", "tab", "record" and "accent". */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** True when the component's property of this name is set and reads as true. */
bool hasFlag (const juce::Component& component, const juce::Identifier& name);

} // namespace zarnel::ui
