#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace zarnel::ui
{

/** The drawn stomp-box of one catalogue entry, with one live control per parameter of the entry
    and a footswitch and LED that show and switch its enable parameter. An index outside the
    catalogue makes an empty face. A face that is not interactive (a still picture) never dims,
    ignores clicks and always shows the pedal switched on. */
class PedalFace : public juce::Component,
                  private juce::Timer
{
public:
    /** Where the parts of a pedal drawn in some bounds lie, in the coordinates of those bounds. */
    struct Geometry
    {
        juce::Rectangle<float> bounds;
        float cornerRadius = 0.0f;
        float rim = 0.0f;
        float screwRadius = 0.0f;
        std::array<juce::Point<float>, 4> screws; // top-left, top-right, bottom-left, bottom-right
        juce::Rectangle<float> nameArea;
        juce::Rectangle<float> controlArea;
        juce::Rectangle<float> footswitch;
        juce::Rectangle<float> led;
    };

    PedalFace (juce::AudioProcessorValueTreeState& tree, int catalogueIndex, bool interactive);
    ~PedalFace() override;

    /** The size the entry's pedal wants (x and y of the rectangle are 0). */
    static juce::Rectangle<int> getPreferredSize (int catalogueIndex);

    /** A still picture of the pedal, switched on, at the parameters' current values; a null
        image for a scale that is not a finite number above 0. */
    static juce::Image renderImage (juce::AudioProcessorValueTreeState& tree, int catalogueIndex, float scale);

    /** Knob face style of an entry by its catalogue id: 1 warm, 2 metal, 0 dark. */
    static int faceStyleFor (const juce::String& catalogueId);
    /** How many controls share a row when there are n of them. */
    static int controlsPerRow (int n);

    int getCatalogueIndex() const noexcept { return catalogueIndex; }
    bool isInteractive() const noexcept { return interactive; }
    /** The cached on state that the face shows. */
    bool showsOn() const noexcept { return on; }

    /** The controls in creation order. */
    int getNumControls() const noexcept { return (int) controls.size(); }
    juce::Component* getControl (int index) const noexcept;

    /** min (1, width / preferred width, height / preferred height). */
    float getScale() const;
    /** The geometry of the local bounds shrunk by 1 on every side, at getScale. */
    Geometry getGeometry() const;
    juce::Rectangle<int> getControlArea() const;
    juce::Rectangle<int> getFootswitchBounds() const;
    juce::Rectangle<int> getLedBounds() const;
    /** The footswitch grown by 6 and the LED grown by 4; empty for an index outside the catalogue. */
    juce::Rectangle<int> getClickArea() const;

    /** The enable parameter's raw value is at least 0.5 (false without entry or parameter). */
    bool isOn() const;
    /** Takes the on state and dims the controls of an interactive face that is off. */
    void refreshOnState();
    /** Flips the enable parameter (no change gesture); nothing without entry or parameter. */
    void toggle();

    //==============================================================================
    static Geometry computeGeometry (juce::Rectangle<float> bounds, float scale);
    static void drawPedal (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool on,
                           const juce::String& name, float scale);
    static void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius);
    static void drawFootswitch (juce::Graphics& g, juce::Rectangle<float> area, bool on);
    static void drawLed (juce::Graphics& g, juce::Rectangle<float> area, bool on);
    /** The enclosure colour of an effect category code; the accent colour for an unknown code. */
    static juce::Colour categoryColour (int category);

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The 24 Hz poll of the enable parameter; public so that a test can stand in for the clock. */
    void timerCallback() override;

private:
    bool hasEntry() const noexcept;
    juce::RangedAudioParameter* enableParameter() const;
    void buildControls();
    void layoutBandControls (juce::Rectangle<int> area, float scale);
    void layoutGeneralControls (juce::Rectangle<int> area, float scale);

    juce::AudioProcessorValueTreeState& tree;
    const int catalogueIndex;
    const bool interactive;
    std::atomic<float>* enableValue = nullptr; // the enable parameter's raw value, looked up once
    bool on = true;
    std::vector<std::unique_ptr<juce::Component>> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalFace)
};

} // namespace zarnel::ui
