#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/look/LcdDisplay.h"

#include <functional>

namespace zarnel::ui
{

/** A dot-matrix display of a choice parameter with two step keys. Each press of a key is one
    change gesture (from the press to the release or until the pointer leaves); each wheel notch
    is one complete gesture. Host changes reach the display through a 20 Hz poll. */
class LcdChoice : public juce::Component,
                  public juce::SettableTooltipClient,
                  private juce::Timer
{
public:
    LcdChoice (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption);
    ~LcdChoice() override;

    /** Binds the display to another parameter. */
    void setParameterId (const juce::String& newId);
    const juce::String& getParameterId() const noexcept { return parameterId; }

    /** Steps the choice by +1 or -1, wrapping round; or hands the step to onStep when set. */
    void step (int direction);

    /** The text shown: the current choice upper-cased, "---" when unbound or empty. */
    juce::String getDisplayText() const;

    /** When set, receives each step instead of the parameter. */
    std::function<void (int)> onStep;

    juce::Label caption;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::Rectangle<float> getDisplayArea() const noexcept { return displayArea; }
    int getPressedArrow() const noexcept { return keys.pressed; }
    int getHoveredArrow() const noexcept { return keys.hovered; }
    bool isGestureActive() const noexcept { return gestureActive; }

private:
    void timerCallback() override;
    juce::AudioParameterChoice* choiceParameter() const;
    void endGesture();

    juce::AudioProcessorValueTreeState& state;
    juce::String parameterId;
    bool gestureActive = false;
    juce::AudioParameterChoice* gestureParameter = nullptr;
    int lastIndex = -1;
    LcdKeyState keys;
    juce::Rectangle<float> displayArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LcdChoice)
};

} // namespace zarnel::ui
