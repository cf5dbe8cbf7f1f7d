#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The screen of Roruz: for now a plain page with the product's name. */
class RoruzProductView : public juce::Component
{
public:
    explicit RoruzProductView (StrovaneAudioProcessor& processor);
    ~RoruzProductView() override;

    /** Called on a click on the brand mark; empty unless the editor sets it. */
    std::function<void()> onLogoClicked;

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoruzProductView)
};

} // namespace zarnel::ui
