#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/Roruz.h"
#include "ui/widgets/LcdChoice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The screen of the noise gate: a header (brand mark, titles, preset menu, Reset, gate status
    and power switch), a level-history display with draggable threshold and close lines, three
    meters beside it (IN, GR, OUT), and a strip of eleven knobs, the Mode and Key choices and the
    Listen and Learn buttons in four groups. A 60 Hz timer pulls the gate's meter history. */
class RoruzProductView : public juce::Component,
                         public juce::TooltipClient,
                         public juce::Timer
{
public:
    /** A starting point for the gate's controls. */
    struct Preset
    {
        const char* name;
        float threshold, hysteresis, lookahead, attack, hold, release, keyHighPass, keyLowPass, range;
        int mode;      // 0 Gate, 1 Duck, 2 Expand
        int keySource; // 0 Internal, 1 External
    };

    static constexpr int numPresets = 12;
    static const std::array<Preset, numPresets>& getPresets();

    /** One knob: its caption over a rotary slider bound to its parameter. */
    struct KnobSlot
    {
        juce::Label caption;
        juce::Slider slider;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
    };

    static constexpr int numKnobs = 11;
    static constexpr int numFrames = zarnel::Roruz::MeterHistory::numFrames;

    /** A view on this tree; the processor, when given, supplies the meters and the sidechain state. */
    RoruzProductView (juce::AudioProcessorValueTreeState& state, StrovaneAudioProcessor* processor);

    /** The screen on the processor's parameter tree. */
    explicit RoruzProductView (StrovaneAudioProcessor& processor);

    ~RoruzProductView() override;

    /** Writes the preset of this index (0 to 11; any other index is ignored). */
    void applyPreset (int index);

    /** Every control of the gate back to its default; the preset menu shows "Preset" again. */
    void resetAll();

    /** The home screen's picture: the view at 1080 x 640 over a test signal, without its header. */
    static juce::Image renderThumbnail (juce::AudioProcessorValueTreeState& state, float scale);

    /** The level history of the picture: a gate of the tree's settings run over two struck notes
        a second (a loud and a soft one) on a faint noise floor, 1024 frames, oldest first. */
    static std::vector<zarnel::Roruz::MeterFrame> renderThumbnailFrames (juce::AudioProcessorValueTreeState& state);

    /** Called on a click on the brand mark; empty unless the editor sets it. */
    std::function<void()> onLogoClicked;

    /** Which line lies under the point: 0 none, 1 the threshold line, 2 the close line. */
    int hitTestLines (juce::Point<float> position) const;

    /** The tooltip for a point of the view. */
    juce::String getTooltipAt (juce::Point<float> position) const;
    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** One 60 Hz tick: new meter frames, Learn, meter ballistics, repaints. */
    void timerCallback() override;

    // Geometry.
    juce::Rectangle<float> getDisplayArea() const;
    juce::Rectangle<float> getMeterArea() const;
    juce::Rectangle<int> getPowerSwitchArea() const;
    juce::Rectangle<int> getBrandBounds() const noexcept { return brandBounds; }
    juce::Rectangle<int> getGroupBounds (int group) const { return groupBounds[(size_t) group]; }
    float levelToY (float dB) const;
    float yToLevel (float y) const;

    // What the view shows.
    KnobSlot& getKnob (int index) { return *knobs[(size_t) index]; }
    const std::vector<zarnel::Roruz::MeterFrame>& getFrames() const noexcept { return frames; }
    float getInDisplay() const noexcept { return inDisplay; }
    float getOutDisplay() const noexcept { return outDisplay; }
    float getGainReduction() const noexcept { return gainReduction; }
    float getInHold() const noexcept { return inHold; }
    float getOutHold() const noexcept { return outHold; }
    bool isGateOpen() const noexcept { return gateOpen; }
    bool isShownOn() const noexcept { return isOn; }
    int getDragLine() const noexcept { return dragLine; }
    int getHoverLine() const noexcept { return hoverLine; }
    bool isLearning() const noexcept { return learnFramesLeft > 0; }
    bool isCompact() const noexcept { return compact; }

    /** The header's status text for a width of A px, and whether its lamp is lit. */
    juce::String getStatusText (float availableWidth) const;
    bool isStatusLampLit() const;

    std::unique_ptr<LcdChoice> modeChoice, keyChoice;
    juce::ComboBox presetBox;
    juce::TextButton listenButton { "Listen" }, resetButton { "Reset" }, learnButton { "Learn" };

private:
    void buildControls();
    void layoutStrip (juce::Rectangle<int> strip);
    void startLearn();
    void takeNewFrames (std::uint32_t count);
    void finishLearn (bool fromFrameBudget);
    void updateMeters();

    juce::RangedAudioParameter* parameter (const char* id) const;
    float readValue (const char* id, float fallback) const;
    void writeValue (const char* id, float value);
    void toggleOn();
    bool readOn() const;

    void paintHeader (juce::Graphics&);
    void paintStatus (juce::Graphics&);
    void paintStrip (juce::Graphics&);
    void paintDisplay (juce::Graphics&);
    void paintMeters (juce::Graphics&);

    juce::AudioProcessorValueTreeState& state;
    StrovaneAudioProcessor* const processor;

    // Meter state, touched on the message thread only.
    std::vector<zarnel::Roruz::MeterFrame> frames;
    std::uint32_t lastWriteCount = 0;
    float inDisplay = -100.0f, outDisplay = -100.0f, gainReduction = 0.0f;
    float inHold = -100.0f, outHold = -100.0f;
    int holdTicks = 0;
    bool gateOpen = false, sidechainConnected = false;
    int dragLine = 0, hoverLine = 0;
    float grabOffset = 0.0f;
    int learnFramesLeft = 0, learnTicksLeft = 0;
    float learnMax = -100.0f;

    bool isOn = true, compact = false;
    juce::Rectangle<int> brandBounds { 14, 4, 200, 48 };
    std::array<juce::Rectangle<int>, 4> groupBounds;

    std::array<std::unique_ptr<KnobSlot>, numKnobs> knobs;
    std::unique_ptr<juce::ButtonParameterAttachment> listenAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoruzProductView)
};

} // namespace zarnel::ui
