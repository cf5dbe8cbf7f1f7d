// The gate screen's live half: the 60 Hz pull of the gate's meter history, the level-history
// display with its threshold and close lines, the IN/GR/OUT meters, the status in the header,
// the line drags and the wheel, Learn, and the home screen's picture.

#include "views/roruz/RoruzProductView.h"

#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/BandedGradient.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
const juce::Colour displayTop { 0xff0f1216 }, displayBottom { 0xff090a0d }, tagFill { 0xff0b0d10 };

// Learn ends when either budget runs out: 400 new frames, or 240 ticks, which is 4 seconds at 60
// Hz. The tick budget ends it when the gate delivers no frames.
constexpr int learnFrames = 400, learnTicks = 240;
// In dB; at 60 ticks a second a bar falls 48 dB per second.
constexpr float meterFallPerTick = 0.8f;
constexpr int holdRenewTicks = 90;

const char* const noSidechainPrefix = "NO SIDECHAIN  -  ";
const char* const noSidechainShort = "NO SC  -  ";

juce::String oneDecimal (float value)
{
    return juce::String (value, 1);
}

/** A level or a reduction with one decimal; "-inf" at -99 dB and below (a gate closed to
    silence reports its gain as -180 dB). */
juce::String levelText (float dB)
{
    return dB <= -99.0f ? juce::String ("-inf") : oneDecimal (dB);
}

// Used both to test whether the status fits and to place the lamp beside it, so the two agree on
// the rounded width.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::roundToInt (font.getStringWidthFloat (text));
}
} // namespace

//==============================================================================
juce::Rectangle<float> RoruzProductView::getDisplayArea() const
{
    // A 1080 x 640 view gives a display of 924 x 392. A view too small for the margins gives size
    // 0, not a negative one.
    return { 16.0f, 68.0f, juce::jmax (0.0f, (float) getWidth() - 156.0f), juce::jmax (0.0f, (float) getHeight() - 248.0f) };
}

juce::Rectangle<float> RoruzProductView::getMeterArea() const
{
    const auto d = getDisplayArea();
    return { d.getRight() + 12.0f, d.getY(), 112.0f, d.getHeight() };
}

float RoruzProductView::levelToY (float dB) const
{
    const auto d = getDisplayArea();
    // 0 dB lies 8 pixels below the top edge and -84 dB lies 8 pixels above the bottom; levels
    // outside that range are pinned to its ends. In a 392 pixel display the span is 376, so -42 dB
    // is at y = 68 + 8 + 188 = 264.
    return d.getY() + 8.0f + (juce::jlimit (-84.0f, 0.0f, dB) / -84.0f) * juce::jmax (0.0f, d.getHeight() - 16.0f);
}

float RoruzProductView::yToLevel (float y) const
{
    const auto d = getDisplayArea();
    const float span = juce::jmax (0.0f, d.getHeight() - 16.0f);
    if (span <= 0.0f)
        return 0.0f; // no line can be dragged on so low a display
    // The inverse of levelToY, but without its limits: a y above the 0 dB position gives a
    // positive level. Callers clamp the result to the range of their parameter.
    return -(y - (d.getY() + 8.0f)) / span * 84.0f;
}

//==============================================================================
void RoruzProductView::timerCallback()
{
    // Both values are cached here once per tick, and the painting code reads the cached copies.
    isOn = readOn();
    sidechainConnected = processor != nullptr && processor->isSidechainConnected();

    if (processor != nullptr)
        if (const auto* history = processor->fxEngine.getGateMeters())
        {
            // read fills frames before takeNewFrames runs, so that method and updateMeters both
            // work on this tick's data. With no gate history the old frames and meter values stay.
            takeNewFrames (history->read (frames.data(), numFrames));
            updateMeters();
        }

    // Repaints the three live regions and not the whole view.
    repaint (getDisplayArea().getSmallestIntegerContainer());
    repaint (getMeterArea().getSmallestIntegerContainer());
    repaint (0, 0, getWidth(), 56);
}

void RoruzProductView::takeNewFrames (std::uint32_t count)
{
    // A counter that went backwards means the gate was reset: all it holds is new.
    const std::uint32_t fresh = count < lastWriteCount ? count : count - lastWriteCount;
    // Kept up to date even when Learn is idle, so that a new Learn counts only frames that arrive
    // after it starts.
    lastWriteCount = count;

    if (learnFramesLeft <= 0)
        return;

    // The newest frames are at the end of the array. If more arrived than it holds, only the last
    // numFrames can still be examined or counted.
    const int taken = (int) juce::jmin<std::uint32_t> (fresh, (std::uint32_t) numFrames);
    for (int i = numFrames - taken; i < numFrames; ++i)
        learnMax = juce::jmax (learnMax, frames[(size_t) i].detectorDb);
    learnFramesLeft -= taken;
    learnTicksLeft -= 1;

    // If both budgets run out in the same tick, the frame budget wins and the result is used.
    if (learnFramesLeft < 1 || learnTicksLeft <= 0)
        finishLearn (learnFramesLeft < 1);
}

void RoruzProductView::startLearn()
{
    learnFramesLeft = learnFrames;
    // Starts below every level that finishLearn accepts, so a Learn that heard nothing is
    // recognised there.
    learnMax = -100.0f;
    learnTicksLeft = learnTicks;
    learnButton.setButtonText ("Listening...");
    learnButton.setEnabled (false);
}

void RoruzProductView::finishLearn (bool fromFrameBudget)
{
    learnFramesLeft = 0;
    // The button is restored before the early return, so that it becomes usable again after a
    // Learn without a result too.
    learnButton.setButtonText ("Learn");
    learnButton.setEnabled (true);

    // A timeout, or a peak at or below -99 dB, leaves the threshold as it was.
    if (! fromFrameBudget || learnMax <= -99.0f)
        return;

    if (auto* threshold = parameter ("roruzThresh"))
    {
        threshold->beginChangeGesture();
        // The threshold goes 6 dB above the loudest key level heard: a peak of -50 dB gives -44
        // dB, and a peak of -3 dB is held at 0 dB. The gesture around it lets the host record one
        // complete edit.
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (juce::jlimit (-80.0f, 0.0f, learnMax + 6.0f)));
        threshold->endChangeGesture();
    }
}

void RoruzProductView::updateMeters()
{
    float inMax = -100.0f, outMax = -100.0f, grMin = 0.0f;
    bool open = false;
    // Looks at the six newest frames, so a short peak or opening between two ticks is not lost
    // when few frames arrive. Gain is negative while reducing, which is why its strongest value is
    // the minimum.
    for (int i = numFrames - 6; i < numFrames; ++i)
    {
        const auto& f = frames[(size_t) i];
        inMax = juce::jmax (inMax, f.inputDb);
        outMax = juce::jmax (outMax, f.outputDb);
        grMin = juce::jmin (grMin, f.gainDb);
        open = open || f.open > 0.5f;
    }

    // A rise shows at once and a fall is gradual. The bar may dip up to 0.8 dB below a steady
    // level and is lifted back on the next tick, so it cannot sink without end.
    inDisplay = inMax > inDisplay ? inMax : inDisplay - meterFallPerTick;
    outDisplay = outMax > outDisplay ? outMax : outDisplay - meterFallPerTick;
    gainReduction = grMin;
    gateOpen = open;

    // On every 91st tick, about 1.5 seconds, both held values are replaced by the current peaks
    // even if those are lower. A new peak in between raises the held value but does not restart
    // the count.
    if (++holdTicks > holdRenewTicks)
    {
        inHold = inMax;
        outHold = outMax;
        holdTicks = 0;
    }
    else if (inMax > inHold)
    {
        inHold = inMax;
        outHold = juce::jmax (outHold, outMax);
    }
    else if (outMax > outHold)
    {
        outHold = outMax;
    }
}

//==============================================================================
void RoruzProductView::paintDisplay (juce::Graphics& g)
{
    const auto d = getDisplayArea();
    if (d.isEmpty())
        return;

    fillRoundedVerticalGradient (g, d, 6.0f, displayTop, displayBottom);

    // The clip holds for the rest of the method; lines, tags and the shading of closed stretches
    // may reach past the display's edge.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (d.toNearestInt());

    // Level grid.
    g.setFont (makeFont (10.0f, true));
    for (int dB = 0; dB >= -72; dB -= 12)
    {
        const float y = (float) juce::roundToInt (levelToY ((float) dB));
        g.setColour (juce::Colours::white.withAlpha (dB == 0 ? 0.1f : 0.045f));
        g.drawHorizontalLine ((int) y, d.getX(), d.getRight());
        g.setColour (Palette::textDim.withAlpha (0.6f));
        g.drawText (juce::String (dB), juce::Rectangle<float> (d.getX() + 6.0f, y + 1.0f, 30.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }

    // numFrames points have numFrames - 1 gaps between them, which puts the newest frame exactly
    // on the right edge.
    const float step = d.getWidth() / (float) (numFrames - 1);
    auto xAt = [&] (int i) { return d.getX() + (float) i * step; };

    // Closed stretches.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    for (int i = 0; i < numFrames;)
    {
        if (frames[(size_t) i].open > 0.5f)
        {
            ++i;
            continue;
        }
        // A whole run of closed frames becomes one rectangle. Separate translucent ones could show
        // seams or darker overlaps where they meet. A run that lasts to the newest frame ends one
        // step past the right edge and is clipped.
        const int k = i;
        while (i < numFrames && frames[(size_t) i].open <= 0.5f)
            ++i;
        g.fillRect (juce::Rectangle<float> (xAt (k), d.getY(), (float) (i - k) * step, d.getHeight()));
    }

    // A trace through every frame. A point between two neighbours at the same height lies on
    // the straight line between them and is left out: flat stretches (a gate open at 0 dB, a
    // silent input on the floor) then cost one segment instead of hundreds.
    auto trace = [&] (auto level, bool closed)
    {
        juce::Path path;
        path.preallocateSpace (3 * (numFrames + 3));
        float previousY = levelToY (level (frames[0]));
        if (closed)
        {
            // A closed trace starts and ends on the bottom edge, so that the area under the curve
            // can be filled.
            path.startNewSubPath (d.getX(), d.getBottom());
            path.lineTo (xAt (0), previousY);
        }
        else
        {
            path.startNewSubPath (xAt (0), previousY);
        }
        for (int i = 1; i < numFrames; ++i)
        {
            const float y = levelToY (level (frames[(size_t) i]));
            const bool last = i == numFrames - 1;
            // last is tested first because the final frame has no successor to read. Heights of
            // 10, 10, 10, 20 drop the second point and keep the third, where the line starts to
            // bend. Comparing pixel heights and not levels also merges everything below -84 dB
            // into one flat line.
            if (last || y != previousY || levelToY (level (frames[(size_t) i + 1])) != y)
                path.lineTo (xAt (i), y);
            previousY = y;
        }
        if (closed)
        {
            path.lineTo (d.getRight(), d.getBottom());
            path.closeSubPath();
        }
        return path;
    };

    using Frame = zarnel::Roruz::MeterFrame;
    const auto input = trace ([] (const Frame& f) { return f.inputDb; }, true);
    g.setColour (Palette::textDim.withAlpha (0.22f));
    g.fillPath (input);
    g.setColour (Palette::textDim.withAlpha (0.45f));
    g.strokePath (input, juce::PathStrokeType (1.0f));

    const auto output = trace ([] (const Frame& f) { return f.outputDb; }, true);
    fillPathWithVerticalGradient (g, output, d, Palette::accent.withAlpha (0.45f), Palette::accent.withAlpha (0.12f));
    g.setColour (Palette::accent.withAlpha (0.9f));
    g.strokePath (output, juce::PathStrokeType (1.2f));

    g.setColour (RoruzColours::key.withAlpha (0.9f));
    g.strokePath (trace ([] (const Frame& f) { return f.detectorDb; }, false), juce::PathStrokeType (1.4f));
    g.setColour (Palette::danger.withAlpha (0.75f));
    g.strokePath (trace ([] (const Frame& f) { return f.gainDb; }, false), juce::PathStrokeType (1.3f));

    // Lines and their tags.
    const float thr = readValue ("roruzThresh", -45.0f);
    const float hyst = readValue ("roruzHyst", 6.0f);
    // Below 0.5 dB of hysteresis the close line would all but coincide with the threshold.
    // hitTestLines uses the same limit, so a line that is not drawn cannot be grabbed.
    const bool hasCloseLine = hyst >= 0.5f;
    const float yThr = levelToY (thr), yClose = levelToY (thr - hyst);
    const bool thresholdActive = hoverLine == 1 || dragLine == 1;
    const bool closeActive = hoverLine == 2 || dragLine == 2;

    if (hasCloseLine)
    {
        const float dashes[] { 5.0f, 4.0f };
        g.setColour (Palette::text.withAlpha (closeActive ? 0.75f : 0.4f));
        g.drawDashedLine (juce::Line<float> (d.getX(), yClose, d.getRight(), yClose), dashes, 2, 1.0f);
    }
    const float t = thresholdActive ? 2.0f : 1.5f;
    g.setColour (Palette::accent.withAlpha (thresholdActive ? 1.0f : 0.85f));
    // Centred on yThr, so the line does not shift when it thickens under the mouse.
    g.fillRect (juce::Rectangle<float> (d.getX(), yThr - t * 0.5f, d.getWidth(), t));

    const auto tagFont = makeFont (10.5f, true).withExtraKerningFactor (0.05f);
    auto tag = [&] (const juce::String& text, juce::Colour colour, float y, bool active)
    {
        const float width = tagFont.getStringWidthFloat (text) + 16.0f;
        const juce::Rectangle<float> r (d.getRight() - width - 8.0f, y - 9.0f, width, 18.0f);
        g.setColour (tagFill.withAlpha (0.92f));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (colour.withAlpha (active ? 1.0f : 0.7f));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        g.setColour (Palette::text);
        g.setFont (tagFont);
        g.drawText (text, r, juce::Justification::centred, false);
    };

    if (hasCloseLine)
    {
        const bool expand = juce::roundToInt (readValue ("roruzMode", 0.0f)) == 2;
        // Tags are 18 high, so lines less than 20 pixels apart would make them overlap. The close
        // tag then moves to 20 below the threshold tag, while its dashed line stays at the true
        // level.
        const float y = std::abs (yClose - yThr) < 20.0f ? yThr + 20.0f : yClose;
        tag ((expand ? "KNEE  " : "CLOSE  ") + oneDecimal (thr - hyst) + " dB", Palette::text, y, closeActive);
    }
    tag ("THRESHOLD  " + oneDecimal (thr) + " dB", Palette::accent, yThr, thresholdActive);

    // Legend.
    {
        const auto legendFont = makeFont (10.0f, true);
        g.setFont (legendFont);
        // Each removeFromLeft shortens the row, so every legend item starts where the previous one
        // ended, whatever the width of its label.
        auto row = juce::Rectangle<float> (d.getX() + 40.0f, d.getY() + 8.0f, 360.0f, 14.0f);
        const std::pair<const char*, juce::Colour> items[] {
            { "IN", Palette::textDim }, { "OUT", Palette::accent }, { "KEY", RoruzColours::key }, { "GAIN", Palette::danger },
        };
        for (const auto& [label, colour] : items)
        {
            const auto cell = row.removeFromLeft (10.0f);
            g.setColour (colour);
            g.fillRoundedRectangle (cell.withSizeKeepingCentre (10.0f, 3.0f), 1.5f);
            row.removeFromLeft (5.0f);
            const auto labelCell = row.removeFromLeft (legendFont.getStringWidthFloat (label) + 2.0f);
            g.setColour (Palette::textDim);
            g.drawText (label, labelCell, juce::Justification::centredLeft, false);
            row.removeFromLeft (14.0f);
        }
    }

    // Drawn last so that the shade dims everything under it. The key notice appears only while the
    // gate is on.
    if (! isOn)
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (d);
        g.setColour (Palette::textDim);
        g.setFont (makeFont (15.0f, true).withExtraKerningFactor (0.2f));
        g.drawText ("BYPASSED", d, juce::Justification::centred, false);
    }
    else if (readValue ("roruzListen", 0.0f) >= 0.5f)
    {
        g.setColour (RoruzColours::key);
        g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.1f));
        g.drawText ("LISTENING TO THE KEY", juce::Rectangle<float> (d.getX(), d.getY() + 6.0f, d.getWidth(), 18.0f),
                    juce::Justification::centred, false);
    }
}

void RoruzProductView::paintMeters (juce::Graphics& g)
{
    const auto m = getMeterArea();
    if (m.getHeight() <= 0.0f)
        return;

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (m, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (m.getX() + 0.5f, m.getY() + 0.5f, 111.0f, juce::jmax (0.0f, m.getHeight() - 1.0f), 6.0f, 1.0f);

    auto inner = juce::Rectangle<float> (m.getX() + 10.0f, m.getY() + 10.0f, 92.0f, juce::jmax (0.0f, m.getHeight() - 20.0f));
    const auto captionRow = inner.removeFromBottom (juce::jmin (16.0f, inner.getHeight()));
    const auto valueRow = inner.removeFromTop (juce::jmin (16.0f, inner.getHeight()));
    inner.removeFromTop (juce::jmin (4.0f, inner.getHeight()));
    const auto bars = inner;

    const bool expand = juce::roundToInt (readValue ("roruzMode", 0.0f)) == 2;
    const bool reducing = expand ? ! gateOpen : gateOpen;

    struct Column
    {
        const char* caption;
        float value, floor;
        bool fromTop;
        juce::Colour colour;
        juce::String valueText;
    };
    // The IN and OUT bars follow the falling display values while the numbers above them show the
    // held peaks. GR uses the current reduction for both.
    const Column columns[] {
        { "IN", inDisplay, -60.0f, false, Palette::textDim.brighter (0.3f), levelText (inHold) },
        { "GR", gainReduction, -40.0f, true, reducing ? Palette::danger : Palette::textDim.withAlpha (0.55f), levelText (gainReduction) },
        { "OUT", outDisplay, -60.0f, false, Palette::accent, levelText (outHold) },
    };

    const float columnWidth = 92.0f / 3.0f;
    for (int j = 0; j < 3; ++j)
    {
        const auto& c = columns[j];
        const float centreX = bars.getX() + columnWidth * ((float) j + 0.5f);
        const juce::Rectangle<float> track (centreX - 7.0f, bars.getY(), 14.0f, bars.getHeight());
        g.setColour (Palette::controlRaised.withAlpha (0.6f));
        g.fillRoundedRectangle (track, 3.0f);

        // IN at -15 dB on a floor of -60 fills 45 / 60 = 0.75 of the track from the bottom. GR at
        // -10 dB on a floor of -40 also gives 0.75, but it hangs from the top and fills the
        // remaining 0.25.
        const float fraction = juce::jlimit (0.0f, 1.0f, (c.value - c.floor) / -c.floor);
        const float fill = c.fromTop ? (1.0f - fraction) * track.getHeight() : fraction * track.getHeight();
        // A fill of half a pixel or less is not drawn.
        if (fill > 0.5f)
        {
            g.setColour (c.colour);
            g.fillRoundedRectangle (c.fromTop ? track.withHeight (fill) : track.withTrimmedTop (track.getHeight() - fill), 3.0f);
        }

        const auto cellX = centreX - columnWidth * 0.5f;
        g.setColour (Palette::textDim);
        g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.08f));
        g.drawText (c.caption, juce::Rectangle<float> (cellX, captionRow.getY(), columnWidth, captionRow.getHeight()),
                    juce::Justification::centred, false);
        g.setColour (Palette::text.withAlpha (0.85f));
        g.setFont (makeFont (10.0f, true));
        g.drawText (c.valueText, juce::Rectangle<float> (cellX, valueRow.getY(), columnWidth, valueRow.getHeight()),
                    juce::Justification::centred, false);
    }
}

//==============================================================================
bool RoruzProductView::isStatusLampLit() const
{
    if (! isOn)
        return false;
    const int mode = juce::roundToInt (readValue ("roruzMode", 0.0f));
    // Mode 2 turns the lamp's meaning round: it lights while the gate is not open, when
    // getStatusText says "EXPANDING".
    return mode == 2 ? ! gateOpen : gateOpen;
}

juce::String RoruzProductView::getStatusText (float available) const
{
    juce::String word;
    if (! isOn)
        word = "BYPASSED";
    else
        switch (juce::roundToInt (readValue ("roruzMode", 0.0f)))
        {
            case 1: word = gateOpen ? "DUCKING" : "IDLE"; break;
            case 2: word = gateOpen ? "IDLE" : "EXPANDING"; break;
            default: word = gateOpen ? "OPEN" : "CLOSED"; break;
        }

    // The key is set to the external input, but nothing is connected to it.
    const bool warning = juce::roundToInt (readValue ("roruzKey", 0.0f)) == 1 && ! sidechainConnected;
    const auto font = makeFont (13.0f, true);
    const int room = juce::roundToInt (available);
    auto fits = [&] (const juce::String& text) { return textWidth (font, text) <= room; };

    juce::String text = word;
    if (isOn)
        text << "   " << levelText (gainReduction) << " dB";
    if (warning)
        text = noSidechainPrefix + text;

    // The text is shortened in steps until it fits: first the gain figure goes, then the warning
    // gets its short form, and at last only the state word is left. That word is returned even if
    // it is too wide, and paintStatus then lets drawText cut it with an ellipsis.
    if (! fits (text) && isOn)
        text = warning ? noSidechainPrefix + word : word;
    if (! fits (text) && warning)
        text = noSidechainShort + word;
    if (! fits (text))
        text = word;
    return text;
}

void RoruzProductView::paintStatus (juce::Graphics& g)
{
    const int w = getWidth();
    const int resetRight = resetButton.getRight();
    // The right 118 pixels of the header are kept free. If the space between the reset button and
    // that strip is 20 pixels or less, no status is drawn.
    if (w - 118 <= resetRight + 20)
        return;

    const float left = (float) (resetRight + 12);
    const float available = (float) (w - 118) - left;
    const auto text = getStatusText (available);
    const auto font = makeFont (13.0f, true);
    // The text is aligned right, so its left end depends on its width. The lamp sits 17 pixels
    // before it: 10 for the lamp and 7 for the gap.
    const float x = left + available - (float) textWidth (font, text) - 17.0f;

    if (isStatusLampLit())
    {
        g.setColour (RoruzColours::open.withAlpha (0.3f));
        g.fillEllipse (x - 3.0f, 20.0f, 16.0f, 16.0f);
        g.setColour (RoruzColours::open);
    }
    else
    {
        g.setColour (Palette::controlRaised);
    }
    g.fillEllipse (x, 23.0f, 10.0f, 10.0f);

    g.setColour (isOn ? Palette::text : Palette::textDim);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (left, 16.0f, available, 24.0f), juce::Justification::centredRight, true);
}

//==============================================================================
int RoruzProductView::hitTestLines (juce::Point<float> p) const
{
    const auto d = getDisplayArea();
    // Returns 1 for the threshold line, 2 for the close line and 0 for neither. A result other
    // than 0 also promises that the line's parameter exists; mouseDown and mouseDoubleClick use
    // the pointer without testing it again.
    if (! d.contains (p) || d.getHeight() <= 16.0f || parameter ("roruzThresh") == nullptr)
        return 0;

    const float thr = readValue ("roruzThresh", -45.0f);
    const float hyst = readValue ("roruzHyst", 6.0f);
    const bool closeLine = hyst >= 0.5f && parameter ("roruzHyst") != nullptr;
    const float dT = std::abs (p.y - levelToY (thr));
    const float dC = std::abs (p.y - levelToY (thr - hyst));

    // Either line can be grabbed within 6 pixels. When both are in reach the nearer one wins, and
    // a tie goes to the threshold. At 376 pixels for 84 dB, a hysteresis of 1 dB puts them about
    // 4.5 pixels apart, so their zones overlap.
    if (dT <= 6.0f && (dT <= dC || ! closeLine))
        return 1;
    if (dC <= 6.0f && closeLine)
        return 2;
    return 0;
}

juce::String RoruzProductView::getTooltipAt (juce::Point<float> p) const
{
    // Tested before the lines, in the same order as in mouseDown.
    if (getPowerSwitchArea().toFloat().contains (p))
        return "Bypass Roruz. Latency stays the same, so nothing shifts in time";

    switch (hitTestLines (p))
    {
        case 1: return "Drag to set the threshold. Double-click to reset. Wheel over the display: fine adjust";
        case 2: return "Drag to set where it closes (hysteresis). Double-click to reset";
        default: return {};
    }
}

juce::String RoruzProductView::getTooltip()
{
    return getTooltipAt (getMouseXYRelative().toFloat());
}

void RoruzProductView::mouseMove (const juce::MouseEvent& e)
{
    const int line = hitTestLines (e.position);
    // Repaints only when the line under the mouse changes, not on every movement.
    if (line != hoverLine)
    {
        hoverLine = line;
        repaint();
    }

    if (line != 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (brandBounds.toFloat().contains (e.position) || getPowerSwitchArea().toFloat().contains (e.position))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void RoruzProductView::mouseDown (const juce::MouseEvent& e)
{
    if (getPowerSwitchArea().toFloat().contains (e.position))
    {
        toggleOn();
        return;
    }

    dragLine = hitTestLines (e.position);
    if (dragLine == 0)
        return;

    const float thr = readValue ("roruzThresh", -45.0f);
    // The close line has no parameter of its own level: it lies the hysteresis below the
    // threshold, so it moves along when the threshold does.
    const float level = dragLine == 1 ? thr : thr - readValue ("roruzHyst", 6.0f);
    // Remembers how far from the line the press was. Without it the line would jump to the mouse
    // on the first movement.
    grabOffset = e.position.y - levelToY (level);
    // This gesture stays open for the whole drag. A dragLine other than 0 marks it as open, and
    // mouseUp has to close it on the same parameter.
    parameter (dragLine == 1 ? "roruzThresh" : "roruzHyst")->beginChangeGesture();
}

void RoruzProductView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragLine == 0)
        return;

    const float level = yToLevel (e.position.y - grabOffset);
    if (dragLine == 1)
        writeValue ("roruzThresh", juce::jlimit (-80.0f, 0.0f, level));
    else
        writeValue ("roruzHyst", juce::jlimit (0.0f, 24.0f, readValue ("roruzThresh", -45.0f) - level));
    repaint();
}

void RoruzProductView::mouseUp (const juce::MouseEvent& e)
{
    // Returning here keeps the end of a line drag from also counting as a click on the logo.
    if (dragLine != 0)
    {
        parameter (dragLine == 1 ? "roruzThresh" : "roruzHyst")->endChangeGesture();
        dragLine = 0;
        repaint();
        return;
    }

    if (e.mouseWasDraggedSinceMouseDown() || ! brandBounds.toFloat().contains (e.position))
        return;

    // The callback may close this view: call a copy of it.
    if (const auto callback = onLogoClicked)
        callback();
}

void RoruzProductView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int line = hitTestLines (e.position);
    if (line == 0)
        return;

    auto* p = parameter (line == 1 ? "roruzThresh" : "roruzHyst");
    // getDefaultValue is already normalised, so it needs no conversion.
    p->setValueNotifyingHost (p->getDefaultValue());
    repaint();
}

void RoruzProductView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* threshold = parameter ("roruzThresh");
    // A purely sideways scroll has deltaY 0 and would otherwise count as a step down.
    if (threshold == nullptr || wheel.deltaY == 0.0f || ! getDisplayArea().contains (e.position))
        return;

    const float stepDb = e.mods.isShiftDown() ? 0.1f : 0.5f;
    // Only the direction of the wheel matters, not its speed: each event moves the threshold by
    // 0.5 dB, or by 0.1 dB with Shift held.
    const float next = readValue ("roruzThresh", -45.0f) + (wheel.deltaY > 0.0f ? stepDb : -stepDb);
    threshold->beginChangeGesture();
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (juce::jlimit (-80.0f, 0.0f, next)));
    threshold->endChangeGesture();
    repaint (getDisplayArea().getSmallestIntegerContainer());
}

//==============================================================================
std::vector<zarnel::Roruz::MeterFrame> RoruzProductView::renderThumbnailFrames (juce::AudioProcessorValueTreeState& state)
{
    auto value = [&state] (const char* id, float fallback)
    {
        // Turns the normalised value into the parameter's own unit, such as dB, which is what the
        // gate's Params are filled with.
        if (auto* p = state.getParameter (id))
            return p->convertFrom0to1 (p->getValue());
        return fallback;
    };

    zarnel::Roruz::Params params;
    // The limit of -20 dB keeps the threshold well below the test bursts, whose amplitudes of 0.9
    // and 0.55 are about -1 and -5 dB, so a high setting still gives a picture with activity.
    params.threshold = juce::jmin (value ("roruzThresh", -45.0f), -20.0f);
    params.hysteresis = value ("roruzHyst", 6.0f);
    params.range = value ("roruzRange", -80.0f);
    params.attack = value ("roruzAttack", 0.5f);
    params.hold = value ("roruzHold", 30.0f);
    params.release = value ("roruzRelease", 120.0f);
    // From here on the values are fixed, so the picture does not depend on the user's mode, key or
    // mix. An external key would have no signal here, as process gets just the two main channels.
    params.lookahead = 0.0f;
    params.keyHighPass = 20.0f;
    params.keyLowPass = 20000.0f;
    params.listen = false;
    params.mode = zarnel::Roruz::gateMode;
    params.keyExternal = false;
    params.output = 0.0f;
    params.mix = 1.0f;

    // A separate gate is run, so drawing the picture leaves the one in the audio engine untouched.
    auto gate = std::make_unique<zarnel::Roruz>();
    gate->prepare (48000.0);
    gate->setParams (params);
    gate->reset();

    // 480 whole blocks, which is 5.12 seconds at 48 kHz. The total has to stay a multiple of
    // blockSize, since each pass fills and processes a full block.
    constexpr int totalSamples = 245760, blockSize = 512;
    // The fixed seed gives the same noise on each call, so equal settings give equal frames.
    juce::Random random (11);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (double) (start + i) / 48000.0;
            // A burst starts every half second and decays by exp (-14 p), down to about 0.001 when
            // the next begins. Loud and softer bursts alternate, with faint noise of at most
            // 0.0012 beneath them.
            const double p = std::fmod (t, 0.5);
            const double level = std::fmod (t, 1.0) < 0.5 ? 0.9 : 0.55;
            const double r = (double) random.nextFloat();
            const auto sample = (float) (std::exp (-14.0 * p) * level * std::sin (691.150383 * p) + (2.0 * r - 1.0) * 0.0012);
            left[(size_t) i] = right[(size_t) i] = sample;
        }
        gate->process (left.data(), right.data(), blockSize);
    }

    std::vector<zarnel::Roruz::MeterFrame> result ((size_t) numFrames);
    gate->meterHistory.read (result.data(), numFrames);
    return result;
}

juce::Image RoruzProductView::renderThumbnail (juce::AudioProcessorValueTreeState& state, float scale)
{
    LookAndFeel lookAndFeel;
    // Without a processor the view has no live meter history. Its timer is stopped as well, so
    // that no tick replaces the on state set below.
    RoruzProductView view (state, nullptr);
    view.stopTimer();
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (1080, 640);
    // The picture shows the gate as on whatever the parameter says; otherwise paintDisplay would
    // cover it with "BYPASSED".
    view.isOn = true;
    view.frames = renderThumbnailFrames (state);

    auto image = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
    // The view must let go of the LookAndFeel before that local object is destroyed.
    view.setLookAndFeel (nullptr);

    const int header = juce::roundToInt (56.0f * scale);
    // Cuts the header off the picture: at scale 0.5, 28 of 320 rows go and 292 stay. An image with
    // 8 rows or fewer below the header is left whole. createCopy gives the result its own pixels,
    // where a clipped image would keep the full one alive.
    if (header + 8 < image.getHeight())
        image = image.getClippedImage ({ 0, header, image.getWidth(), image.getHeight() - header }).createCopy();
    return image;
}

} // namespace zarnel::ui
