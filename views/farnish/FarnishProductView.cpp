#include "views/farnish/FarnishProductView.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

FarnishProductView::FarnishProductView (StrovaneAudioProcessor& p) : processor (p)
{
    setOpaque (true);
}

FarnishProductView::~FarnishProductView() = default;

juce::Image FarnishProductView::renderThumbnail (juce::AudioProcessorValueTreeState&, float)
{
    return {};
}

void FarnishProductView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::text);
    g.setFont (makeFont (20.0f, true));
    g.drawText ("Farnish", getLocalBounds().reduced (24), juce::Justification::centredTop, true);
}

} // namespace zarnel::ui
