/*
 * Keeps a list of strings and a selection, and shows the selected one. The index is -1 or a valid
 * position in items, and setItems, setSelectedIndex and step each preserve that. Keys and wheel
 * both go through step, which reports the result through onChange.
 */
#include "ui/widgets/LcdList.h"

#include "ui/look/LcdDisplay.h"

namespace zarnel::ui
{

LcdList::LcdList() = default;

juce::String LcdList::getDisplayText() const
{
    if (! juce::isPositiveAndBelow (selectedIndex, items.size()))
        return placeholder.toUpperCase();
    const auto& item = items[selectedIndex];
    return item.isEmpty() ? juce::String ("---") : item.toUpperCase();
}

void LcdList::setItems (juce::StringArray newItems)
{
    items = std::move (newItems);
    // A selection past the new end moves to the last item: index 5 with three new items becomes 2,
    // and an empty list gives -1. onChange is not called for this.
    if (selectedIndex >= items.size())
        selectedIndex = items.size() - 1;
    repaint();
}

void LcdList::setSelectedIndex (int index, juce::NotificationType notification)
{
    const int count = items.size();
    // In a list of 4, index 9 becomes 3; anything negative means no selection.
    const int clamped = (count == 0 || index < -1) ? -1 : juce::jmin (index, count - 1);

    // A synchronous request is let through even when the index stays the same, so onChange still
    // runs.
    if (clamped == selectedIndex && notification != juce::sendNotificationSync)
        return;

    if (clamped != selectedIndex)
    {
        selectedIndex = clamped;
        repaint();
    }

    // Clearing the selection is never reported. The call is made directly, whatever the kind of
    // notification asked for.
    if (notification != juce::dontSendNotification && selectedIndex >= 0 && onChange)
        onChange (selectedIndex);
}

void LcdList::step (int direction)
{
    const int count = items.size();
    if (! isEnabled() || count == 0 || direction == 0)
        return;

    // The wrapping formula would miss the last item from -1: with 5 items, a step down would give
    // 3 instead of 4.
    if (selectedIndex < 0)
        selectedIndex = direction > 0 ? 0 : count - 1;
    else
        selectedIndex = ((selectedIndex + direction) % count + count) % count;

    repaint();
    // In a list of one item the step lands on the same index and is still reported.
    if (onChange)
        onChange (selectedIndex);
}

void LcdList::paint (juce::Graphics& g)
{
    drawLcd (g, computeLcdLayout (displayArea), getDisplayText(), keys.pressed, keys.hovered);
}

void LcdList::resized()
{
    displayArea = getLocalBounds().toFloat();
}

void LcdList::mouseDown (const juce::MouseEvent& event)
{
    if (const int key = keys.press (displayArea, event, *this))
    {
        step (key == 1 ? 1 : -1);
        repaint();
    }
}

void LcdList::mouseUp (const juce::MouseEvent&)
{
    keys.pressed = 0;
    repaint();
}

void LcdList::mouseMove (const juce::MouseEvent& event)
{
    if (keys.hover (displayArea, event, *this, isEnabled()))
        repaint();
}

void LcdList::mouseExit (const juce::MouseEvent&)
{
    keys.clear();
    repaint();
}

void LcdList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A delta of 0 or NaN matches neither test and moves nothing.
    if (wheel.deltaY > 0.0f)
        step (1);
    else if (wheel.deltaY < 0.0f)
        step (-1);
}

} // namespace zarnel::ui
