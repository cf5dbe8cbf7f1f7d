#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The screen of Tavrin: for now a plain page with the product's name. */
class TavrinProductView : public juce::Component
{
public:
    explicit TavrinProductView (StrovaneAudioProcessor& processor);
    ~TavrinProductView() override;

    /** Called on a click on the brand mark; empty unless the editor sets it. */
    std::function<void()> onLogoClicked;

    /** The home screen's picture of this screen; a null image for now. */
    static juce::Image renderThumbnail (juce::AudioProcessorValueTreeState& tree, float scale);

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinProductView)
};

} // namespace zarnel::ui
