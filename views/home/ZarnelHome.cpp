#include "views/home/ZarnelHome.h"

#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

ZarnelHome::ZarnelHome (StrovaneAudioProcessor& p) : processor (p)
{
    setOpaque (true);
}

ZarnelHome::~ZarnelHome() = default;

void ZarnelHome::setAmpDesignerThumbnail (juce::Image image)
{
    if (image.isValid())
        ampDesignerThumbnail = image;
}

void ZarnelHome::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::text);
    g.setFont (makeFont (20.0f, true));
    g.drawText ("Plugins", getLocalBounds().reduced (24), juce::Justification::centredTop, true);
}

} // namespace zarnel::ui
