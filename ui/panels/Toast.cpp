/*
 * Shows one message at a time: show places the toast, makes it opaque and starts a one-shot
 * countdown, and timerCallback passes it to the shared desktop animator. A new show may arrive at
 * any stage, so it first undoes what the countdown or fade has left behind.
 */
#include "ui/panels/Toast.h"

#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
juce::Font toastFont()
{
    return makeFont (13.5f, true);
}

juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

Toast::Toast()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

Toast::~Toast()
{
    stopTimer();
    animator().cancelAnimation (this, false);
}

int Toast::widthFor (const juce::String& text, int parentWidth)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (toastFont(), text, 0.0f, 0.0f);
    const float textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    // The 56 pixels cover the 18-pixel text insets used in paint on both sides, plus 20 to spare.
    // A text 120.3 wide gives 121 + 56 = 177, but a parent 200 wide limits it to 160.
    return juce::jmin ((int) std::ceil (textWidth) + 56, parentWidth - 40);
}

void Toast::show (juce::Component& parent, const juce::String& text, int milliseconds)
{
    message = text;

    if (getParentComponent() != &parent)
        parent.addChildComponent (this);

    const int w = widthFor (text, parent.getWidth());
    // The toast's centre line lies 56 pixels above the parent's bottom edge, which leaves 35
    // pixels free below it.
    setBounds (parent.getWidth() / 2 - w / 2, parent.getHeight() - 56 - 21, w, 42);

    // A fade still running is dropped before opacity and visibility are restored; a finished fade
    // leaves the toast hidden.
    animator().cancelAnimation (this, false);
    setAlpha (1.0f);
    setVisible (true);
    toFront (false);
    repaint();

    // A countdown left from an earlier message would otherwise fade this one too.
    if (milliseconds <= 0)
        stopTimer();
    else
        startTimer (milliseconds);
}

void Toast::timerCallback()
{
    // JUCE timers repeat until stopped, and the fade must start once only.
    stopTimer();
    animator().fadeOut (this, 500);
}

void Toast::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    g.setColour (Palette::backgroundDeep.withAlpha (0.96f));
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (Palette::accent.withAlpha (0.7f));
    g.drawRoundedRectangle (r, 8.0f, 1.0f);

    g.setColour (Palette::text);
    g.setFont (toastFont());
    g.drawFittedText (message, juce::Rectangle<int> (18, 0, juce::jmax (getWidth() - 36, 0), getHeight()),
                      juce::Justification::centred, 1, 0.8f);
}

} // namespace zarnel::ui
