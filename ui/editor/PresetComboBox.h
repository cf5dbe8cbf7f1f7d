#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset box of the editor's preset bar. For now a plain combo box that shows "Custom";
    its preset lists and pop-up come with the preset menu. */
class PresetComboBox : public juce::ComboBox
{
public:
    PresetComboBox() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};
