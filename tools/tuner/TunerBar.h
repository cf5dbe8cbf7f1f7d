#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The tuner bar of the editor's tab strip (standalone program and amp designer only). For now
    it only knows whether it is open; the display comes with the tuner's face. */
class TunerBar : public juce::Component
{
public:
    explicit TunerBar (StrovaneAudioProcessor& processor);

    bool isOpen() const noexcept { return open; }

    /** Opens or closes the tuner; onOpenChanged follows every change. */
    void setOpen (bool shouldBeOpen);

    std::function<void()> onOpenChanged;
    /** Reads the tuner and updates the display (called by the editor's timer while open). */
    void update();

    void paint (juce::Graphics&) override;

private:
    StrovaneAudioProcessor& processor;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerBar)
};

} // namespace zarnel::ui
