#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The preset box of the editor's preset bar: factory presets under section headings and user
    presets as rows with a remove cross. It keeps its own list of lines to build that pop-up. */
class PresetComboBox : public juce::ComboBox
{
public:
    struct Entry
    {
        int id = 0;
        juce::String text;
        bool isHeading = false;
        bool isDivider = false;
        bool isUserPreset = false;
    };

    PresetComboBox() = default;

    void clearEntries();
    void addPresetItem (const juce::String& text, int id, bool isUserPreset);
    void addHeading (const juce::String& text);
    void addDivider();

    /** The pop-up with the ticks, dots and remove crosses. */
    juce::PopupMenu buildMenu();
    void showPopup() override;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** Receives the index of a user preset whose remove cross was clicked. */
    std::function<void (int)> onRemoveUserPreset;
    /** The preset last loaded, ticked in the pop-up while the box shows a text of its own. */
    int currentPresetId = 0;

private:
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComboBox)
};

/** One user preset row of the preset pop-up: its name, a dot when current, a remove cross. */
class UserPresetItem : public juce::PopupMenu::CustomComponent
{
public:
    UserPresetItem (const juce::String& name, bool isCurrent, std::function<void()> onRemove);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Rectangle<int> getCrossArea() const;
    bool isCrossHovered() const noexcept { return crossHovered; }

    const juce::String name;
    const bool isCurrent;

private:
    bool crossHovered = false;
    std::function<void()> onRemove;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetItem)
};
