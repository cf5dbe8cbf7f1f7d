#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace zarnel::ui
{

/** The cabinet response: a curve of levels in decibels over a logarithmic 20 Hz to 20 kHz axis,
    +12 dB at the top to -36 dB at the bottom. With fewer than two points it shows its caption. */
class ResponseGraph : public juce::Component
{
public:
    ResponseGraph();

    /** Stores the curve and caption and repaints, unless both are unchanged. */
    void setResponse (std::vector<float> curve, juce::String caption);

    const std::vector<float>& getCurve() const noexcept { return curve; }
    const juce::String& getCaption() const noexcept { return caption; }

    /** The plot rectangle inside the frame for a graph of this size. */
    static juce::Rectangle<float> plotArea (juce::Rectangle<float> bounds);

    /** The plot's vertical position of a level; NaN is drawn at the bottom (-36 dB). */
    static float levelY (juce::Rectangle<float> plot, float dB);

    void paint (juce::Graphics&) override;

private:
    std::vector<float> curve;
    juce::String caption;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseGraph)
};

} // namespace zarnel::ui
