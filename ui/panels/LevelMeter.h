#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** A small horizontal peak meter with a caption at its left: -60 dB to 0 dB, red from 0.89. */
class LevelMeter : public juce::Component
{
public:
    explicit LevelMeter (juce::String caption);

    /** Takes a linear peak; changes under 0.0005 are ignored. */
    void setLevel (float linearPeak);
    float getLevel() const noexcept { return level; }
    const juce::String& getCaption() const noexcept { return caption; }

    /** The filled share of the bar for a linear level: 0 at -60 dB or below, 1 at 0 dB and above. */
    static float fillFraction (float linearPeak);

    void paint (juce::Graphics&) override;

private:
    juce::String caption;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};

} // namespace zarnel::ui
