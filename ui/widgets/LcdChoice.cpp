/*
 * Shows the current choice of a parameter and turns key presses and wheel moves into steps. Input
 * goes through step, which opens a change gesture where needed; the mouse handlers close it
 * through endGesture. The parameter is looked up by id at each use, while the open gesture keeps
 * its own pointer. A timer compares the index with lastIndex to catch changes made elsewhere.
 */
#include "ui/widgets/LcdChoice.h"

#include "ui/look/LcdDisplay.h"
#include "ui/widgets/WidgetStyle.h"

namespace zarnel::ui
{

LcdChoice::LcdChoice (juce::AudioProcessorValueTreeState& s, const juce::String& id, const juce::String& captionText)
    : state (s), parameterId (id)
{
    setName (id);
    styleCaption (caption, captionText);
    // Without a text the label is never made visible, and resized then gives the whole area to the
    // display.
    if (captionText.isNotEmpty())
        addAndMakeVisible (caption);
    startTimerHz (20);
}

LcdChoice::~LcdChoice()
{
    stopTimer();
    // Closes a gesture still open when the component goes away, so the host is not left waiting
    // for its end.
    endGesture();
}

juce::AudioParameterChoice* LcdChoice::choiceParameter() const
{
    // The result is null both for an unknown id and for a parameter of another type.
    return dynamic_cast<juce::AudioParameterChoice*> (findParameter (state, parameterId));
}

juce::String LcdChoice::getDisplayText() const
{
    juce::String text;
    if (auto* choice = choiceParameter())
        text = choice->getCurrentChoiceName();
    return (text.isEmpty() ? juce::String ("---") : text).toUpperCase();
}

void LcdChoice::setParameterId (const juce::String& newId)
{
    if (newId == parameterId)
        return;
    endGesture();
    parameterId = newId;
    setName (newId);
    // No real index equals -1, so the next poll of a bound parameter repaints.
    lastIndex = -1;
    repaint();
}

// The end goes to the parameter that received the begin. Calling this with no open gesture does
// nothing, so the handlers need no check of their own.
void LcdChoice::endGesture()
{
    if (gestureActive && gestureParameter != nullptr)
        gestureParameter->endChangeGesture();
    gestureActive = false;
    gestureParameter = nullptr;
}

void LcdChoice::step (int direction)
{
    if (! isEnabled() || direction == 0)
        return;

    // With a callback set, the parameter is left untouched and no gesture is opened.
    if (onStep)
    {
        onStep (direction);
        repaint();
        return;
    }

    auto* choice = choiceParameter();
    if (choice == nullptr)
        return;
    const int count = choice->choices.size();
    if (count < 2)
        return;

    // C++ keeps the sign of the dividend in %, hence the added count. With 4 choices, -1 from
    // index 0 gives -1, then 3; +1 from index 3 gives 0.
    const int index = ((choice->getIndex() + direction) % count + count) % count;
    // Begin and end must pair up, so further steps inside an open gesture do not begin another.
    if (! gestureActive)
    {
        choice->beginChangeGesture();
        gestureActive = true;
        gestureParameter = choice;
    }
    choice->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
    // Recording the index here keeps the next poll from treating this step as an outside change.
    lastIndex = index;
    repaint();
}

void LcdChoice::paint (juce::Graphics& g)
{
    drawLcd (g, computeLcdLayout (displayArea), getDisplayText(), keys.pressed, keys.hovered);
}

void LcdChoice::resized()
{
    const int w = getWidth(), h = getHeight();
    if (! caption.isVisible())
    {
        displayArea = getLocalBounds().toFloat();
        return;
    }

    // At height 100 the caption gets 16 and the display 58; with the 74 used, the block starts at
    // y 13 and the display at y 29.
    const int ch = juce::jlimit (10, 16, h / 5);
    const int dh = juce::jmin (juce::jmax (h - ch - 2, 0), 58);
    const int used = juce::jmin (ch + dh, h);
    const int top = (h - used) / 2;
    const int captionHeight = juce::jmin (used, ch);
    caption.setBounds (0, top, w, captionHeight);
    displayArea = juce::Rectangle<int> (1, top + captionHeight, juce::jmax (w - 2, 0),
                                        juce::jmax (used - captionHeight, 0)).toFloat();
}

void LcdChoice::mouseDown (const juce::MouseEvent& event)
{
    if (const int key = keys.press (displayArea, event, *this))
    {
        step (key == 1 ? 1 : -1);
        repaint();
    }
}

void LcdChoice::mouseUp (const juce::MouseEvent&)
{
    keys.pressed = 0;
    endGesture();
    repaint();
}

void LcdChoice::mouseMove (const juce::MouseEvent& event)
{
    if (keys.hover (displayArea, event, *this, true))
        repaint();
    setMouseCursor (keys.hovered != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void LcdChoice::mouseExit (const juce::MouseEvent&)
{
    keys.clear();
    endGesture();
    repaint();
}

void LcdChoice::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A purely horizontal scroll has a deltaY of 0 and would otherwise count as a step down.
    if (wheel.deltaY == 0.0f || ! std::isfinite (wheel.deltaY))
        return;
    step (wheel.deltaY > 0.0f ? 1 : -1);
    // The wheel has no release event, so the gesture ends at once.
    endGesture();
}

void LcdChoice::timerCallback()
{
    if (auto* choice = choiceParameter())
    {
        const int index = choice->getIndex();
        if (index != lastIndex)
        {
            lastIndex = index;
            repaint();
        }
    }
}

} // namespace zarnel::ui
