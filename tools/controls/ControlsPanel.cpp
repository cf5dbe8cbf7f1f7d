/*
 * Shows one row per metronome action with its key and MIDI binding, and lets the user learn,
 * remove or reset them. A click on a key or MIDI box puts that row into learning. A key then
 * arrives through keyPressed, while a MIDI trigger is noticed by a timer that polls the
 * processor's learn count. Both paths store the result in the bindings, end learning and call
 * refresh, which rebuilds the buttons from the bindings. The row index doubles as the action index
 * in the bindings, and openControlsWindow wraps the panel in a dialog.
 */
#include "tools/controls/ControlsPanel.h"

#include "core/Bindings.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"

namespace zarnel::ui
{

// The order must match the action indices of the bindings, since row i reads and writes binding i.
const char* const ControlsPanel::actionNames[numRows] = { "Tap Tempo", "Metronome Start / Stop", "Tempo +1", "Tempo -1" };

namespace
{
// With margins of 20 above and below, 304 of the 344 pixels are usable. Title, header, a gap of 4,
// four rows and the buttons take 252, and two gaps of 10 leave 32 for the footer.
constexpr int panelWidth = 560, panelHeight = 344;
constexpr int titleHeight = 62, headerHeight = 18, rowHeight = 34, buttonRowHeight = 32;

const char* const footerText =
    "Keys work while Zarnel's window is in front. For MIDI, send your controller to the Zarnel track in your DAW, "
    "or turn your MIDI device on under Settings in the standalone app. To bind Tap Tempo, click its MIDI button "
    "and press your foot controller's tap switch.";

// Escape held with Shift, Ctrl or Alt does not count as cancel and is bound like another key.
bool isPlainEscape (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
           && ! mods.isAltDown();
}

/** One column of a row: the main button, then a gap of 4 and the remove button (28) at its right. */
void placeColumn (juce::Rectangle<int> column, juce::Button& main, juce::Button& remove)
{
    // The remove button takes its width first, so in a narrow column the main button is the one
    // that shrinks, down to nothing.
    const int removeWidth = juce::jmin (28, column.getWidth());
    remove.setBounds (column.removeFromRight (removeWidth));
    column.removeFromRight (juce::jmin (4, column.getWidth()));
    main.setBounds (column);
}
} // namespace

// Both pointers are borrowed, so the processor and its bindings must outlive the panel.
ControlsPanel::ControlsPanel (StrovaneAudioProcessor& p) : processor (&p), bindings (p.bindings.get())
{
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);

    const auto cross = juce::String::fromUTF8 ("\xc3\x97");

    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];

        row.key.setTooltip ("Click, then press a key");
        row.key.onClick = [this, i]
        {
            // This has to come before the new row is set, because it clears both learning rows. It
            // also ensures that at most one box is learning at a time.
            stopLearning();
            keyLearningRow = i;
            // Key presses reach keyPressed only while the panel has the keyboard focus.
            grabKeyboardFocus();
            refresh();
        };

        row.removeKey.setButtonText (cross);
        row.removeKey.setTooltip ("Remove the key");
        row.removeKey.onClick = [this, i]
        {
            stopLearning();
            // An empty key press has key code 0, which refresh takes as unbound and answers by
            // disabling the remove button.
            bindings->setKey (i, juce::KeyPress());
            refresh();
        };

        row.midi.setTooltip ("Click, then press a pedal or key on your MIDI controller");
        row.midi.onClick = [this, i]
        {
            stopLearning();
            midiLearningRow = i;
            // Remembers the count at the click, so a trigger learned earlier is not taken for the
            // answer. If it is 7 here, the timer waits until it reads something other than 7.
            learnCountAtStart = processor->midiLearnCount.load();
            startTimer (30);
            refresh();
        };

        row.removeMidi.setButtonText (cross);
        row.removeMidi.setTooltip ("Remove the MIDI control");
        row.removeMidi.onClick = [this, i]
        {
            stopLearning();
            bindings->setMidiTrigger (i, {});
            refresh();
        };

        for (auto* button : { &row.key, &row.removeKey, &row.midi, &row.removeMidi })
        {
            // A focused JUCE button answers Return with a click, so a button holding the focus
            // would swallow that key instead of letting it be learned.
            button->setWantsKeyboardFocus (false);
            addAndMakeVisible (*button);
        }
    }

    resetButton.onClick = [this]
    {
        stopLearning();
        bindings->resetToDefaults();
        refresh();
    };
    closeButton.onClick = [this]
    {
        // The search gives null when the panel is not inside a dialog, and the click then does
        // nothing.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    };
    for (auto* button : { &resetButton, &closeButton })
    {
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }

    setSize (panelWidth, panelHeight);
    refresh();
}

ControlsPanel::~ControlsPanel()
{
    stopTimer();
    // JUCE expects a component to let go of its look-and-feel before that object is destroyed.
    setLookAndFeel (nullptr);
}

// Leaves the buttons as they are, so callers follow it with refresh once the bindings are up to
// date.
void ControlsPanel::stopLearning()
{
    keyLearningRow = -1;
    midiLearningRow = -1;
    stopTimer();
}

void ControlsPanel::refresh()
{
    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];
        const auto key = bindings->getKey (i);
        const auto trigger = bindings->getMidiTrigger (i);
        const bool learningKey = keyLearningRow == i, learningMidi = midiLearningRow == i;

        row.key.setButtonText (learningKey ? "Press a key..." : controls::Bindings::keyText (key));
        row.key.getProperties().set ("accent", learningKey);
        row.removeKey.setEnabled (key.getKeyCode() != 0);

        row.midi.setButtonText (learningMidi ? "Press a pedal..." : trigger.describe());
        row.midi.getProperties().set ("accent", learningMidi);
        row.removeMidi.setEnabled (trigger.type != 0);

        // Setting a property causes no repaint, and setButtonText repaints only when the text
        // differs, so a changed accent needs this call.
        row.key.repaint();
        row.midi.repaint();
    }
}

bool ControlsPanel::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the key on to the parent components, so outside key learning Escape
    // can still close the dialog. During key learning each key is consumed, and plain Escape only
    // ends the learning.
    if (keyLearningRow < 0)
        return false;

    const int row = keyLearningRow;
    if (! isPlainEscape (key))
        bindings->setKey (row, key);

    stopLearning();
    refresh();
    return true;
}

void ControlsPanel::timerCallback()
{
    // The count is polled from the timer, so the bindings and buttons are changed here, on the
    // message thread.
    if (midiLearningRow < 0 || processor->midiLearnCount.load() == learnCountAtStart)
        return;

    const int row = midiLearningRow;
    bindings->setMidiTrigger (row, controls::MidiTrigger::unpack (processor->learnedMidiTrigger.load()));
    stopLearning();
    refresh();
}

//==============================================================================
juce::Rectangle<int> ControlsPanel::contentArea() const
{
    return getLocalBounds().reduced (22, 20);
}

// Each strip is capped at the space that is left, so a panel that is too small gets empty areas,
// not negative sizes. The header and column positions are kept for paint, which lines its text up
// with the buttons.
void ControlsPanel::resized()
{
    auto content = contentArea();
    const int W = content.getWidth();
    const int left = content.getX();

    content.removeFromTop (juce::jmin (titleHeight, content.getHeight()));
    headerRow = content.removeFromTop (juce::jmin (headerHeight, content.getHeight()));
    content.removeFromTop (juce::jmin (4, content.getHeight()));

    const int nameWidth = juce::jmin (W, 190);
    const int rest = W - nameWidth;
    // At the normal width of 516 the names take 190 and leave 326; both button columns get 157
    // with a gap of 12. The key column then starts at 212 and the MIDI column at 381.
    const int keyWidth = juce::jmax (0, juce::jmin (rest, (rest - 12) / 2));
    const int gap = juce::jmin (12, rest - keyWidth);
    const int midiWidth = rest - keyWidth - gap;
    keyColumnX = left + nameWidth;
    midiColumnX = keyColumnX + keyWidth + gap;

    // Taken from the bottom before the rows are laid out, so the rows cannot push these buttons
    // out of the panel.
    auto buttons = content.removeFromBottom (juce::jmin (buttonRowHeight, content.getHeight()));
    closeButton.setBounds (buttons.removeFromRight (juce::jmin (100, buttons.getWidth())));
    resetButton.setBounds (buttons.removeFromLeft (juce::jmin (150, buttons.getWidth())));

    for (auto& row : rows)
    {
        const auto rowArea = content.removeFromTop (juce::jmin (rowHeight, content.getHeight()));
        // Insets of 3 above and below turn a row of 34 into controls 28 high, which makes the
        // remove buttons square.
        const int y = rowArea.getY() + 3, h = juce::jmax (0, juce::jmin (rowHeight - 6, rowArea.getHeight() - 3));

        row.nameArea = { left, y, nameWidth, h };
        placeColumn ({ keyColumnX, y, keyWidth, h }, row.key, row.removeKey);
        placeColumn ({ midiColumnX, y, midiWidth, h }, row.midi, row.removeMidi);
    }

    content.removeFromTop (juce::jmin (10, content.getHeight()));
    content.removeFromBottom (juce::jmin (10, content.getHeight()));
    footerArea = content;
}

void ControlsPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panel);

    auto content = contentArea();

    g.setColour (Palette::text);
    g.setFont (makeFont (19.0f, true));
    // The two title lines use 28 + 22 = 50 of the 62 pixels that resized reserves, which leaves 12
    // above the column headers.
    g.drawText ("Metronome Controls", content.removeFromTop (28), juce::Justification::centredLeft, false);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (12.5f, false));
    g.drawText ("Click a box, then press a key or a pedal. Esc cancels.", content.removeFromTop (22),
                juce::Justification::centredLeft, false);

    g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.1f));
    // Each heading ends where the next column starts; the clamp keeps the width from going
    // negative in a narrow panel.
    const auto header = [&] (const char* text, int x, int right)
    {
        g.drawText (text, juce::Rectangle<int> (x, headerRow.getY(), juce::jmax (0, right - x), headerRow.getHeight()),
                    juce::Justification::centredLeft, false);
    };
    header ("ACTION", headerRow.getX(), keyColumnX);
    header ("KEY", keyColumnX, midiColumnX);
    header ("MIDI", midiColumnX, headerRow.getRight());

    g.setColour (Palette::text);
    g.setFont (makeFont (13.5f, false));
    for (int i = 0; i < numRows; ++i)
        g.drawText (actionNames[i], rows[(size_t) i].nameArea, juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (11.5f, false));
    g.drawFittedText (footerText, footerArea, juce::Justification::topLeft, 3, 1.0f);
}

//==============================================================================
juce::Component::SafePointer<juce::DialogWindow> openControlsWindow (StrovaneAudioProcessor& processor,
                                                                     juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Metronome Controls";
    options.dialogBackgroundColour = Palette::panel;
    // The dialog owns the panel and deletes it along with itself.
    options.content.setOwned (new ControlsPanel (processor));
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    auto* window = options.launchAsync();
    if (window != nullptr)
    {
        // JUCE 7 sizes the window for its own title bar before switching to the native one, which
        // then leaves the content larger than the panel: size and centre it again for the panel.
        window->setContentComponentSize (panelWidth, panelHeight);
        // Centring comes after the resize because it uses the window's new outer size.
        window->centreAroundComponent (centreAround, window->getWidth(), window->getHeight());
    }
    // The window deletes itself when dismissed; the safe pointer handed to the caller then turns
    // null.
    return window;
}

} // namespace zarnel::ui
