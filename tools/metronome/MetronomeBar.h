#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tools/Metronome.h"

#include <functional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** A tempo as the bar shows it: the whole number when within 0.05 of it, else one decimal. */
juce::String formatBpm (double bpm);

/** The text of the metronome volume: "Off" at 0, else the click level in decibels. */
juce::String metronomeVolumeText (double value);

//==============================================================================
/** The tempo field: shows a tempo with "BPM" beside it; dragged, scrolled or typed into when
    editable. */
class BpmField : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    BpmField();

    /** Called with every tempo the user sets. */
    std::function<void (double)> onChange;

    /** Shows this tempo and reports it through onChange, unless it is the one shown. */
    void setValue (double bpm);
    /** Shows a tempo and whether it may be edited, without reporting it. */
    void setState (double bpm, bool editable);

    double getValue() const noexcept { return value; }
    bool isEditable() const noexcept { return editable; }

    /** Opens the text editor on the tempo (what a double-click does). */
    void showEditor();
    /** Closes the text editor and takes the typed tempo when it is above 0. */
    void commitEdit();
    /** Closes the text editor and keeps the tempo. */
    void cancelEdit();
    bool isEditing() const noexcept { return editing; }
    juce::TextEditor& getEditor() noexcept { return editor; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    double value = 120.0, dragStart = 120.0;
    bool editable = true, editing = false;
    float wheelAccumulator = 0.0f;
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmField)
};

//==============================================================================
/** The metronome's start/stop button: a play triangle when stopped, a stop square when running. */
class TransportButton : public juce::Button
{
public:
    TransportButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportButton)
};

//==============================================================================
/** The metronome's strip in the editor: start/stop, tempo, TAP, time signature, volume, the
    options menu and a row of beat lamps. It edits the processor's metronome settings and reads
    the engine back through the processor's snapshot. */
class MetronomeBar : public juce::Component
{
public:
    explicit MetronomeBar (StrovaneAudioProcessor& processor);
    ~MetronomeBar() override;

    /** Brings every child up to date with the settings and the snapshot (the editor's timer). */
    void refresh();

    /** Runs one of the four metronome actions: 0 tap, 1 start/stop, 2 tempo +1, 3 tempo -1. */
    void performAction (int action);

    /** One tap of the tempo. */
    void tap();

    /** The settings follow the host, this is a plug-in and the host gives a tempo. */
    bool isFollowingHost() const;

    /** The time-signature menu: presets 1..12, beats 101..116, beat notes 202..216. */
    juce::PopupMenu buildTimeSignatureMenu() const;
    void showTimeSignatureMenu();
    void handleTimeSignatureResult (int result);

    /** The options menu: sounds 300s, subdivisions 400s, count-in 800s, accent 500, half and
        double tempo 700 and 701, follow host 600 (plug-ins), the controls window 900. */
    juce::PopupMenu buildOptionsMenu() const;
    void showOptionsMenu();
    void handleOptionsResult (int result);

    /** The open "Metronome Controls" window, or null. */
    juce::DialogWindow* getControlsWindow() const noexcept { return controlsWindow.getComponent(); }

    TransportButton& getTransportButton() noexcept { return transportButton; }
    BpmField& getBpmField() noexcept { return bpmField; }
    juce::TextButton& getTapButton() noexcept { return tapButton; }
    juce::TextButton& getTimeSignatureButton() noexcept { return timeSignatureButton; }
    juce::Slider& getVolumeSlider() noexcept { return volumeSlider; }
    juce::TextButton& getOptionsButton() noexcept { return optionsButton; }
    juce::Rectangle<int> getLampArea() const noexcept { return lampArea; }

    /** The beat lamps of this row in a rectangle: n lamps, centred, 4 px apart (2 px past 8
        lamps), at most 8 px; none when a lamp would come out smaller than 1 px. */
    static juce::Array<juce::Rectangle<float>> lampRects (juce::Rectangle<float> area, int numLamps);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setTempo (double bpm);
    /** Shows a menu at a child; its result goes to the handler while the bar exists. */
    void showMenu (juce::PopupMenu menu, juce::Component& target, void (MetronomeBar::*handler) (int));
    void paintLamps (juce::Graphics&);

    StrovaneAudioProcessor& processor;
    zarnel::MetronomeSettings* settings;
    zarnel::TapTempo tapTempo;

    TransportButton transportButton;
    BpmField bpmField;
    juce::TextButton tapButton { "TAP" }, timeSignatureButton;
    juce::Slider volumeSlider;
    juce::TextButton optionsButton;

    juce::Component::SafePointer<juce::DialogWindow> controlsWindow;

    juce::Rectangle<int> lampArea;
    int numLamps = 4, litLamp = -1;
    bool dim = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetronomeBar)
};

} // namespace zarnel::ui
