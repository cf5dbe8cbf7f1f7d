#include "tools/track/FilePlayerPanel.h"

#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"

namespace zarnel::ui
{

void FilePlayerPanel::Chip::paint (juce::Graphics& g)
{
    g.setColour (Palette::control);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}

FilePlayerPanel::FilePlayerPanel (StrovaneAudioProcessor& p) : processor (p)
{
    setName ("Track Player");
    chip.setName ("Track Chip");
}

void FilePlayerPanel::setExpanded (bool open)
{
    if (open == expanded)
        return;
    expanded = open;
    chip.repaint();
    if (onExpandedChanged)
        onExpandedChanged();
}

void FilePlayerPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panel);
    g.setColour (Palette::outline);
    g.fillRect (0, 0, getWidth(), 1);
}

bool FilePlayerPanel::handleSpaceKey (bool)
{
    return false;
}

bool FilePlayerPanel::isEditingTrack() const
{
    return processor.editTarget.load() == 1;
}

} // namespace zarnel::ui
