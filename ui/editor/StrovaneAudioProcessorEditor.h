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
#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"
#include "views/farnish/FarnishProductView.h"
#include "views/board/Pedalboard.h"
#include "views/home/ZarnelHome.h"
#include "views/pedals/PedalProductView.h"
#include "views/roruz/RoruzProductView.h"
#include "views/tavrin/TavrinProductView.h"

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

    // Navigation between the home screen, the amp designer and the product views.
    void openProduct (const juce::String& productId);
    void showHome();
    void showAmpDesigner();
    void showPedalProduct (const juce::String& catalogueId);
    void showFarnishView();
    void showTavrinView();
    void showRoruzView();
    void fitToContent();
    zarnel::ui::ZarnelHome* getHome() const noexcept { return home.get(); }
    zarnel::ui::PedalProductView* getPedalView() const noexcept { return pedalView.get(); }
    zarnel::ui::FarnishProductView* getFarnishView() const noexcept { return farnishView.get(); }
    zarnel::ui::TavrinProductView* getTavrinView() const noexcept { return tavrinView.get(); }
    zarnel::ui::RoruzProductView* getRoruzView() const noexcept { return roruzView.get(); }

    // The amp designer's pages.
    zarnel::ui::Panel* addPanel (int tab, int row, const juce::String& title);
    zarnel::ui::Knob* makeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& caption);
    zarnel::ui::LcdChoice* makeLcdChoice (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& caption);
    /** The chain spelt out for the caption between the tabs and the tools. */
    juce::String chainCaptionText() const;
    const std::vector<std::vector<zarnel::ui::Panel*>>& getTabRows (int page) const { return tabRows[(size_t) page]; }
    const std::vector<zarnel::ui::Panel*>& getPanels() const noexcept { return panels; }
    zarnel::ui::Panel* getUserIrPanel() const noexcept { return userIrPanel; }
    zarnel::ui::IrLoader* getIrLoader() const noexcept { return irLoader; }
    zarnel::ui::ResponseGraph* getResponseGraph() const noexcept { return responseGraph; }
    const std::vector<juce::Component*>& getCabinetDesignerControls() const noexcept { return cabinetDesignerControls; }
    zarnel::ui::Pedalboard* getPedalboard() const noexcept { return pedalboard.get(); }

    // The preset bar.
    void refreshPresetMenu();
    void updatePresetTitle();
    void selectPreset();
    void stepPreset (int direction);
    void takeCleanSnapshot();
    bool matchesCleanSnapshot() const;
    juce::File getSelectedUserPresetFile() const;
    void saveClicked();
    void showSaveAsDialog();
    void saveAsNamed (const juce::String& typedName);
    void savePresetTo (const juce::File& file);
    void confirmRemoveUserPreset (int index);
    void showLoadPresetChooser();
    /** Where the chooser of "Load" delivers its file (an empty file: nothing chosen). */
    void loadPresetChosen (const juce::File& file);
    /** The preset name with unsafe characters made spaces and trailing dots and spaces dropped. */
    static juce::String cleanPresetName (const juce::String& typedName);
    PresetComboBox& getPresetBox() noexcept { return presetBox; }
    juce::TextButton& getPresetButton (int index);
    int getCurrentPresetId() const noexcept { return currentPresetId; }
    bool isModified() const noexcept { return modified; }
    /** How often the title was brought up to date. */
    int getTitleUpdateCount() const noexcept { return titleUpdates; }
    const juce::Array<juce::File>& getUserPresetFiles() const noexcept { return userPresetFiles; }

    // The timer, keys and impulse-response chooser.
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void showIrChooser();
    /** Where the impulse-response chooser delivers its file (an empty file: nothing chosen). */
    void irFileChosen (const juce::File& file);
    /** One tick of the 30 Hz refresh. */
    void tick() { timerCallback(); }
    float getInLevel() const noexcept { return inLevel; }
    /** How many metronome actions the keys have run. */
    int getKeyActionCount() const noexcept { return keyActions; }
    /** How often the response graph was fed a new curve. */
    int getGraphFeedCount() const noexcept { return graphFeeds; }
    float getOutLevel() const noexcept { return outLevel; }
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }

private:
    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;
    void setUpPresetBar();
    void launchFileChooser (const juce::String& title, const juce::File& start, const juce::String& patterns,
                            void (StrovaneAudioProcessorEditor::*handler) (const juce::File&));
    void removeUserPreset (const juce::File& file, const juce::String& name, int index, bool wasCurrent);

    void buildAmpTab (juce::AudioProcessorValueTreeState& state);
    void buildCabTab (juce::AudioProcessorValueTreeState& state);
    void buildEffectsTab (juce::AudioProcessorValueTreeState& state);
    void buildModulationTab (juce::AudioProcessorValueTreeState& state);
    void setVisiblePage (int page);
    void trackPanelOpenedOrClosed();
    void buildHome();
    void openStartScreen();
    void layoutScreens();
    void destroyProductViews();
    bool hasProductView() const noexcept;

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
    std::unique_ptr<zarnel::ui::Pedalboard> pedalboard;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<zarnel::ui::ZarnelHome> home;
    std::unique_ptr<zarnel::ui::PedalProductView> pedalView;
    std::unique_ptr<zarnel::ui::FarnishProductView> farnishView;
    std::unique_ptr<zarnel::ui::TavrinProductView> tavrinView;
    std::unique_ptr<zarnel::ui::RoruzProductView> roruzView;
    bool userResized = false;
    int titleUpdates = 0;
    int keyActions = 0;
    std::vector<float> cabCurve; // the cabinet response copied by each tick
    int graphFeeds = 0;
    int baseWidth = 0, baseHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StrovaneAudioProcessorEditor)
};
