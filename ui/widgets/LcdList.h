#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/LcdDisplay.h"

#include <functional>

namespace zarnel::ui
{

/** A dot-matrix display of a plain list with two step keys; not bound to a parameter. */
class LcdList : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    LcdList();

    void setItems (juce::StringArray newItems);
    void setSelectedIndex (int index, juce::NotificationType notification);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    const juce::StringArray& getItems() const noexcept { return items; }

    /** Moves the selection by +1 or -1, wrapping round; from nothing selected, up selects the
        first item and down the last. */
    void step (int direction);

    /** The text shown: the selected item upper-cased, "---" for an empty item, the placeholder
        when nothing is selected. */
    juce::String getDisplayText() const;

    /** Called with the new index after a step, and after setSelectedIndex unless told not to. */
    std::function<void (int)> onChange;

    /** Shown when nothing is selected. */
    juce::String placeholder { "---" };

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    int getPressedArrow() const noexcept { return keys.pressed; }
    int getHoveredArrow() const noexcept { return keys.hovered; }

private:
    juce::StringArray items;
    int selectedIndex = -1;
    LcdKeyState keys;
    juce::Rectangle<float> displayArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LcdList)
};

} // namespace zarnel::ui
