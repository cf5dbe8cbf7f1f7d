// The editor's 30 Hz refresh, the metronome and track player keys and the impulse-response chooser.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/Bindings.h"
#include "core/StrovaneAudioProcessor.h"

void StrovaneAudioProcessorEditor::timerCallback()
{
    const bool viewShowing = isViewShowing();

    // Focus is taken once, on the first tick that finds the editor on screen with no view over it,
    // and only where a JUCE application object exists. The flag keeps later ticks from pulling
    // focus away from another control.
    if (! focusGrabbed && juce::JUCEApplicationBase::getInstance() != nullptr && isShowing() && ! viewShowing)
    {
        focusGrabbed = true;
        grabKeyboardFocus();
    }

    // The exchange empties the peak, so each one is counted once. A new peak shows at once, and
    // without one the level falls by 15 percent a tick: 1.0, 0.85, 0.7225.
    inLevel = juce::jmax (inLevel * 0.85f, processor.inputPeak.exchange (0.0f));
    inMeter.setLevel (inLevel);
    // The equaliser view takes the output peak for its own meter while it exists.
    if (farnishView == nullptr)
    {
        outLevel = juce::jmax (outLevel * 0.85f, processor.outputPeak.exchange (0.0f));
        outMeter.setLevel (outLevel);
    }

    metronomeBar.refresh();

    if (tunerBar != nullptr)
    {
        // Equal values mean the bar is shown under a view or hidden without one. resized() reaches
        // layoutTabStrip, which sets the visibility and tunerOn, so the next tick finds them
        // different again.
        if (tunerBar->isVisible() == viewShowing)
            resized();
        else if (tunerBar->isOpen())
            tunerBar->update();
    }

    for (auto* panel : panels)
        panel->refreshActive();

    // The flag stays set while a preset is being applied, so the comparison waits for a tick after
    // that has finished.
    if (dirtyCheckPending && ! applyingPreset)
    {
        dirtyCheckPending = false;
        const int selectedId = presetBox.getSelectedId();
        // A box holding some other preset's id is left alone. Otherwise the title is renewed only
        // when the modified flag is out of date: the settings match the snapshot though it is set,
        // or differ though it is not.
        if ((selectedId <= 0 || selectedId == currentPresetId) && matchesCleanSnapshot() == modified)
            updatePresetTitle();
    }

    if (irLoader != nullptr)
    {
        // Handed over only when they differ: the loader repaints on every call while it is empty.
        const auto name = processor.getUserIrName();
        if (name != irLoader->getLoadedName())
            irLoader->setLoadedName (name);
        const auto missing = processor.getMissingIrPath();
        // Only the file name is passed on. The path may have a form this platform does not count
        // as absolute, which the plain File constructor does not accept.
        const auto missingName = missing.isEmpty() ? juce::String() : juce::File::createFileWithoutCheckingPath (missing).getFileName();
        if (missingName != irLoader->getMissingPath())
            irLoader->setMissingPath (missingName);
    }

    // Mode 1 enables the designer controls, mode 2 shows the user IR panel and mode 0 empties the
    // curve. Without the parameter the mode counts as 1.
    int mode = 1;
    if (auto* cabMode = processor.parameters.getRawParameterValue ("cabMode"))
        mode = juce::roundToInt (cabMode->load());
    for (auto* control : cabinetDesignerControls)
        if (control != nullptr && control->isEnabled() != (mode == 1))
            control->setEnabled (mode == 1);
    if (userIrPanel != nullptr && userIrPanel->isVisible() != (mode == 2))
    {
        userIrPanel->setVisible (mode == 2);
        // Showing or hiding the panel changes how its row is shared out, so the page needs a new
        // layout.
        layoutTabPage (1);
    }

    // The response is fetched on each tick into the same buffer, but the graph is fed only when
    // the version or the mode has changed.
    cabCurve.clear();
    const int version = processor.getCabResponse (cabCurve);
    if (responseGraph != nullptr && (version != lastCabVersion || mode != lastCabMode))
    {
        lastCabVersion = version;
        lastCabMode = mode;
        const juce::String caption = mode == 0 ? "Cabinet off" : mode == 2 ? "Load an IR file" : "";
        if (mode == 0)
            cabCurve.clear();
        responseGraph->setResponse (cabCurve, caption);
        ++graphFeeds;
    }

    const bool overlay = filePlayerPanel != nullptr && filePlayerPanel->isEditingTrack() && ! viewShowing;
    if (overlay != trackOverlayShown)
    {
        trackOverlayShown = overlay;
        // The frame is drawn by paintOverChildren, so a change of the flag shows only after a
        // repaint.
        repaint();
    }

    // The version is compared first, so the chain is fetched only after a change. The caption
    // between the tabs and the tuner describes the chain and is repainted with it.
    const int chainVersion = processor.chainVersion.load();
    if (pedalboard != nullptr && chainVersion != lastChainVersion)
    {
        lastChainVersion = chainVersion;
        pedalboard->setChain (processor.getFxChain());
        repaint (chainCaptionArea);
    }

    if (pedalboard != nullptr)
        pedalboard->refreshIfChanged();
}

//==============================================================================
bool StrovaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    using Bindings = zarnel::controls::Bindings;

    // Returning false leaves the key to whoever handles it next.
    if (isViewShowing())
        return false;

    const auto mods = key.getModifiers();
    if (filePlayerPanel != nullptr && key.getKeyCode() == juce::KeyPress::spaceKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        // lastKey is emptied on a key release, so an equal key here means the space bar is still
        // held down.
        const bool repeat = Bindings::keysMatch (lastKey, key);
        // If the player declines the key, it goes on to the bindings like any other.
        if (filePlayerPanel->handleSpaceKey (repeat))
        {
            lastKey = key;
            return true;
        }
    }

    const auto bindings = processor.bindings != nullptr ? processor.bindings : Bindings::getShared();
    const int action = bindings->actionForKey (key);
    if (action < 0)
        return false;

    // Inside a host, a key that is still the action's default is left to the host; only a key the
    // user has changed acts there. The standalone application accepts both.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone
        && Bindings::keysMatch (key, Bindings::defaultKey (action)))
        return false;

    // Actions 0 and 1 run once per press. The repeats of a held key are swallowed here, while
    // other actions run again on each repeat.
    if ((action == 0 || action == 1) && Bindings::keysMatch (key, lastKey))
        return true;

    lastKey = key;
    ++keyActions;
    metronomeBar.performAction (action);
    return true;
}

bool StrovaneAudioProcessorEditor::keyStateChanged (bool isKeyDown)
{
    // Forgetting the key on release lets the next press of the same key count as new.
    if (! isKeyDown)
        lastKey = juce::KeyPress();
    return false;
}

//==============================================================================
void StrovaneAudioProcessorEditor::showIrChooser()
{
    auto start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto missing = processor.getMissingIrPath();
    juce::String title ("Load cabinet IR");
    if (missing.isNotEmpty())
    {
        const auto missingFile = juce::File::createFileWithoutCheckingPath (missing);
        title = "Locate " + missingFile.getFileName();
        // The chooser opens at the missing file only if its folder still exists, otherwise in the
        // documents folder. The absolute check comes first because juce::File expects an absolute
        // path.
        if (juce::File::isAbsolutePath (missing) && juce::File (missing).getParentDirectory().isDirectory())
            start = juce::File (missing);
    }

    launchFileChooser (title, start, "*.wav;*.aif;*.aiff;*.flac", &StrovaneAudioProcessorEditor::irFileChosen);
}

void StrovaneAudioProcessorEditor::launchFileChooser (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                                      void (StrovaneAudioProcessorEditor::*handler) (const juce::File&))
{
    // A new chooser replaces (and closes) any one still open.
    fileChooser = std::make_unique<juce::FileChooser> (title, start, patterns, true, false);
    // The dialog answers later, when the editor may be gone; the safe pointer is then null and the
    // handler is not called.
    juce::Component::SafePointer<StrovaneAudioProcessorEditor> safe (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe, handler] (const juce::FileChooser& chooser)
                              {
                                  if (safe != nullptr)
                                      (safe.getComponent()->*handler) (chooser.getResult());
                              });
}

void StrovaneAudioProcessorEditor::irFileChosen (const juce::File& file)
{
    // A cancelled chooser gives an empty file, and the current cabinet stays as it is.
    if (file == juce::File())
        return;

    if (processor.loadUserIr (file))
    {
        // The mode changes only after a successful load. Host notification takes a value from 0 to
        // 1, hence the conversion of 2. timerCallback then sees the new mode and shows the IR
        // panel.
        if (auto* cabMode = processor.parameters.getParameter ("cabMode"))
            cabMode->setValueNotifyingHost (cabMode->convertTo0to1 (2.0f));
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Couldn't load that IR",
                                            file.getFileName()
                                                + " isn't an audio file Zarnel can read. Use a .wav, .aif, or .flac impulse response.");
}
