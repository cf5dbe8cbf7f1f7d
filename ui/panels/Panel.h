#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ui/widgets/PowerSwitch.h"

namespace zarnel::ui
{

/** A titled section frame: lays its controls out in one row by weight and dims them to 40 %
    while its power lamp is off. The panel does not own its controls; it owns its power switch. */
class Panel : public juce::Component
{
public:
    explicit Panel (const juce::String& title);

    /** Appends a control (a weight below 1 counts as 1), adds it and makes it visible. */
    void addControl (juce::Component* component, int weight);

    /** Creates the power lamp on this parameter, replacing any earlier one. */
    void addPowerSwitch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    /** Brings the dimming up to date with the power switch. */
    void refreshActive();

    bool isActive() const noexcept { return active; }
    const juce::String& getTitle() const noexcept { return title; }
    PowerSwitch* getPowerSwitch() const noexcept { return powerSwitch.get(); }

    /** The sum of the controls' weights. */
    int getWeight() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

    struct Control
    {
        juce::Component* component = nullptr;
        int weight = 1;
    };

    const std::vector<Control>& getControls() const noexcept { return controls; }

private:
    juce::String title;
    std::vector<Control> controls;
    std::unique_ptr<PowerSwitch> powerSwitch;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};

} // namespace zarnel::ui
