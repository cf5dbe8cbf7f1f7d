#include "tools/metronome/MetronomeBar.h"

#include "core/StaticTables.h"

namespace zarnel::ui
{

MetronomeBar::MetronomeBar (StrovaneAudioProcessor& p) : processor (p)
{
    setName ("Metronome");
}

void MetronomeBar::refresh() {}

void MetronomeBar::performAction (int) {}

void MetronomeBar::paint (juce::Graphics& g)
{
    g.setColour (Palette::control);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}

} // namespace zarnel::ui
