// The preset bar: stepping, the preset menu, the clean snapshot behind the " *" mark, saving,
// removing and loading preset files.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/FactoryPresets.h"
#include "core/StateIds.h"
#include "core/StrovaneAudioProcessor.h"
#include "core/UserPresets.h"

namespace
{
// Display only: updatePresetTitle appends it to the shown text and strips it from a stored name
// that already ends with it, so the mark cannot double.
const juce::String modifiedSuffix (" *");

juce::String chainTextOf (const juce::ValueTree& state)
{
    // The fallback makes a state without the property compare equal to one that spells out the
    // same default chain.
    return state.getProperty (zarnel::stateIds::fxChain, "amp,delay,reverb").toString();
}

void showWarning (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void showLoadFailure()
{
    showWarning ("Load preset", "Could not load that preset.");
}
} // namespace

juce::TextButton& StrovaneAudioProcessorEditor::getPresetButton (int index)
{
    switch (index)
    {
        case 0: return prevButton;
        case 1: return nextButton;
        case 2: return saveButton;
        default: return loadButton;
    }
}

// Wires the buttons and the menu. onChange leads to selectPreset, so a selection made with a
// notification loads a preset. Code that merely corrects the display has to pass
// dontSendNotification, or it would load the sound again.
void StrovaneAudioProcessorEditor::setUpPresetBar()
{
    prevButton.onClick = [this] { stepPreset (-1); };
    nextButton.onClick = [this] { stepPreset (1); };
    saveButton.onClick = [this] { saveClicked(); };
    saveButton.setTooltip ("Save the current sound under User");
    loadButton.onClick = [this] { showLoadPresetChooser(); };
    loadButton.setTooltip ("Load a preset file");

    presetBox.onRemoveUserPreset = [this] (int index) { confirmRemoveUserPreset (index); };
    presetBox.onChange = [this] { selectPreset(); };
}

//==============================================================================
void StrovaneAudioProcessorEditor::refreshPresetMenu()
{
    // Rebuilds the menu from nothing. The ids carry the mapping back to the source: factory preset
    // k gets k + 1 and user file i gets 1000 + i, so the third factory preset is 3 and the third
    // user file 1002. 0 is left to mean no preset. The ranges stay apart while there are fewer
    // than 1000 factory presets.
    presetBox.clearEntries();

    const auto& factory = zarnel::getFactoryPresets();
    for (size_t k = 0; k < factory.size(); ++k)
        if (factory[k].category.isEmpty())
            presetBox.addPresetItem (factory[k].name, (int) k + 1, false);

    // The order here is the menu's order. A factory preset with a category that is neither empty
    // nor in this list gets no entry, so a new category has to be added here too.
    for (const char* category : { "Clean", "Crunch", "Lead", "High Gain", "Ambient", "Effects" })
    {
        bool headed = false;
        for (size_t k = 0; k < factory.size(); ++k)
        {
            if (factory[k].category != category)
                continue;
            // The heading waits for the first match, so a category without presets leaves no bare
            // heading.
            if (! headed)
            {
                presetBox.addHeading (category);
                headed = true;
            }
            presetBox.addPresetItem (factory[k].name, (int) k + 1, false);
        }
    }

    // Replaced together with the menu, because user ids are positions in this list; a list newer
    // than the menu would make an id point at another file.
    userPresetFiles = zarnel::listUserPresets();
    if (! userPresetFiles.isEmpty())
    {
        presetBox.addDivider();
        presetBox.addHeading ("User");
        for (int i = 0; i < userPresetFiles.size(); ++i)
            presetBox.addPresetItem (userPresetFiles[i].getFileNameWithoutExtension(), 1000 + i, true);
    }

    updatePresetTitle();
}

// Works out the title again from the snapshot, currentPresetId and the stored name, in that order
// of preference. It loads nothing, but it can change currentPresetId when it finds the preset by
// name.
void StrovaneAudioProcessorEditor::updatePresetTitle()
{
    ++titleUpdates;
    presetBox.currentPresetId = currentPresetId;
    modified = ! matchesCleanSnapshot();

    auto name = processor.getPresetName();
    if (name.endsWith (modifiedSuffix))
        name = name.dropLastCharacters (modifiedSuffix.length());

    if (modified)
    {
        // A modified sound shows its name with the mark as free text. currentPresetId is kept, so
        // stepping and saving still know which preset the sound came from.
        presetBox.setText (name + modifiedSuffix, juce::dontSendNotification);
        return;
    }

    // The id can be out of date after the menu is rebuilt, so it must still be in the menu before
    // it is used.
    if (currentPresetId > 0 && presetBox.indexOfItemId (currentPresetId) >= 0)
    {
        presetBox.setSelectedId (currentPresetId, juce::dontSendNotification);
        return;
    }

    if (presetBox.getNumItems() == 0)
    {
        presetBox.setText (name, juce::dontSendNotification);
        return;
    }

    // No usable id, for instance after a load from outside the user folder: the first entry with
    // the same name is adopted as current. If none matches, the name is shown as plain text.
    for (int i = 0; i < presetBox.getNumItems(); ++i)
    {
        const int id = presetBox.getItemId (i);
        if (id > 0 && presetBox.getItemText (i) == name)
        {
            currentPresetId = id;
            presetBox.currentPresetId = id;
            presetBox.setSelectedId (id, juce::dontSendNotification);
            return;
        }
    }
    presetBox.setText (name, juce::dontSendNotification);
}

void StrovaneAudioProcessorEditor::selectPreset()
{
    // Loads the entry now selected in the menu. Id 5 runs program 4, and id 1003 loads
    // userPresetFiles[3].
    const int id = presetBox.getSelectedId();
    if (id <= 0)
        return;

    bool ok = true;
    // While this is set, the value tree callbacks ignore changes, so loading a preset does not
    // mark itself as an edit.
    applyingPreset = true;
    if (id >= 1000)
    {
        const int index = id - 1000;
        ok = index < userPresetFiles.size() && processor.loadPresetFile (userPresetFiles[index]);
    }
    else
    {
        processor.setCurrentProgram (id - 1);
    }
    applyingPreset = false;

    if (! ok)
    {
        // The sound is as it was: keep the preset and snapshot it was compared with.
        updatePresetTitle();
        showLoadFailure();
        return;
    }
    // Must come before the snapshot, which ends in updatePresetTitle and so selects the entry with
    // this id.
    currentPresetId = id;
    takeCleanSnapshot();
}

// Moves to the next or previous real preset, wrapping at both ends, and loads it through the
// menu's own change callback.
void StrovaneAudioProcessorEditor::stepPreset (int direction)
{
    if (direction == 0)
        return;
    const int n = presetBox.getNumItems();
    if (n == 0)
        return;

    // The menu may have no selected entry, as when free text such as a marked title is shown. The
    // search then starts from currentPresetId.
    int p = presetBox.getSelectedItemIndex();
    if (p < 0)
    {
        p = -1;
        for (int i = 0; i < n; ++i)
            if (presetBox.getItemId (i) == currentPresetId && currentPresetId > 0)
                p = i;
        // With no starting point at all, the start lies just outside the list: n steps back to n -
        // 1, the last entry, and -1 steps forward to 0, the first.
        if (p < 0)
            p = direction < 0 ? n : -1;
    }

    for (int tries = 0; tries < n; ++tries)
    {
        // Adding n before the second remainder keeps the result from going negative: with n = 10,
        // stepping back from 0 gives -1, then 9. Entries without a positive id are passed over,
        // and the loop ends after n tries if there are no others.
        p = ((p + direction) % n + n) % n;
        if (presetBox.getItemId (p) > 0)
        {
            // The synchronous notification runs selectPreset before this call returns.
            presetBox.setSelectedItemIndex (p, juce::sendNotificationSync);
            return;
        }
    }
}

// Records the present sound as unmodified: parameter values, effect chain and impulse response
// name. Call it after the sound and currentPresetId are both settled, since it finishes by
// refreshing the title.
void StrovaneAudioProcessorEditor::takeCleanSnapshot()
{
    cleanValues.clear();
    for (auto* parameter : processor.getParameters())
        cleanValues.push_back (parameter->getValue());
    cleanChain = chainTextOf (processor.parameters.state);
    cleanIrName = processor.getUserIrName();
    // Whatever change was noted before now belongs to the snapshot, so no comparison is owed.
    dirtyCheckPending = false;
    updatePresetTitle();
}

bool StrovaneAudioProcessorEditor::matchesCleanSnapshot() const
{
    const auto& parameters = processor.getParameters();
    // An empty snapshot counts as a mismatch. removeUserPreset relies on this to make the sound
    // show as modified.
    if (cleanValues.empty() || cleanValues.size() != (size_t) parameters.size())
        return false;
    // Values are compared in the parameter's normalised 0 to 1 range with a small tolerance:
    // 0.5000 against 0.5003 still matches, 0.5006 does not.
    for (int i = 0; i < parameters.size(); ++i)
        if (std::abs (parameters[i]->getValue() - cleanValues[(size_t) i]) > 0.0004f)
            return false;
    return chainTextOf (processor.parameters.state) == cleanChain && processor.getUserIrName() == cleanIrName;
}

void StrovaneAudioProcessorEditor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Only raises a flag; the comparison over all parameters is not run per change. The preset
    // name is exempt because renaming does not alter the sound.
    if (! applyingPreset && property != zarnel::stateIds::presetName)
        dirtyCheckPending = true;
}

void StrovaneAudioProcessorEditor::valueTreeRedirected (juce::ValueTree&)
{
    // A host state restore swaps the whole tree without property changes.
    if (! applyingPreset)
        dirtyCheckPending = true;
}

juce::File StrovaneAudioProcessorEditor::getSelectedUserPresetFile() const
{
    // Gives an empty File for a factory preset, for no preset, and for an id past the end of the
    // list.
    const int index = currentPresetId - 1000;
    if (currentPresetId >= 1000 && index < userPresetFiles.size())
        return userPresetFiles[index];
    return {};
}

//==============================================================================
void StrovaneAudioProcessorEditor::saveClicked()
{
    // Offers to overwrite only when the current preset is a user file still on disk; a factory
    // preset, or a file deleted meanwhile, goes straight to naming a new one.
    const auto file = getSelectedUserPresetFile();
    if (! file.existsAsFile())
    {
        showSaveAsDialog();
        return;
    }

    auto* window = new juce::AlertWindow ("Save preset",
                                          "Update \"" + file.getFileNameWithoutExtension() + "\", or save a copy under a new name?",
                                          juce::MessageBoxIconType::NoIcon, this);
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Save As", 2);
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The dialog is answered later, when the editor may already be closed, so the callback checks
    // a SafePointer instead of using this.
    juce::Component::SafePointer<StrovaneAudioProcessorEditor> safe (this);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, file] (int result)
                                                                        {
                                                                            if (safe == nullptr)
                                                                                return;
                                                                            if (result == 1)
                                                                                safe->savePresetTo (file);
                                                                            else if (result == 2)
                                                                                safe->showSaveAsDialog();
                                                                        }),
                             true);
}

void StrovaneAudioProcessorEditor::showSaveAsDialog()
{
    auto* window = new juce::AlertWindow ("Save preset", "Name this preset. It will show under User.",
                                          juce::MessageBoxIconType::NoIcon, this);
    const auto selected = getSelectedUserPresetFile();
    window->addTextEditor ("name", selected.existsAsFile() ? selected.getFileNameWithoutExtension() : juce::String ("My Sound"),
                           "Name", false);
    if (auto* field = window->getTextEditor ("name"))
    {
        field->setSelectAllWhenFocused (true);
        field->setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    }
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<StrovaneAudioProcessorEditor> safe (this);
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    // The last argument lets JUCE delete the window once it is dismissed, so nothing here frees
    // it. The callback reads the typed name through its own guarded pointer.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([safe, safeWindow] (int result)
                                                                        {
                                                                            if (safe == nullptr || safeWindow == nullptr || result != 1)
                                                                                return;
                                                                            safe->saveAsNamed (safeWindow->getTextEditorContents ("name"));
                                                                        }),
                             true);
}

// Turns typed text into a file name. Control characters and those special in paths become spaces,
// then trailing dots and spaces go: "Lead/Solo. " becomes "Lead Solo". The final trim removes a
// leading space left by a replaced character, so "/Lead" becomes "Lead". Input such as "..." comes
// out empty.
juce::String StrovaneAudioProcessorEditor::cleanPresetName (const juce::String& typedName)
{
    juce::String name;
    for (const auto c : typedName.trim())
        name += (c < 0x20 || c == 0x7f || juce::String ("\\/:*?\"<>|").containsChar (c)) ? juce::juce_wchar (' ') : c;
    while (name.endsWithChar ('.') || name.endsWithChar (' '))
        name = name.dropLastCharacters (1);
    return name.trim();
}

void StrovaneAudioProcessorEditor::saveAsNamed (const juce::String& typedName)
{
    const auto name = cleanPresetName (typedName);
    // A name with nothing usable in it ends the save without a message.
    if (name.isEmpty())
        return;

    const auto folder = zarnel::getUserPresetFolder();
    folder.createDirectory();
    // "./" keeps a name such as "~Lead" inside the folder instead of being read as a path.
    const auto file = folder.getChildFile ("./" + name + zarnel::presetFileExtension);
    // Confirms that the file lies directly in the preset folder before anything is written.
    if (file.getParentDirectory() != folder)
    {
        showWarning ("Save preset", "Could not save that preset.");
        return;
    }

    // Saving again under the current preset's own name needs no question; taking over another
    // preset's file does.
    if (file.exists() && file != getSelectedUserPresetFile())
    {
        juce::Component::SafePointer<StrovaneAudioProcessorEditor> safe (this);
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Replace preset?",
                                            "\"" + name + "\" is already under User. Replace it?", "Replace", "Cancel", this,
                                            juce::ModalCallbackFunction::create ([safe, file] (int result)
                                                                                 {
                                                                                     if (safe != nullptr && result == 1)
                                                                                         safe->savePresetTo (file);
                                                                                 }));
        return;
    }
    savePresetTo (file);
}

void StrovaneAudioProcessorEditor::savePresetTo (const juce::File& file)
{
    auto& state = processor.parameters.state;
    // Taken before the save so that a failure can restore it. Whether the property existed is kept
    // as well, because a missing name and an empty one are different states.
    const bool hadName = state.hasProperty (zarnel::stateIds::presetName);
    const auto previousName = state.getProperty (zarnel::stateIds::presetName);

    if (processor.savePresetFile (file))
    {
        // The list has to be read again first: a new file can shift the positions of the others,
        // and its id is known only from its new index. The snapshot comes last so that the title
        // uses that id.
        refreshPresetMenu();
        const int index = userPresetFiles.indexOf (file);
        if (index >= 0)
            currentPresetId = 1000 + index;
        takeCleanSnapshot();
        return;
    }

    // The failed save must not leave the sound named after a file that was never written.
    if (hadName)
        state.setProperty (zarnel::stateIds::presetName, previousName, nullptr);
    else
        state.removeProperty (zarnel::stateIds::presetName, nullptr);
    showWarning ("Save preset", "Could not save that preset.");
}

void StrovaneAudioProcessorEditor::confirmRemoveUserPreset (int index)
{
    if (index < 0 || index >= userPresetFiles.size())
        return;

    // Copied now because the answer comes later, by when the list may have been rebuilt and the
    // index may refer to another file.
    const auto file = userPresetFiles[index];
    const auto name = file.getFileNameWithoutExtension();
    const bool wasCurrent = currentPresetId == 1000 + index;

    juce::Component::SafePointer<StrovaneAudioProcessorEditor> safe (this);
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, "Remove preset?",
        "Remove \"" + name + "\" from User? The sound stays loaded, but the saved preset is deleted.", "Remove", "Cancel", this,
        juce::ModalCallbackFunction::create ([safe, file, name, index, wasCurrent] (int result)
                                             {
                                                 if (safe != nullptr && result == 1)
                                                     safe->removeUserPreset (file, name, index, wasCurrent);
                                             }));
}

void StrovaneAudioProcessorEditor::removeUserPreset (const juce::File& file, const juce::String& name, int index, bool wasCurrent)
{
    // deleteFile also reports success for a file that was already gone, so a preset removed
    // elsewhere still leaves the menu.
    if (! file.deleteFile() || file.exists())
    {
        showWarning ("Remove preset", "Could not remove that preset.");
        return;
    }

    if (wasCurrent)
    {
        // The sound stays loaded but no longer has a file behind it. Clearing the snapshot makes
        // it count as modified, so the title becomes the old name with the mark.
        currentPresetId = 0;
        cleanValues.clear();
        processor.parameters.state.setProperty (zarnel::stateIds::presetName, name, nullptr);
    }
    else if (currentPresetId >= 1000 && index < currentPresetId - 1000)
    {
        // Later files move up by one place. With 1005 current, removing index 2 makes it 1004,
        // while removing index 7 leaves it alone.
        --currentPresetId;
    }
    refreshPresetMenu();
}

void StrovaneAudioProcessorEditor::showLoadPresetChooser()
{
    launchFileChooser ("Load Zarnel preset", zarnel::getUserPresetFolder(), juce::String ("*") + zarnel::presetFileExtension,
                       &StrovaneAudioProcessorEditor::loadPresetChosen);
}

void StrovaneAudioProcessorEditor::loadPresetChosen (const juce::File& file)
{
    // An empty or missing file leaves the sound and the title untouched.
    if (file == juce::File() || ! file.existsAsFile())
        return;

    applyingPreset = true;
    const bool ok = processor.loadPresetFile (file);
    applyingPreset = false;

    if (! ok)
    {
        showLoadFailure();
        return;
    }
    refreshPresetMenu();
    // Resolved after the refresh, against the new list. A file from another folder gives index -1
    // and so 999, which would fall among the factory ids; it is set to 0 instead.
    currentPresetId = 1000 + userPresetFiles.indexOf (file);
    if (currentPresetId < 1000)
        currentPresetId = 0;
    takeCleanSnapshot();
}
