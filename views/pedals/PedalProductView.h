#pragma once

#include "views/pedals/PedalFace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The whole screen of a single-effect product without a screen of its own: a header with the
    logo, category and name, the entry's pedal in the middle and its description under it. The
    band pedal also gets a tone preset menu and a "Reset" button. */
class PedalProductView : public juce::Component
{
public:
    PedalProductView (StrovaneAudioProcessor& processor, int catalogueIndex);
    ~PedalProductView() override;

    /** Called on a click (press and release without a drag) on the logo. The call may delete
        this view. */
    std::function<void()> onLogoClicked;

    /** The size the view wants: the face's size plus its margins, within 700..1100 x 640..980
        (x and y of the rectangle are 0). */
    juce::Rectangle<int> getPreferredSize() const;
    /** The view's size for a face of this size, with or without the preset row. */
    static juce::Rectangle<int> preferredSizeForFace (juce::Rectangle<int> faceSize, bool withPresets);

    /** The entry shown is the band pedal, which has tone presets. */
    bool hasPresets() const;

    /** Applies the preset chosen in the menu (nothing while the view changes the menu itself). */
    void applySelectedPreset();
    /** Writes the default bands and shows "Preset" in the menu again. */
    void resetTone();

    int getCatalogueIndex() const noexcept { return catalogueIndex; }
    PedalFace& getFace() noexcept { return face; }
    juce::ComboBox& getPresetMenu() noexcept { return presetMenu; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    StrovaneAudioProcessor& processor;
    const int catalogueIndex;
    PedalFace face;
    juce::Rectangle<int> logoArea { 16, 4, 200, 56 };
    juce::ComboBox presetMenu;
    juce::TextButton resetButton { "Reset" };
    bool suppressPresetChange = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalProductView)
};

} // namespace zarnel::ui
