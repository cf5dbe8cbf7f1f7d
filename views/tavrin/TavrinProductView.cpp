#include "views/tavrin/TavrinProductView.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

TavrinProductView::TavrinProductView (StrovaneAudioProcessor& p) : processor (p)
{
    setOpaque (true);
}

TavrinProductView::~TavrinProductView() = default;

juce::Image TavrinProductView::renderThumbnail (juce::AudioProcessorValueTreeState&, float)
{
    return {};
}

void TavrinProductView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::text);
    g.setFont (makeFont (20.0f, true));
    g.drawText ("Tavrin", getLocalBounds().reduced (24), juce::Justification::centredTop, true);
}

} // namespace zarnel::ui
