#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** A transient message bubble near the bottom of its parent: one line of text that fades out by
    itself. It never takes mouse clicks and stays above its siblings. */
class Toast : public juce::Component,
              private juce::Timer
{
public:
    Toast();
    ~Toast() override;

    /** Shows the text on the parent (moving the toast there when needed). A time of 0 or less
        keeps it up until the next show or until it is hidden; otherwise it fades after that
        many milliseconds. */
    void show (juce::Component& parent, const juce::String& text, int milliseconds);

    const juce::String& getMessage() const noexcept { return message; }

    /** The width a toast gives this text on a parent of this width. */
    static int widthFor (const juce::String& text, int parentWidth);

    /** The display time is over: hands the toast to the desktop's animator to fade out. */
    void timerCallback() override;

    using juce::Timer::isTimerRunning;

    void paint (juce::Graphics&) override;

private:

    juce::String message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toast)
};

} // namespace zarnel::ui
