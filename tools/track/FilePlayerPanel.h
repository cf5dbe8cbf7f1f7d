#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tools/FilePlayer.h"
#include "tools/track/ClipLoader.h"
#include "tools/track/TakeExport.h"
#include "ui/panels/Toast.h"

#include <array>
#include <functional>
#include <memory>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The track player's face: a status chip with the play button that the editor places in its
    tab strip, and the panel that opens under the editor's pages with the player's controls
    (import, record, export, loop, count-in, speed), the switch between editing the live sound
    and the track's own sound, the time read-out, the loop bar and the waveform.

    It drives the processor's player, its two settings trees and the metronome's count-in;
    loads and exports run in the background and report back here. Message thread only. */
class FilePlayerPanel : public juce::Component,
                        public juce::FileDragAndDropTarget,
                        public juce::Timer
{
public:
    //==============================================================================
    /** The status pill in the tab strip: play button, clip name or recording state, position
        and an arrow that opens or closes the panel; files may be dropped on it. */
    class Chip : public juce::Component,
                 public juce::SettableTooltipClient,
                 public juce::FileDragAndDropTarget
    {
    public:
        explicit Chip (FilePlayerPanel& owner);

        void paint (juce::Graphics&) override;
        void resized() override;
        void mouseUp (const juce::MouseEvent&) override;

        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray& files, int x, int y) override;
        void fileDragExit (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        juce::Rectangle<int> getPlayArea() const noexcept { return playArea; }
        juce::Rectangle<int> getNameArea() const noexcept { return nameArea; }
        juce::Rectangle<int> getTimeArea() const noexcept { return timeArea; }
        juce::Rectangle<int> getArrowArea() const noexcept { return arrowArea; }

    private:
        FilePlayerPanel& panel;
        juce::Rectangle<int> playArea, nameArea, timeArea, arrowArea;
        bool dragHover = false;
    };

    /** Play or pause; starts and stops a take while recording is armed. */
    class PlayButton : public juce::Button
    {
    public:
        explicit PlayButton (FilePlayerPanel& owner);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        FilePlayerPanel& panel;
    };

    /** The clip's two lanes, the dry input above the processed output, with the playhead and
        the loop region; a click or drag moves the playhead. */
    class Waveform : public juce::Component,
                     public juce::SettableTooltipClient
    {
    public:
        explicit Waveform (zarnel::FilePlayer& player);

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void drawCountIn (juce::Graphics&, juce::Rectangle<float> area);

    private:
        void seekToX (float x);

        zarnel::FilePlayer& player;
    };

    /** The loop bar: two handles for the loop's start and end, and the range between them that
        slides as a whole. Times are seconds of the clip. */
    class LoopRange : public juce::Component,
                      public juce::SettableTooltipClient
    {
    public:
        LoopRange();

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        float timeToX (double seconds) const;
        double xToTime (float x) const;

        /** Called with the new range whenever the user moves it. */
        std::function<void (double start, double end)> onChange;

        double length = 0.0, start = 0.0, end = 0.0;
        /** 0 none, 1 the start handle, 2 the end handle, 3 the whole range. */
        int dragMode = 0;

    private:
        double dragAnchor = 0.0, startAtDown = 0.0, endAtDown = 0.0;
    };

    //==============================================================================
    explicit FilePlayerPanel (StrovaneAudioProcessor& processor);
    ~FilePlayerPanel() override;

    /** The chip; the panel keeps owning it, the editor places it. */
    Chip& getChip() noexcept { return *chip; }
    PlayButton& getPlayButton() noexcept { return *playButton; }
    Waveform& getWaveform() noexcept { return *waveform; }
    LoopRange& getLoopRange() noexcept { return *loopRange; }

    bool isExpanded() const noexcept { return expanded; }

    /** Opens or closes the panel: when that changes, repaints the chip and calls onExpandedChanged. */
    void setExpanded (bool open);

    /** Called after the panel opened or closed, and after the processor's edit target changed. */
    std::function<void()> onExpandedChanged, onEditTargetChanged;

    /** The space bar (without modifiers): starts or stops a take while recording is armed or a
        take runs, and then returns true; a held key does nothing more. Otherwise false. */
    bool handleSpaceKey (bool isRepeat);

    /** The editor's knobs, presets and pedals change the track's own sound. */
    bool isEditingTrack() const;

    void togglePlay();
    void finishTake();
    /** Makes the live sound (0) or the track's sound (1) the one the editor edits; a take that
        counts in or records keeps the live sound. */
    void setEditTarget (int target, bool announce);
    void updateEditTargetButtons();
    void refreshControls();
    void showToast (const juce::String& text, int milliseconds);

    //==============================================================================
    // Loading clips

    void chooseImportFile();
    void loadFile (const juce::File& file);
    void clipLoaded (std::shared_ptr<zarnel::FilePlayer::Clip> clip, const juce::String& error);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The number of the newest load. */
    int getRequestCounter() const noexcept { return clipLoader.getRequestCount(); }
    const ClipLoader& getClipLoader() const noexcept { return clipLoader; }

    //==============================================================================
    // Exporting takes

    void chooseExportFile();
    /** What the save dialog's confirmed name leads to: an export, or first a question when a
        different, existing file would be replaced. */
    void exportToChosenFile (const juce::File& chosen);
    void startExport (const juce::File& target);
    /** Restores the track's sound and loop from the track file beside a loaded clip; returns
        the message to show, or an empty text when there is none. */
    juce::String restoreTrackSettings (const juce::File& audioFile);

    bool isExporting() const noexcept { return exportJob != nullptr; }

    //==============================================================================
    /** The time text of the panel, the chip and the loop bar: minutes, seconds and tenths. */
    static juce::String formatTime (double seconds);

    /** The six playback speeds of the speed box. */
    static constexpr std::array<double, 6> speedChoices { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    juce::Rectangle<int> getTimeArea() const noexcept { return timeArea; }
    const Toast& getToast() const noexcept { return toast; }

    juce::TextButton importButton, recButton, exportButton, loopButton;
    juce::ComboBox countInBox, speedBox;
    juce::TextButton outputSettingsButton, trackSettingsButton;
    juce::Label statusLabel;

private:
    friend class Chip;
    friend class PlayButton;

    bool isBusy() const noexcept;
    bool isCountingIn() const noexcept;
    bool isTakeRunning() const noexcept;
    bool hasPlayableClip() const noexcept;
    void recClicked();
    void exportClicked();

    StrovaneAudioProcessor& processor;
    zarnel::FilePlayer* player;
    std::unique_ptr<Chip> chip;
    std::unique_ptr<PlayButton> playButton;
    std::unique_ptr<LoopRange> loopRange;
    std::unique_ptr<Waveform> waveform;
    juce::Rectangle<int> timeArea;
    std::unique_ptr<juce::FileChooser> fileChooser;
    ClipLoader clipLoader;
    std::unique_ptr<TakeExport> exportJob;
    int exportCounter = 0;
    Toast toast;
    bool dragHover = false;
    bool expanded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilePlayerPanel)
};

} // namespace zarnel::ui
