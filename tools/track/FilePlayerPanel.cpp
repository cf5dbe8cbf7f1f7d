/*
 * Draws the track player and turns its controls into calls on one FilePlayer that lives in the
 * processor. Clicks, drops and the space key change the player or the processor, and
 * refreshControls() then brings the widgets back in line with that state; a 30 Hz timer does the
 * same for changes that start elsewhere. A chosen or dropped file goes through the ClipLoader to
 * clipLoaded(), which gives the player a clip and restores or flattens its Track settings. An
 * export runs as a TakeExport job, and exportCounter decides whether a job's result still counts.
 * The panel's methods and its child components share the player's atomics, so they re-read them on
 * each call and keep few copies.
 */
#include "tools/track/FilePlayerPanel.h"

#include "core/StrovaneAudioProcessor.h"
#include "tools/track/TrackFile.h"
#include "tools/track/TrackFormats.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>
#include <new>

namespace zarnel::ui
{

namespace
{
/** Every control of the panel leaves the keyboard to the editor (space bar, control keys). */
void keepOffKeyboard (juce::Component& component)
{
    // The first flag refuses the focus itself; the second keeps a click from handing the focus on
    // to a parent or child component.
    component.setWantsKeyboardFocus (false);
    component.setMouseClickGrabsKeyboardFocus (false);
}

/** The local bounds inset by half a pixel, never negative. */
juce::Rectangle<float> halfPixelInset (const juce::Component& component)
{
    // The half-pixel shift puts a 1-pixel outline exactly on whole pixels: a component 100 wide
    // gives 0.5 to 99.5. The jmax() calls keep a component of zero size from producing a negative
    // rectangle.
    return { 0.5f, 0.5f, juce::jmax (0.0f, (float) component.getWidth() - 1.0f),
             juce::jmax (0.0f, (float) component.getHeight() - 1.0f) };
}

// Capturing overrules a remaining count, so a take is either counting in or capturing here, not
// both.
bool countingIn (const zarnel::FilePlayer& player)
{
    return player.countInRemaining.load() > 0 && ! player.capturing.load();
}

/** Record mode, capturing or counting in. */
bool playerBusy (const zarnel::FilePlayer& player)
{
    return player.takeActive.load() || player.capturing.load() || countingIn (player);
}

/** A lane level on a 48 dB scale: 0 at -48 dBFS and below, 1 at 0 dBFS. */
float laneLevel (float peak)
{
    // Zero has no logarithm, so silence goes straight to the -100 dB floor instead of producing
    // minus infinity.
    const float db = peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), -100.0f) : -100.0f;
    // A peak of 0.5 is about -6 dB and gives 42 / 48 = 0.875. Peaks above 1.0 are held at 1, so a
    // bar can't grow out of its lane.
    return juce::jlimit (0.0f, 1.0f, (db + 48.0f) / 48.0f);
}

juce::String speedText (double speed)
{
    auto text = juce::String (speed, 2);
    // Two decimals are written, then trimmed: 0.5 goes from "0.50" to "0.5x". The decimal point
    // ends the loop, so 10 shrinks from "10.00" to "10." and keeps its own zero; the point is
    // dropped afterwards.
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text + "x";
}

void setAccent (juce::Button& button, bool on)
{
    // Set without a notification, so marking a button from code doesn't run its onClick.
    button.setToggleState (on, juce::dontSendNotification);
    button.getProperties().set ("accent", on);
    // Changing a property doesn't redraw a component by itself, and the toggle state may not have
    // changed, so the repaint is asked for here.
    button.repaint();
}

/** The loaded clip as one the player can own: the samples move, the overviews are copied. Null
    when memory for the copies runs out. */
std::unique_ptr<zarnel::FilePlayer::Clip> ownClip (zarnel::FilePlayer::Clip& loaded)
{
    try
    {
        auto owned = std::make_unique<zarnel::FilePlayer::Clip>();
        owned->file = loaded.file;
        owned->sampleRate = loaded.sampleRate;
        // Both peak arrays get their full size first and are then filled element by element
        // through set().
        owned->inputPeaks.assign (loaded.inputPeaks.size(), 0.0f);
        owned->outputPeaks.assign (loaded.outputPeaks.size(), 0.0f);
        for (size_t i = 0; i < loaded.inputPeaks.size(); ++i)
            owned->inputPeaks.set (i, loaded.inputPeaks[i]);
        for (size_t i = 0; i < loaded.outputPeaks.size(); ++i)
            owned->outputPeaks.set (i, loaded.outputPeaks[i]);
        owned->numPeaks = loaded.numPeaks.load();
        // Moved after the peak copies: if one of those runs out of memory, the loaded clip still
        // holds its samples. On success the loaded clip must not be used for audio again.
        owned->buffer = std::move (loaded.buffer);
        return owned;
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}
} // namespace

//==============================================================================
// Chip

FilePlayerPanel::Chip::Chip (FilePlayerPanel& owner) : panel (owner)
{
    setName ("Track Chip");
    setTooltip ("Play a file through the amp, or arm Record and press space to capture the input");
}

// Fixed parts are cut from both ends and the name takes what is left. A chip of 200 x 30 leaves
// 194 x 24 inside the border: 24 for the play button, 20 for the arrow, 6 and 4 for gaps, 40 for
// the time and 100 for the name.
void FilePlayerPanel::Chip::resized()
{
    auto area = getLocalBounds().reduced (3);
    playArea = area.removeFromLeft (juce::jmin (area.getHeight(), area.getWidth()));
    arrowArea = area.removeFromRight (20);
    area.removeFromLeft (6);
    area.removeFromRight (4);
    timeArea = area.removeFromRight (40);
    nameArea = area;

    // The panel creates the chip before the play button, so the pointer can still be null when a
    // layout happens.
    if (panel.playButton != nullptr)
        panel.playButton->setBounds (playArea);
}

void FilePlayerPanel::Chip::paint (juce::Graphics& g)
{
    const auto& player = *panel.player;
    const bool busy = playerBusy (player);
    const bool hasClip = player.hasClip();
    const auto r = halfPixelInset (*this);

    g.setColour (panel.expanded || hasClip || busy ? Palette::control : Palette::backgroundDeep);
    g.fillRoundedRectangle (r, 5.0f);

    if (busy)
        g.setColour (Palette::danger.withAlpha (0.85f));
    else if (panel.expanded)
        g.setColour (Palette::accent.withAlpha (0.7f));
    else
        g.setColour (Palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    juce::String status;
    // The order matters because the flags overlap: takeActive can be set during a count-in or a
    // capture, so "Armed" is tested after both. The clip's name appears only when none of the
    // recording states apply.
    if (countingIn (player))
        status = "Count-in";
    else if (player.capturing.load())
        status = "Recording";
    else if (player.armed.load() || player.takeActive.load())
        status = "Armed";
    else if (hasClip)
        status = player.getClip()->file.getFileNameWithoutExtension();
    else
        status = "Player";

    g.setFont (makeFont (11.5f, true));
    g.setColour (busy ? Palette::danger : hasClip ? Palette::text : Palette::textDim);
    g.drawFittedText (status, nameArea, juce::Justification::centredLeft, 1, 0.8f);

    if (hasClip || busy)
    {
        g.setFont (makeFont (10.0f, false));
        g.setColour (Palette::textDim);
        g.drawText (formatTime (player.getPosition()), timeArea, juce::Justification::centredRight, false);
    }

    const auto centre = arrowArea.toFloat().getCentre();
    const float cx = centre.x, cy = centre.y;
    juce::Path arrow;
    // The arrow points up while the panel is open and down while it is closed; y grows downwards,
    // so cy - 3 is the upper tip.
    if (panel.expanded)
        arrow.addTriangle (cx - 4.0f, cy + 2.0f, cx + 4.0f, cy + 2.0f, cx, cy - 3.0f);
    else
        arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (Palette::textDim);
    g.fillPath (arrow);

    // Comes last so the tint covers the chip's own drawing. The play button is a child and is
    // still painted on top of it.
    if (dragHover)
    {
        g.setColour (Palette::accent.withAlpha (0.18f));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (Palette::accent);
        g.drawRoundedRectangle (r, 5.0f, 1.5f);
    }
}

// Opens or closes the panel on a plain click. A drag is ignored, and so are the border and the
// gaps between the three areas; clicks on the play button go to that child instead.
void FilePlayerPanel::Chip::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    const auto p = e.getPosition();
    if (nameArea.contains (p) || timeArea.contains (p) || arrowArea.contains (p))
        panel.setExpanded (! panel.expanded);
}

bool FilePlayerPanel::Chip::isInterestedInFileDrag (const juce::StringArray& files)
{
    return panel.isInterestedInFileDrag (files);
}

void FilePlayerPanel::Chip::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void FilePlayerPanel::Chip::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

// Loads the first file and ignores the others. The hover mark is cleared here as well as in
// fileDragExit(), since a drop also ends the drag.
void FilePlayerPanel::Chip::filesDropped (const juce::StringArray& files, int, int)
{
    dragHover = false;
    repaint();
    if (! files.isEmpty())
        panel.loadFile (juce::File (files[0]));
}

//==============================================================================
// Play button

FilePlayerPanel::PlayButton::PlayButton (FilePlayerPanel& owner) : juce::Button ("Play"), panel (owner)
{
    setTooltip ("Play or pause. When Record is armed, space or play starts the take and stops it.");
}

void FilePlayerPanel::PlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // A count-in or capture counts as on even if the toggle state hasn't caught up, so the button
    // shows the pause bars in red as soon as a take runs.
    const bool takeRunning = panel.isTakeRunning();
    const bool on = getToggleState() || takeRunning;
    const auto tint = takeRunning ? Palette::danger : Palette::accent;
    const auto r = halfPixelInset (*this);

    if (on)
        g.setColour (tint.withAlpha (down ? 0.4f : 0.25f));
    else
        g.setColour (down ? Palette::accentDim : highlighted ? Palette::controlRaised : Palette::control);
    g.fillRoundedRectangle (r, 5.0f);

    g.setColour (on ? tint : Palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    if (isEnabled())
        g.setColour (on ? tint : Palette::text);
    else
        g.setColour (Palette::textDim.withAlpha (0.5f));

    const auto c = r.getCentre();
    // All symbol sizes follow the height: a 24-pixel button has a 23-pixel outline, so s is 4.14
    // and the pause bars are about 2.9 wide and 9.1 high.
    const float s = 0.18f * r.getHeight();

    if (on)
    {
        const float w = s * 0.7f, h = s * 2.2f;
        g.fillRoundedRectangle (c.x - 0.6f * s - w * 0.5f, c.y - h * 0.5f, w, h, 1.0f);
        g.fillRoundedRectangle (c.x + 0.6f * s - w * 0.5f, c.y - h * 0.5f, w, h, 1.0f);
    }
    else
    {
        juce::Path triangle;
        // The tip reaches 1.2 s to the right but the base only 0.8 s to the left, which keeps the
        // triangle's centre of mass close to the middle of the button.
        triangle.addTriangle (c.x - 0.8f * s, c.y - 1.1f * s, c.x - 0.8f * s, c.y + 1.1f * s, c.x + 1.2f * s, c.y);
        g.fillPath (triangle);
    }
}

//==============================================================================
// Waveform

FilePlayerPanel::Waveform::Waveform (zarnel::FilePlayer& p) : player (p)
{
    setName ("Track Waveform");
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    setTooltip ("Click or drag to move the playhead. With Loop on, the bar sets where playback turns around.");
}

void FilePlayerPanel::Waveform::mouseDown (const juce::MouseEvent& e)
{
    seekToX (e.position.x);
}

void FilePlayerPanel::Waveform::mouseDrag (const juce::MouseEvent& e)
{
    seekToX (e.position.x);
}

// Turns a pointer position into a play position for both click and drag. Arming alone doesn't
// block it, but without a clip, or once a take is active, counting in or capturing, the pointer is
// ignored.
void FilePlayerPanel::Waveform::seekToX (float x)
{
    if (! player.hasClip() || player.takeActive.load() || player.capturing.load() || countingIn (player))
        return;

    // Matches the mapping in paint(), where the waveform starts at x = 1 and is 2 pixels narrower
    // than the component. At a width of 402, x = 101 gives 100 / 400 = 0.25, or 15 s of a 60 s
    // clip. The jmax() prevents a division by zero, and dragging outside stops at either end.
    const double fraction = juce::jlimit (0.0, 1.0, (double) (x - 1.0f) / (double) juce::jmax (1, getWidth() - 2));
    player.setPosition (player.getLength() * fraction);
    repaint();
}

void FilePlayerPanel::Waveform::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const bool busy = playerBusy (player);
    const bool runningCountIn = countingIn (player);

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (bounds, 6.0f);
    if (busy)
    {
        g.setColour (Palette::danger.withAlpha (0.7f));
        g.drawRoundedRectangle (halfPixelInset (*this), 6.0f, 1.5f);
    }
    else
    {
        g.setColour (Palette::outline);
        g.drawRoundedRectangle (halfPixelInset (*this), 6.0f, 1.0f);
    }

    const double len = player.getLength();
    const auto* clip = player.getClip();

    // A clip without length still gets past this test while armed, counting in or capturing,
    // because the count-in text is drawn for it below. Past this point clip is not null, which the
    // peak reads depend on.
    if (clip == nullptr
        || (len <= 0.0 && ! player.capturing.load() && ! runningCountIn && ! player.armed.load()))
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (13.0f, false));
        g.drawText ("Import a file, or arm REC and press play to record the input", getLocalBounds(),
                    juce::Justification::centred, true);
        return;
    }

    const juce::Rectangle<int> inner (1, 4, getWidth() - 2, getHeight() - 8);
    auto lanes = inner;
    // With an odd height the lower lane gets the spare pixel: 101 splits into 50 and 51.
    const auto topLane = lanes.removeFromTop (inner.getHeight() / 2);
    const auto bottomLane = lanes;

    g.setColour (Palette::outline);
    g.fillRect (juce::Rectangle<int> (inner.getX() + 8, bottomLane.getY(), juce::jmax (0, inner.getWidth() - 16), 1));

    // Besides choosing the text to draw, this exit protects the divisions by len further down.
    if (len <= 0.0)
    {
        drawCountIn (g, bounds);
        return;
    }

    const int W = juce::jmax (1, inner.getWidth());
    // The peak count is read once, so all columns use the same scale even if it changes while
    // painting. At least 1 is used to keep the column arithmetic meaningful for an empty overview.
    const int B = juce::jmax (1, clip->numPeaks.load());
    const int n = (int) juce::jmin (clip->inputPeaks.size(), clip->outputPeaks.size());
    // Limits reads to entries that exist in both arrays, whatever the peak count says; with empty
    // arrays the inner loop doesn't run.
    const int last = juce::jmin (n, B);
    const float left = (float) inner.getX();
    // Position 15 s of 60 s in a width of 400 puts the playhead at 100 + 1 = 101, the x that
    // seekToX() maps back to 15 s.
    const float P = (float) (player.getPosition() / len * W) + left;
    const auto playheadColour = busy ? Palette::danger : Palette::accent;

    const float topCentre = (float) topLane.getY() + (float) topLane.getHeight() * 0.5f;
    const float bottomCentre = (float) bottomLane.getY() + (float) bottomLane.getHeight() * 0.5f;
    // Three pixels stay free above and below the loudest bar in each lane.
    const float topHalf = (float) topLane.getHeight() * 0.5f - 3.0f;
    const float bottomHalf = (float) bottomLane.getHeight() * 0.5f - 3.0f;

    // Columns are gathered by colour and filled in four calls.
    juce::RectangleList<float> inPlayed, inAhead, outPlayed, outAhead;

    for (int i = 0; i < W; ++i)
    {
        const float x = left + (float) i;
        // Spreads B peaks over W columns. With 1000 peaks on 400 columns, column 10 covers peaks
        // 25 and 26. With 100 peaks on 400 columns, from + 1 makes each column read one peak, so
        // neighbours repeat it. The 64-bit product keeps i * B from overflowing on wide views of
        // long clips.
        const int from = (int) ((juce::int64) i * B / W);
        const int to = juce::jmin (last, juce::jmax (from + 1, (int) ((juce::int64) (i + 1) * B / W)));
        float I = 0.0f, O = 0.0f;

        // Keeps the loudest peak of the column, so a short transient stays visible however many
        // peaks share a pixel.
        for (int k = from; k < to; ++k)
        {
            I = juce::jmax (I, clip->inputPeaks[(size_t) k]);
            O = juce::jmax (O, clip->outputPeaks[(size_t) k]);
        }

        // During a take the whole waveform uses the played colours, wherever the playhead is.
        const bool played = busy || P > x;
        const float a = laneLevel (I) * topHalf;
        // Bars are mirrored around the lane's centre, and those under half a pixel to each side
        // are left out, so silence draws nothing.
        if (a >= 0.5f)
            (played ? inPlayed : inAhead).addWithoutMerging ({ x, topCentre - a, 1.0f, 2.0f * a });

        const float b = laneLevel (O) * bottomHalf;
        if (b >= 0.5f)
            (played ? outPlayed : outAhead).addWithoutMerging ({ x, bottomCentre - b, 1.0f, 2.0f * b });
    }

    g.setColour (Palette::text.withAlpha (0.8f));
    g.fillRectList (inPlayed);
    g.setColour (Palette::textDim.withAlpha (0.55f));
    g.fillRectList (inAhead);
    // The output lane takes the playhead's colour, which is red while busy; the input lane keeps
    // its neutral colour.
    g.setColour (playheadColour);
    g.fillRectList (outPlayed);
    g.setColour (Palette::accentDim.withAlpha (0.6f));
    g.fillRectList (outAhead);

    const double loopStart = player.getLoopStart(), loopEnd = player.getLoopEnd();
    // A loop within 0.02 s of both ends counts as the whole clip and isn't marked: 0.01 to 59.99 s
    // of a 60 s clip shows no band.
    if (player.looping.load() && (loopStart > 0.02 || loopEnd < len - 0.02))
    {
        const float xs = (float) (loopStart / len * W) + left;
        const float xe = (float) (loopEnd / len * W) + left;
        g.setColour (Palette::accent.withAlpha (0.16f));
        // At least 1 pixel wide, so a very short loop in a long clip can still be seen.
        g.fillRect (juce::Rectangle<float> (xs, (float) inner.getY(), juce::jmax (xe - xs, 1.0f), (float) inner.getHeight()));
        g.setColour (Palette::accent);
        g.fillRect (juce::Rectangle<float> (xs, (float) inner.getY(), 1.5f, (float) inner.getHeight()));
        g.fillRect (juce::Rectangle<float> (xe - 1.5f, (float) inner.getY(), 1.5f, (float) inner.getHeight()));
    }

    const auto labelFont = makeFont (9.5f, true).withExtraKerningFactor (0.1f);
    // The label box is at most 58 x 14 and shrinks with its lane, down to nothing. Its nearly
    // opaque plate covers the bars beneath, so the labels have to be drawn after the waveform.
    const auto drawLabel = [&] (juce::Rectangle<int> lane, const juce::String& text, juce::Colour colour)
    {
        const juce::Rectangle<int> box (lane.getX() + 8, lane.getY() + 4, juce::jmax (0, juce::jmin (lane.getWidth() - 16, 58)),
                                        juce::jmax (0, juce::jmin (lane.getHeight() - 8, 14)));
        g.setColour (Palette::panel.withAlpha (0.85f));
        g.fillRoundedRectangle (box.toFloat(), 3.0f);
        g.setColour (colour);
        g.setFont (labelFont);
        g.drawText (text, box.reduced (5, 0), juce::Justification::centredLeft, false);
    };
    drawLabel (topLane, "INPUT", Palette::textDim);
    if (busy)
        drawLabel (bottomLane, "REC", Palette::danger);
    else
        drawLabel (bottomLane, "OUTPUT", Palette::textDim);

    g.setColour (playheadColour);
    g.fillRect (juce::Rectangle<float> (P - 0.75f, (float) inner.getY(), 1.5f, (float) inner.getHeight()));
    juce::Path head;
    head.addTriangle (P - 5.0f, bounds.getY() + 1.0f, P + 5.0f, bounds.getY() + 1.0f, P, bounds.getY() + 7.0f);
    g.fillPath (head);

    // Where the clip already has a length, the count is laid over the finished waveform; the exit
    // for an empty clip has drawn it otherwise.
    if (runningCountIn)
        drawCountIn (g, bounds);
}

// Shows the beat as a large number, or the armed text when there is no beat above 0. An armed but
// empty clip comes here without a count-in running.
void FilePlayerPanel::Waveform::drawCountIn (juce::Graphics& g, juce::Rectangle<float> area)
{
    const int beat = player.getCountInBeat();

    if (beat > 0)
    {
        g.setColour (Palette::danger);
        g.setFont (makeFont (42.0f, true));
        g.drawText (juce::String (beat), getLocalBounds(), juce::Justification::centred, false);
    }
    else
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (13.0f, false));
        g.drawText ("Armed - press space to record", area, juce::Justification::centred, true);
    }
}

//==============================================================================
// Loop bar

FilePlayerPanel::LoopRange::LoopRange()
{
    setName ("Loop Range");
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setTooltip ("Drag either end to set where the loop starts and stops, or drag the middle to slide it. "
                "The track itself stays intact.");
}

// Leaves 8 pixels on each side, enough for the handles, which reach 4 pixels past their time. At a
// width of 416, 15 s of 60 s lies at 8 + 400 * 0.25 = 108. Without a length the answer is the left
// margin.
float FilePlayerPanel::LoopRange::timeToX (double seconds) const
{
    const float u = (float) juce::jmax (getWidth() - 16, 0);
    if (length <= 0.0)
        return 8.0f;
    return 8.0f + u * (float) juce::jlimit (0.0, 1.0, seconds / length);
}

// Inverse of timeToX(): x = 108 at a width of 416 gives 15 s of 60 s again. Results stay within 0
// and the length, and a bar too narrow to measure gives 0.
double FilePlayerPanel::LoopRange::xToTime (float x) const
{
    const float u = (float) juce::jmax (getWidth() - 16, 0);
    if (length <= 0.0 || u <= 1.0f)
        return 0.0;
    return length * juce::jlimit (0.0, 1.0, (double) (x - 8.0f) / (double) u);
}

// Chooses what the drag will move: 1 is the start, 2 the end, 3 the whole range; 0 means no drag
// is going on.
void FilePlayerPanel::LoopRange::mouseDown (const juce::MouseEvent& e)
{
    if (length <= 0.0)
        return;

    const float px = e.position.x;
    const float xs = timeToX (start), xe = timeToX (end);

    // Each end can be grabbed within 8 pixels. The start is tested first, so it wins where the two
    // zones overlap; a press outside the range takes the nearer end.
    if (std::abs (px - xs) <= 8.0f)
        dragMode = 1;
    else if (std::abs (px - xe) <= 8.0f)
        dragMode = 2;
    else if (xs < px && px < xe)
        dragMode = 3;
    else
        dragMode = std::abs (px - xs) < std::abs (px - xe) ? 1 : 2;

    // A slide is measured from these values, not from the previous mouse event, so clamping at the
    // track's edge doesn't build up an error.
    dragAnchor = xToTime (px);
    startAtDown = start;
    endAtDown = end;
    // Applies the press at once: clicking outside the range brings the nearer end to the pointer
    // without further movement.
    mouseDrag (e);
}

void FilePlayerPanel::LoopRange::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0 || length <= 0.0)
        return;

    const double t = xToTime (e.position.x);
    // The smallest loop is 0.05 s, or the whole clip if that is shorter.
    const double m = juce::jmin (0.05, length);

    if (dragMode == 1)
    {
        // With the end at 10 s, the start stops at 9.95 s however far right the pointer goes.
        start = t < 0.0 ? 0.0 : juce::jmin (end - m, t);
    }
    else if (dragMode == 2)
    {
        // With the start at 10 s, pulling the end back to 10.02 s leaves it at 10.05 s.
        end = t >= start + m ? juce::jmin (length, t) : start + m;
    }
    else
    {
        // One clamped offset moves both ends, so the loop keeps its duration. For a loop of 10 to
        // 20 s in a 60 s clip, a drag of 50 s is cut to 40 and gives 50 to 60 s.
        const double d = juce::jlimit (-startAtDown, length - endAtDown, t - dragAnchor);
        start = startAtDown + d;
        end = endAtDown + d;
    }

    if (onChange != nullptr)
        onChange (start, end);
    repaint();
}

void FilePlayerPanel::LoopRange::mouseUp (const juce::MouseEvent&)
{
    // Going back to 0 lets refreshControls() copy the player's loop range into the bar again.
    dragMode = 0;
}

void FilePlayerPanel::LoopRange::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> track (1.0f, 6.0f, (float) getWidth() - 2.0f, (float) getHeight() - 12.0f);
    g.setColour (Palette::control);
    g.fillRoundedRectangle (track, 4.0f);

    if (length <= 0.0)
        return;

    const float xs = timeToX (start), xe = timeToX (end);
    g.setColour (Palette::accent.withAlpha (0.85f));
    // At least 2 pixels wide, so the range stays visible between handles that almost touch.
    g.fillRoundedRectangle (xs, 6.0f, juce::jmax (xe - xs, 2.0f), track.getHeight(), 4.0f);

    g.setColour (Palette::text);
    // The handles stick out 3 pixels above and below the track: at a height of 26 the track is 14
    // high and the handles 20.
    const float handleHeight = track.getHeight() + 6.0f;
    const float handleY = track.getCentreY() - handleHeight * 0.5f;
    g.fillRoundedRectangle (xs - 4.0f, handleY, 8.0f, handleHeight, 2.0f);
    g.fillRoundedRectangle (xe - 4.0f, handleY, 8.0f, handleHeight, 2.0f);

    // Below this width there is no room for two times. Each text keeps 8 pixels from its end of
    // the range, clear of the handle.
    if (xe - xs > 78.0f)
    {
        g.setFont (makeFont (10.0f, false));
        g.setColour (Palette::backgroundDeep);
        g.drawText (formatTime (start), juce::Rectangle<float> (xs + 8.0f, 6.0f, 40.0f, track.getHeight()),
                    juce::Justification::centredLeft, false);
        g.drawText (formatTime (end), juce::Rectangle<float> (xe - 48.0f, 6.0f, 40.0f, track.getHeight()),
                    juce::Justification::centredRight, false);
    }
}

//==============================================================================
// Panel

FilePlayerPanel::FilePlayerPanel (StrovaneAudioProcessor& p) : processor (p), player (&p.filePlayer)
{
    setName ("Track Player");

    // The chip isn't added to the panel as a child here; it is the parent of the play button, so
    // it has to exist first.
    chip = std::make_unique<Chip> (*this);
    playButton = std::make_unique<PlayButton> (*this);
    playButton->onClick = [this] { togglePlay(); };
    keepOffKeyboard (*playButton);
    chip->addAndMakeVisible (*playButton);

    // Capturing this is enough because the loader is a member of the panel and drops results that
    // arrive after its own end.
    clipLoader.onLoaded = [this] (auto clip, auto& error) { clipLoaded (std::move (clip), error); };

    const auto setUp = [this] (juce::Component& component, const juce::String& tooltip)
    {
        // Passing each control through setUp() keeps the space bar with the editor; a control
        // added without it could take the keyboard on a click.
        keepOffKeyboard (component);
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component))
            client->setTooltip (tooltip);
        addAndMakeVisible (component);
    };

    importButton.setButtonText ("IMPORT");
    setUp (importButton, "Open an audio file (WAV, AIFF, FLAC, MP3) to play through the amp");
    importButton.onClick = [this] { chooseImportFile(); };

    recButton.setButtonText ("REC");
    setUp (recButton, "Arm recording. Space or play starts the take and stops it. Recording disarms when the take stops.");
    // The button flips before onClick runs, so recClicked() reads the state the user has just
    // asked for. The loop button works the same way.
    recButton.setClickingTogglesState (true);
    recButton.getProperties().set ("record", true);
    recButton.onClick = [this] { recClicked(); };

    exportButton.setButtonText ("EXPORT");
    setUp (exportButton, "Save the dry take and its Track settings (amp, pedals, effects) as a WAV + .zarneltrack. "
                         "Reimporting restores those settings so you can loop and re-amp.");
    exportButton.onClick = [this] { exportClicked(); };

    loopButton.setButtonText ("LOOP");
    setUp (loopButton, "Loop between the start and end on the bar below");
    loopButton.setClickingTogglesState (true);
    // The player outlives the panel, so a newly built panel takes over the loop state, the
    // count-in and the speed instead of resetting them.
    loopButton.setToggleState (player->looping.load(), juce::dontSendNotification);
    loopButton.onClick = [this]
    {
        player->looping = loopButton.getToggleState();
        refreshControls();
    };

    countInBox.addItem ("No count-in", 1);
    countInBox.addItem ("Count 1 Bar", 2);
    countInBox.addItem ("Count 2 Bars", 3);
    // Item ids are the number of bars plus one, because a ComboBox uses id 0 for no selection: one
    // bar is id 2.
    countInBox.setSelectedId (processor.metronomeSettings.countIn.load() + 1, juce::dontSendNotification);
    setUp (countInBox, "Bars of metronome after play, before recording starts");
    countInBox.onChange = [this]
    {
        processor.metronomeSettings.countIn = juce::jlimit (0, 2, countInBox.getSelectedId() - 1);
    };

    // Index 2 is the fallback when no choice matches the player's speed. The comparison allows
    // 0.001 because the speed is stored as a float and the choices are compared as doubles.
    int speedIndex = 2;
    for (int i = 0; i < (int) speedChoices.size(); ++i)
    {
        speedBox.addItem (speedText (speedChoices[(size_t) i]), i + 1);
        if (std::abs (speedChoices[(size_t) i] - (double) player->speed.load()) <= 0.001)
            speedIndex = i;
    }
    speedBox.setSelectedItemIndex (speedIndex, juce::dontSendNotification);
    setUp (speedBox, "Playback speed (pitch follows, like tape)");
    speedBox.onChange = [this]
    {
        // The clamp turns an index of -1, which a ComboBox gives for no selection, into the first
        // choice.
        player->speed = (float) speedChoices[(size_t) juce::jlimit (0, (int) speedChoices.size() - 1,
                                                                    speedBox.getSelectedItemIndex())];
    };

    outputSettingsButton.setButtonText ("OUTPUT SETTINGS");
    setUp (outputSettingsButton, "Knobs, presets and pedals change your live sound. While a clip plays it still uses "
                                 "Track settings; your live tone stays independent.");
    // Target 0 edits the live sound (Output settings) and target 1 the track; the same numbers go
    // to the processor.
    outputSettingsButton.onClick = [this] { setEditTarget (0, true); };

    trackSettingsButton.setButtonText ("TRACK SETTINGS");
    setUp (trackSettingsButton, "Knobs, presets and pedals change only the track. While it plays, your live guitar "
                                "still uses Output settings.");
    trackSettingsButton.onClick = [this] { setEditTarget (1, true); };

    statusLabel.setFont (makeFont (11.5f, false));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setMinimumHorizontalScale (0.8f);
    setUp (statusLabel, {});
    updateEditTargetButtons();

    loopRange = std::make_unique<LoopRange>();
    keepOffKeyboard (*loopRange);
    loopRange->onChange = [this] (double start, double end)
    {
        player->setLoopRange (start, end);
        // The waveform is created just below. The bar calls onChange from a mouse drag, so the
        // waveform exists by the time this runs.
        waveform->repaint();
    };
    // Added hidden; refreshControls() shows the bar when looping is on and a clip can be played.
    addChildComponent (*loopRange);

    waveform = std::make_unique<Waveform> (*player);
    keepOffKeyboard (*waveform);
    addAndMakeVisible (*waveform);

    // Has to follow the creation of the chip, play button, loop bar and waveform: it dereferences
    // the first three and may call resized(), which lays out the waveform. The timer starts after
    // it for the same reason.
    refreshControls();
    startTimerHz (30);
}

FilePlayerPanel::~FilePlayerPanel()
{
    // The timer is stopped before members go away, since its callback reads the export job and the
    // child components.
    stopTimer();
    exportJob.reset();

    // The player lives on in the processor, so a take that is running or waiting is ended together
    // with the panel that controls it.
    if (isTakeRunning() || player->takeActive.load())
        player->stopTake();
}

bool FilePlayerPanel::isCountingIn() const noexcept
{
    return countingIn (*player);
}

bool FilePlayerPanel::isBusy() const noexcept
{
    return playerBusy (*player);
}

// Narrower than isBusy(): a take that is active but neither counting in nor capturing is busy, yet
// not running. Importing and Track settings are blocked by this test, looping and speed by the
// wider one.
bool FilePlayerPanel::isTakeRunning() const noexcept
{
    return player->capturing.load() || isCountingIn();
}

bool FilePlayerPanel::hasPlayableClip() const noexcept
{
    return player->hasClip() && ! isBusy();
}

bool FilePlayerPanel::isEditingTrack() const
{
    return processor.editTarget.load() == 1;
}

// Cuts to tenths instead of rounding: 75.48 s becomes 754 tenths, which is 1 minute, 15 seconds
// and 4 tenths, or "1:15.4".
juce::String FilePlayerPanel::formatTime (double seconds)
{
    const int t = (int) (seconds * 10.0);
    const int minutes = t / 600;
    const int secs = t / 10 - minutes * 60;
    const int tenths = t % 10;
    return juce::String (minutes) + ":" + juce::String (secs).paddedLeft ('0', 2) + "." + juce::String (tenths);
}

//==============================================================================
void FilePlayerPanel::setExpanded (bool open)
{
    if (open == expanded)
        return;
    expanded = open;
    chip->repaint();
    // Sent after the flag has changed and only for a real change, so a listener can read the new
    // state and isn't called twice for the same one.
    if (onExpandedChanged)
        onExpandedChanged();
}

// Returns true when the key was used for recording. With nothing armed and no take running it
// returns false, and the caller still has the key to handle.
bool FilePlayerPanel::handleSpaceKey (bool isRepeat)
{
    if (! (player->armed.load() || isTakeRunning()))
        return false;

    // Repeats are swallowed but do nothing; otherwise holding the space bar would start a take and
    // stop it again at once.
    if (! isRepeat)
        togglePlay();
    return true;
}

// Has three meanings in a fixed order: it finishes a running take, starts an armed one, or else
// toggles playback. The running take comes first because the armed or active flag may still be set
// during it.
void FilePlayerPanel::togglePlay()
{
    if (isTakeRunning())
    {
        finishTake();
    }
    else if (player->armed.load() || player->takeActive.load())
    {
        // A take starts with the live sound being edited, so the target goes back to Output before
        // recording begins.
        if (processor.editTarget.load() != 0)
        {
            processor.setEditTarget (0);
            if (onEditTargetChanged)
                onEditTargetChanged();
        }
        updateEditTargetButtons();
        refreshControls();

        auto& settings = processor.metronomeSettings;
        const auto snapshot = processor.getMetronomeSnapshot();
        double bpm = settings.bpm.load();
        int beats = settings.beats.load(), noteValue = settings.noteValue.load();

        // The host's tempo and metre replace the metronome's own when following is switched on,
        // the plug-in runs in a host and the snapshot says the host is being followed. All three
        // values come from one snapshot, so they belong together.
        if (settings.followHost.load() && processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone
            && snapshot.followingHost)
        {
            bpm = snapshot.tempo;
            beats = snapshot.beatsPerBar;
            noteValue = snapshot.noteValue;
        }

        const int bars = settings.countIn.load();
        // Only a count-in of one bar or more switches the metronome on; without one its running
        // flag keeps its value.
        if (bars > 0)
        {
            processor.metronome.requestRestart();
            settings.running = true;
        }

        player->startTake (bars, bpm, beats, noteValue);
        setExpanded (true);
    }
    else
    {
        // Playing turns off; stopped turns on if there is a clip. Without a clip the result is
        // false, so the button can't start an empty player.
        player->playing = ! (player->playing.load() || ! player->hasClip() || player->takeActive.load());
    }

    playButton->setToggleState (player->playing.load() || isTakeRunning(), juce::dontSendNotification);
    refreshControls();
}

void FilePlayerPanel::finishTake()
{
    // Read before stopTake(), which ends the state being tested. When something was captured and a
    // clip remains, the live settings are copied to the track, so the take plays back with the
    // sound it was played with. A take stopped during the count-in leaves the track's settings
    // alone.
    if (player->capturing.load() && player->getLength() > 0.0)
    {
        player->stopTake();
        if (player->hasClip())
            processor.copyLiveToTrack();
    }
    else
    {
        player->stopTake();
    }
}

void FilePlayerPanel::recClicked()
{
    if (recButton.getToggleState())
    {
        // An empty text means the player is armed; otherwise it holds the reason to show, and the
        // button's flip is taken back.
        const auto text = player->armRecording();
        if (text.isNotEmpty())
        {
            recButton.setToggleState (false, juce::dontSendNotification);
            showToast (text, 4000);
        }
        else
        {
            setEditTarget (0, true);
            setExpanded (true);
        }
    }
    else if (isTakeRunning())
    {
        finishTake();
    }
    else
    {
        player->disarmRecording();
    }

    refreshControls();
}

// The same button starts and cancels: while a job exists, a click drops it.
void FilePlayerPanel::exportClicked()
{
    if (exportJob == nullptr)
    {
        chooseExportFile();
        return;
    }

    ++exportCounter; // its result, should one still come, is ignored
    // With the job gone, refreshControls() below puts the button text back to "EXPORT".
    exportJob.reset();
    showToast ("Export cancelled", 2000);
    refreshControls();
}

// Switches between live sound and track, then updates the buttons, the status line and the
// listener. With announce off there is no toast, which suits a restore that shows a message of its
// own.
void FilePlayerPanel::setEditTarget (int target, bool announce)
{
    // While a take runs the live sound stays the target, whatever was asked for.
    if (target == 1 && isTakeRunning())
        target = 0;

    // An unchanged target still refreshes the widgets but sends neither callback nor toast.
    if (target == processor.editTarget.load())
    {
        updateEditTargetButtons();
        refreshControls();
        return;
    }

    processor.setEditTarget (target);
    if (onEditTargetChanged)
        onEditTargetChanged();
    updateEditTargetButtons();

    if (announce)
        showToast (target == 1 ? "Track settings: changes now apply only to the track"
                               : "Output settings: changes now apply only to your live sound",
                   2500);
    refreshControls();
}

// The timer calls this 30 times a second, so buttons and label are touched only when they differ
// from the processor's target.
void FilePlayerPanel::updateEditTargetButtons()
{
    const bool editingTrack = isEditingTrack();

    // On the first call the Track button's toggle state may already match; the missing "accent"
    // property then makes sure both buttons get their colours.
    if (trackSettingsButton.getToggleState() != editingTrack || ! trackSettingsButton.getProperties().contains ("accent"))
    {
        setAccent (outputSettingsButton, ! editingTrack);
        setAccent (trackSettingsButton, editingTrack);
    }

    const juce::String text (editingTrack
                                 ? "Editing the track. Knobs, presets and pedals change only the track; your live sound is kept."
                                 : "Editing your live sound. Knobs, presets and pedals leave the track's settings alone.");
    if (statusLabel.getText() != text)
    {
        statusLabel.setText (text, juce::dontSendNotification);
        statusLabel.setColour (juce::Label::textColourId, editingTrack ? Palette::accent : Palette::textDim);
    }
}

// Derives the state of the controls from the player, so it can be called after each change and on
// each timer tick. Toggle states are set without notification; otherwise a refresh could run the
// click handlers again.
void FilePlayerPanel::refreshControls()
{
    const bool busy = isBusy();
    const bool takeRunning = isTakeRunning();
    const bool playable = hasPlayableClip();

    playButton->setEnabled (playable || player->armed.load() || busy);
    // Stays enabled during an export, because the button then cancels it.
    exportButton.setEnabled (playable || exportJob != nullptr);
    importButton.setEnabled (! takeRunning);
    trackSettingsButton.setEnabled (! takeRunning);
    loopButton.setEnabled (! busy);
    speedBox.setEnabled (! busy);

    if (exportJob == nullptr && exportButton.getButtonText() != "EXPORT")
        exportButton.setButtonText ("EXPORT");

    loopButton.getProperties().set ("accent", loopButton.getToggleState());
    loopButton.repaint();

    // REC stays lit through the whole take, even if the player's armed flag is already off.
    recButton.setToggleState (player->armed.load() || busy, juce::dontSendNotification);
    playButton->setToggleState (player->playing.load() || takeRunning, juce::dontSendNotification);

    const bool showLoopBar = loopButton.getToggleState() && playable;
    if (showLoopBar != loopRange->isVisible())
    {
        // Visibility has to change before resized(), which reads it to decide whether the status
        // label shares its row.
        loopRange->setVisible (showLoopBar);
        resized();
    }

    // During a drag the bar holds the newest range, so copying the player's values into it would
    // work against the pointer.
    if (showLoopBar && loopRange->dragMode == 0)
    {
        const double length = juce::jmax (0.0, player->getLength());
        const double start = player->getLoopStart(), end = player->getLoopEnd();
        auto& bar = *loopRange;

        // Differences under 0.1 ms are ignored, so rounding doesn't cause a repaint on each timer
        // tick.
        if (std::abs (bar.length - length) >= 1e-4 || std::abs (bar.start - start) >= 1e-4 || std::abs (bar.end - end) >= 1e-4)
        {
            bar.length = length;
            bar.start = start;
            bar.end = end;
            bar.repaint();
        }
    }

    chip->repaint();
}

void FilePlayerPanel::showToast (const juce::String& text, int milliseconds)
{
    // The toast belongs to the whole editor; while the panel isn't inside one, the message is
    // skipped.
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        toast.show (*editor, text, milliseconds);
}

//==============================================================================
// Loading clips

void FilePlayerPanel::chooseImportFile()
{
    const auto folder = player->hasClip() ? player->getClip()->file.getParentDirectory()
                                          : juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // Kept in a member because the chooser has to outlive this method while its window is open.
    fileChooser = std::make_unique<juce::FileChooser> ("Open an audio file", folder,
                                                       player->formatManager.getWildcardForAllFormats(), true);
    juce::Component::SafePointer<FilePlayerPanel> safe (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& chooser)
                              {
                                  const auto result = chooser.getResult();
                                  // The window can close after the panel is gone, and a cancelled
                                  // choice gives an empty File; neither loads anything.
                                  if (safe != nullptr && result != juce::File())
                                      safe->loadFile (result);
                              });
}

void FilePlayerPanel::loadFile (const juce::File& file)
{
    // The long display time covers slow files; clipLoaded() shows its own message when the result
    // arrives.
    showToast ("Loading " + file.getFileName() + "...", 30000);
    clipLoader.load (file);
}

// Takes over the newest load. The player's current clip is replaced only after the new one could
// be copied, so a failed load, or a lack of memory, leaves it as it was.
void FilePlayerPanel::clipLoaded (std::shared_ptr<zarnel::FilePlayer::Clip> clip, const juce::String& error)
{
    if (clip != nullptr)
    {
        // Copied first, because the error message below still needs the name after the clip has
        // been released.
        const auto name = clip->file.getFileName();
        auto owned = ownClip (*clip);
        clip.reset();

        if (owned == nullptr)
        {
            showToast ("Couldn't read " + name, 4000);
            return;
        }

        // Copied before owned is moved into the player, as the settings and the toast need the
        // file afterwards.
        const auto file = owned->file;
        player->setClip (std::move (owned));

        // A text means settings were restored for this file; an empty one leads to a flat track,
        // so the previous clip's settings don't carry over.
        const auto text = restoreTrackSettings (file);

        if (text.isNotEmpty())
        {
            showToast (text, 2500);
        }
        else
        {
            processor.resetTrackToFlat();
            if (processor.editTarget.load() != 1)
            {
                processor.setEditTarget (1);
                if (onEditTargetChanged)
                    onEditTargetChanged();
            }
            updateEditTargetButtons();
            refreshControls();
            // Set after the target switch and followed by another callback, so the listener hears
            // of the flat track even when the track was already the target.
            processor.trackIsFlat = true;
            if (onEditTargetChanged)
                onEditTargetChanged();
            showToast (file.getFileName() + juce::String::fromUTF8 (" \xe2\x80\x94 Track flat (file as-is)"), 2500);
        }

        setExpanded (true);
    }
    else
    {
        showToast (error, 4000);
    }

    refreshControls();
    chip->repaint();
    // A closed panel skips these repaints; the chip is redrawn either way.
    if (expanded)
    {
        repaint();
        waveform->repaint();
    }
}

bool FilePlayerPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return hasTrackFormatFile (files, player->formatManager);
}

void FilePlayerPanel::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void FilePlayerPanel::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void FilePlayerPanel::filesDropped (const juce::StringArray& files, int, int)
{
    dragHover = false;
    repaint();
    if (! files.isEmpty())
        loadFile (juce::File (files[0]));
}

//==============================================================================
// Exporting takes

void FilePlayerPanel::chooseExportFile()
{
    // The getClip() below relies on this test, and an active take can't be exported.
    if (! player->hasClip() || player->takeActive.load())
        return;

    fileChooser = std::make_unique<juce::FileChooser> ("Export the take with Track settings",
                                                       defaultExportFile (player->getClip()->file), "*.wav", true);
    juce::Component::SafePointer<FilePlayerPanel> safe (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe] (const juce::FileChooser& chooser)
                              {
                                  const auto result = chooser.getResult();
                                  if (safe != nullptr && result != juce::File())
                                      safe->exportToChosenFile (result);
                              });
}

void FilePlayerPanel::exportToChosenFile (const juce::File& chosen)
{
    const auto target = exportTargetFor (chosen);

    if (! target.askBeforeReplacing)
    {
        // No further question is needed for this target, so the export starts directly.
        startExport (target.file);
        return;
    }

    // The dialog confirmed another name: replacing this existing file needs its own yes.
    juce::Component::SafePointer<FilePlayerPanel> safe (this);
    // The answer comes after this method has returned, so the callback keeps its own copy of the
    // file.
    const auto file = target.file;
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle ("Replace " + file.getFileName() + "?")
                                      .withMessage (file.getFileName() + " already exists in "
                                                    + file.getParentDirectory().getFileName()
                                                    + ". The export would replace it.")
                                      .withButton ("Replace")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (this),
                                  [safe, file] (int result)
                                  {
                                      // The first button, Replace, gives 1; Cancel or closing the
                                      // box starts nothing.
                                      if (safe != nullptr && result == 1)
                                          safe->startExport (file);
                                  });
}

void FilePlayerPanel::startExport (const juce::File& target)
{
    const auto* clip = player->getClip();
    // Checked again because dialogs may have been open in between: the clip may have gone, a take
    // begun or another export started.
    if (clip == nullptr || player->takeActive.load() || exportJob != nullptr)
        return;

    // Each export gets its own number. Cancelling or starting another raises the counter, so a
    // late result with an old number is dropped in onDone.
    const int n = ++exportCounter;
    juce::Component::SafePointer<FilePlayerPanel> safe (this);
    const auto name = target.getFileName();

    auto onDone = [safe, n, name] (const juce::String& result)
    {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->exportCounter != n)
            return;

        // An empty result means success. The text is built before the reset because the job was
        // given this callback, and its captured name may go away together with the job.
        const auto text = result.isNotEmpty() ? result : "Exported " + name + " with Track settings";
        panel->exportJob.reset();
        panel->showToast (text, 3500);
        panel->refreshControls();
    };

    // The loop flag and both loop ends are read once here, so moving the loop bar later doesn't
    // alter a running export.
    exportJob = std::make_unique<TakeExport> (clip->buffer, clip->sampleRate, target, processor.getTrackSettings(),
                                              player->looping.load(), player->getLoopStart(), player->getLoopEnd(),
                                              std::move (onDone));
    // The job is stored before its thread starts, so a second call already finds it and returns.
    exportJob->startThread();
    refreshControls();
}

juce::String FilePlayerPanel::restoreTrackSettings (const juce::File& audioFile)
{
    // Fully qualified because the plain name would find this member function and call it again.
    const auto text = zarnel::ui::restoreTrackSettings (processor, audioFile, [this] { setEditTarget (1, false); });

    if (text.isNotEmpty())
    {
        // refreshControls() goes by the button's toggle state, not the player's flag, so a
        // restored loop setting has to be copied to the button here.
        loopButton.setToggleState (player->looping.load(), juce::dontSendNotification);
        // Sent in addition to setEditTarget(), which stays silent if the track was already the
        // target.
        if (onEditTargetChanged)
            onEditTargetChanged();
    }
    return text;
}

//==============================================================================
void FilePlayerPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundDeep);
    g.setColour (Palette::outline);
    g.fillRect (0, 0, getWidth(), 1);

    g.setFont (makeFont (12.5f, true));
    if (player->hasClip() || player->takeActive.load())
    {
        g.setColour (Palette::text);
        g.drawText (formatTime (player->getPosition()) + " / " + formatTime (player->getLength()), timeArea,
                    juce::Justification::centredRight, true);
    }
    else
    {
        g.setColour (Palette::textDim);
        g.drawText ("0:00.0 / 0:00.0", timeArea, juce::Justification::centredRight, true);
    }
}

// The children cover most of the panel, so the drop highlight is drawn on top of them instead of
// in paint().
void FilePlayerPanel::paintOverChildren (juce::Graphics& g)
{
    if (! dragHover)
        return;

    g.setColour (Palette::accent.withAlpha (0.12f));
    g.fillAll();
    g.setColour (Palette::accent);
    g.drawRect (getLocalBounds(), 2);
}

// Both rows are filled from their ends and the flexible part takes the rest. At a width of 700 the
// first row has 672 pixels: 270 go to the left group, 254 to the right one, and 148 less a margin
// of 12 remain for the time.
void FilePlayerPanel::resized()
{
    auto area = getLocalBounds().reduced (14, 8);

    auto row = area.removeFromTop (26);
    importButton.setBounds (row.removeFromLeft (78));
    row.removeFromLeft (6);
    recButton.setBounds (row.removeFromLeft (52));
    row.removeFromLeft (6);
    exportButton.setBounds (row.removeFromLeft (118));
    row.removeFromLeft (10);
    speedBox.setBounds (row.removeFromRight (72));
    row.removeFromRight (6);
    loopButton.setBounds (row.removeFromRight (62));
    row.removeFromRight (6);
    countInBox.setBounds (row.removeFromRight (108));
    timeArea = row.withTrimmedRight (juce::jmin (12, row.getWidth()));

    area.removeFromTop (6);
    row = area.removeFromTop (26);
    outputSettingsButton.setBounds (row.removeFromLeft (136));
    row.removeFromLeft (4);
    trackSettingsButton.setBounds (row.removeFromLeft (128));
    row.removeFromLeft (10);
    if (loopRange->isVisible())
    {
        const int w = row.getWidth();
        // The loop bar gets half of the remaining row but at least 240 pixels, unless the row is
        // shorter. With 394 left it takes 240, and the label keeps 146 after the gap of 8.
        loopRange->setBounds (row.removeFromRight (juce::jmin (w, juce::jmax (w / 2, 240))));
        row.removeFromRight (8);
    }
    statusLabel.setBounds (row);

    area.removeFromTop (6);
    waveform->setBounds (area);
}

void FilePlayerPanel::timerCallback()
{
    // A full take is noticed here instead of through a click, then kept and given the live
    // settings, as finishTake() does for a take stopped by hand.
    if (player->takeFull.load())
    {
        player->keepTake();
        if (player->hasClip())
            processor.copyLiveToTrack();
    }

    updateEditTargetButtons();

    // Playback and takes can start or stop without a click on the button, so its state is compared
    // on each tick.
    const bool active = player->playing.load() || isTakeRunning();
    if (playButton->getToggleState() != active)
        playButton->setToggleState (active, juce::dontSendNotification);

    if (exportJob != nullptr)
    {
        // Progress runs from 0 to 1: 0.426 shows as "CANCEL 43%". The text is set only when the
        // rounded number changes.
        const auto text = "CANCEL " + juce::String (juce::roundToInt (exportJob->getProgress() * 100.0f)) + "%";
        if (exportButton.getButtonText() != text)
            exportButton.setButtonText (text);
    }

    const int countInId = processor.metronomeSettings.countIn.load() + 1;
    // Follows a count-in changed elsewhere; without a notification, onChange doesn't write the
    // value back.
    if (countInBox.getSelectedId() != countInId)
        countInBox.setSelectedId (countInId, juce::dontSendNotification);

    chip->repaint();
    playButton->repaint();
    if (expanded && (player->hasClip() || isBusy()))
    {
        waveform->repaint();
        // Only the time display is redrawn here, not the whole panel, which keeps the 30 ticks a
        // second cheap.
        repaint (timeArea);
    }

    refreshControls();
}

} // namespace zarnel::ui
