#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"

namespace zarnel::ui
{

/** One row of the modulation matrix: source and target displays and a bipolar amount knob on
    the parameters "mod<n>Src", "mod<n>Dst" and "mod<n>Amt" of a 0-based slot. */
class ModSlot : public juce::Component
{
public:
    ModSlot (juce::AudioProcessorValueTreeState& state, int slot);

    void paint (juce::Graphics&) override;
    void resized() override;

    int getSlot() const noexcept { return slot; }

    const int slot;
    LcdChoice source, target;
    Knob amount;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSlot)
};

} // namespace zarnel::ui
