// The amp designer's editor on a virtual desktop: the preset bar's dialogs and warning boxes,
// the impulse-response warning, the preset pop-up, and a real drag of a pedal on the board.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/EffectCatalogue.h"
#include "core/StateIds.h"
#include "core/UserPresets.h"

#include "tests/support/MessagePump.h"
#include "tests/support/UiTestSupport.h"
#include "tests/support/UserPresetFolder.h"

#include <gtest/gtest.h>

using namespace zarnel::test;

namespace
{
// Puts a strovane product's editor in a desktop window of its own and takes it down again. The
// member order matters: folder refers into presets, and the editor in holder works on product's
// processor, so destruction in reverse never leaves one without what it uses.
struct OnScreenEditor
{
    explicit OnScreenEditor (std::initializer_list<const char*> userPresets = {}) : product ("strovane")
    {
        // The files are written before the editor is built, so they are there when it lists them.
        // Ids count up from 1000 in list order: with Alpha and Beta saved, Alpha is 1000 and Beta
        // 1001.
        for (const char* name : userPresets)
            EXPECT_TRUE (product.processor->savePresetFile (file (name)));
        product.processor->setCurrentProgram (0);
        holder = std::make_unique<EditorHolder> (*product.processor);
        editor().addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor().setVisible (true);
        // The window is mapped and painted before the test's events arrive.
        pumpMessagesUntil ([this] { return editor().isShowing() && editor().getPeer() != nullptr; }, 3000);
        pumpMessagesFor (300);
    }

    ~OnScreenEditor()
    {
        // Open dialogs are cancelled and their callbacks pumped while the editor still exists; one
        // left up would be found by the next test's waitForAlert(). If a test has closed the
        // editor already, the reset does nothing.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessagesFor (50);
        holder.reset();
    }


    juce::File file (const juce::String& name) const { return presets.file (name); }
    // Needs a living holder: after holder.reset() neither this nor title() may be called, while
    // presetName() reads the processor and still works.
    StrovaneAudioProcessorEditor& editor() { return dynamic_cast<StrovaneAudioProcessorEditor&> (*holder->editor); }
    StrovaneAudioProcessor& processor() { return *product.processor; }
    juce::String title() { return editor().getPresetBox().getText(); }
    juce::String presetName() { return processor().parameters.state.getProperty (zarnel::stateIds::presetName).toString(); }

    UserPresetFolder presets;
    const juce::File& folder = presets.folder;
    ProductProcessor product;
    std::unique_ptr<EditorHolder> holder;
};

/** The modal alert window once it is up (null when none comes). */
juce::AlertWindow* waitForAlert()
{
    // Pumps for at most 3 s. A modal component of another kind gives null just as a timeout does,
    // so callers check the pointer.
    pumpMessagesUntil ([] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }, 3000);
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

/** Answers the alert window with a button's result and lets its callback run. */
void answer (juce::AlertWindow* alert, int result)
{
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its next
    // line.
    ASSERT_NE (alert, nullptr);
    // This only posts the result; the callback runs from a later message, hence the waits below.
    // The alert may be deleted by then, so tests fetch a new pointer for each dialog.
    alert->exitModalState (result);
    pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 3000);
    pumpMessagesFor (30);
}

int idx (const char* id)
{
    return zarnel::fx::findEffectIndex (id);
}
} // namespace

TEST (EditorDialogs, SaveFailureNamesNothingAndWarns)
{
    OnScreenEditor s;
    const auto before = s.presetName();
    // A name of 300 characters is past the 255-byte limit that common Linux file systems set, so
    // the write fails without a specially prepared folder.
    s.editor().saveAsNamed (juce::String::repeatedString ("x", 300));
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save preset");
    EXPECT_EQ (s.presetName(), before) << "a failed write puts the old name back";
    answer (alert, 0);
    EXPECT_EQ (s.folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST (EditorDialogs, SaveAsDialogCleansTheTypedName)
{
    OnScreenEditor s;
    // With no user preset selected, Save goes straight to the name dialog, where result 1 saves
    // and 0 cancels. A slash can't be part of a file name and becomes a space: "Riff/One" is
    // stored as "Riff One".
    s.editor().saveClicked();
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save preset");
    ASSERT_NE (alert->getTextEditor ("name"), nullptr);
    EXPECT_EQ (alert->getTextEditorContents ("name"), "My Sound");
    alert->getTextEditor ("name")->setText ("Riff/One");
    answer (alert, 1);
    EXPECT_TRUE (s.file ("Riff One").existsAsFile());
    EXPECT_EQ (s.title(), "Riff One");

    // With a user preset selected, "Save" asks first: "Save As" opens the name dialog.
    s.editor().saveClicked();
    alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    // Result 2 of the three buttons is Save As; the name dialog then starts from the current name
    // in place of "My Sound".
    EXPECT_EQ (alert->getNumButtons(), 3);
    answer (alert, 2);
    alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getTextEditorContents ("name"), "Riff One");
    answer (alert, 0);
}

TEST (EditorDialogs, ReplaceAnotherPresetAsksAndADeletedEditorDoesNothing)
{
    OnScreenEditor s ({ "Alpha", "Beta" });
    auto& e = s.editor();
    e.loadPresetChosen (s.file ("Beta"));
    ASSERT_EQ (e.getCurrentPresetId(), 1001);

    e.saveAsNamed ("Alpha");
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Replace preset?");
    answer (alert, 1);
    EXPECT_EQ (e.getCurrentPresetId(), 1000);
    EXPECT_EQ (s.title(), "Alpha");

    e.loadPresetChosen (s.file ("Beta"));
    e.saveAsNamed ("Alpha");
    alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    // The alert outlives the editor that opened it, so its callback runs with the editor gone and
    // has to notice that.
    s.holder.reset();
    answer (alert, 1);
    EXPECT_EQ (s.presetName(), "Beta") << "the answer after the editor was closed saves nothing";
}

TEST (EditorDialogs, RemoveCurrentOrEarlierPreset)
{
    OnScreenEditor s ({ "Alpha", "Beta", "Gamma" });
    auto& e = s.editor();
    e.loadPresetChosen (s.file ("Beta"));
    ASSERT_EQ (e.getCurrentPresetId(), 1001);

    // The argument is a position in the list of user presets, not an id. Removing Alpha at 0 moves
    // Beta from position 1 to 0, so its id drops from 1001 to 1000 while the sound stays the same.
    e.confirmRemoveUserPreset (0);
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Remove preset?");
    answer (alert, 1);
    EXPECT_FALSE (s.file ("Alpha").exists());
    EXPECT_EQ (e.getCurrentPresetId(), 1000) << "the list closes up under the current preset";
    EXPECT_EQ (s.title(), "Beta");

    // Position 0 is now Beta itself. With its file gone no user id fits, so the id falls to 0.
    e.confirmRemoveUserPreset (0);
    answer (waitForAlert(), 1);
    EXPECT_FALSE (s.file ("Beta").exists());
    EXPECT_EQ (e.getCurrentPresetId(), 0);
    EXPECT_EQ (s.title(), "Beta *") << "the sound stays, now unsaved";

    e.confirmRemoveUserPreset (0);
    answer (waitForAlert(), 0);
    EXPECT_TRUE (s.file ("Gamma").exists()) << "cancelled";
    // Only Gamma is left, so 5 is out of range. A dialog that must not come can't be waited for;
    // it gets 50 ms to appear instead.
    e.confirmRemoveUserPreset (5);
    pumpMessagesFor (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "an index beyond the list asks nothing";
}

TEST (EditorDialogs, FailedLoadsKeepTheCurrentPresetAndWarn)
{
    OnScreenEditor s ({ "Alpha", "Beta" });
    auto& e = s.editor();
    e.loadPresetChosen (s.file ("Alpha"));
    ASSERT_EQ (e.getCurrentPresetId(), 1000);
    const auto drive = s.processor().parameters.getParameter ("drive")->getValue();

    // Gone after listing, picked from the menu.
    ASSERT_TRUE (s.file ("Beta").deleteFile());
    // The synchronous notification runs the box's change handling before this call returns. The
    // box has already moved to 1001 by then, so the failed load has to put 1000 back.
    e.getPresetBox().setSelectedId (1001, juce::sendNotificationSync);
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Load preset");
    answer (alert, 0);
    EXPECT_EQ (e.getCurrentPresetId(), 1000);
    EXPECT_EQ (s.title(), "Alpha");
    EXPECT_FALSE (e.isModified());

    // A corrupt file and a document of another root through "Load".
    const auto corrupt = s.folder.getChildFile ("Corrupt.gwpreset");
    // This text is cut off and isn't well-formed XML, while the second file parses but has the
    // wrong root element: two different ways for a load to fail.
    corrupt.replaceWithText ("<PARAMS");
    const auto other = s.folder.getChildFile ("Other.gwpreset");
    other.replaceWithText ("<OTHER presetName=\"x\"/>");
    for (const auto& f : { corrupt, other })
    {
        e.loadPresetChosen (f);
        alert = waitForAlert();
        ASSERT_NE (alert, nullptr) << f.getFileName();
        EXPECT_EQ (alert->getName(), "Load preset");
        answer (alert, 0);
        EXPECT_EQ (e.getCurrentPresetId(), 1000);
        EXPECT_FLOAT_EQ (s.processor().parameters.getParameter ("drive")->getValue(), drive) << "sound unchanged";
    }
}

TEST (EditorDialogs, UnreadableImpulseResponseWarnsAndKeepsTheMode)
{
    OnScreenEditor s;
    auto* mode = s.processor().parameters.getParameter ("cabMode");
    // The setter takes 0 to 1, so mode number 1 is converted first. The last check converts back
    // and rounds, since the trip through float need not be exact.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    const auto bad = s.folder.getChildFile ("notes.wav");
    bad.replaceWithText ("not audio");
    s.editor().irFileChosen (bad);
    auto* alert = waitForAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Couldn't load that IR");
    answer (alert, 0);
    EXPECT_EQ (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())), 1);
}

TEST (EditorDialogs, PresetPopupTicksTheCurrentPresetAndRemovesThroughTheCross)
{
    OnScreenEditor s ({ "Alpha", "Beta", "Gamma" });
    auto& e = s.editor();
    auto& box = e.getPresetBox();
    e.loadPresetChosen (s.file ("Beta"));

    auto menu = box.buildMenu();
    int ticked = 0;
    UserPresetItem* gamma = nullptr;
    // The menu items hold their rows by reference count, so the gamma pointer stays good for as
    // long as menu lives.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        ticked += item.isTicked ? 1 : 0;
        if (auto* row = dynamic_cast<UserPresetItem*> (item.customComponent.get()))
        {
            EXPECT_EQ (row->isCurrent, row->name == "Beta");
            if (row->name == "Gamma")
                gamma = row;
        }
    }
    EXPECT_EQ (ticked, 0) << "a current user preset shows a dot, no tick";
    ASSERT_NE (gamma, nullptr);

    // The cross of the third user preset asks to remove index 2, after the menu has gone.
    std::vector<int> removals;
    box.onRemoveUserPreset = [&] (int i) { removals.push_back (i); };
    // No open menu has laid this row out, so it gets its size here. At x 226 of 240 the click
    // lands 14 pixels from the right edge, on the cross.
    gamma->setSize (240, 28);
    MouseDriver (*gamma).click ({ 226.0f, 14.0f });
    EXPECT_TRUE (removals.empty());
    pumpMessagesUntil ([&] { return ! removals.empty(); }, 2000);
    ASSERT_EQ (removals.size(), 1u);
    EXPECT_EQ (removals[0], 2);
    EXPECT_EQ (s.title(), "Beta");

    // A posted removal that arrives after the box is gone does nothing.
    auto menu2 = box.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu2); it.next();)
        if (auto* row = dynamic_cast<UserPresetItem*> (it.getItem().customComponent.get()))
        {
            row->setSize (240, 28);
            MouseDriver (*row).click ({ 226.0f, 14.0f });
            break;
        }
    // menu2 still holds its row, but the box goes with the editor before the posted message is
    // delivered. A second entry in removals would mean that the message still reached the
    // callback.
    s.holder.reset();
    pumpMessagesFor (100);
    EXPECT_EQ (removals.size(), 1u);
}

TEST (EditorDialogs, PresetPopupOpensAndEscapeChangesNothing)
{
    OnScreenEditor s ({ "Alpha" });
    auto& box = s.editor().getPresetBox();
    const int before = s.editor().getCurrentPresetId();
    box.showPopup();
    // The return value tells whether there was a menu to close, so this call both checks for the
    // pop-up and ends it without a choice.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the pop-up was open";
    pumpMessagesFor (100);
    EXPECT_EQ (s.editor().getCurrentPresetId(), before);

    box.setEnabled (false);
    box.showPopup();
    pumpMessagesFor (50);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a disabled box opens nothing";
}

TEST (EditorDialogs, ARealDragMovesAPedal)
{
    OnScreenEditor s;
    auto& e = s.editor();
    s.processor().setFxChain (zarnel::fx::parseChainOrder ("od,amp,delay"));
    e.tick();
    e.showTab (2);
    auto& board = *e.getPedalboard();
    auto* od = board.getContent().getTile (0);
    ASSERT_NE (od, nullptr);

    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    auto time = juce::Time::getMillisecondCounter();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The editor is the window's own component, so peer coordinates are the editor's. The drag
    // goes from the middle of od (tile 0) to 10 pixels right of delay (tile 2), which stands for
    // the slot after the last pedal.
    const auto start = e.getLocalPoint (od, juce::Point<int> (od->getWidth() / 2, 40)).toFloat();
    auto* last = board.getContent().getTile (2);
    const auto end = e.getLocalPoint (last, juce::Point<int> (last->getWidth() + 10, 40)).toFloat();

    peer->handleMouseEvent (source, start, {}, juce::MouseInputSource::defaultPressure, 0.0f, time++);
    peer->handleMouseEvent (source, start, left, juce::MouseInputSource::defaultPressure, 0.0f, time++);
    for (int step = 1; step <= 20; ++step)
    {
        // Step 5 is a quarter of the way and step 20 lies on end. Pumping after each step lets
        // timers and repaints run during the drag.
        const auto p = start + (end - start) * ((float) step / 20.0f);
        peer->handleMouseEvent (source, p, left, juce::MouseInputSource::defaultPressure, 0.0f, time += 20);
        pumpMessagesFor (15);
    }
    EXPECT_TRUE (board.isDragAndDropActive());
    peer->handleMouseEvent (source, end, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 20);
    pumpMessagesFor (100);

    EXPECT_EQ (s.processor().parameters.state.getProperty (zarnel::stateIds::fxChain).toString(), "amp,delay,od");
    EXPECT_EQ (board.getChain(), zarnel::fx::parseChainOrder ("amp,delay,od"));
    EXPECT_EQ (board.getContent().getInsertionSlot(), -1);
}

TEST (EditorDialogs, AnXdotoolDragMovesAPedal)
{
    const juce::File xdotool ("/usr/bin/xdotool");
    if (! xdotool.existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";

    OnScreenEditor s;
    auto& e = s.editor();
    e.setTopLeftPosition (40, 40);
    s.processor().setFxChain (zarnel::fx::parseChainOrder ("od,amp,delay"));
    e.tick();
    e.showTab (2);
    pumpMessagesFor (300);

    auto& board = *e.getPedalboard();
    auto* od = board.getContent().getTile (0);
    auto* last = board.getContent().getTile (2);
    ASSERT_NE (od, nullptr);
    // xdotool moves the X server's pointer, so these points are in screen coordinates, not the
    // editor's.
    const auto start = od->localPointToGlobal (juce::Point<int> (od->getWidth() / 2, 40));
    const auto end = last->localPointToGlobal (juce::Point<int> (last->getWidth() + 10, 40));

    juce::StringArray command { xdotool.getFullPathName(), "mousemove", juce::String (start.x), juce::String (start.y),
                                "sleep", "0.2", "mousedown", "1", "sleep", "0.2" };
    for (int step = 1; step <= 12; ++step)
    {
        // The points are whole numbers, so the division comes last: step / 12 on its own would be
        // 0 until the final step.
        const auto p = start + (end - start) * step / 12;
        command.addArray ({ "mousemove", juce::String (p.x), juce::String (p.y), "sleep", "0.05" });
    }
    command.addArray ({ "sleep", "0.2", "mouseup", "1" });

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command));
    // The editor can follow the pointer only while this thread serves messages, so it pumps as
    // xdotool runs. The sleeps add up to 0.2 + 0.2 + 12 x 0.05 + 0.2 = 1.2 s, well under the
    // limit.
    pumpMessagesUntil ([&] { return ! process.isRunning(); }, 15000);
    pumpMessagesFor (300);
    EXPECT_EQ (process.getExitCode(), 0u);

    EXPECT_EQ (s.processor().parameters.state.getProperty (zarnel::stateIds::fxChain).toString(), "amp,delay,od");
    EXPECT_FALSE (board.isDragAndDropActive());
}
