#include "views/roruz/RoruzProductView.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

RoruzProductView::RoruzProductView (StrovaneAudioProcessor& p) : processor (p)
{
    setOpaque (true);
}

RoruzProductView::~RoruzProductView() = default;

juce::Image RoruzProductView::renderThumbnail (juce::AudioProcessorValueTreeState&, float)
{
    return {};
}

void RoruzProductView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::text);
    g.setFont (makeFont (20.0f, true));
    g.drawText ("Roruz", getLocalBounds().reduced (24), juce::Justification::centredTop, true);
}

} // namespace zarnel::ui
