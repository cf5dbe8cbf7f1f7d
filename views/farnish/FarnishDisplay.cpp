// The response display of the equaliser view: geometry, hit testing, node and range-handle
// drags, the wheel, double-clicks and the painting of grid, curves, nodes and readout.

#include "views/farnish/FarnishProductView.h"

#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace zarnel::ui
{

//==============================================================================
juce::Rectangle<float> FarnishProductView::graphArea() const
{
    // The 66 leaves 10 px under the 56 px header, and the 72 ends the graph 6 px above the bottom
    // panel. Nothing is clamped, so a very small view gives a negative size; paintGraph returns
    // early on that, and the two inverse conversions below put a floor under their divisors.
    const int W = getWidth(), H = getHeight();
    return { 16.0f, 66.0f, (float) (W - 32), (float) (H - panelHeight (W) - 72) };
}

// Spreads 20 Hz to 20 kHz over the width on a log scale of three decades, so equal ratios take
// equal distances: 200 Hz lies a third of the way across and 2 kHz two thirds. Frequencies outside
// the span land on the edges.
float FarnishProductView::freqToX (float hz) const
{
    const auto a = graphArea();
    const float f = juce::jlimit (20.0f, 20000.0f, hz);
    return a.getX() + a.getWidth() * std::log (f / 20.0f) / std::log (1000.0f);
}

// Undoes freqToX. The position is clamped first, so a pointer dragged past an edge still gives 20
// Hz or 20 kHz, and the 1 px floor on the width avoids a division by zero.
float FarnishProductView::xToFreq (float x) const
{
    const auto a = graphArea();
    const float t = juce::jlimit (0.0f, 1.0f, (x - a.getX()) / juce::jmax (a.getWidth(), 1.0f));
    return 20.0f * std::pow (1000.0f, t);
}

// Puts 0 dB at mid-height and plus or minus plotRange 10 px inside the edges. With an area 420 px
// high and a 12 dB range, u is 200 and +6 dB lies 110 px below the top. The gain is not limited
// here, so callers limit it first where the point has to stay inside the plot.
float FarnishProductView::gainToY (float db) const
{
    const auto a = graphArea();
    const float u = juce::jmax (a.getHeight() - 20.0f, 0.0f) / 2.0f;
    return a.getY() + 10.0f + u - db / plotRange * u;
}

// Undoes gainToY without a clamp: a pointer above the plot returns more than plotRange, which lets
// a drag set a gain beyond the visible scale. The code that writes the result limits it to 24 dB
// either way.
float FarnishProductView::yToGain (float y) const
{
    const auto a = graphArea();
    const float u = juce::jmax (a.getHeight() - 20.0f, 0.0f) / 2.0f;
    return (a.getY() + 10.0f + u - y) / juce::jmax (u, 1.0f) * plotRange;
}

// Gives the height in dB at which a band's node sits, which is not always its gain. A shelf uses
// half its gain, so +6 dB is shown at +3, and applyDrag doubles the value to undo this. A pass
// band shows its Q as decibels: a Q of 2 sits near +6 dB and 0.707 near -3.
float FarnishProductView::nodeDisplayGain (int band) const
{
    const auto b = readBand (band);
    if (b.type == 0)
        return b.gain;
    if (isShelfType (b.type))
        return b.gain / 2.0f;
    if (isPassType (b.type))
        return 20.0f * std::log10 (zarnel::Farnish::qFromNormalised (b.type, b.q));
    return 0.0f;
}

// The height is limited to the plot, so a node whose gain exceeds the current scale waits at the
// edge and can still be seen and grabbed.
juce::Point<float> FarnishProductView::nodePosition (int band) const
{
    const auto b = readBand (band);
    return { freqToX (b.freq), gainToY (juce::jlimit (-plotRange, plotRange, nodeDisplayGain (band))) };
}

// The handle marks where the band ends up when its dynamic range is fully used. The sum is limited
// before the shelf halving: a shelf at +6 dB with a range of -12 reaches -6 and is drawn at -3,
// the same scale its node uses.
juce::Point<float> FarnishProductView::rangeHandlePosition (int band) const
{
    const auto b = readBand (band);
    float v = juce::jlimit (-24.0f, 24.0f, b.gain + b.range);
    if (isShelfType (b.type))
        v /= 2.0f;
    return { freqToX (b.freq), gainToY (juce::jlimit (-plotRange, plotRange, v)) };
}

// While a node is being dragged it is drawn at the drag point rather than at the position worked
// out from the parameters. Until the drag has passed its movement threshold the parameter position
// still counts. Hit testing keeps using nodePosition.
juce::Point<float> FarnishProductView::drawnNode (int band) const
{
    return band == dragBand && ! rangeDrag && dragMoved ? dragPoint : nodePosition (band);
}

juce::Point<float> FarnishProductView::drawnRangeHandle (int band) const
{
    return band == dragBand && rangeDrag && dragMoved ? dragPoint : rangeHandlePosition (band);
}

int FarnishProductView::hitRangeHandle (juce::Point<float> p) const
{
    // Bands are tried from the selected one downwards with wrap-around; with 7 bands and band 2
    // selected the order is 2, 1, 0, 6, 5, 4, 3. The first match is returned, not the nearest, so
    // the selected band wins where handles overlap.
    for (int k = 0; k < numBands; ++k)
    {
        const int c = (selectedBand - k + numBands) % numBands;
        if (! isActiveDynamic (c))
            continue;
        const float toHandle = p.getDistanceFrom (rangeHandlePosition (c));
        // The pointer has to be nearer to the handle than to the band's own node. With a range
        // near zero the two coincide, and this test then gives the press to the node.
        if (toHandle < 10.5f && toHandle < p.getDistanceFrom (nodePosition (c)))
            return c;
    }
    return -1;
}

int FarnishProductView::hitNode (juce::Point<float> p) const
{
    // Finds the nearest node within 15 px, shrinking the limit with each better match. Bands other
    // than the selected one must beat the limit by 0.5 px, so nodes lying on top of each other
    // don't take the press from the selected one: with it 8 px away, another at 7.7 loses and one
    // at 7.4 wins.
    float limit = 15.0f;
    int result = -1;
    for (int k = 0; k < numBands; ++k)
    {
        const int c = (selectedBand + numBands - k) % numBands;
        const float d = p.getDistanceFrom (nodePosition (c));
        if (d < limit - (c == selectedBand ? 0.0f : 0.5f))
        {
            result = c;
            limit = d;
        }
    }
    return result;
}

//==============================================================================
void FarnishProductView::mouseMove (const juce::MouseEvent& e)
{
    // A drag can still be open here because mouseUp only posts its end. Once the left button is
    // really up, the first move closes it.
    if (dragBand >= 0 && ! juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
        endDrag();

    int c = -1;
    const auto p = e.position;
    const bool inGraph = graphArea().contains (p);
    int handle = -1;
    if (inGraph)
    {
        // The handle is asked first, in the same order as pressInGraph, so the highlight and the
        // cursor announce what a plain press would grab.
        handle = hitRangeHandle (p);
        c = handle >= 0 ? handle : hitNode (p);
    }
    if (c != hoveredBand)
    {
        hoveredBand = c;
        repaint();
    }

    const auto ip = e.getPosition();
    bool overTab = false;
    for (int i = 0; i < numBands; ++i)
        overTab = overTab || tabArea (i).contains (p);
    if (handle >= 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (c >= 0 || overTab || headerSwitchAt (ip) >= 0 || logoArea.contains (ip) || meterArea.contains (ip))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void FarnishProductView::mouseExit (const juce::MouseEvent&)
{
    // The hovered band is kept during a drag, when the pointer may well leave the view.
    if (dragBand < 0)
    {
        hoveredBand = -1;
        repaint();
    }
}

void FarnishProductView::pressInGraph (const juce::MouseEvent& e)
{
    const auto p = e.position;
    syncModels();
    const int v = hitRangeHandle (p);
    // Right-clicks and Alt-clicks act on the band and not on its range, so they skip the handle
    // and look for a node, even when the pointer is over a handle. If no node is near, the press
    // does nothing.
    if (v < 0 || e.mods.isPopupMenu() || e.mods.isAltDown())
    {
        const int w = hitNode (p);
        if (w < 0)
            return;
        if (e.mods.isPopupMenu())
        {
            showBandMenu (w);
            return;
        }
        selectBand (w);
        if (e.mods.isAltDown())
            toggleBypass (w);
        else
            startDrag (w, false, p, e);
        return;
    }
    selectBand (v);
    startDrag (v, true, p, e);
}

void FarnishProductView::startDrag (int band, bool range, juce::Point<float> p, const juce::MouseEvent& e)
{
    // A drag whose posted end has not run yet (a quick second press) is closed first, so its
    // gestures always end.
    endDrag();

    const auto b = readBand (band);
    // From here until endDrag, dragBand marks the drag as open; mouseDrag, mouseUp and the drawing
    // code all test it.
    dragBand = band;
    rangeDrag = range;
    dragMoved = false;
    endPending = false;
    dragAnchor = p;
    dragStart = range ? rangeHandlePosition (band) : nodePosition (band);
    // Keeps the distance between the pointer and the centre of the grabbed item, so an item caught
    // off-centre doesn't jump to the pointer.
    dragOffset = dragStart - p;
    dragPoint = dragStart;
    // The Q is kept in its normalised form, as readBand returns it, and applyDrag converts it when
    // Ctrl is held. The gain kept next to it matters for range drags, where the range is worked
    // out as total minus gain.
    qAtAnchor = b.q;
    gainAtStart = range ? b.gain : 0.0f;
    fineAtAnchor = e.mods.isShiftDown();
    ctrlAtAnchor = range ? false : e.mods.isCtrlDown();
    // Gestures are opened for the four parameters a drag may write, since Ctrl can switch from
    // frequency and gain to Q midway. endDrag goes through the same list, and the two must stay
    // alike or the host is left with an unbalanced gesture.
    for (const char* suffix : { "Freq", "Gain", "Q", "Range" })
        if (auto* prm = parameter (bandId (band, suffix)))
            prm->beginChangeGesture();
    // Lets the drag run on past the edge of the screen; the second argument keeps the cursor
    // visible until it gets there.
    e.source.enableUnboundedMouseMovement (true, true);
    setMouseCursor (range ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::DraggingHandCursor);
}

void FarnishProductView::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand < 0)
        return;
    if (! e.source.isUnboundedMouseMovementEnabled())
        e.source.enableUnboundedMouseMovement (true, true);

    const auto p = e.position;
    // Movement under 3 px counts as a click and writes nothing. When the threshold is passed, the
    // anchor moves to the present pointer position, so those first pixels are dropped instead of
    // showing up as a jump.
    if (! dragMoved)
    {
        if (p.getDistanceFrom (dragAnchor) < 3.0f)
            return;
        dragMoved = true;
        dragAnchor = p;
        dragOffset = dragStart - p;
    }

    const bool fine = e.mods.isShiftDown();
    const bool ctrl = e.mods.isCtrlDown();
    // Pressing or releasing Shift or Ctrl changes how movement is scaled, so the drag is anchored
    // afresh at the current pointer and the current parameter values. Without this, letting go of
    // Shift after 100 px of fine movement, which shifted the node 15 px, would make it leap the
    // other 85.
    if (fine != fineAtAnchor || ctrl != ctrlAtAnchor)
    {
        fineAtAnchor = fine;
        ctrlAtAnchor = ctrl;
        dragAnchor = p;
        dragStart = rangeDrag ? rangeHandlePosition (dragBand) : nodePosition (dragBand);
        dragOffset = dragStart - p;
        qAtAnchor = readBand (dragBand).q;
    }
    applyDrag (p, fine, ctrl);
}

void FarnishProductView::applyDrag (juce::Point<float> p, bool fine, bool ctrl)
{
    const auto b = readBand (dragBand);
    // A normal drag follows the pointer at the grab offset. A fine drag moves 0.15 px for each
    // pointer pixel since the anchor, so 40 px become 6.
    const auto t = fine ? dragStart + (p - dragAnchor) * 0.15f : p + dragOffset;
    dragPoint = t;

    if (rangeDrag)
    {
        // The handle's height gives the total of gain and range, doubled for a shelf because its
        // handle is drawn at half height. Taking off the gain leaves the range: a peak at +6 dB
        // with its handle dropped at -3 gets a range of -9.
        const float total = juce::jlimit (-24.0f, 24.0f, yToGain (t.y) * (isShelfType (b.type) ? 2.0f : 1.0f));
        writeValue (bandId (dragBand, "Range"), juce::jlimit (-24.0f, 24.0f, total - gainAtStart));
    }
    else if (ctrl)
    {
        if (b.type == offType)
            return;
        // Q changes by ratio, measured from the anchor and not from the last event, so rounding
        // doesn't build up. Moving 80 px up doubles it and 160 px makes it four times as large;
        // with Shift a doubling takes 400 px.
        const float q = zarnel::Farnish::qFromNormalised (b.type, qAtAnchor)
                      * std::pow (2.0f, (dragAnchor.y - p.y) / (fine ? 400.0f : 80.0f));
        writeValue (bandId (dragBand, "Q"), zarnel::Farnish::normalisedFromQ (b.type, q));
    }
    else
    {
        // Plain writes are enough here, because startDrag has already opened the gestures. Types
        // that are neither peak nor shelf take just the frequency, whatever the height of the
        // pointer.
        writeValue (bandId (dragBand, "Freq"), juce::jlimit (20.0f, 20000.0f, xToFreq (t.x)));
        const float g = yToGain (t.y);
        if (b.type == 0)
            writeValue (bandId (dragBand, "Gain"), juce::jlimit (-24.0f, 24.0f, g));
        else if (isShelfType (b.type))
            writeValue (bandId (dragBand, "Gain"), juce::jlimit (-24.0f, 24.0f, 2.0f * g));
    }
    // Curves and editor are refreshed at once instead of waiting for the next timer tick, so they
    // keep up with the pointer.
    syncModels();
    refreshBandEditor();
    repaint();
}

void FarnishProductView::endDrag()
{
    // Returning when no drag is open makes repeated calls harmless. That matters because
    // startDrag, mouseMove, the end posted by mouseUp and the destructor all call this.
    if (dragBand < 0)
        return;
    const int band = dragBand;
    for (const char* suffix : { "Freq", "Gain", "Q", "Range" })
        if (auto* prm = parameter (bandId (band, suffix)))
            prm->endChangeGesture();
    const bool wasRange = rangeDrag;
    dragBand = -1;
    rangeDrag = false;

    const auto b = readBand (band);
    float v = 0.0f;
    bool grows = false;
    if (wasRange)
    {
        // The value is worked out again without the limit to the plot, in the same scale as the
        // node or handle, to find out whether the item now lies outside the visible range.
        v = juce::jlimit (-24.0f, 24.0f, b.gain + b.range);
        if (isShelfType (b.type))
            v /= 2.0f;
        grows = true;
    }
    else if (isGainType (b.type))
    {
        v = nodeDisplayGain (band);
        grows = true;
    }
    // Widens the plot when the dropped item lies beyond it, and never narrows it. On a 6 dB plot,
    // a value of 9 switches to 12 and a value of 14 to 24. The 0.01 stops a rounding error at the
    // very edge from counting as outside.
    if (grows && std::abs (v) > plotRange + 0.01f && plotRange < 24.0f)
        plotRange = std::abs (v) > 12.0f ? 24.0f : 12.0f;
    repaint();
}

void FarnishProductView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (! graphArea().contains (p))
        return;
    const int n = hitNode (p);
    if (n >= 0)
        resetBand (n);
    else
        restoreBandAt (p);
}

// Brings back the lowest-numbered band that is switched off, as a peak at the clicked frequency
// and gain with the default Q for that type. If no band is off, the double-click changes nothing.
void FarnishProductView::restoreBandAt (juce::Point<float> p)
{
    for (int i = 0; i < numBands; ++i)
        if (readBand (i).type == offType)
        {
            writeValue (bandId (i, "Type"), 0.0f);
            writeValue (bandId (i, "Freq"), juce::jlimit (20.0f, 20000.0f, xToFreq (p.x)));
            writeValue (bandId (i, "Gain"), juce::jlimit (-24.0f, 24.0f, yToGain (p.y)));
            writeValue (bandId (i, "Q"), zarnel::Farnish::defaultQNormalised (0));
            selectBand (i);
            syncModels();
            return;
        }
}

void FarnishProductView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The band under the pointer comes first. The dragged band is the fallback, so the wheel can
    // still change its Q when the pointer is not close to its stored position.
    int band = graphArea().contains (e.position) ? hitNode (e.position) : -1;
    if (band < 0)
        band = dragBand;
    if (band < 0)
        return;
    const auto b = readBand (band);
    if (b.type == offType)
        return;
    selectBand (band);
    // Each wheel event scales Q by a fixed ratio however large the wheel movement is; five normal
    // steps up roughly double it, and with Shift a step is 3 percent.
    const float factor = e.mods.isShiftDown() ? 1.03f : 1.15f;
    float q = zarnel::Farnish::qFromNormalised (b.type, b.q);
    q = wheel.deltaY > 0.0f ? q * factor : q / factor;
    writeInGesture (bandId (band, "Q"), zarnel::Farnish::normalisedFromQ (b.type, q));
    syncModels();
    refreshBandEditor();
    repaint();
}

//==============================================================================
std::vector<float> FarnishProductView::sampleFrequencies() const
{
    // Roughly one sample for every two pixels: a graph 1148 px wide gets 574. The lower bound of
    // 160 also keeps the divisor n - 1 above zero.
    const int n = juce::jlimit (160, 700, (int) (graphArea().getWidth() / 2.0f));
    std::vector<float> f;
    f.reserve ((size_t) n + numBands);
    for (int j = 0; j < n; ++j)
        f.push_back (20.0f * std::pow (1000.0f, (float) j / (float) (n - 1)));
    // Each band's own frequency is added so that a narrow peak is sampled at its tip and not cut
    // off between two grid points. The sort is needed because curvePath joins the points in the
    // order they are stored.
    for (int i = 0; i < numBands; ++i)
        f.push_back (juce::jlimit (20.0f, 20000.0f, readBand (i).freq));
    std::sort (f.begin(), f.end());
    return f;
}

void FarnishProductView::paintGraph (juce::Graphics& g)
{
    syncModels();
    const auto area = graphArea();
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f1216), 0.0f, area.getY(), juce::Colour (0xff090a0d), 0.0f,
                                             area.getBottom(), false));
    g.fillRoundedRectangle (area, 6.0f);

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (area.toNearestInt());

    // The loop makes 1 to 9 times each decade and drops what falls outside 20 Hz to 20 kHz, so the
    // first decade starts at 20 and the last stops at 20000. The first line of a decade is drawn
    // brighter.
    for (float decade : { 10.0f, 100.0f, 1000.0f, 10000.0f })
        for (int j = 1; j <= 9; ++j)
        {
            const float f = (float) j * decade;
            if (f < 20.0f || f > 20000.0f)
                continue;
            g.setColour (juce::Colours::white.withAlpha (j == 1 ? 0.085f : 0.035f));
            g.drawVerticalLine (juce::roundToInt (freqToX (f)), area.getY(), area.getBottom());
        }

    // Each step divides its range exactly, so a line falls on 0 dB: 2 dB on a 6 dB plot, 3 on 12
    // and 6 on 24. The 0.01 in the loop keeps the top line when float sums drift.
    const float step = plotRange <= 6.0f ? 2.0f : (plotRange <= 12.0f ? 3.0f : 6.0f);
    for (float v = -plotRange; v <= plotRange + 0.01f; v += step)
    {
        g.setColour (juce::Colours::white.withAlpha (std::abs (v) < 0.01f ? 0.16f : 0.045f));
        g.drawHorizontalLine (juce::roundToInt (gainToY (v)), area.getX(), area.getRight());
    }

    if (processor != nullptr && analyserMode != 0)
        paintSpectrum (g, area);

    const auto freqs = sampleFrequencies();
    // Curves may run well past the plot, to 30 dB on a 12 dB scale, so that steep slopes leave
    // through the clipped edge instead of turning flat along it. The limit still keeps extreme
    // values from giving huge coordinates.
    const float limit = 2.0f * plotRange + 6.0f;
    auto curvePath = [&] (auto&& dbAt) {
        juce::Path path;
        bool first = true;
        for (float f : freqs)
        {
            const juce::Point<float> pt (freqToX (f), gainToY (juce::jlimit (-limit, limit, dbAt (f))));
            if (first)
                path.startNewSubPath (pt);
            else
                path.lineTo (pt);
            first = false;
        }
        return path;
    };

    auto paintBand = [&] (int n) {
        const auto b = readBand (n);
        const bool selected = n == selectedBand;
        const bool hovered = n == hoveredBand;
        const bool dimmed = isDimmed (n);
        const auto colour = bandColour (n);

        // The dashed line shows the band with its whole range applied, taken from rangeModel,
        // while the solid line below follows curveModel and so moves with the live gain.
        if (b.dynamic && isGainType (b.type))
        {
            auto full = curvePath ([&] (float f) { return rangeModel.bandResponseDb (n, f); });
            juce::Path dashed;
            const float dashes[] = { 4.0f, 4.0f };
            juce::PathStrokeType (selected ? 1.4f : 1.1f).createDashedStroke (dashed, full, dashes, 2);
            g.setColour (colour.withAlpha ((dimmed ? 0.3f : 1.0f) * (selected ? 0.8f : 0.45f)));
            g.fillPath (dashed);
        }
        if (b.type == offType)
            return;
        // A flat band would just trace the 0 dB line, so it is skipped. Both tests are needed: a
        // band set to 0 dB that is being moved dynamically still has to show, and so does one
        // whose live gain happens to cancel its setting.
        if (isGainType (b.type) && std::abs (curveModel.bandResponseDb (n, b.freq)) < 0.05f && std::abs (b.gain) < 0.05f)
            return;

        auto line = curvePath ([&] (float f) { return curveModel.bandResponseDb (n, f); });
        juce::Path fill (line);
        // The fill is closed along the 0 dB line, back from the last frequency to the first, so it
        // covers the area between the curve and zero for boosts and cuts alike.
        const float y0 = gainToY (0.0f);
        fill.lineTo (freqToX (freqs.back()), y0);
        fill.lineTo (freqToX (freqs.front()), y0);
        fill.closeSubPath();

        // The fades multiply: a dimmed pass band that is neither selected nor hovered is drawn at
        // 0.3 times 0.45, about 0.135 of its usual strength.
        float h = dimmed ? 0.3f : 1.0f;
        if (isPassType (b.type) && ! selected && ! hovered)
            h *= 0.45f;
        g.setColour (colour.withAlpha ((selected ? 0.22f : (hovered ? 0.16f : 0.1f)) * h));
        g.fillPath (fill);
        g.setColour (colour.withAlpha ((selected ? 1.0f : (hovered ? 0.85f : 0.55f)) * h));
        g.strokePath (line, juce::PathStrokeType (selected ? 2.0f : 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    // The selected band is painted last so that its curve lies on top; the nodes further down
    // follow the same order.
    for (int n = 0; n < numBands; ++n)
        if (n != selectedBand)
            paintBand (n);
    paintBand (selectedBand);

    const auto sum = curvePath ([&] (float f) { return curveModel.responseDb (f); });
    // Switching the equaliser off greys the sum but doesn't flatten it, as syncModels feeds the
    // band settings to the model regardless of isOn.
    const auto sumColour = isOn ? juce::Colour (0xfff4f4f2) : Palette::textDim;
    g.setColour (sumColour.withAlpha (0.1f));
    g.strokePath (sum, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (sumColour);
    g.strokePath (sum, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (Palette::textDim.withAlpha (0.85f));
    g.setFont (makeFont (10.0f, false));
    // Labels start one step inside the bottom and stop before the top, so a 12 dB plot is labelled
    // from -9 to +9.
    for (float v = step - plotRange; v < plotRange - 0.01f; v += step)
    {
        const int rounded = juce::roundToInt (v);
        g.drawText ((rounded > 0 ? "+" : "") + juce::String (rounded),
                    juce::Rectangle<float> (area.getRight() - 34.0f, gainToY (v) - 7.0f, 28.0f, 14.0f),
                    juce::Justification::centredRight, false);
    }
    const std::pair<float, const char*> freqLabels[] = { { 30.0f, "30" },   { 50.0f, "50" },   { 100.0f, "100" },
                                                         { 200.0f, "200" }, { 500.0f, "500" }, { 1000.0f, "1k" },
                                                         { 2000.0f, "2k" }, { 5000.0f, "5k" }, { 10000.0f, "10k" } };
    for (const auto& [f, text] : freqLabels)
        g.drawText (text, juce::Rectangle<float> (freqToX (f) - 18.0f, area.getBottom() - 16.0f, 36.0f, 14.0f),
                    juce::Justification::centred, false);

    for (int n = 0; n < numBands; ++n)
        if (isActiveDynamic (n))
            paintRangeHandle (g, n);
    for (int n = 0; n < numBands; ++n)
        if (n != selectedBand)
            paintNode (g, n);
    paintNode (g, selectedBand);

    // An open drag takes the readout even when another band is under the pointer.
    const int readout = dragBand >= 0 ? dragBand : hoveredBand;
    if (readout >= 0)
        paintReadout (g, readout);
}

void FarnishProductView::paintRangeHandle (juce::Graphics& g, int n)
{
    const auto b = readBand (n);
    const bool emphasised = n == selectedBand || n == hoveredBand || (n == dragBand && rangeDrag);
    const auto c = bandColour (n).withAlpha ((isDimmed (n) ? 0.4f : 1.0f) * (emphasised ? 1.0f : 0.6f));
    const auto node = drawnNode (n);
    const auto handle = drawnRangeHandle (n);
    g.setColour (c.withMultipliedAlpha (0.5f));
    g.drawLine ({ node, handle }, 1.0f);
    // The small bar marks where the live gain has taken the band, using the same limits and shelf
    // halving as the handle: a peak at +6 dB moved by -4 has its bar at +2. Movement of 0.05 dB or
    // less is not shown.
    if (std::abs (dynamicGains[n]) > 0.05f)
    {
        float m = juce::jlimit (-24.0f, 24.0f, b.gain + dynamicGains[n]);
        if (isShelfType (b.type))
            m /= 2.0f;
        const float y = gainToY (juce::jlimit (-plotRange, plotRange, m));
        g.setColour (c);
        g.fillRoundedRectangle (node.x - 6.0f, y - 1.5f, 12.0f, 3.0f, 1.5f);
    }
    const auto square = juce::Rectangle<float> (11.0f, 11.0f).withCentre (handle);
    g.setColour (Palette::background.withAlpha (0.9f));
    g.fillRoundedRectangle (square, 2.5f);
    g.setColour (c);
    g.drawRoundedRectangle (square, 2.5f, emphasised ? 1.8f : 1.3f);
}

void FarnishProductView::paintNode (juce::Graphics& g, int n)
{
    const auto b = readBand (n);
    const bool selected = n == selectedBand;
    const float d = selected ? 18.0f : 16.0f;
    const auto centre = drawnNode (n);
    const auto disc = juce::Rectangle<float> (d, d).withCentre (centre);
    const auto colour = bandColour (n);
    const auto number = juce::String (n + 1);

    // A band that is off keeps a hollow, numbered disc at its stored position, so it can still be
    // found and selected. This branch returns before the solo ring is considered.
    if (b.type == offType)
    {
        g.setColour (Palette::background.withAlpha (0.8f));
        g.fillEllipse (disc);
        g.setColour (colour.withAlpha (0.45f));
        g.drawEllipse (disc, 1.4f);
        g.setFont (makeFont (10.5f, true));
        g.drawText (number, disc, juce::Justification::centred, false);
        if (selected)
        {
            g.setColour (Palette::text.withAlpha (0.7f));
            g.drawEllipse (juce::Rectangle<float> (d + 7.0f, d + 7.0f).withCentre (centre), 1.2f);
        }
        return;
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (disc.translated (0.0f, 1.5f));
    g.setColour (isDimmed (n) ? colour.withAlpha (0.45f) : colour);
    g.fillEllipse (disc);
    g.setColour (juce::Colour (0xff101216));
    g.setFont (makeFont (selected ? 11.5f : 10.5f, true));
    g.drawText (number, disc, juce::Justification::centred, false);
    const auto ring = juce::Rectangle<float> (d + 7.0f, d + 7.0f).withCentre (centre);
    if (selected)
    {
        g.setColour (Palette::text.withAlpha (0.95f));
        g.drawEllipse (ring, 1.6f);
    }
    else if (n == hoveredBand || n == dragBand)
    {
        g.setColour (Palette::text.withAlpha (0.5f));
        g.drawEllipse (ring, 1.2f);
    }
    // The solo ring is wider than the selection ring, 32 px against 25 for a selected node, so
    // both can be seen at once.
    if (n == soloBand)
    {
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (d + 14.0f, d + 14.0f).withCentre (centre), 1.2f);
    }
}

void FarnishProductView::paintReadout (juce::Graphics& g, int n)
{
    const auto b = readBand (n);
    juce::String title = juce::String (n + 1) + "  " + typeName (b.type);
    if (b.dynamic && isGainType (b.type))
        title << "   Dynamic " << signedDbText (b.range) << " over " << juce::String (juce::roundToInt (b.threshold)) << " dB";
    juce::String second = frequencyText (b.freq);
    if (b.type != offType)
    {
        if (isGainType (b.type))
            second << "   " << signedDbText (b.gain);
        second << "   " << (isShelfType (b.type) ? "S " : "Q ") << juce::String (zarnel::Farnish::qFromNormalised (b.type, b.q), 2);
    }

    const auto font = makeFont (11.5f, true);
    // The box is as wide as the longer of the two lines plus 20 px, and at least 110 px.
    const float w = juce::jmax (juce::jmax (font.getStringWidthFloat (title), font.getStringWidthFloat (second)) + 20.0f, 110.0f);
    const float h = 38.0f;
    const auto area = graphArea();
    const auto node = drawnNode (n);
    float x = node.x - w / 2.0f;
    if (x < area.getX() + 4.0f)
        x = area.getX() + 4.0f;
    else if (x > area.getRight() - w - 4.0f)
        x = area.getRight() - w - 4.0f;
    // Normally the box ends 15 px above the node's centre, being 38 px high. Where that would put
    // it less than 4 px from the graph's top, it goes below instead: a node 40 px down would need
    // a box at -13, so the box starts 18 px under the node.
    float y = node.y - 53.0f;
    if (y < area.getY() + 4.0f)
        y = node.y + 18.0f;

    const juce::Rectangle<float> box (x, y, w, h);
    g.setColour (juce::Colour (0xf0161a20));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (bandColour (n).withAlpha (0.9f));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
    g.setFont (font);
    g.drawText (title, juce::Rectangle<float> (x, y + 3.0f, w, 16.0f), juce::Justification::centred, false);
    g.setColour (Palette::text);
    g.drawText (second, juce::Rectangle<float> (x, y + 18.0f, w, 17.0f), juce::Justification::centred, false);
}

} // namespace zarnel::ui
