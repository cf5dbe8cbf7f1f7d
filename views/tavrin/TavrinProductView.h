#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The screen of the seven-fader equaliser: a header with the brand mark and the product's name,
    and a drawn hardware panel with seven band faders (100 Hz to 6.4 kHz), a LEVEL fader and an
    ON/BYPASS switch. A non-interactive form of the same view draws the home screen's card. */
class TavrinProductView : public juce::Component,
                          public juce::Timer
{
public:
    /** One vertical fader with its caption under it, bound to one parameter. */
    class BandFader : public juce::Component
    {
    public:
        BandFader (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& caption);

        void resized() override;

        juce::Slider slider;
        juce::Label caption;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandFader)
    };

    /** The interactive screen on the processor's parameter tree. */
    explicit TavrinProductView (StrovaneAudioProcessor& processor);

    /** A view on this tree; a non-interactive one ignores the mouse and always shows itself on. */
    TavrinProductView (juce::AudioProcessorValueTreeState& state, bool interactive);

    ~TavrinProductView() override;

    /** The home screen's picture: the non-interactive view at 520 x 280, drawn at this scale. */
    static juce::Image renderThumbnail (juce::AudioProcessorValueTreeState& state, float scale);

    /** Called on a click on the brand mark; empty unless the editor sets it. */
    std::function<void()> onLogoClicked;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The 24 Hz poll of "eqOn": host automation and presets reach the dimming. */
    void timerCallback() override;

    static constexpr int numBands = 7;

    BandFader& getBandFader (int band) { return *bandFaders[(size_t) band]; }
    BandFader& getLevelFader() { return *levelFader; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }
    juce::Rectangle<int> getSwitchBounds() const noexcept { return switchBounds; }
    juce::Rectangle<int> getBrandBounds() const noexcept { return brandBounds; }
    bool isInteractive() const noexcept { return interactive; }
    bool isShownOn() const noexcept { return isOn; }

private:
    juce::Rectangle<int> computePanelBounds() const;
    bool readOnState() const;
    void refreshOnState();

    juce::AudioProcessorValueTreeState& state;
    const bool interactive;
    std::array<std::unique_ptr<BandFader>, numBands> bandFaders;
    std::unique_ptr<BandFader> levelFader;
    juce::Rectangle<int> brandBounds { 16, 4, 200, 56 };
    juce::Rectangle<int> switchBounds, panelBounds;
    bool isOn = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinProductView)
};

} // namespace zarnel::ui
