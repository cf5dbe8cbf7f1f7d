// Editing in the equaliser view: node and range drags, Q by Ctrl-drag and wheel, hit testing,
// double-clicks, Alt-click, change gestures, and the band operations of the bottom panel.

#include "tests/views/FarnishViewFixture.h"

using namespace zarnel;
using namespace zarnel::test;

namespace
{
// The display of a 1180 x 680 view: (16, 66, 1148, 458); 0 dB at y 295, 219 px per plot range.
float xOf (float hz) { return 16.0f + 1148.0f * std::log (hz / 20.0f) / std::log (1000.0f); }
// Undoes xOf, so a test can turn a pixel offset into the frequency it should give. The width
// covers three decades, about 383 px each, from 20 Hz at x 16 to 20 kHz at x 1164.
float freqOf (float x) { return 20.0f * std::pow (1000.0f, (x - 16.0f) / 1148.0f); }
float yOf (float db, float range) { return 295.0f - db / range * 219.0f; }
// Undoes yOf for the same range. With range 12, y 222 is 73 px above the zero line, which gives 4
// dB.
float gainOf (float y, float range) { return (295.0f - y) / 219.0f * range; }

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto leftShift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const auto leftCtrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const auto leftCtrlShift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                               | juce::ModifierKeys::shiftModifier);
} // namespace

// Starts each editing test from flat bands on well separated nodes, in a view whose size and plot
// range match the pixel helpers above. Band arguments are indices from 0, so index 3 is the 1000
// Hz node that most tests drag.
class FarnishEditing : public FarnishViewTest
{
protected:
    void SetUp() override
    {
        FarnishViewTest::SetUp();
        flattenAll();
        // Spread the nodes so each has room: 60, 150, 400, 1000, 2500, 6000, 14000 Hz.
        const float spread[] = { 60.0f, 150.0f, 400.0f, 1000.0f, 2500.0f, 6000.0f, 14000.0f };
        for (int i = 0; i < 7; ++i)
            set (id (i, "Freq"), spread[i]);
        makeView (1180, 680);
        // A fatal failure here makes the test body be skipped. That is wanted, because the tests
        // work out node heights for range 12 and would press in the wrong places with another.
        ASSERT_FLOAT_EQ (view->getPlotRange(), 12.0f);
    }

    /** Drags band b's node sideways and releases, leaving the posted end check unrun. */
    void releaseWithoutPumping (int b, float dx)
    {
        // The node's place is read once before the press. It moves with the drag, so asking again
        // for the release would give another point.
        MouseDriver mouse (*view);
        const auto node = view->nodePosition (b);
        mouse.down (node, left);
        mouse.drag (node + juce::Point<float> (dx, 0.0f), left);
        mouse.up (node + juce::Point<float> (dx, 0.0f), {});
    }

    /** Lets the posted end-of-drag check run. */
    void finishDrag()
    {
        // A release only posts the end of the drag to the message queue. Until that message runs,
        // the gestures are still open, so tests that count ends call this first.
        pumpMessagesUntil ([this] { return ! view->isEndPending(); }, 2000);
    }

    void dragNode (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = left)
    {
        // Leaving the 3-px dead zone re-anchors the drag there, so the handle then moves by
        // the pointer's motion from that point: it ends at its start + (to - from).
        MouseDriver mouse (*view);
        // Four pixels is just enough to pass the 3 px dead zone. The same offset is added to the
        // target and the release, so it cancels out of the distance moved.
        const juce::Point<float> exit (0.0f, 4.0f);
        mouse.down (from, mods);
        mouse.drag (from + exit, mods);
        mouse.drag (to + exit, mods);
        mouse.up (to + exit, {});
        finishDrag();
    }
};

// A 2 px move stays inside the dead zone. The gesture still begins and ends once, because it opens
// at the press and does not wait for a change of value.
TEST_F (FarnishEditing, DeadZoneOfThreePixelsChangesOnlyTheSelection)
{
    const auto node = juce::Point<float> (xOf (400.0f), yOf (0.0f, 12.0f));
    GestureCounter freq (param (id (2, "Freq")));
    MouseDriver mouse (*view);
    mouse.down (node, left);
    mouse.drag (node + juce::Point<float> (2.0f, 0.0f), left);
    mouse.up (node + juce::Point<float> (2.0f, 0.0f), {});
    finishDrag();
    EXPECT_EQ (view->getSelectedBand(), 2);
    EXPECT_FLOAT_EQ (value (id (2, "Freq")), 400.0f);
    EXPECT_EQ (freq.changes, 0);
    EXPECT_EQ (freq.begins, 1);
    EXPECT_EQ (freq.ends, 1);
    EXPECT_EQ (view->getDragBand(), -1);
}

// The node must move by the pointer's motion, not snap its centre to the pointer. Moving 120 px
// right takes 1000 Hz to about 2059 Hz, and 73 px up gives 73 / 219 * 12 = 4 dB.
TEST_F (FarnishEditing, NodeDragSetsFrequencyAndGainWithoutJumping)
{
    const auto node = juce::Point<float> (xOf (1000.0f), yOf (0.0f, 12.0f));
    // pressed 2 px off the node's centre: the node keeps that offset from the pointer
    const auto press = node + juce::Point<float> (2.0f, -1.0f);
    const auto to = press + juce::Point<float> (120.0f, -73.0f);
    dragNode (press, to);
    EXPECT_NEAR (value (id (3, "Freq")), freqOf (node.x + 120.0f), 1.0f);
    EXPECT_NEAR (value (id (3, "Gain")), gainOf (node.y - 73.0f, 12.0f), 0.06f);
}

// With Shift, 100 px of pointer travel past the dead zone moves the node 15 px, to about 1094 Hz.
// The 20 px after Shift is let go count in full, so the node ends 35 px from its start, near 1234
// Hz.
TEST_F (FarnishEditing, ShiftMovesAtFifteenPercentAndReanchors)
{
    const auto node = juce::Point<float> (xOf (1000.0f), yOf (0.0f, 12.0f));
    MouseDriver mouse (*view);
    mouse.down (node, leftShift);
    mouse.drag (node + juce::Point<float> (4.0f, 0.0f), leftShift); // leaves the dead zone: new anchor
    mouse.drag (node + juce::Point<float> (104.0f, 0.0f), leftShift);
    EXPECT_NEAR (value (id (3, "Freq")), freqOf (node.x + 15.0f), 0.5f);

    // Shift released mid-drag: no jump, then moves 1:1 from there.
    const float before = value (id (3, "Freq"));
    // The pointer stays where it was and only the modifier changes, so a shift in frequency here
    // would be a jump. Without a new anchor, the 100 px already travelled would count in full and
    // give about 1825 Hz.
    mouse.drag (node + juce::Point<float> (104.0f, 0.0f), left);
    EXPECT_NEAR (value (id (3, "Freq")), before, 0.5f);
    mouse.drag (node + juce::Point<float> (124.0f, 0.0f), left);
    EXPECT_NEAR (value (id (3, "Freq")), freqOf (node.x + 35.0f), 0.7f);
    mouse.up (node + juce::Point<float> (124.0f, 0.0f), {});
    finishDrag();
}

// Q is multiplied by 2 to the power of pixels / 80, upwards being positive: 160 px gives 2 squared
// = 4. With Shift a doubling takes 400 px, so the slowdown here is one fifth, not the 15 percent
// of a plain node drag.
TEST_F (FarnishEditing, CtrlDragDoublesQPerEightyPixels)
{
    const struct { juce::ModifierKeys mods; float pixels; float expectedQ; } cases[] = {
        { leftCtrl, 80.0f, 2.0f },
        { leftCtrl, 160.0f, 4.0f },
        { leftCtrl, -80.0f, 0.5f },
        { leftCtrlShift, 400.0f, 2.0f },
        { leftCtrl, 400.0f, 10.0f }, // 32 clamped to the largest Q
    };
    for (const auto& c : cases)
    {
        // The parameter stores a normalised number rather than Q itself, so it is written through
        // normalisedFromQ and read through realQ. Each case starts again from Q 1, otherwise the
        // factors would pile up.
        set (id (3, "Q"), zarnel::Farnish::normalisedFromQ (0, 1.0f));
        const auto node = juce::Point<float> (xOf (1000.0f), yOf (0.0f, 12.0f));
        MouseDriver mouse (*view);
        mouse.down (node, c.mods);
        mouse.drag (node + juce::Point<float> (0.0f, -4.0f), c.mods); // new anchor 4 px up
        mouse.drag (node + juce::Point<float> (0.0f, -4.0f - c.pixels), c.mods);
        // The tolerance grows with Q: about 0.017 at Q 2 and 0.065 at Q 10.
        EXPECT_NEAR (realQ (3), c.expectedQ, c.expectedQ * 0.006f + 0.005f) << c.pixels;
        EXPECT_FLOAT_EQ (value (id (3, "Freq")), 1000.0f);
        mouse.up (node, {});
        finishDrag();
    }
}

// A shelf's node sits at half its gain, so dragging it to the 6 dB line must store 12 dB. A
// high-pass node only passes on sideways motion, and the stored gain and Q must survive a drag
// that also goes up.
TEST_F (FarnishEditing, ShelfNodeAtSixDecibelsSetsTwelveAndHighPassMovesOnlyFrequency)
{
    set (id (1, "Type"), 1.0f); // Low Shelf at 150 Hz, 0 dB
    const auto shelf = juce::Point<float> (xOf (150.0f), yOf (0.0f, 12.0f));
    dragNode (shelf, { shelf.x, yOf (6.0f, 12.0f) });
    EXPECT_NEAR (value (id (1, "Gain")), 12.0f, 0.06f);

    setBand (0, 4, 60.0f, 3.0f, 0.707f);
    const float q = value (id (0, "Q"));
    // The place is asked of the view instead of being computed with yOf, because a high-pass
    // node's height does not come from its Gain parameter.
    const auto pass = view->nodePosition (0);
    dragNode (pass, pass + juce::Point<float> (60.0f, -90.0f));
    EXPECT_NEAR (value (id (0, "Freq")), freqOf (pass.x + 60.0f), 0.5f);
    EXPECT_FLOAT_EQ (value (id (0, "Gain")), 3.0f);
    EXPECT_FLOAT_EQ (value (id (0, "Q")), q);
    // back at its computed place after the release
    EXPECT_NEAR (view->nodePosition (0).y, pass.y, 0.01f);
}

// The range handle sits at gain plus range, here 2 - 6 = -4 dB. Dropping it at -9 dB must store -9
// - 2 = -11. The 30 px sideways motion has to be ignored.
TEST_F (FarnishEditing, RangeDragSetsTheDynamicRange)
{
    setBand (3, 0, 1000.0f, 2.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    set (id (3, "Range"), -6.0f);
    const auto handle = juce::Point<float> (xOf (1000.0f), yOf (-4.0f, 12.0f));
    // Confirms that the press below will grab the handle and not the node, which is 109.5 px
    // higher at +2 dB.
    EXPECT_EQ (view->hitRangeHandle (handle), 3);
    GestureCounter range (param (id (3, "Range")));
    dragNode (handle, { handle.x + 30.0f, yOf (-9.0f, 12.0f) });
    EXPECT_NEAR (value (id (3, "Range")), -11.0f, 0.06f); // total -9 less the gain +2
    EXPECT_FLOAT_EQ (value (id (3, "Freq")), 1000.0f);
    EXPECT_EQ (range.begins, 1);
    EXPECT_EQ (range.ends, 1);
}

// After a drag the range becomes the smallest of 6, 12 and 24 that holds the new gain, but it does
// not shrink. From 6, a gain of 13 goes straight to 24, while 2 dB at range 24 leaves it at 24.
TEST_F (FarnishEditing, PlotRangeGrowsAfterDragsOnly)
{
    const struct { float range; float dragTo; float expected; } cases[] = {
        { 12.0f, 20.0f, 24.0f }, { 6.0f, 8.0f, 12.0f }, { 6.0f, 13.0f, 24.0f }, { 12.0f, 11.0f, 12.0f }, { 24.0f, 2.0f, 24.0f },
    };
    for (const auto& c : cases)
    {
        set (id (3, "Gain"), 0.0f);
        view->setPlotRange (c.range);
        const auto node = juce::Point<float> (xOf (1000.0f), yOf (0.0f, c.range));
        // The target is placed with the starting range. In the first case 20 dB at range 12 is y
        // 295 - 365 = -70, above the view, so the drag has to keep working outside the display.
        dragNode (node, { node.x, yOf (c.dragTo, c.range) });
        EXPECT_NEAR (value (id (3, "Gain")), c.dragTo, 0.06f);
        EXPECT_FLOAT_EQ (view->getPlotRange(), c.expected) << c.range << " " << c.dragTo;
    }
}

TEST_F (FarnishEditing, HitTestTiesFavourTheSelectedThenTheEarlierInOrder)
{
    set (id (1, "Freq"), 1000.0f); // bands 2, 4 and 6 on one spot
    set (id (5, "Freq"), 1000.0f);
    const auto spot = juce::Point<float> (xOf (1000.0f), yOf (0.0f, 12.0f));
    EXPECT_EQ (view->hitNode (spot), 3); // the selected band
    // The search order starts at the selected band and counts down, wrapping from 0 to 6. Index 4
    // sits at 2500 Hz, about 152 px away, so index 3 is the first candidate within reach.
    view->selectBand (4);               // order 4, 3, 2, 1, ...: band index 3 comes first
    EXPECT_EQ (view->hitNode (spot), 3);
    view->selectBand (0); // order 0, 6, 5, 4, 3, 2, 1: index 5 first, the others need 0.5 px more
    EXPECT_EQ (view->hitNode (spot), 5);

    // Index 1 a little to the left of index 5: it wins only when more than 0.5 px nearer.
    set (id (1, "Freq"), freqOf (xOf (1000.0f) - 2.0f));
    // Index 5 is about 2 px to the right of index 1. Index 3 still shares its spot but comes later
    // in the order, so it cannot win either check.
    const float x1 = view->nodePosition (1).x, x5 = view->nodePosition (5).x;
    EXPECT_EQ (view->hitNode ({ (x1 + x5) / 2.0f - 0.2f, spot.y }), 5); // 0.4 px nearer: not enough
    EXPECT_EQ (view->hitNode ({ (x1 + x5) / 2.0f - 0.3f, spot.y }), 1); // 0.6 px nearer
    // Fifteen pixels is beyond a node's reach, and -1 means that nothing was hit.
    EXPECT_EQ (view->hitNode ({ spot.x, spot.y + 15.0f }), -1);
}

// A press goes to the range handle only if the handle is nearer than the node. If the handle won
// while lying on the node, a band with range 0 could no longer be moved by its node.
TEST_F (FarnishEditing, RangeHandleOnItsNodeIsNotHit)
{
    setBand (3, 0, 1000.0f, 0.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    set (id (3, "Range"), 0.0f);
    const auto node = view->nodePosition (3);
    EXPECT_EQ (view->hitRangeHandle (node), -1);
    // Ten pixels at range 12 are 12 * 10 / 219, about 0.55 dB.
    set (id (3, "Range"), -12.0f * 10.0f / 219.0f); // handle 10 px under the node
    // This point is 2 px from the handle and 8 px from the node. The next one is 6 px from the
    // handle and 4 px from the node, so there the node has precedence.
    EXPECT_EQ (view->hitRangeHandle (node + juce::Point<float> (0.0f, 8.0f)), 3);
    EXPECT_EQ (view->hitRangeHandle (node + juce::Point<float> (0.0f, 4.0f)), -1); // nearer the node
    set (id (3, "Dyn"), 0.0f);
    // The point is right on the handle's former place, but with dynamics off the band has no
    // handle to hit.
    EXPECT_EQ (view->hitRangeHandle (node + juce::Point<float> (0.0f, 10.0f)), -1);
}

TEST_F (FarnishEditing, DoubleClickResetsANodeOrRestoresTheFirstOffBand)
{
    MouseDriver mouse (*view);
    set (id (2, "Gain"), 5.0f);
    mouse.doubleClick (view->nodePosition (2));
    // defaultFilterBand counts bands from 1, so index 2 is band 3.
    const auto reset = ui::defaultFilterBand (3);
    EXPECT_EQ ((int) value (id (2, "Type")), reset.type);
    EXPECT_NEAR (value (id (2, "Freq")), reset.frequency, 0.5f);
    EXPECT_NEAR (value (id (2, "Gain")), reset.gain, 0.01f);

    // nothing bypassed: empty space does nothing
    const auto empty = juce::Point<float> (xOf (300.0f), yOf (7.0f, 12.0f));
    // 300 Hz at +7 dB lies about 128 px above the zero line, clear of the nodes.
    mouse.doubleClick (empty);
    for (int i = 0; i < 7; ++i)
        EXPECT_NE ((int) value (id (i, "Type")), 7);

    set (id (1, "Type"), 7.0f);
    set (id (4, "Type"), 7.0f);
    // One double-click brings back one band: the lower index, 1, while 4 stays Off (type 7). The
    // band returns as a Peak with Q 1, takes its frequency and gain from the clicked point, and
    // becomes the selected one.
    mouse.doubleClick (empty);
    EXPECT_EQ ((int) value (id (1, "Type")), 0);
    EXPECT_EQ ((int) value (id (4, "Type")), 7);
    EXPECT_NEAR (value (id (1, "Freq")), 300.0f, 1.0f);
    EXPECT_NEAR (value (id (1, "Gain")), 7.0f, 0.06f);
    EXPECT_NEAR (realQ (1), 1.0f, 0.005f);
    EXPECT_EQ (view->getSelectedBand(), 1);
}

// Only the sign of the wheel delta counts, not its size: -0.2 with Shift is a full step down, 2 /
// 1.03 = 1.94. Without Shift a step up gives 2 * 1.15 = 2.3.
TEST_F (FarnishEditing, WheelScalesQOverANode)
{
    MouseDriver mouse (*view);
    const struct { bool shift; float delta; float factor; } cases[] = {
        { false, 0.5f, 1.15f }, { false, -0.5f, 1.0f / 1.15f }, { true, 0.5f, 1.03f }, { true, -0.2f, 1.0f / 1.03f },
    };
    for (const auto& c : cases)
    {
        set (id (2, "Q"), zarnel::Farnish::normalisedFromQ (0, 2.0f));
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.delta;
        // The event is built by hand so that it can carry the Shift state along with the node's
        // position.
        const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), view->nodePosition (2),
                                         c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys(),
                                         1.0f, 0.0f, 0.0f, 0.0f, 0.0f, view.get(), view.get(), juce::Time::getCurrentTime(),
                                         view->nodePosition (2), juce::Time::getCurrentTime(), 1, false);
        GestureCounter q (param (id (2, "Q")));
        view->mouseWheelMove (e, wheel);
        EXPECT_NEAR (realQ (2), 2.0f * c.factor, 0.011f);
        // One wheel event is a complete gesture, opened and closed within the call, so no messages
        // need to run first.
        EXPECT_EQ (q.begins, 1);
        EXPECT_EQ (q.ends, 1);
    }
    // Band 3 was selected at the start, so the wheel also selects the band it changes.
    EXPECT_EQ (view->getSelectedBand(), 2);

    // empty space and Off nodes: nothing
    const float before = value (id (2, "Q"));
    mouse.wheel ({ xOf (250.0f), yOf (9.0f, 12.0f) }, 1.0f);
    set (id (2, "Type"), 7.0f);
    mouse.wheel (view->nodePosition (2), 1.0f);
    EXPECT_FLOAT_EQ (value (id (2, "Q")), before);
}

// Bypassing must remember the type, here 2, and bring that back rather than a Peak. The click also
// selects the band, but it must not start a drag.
TEST_F (FarnishEditing, AltClickBypassesAndRestores)
{
    set (id (5, "Type"), 2.0f);
    const auto node = view->nodePosition (5);
    MouseDriver mouse (*view);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    mouse.click (node, alt);
    EXPECT_EQ ((int) value (id (5, "Type")), 7);
    EXPECT_EQ (view->getSelectedBand(), 5);
    EXPECT_EQ (view->getDragBand(), -1);
    mouse.click (view->nodePosition (5), alt);
    EXPECT_EQ ((int) value (id (5, "Type")), 2);
}

// A node drag opens gestures for all four parameters, even those it leaves alone. Q therefore
// counts one begin and one end with no changes.
TEST_F (FarnishEditing, EachDragOpensAndClosesOneGesturePerParameter)
{
    GestureCounter f (param (id (3, "Freq"))), g (param (id (3, "Gain"))), q (param (id (3, "Q"))), r (param (id (3, "Range")));
    const auto node = view->nodePosition (3);
    dragNode (node, node + juce::Point<float> (40.0f, -40.0f));
    for (auto* c : { &f, &g, &q, &r })
    {
        EXPECT_EQ (c->begins, 1);
        EXPECT_EQ (c->ends, 1);
    }
    EXPECT_GT (f.changes, 0);
    EXPECT_EQ (q.changes, 0);
}

// The release has been posted but not handled, so the gestures are still open when the view goes.
// The view has to close them itself, or each begin would be left without its end.
TEST_F (FarnishEditing, DestroyingTheViewMidDragEndsItsGestures)
{
    GestureCounter f (param (id (3, "Freq"))), r (param (id (3, "Range")));
    releaseWithoutPumping (3, 30.0f);
    EXPECT_TRUE (view->isEndPending());
    EXPECT_TRUE (f.open());
    destroyView();
    EXPECT_EQ (f.begins, 1);
    EXPECT_EQ (f.ends, 1);
    EXPECT_EQ (r.ends, 1);
    pumpMessagesFor (30); // the posted check finds the view gone
}

TEST_F (FarnishEditing, ASecondPressBeforeThePostedEndClosesTheFirstDrag)
{
    GestureCounter first (param (id (3, "Freq"))), second (param (id (5, "Freq")));
    releaseWithoutPumping (3, 20.0f);
    MouseDriver mouse (*view);
    // A quick second press while the message thread is busy: the end check will see it held.
    juce::ModifierKeys::currentModifiers = left;
    mouse.down (view->nodePosition (5), left);
    // No messages have been pumped yet, so the press itself must have closed the first drag.
    EXPECT_EQ (first.ends, 1);
    EXPECT_FALSE (first.open());
    EXPECT_TRUE (second.open());
    // This runs the check posted by the first release. It must not mistake the second drag for the
    // one it was meant to end.
    pumpMessagesFor (30);
    EXPECT_TRUE (second.open()); // held: still dragging
    // Cleared before the release, otherwise the next check would still see a held button and keep
    // the drag open. It would also carry over into later tests.
    juce::ModifierKeys::currentModifiers = {};
    mouse.up (view->nodePosition (5), {});
    finishDrag();
    EXPECT_EQ (first.begins, 1);
    EXPECT_EQ (first.ends, 1);
    EXPECT_EQ (second.begins, 1);
    EXPECT_EQ (second.ends, 1);
}

// A plain move arrives only when no button is down, so it shows that the release was missed. The
// drag ends within that event, without waiting for a posted message.
TEST_F (FarnishEditing, MouseMoveWithTheButtonUpEndsADrag)
{
    GestureCounter f (param (id (3, "Freq")));
    MouseDriver mouse (*view);
    mouse.down (view->nodePosition (3), left);
    mouse.move ({ 500.0f, 200.0f });
    EXPECT_EQ (view->getDragBand(), -1);
    EXPECT_EQ (f.ends, 1);
}

//==============================================================================
TEST_F (FarnishViewTest, TypeChangesSetTheDefaultQAndGain)
{
    setBand (3, 5, 1000.0f, 0.0f, 4.0f); // Notch
    set (id (3, "Gain"), 3.0f);
    // Leaving Notch for Peak sets the stored 3 dB back to 0, while the change from Peak to shelf
    // further down keeps its 6 dB. Q goes to the new type's default in both cases.
    view->setBandType (3, 0);
    EXPECT_NEAR (realQ (3), 1.0f, 0.005f);
    EXPECT_FLOAT_EQ (value (id (3, "Gain")), 0.0f);

    setBand (3, 0, 1000.0f, 6.0f, 3.0f);
    view->setBandType (3, 1);
    EXPECT_EQ ((int) value (id (3, "Type")), 1);
    EXPECT_FLOAT_EQ (value (id (3, "Gain")), 6.0f);
    EXPECT_NEAR (realQ (3), 1.0f, 0.005f); // shelf slope S 1

    view->setBandType (3, 4);
    // The default for a pass filter is 1 / sqrt (2), which gives a maximally flat passband.
    EXPECT_NEAR (realQ (3), 0.707f, 0.002f);

    // stepping the type display wraps through Off
    setBand (3, 6, 1000.0f, 0.0f, 1.0f);
    view->typeChoice.step (1);
    EXPECT_EQ ((int) value (id (3, "Type")), 7);
    view->typeChoice.step (1);
    EXPECT_EQ ((int) value (id (3, "Type")), 0);
    view->typeChoice.step (-1);
    EXPECT_EQ ((int) value (id (3, "Type")), 7);
}

TEST_F (FarnishViewTest, BypassRestoresTheSavedTypeAndClearsSoloAndAudition)
{
    setBand (5, 2, 6000.0f, 3.0f, 1.0f);
    view->selectBand (5);
    view->setSoloBand (5);
    view->setListenBand (5);
    // Band 5 is the selected one, so the panel's controls must show the bypass at once. Solo and
    // audition are dropped too, since they would otherwise stay on a band that is Off.
    view->toggleBypass (5);
    EXPECT_EQ ((int) value (id (5, "Type")), 7);
    EXPECT_EQ (view->getSoloBand(), -1);
    EXPECT_EQ (view->getListenBand(), -1);
    EXPECT_TRUE (view->bypassButton.getToggleState());
    EXPECT_TRUE (ui::hasFlag (view->bypassButton, "record"));
    EXPECT_FALSE (view->freqKnob.isEnabled());
    EXPECT_FALSE (view->gainKnob.isEnabled());
    EXPECT_FALSE (view->qKnob.isEnabled());
    EXPECT_FALSE (view->auditionButton.isEnabled());
    EXPECT_FALSE (view->dynamicButton.isEnabled());
    view->toggleBypass (5);
    EXPECT_EQ ((int) value (id (5, "Type")), 2);

    // Off from the start comes back as a Peak.
    set (id (1, "Type"), 7.0f);
    // The new view first meets band 1 when it is already Off, so it has no earlier type to restore
    // and falls back to type 0.
    makeView (1180, 680);
    view->toggleBypass (1);
    EXPECT_EQ ((int) value (id (1, "Type")), 0);
}

TEST_F (FarnishViewTest, SoloAndAuditionFollowTheSelection)
{
    flattenAll();
    setBand (2, 0, 300.0f, 6.0f, 1.0f);
    setBand (4, 0, 3000.0f, -6.0f, 1.0f);
    view->selectBand (2);
    view->soloButton.triggerClick();
    // triggerClick only posts the click, so messages must run before the result can be seen.
    pumpMessagesFor (10);
    EXPECT_EQ (view->getSoloBand(), 2);
    EXPECT_TRUE (ui::hasFlag (view->soloButton, "accent"));
    view->selectBand (4);
    EXPECT_EQ (view->getSoloBand(), 4);
    // the summed curve shows only the soloed band
    for (float f : { 100.0f, 1000.0f, 5000.0f })
        EXPECT_NEAR (view->getCurveModel().responseDb (f), view->getCurveModel().bandResponseDb (4, f), 0.01f);
    view->setSoloBand (-1);
    // Audition is put on band 1 while band 4 is selected. It still moves to 3 with the next
    // selection, so it need not start on the selected band.
    view->setListenBand (1);
    view->selectBand (3);
    EXPECT_EQ (view->getListenBand(), 3);
    EXPECT_TRUE (ui::hasFlag (view->auditionButton, "accent"));
}

// The selection starts at 3 and wraps around: five steps left from 4 pass 3, 2, 1 and 0 and end at
// 6. Delete and Backspace both toggle the bypass, so the second key undoes the first.
TEST_F (FarnishViewTest, KeysSelectAndBypass)
{
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (view->getSelectedBand(), 4);
    for (int i = 0; i < 5; ++i)
        view->keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (view->getSelectedBand(), 6);
    const int type = (int) value (id (6, "Type"));
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ ((int) value (id (6, "Type")), 7);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ ((int) value (id (6, "Type")), type);
    // Returning false lets JUCE offer the key to the parent components.
    EXPECT_FALSE (view->keyPressed (juce::KeyPress ('a')));
}

TEST_F (FarnishViewTest, EveryPresetAppliesAndResetClearsTheListWithoutApplying)
{
    // A second processor gets each preset directly and serves as the expected state for what the
    // view's list applies.
    ProductProcessor reference ("peq");
    const auto names = ui::filterPresetNames (ui::farnishPresetKind);
    ASSERT_EQ (names.size(), 13);
    // Starting at -1 makes the first step land on index 0, and sending no notification keeps this
    // call from applying anything.
    view->presetList.setSelectedIndex (-1, juce::dontSendNotification);
    for (int index = 0; index < 13; ++index)
    {
        view->presetList.step (1);
        ASSERT_EQ (view->presetList.getSelectedIndex(), index);
        // Presets are numbered from 1 here but from 0 in the list.
        ui::applyFilterPreset (reference.state(), ui::farnishPresetKind, index + 1);
        for (int b = 0; b < 7; ++b)
            for (const char* suffix : { "Type", "Freq", "Gain", "Q", "Slope" })
                EXPECT_FLOAT_EQ (value (id (b, suffix)), reference.state().getParameter (id (b, suffix))->convertFrom0to1 (
                                                              reference.state().getParameter (id (b, suffix))->getValue()))
                    << names[index] << " " << id (b, suffix);
        EXPECT_FLOAT_EQ (value ("peqLevel"), reference.state().getParameter ("peqLevel")->convertFrom0to1 (
                                                 reference.state().getParameter ("peqLevel")->getValue()));
    }

    // Both are moved off their defaults first, otherwise the checks for 0 after the reset would
    // prove nothing.
    set ("peqChan", 2.0f);
    set ("peqAutoGain", 1.0f);
    view->setSoloBand (2);
    view->resetButton.triggerClick();
    pumpMessagesFor (10);
    EXPECT_EQ (view->presetList.getSelectedIndex(), -1);
    ui::resetFilterBands (reference.state(), ui::farnishPresetKind);
    for (int b = 0; b < 7; ++b)
        EXPECT_FLOAT_EQ (value (id (b, "Freq")), reference.state().getParameter (id (b, "Freq"))->convertFrom0to1 (
                                                     reference.state().getParameter (id (b, "Freq"))->getValue()));
    EXPECT_FLOAT_EQ (value ("peqChan"), 0.0f);
    EXPECT_FLOAT_EQ (value ("peqAutoGain"), 0.0f);
    EXPECT_EQ (view->getSoloBand(), -1);
}

// Result codes fall into groups: type index + 1, 100 + slope index, and actions from 200 up, of
// which 200 is bypass, 201 solo, 203 dynamics and 204 audition. So 103 sets slope 3 and 1 sets
// type 0. Zero is what JUCE returns for a dismissed menu.
TEST_F (FarnishViewTest, BandMenuResults)
{
    setBand (2, 3, 5000.0f, 0.0f, 0.707f, 0);
    view->handleBandMenuResult (2, 103);
    EXPECT_EQ ((int) value (id (2, "Slope")), 3);
    view->handleBandMenuResult (2, 0); // nothing
    EXPECT_EQ ((int) value (id (2, "Slope")), 3);
    view->handleBandMenuResult (2, 1); // Peak
    EXPECT_EQ ((int) value (id (2, "Type")), 0);
    view->handleBandMenuResult (2, 203);
    EXPECT_TRUE (value (id (2, "Dyn")) >= 0.5f);
    view->handleBandMenuResult (2, 203);
    EXPECT_FALSE (value (id (2, "Dyn")) >= 0.5f);
    view->handleBandMenuResult (2, 201);
    EXPECT_EQ (view->getSoloBand(), 2);
    view->handleBandMenuResult (2, 201);
    EXPECT_EQ (view->getSoloBand(), -1);
    view->handleBandMenuResult (2, 204);
    EXPECT_EQ (view->getListenBand(), 2);
    // Bypassing through the menu must also end the audition started just above.
    view->handleBandMenuResult (2, 200);
    EXPECT_EQ ((int) value (id (2, "Type")), 7);
    EXPECT_EQ (view->getListenBand(), -1);
    // Valid indices are 0 to 6. These two calls have no expectation to check; they only have to
    // return without touching a band that does not exist.
    view->handleBandMenuResult (7, 1); // no such band
    view->handleBandMenuResult (-1, 1);
}

TEST_F (FarnishViewTest, TabClicksSelectBypassAndTypedFrequencies)
{
    MouseDriver mouse (*view);
    mouse.click (view->tabArea (5).getCentre());
    EXPECT_EQ (view->getSelectedBand(), 5);
    const int type = (int) value (id (1, "Type"));
    // Alt-click on a tab bypasses the band but leaves the selection at 5, unlike Alt-click on a
    // node, which also selects.
    mouse.click (view->tabArea (1).getCentre(), juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ ((int) value (id (1, "Type")), 7);
    EXPECT_EQ (view->getSelectedBand(), 5);
    view->toggleBypass (1);
    EXPECT_EQ ((int) value (id (1, "Type")), type);

    // A k multiplies by 1000, whatever its case or the space before it. Text without a number ends
    // at 20 Hz, the bottom of the scale.
    const struct { const char* text; float hz; } typed[] = { { "2.5k", 2500.0f }, { "800", 800.0f }, { "1.2 KHz", 1200.0f }, { "loud", 20.0f } };
    for (const auto& t : typed)
    {
        // The knob edits the selected band, 5. The synchronous notification makes the parameter
        // change before the next line reads it.
        view->freqKnob.setValue (view->freqKnob.getValueFromText (t.text), juce::sendNotificationSync);
        EXPECT_NEAR (value (id (5, "Freq")), t.hz, 0.5f) << t.text;
    }
    // The attachment's double-click reset stays off.
    EXPECT_FALSE (view->freqKnob.isDoubleClickReturnEnabled());
    EXPECT_FALSE (view->outputKnob.isDoubleClickReturnEnabled());
    // The same knob means something else for each type, so its caption must follow: Q for a Peak,
    // resonance for a pass filter and slope S for a shelf. The slope choice is enabled for type 3
    // and dimmed for the shelf.
    view->setBandType (5, 0);
    EXPECT_EQ (view->qCaption.getText(), "Q");
    view->setBandType (5, 3);
    EXPECT_EQ (view->qCaption.getText(), "RESONANCE");
    EXPECT_TRUE (view->slopeChoice.isEnabled());
    view->setBandType (5, 2);
    EXPECT_EQ (view->qCaption.getText(), "SLOPE (S)");
    EXPECT_FALSE (view->slopeChoice.isEnabled());
    EXPECT_FLOAT_EQ (view->slopeChoice.getAlpha(), 0.4f);
}
