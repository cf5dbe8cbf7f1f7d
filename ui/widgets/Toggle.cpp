/*
 * Stacks a dim caption over a parameter-bound toggle button, and drops the caption when the height
 * runs short.
 */
#include "ui/widgets/Toggle.h"

#include "ui/widgets/WidgetStyle.h"

namespace zarnel::ui
{

Toggle::Toggle (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& captionText)
{
    setName (parameterId);
    addAndMakeVisible (button);
    addAndMakeVisible (caption);
    styleCaption (caption, captionText);
    attachment = attachButton (state, parameterId, button);
}

void Toggle::resized()
{
    const int w = getWidth(), h = getHeight();
    int avail = juce::jmax (h - 2, 0);
    const int ch = juce::jlimit (10, 16, avail / 4);
    const int iw = juce::jmax (w - 4, 0);
    int row = 1;

    // The caption stays only if more than 12 pixels remain below it: height 25 keeps it, 24 gives
    // all to the button.
    if (ch + 12 < avail)
    {
        caption.setBounds (2, row, iw, ch);
        avail -= ch;
        row += ch;
    }
    else
    {
        caption.setBounds ({});
    }

    const int gap = juce::jmin (avail, 2);
    avail -= gap;
    const int ph = juce::jmin (avail, 28);
    // At most 72 wide: with iw 76 the pill is 72, with iw 50 it is 50.
    const int pw = juce::jmin (juce::jmax (2 * ph, juce::jmin (iw, 72)), iw);
    button.setBounds (2 + (iw - pw) / 2, row + gap + (avail - ph) / 2, pw, ph);
}

} // namespace zarnel::ui
