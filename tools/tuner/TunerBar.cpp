#include "tools/tuner/TunerBar.h"

#include "core/StaticTables.h"

namespace zarnel::ui
{

TunerBar::TunerBar (StrovaneAudioProcessor& p) : processor (p)
{
    setName ("Tuner");
}

void TunerBar::setOpen (bool shouldBeOpen)
{
    if (shouldBeOpen == open)
        return;
    open = shouldBeOpen;
    repaint();
    if (onOpenChanged)
        onOpenChanged();
}

void TunerBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::control);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f);
    g.setColour (open ? Palette::accentDim : Palette::outline);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}

void TunerBar::update()
{
}

} // namespace zarnel::ui
