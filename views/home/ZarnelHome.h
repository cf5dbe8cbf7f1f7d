#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The standalone program's home screen: for now a plain page with the suite's caption. */
class ZarnelHome : public juce::Component
{
public:
    explicit ZarnelHome (StrovaneAudioProcessor& processor);
    ~ZarnelHome() override;

    /** Called with a product id when the user opens that product; empty until the editor sets it. */
    std::function<void (const juce::String&)> onOpenProduct;

    /** Keeps a valid picture of the amp designer for its card; an invalid one is ignored. */
    void setAmpDesignerThumbnail (juce::Image image);

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;
    juce::Image ampDesignerThumbnail;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZarnelHome)
};

} // namespace zarnel::ui
