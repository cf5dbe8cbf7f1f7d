#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "tools/metronome/MetronomeBar.h"
#include "tools/track/FilePlayerPanel.h"
#include "tools/tuner/TunerBar.h"
#include "ui/editor/PresetComboBox.h"
#include "ui/look/LookAndFeel.h"
#include "ui/panels/IrLoader.h"
#include "ui/panels/LevelMeter.h"
#include "ui/panels/Panel.h"
#include "ui/panels/ResponseGraph.h"

class StrovaneAudioProcessor;

/** The editor of every build: a header with the logo, the preset bar, the quality choice and the
    meters; the tab strip with the tab buttons, the tuner bar, the track player's chip and the
    metronome bar; the four amp designer pages; and the track player panel under them. */
class StrovaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                     private juce::Timer,
                                     private juce::ValueTree::Listener
{
public:
    explicit StrovaneAudioProcessorEditor (StrovaneAudioProcessor& processor);
    ~StrovaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Shows one of the four pages (0 AMP, 1 CAB, 2 EFFECTS, 3 MODULATION) and selects its tab. */
    void showTab (int page);

    /** Places the tab buttons, the tuner bar, the chip and the metronome bar in the strip. */
    void layoutTabStrip (juce::Rectangle<int> strip);

    /** Places a page's rows of panels. */
    void layoutTabPage (int page);

    /** True while the home screen or a product view covers the amp designer. */
    bool isViewShowing() const;

    /** True when the editor, or the window that holds it, is full screen. */
    bool isFullScreen() const;

    /** The AMP page drawn at twice its size on the background colour (null for an empty page). */
    juce::Image renderAmpPagePicture();

    static constexpr int defaultWidth = 1180, defaultHeight = 620, heightWithTrackPanel = 788;
    static constexpr int trackPanelHeight = 168;

    juce::TextButton& getTabButton (int index) { return tabButtons[(size_t) index]; }
    juce::Component& getPage (int index) { return pages[(size_t) index]; }
    zarnel::ui::MetronomeBar& getMetronomeBar() noexcept { return metronomeBar; }
    zarnel::ui::TunerBar* getTunerBar() const noexcept { return tunerBar.get(); }
    zarnel::ui::FilePlayerPanel* getFilePlayerPanel() const noexcept { return filePlayerPanel.get(); }
    juce::Rectangle<int> getChainCaptionArea() const noexcept { return chainCaptionArea; }
    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }
    bool isUserResized() const noexcept { return userResized; }
    bool isTrackOverlayShown() const noexcept { return trackOverlayShown; }
    void setTrackOverlayShown (bool shown);

private:
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    void buildAmpTab (juce::AudioProcessorValueTreeState& state);
    void buildCabTab (juce::AudioProcessorValueTreeState& state);
    void buildEffectsTab (juce::AudioProcessorValueTreeState& state);
    void buildModulationTab (juce::AudioProcessorValueTreeState& state);
    void setVisiblePage (int page);
    void trackPanelOpenedOrClosed();
    void showHome();

    StrovaneAudioProcessor& processor;
    zarnel::ui::LookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow { this, 600 };
    juce::TextButton prevButton { "<" }, nextButton { ">" }, saveButton { "Save" }, loadButton { "Load" };
    PresetComboBox presetBox;
    juce::Rectangle<int> logoArea;
    juce::Array<juce::File> userPresetFiles;
    int currentPresetId = 0;
    std::vector<float> cleanValues;
    juce::String cleanChain, cleanIrName;
    bool applyingPreset = false, dirtyCheckPending = false, modified = false;
    juce::Label qualityLabel;
    juce::ComboBox qualityBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> qualityAttachment;
    zarnel::ui::MetronomeBar metronomeBar;
    std::unique_ptr<zarnel::ui::TunerBar> tunerBar;
    std::unique_ptr<zarnel::ui::FilePlayerPanel> filePlayerPanel;
    juce::KeyPress lastKey;
    bool focusGrabbed = false;
    bool trackOverlayShown = false;
    zarnel::ui::LevelMeter inMeter { "IN" }, outMeter { "OUT" };
    float inLevel = 0.0f, outLevel = 0.0f;
    std::array<juce::TextButton, 4> tabButtons;
    std::array<juce::Component, 4> pages;
    std::array<std::vector<std::vector<zarnel::ui::Panel*>>, 4> tabRows;
    juce::Rectangle<int> chainCaptionArea;
    std::vector<std::unique_ptr<juce::Component>> ownedComponents;
    std::vector<zarnel::ui::Panel*> panels;
    zarnel::ui::Panel* userIrPanel = nullptr;
    zarnel::ui::IrLoader* irLoader = nullptr;
    zarnel::ui::ResponseGraph* responseGraph = nullptr;
    std::vector<juce::Component*> cabinetDesignerControls;
    int lastCabVersion = -1, lastCabMode = -1;
    int lastChainVersion = -1;
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool userResized = false;
    int baseWidth = 0, baseHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrovaneAudioProcessorEditor)
};
