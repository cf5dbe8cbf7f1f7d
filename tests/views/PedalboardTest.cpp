// The pedalboard: chain cleaning and edits, the add menu, tiles and their mouse handling, the
// content's sizes and the drop target, and the chain the processor holds after each edit.

#include "views/board/Pedalboard.h"

#include "core/EffectCatalogue.h"
#include "core/StateIds.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"
#include "views/pedals/PedalFace.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::test;
using zarnel::ui::Pedalboard;

namespace
{
// Gives the catalogue index, which is how the board's chain, selection and edit calls name a
// pedal. Tile slots are a separate numbering: positions in the chain, the amp included.
int idx (const char* id)
{
    return zarnel::fx::findEffectIndex (id);
}

/** A chain written as catalogue ids, "amp" for the amp. */
std::vector<int> chainOf (std::initializer_list<const char*> ids)
{
    std::vector<int> chain;
    // The amp has no catalogue entry and stands in the chain as -1. The juce::String makes this a
    // comparison of text rather than of pointers.
    for (const char* id : ids)
        chain.push_back (juce::String (id) == "amp" ? -1 : idx (id));
    return chain;
}

/** The amp designer's editor and its pedalboard on the EFFECTS page. */
struct BoardFixture
{
    // The board is reached through the real editor, so edits travel on to the processor and can be
    // read back with chainText(). The callback captures this, so a fixture must stay where it was
    // built.
    BoardFixture() : product ("strovane"), holder (*product.processor)
    {
        editor().showTab (2);
        board().onSelect = [this] (int i) { selections.push_back (i); };
    }

    // A cast to a reference throws if the processor ever creates another kind of editor, so a test
    // stops here instead of going on with a null pointer.
    StrovaneAudioProcessorEditor& editor() { return dynamic_cast<StrovaneAudioProcessorEditor&> (*holder.editor); }
    Pedalboard& board() { return *editor().getPedalboard(); }
    StrovaneAudioProcessor& processor() { return *product.processor; }
    // Reads the chain from the processor's state as comma-separated ids, such as "od,amp,delay".
    // Comparing this text proves that an edit reached the processor and not only the board.
    juce::String chainText() { return processor().parameters.state.getProperty (zarnel::stateIds::fxChain).toString(); }

    /** Puts a chain on the board as a preset would and lets the editor's timer take it in. */
    void load (std::initializer_list<const char*> ids)
    {
        processor().setFxChain (chainOf (ids));
        // The board is brought up to date by the editor's tick; calling it directly spares the
        // test from waiting for the timer.
        editor().tick();
    }

    // Looks the tile up afresh on each call. After an edit the same slot can hold another pedal,
    // so tests ask again instead of keeping an old reference. The slot must exist, as the pointer
    // is dereferenced at once.
    Pedalboard::Tile& tile (int slot) { return *board().getContent().getTile (slot); }

    // Declared before the holder, which is built from its processor; in reverse order of
    // destruction the editor goes first and the processor after it.
    ProductProcessor product;
    EditorHolder holder;
    std::vector<int> selections;
};

/** A mouse event whose event component is chosen (for presses that reach the tile through the face). */
juce::MouseEvent eventFrom (juce::Component& from, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is passed both as the event's current component and as its originator, and the
    // position is in its coordinates. That lets a handler on the tile tell a press that began on
    // the face from one on the tile itself.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &from, &from, now, position, now, 1, false);
}

// The tests vary only x, as the chain runs from left to right; y stays at 100.
juce::DragAndDropTarget::SourceDetails dragAt (const juce::String& description, juce::Component* source, int x)
{
    return { juce::var (description), source, { x, 100 } };
}
} // namespace

//==============================================================================
TEST (Pedalboard, CategoryRanks)
{
    // Category codes 0..9 (Dynamics .. Tools) and an unknown code.
    const int expected[][2] = { { 9, 0 }, { 0, 1 }, { 2, 2 }, { 3, 3 }, { 1, 4 }, { 4, 5 }, { 5, 6 }, { 8, 7 }, { 6, 8 }, { 7, 9 }, { 42, 5 } };
    for (const auto& e : expected)
        EXPECT_EQ (Pedalboard::categoryRank (e[0]), e[1]) << e[0];
}

TEST (Pedalboard, AddPlacesEachPedalInItsSectionByRank)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    EXPECT_EQ (f.board().getChain(), chainOf ({ "od", "amp", "delay" }));

    struct Step { const char* add; std::initializer_list<const char*> result; const char* text; };
    // The steps build on one another. "comp" goes in front of "od", "chorus" lands after the amp
    // but before "delay", and "reverb" goes behind it. Adding "delay" again changes nothing, since
    // a pedal can stand in the chain only once, and "roruz" is refused.
    const Step steps[] = {
        { "comp", { "comp", "od", "amp", "delay" }, "comp,od,amp,delay" },
        { "delay", { "comp", "od", "amp", "delay" }, "comp,od,amp,delay" },
        { "chorus", { "comp", "od", "amp", "chorus", "delay" }, "comp,od,amp,chorus,delay" },
        { "reverb", { "comp", "od", "amp", "chorus", "delay", "reverb" }, "comp,od,amp,chorus,delay,reverb" },
        { "roruz", { "comp", "od", "amp", "chorus", "delay", "reverb" }, "comp,od,amp,chorus,delay,reverb" },
    };
    for (const auto& step : steps)
    {
        f.board().addPedal (idx (step.add));
        EXPECT_EQ (f.board().getChain(), chainOf (step.result)) << step.add;
        EXPECT_EQ (f.chainText(), step.text) << step.add;
    }
    // "roruz" was the last one asked for, but a refused add must not move the selection away from
    // "reverb".
    EXPECT_EQ (f.board().getSelected(), idx ("reverb")) << "the last pedal added is selected";
}

TEST (Pedalboard, AddStartsFromDefaultsSwitchedOn)
{
    BoardFixture f;
    f.load ({ "amp" });
    auto* level = f.processor().parameters.getParameter ("compLevel");
    auto* enable = f.processor().parameters.getParameter ("compOn");
    ASSERT_NE (enable, nullptr);
    if (level != nullptr)
        level->setValueNotifyingHost (level->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    enable->setValueNotifyingHost (0.0f);

    // Attached after the test's own writes, so it counts just the gestures that addPedal() makes.
    // One begin and one end mean the host sees the switch as a single complete edit.
    GestureCounter gestures (*enable);
    f.board().addPedal (idx ("comp"));
    EXPECT_TRUE (f.board().isPedalOn (idx ("comp")));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    if (level != nullptr)
        EXPECT_FLOAT_EQ (level->getValue(), level->getDefaultValue());
}

TEST (Pedalboard, AddWithTheAmpFirstOrWithoutAnAmp)
{
    ProductProcessor product ("strovane");
    // A board built straight on the state, with no editor round it, so only its own chain is
    // checked here.
    Pedalboard board (product.state());
    board.setSize (800, 400);

    board.setChain (chainOf ({ "amp", "delay" }));
    board.addPedal (idx ("od"));
    EXPECT_EQ (board.getChain(), chainOf ({ "od", "amp", "delay" })) << "a pre-amp pedal goes in front of an amp that stands first";

    // Without an amp entry, pre-amp pedals are placed by rank among all, post-amp pedals at the end.
    Pedalboard bare (product.state());
    bare.setChain (chainOf ({ "od", "delay" }));
    bare.addPedal (idx ("comp"));
    EXPECT_EQ (bare.getChain(), chainOf ({ "comp", "od", "delay" }));
    bare.addPedal (idx ("fuzz"));
    EXPECT_EQ (bare.getChain(), chainOf ({ "comp", "od", "fuzz", "delay" })) << "rank counts over the whole chain, the delay included";
    // The chorus ends up behind the delay, although beside an amp it is placed in front of it:
    // without an amp there is no post-amp section to rank within, so it is simply appended.
    bare.addPedal (idx ("chorus"));
    EXPECT_EQ (bare.getChain(), chainOf ({ "comp", "od", "fuzz", "delay", "chorus" }));
}

TEST (Pedalboard, SetChainCleansAndReportsOnlyRefusals)
{
    ProductProcessor product ("strovane");
    Pedalboard board (product.state());
    std::vector<std::vector<int>> reports;
    board.onChainChanged = [&] (const std::vector<int>& c) { reports.push_back (c); };

    // Two entries must go: the gate, which is refused, and 999, which is outside the catalogue.
    // Only the refusal causes a report, so whoever holds the chain can take over the cleaned one.
    board.setChain ({ idx ("od"), -1, idx ("roruz"), 999, idx ("delay") });
    EXPECT_EQ (board.getChain(), chainOf ({ "od", "amp", "delay" }));
    ASSERT_EQ (reports.size(), 1u) << "the gate was refused, so the cleaned chain is reported";
    EXPECT_EQ (reports[0], chainOf ({ "od", "amp", "delay" }));

    board.setChain (chainOf ({ "od", "amp", "delay" }));
    board.setChain ({ idx ("od"), -1, idx ("delay"), 999 });
    EXPECT_EQ (reports.size(), 1u) << "an equal chain, or an index beyond the catalogue, reports nothing";

    board.select (idx ("od"));
    board.setChain (chainOf ({ "amp", "delay" }));
    // -2 means that nothing is selected. It has to differ from -1, which selects the amp.
    EXPECT_EQ (board.getSelected(), -2) << "the selected pedal left the chain";
}

TEST (Pedalboard, EditorCleansAGateInTheProcessorsChain)
{
    BoardFixture f;
    // The gate is written into the state directly and then read by the processor, which bypasses
    // the board. On the next tick the board cleans the chain and its report carries the result
    // back, so the stored text changes as well.
    f.processor().parameters.state.setProperty (zarnel::stateIds::fxChain, "roruz,amp,delay", nullptr);
    f.processor().applyFxChainFromState();
    f.editor().tick();
    EXPECT_EQ (f.board().getChain(), chainOf ({ "amp", "delay" }));
    EXPECT_EQ (f.chainText(), "amp,delay");
}

TEST (Pedalboard, MoveCases)
{
    BoardFixture f;
    // "from" is a slot and "to" is a gap, counted before the pedal is lifted out: gap 0 is in
    // front of everything and gap 4 is behind the last of four.
    struct Move { int from, to; const char* text; };
    // The moves run in sequence on one chain. Slot 2 to gap 2 or 3 puts the pedal back where it
    // was, and slot 7 does not exist, so the first three change nothing. Later, from
    // "amp,od,delay,reverb", slot 0 to gap 2 sets the amp down between "od" and "delay".
    const Move moves[] = {
        { 2, 2, "od,amp,delay,reverb" }, { 2, 3, "od,amp,delay,reverb" }, { 7, 0, "od,amp,delay,reverb" },
        { 0, 4, "amp,delay,reverb,od" }, { 3, 0, "od,amp,delay,reverb" }, { 1, 0, "amp,od,delay,reverb" },
        { 0, 2, "od,amp,delay,reverb" }, { 3, 1, "od,reverb,amp,delay" },
    };
    f.load ({ "od", "amp", "delay", "reverb" });
    for (const auto& m : moves)
    {
        f.board().movePedal (m.from, m.to);
        EXPECT_EQ (f.chainText(), juce::String (m.text)) << m.from << " -> " << m.to;
    }
}

TEST (Pedalboard, RemoveAndToggle)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    f.board().select (idx ("od"));
    f.board().removePedal (idx ("od"));
    EXPECT_EQ (f.chainText(), "amp,delay");
    // Removing the selected pedal must also clear the selection, or it would name a pedal that has
    // no tile.
    EXPECT_EQ (f.board().getSelected(), -2);
    EXPECT_FALSE (f.board().isPedalOn (idx ("od"))) << "a removed pedal is switched off";

    f.board().removePedal (idx ("chorus"));
    f.board().removePedal (-1);
    EXPECT_EQ (f.chainText(), "amp,delay") << "nothing in the chain, and the amp, are not removed";

    const bool before = f.board().isPedalOn (idx ("delay"));
    // Toggled twice and compared with the starting state, so the test does not depend on whether
    // the delay begins switched on.
    f.board().togglePedal (idx ("delay"));
    EXPECT_NE (f.board().isPedalOn (idx ("delay")), before);
    f.board().togglePedal (idx ("delay"));
    EXPECT_EQ (f.board().isPedalOn (idx ("delay")), before);
}

TEST (Pedalboard, AddMenuListsCategoriesWithoutTools)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    const auto menu = f.board().makeAddMenu();

    juce::StringArray headers;
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Headers carry no effect, so they are set aside before an item id is turned into an
        // index.
        if (item.isSectionHeader)
        {
            headers.add (item.text);
            continue;
        }
        ++items;
        // Item ids are the catalogue index plus one, because a popup menu returns 0 when it is
        // dismissed and effect 0 would look the same.
        const int index = item.itemID - 1;
        const bool present = index == idx ("od") || index == idx ("delay");
        // Pedals already in the chain are ticked and disabled, so the menu cannot offer a
        // duplicate.
        EXPECT_EQ (item.isTicked, present) << item.text;
        EXPECT_EQ (item.isEnabled, ! present) << item.text;
        EXPECT_EQ (item.text, juce::String (zarnel::fx::getEffectCatalogue()[(size_t) index].name));
    }
    EXPECT_EQ (headers.joinIntoString (","), "Dynamics,Drive,Filter,Pitch,EQ,Modulation,Delay,Reverb,Experimental");
    EXPECT_EQ (items, 23) << "every in-chain entry, the gate not among them";
}

TEST (Pedalboard, ContentSizesFollowTheViewHeight)
{
    ProductProcessor product ("strovane");
    Pedalboard board (product.state());
    // Finds a pedal by its face size instead of by id, as the widths below are worked out from 388
    // x 536.
    int tall = -1;
    for (int i = 0; i < (int) zarnel::fx::getEffectCatalogue().size(); ++i)
        if (zarnel::ui::PedalFace::getPreferredSize (i) == juce::Rectangle<int> (388, 536))
            tall = i;
    ASSERT_GE (tall, 0) << "a pedal whose face prefers 388 x 536";

    auto& content = board.getContent();
    content.rebuild ({ -1, tall }, 400);
    EXPECT_EQ (content.getTile (0)->getBounds(), juce::Rectangle<int> (84, 66, 204, 284));
    // The width keeps the face's proportions at the tile's height: 284 x 388 / 536 = 205.6,
    // rounded to 206. The tile starts 28 pixels after the amp's right edge.
    EXPECT_EQ (content.getTile (1)->getBounds(), juce::Rectangle<int> (84 + 204 + 28, 66, 206, 284));
    EXPECT_EQ (content.getHeight(), 400);
    // 84 in front of the first tile, 28 after each of the two tiles and 56 at the end make 606 in
    // all.
    EXPECT_EQ (content.getWidth(), 84 + 204 + 28 + 206 + 28 + 56);

    content.rebuild ({ -1 }, 200);
    // Both heights put the tile 8 pixels below centre: (400 - 284) / 2 + 8 = 66 and (200 - 164) /
    // 2 + 8 = 26.
    EXPECT_EQ (content.getTile (0)->getY(), 26);
    EXPECT_EQ (content.getTile (0)->getHeight(), 164);
}

TEST (Pedalboard, HeaderLayoutAndNarrowBoard)
{
    ProductProcessor product ("strovane");
    Pedalboard board (product.state());
    board.setSize (600, 300);
    // On a wide board the button is flush right: 600 - 126 = 474. The viewport starts 38 down and
    // keeps 2 pixels to the other edges, so its height is 300 - 38 - 2 = 260.
    EXPECT_EQ (board.getAddButton().getBounds(), juce::Rectangle<int> (474, 1, 126, 28));
    EXPECT_EQ (board.getViewport().getBounds(), juce::Rectangle<int> (2, 38, 596, 260));
    board.setSize (100, 300);
    // (100 - 126) / 2 = -13, so the button overhangs both sides equally.
    EXPECT_EQ (board.getAddButton().getX(), -13) << "centred over a board narrower than the button";
}

TEST (Pedalboard, TileClicksSelectSwitchAndRemove)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    auto& od = f.tile (0);
    auto* face = od.getFace();
    ASSERT_NE (face, nullptr);

    // The footswitch of an unselected pedal: the press reaches the tile and only selects.
    const bool wasOn = f.board().isPedalOn (idx ("od"));
    const auto footswitch = face->getFootswitchBounds().getCentre().toFloat();
    // The footswitch position is in the face's coordinates and the driver works in the tile's, so
    // the face's own offset is added.
    MouseDriver (od).click (footswitch + face->getPosition().toFloat());
    EXPECT_EQ (f.board().getSelected(), idx ("od"));
    EXPECT_EQ (f.board().isPedalOn (idx ("od")), wasOn);
    bool selfClicks = false, childClicks = false;
    face->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_TRUE (selfClicks && childClicks) << "the selected pedal's face takes clicks";

    // The second press lands on the face: it switches the pedal, and the tile starts no drag.
    const auto press = eventFrom (*face, footswitch, juce::ModifierKeys::leftButtonModifier);
    face->mouseDown (press);
    // The tile receives the same press after the face. Its event still names the face, so the tile
    // must leave it alone; a second toggle here would put the switch back and fail the check
    // below.
    od.mouseDown (press);
    EXPECT_NE (f.board().isPedalOn (idx ("od")), wasOn);

    // The remove cross of the unselected delay removes it, later, without selecting it.
    auto& delay = f.tile (2);
    const auto cross = delay.getRemoveCross().getCentre().toFloat();
    MouseDriver drv (delay);
    drv.down (cross);
    drv.up ({ 20.0f, 150.0f });
    // Gives a wrongly posted removal time to run; without this wait the unchanged chain would
    // prove nothing.
    pumpMessagesFor (30);
    EXPECT_EQ (f.chainText(), "od,amp,delay") << "pressed on the cross, released outside: nothing";

    // Removing a pedal destroys its tile, so doing it inside that tile's mouse handler would leave
    // the handler running in a deleted object. The chain is therefore still whole here and changes
    // only once messages are pumped.
    MouseDriver (f.tile (2)).click (cross);
    EXPECT_EQ (f.chainText(), "od,amp,delay") << "the removal is posted, never run inside the tile's handler";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return f.chainText() == "od,amp"; }, 2000));
    EXPECT_EQ (f.board().getSelected(), idx ("od"));
}

TEST (Pedalboard, AmpTileButtonsAndMenus)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    auto& amp = f.tile (1);
    EXPECT_FALSE (amp.getAmpButton().isVisible());
    MouseDriver (amp).click ({ 30.0f, 30.0f });
    EXPECT_EQ (f.board().getSelected(), -1);
    // The amp's buttons appear only while the amp is selected. The tile is fetched again because
    // the selection has just changed.
    EXPECT_TRUE (f.tile (1).getAmpButton().isVisible());
    EXPECT_TRUE (f.tile (1).getCabButton().isVisible());

    f.tile (1).getCabButton().triggerClick();
    // triggerClick() only posts the click, so the page changes once the message loop has run.
    pumpMessagesFor (30);
    EXPECT_TRUE (f.editor().getPage (1).isVisible()) << "CAB shows the cabinet page";
    f.tile (1).getAmpButton().triggerClick();
    pumpMessagesFor (30);
    EXPECT_TRUE (f.editor().getPage (0).isVisible());

    juce::StringArray ampItems, pedalItems;
    const auto ampMenu = f.tile (1).makeContextMenu(), pedalMenu = f.tile (0).makeContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (ampMenu); it.next();)
        ampItems.add (it.getItem().text);
    for (juce::PopupMenu::MenuItemIterator it (pedalMenu); it.next();)
        pedalItems.add (it.getItem().text);
    // The amp can be neither bypassed nor removed, so its menu offers only the add entry.
    EXPECT_EQ (ampItems.joinIntoString ("|"), "Add Effect...");
    EXPECT_EQ (pedalItems.joinIntoString ("|"), juce::String (f.board().isPedalOn (idx ("od")) ? "Bypass" : "Turn On") + "|Remove|Add Effect...");

    // Menu results by item id: 1 switches, 2 removes.
    const bool on = f.board().isPedalOn (idx ("od"));
    f.tile (0).handleMenuResult (1);
    EXPECT_NE (f.board().isPedalOn (idx ("od")), on);
    // 0 is what a menu reports when it is closed without a choice, so it must do nothing.
    f.tile (0).handleMenuResult (0);
    EXPECT_EQ (f.chainText(), "od,amp,delay");
    // Unlike the click on the cross, this removal takes effect at once, and the chain is checked
    // without pumping.
    f.tile (0).handleMenuResult (2);
    EXPECT_EQ (f.chainText(), "amp,delay");
}

TEST (Pedalboard, DropTargetMovesByDescriptionAndIgnoresJunk)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay", "reverb" });
    auto& content = f.board().getContent();
    auto* source = &f.tile (3);

    // The description must read "pedal:" in lower case followed by the slot, so other drags
    // passing over the board are turned away.
    EXPECT_FALSE (content.isInterestedInDragSource (dragAt ("text", nullptr, 0)));
    EXPECT_FALSE (content.isInterestedInDragSource (dragAt ("Pedal:1", nullptr, 0)));
    EXPECT_TRUE (content.isInterestedInDragSource (dragAt ("pedal:3", source, 0)));

    // Drag the reverb (slot 3) in front of everything.
    content.itemDragEnter (dragAt ("pedal:3", source, 10));
    // While the drag is over the board the source tile is faded, and x = 10 lies before the first
    // tile, so the insertion mark shows gap 0. Dropping hides the mark again.
    EXPECT_NEAR (source->getAlpha(), 0.3f, 0.01f);
    EXPECT_EQ (content.getInsertionSlot(), 0);
    content.itemDropped (dragAt ("pedal:3", source, 10));
    EXPECT_EQ (f.chainText(), "reverb,od,amp,delay");
    EXPECT_EQ (content.getInsertionSlot(), -1);

    // A drop on the gap just after itself changes nothing; junk descriptions do nothing.
    const int reverbRight = f.tile (0).getRight() + 10;
    // "pedal:0" is well formed, but gap 1 is where slot 0 already ends. The others lack a plain
    // slot number: empty, with a letter, negative, with an exponent, or too large for a 32-bit
    // int. None may be read as some other slot.
    for (const char* junk : { "pedal:0", "pedal:", "pedal:x1", "pedal:-1", "pedal:1e3", "pedal:99999999999" })
    {
        auto* tile0 = &f.tile (0);
        content.itemDragEnter (dragAt (junk, tile0, reverbRight));
        content.itemDropped (dragAt (junk, tile0, reverbRight));
        EXPECT_EQ (f.chainText(), "reverb,od,amp,delay") << junk;
    }

    // The amp to the far left: every pedal follows the amp.
    auto* ampTile = &f.tile (2);
    content.itemDragEnter (dragAt ("pedal:2", ampTile, 0));
    content.itemDropped (dragAt ("pedal:2", ampTile, 0));
    EXPECT_EQ (f.chainText(), "amp,reverb,od,delay");

    // A drag that leaves restores the tile and hides the indicator.
    auto* od = &f.tile (2);
    content.itemDragEnter (dragAt ("pedal:2", od, 5));
    content.itemDragExit (dragAt ("pedal:2", od, 5));
    EXPECT_FLOAT_EQ (od->getAlpha(), 1.0f);
    EXPECT_EQ (content.getInsertionSlot(), -1);
}

TEST (Pedalboard, EmptyBoardClicksClearTheSelection)
{
    BoardFixture f;
    f.load ({ "od", "amp" });
    f.board().select (idx ("od"));
    // The point is left of the first tile, which starts at x = 84, so the content itself gets the
    // click.
    MouseDriver (f.board().getContent()).click ({ 10.0f, 10.0f });
    EXPECT_EQ (f.board().getSelected(), -2);
    // Clearing is reported through onSelect like any other choice, so listeners hear that nothing
    // is selected.
    EXPECT_EQ (f.selections.back(), -2);
}

TEST (Pedalboard, RefreshRepaintsOnlyWhenAShownValueChanged)
{
    BoardFixture f;
    f.load ({ "od", "amp", "delay" });
    // Takes in whatever loading the chain left pending, so that the counts read next are a settled
    // baseline.
    f.board().refreshIfChanged();
    const int repaints = f.board().getValueRepaintCount();
    const int rebuilds = f.board().getContent().getRebuildCount();
    for (int i = 0; i < 5; ++i)
        f.editor().tick();
    EXPECT_EQ (f.board().getValueRepaintCount(), repaints);
    EXPECT_EQ (f.board().getContent().getRebuildCount(), rebuilds) << "no tile rebuilt while nothing changed";

    auto* drive = f.processor().parameters.getParameter (zarnel::fx::getEffectCatalogue()[(size_t) idx ("od")].params[0].id);
    // Jumps to the other side of the range, a change of at least 0.4, so the shown value is sure
    // to differ. One changed value must cost exactly one repaint on the next tick.
    drive->setValueNotifyingHost (drive->getValue() > 0.5f ? 0.1f : 0.9f);
    f.editor().tick();
    EXPECT_EQ (f.board().getValueRepaintCount(), repaints + 1);
}

TEST (Pedalboard, PictureOfABoardWithPedals)
{
    BoardFixture f;
    f.load ({ "comp", "od", "amp", "chorus", "delay", "reverb" });
    f.board().select (idx ("od"));
    auto image = snapshot (f.editor());
    EXPECT_TRUE (writePicture (image, "pedalboard"));

    // The board's frame at the page's top-left and a selection outline round the overdrive.
    const auto boardOrigin = f.editor().getLocalPoint (&f.board(), juce::Point<int> (0, 36));
    EXPECT_GT (boardOrigin.y, 100);
    auto& od = f.tile (1);
    // The point lies on the tile's top edge, 40 pixels in from its corner, where the selection
    // outline runs. The wide tolerance of 80 allows for an outline that is blended and not pure
    // white.
    const auto odTopLeft = f.editor().getLocalPoint (&od, juce::Point<int> (40, 1));
    EXPECT_COLOUR_NEAR (image.getPixelAt (odTopLeft.x, odTopLeft.y), juce::Colours::white, 80);
}

TEST (Pedalboard, APostedRemovalAfterTheEditorClosedDoesNothing)
{
    // Held by pointer so that the editor, board and processor can all be destroyed in the middle
    // of the test.
    auto f = std::make_unique<BoardFixture>();
    f->load ({ "od", "amp" });
    auto& od = f->tile (0);
    MouseDriver (od).click (od.getRemoveCross().getCentre().toFloat());
    // The order is the point of the test: the click has posted the removal, the board is destroyed
    // before the message is delivered, and pumping then runs it. The posted call must notice that
    // its board is gone; touching it would crash here.
    f.reset();
    pumpMessagesFor (50);
    SUCCEED() << "the removal found its board gone";
}
