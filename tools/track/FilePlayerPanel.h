#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The track player panel under the editor's pages, with its status chip in the tab strip. For
    now only its open state and the chip exist; the player's controls come with the panel. */
class FilePlayerPanel : public juce::Component
{
public:
    /** The chip in the tab strip that names the clip and opens or closes the panel. */
    class Chip : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
    };

    explicit FilePlayerPanel (StrovaneAudioProcessor& processor);

    /** The chip; the panel keeps owning it, the editor places it. */
    Chip& getChip() noexcept { return chip; }

    bool isExpanded() const noexcept { return expanded; }

    /** Opens or closes the panel: when that changes, repaints the chip and calls onExpandedChanged. */
    void setExpanded (bool open);
    /** The space bar: true when the panel used it. */
    bool handleSpaceKey (bool isRepeat);
    /** The processor's edit target is the track. */
    bool isEditingTrack() const;

    /** Called after the panel opened or closed, and after the processor's edit target changed. */
    std::function<void()> onExpandedChanged, onEditTargetChanged;

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;
    Chip chip;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilePlayerPanel)
};

} // namespace zarnel::ui
