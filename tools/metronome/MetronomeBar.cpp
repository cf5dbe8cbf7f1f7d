/*
 * Turns clicks, drags, typing and menu choices on the metronome strip into writes to the
 * processor's shared settings, and shows those settings and the engine's snapshot in return. User
 * input is stored at once, while refresh() carries state the other way and has to be called
 * repeatedly, because the lit beat and a host's tempo change without any input here. The tempo
 * field keeps the two directions apart: setValue() reports a change and setState() just shows one.
 * Menus answer later with a number, so the method that builds a menu and the one that handles its
 * result must agree on the numbering.
 */
#include "tools/metronome/MetronomeBar.h"

#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "tools/WheelSteps.h"
#include "tools/controls/ControlsPanel.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zarnel::ui
{

namespace
{
// Typed, dragged, scrolled and stepped tempos are clamped to these limits, which also decide
// whether Half Tempo and Double Tempo can be chosen.
constexpr double minBpm = 30.0, maxBpm = 300.0;

double clampBpm (double bpm)
{
    return juce::jlimit (minBpm, maxBpm, bpm);
}

/** Rounds to a whole number, halves away from zero. */
double roundHalfAway (double x)
{
    return std::round (x);
}

struct Signature
{
    int beats, note;
};

// A preset's menu number is its index here plus 1, so 6/8 at index 8 is item 9. The numbers must
// stay below 101, where the beat counts begin.
constexpr Signature signaturePresets[] = { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
                                           { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 } };
constexpr int numSignaturePresets = (int) std::size (signaturePresets);
// Menu numbers for these are 200 plus the note, such as 208 for 1/8, and the handler accepts a
// note just when it is in this table.
constexpr int beatNotes[] = { 2, 4, 8, 16 };

// The index is the value stored in countIn. Both the menu and the range its handler accepts follow
// the length of this table.
const char* const countInNames[] = { "Off", "1 Bar", "2 Bars" };

juce::String signatureText (int beats, int note)
{
    return juce::String (beats) + "/" + juce::String (note);
}
} // namespace

juce::String formatBpm (double bpm)
{
    const double whole = std::round (bpm);
    // 119.96 is 0.04 from 120 and shows as "120", while 119.9 keeps its decimal. The field's
    // editor opens with this same text.
    if (std::abs (bpm - whole) < 0.05)
        return juce::String ((juce::int64) whole);
    return juce::String (bpm, 1);
}

juce::String metronomeVolumeText (double value)
{
    // The negated test also sends NaN to "Off", and it keeps 0 away from the logarithm.
    if (! (value > 0.0))
        return "Off";
    // The slider position is squared before the conversion: 0.7 becomes 0.49 and reads -6.2 dB,
    // and 1.0 reads 0.0 dB. Tiny positions stop at -100 dB.
    const double db = juce::jmax (-100.0, 20.0 * std::log10 (value * value));
    return juce::String (db, 1) + " dB";
}

//==============================================================================
BpmField::BpmField()
{
    editor.setJustification (juce::Justification::centred);
    // Five characters hold the longest tempo in range with one decimal, such as 299.9. Whether the
    // text makes a usable number is decided in commitEdit().
    editor.setInputRestrictions (5, "0123456789.");
    editor.setFont (makeFont (14.0f, true));
    editor.setSelectAllWhenFocused (true);
    editor.onReturnKey = [this] { commitEdit(); };
    editor.onEscapeKey = [this] { cancelEdit(); };
    editor.onFocusLost = [this] { commitEdit(); };
    // Added without being shown; showEditor() makes it visible for the length of an edit.
    addChildComponent (editor);

    editable = false; // so that the first state applies the cursor and tooltip
    setState (value, true);
}

void BpmField::setValue (double bpm)
{
    // A drag or scroll that ends on the same tempo, for instance at a limit, causes neither a
    // repaint nor a report.
    if (std::abs (bpm - value) < 1e-6)
        return;
    value = bpm;
    repaint();
    if (onChange)
        onChange (bpm);
}

void BpmField::setState (double bpm, bool canEdit)
{
    // refresh() comes through here again and again, mostly with nothing new, so an unchanged state
    // leaves the cursor, tooltip and pixels alone.
    if (std::abs (bpm - value) < 1e-6 && canEdit == editable)
        return;

    value = bpm;
    editable = canEdit;
    setMouseCursor (editable ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    setTooltip (editable ? "Tempo: drag up or down, scroll, or double-click to type" : "Following the DAW's tempo");
    repaint();
}

void BpmField::showEditor()
{
    editing = true;
    editor.setText (formatBpm (value), false);
    // The editor must be visible before it asks for focus, as a hidden component can't take it.
    // Selecting the text lets the first typed character replace the old tempo.
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

void BpmField::commitEdit()
{
    // Hiding the editor takes its focus away, which calls this method again. The flag is cleared
    // before that happens, so the second call ends here and one edit reports at most one tempo.
    if (! editing)
        return;
    editing = false;
    const auto typed = editor.getText();
    editor.setVisible (false);
    repaint();

    // Empty text reads as 0 and so keeps the old tempo. Other input is rounded to a tenth and then
    // clamped: 97.26 becomes 97.3, and 12 becomes 30.
    const double bpm = typed.getDoubleValue();
    if (bpm > 0.0 && std::isfinite (bpm))
        setValue (clampBpm (std::round (bpm * 10.0) / 10.0));
}

void BpmField::cancelEdit()
{
    // Cleared first: hiding the focused editor loses its focus, which must not commit.
    editing = false;
    editor.setVisible (false);
    repaint();
}

void BpmField::paint (juce::Graphics& g)
{
    // The editor covers the whole field, so the text beneath it isn't drawn.
    if (editor.isVisible())
        return;

    auto area = getLocalBounds();
    auto unit = area.removeFromRight (juce::jmin (24, area.getWidth()));

    g.setFont (makeFont (15.0f, true));
    g.setColour (editable ? Palette::text : Palette::accent);
    g.drawText (formatBpm (value), area, juce::Justification::centredRight, false);

    g.setFont (makeFont (8.5f, true).withExtraKerningFactor (0.1f));
    g.setColour (Palette::textDim);
    g.drawText ("BPM", unit.withTrimmedLeft (juce::jmin (3, unit.getWidth())), juce::Justification::centredLeft, false);
}

void BpmField::resized()
{
    editor.setBounds (getLocalBounds());
}

void BpmField::mouseDown (const juce::MouseEvent&)
{
    // Drags are measured from the tempo at the press, not from the last one set, so the rounding
    // in mouseDrag() doesn't add up over many small moves.
    dragStart = value;
}

void BpmField::mouseDrag (const juce::MouseEvent& e)
{
    if (! editable)
        return;

    // The distance grows downwards, so it is subtracted to make an upward drag raise the tempo.
    // From 120, 10 px up give 125, or 121 with Shift held, where a pixel is worth 0.1 instead of
    // 0.5.
    const double distance = (double) e.getDistanceFromDragStartY();
    const double bpm = e.mods.isShiftDown() ? std::round ((dragStart - distance * 0.1) * 10.0) / 10.0
                                            : roundHalfAway (dragStart - distance * 0.5);
    setValue (clampBpm (bpm));
}

void BpmField::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! editable)
        return;

    // Small wheel movements collect here until takeWheelSteps() reports steps of 1 BPM. The tempo
    // is made whole before they are added, so one step up from 97.3 gives 98.
    wheelAccumulator += wheel.deltaY * 8.0f;
    if (const int steps = takeWheelSteps (wheelAccumulator); steps != 0)
        setValue (clampBpm (roundHalfAway (value) + steps));
}

void BpmField::mouseDoubleClick (const juce::MouseEvent&)
{
    if (editable)
        showEditor();
}

//==============================================================================
TransportButton::TransportButton() : juce::Button ("Metronome")
{
    // The toggle state has already flipped when onClick runs, which is why the bar's handler can
    // copy it straight into running.
    setClickingTogglesState (true);
}

void TransportButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The half-pixel inset keeps the 1 px outline inside the component.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const bool on = getToggleState();

    g.setColour (on ? Palette::accent.withAlpha (down ? 0.4f : 0.25f)
                    : down ? Palette::accentDim : highlighted ? Palette::controlRaised : Palette::control);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (on ? Palette::accent : Palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    // Half the side of the stop square and the unit of the play triangle, so both scale with the
    // button. A height of 31 leaves 30 after the inset, which gives 5.4 and a square of 10.8 px.
    const float s = 0.18f * r.getHeight(), cx = r.getCentreX(), cy = r.getCentreY();
    g.setColour (on ? Palette::accent : Palette::text);

    if (on)
    {
        g.fillRoundedRectangle (juce::Rectangle<float> (2.0f * s, 2.0f * s).withCentre ({ cx, cy }), 1.5f);
    }
    else
    {
        juce::Path play;
        // The triangle reaches 0.8 units left of the centre and 1.2 right. That puts its centre of
        // area about 0.13 units off the middle, where a triangle centred by its box would be 0.33
        // off.
        play.addTriangle (cx - 0.8f * s, cy - 1.1f * s, cx - 0.8f * s, cy + 1.1f * s, cx + 1.2f * s, cy);
        g.fillPath (play);
    }
}

//==============================================================================
MetronomeBar::MetronomeBar (StrovaneAudioProcessor& p) : processor (p), settings (&p.metronomeSettings)
{
    setName ("Metronome");

    transportButton.setTooltip ("Start or stop the metronome");
    transportButton.onClick = [this] { settings->running.exchange (transportButton.getToggleState()); };
    addAndMakeVisible (transportButton);

    // Runs for tempos the user sets. refresh() uses setState(), which doesn't report, so showing a
    // host's tempo doesn't overwrite the stored one.
    bpmField.onChange = [this] (double bpm) { settings->bpm.exchange (bpm); };
    addAndMakeVisible (bpmField);

    // Taps are timed at the press, so how long the button is held has no effect on the measured
    // tempo.
    tapButton.setTriggeredOnMouseDown (true);
    tapButton.setTooltip ("Tap the tempo");
    tapButton.onClick = [this] { tap(); };
    addAndMakeVisible (tapButton);

    timeSignatureButton.setTooltip ("Time signature");
    timeSignatureButton.onClick = [this] { showTimeSignatureMenu(); };
    addAndMakeVisible (timeSignatureButton);

    volumeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    volumeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    volumeSlider.setRange (0.0, 1.0);
    volumeSlider.setDoubleClickReturnValue (true, 0.7);
    volumeSlider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    volumeSlider.setColour (juce::Slider::trackColourId, Palette::accent);
    volumeSlider.setColour (juce::Slider::backgroundColourId, Palette::controlRaised);
    volumeSlider.setColour (juce::Slider::thumbColourId, Palette::text);
    volumeSlider.textFromValueFunction = [] (double v) { return metronomeVolumeText (v); };
    // Set silently and before onValueChange is assigned, so loading the stored level doesn't write
    // it back.
    volumeSlider.setValue (settings->level.load(), juce::dontSendNotification);
    volumeSlider.setTooltip ("Metronome volume");
    volumeSlider.onValueChange = [this] { settings->level.exchange ((float) volumeSlider.getValue()); };
    addAndMakeVisible (volumeSlider);

    optionsButton.setButtonText (juce::String::fromUTF8 ("\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2"));
    optionsButton.setTooltip ("Metronome sound and options");
    optionsButton.onClick = [this] { showOptionsMenu(); };
    addAndMakeVisible (optionsButton);

    // Comes last because it needs the children set up; it also gives the time-signature button its
    // first text.
    refresh();
}

// controlsWindow is a weak pointer, so a window already closed by the user reads as null here and
// the delete does nothing.
MetronomeBar::~MetronomeBar()
{
    // The controls window dies with the bar; its modal manager lets go of it on deletion.
    delete controlsWindow.getComponent();
}

// This one test locks the tempo field, tapping, the tempo steps, the time-signature button and the
// half and double commands, so they are all released together when it turns false.
bool MetronomeBar::isFollowingHost() const
{
    return settings->followHost.load() && processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone
           && processor.getMetronomeSnapshot().followingHost;
}

void MetronomeBar::refresh()
{
    const auto snapshot = processor.getMetronomeSnapshot();
    const bool following = isFollowingHost();
    const bool running = settings->running.load();

    // A notified change would count as a click and write running back from here.
    transportButton.setToggleState (running, juce::dontSendNotification);
    bpmField.setState (following ? snapshot.tempo : settings->bpm.load(), ! following);

    tapButton.setEnabled (! following);
    timeSignatureButton.setEnabled (! following);
    timeSignatureButton.setTooltip (following ? "Following the DAW's time signature" : "Time signature");

    const int beats = following ? snapshot.beatsPerBar : settings->beats.load();
    const int note = following ? snapshot.noteValue : settings->noteValue.load();
    const auto text = signatureText (beats, note);
    if (timeSignatureButton.getButtonText() != text)
        timeSignatureButton.setButtonText (text);

    // The slider is left alone while the mouse holds it, so a refresh can't move it during a drag.
    // Otherwise it picks up level changes made elsewhere.
    if (! volumeSlider.isMouseButtonDown())
        volumeSlider.setValue (settings->level.load(), juce::dontSendNotification);

    // Lamps are numbered from 0, so -1 matches none and a stopped metronome has no lit lamp.
    const int lit = running ? snapshot.currentBeat : -1;
    const bool dimmed = running && snapshot.countInDone;
    if (lit != litLamp || beats != numLamps || dimmed != dim)
    {
        litLamp = lit;
        numLamps = beats;
        dim = dimmed;
        // A lit lamp's halo reaches 2 px beyond the lamp; the wider area makes sure an old halo is
        // painted over too.
        repaint (lampArea.expanded (3));
    }
}

void MetronomeBar::setTempo (double bpm)
{
    // The clamp makes a step up at 300 stay at 300.
    settings->bpm.exchange (clampBpm (bpm));
}

void MetronomeBar::performAction (int action)
{
    const bool following = isFollowingHost();

    // Tap and the tempo steps do nothing while the host leads, but start/stop still works. An
    // unknown number changes no setting.
    switch (action)
    {
        case 0:
            if (! following)
                tap();
            break;
        case 1:
            settings->running.exchange (! settings->running.load());
            break;
        case 2:
        case 3:
            // Rounding first puts a fractional tempo on whole numbers: 97.3 goes up to 98 or down
            // to 96.
            if (! following)
                setTempo (roundHalfAway (settings->bpm.load()) + (action == 2 ? 1.0 : -1.0));
            break;
        default:
            break;
    }

    refresh();
}

void MetronomeBar::tap()
{
    // A result that isn't above 0 means there is no tempo to take, and the stored one stays.
    const double bpm = tapTempo.tap (juce::Time::getMillisecondCounterHiRes());
    if (bpm > 0.0)
        settings->bpm.exchange (roundHalfAway (bpm));
    // A running metronome is asked to resync on every tap, including those that gave no new tempo.
    if (settings->running.load())
        processor.metronome.requestResync();
    refresh();
}

//==============================================================================
juce::PopupMenu MetronomeBar::buildTimeSignatureMenu() const
{
    const int beats = settings->beats.load(), note = settings->noteValue.load();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Time Signature");
    // Item numbers start at 1 because a menu closed without a choice returns 0.
    for (int i = 0; i < numSignaturePresets; ++i)
    {
        const auto& preset = signaturePresets[i];
        menu.addItem (i + 1, signatureText (preset.beats, preset.note), true, preset.beats == beats && preset.note == note);
    }
    menu.addSeparator();

    // The two submenus each change one half of the signature, which allows signatures outside the
    // presets: 11/16 takes items 111 and 216.
    juce::PopupMenu beatsMenu;
    for (int b = 1; b <= 16; ++b)
        beatsMenu.addItem (100 + b, juce::String (b), true, b == beats);
    menu.addSubMenu ("Beats per Bar", beatsMenu);

    juce::PopupMenu noteMenu;
    for (const int n : beatNotes)
        noteMenu.addItem (200 + n, "1/" + juce::String (n), true, n == note);
    menu.addSubMenu ("Beat Note", noteMenu);

    return menu;
}

void MetronomeBar::showMenu (juce::PopupMenu menu, juce::Component& target, void (MetronomeBar::*handler) (int))
{
    // The menu answers after this call has returned, when the bar may already be gone. The
    // callback therefore holds a weak pointer and drops the result if that is null.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [safe = juce::Component::SafePointer<MetronomeBar> (this), handler] (int result)
                        {
                            if (safe != nullptr)
                                (safe.getComponent()->*handler) (result);
                        });
}

void MetronomeBar::showTimeSignatureMenu()
{
    showMenu (buildTimeSignatureMenu(), timeSignatureButton, &MetronomeBar::handleTimeSignatureResult);
}

void MetronomeBar::handleTimeSignatureResult (int result)
{
    // Undoes the numbering of the menu: 9 stores 6/8, 105 stores 5 beats and 208 stores 1/8. A
    // dismissed menu's 0 falls through to the plain return.
    if (result >= 1 && result <= numSignaturePresets)
    {
        const auto& preset = signaturePresets[result - 1];
        settings->beats.exchange (preset.beats);
        settings->noteValue.exchange (preset.note);
    }
    else if (result >= 101 && result <= 116)
    {
        settings->beats.exchange (result - 100);
    }
    else if (std::find (std::begin (beatNotes), std::end (beatNotes), result - 200) != std::end (beatNotes))
    {
        settings->noteValue.exchange (result - 200);
    }
    else
    {
        return;
    }

    refresh();
}

juce::PopupMenu MetronomeBar::buildOptionsMenu() const
{
    const bool following = isFollowingHost();
    const double bpm = settings->bpm.load();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Metronome");

    juce::PopupMenu sounds;
    // The index is both the stored value and the offset in the menu number. A list can hold 100
    // entries before it runs into the next block, at 400 for sounds and 500 for subdivisions.
    for (int i = 0; i < metronomeSoundChoices.size(); ++i)
        sounds.addItem (300 + i, metronomeSoundChoices[i], true, settings->sound.load() == i);
    menu.addSubMenu ("Sound", sounds);

    juce::PopupMenu subdivisions;
    for (int i = 0; i < metronomeSubdivisionChoices.size(); ++i)
        subdivisions.addItem (400 + i, metronomeSubdivisionChoices[i], true, settings->subdivision.load() == i);
    menu.addSubMenu ("Subdivision", subdivisions);

    juce::PopupMenu countIn;
    for (int bars = 0; bars < (int) std::size (countInNames); ++bars)
        countIn.addItem (800 + bars, countInNames[bars], true, settings->countIn.load() == bars);
    menu.addSubMenu ("Count-In", countIn);

    menu.addItem (500, "Accent First Beat", true, settings->accent.load());
    menu.addSeparator();
    // Each item is disabled when its result would leave the range: 50 can't be halved to 25, and
    // 160 can't be doubled to 320.
    menu.addItem (700, "Half Tempo", ! following && bpm * 0.5 >= minBpm, false);
    menu.addItem (701, "Double Tempo", ! following && bpm * 2.0 <= maxBpm, false);

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        menu.addSeparator();
        menu.addItem (600, "Follow DAW Tempo", true, settings->followHost.load());
    }

    menu.addSeparator();
    menu.addItem (900, "Keys and MIDI Controls...");
    return menu;
}

void MetronomeBar::showOptionsMenu()
{
    showMenu (buildOptionsMenu(), optionsButton, &MetronomeBar::handleOptionsResult);
}

void MetronomeBar::handleOptionsResult (int result)
{
    if (result == 900)
    {
        // At most one controls window is open per bar. Once it is closed the weak pointer is null,
        // and the next choice opens a new one.
        if (auto* window = controlsWindow.getComponent())
            window->toFront (true);
        else
            controlsWindow = openControlsWindow (processor, getTopLevelComponent());
    }
    else if (result == 700)
        setTempo (std::round (settings->bpm.load() * 5.0) / 10.0);
    else if (result == 701)
        setTempo (std::round (settings->bpm.load() * 20.0) / 10.0);
    else if (result == 600)
        settings->followHost.exchange (! settings->followHost.load());
    else if (result == 500)
        settings->accent.exchange (! settings->accent.load());
    else if (result >= 800 && result < 800 + (int) std::size (countInNames))
        settings->countIn.exchange (result - 800);
    else if (result >= 400 && result < 400 + metronomeSubdivisionChoices.size())
        settings->subdivision.exchange (result - 400);
    else if (result >= 300 && result < 300 + metronomeSoundChoices.size())
        settings->sound.exchange (result - 300);
    else
        return;

    refresh();
}

//==============================================================================
void MetronomeBar::resized()
{
    auto r = getLocalBounds().reduced (4, 3);
    // Cuts a piece off one end of the remaining space, never more than is left, so a narrow bar
    // gets zero-width children instead of overlapping ones. Calls whose result is dropped make the
    // gaps. The order sets the priority: the lamps lose their room first, then the volume slider.
    const auto take = [&r] (int width, bool fromLeft)
    {
        width = juce::jmax (0, juce::jmin (width, r.getWidth()));
        return fromLeft ? r.removeFromLeft (width) : r.removeFromRight (width);
    };

    transportButton.setBounds (take (r.getHeight() + 4, true));
    take (4, true);
    bpmField.setBounds (take (62, true));
    take (4, true);
    tapButton.setBounds (take (42, true));
    take (4, true);
    timeSignatureButton.setBounds (take (44, true));

    optionsButton.setBounds (take (30, false));
    take (4, false);
    volumeSlider.setBounds (take (58, false));
    take (6, false);

    // The lamps get the rest, less up to 6 px at each end. A bar of 400 by 36 px leaves 100 px
    // here and so 88 px of lamps.
    const int inset = juce::jmin (6, r.getWidth() / 2);
    lampArea = r.withTrimmedLeft (inset).withTrimmedRight (inset);
    if (lampArea.getWidth() <= 0)
        lampArea = lampArea.withWidth (0);
}

juce::Array<juce::Rectangle<float>> MetronomeBar::lampRects (juce::Rectangle<float> area, int n)
{
    juce::Array<juce::Rectangle<float>> lamps;
    if (n <= 0 || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return lamps;

    const float gap = n <= 8 ? 4.0f : 2.0f;
    // The gaps are taken off before the width is shared out. In 88 px, 4 lamps could be 19 px wide
    // and are capped at 8, while 16 lamps with 2 px gaps come to about 3.6.
    const float size = juce::jmin (8.0f, (area.getWidth() - (float) (n - 1) * gap) / (float) n);
    if (size < 1.0f)
        return lamps;

    const float rowWidth = (float) n * size + (float) (n - 1) * gap;
    const float x0 = area.getCentreX() - rowWidth * 0.5f, y0 = area.getCentreY() - size * 0.5f;
    for (int i = 0; i < n; ++i)
        lamps.add ({ x0 + (float) i * (size + gap), y0, size, size });
    return lamps;
}

void MetronomeBar::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    paintLamps (g);
}

void MetronomeBar::paintLamps (juce::Graphics& g)
{
    const auto lamps = lampRects (lampArea.toFloat(), numLamps);
    const bool accentFirst = settings->accent.load();

    // Counts the rectangles rather than numLamps, since lampRects() returns none when they don't
    // fit.
    for (int i = 0; i < lamps.size(); ++i)
    {
        const auto lamp = lamps.getReference (i);
        const bool isAccent = accentFirst && i == 0;

        if (i == litLamp)
        {
            const auto colour = isAccent ? Palette::accent : Palette::text;
            if (dim)
            {
                g.setColour (colour.withAlpha (0.4f));
            }
            else
            {
                // The halo goes down first, so that the lamp itself is painted over it.
                g.setColour (colour.withAlpha (0.25f));
                g.fillEllipse (lamp.expanded (2.0f));
                g.setColour (colour);
            }
        }
        else
        {
            g.setColour (isAccent ? Palette::accentDim.withAlpha (0.6f) : Palette::controlRaised);
        }
        // Each branch above has left this lamp's own colour set.
        g.fillEllipse (lamp);
    }
}

} // namespace zarnel::ui
