// The metronome bar and the tuner bar in a real window: the "Metronome Controls" window they open
// (one at a time, closed by Escape or its Close button), the volume slider's value pop-up under a
// real drag, the tempo editor with real keyboard focus, and repaints only on a change.

#include "tools/controls/ControlsPanel.h"
#include "tools/metronome/MetronomeBar.h"
#include "tools/tuner/TunerBar.h"

#include "core/Bindings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/UiTestSupport.h"
#include "tests/tools/PracticeBarsTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
/** A bar that counts its paints. */
template <typename Bar>
struct Counting : Bar
{
    using Bar::Bar;
    // A bar's children paint through their own paint and are not counted themselves, but
    // repainting a child that is not opaque also paints the bar beneath it, which does count.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Bar::paint (g);
    }
    int paints = 0;
};

/** A desktop window of the house look holding one bar at the editor's strip height. */
template <typename Bar>
struct BarWindow
{
    BarWindow (StrovaneAudioProcessor& processor, int barWidth) : bar (processor)
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setOpaque (true);
        // The bar gets equal margins: a 392 wide bar sits at x 20 in a 432 wide window, and 26 +
        // 28 + 26 makes the height of 80.
        window.setBounds (200, 200, barWidth + 40, 80);
        bar.setBounds (20, 26, barWidth, 28);
        window.addAndMakeVisible (bar);
        // The peer exists only from this call on; peer() and mouse() depend on it.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // Gives the window time to appear and finish its first paints before a test sends input or
        // counts anything.
        pumpMessagesFor (200);
    }

    // The look is detached while the window still exists; the members then go in reverse order,
    // the bar first, the window next and the look last.
    ~BarWindow() { window.setLookAndFeel (nullptr); }

    juce::ComponentPeer& peer() { return *window.getPeer(); }

    /** Mouse events through the window's peer, as the system would deliver them. */
    void mouse (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
    {
        // The peer expects positions relative to the window, not to the target: the bar's own (0,
        // 0) becomes (20, 26).
        const auto inWindow = window.getLocalPoint (&target, local);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        pumpMessagesFor (30);
    }

    void click (juce::Component& target, juce::Point<float> local, int clicks = 1)
    {
        // JUCE tells a press from a release by the change in the button flags, so each click is
        // one event with the left button and one without. Two clicks start about 60 ms apart,
        // close enough to count as a double click.
        for (int i = 0; i < clicks; ++i)
        {
            mouse (target, local, juce::ModifierKeys::leftButtonModifier);
            mouse (target, local, {});
        }
    }

    LookAndFeel lookAndFeel;
    juce::Component window { "host" };
    Bar bar;
};

/** The paints of a bar while a refresh runs at the editor's pace ten times, after the window settled. */
template <typename Bar, typename Tick>
int paintsDuringTicks (Counting<Bar>& bar, Tick&& tick)
{
    // Paints still pending from the set-up must be done before the counter is cleared, or they
    // would be blamed on the ticks.
    pumpMessagesFor (150);
    bar.paints = 0;
    for (int i = 0; i < 10; ++i)
    {
        tick();
        pumpMessagesFor (10);
    }
    // Repaints are delivered later by the message loop, so those the last ticks asked for need
    // this time to reach the counter.
    pumpMessagesFor (100);
    return bar.paints;
}

// Goes through the desktop's top-level components. The host window is a plain component and does
// not count, while a dialog that was merely hidden would still be found.
int countDialogWindows()
{
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        count += dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr ? 1 : 0;
    return count;
}

class PracticeBarsWindow : public ::testing::Test
{
protected:
    // Bindings go back to their defaults before and after each test, so a changed key cannot leak
    // from one test into another; the check for "T" below relies on it.
    PracticeBarsWindow() : processor ("strovane") { processor->bindings->resetToDefaults(); }
    ~PracticeBarsWindow() override { processor->bindings->resetToDefaults(); }

    PracticeProcessor processor;
};
} // namespace

//==============================================================================
TEST_F (PracticeBarsWindow, ControlsWindowOpensOnceAndEscapeClosesIt)
{
    BarWindow<MetronomeBar> host (*processor, 392);
    ASSERT_NE (host.window.getPeer(), nullptr);

    // Passing in the menu result 900 opens the controls window without having to show a menu
    // first.
    host.bar.handleOptionsResult (900);
    auto* dialog = host.bar.getControlsWindow();
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([dialog] { return dialog->isShowing(); }, 3000));
    EXPECT_EQ (dialog->getName(), "Metronome Controls");
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_EQ (dialog->getBackgroundColour(), Palette::panel);
    auto* panel = dynamic_cast<ControlsPanel*> (dialog->getContentComponent());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), 560);
    EXPECT_EQ (panel->getHeight(), 344);
    EXPECT_EQ (countDialogWindows(), 1);
    const auto centre = host.window.getScreenBounds().getCentre();
    // Two pixels of slack allow for rounding when the sizes are halved.
    EXPECT_LE (dialog->getScreenBounds().getCentre().getDistanceFrom (centre), 2) << "centred on the bar's window";

    // Asked again: the same window comes to the front instead of a second one.
    host.bar.handleOptionsResult (900);
    pumpMessagesFor (100);
    EXPECT_EQ (host.bar.getControlsWindow(), dialog);
    EXPECT_EQ (countDialogWindows(), 1);

    // Escape while a key box waits is the key being learned, not a close.
    MouseDriver (panel->getKeyButton (0)).click ({ 5.0f, 5.0f });
    // The key goes through the dialog's peer, so it takes the normal route to whatever has the
    // focus; a true result means that something consumed it.
    ASSERT_TRUE (dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpMessagesFor (100);
    EXPECT_NE (host.bar.getControlsWindow(), nullptr) << "learning cancelled, the window stays";
    EXPECT_EQ (panel->getKeyButton (0).getButtonText(), "T");

    // Idle, Escape closes it (and the window deletes itself).
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    // The pointer turning null shows that the bar noticed the closing, and the dialog count of 0
    // that the window really left the desktop.
    EXPECT_TRUE (pumpMessagesUntil ([&host] { return host.bar.getControlsWindow() == nullptr; }, 3000));
    EXPECT_EQ (countDialogWindows(), 0);

    // The Close button dismisses it too.
    host.bar.handleOptionsResult (900);
    // The old dialog has been deleted, so both pointers must be fetched again before use.
    dialog = host.bar.getControlsWindow();
    ASSERT_NE (dialog, nullptr);
    panel = dynamic_cast<ControlsPanel*> (dialog->getContentComponent());
    ASSERT_NE (panel, nullptr);
    // triggerClick only posts the click, hence the wait for the window to go.
    panel->getCloseButton().triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&host] { return host.bar.getControlsWindow() == nullptr; }, 3000));
}

TEST_F (PracticeBarsWindow, DestroyingTheBarDeletesItsControlsWindow)
{
    {
        // The inner scope destroys the bar while its controls window is still open.
        BarWindow<MetronomeBar> host (*processor, 392);
        host.bar.handleOptionsResult (900);
        ASSERT_NE (host.bar.getControlsWindow(), nullptr);
        pumpMessagesFor (100);
    }
    pumpMessagesFor (100);
    EXPECT_EQ (countDialogWindows(), 0);
}

TEST_F (PracticeBarsWindow, VolumeDragShowsItsValueAndWritesTheLevel)
{
    BarWindow<MetronomeBar> host (*processor, 392);
    auto& slider = host.bar.getVolumeSlider();
    // Counted before the press, so that the pop-up shows up as one more desktop component.
    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();

    const float y = (float) slider.getHeight() * 0.5f;
    const float x0 = (float) slider.getWidth() * 0.7f;
    host.mouse (slider, { x0, y }, juce::ModifierKeys::leftButtonModifier);
    // The button flag is still set, so this move is a drag; x = 8 lies close to the left end and
    // must give a level below 0.3.
    host.mouse (slider, { 8.0f, y }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), desktopBefore) << "the value pop-up is on the desktop";
    // Refreshing in mid-drag must not move the slider away from the value the user is holding.
    host.bar.refresh();
    EXPECT_LT (processor->metronomeSettings.level.load(), 0.3f);
    const float dragged = processor->metronomeSettings.level.load();
    EXPECT_FLOAT_EQ ((float) slider.getValue(), dragged) << "refresh leaves a held slider alone";
    host.mouse (slider, { 8.0f, y }, {});
    EXPECT_FLOAT_EQ (processor->metronomeSettings.level.load(), (float) slider.getValue());

    // Alt-click returns to 0.7.
    // (The mouse source takes the keyboard's modifiers from the global state, as a real Alt key sets them.)
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::altModifier;
    host.mouse (slider, { 20.0f, y }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    host.mouse (slider, { 20.0f, y }, juce::ModifierKeys::altModifier);
    // This state is global to the process; left set, Alt would affect the mouse events of later
    // tests.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_NEAR (processor->metronomeSettings.level.load(), 0.7f, 1e-6f);
}

TEST_F (PracticeBarsWindow, TempoEditorWithRealFocus)
{
    BarWindow<MetronomeBar> host (*processor, 392);
    auto& field = host.bar.getBpmField();
    processor->metronomeSettings.bpm.store (120.0);
    // Brings the stored 120 into the field before it is opened.
    host.bar.refresh();

    host.click (field, { 20.0f, 10.0f }, 2);
    ASSERT_TRUE (field.getEditor().isVisible());
    ASSERT_TRUE (field.getEditor().hasKeyboardFocus (false));
    for (const char c : juce::String ("95"))
        host.peer().handleKeyPress (juce::KeyPress (c, {}, c));
    // The text is "95" and not "12095": typing replaces the value the editor opened with.
    EXPECT_EQ (field.getEditor().getText(), "95");
    host.peer().handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessagesFor (100);
    EXPECT_FALSE (field.getEditor().isVisible());
    // Hiding the editor takes its focus away, and a lost focus commits in the second half of this
    // test; after Escape it must not.
    EXPECT_DOUBLE_EQ (processor->metronomeSettings.bpm.load(), 120.0) << "hiding the focused editor did not commit";

    // Typing, then a click elsewhere: the lost focus commits.
    host.click (field, { 20.0f, 10.0f }, 2);
    ASSERT_TRUE (field.getEditor().hasKeyboardFocus (false));
    for (const char c : juce::String ("88.25"))
        host.peer().handleKeyPress (juce::KeyPress (c, {}, c));
    // A plain component refuses the focus until it is told to want it, and then the editor would
    // keep its own.
    host.window.setWantsKeyboardFocus (true);
    host.window.grabKeyboardFocus();
    pumpMessagesFor (100);
    EXPECT_FALSE (field.getEditor().isVisible());
    // The tempo is kept to one decimal and a tie goes up: 88.25 becomes 88.3.
    EXPECT_DOUBLE_EQ (processor->metronomeSettings.bpm.load(), 88.3);
}

//==============================================================================
TEST_F (PracticeBarsWindow, MetronomeBarRepaintsOnlyOnAChange)
{
    BarWindow<Counting<MetronomeBar>> host (*processor, 392);
    processor->metronomeSettings.running.store (true);
    processor.run (practiceBlock);
    // Takes over the state after the first block, so that the ticks counted next find nothing new.
    host.bar.refresh();
    EXPECT_EQ (paintsDuringTicks (host.bar, [&host] { host.bar.refresh(); }), 0) << "nothing changed: no repaint";

    processor.run (24000); // the next beat
    host.bar.refresh();
    // The count starts from the 0 that the quiet ticks left behind, so a single paint is enough.
    EXPECT_TRUE (pumpMessagesUntil ([&host] { return host.bar.paints > 0; }, 2000)) << "a new beat repaints";
}

TEST_F (PracticeBarsWindow, TunerBarRepaintsOnlyOnAChange)
{
    BarWindow<Counting<TunerBar>> host (*processor, 248);
    host.bar.setOpen (true);
    TunerInternals::publish (processor->tuner, true, 440.0f);
    host.bar.update();
    EXPECT_EQ (paintsDuringTicks (host.bar, [&host] { host.bar.update(); }), 0) << "the same reading: no repaint";

    TunerInternals::publish (processor->tuner, true, 446.0f);
    host.bar.update();
    EXPECT_TRUE (pumpMessagesUntil ([&host] { return host.bar.paints > 0; }, 2000));

    // Resting stays quiet too.
    for (int tick = 0; tick < 4; ++tick)
    {
        TunerInternals::publish (processor->tuner, false, 0.0f);
        host.bar.update();
    }
    EXPECT_EQ (paintsDuringTicks (host.bar, [&host] { host.bar.update(); }), 0);
}
