// The preset bar in a temporary home: the menu's lines, stepping, applying, the " *" mark, saving
// under typed names, loading files and the title after a host state restore.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/FactoryPresets.h"
#include "core/StateIds.h"
#include "core/UserPresets.h"

#include "tests/support/ImpulseResponseFile.h"
#include "tests/support/MessagePump.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/UserPresetFolder.h"

#include <gtest/gtest.h>

using namespace zarnel::test;

namespace
{
/** An empty user preset folder, then a processor holding the given user presets, then its editor. */
struct PresetFixture
{
    // The processor is built by the member initialiser, after the folder member. Here the preset
    // files are written first and the editor is created last, so an editor that lists the folder
    // while it is being built already finds them.
    explicit PresetFixture (std::initializer_list<const char*> userPresets = {})
        : product ("strovane")
    {
        for (const char* name : userPresets)
            EXPECT_TRUE (product.processor->savePresetFile (presets.file (name)));
        // The tests count on starting from the first program, which shows as "Init" with menu id
        // 1.
        product.processor->setCurrentProgram (0);
        holder = std::make_unique<EditorHolder> (*product.processor);
    }

    ~PresetFixture()
    {
        // The editor works on the processor and must go before it. As the last member, the holder
        // would go first anyway; the explicit reset keeps that order if members are moved.
        holder.reset();
    }


    // The cast to a reference throws std::bad_cast if the processor returns a different editor
    // type, so a test stops there rather than working on a wrong object.
    StrovaneAudioProcessorEditor& editor() { return dynamic_cast<StrovaneAudioProcessorEditor&> (*holder->editor); }
    StrovaneAudioProcessor& processor() { return *product.processor; }
    juce::String title() { return editor().getPresetBox().getText(); }

    /** Runs the parameter tree's flush and the editor's ticks until the mark is as wanted. */
    bool settlesModified (bool wanted)
    {
        // tick() runs before the mark is read in each poll, so the answer belongs to the present
        // values. Callers assert on the result, because the wait can also end without the wanted
        // state.
        return pumpMessagesUntil ([&] { editor().tick(); return editor().isModified() == wanted; }, 1500);
    }

    // The step is in the normalised 0 to 1 range, not in the parameter's own unit. The id has to
    // exist, as the pointer is used unchecked.
    void nudge (const juce::String& id, float by)
    {
        auto* parameter = processor().parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getValue() + by);
    }

    // The order of these members matters. The folder reference points into presets, the processor
    // starts with the folder in place, and destruction runs backwards: editor, processor, folder.
    UserPresetFolder presets;
    const juce::File& folder = presets.folder;
    ProductProcessor product;
    std::unique_ptr<EditorHolder> holder;
};

// Factory menu ids are the list index plus one, so index 5 has id 6. That leaves 0 to mean "not
// found". If two presets shared a name, the first would win.
int factoryId (const juce::String& name)
{
    const auto& presets = zarnel::getFactoryPresets();
    for (size_t k = 0; k < presets.size(); ++k)
        if (presets[k].name == name)
            return (int) k + 1;
    return 0;
}
} // namespace

TEST (PresetBar, MenuListsFactoryPresetsByCategoryThenUserPresets)
{
    // "Beta" is saved before "Alpha", so the order checked below cannot simply be the order of
    // saving.
    PresetFixture f ({ "Beta", "Alpha" });
    const auto& entries = f.editor().getPresetBox().getEntries();
    const auto& factory = zarnel::getFactoryPresets();

    juce::StringArray headings;
    int factoryItems = 0;
    for (const auto& entry : entries)
    {
        if (entry.isHeading)
            headings.add (entry.text);
        else if (! entry.isDivider && ! entry.isUserPreset)
        {
            ++factoryItems;
            ASSERT_TRUE (juce::isPositiveAndNotGreaterThan (entry.id, (int) factory.size()));
            EXPECT_EQ (factory[(size_t) entry.id - 1].name, entry.text);
        }
    }
    EXPECT_EQ (headings.joinIntoString (","), "Clean,Crunch,Lead,High Gain,Ambient,Effects,User");
    EXPECT_EQ (factoryItems, (int) factory.size());
    EXPECT_EQ (entries.front().text, "Init") << "the preset without a category comes first";

    // The sizes are unsigned, so with fewer than four entries the subtraction below would wrap to
    // a huge index.
    ASSERT_GE (entries.size(), 4u);
    const auto& last = entries.back();
    const auto& beforeLast = entries[entries.size() - 2];
    // With two user presets the menu ends in divider, "User" heading, "Alpha", "Beta", which puts
    // the divider fourth from the end.
    EXPECT_TRUE (entries[entries.size() - 4].isDivider);
    EXPECT_EQ (beforeLast.text, "Alpha");
    // User presets are numbered from 1000 in menu order, apart from the factory ids that count up
    // from 1.
    EXPECT_EQ (beforeLast.id, 1000);
    EXPECT_EQ (last.text, "Beta");
    EXPECT_EQ (last.id, 1001);
    EXPECT_TRUE (last.isUserPreset);
}

TEST (PresetBar, StepsOverHeadingsAndAppliesPresets)
{
    PresetFixture f ({ "Alpha" });
    auto& e = f.editor();
    auto& box = e.getPresetBox();
    EXPECT_EQ (f.title(), "Init");
    EXPECT_EQ (e.getCurrentPresetId(), 1);

    e.stepPreset (1);
    // Item index 1 is the item after "Init"; the heading between them is not counted.
    const int second = box.getItemId (1);
    EXPECT_EQ (e.getCurrentPresetId(), second) << "the first item of the first heading";
    EXPECT_EQ (f.processor().getPresetName(), box.getItemText (1));
    EXPECT_FALSE (e.isModified());

    e.stepPreset (-1);
    EXPECT_EQ (e.getCurrentPresetId(), 1);
    e.stepPreset (-1);
    EXPECT_EQ (e.getCurrentPresetId(), 1000) << "wraps round to the last item, the user preset";
    EXPECT_EQ (f.title(), "Alpha");
    e.stepPreset (1);
    EXPECT_EQ (e.getCurrentPresetId(), 1) << "and back to the first";

    // While the title carries " *", stepping goes from the current preset.
    f.nudge ("drive", 0.05f);
    ASSERT_TRUE (f.settlesModified (true));
    EXPECT_EQ (f.title(), "Init *");
    e.stepPreset (1);
    EXPECT_EQ (e.getCurrentPresetId(), second);

    // Applying by the menu's id.
    const int crunch = factoryId (zarnel::getFactoryPresets()[5].name);
    // Synchronous notification runs the box's change handler before the call returns, so the
    // checks below need no message pump.
    box.setSelectedId (crunch, juce::sendNotificationSync);
    EXPECT_EQ (e.getCurrentPresetId(), crunch);
    EXPECT_EQ (f.title(), zarnel::getFactoryPresets()[5].name);
}

TEST (PresetBar, ModifiedMarkFollowsValuesChainAndImpulseResponse)
{
    PresetFixture f;
    auto& e = f.editor();
    ASSERT_FALSE (e.isModified());

    f.nudge ("bass", 0.0003f);
    // A fixed wait is needed here. Waiting for "not modified" would succeed at once, before the
    // small move had reached the state.
    pumpMessagesFor (300);
    e.tick();
    EXPECT_FALSE (e.isModified()) << "0.0003 is within the tolerance";

    // The moves add up against the clean sound: 0.0003 + 0.0005 = 0.0008 is past the tolerance.
    // The -0.0008 further down cancels it, apart from float rounding.
    f.nudge ("bass", 0.0005f);
    ASSERT_TRUE (f.settlesModified (true));
    EXPECT_EQ (f.title(), "Init *");
    f.nudge ("bass", -0.0008f);
    ASSERT_TRUE (f.settlesModified (false)) << "moved back";
    EXPECT_EQ (f.title(), "Init");

    f.processor().parameters.state.setProperty (zarnel::stateIds::presetName, "Renamed", nullptr);
    e.tick();
    EXPECT_FALSE (e.isModified()) << "the name alone is no modification";

    const auto original = f.processor().getFxChain();
    f.processor().setFxChain (zarnel::fx::parseChainOrder ("od,amp,chorus"));
    ASSERT_TRUE (f.settlesModified (true)) << "a chain change";
    // Putting the chain back clears the mark, so the impulse response alone must set it again
    // below.
    f.processor().setFxChain (original);
    ASSERT_TRUE (f.settlesModified (false));

    const auto irFile = f.folder.getChildFile ("cab.wav");
    ASSERT_TRUE (writeImpulseResponseFile (irFile));
    ASSERT_TRUE (f.processor().loadUserIr (irFile));
    ASSERT_TRUE (f.settlesModified (true)) << "an impulse-response change";
}

TEST (PresetBar, SavesUnderCleanedNamesInsideTheFolder)
{
    PresetFixture f;
    auto& e = f.editor();
    // On Linux and macOS juce::File takes a path with a leading ~ as absolute, so joining such a
    // name to a folder can lead out of that folder. This is the file that would then turn up in
    // the working directory.
    const auto cwdLead = juce::File::getCurrentWorkingDirectory().getChildFile ("~Lead.gwpreset");

    // The pairs spell out the cleaning rules: path separators, reserved characters and control
    // characters become spaces, outer spaces and trailing dots go, and leading dots stay.
    struct Case { juce::String typed; juce::String saved; };
    const Case cases[] = {
        { "My/Sound", "My Sound" },
        { "Lead...", "Lead" },
        { "  Edge . .", "Edge" },
        { "a<b>c|d:e", "a b c d e" },
        { "tab\there", "tab here" },
        { "~Lead", "~Lead" },
        { "..hidden", "..hidden" },
    };
    for (const auto& c : cases)
    {
        e.saveAsNamed (c.typed);
        const auto file = f.presets.file (c.saved);
        EXPECT_TRUE (file.existsAsFile()) << c.typed;
        // The list changes as files are added, so the expected id is worked out anew for each
        // case. A file missing from the list gives index -1 and thus 999, which is no user
        // preset's id.
        EXPECT_EQ (e.getCurrentPresetId(), 1000 + e.getUserPresetFiles().indexOf (file)) << c.typed;
        EXPECT_EQ (f.title(), c.saved) << c.typed;
        EXPECT_FALSE (e.isModified());
    }
    EXPECT_FALSE (cwdLead.exists()) << "a name starting with ~ stays in the folder";

    const int before = f.folder.getNumberOfChildFiles (juce::File::findFiles);
    // These names have nothing left after cleaning; "/\\", for instance, turns into two spaces,
    // which are then trimmed.
    for (const char* empty : { "", "   ", "...", ". . .", "/\\" })
        e.saveAsNamed (empty);
    EXPECT_EQ (f.folder.getNumberOfChildFiles (juce::File::findFiles), before) << "nothing saved for an empty name";

    // Saving under the selected preset's own name overwrites at once.
    ASSERT_EQ (f.title(), "..hidden");
    // The trailing dot is cleaned away, so this is the selected preset's own name. The unchanged
    // file count shows that no second file appeared.
    e.saveAsNamed ("..hidden.");
    EXPECT_EQ (f.title(), "..hidden");
    EXPECT_EQ (f.folder.getNumberOfChildFiles (juce::File::findFiles), before);
}

TEST (PresetBar, CleaningKeepsOrdinaryNames)
{
    EXPECT_EQ (StrovaneAudioProcessorEditor::cleanPresetName ("Crunch 2"), "Crunch 2");
    EXPECT_EQ (StrovaneAudioProcessorEditor::cleanPresetName (juce::String::fromUTF8 ("Caf\xc3\xa9")), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    // The literal is split because a hex escape takes in as many hex digits as follow, and "b" is
    // one of them.
    EXPECT_EQ (StrovaneAudioProcessorEditor::cleanPresetName ("a\x7f" "b"), "a b");
    EXPECT_EQ (StrovaneAudioProcessorEditor::cleanPresetName ("?*"), "");
}

TEST (PresetBar, LoadAppliesAFileAndMarksLaterChanges)
{
    PresetFixture f ({ "Alpha" });
    auto& e = f.editor();

    // A file outside the folder.
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Outside.gwpreset");
    // The saved file has to differ from "Init". After the return to program 0, the load really has
    // to change the sound.
    f.nudge ("treble", 0.2f);
    ASSERT_TRUE (f.processor().savePresetFile (elsewhere));
    f.processor().setCurrentProgram (0);

    e.loadPresetChosen (elsewhere);
    // Id 0 means that no menu item is selected; the title then comes from the file's name.
    EXPECT_EQ (e.getCurrentPresetId(), 0);
    EXPECT_EQ (f.title(), "Outside");
    EXPECT_FALSE (e.isModified());

    // A listed file.
    e.loadPresetChosen (f.folder.getChildFile ("Alpha.gwpreset"));
    EXPECT_EQ (e.getCurrentPresetId(), 1000);
    EXPECT_EQ (f.title(), "Alpha");

    f.nudge ("treble", 0.1f);
    ASSERT_TRUE (f.settlesModified (true)) << "a move after a preset load";
    EXPECT_EQ (f.title(), "Alpha *");

    // An empty juce::File stands for a chooser closed without a choice.
    e.loadPresetChosen (juce::File());
    e.loadPresetChosen (f.folder.getChildFile ("Missing.gwpreset"));
    EXPECT_EQ (f.title(), "Alpha *") << "nothing chosen or a missing file changes nothing";
    elsewhere.deleteFile();
}

TEST (PresetBar, HostStateRestoreWithTheEditorOpenMarksTheTitle)
{
    PresetFixture f;
    auto& e = f.editor();
    f.nudge ("mid", 0.3f);
    f.processor().parameters.state.setProperty (zarnel::stateIds::presetName, "Session Sound", nullptr);
    juce::MemoryBlock saved;
    f.processor().getStateInformation (saved);
    f.processor().setCurrentProgram (0);
    // The present "Init" sound becomes the reference for the mark, so what differs later comes
    // from the restore.
    e.takeCleanSnapshot();
    pumpMessagesFor (200);
    e.tick();
    ASSERT_EQ (f.title(), "Init");

    f.processor().setStateInformation (saved.getData(), (int) saved.getSize());
    // A host restore leaves the reference snapshot alone. The restored "mid" value therefore
    // counts as a change, while the title takes the restored name.
    ASSERT_TRUE (f.settlesModified (true));
    EXPECT_EQ (f.title(), "Session Sound *");
}

TEST (PresetBar, SwitchingTheEditTargetTakesANewSnapshot)
{
    PresetFixture f;
    auto& e = f.editor();
    f.nudge ("mid", 0.3f);
    // The mark has to be set first, or its absence after the switch would prove nothing.
    ASSERT_TRUE (f.settlesModified (true));
    f.processor().setEditTarget (1);
    // The panel's callback is called by hand, in place of a click in the panel, after the
    // processor has changed its target.
    e.getFilePlayerPanel()->onEditTargetChanged();
    EXPECT_FALSE (e.isModified()) << "the track sound is the new clean sound";
    EXPECT_EQ (f.title(), f.processor().getPresetName());
}
