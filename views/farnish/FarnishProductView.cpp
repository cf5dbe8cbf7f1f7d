/*
 * Builds the equaliser view, moves values between it and the parameter tree, paints the header and
 * the panel, lays out the controls and sends presses and keys to the right action. Parameters are
 * the source of truth: readBand takes a snapshot of one band, syncModels turns the snapshots and
 * the live dynamic gains into the two response models, and painting reads those models. Edits go
 * the other way through writeValue or writeInGesture and are followed by syncModels where the
 * curve has to change at once. The processor pointer is null when the view only renders a picture,
 * so code using it has to test it first.
 */
#include "views/farnish/FarnishProductView.h"

#include "core/BuildIdentity.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Logo.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
// The index is the band type, which readBand limits to 0 to 7, so the order of the names has to
// follow the values of the Type parameter.
const juce::String typeNames[] = { "Peak", "Low Shelf", "High Shelf", "Low Pass", "High Pass", "Notch", "Band Pass", "Off" };
// Indexed by the value of peqChan, limited to 0 to 2.
const char* const channelNames[] = { "STEREO", "MID ONLY", "SIDE ONLY" };

// Header switches: left edge and width; all span y 16 to 40.
enum HeaderSwitch { noSwitch = -1, onSwitch, analyserPill, channelPill, autoGainPill, plotRangeButton };

// The left edge is stored as a distance from the view's right edge, so the switches stay on the
// right at every width: with a view 1180 px wide, the on switch runs from 1080 to 1164.
struct SwitchSpan { int fromRight, width; };
// The entries must keep the order of HeaderSwitch, which indexes them. That is not the order on
// screen, where auto gain comes first from the left, then channel, plot range, analyser and on,
// each 8 px after the last.
constexpr SwitchSpan switchSpans[] = { { 100, 84 }, { 220, 112 }, { 386, 80 }, { 498, 104 }, { 298, 70 } };

// Used for painting; headerSwitchAt tests the same table and the same 16 to 40 rows, so the two
// have to change together.
juce::Rectangle<float> switchRect (int width, int which)
{
    const auto s = switchSpans[which];
    return { (float) (width - s.fromRight), 16.0f, (float) s.width, 24.0f };
}
} // namespace

//==============================================================================
FarnishProductView::FarnishProductView (StrovaneAudioProcessor& p)
    : FarnishProductView (p.parameters, &p)
{
    // The standalone program opens a product switched on.
    if (juce::String (zarnel::getBuildProductId()) == "hub")
    {
        if (auto* on = parameter ("peqOn"))
            on->setValueNotifyingHost (on->convertTo0to1 (1.0f));
        // The delegated constructor has already read this switch, before the write above, so it is
        // read again.
        isOn = readSwitch ("peqOn", true);
    }
}

FarnishProductView::FarnishProductView (juce::AudioProcessorValueTreeState& t, StrovaneAudioProcessor* p)
    : presetList(),
      typeChoice (t, bandId (0, "Type"), "Type"),
      slopeChoice (t, bandId (0, "Slope"), "Slope"),
      tree (t),
      processor (p)
{
    for (auto& b : previewBands)
        b = Band {};
    // -120 dB lies under the -84 at which paintSpectrum reaches the baseline, so the analyser
    // starts out flat.
    std::fill (std::begin (spectrum), std::end (spectrum), -120.0f);
    std::fill (std::begin (spectrumHold), std::end (spectrumHold), -120.0f);
    setOpaque (true);

    // A processor that has not been prepared reports a rate of zero, and a picture has no
    // processor at all; both cases use 48 kHz. The models are prepared before syncModels first
    // hands them parameters.
    const double rate = processor != nullptr && processor->getSampleRate() > 0.0 ? processor->getSampleRate() : 48000.0;
    curveModel.prepare (rate);
    rangeModel.prepare (rate);

    syncModels();
    isOn = readSwitch ("peqOn", true);
    setWantsKeyboardFocus (true);

    // Opens with the wider scale if a node would otherwise sit at or near the edge. Node heights
    // count here, not gains: a shelf at +24 dB stands at 12 and asks for the 24 dB scale, while
    // one at +20 stands at 10 and fits in 12.
    float excursion = 0.0f;
    for (int i = 0; i < numBands; ++i)
        excursion = juce::jmax (excursion, std::abs (nodeDisplayGain (i)));
    plotRange = excursion > 11.5f ? 24.0f : 12.0f;

    setUpControls();

    // The processor has to be told which spectrum the view starts with; later changes go through
    // cycleAnalyserMode.
    if (processor != nullptr)
        processor->spectrumPost.store (analyserMode == 2);

    bindBandEditor();
    refreshBandEditor();
    startTimerHz (30);
}

FarnishProductView::~FarnishProductView()
{
    // The timer stops first so that no tick runs during the teardown. endDrag then closes gestures
    // still open if the view is destroyed in mid-drag; otherwise the host would go on seeing those
    // parameters as held.
    stopTimer();
    endDrag();
    soloBand = -1;
    curveModel.setSoloBand (-1);
    listenBand = -1;
    // A view that only renders a picture has no processor to restore.
    if (processor != nullptr)
    {
        // Solo, audition and the spectrum choice are held by the processor, which can outlive the
        // view. Without these calls a soloed band would stay soloed with no view left to show it.
        processor->setPeqSoloBand (-1);
        processor->setPeqListenBand (-1);
        processor->spectrumPost.store (false);
    }
}

//==============================================================================
juce::RangedAudioParameter* FarnishProductView::parameter (const juce::String& id) const
{
    // Returns null for an unknown id, so the readers below fall back to a default and the writers
    // do nothing.
    return tree.getParameter (id);
}

// Bands count from 0 in the code and from 1 in the ids: band 0 with "Freq" gives "peq1Freq". An
// index out of range is pulled to the nearest band.
juce::String FarnishProductView::bandId (int band, const char* suffix)
{
    return "peq" + juce::String (juce::jlimit (0, numBands - 1, band) + 1) + suffix;
}

// Returns the value in its own unit, such as Hz or dB, and not in the 0 to 1 form the host uses.
float FarnishProductView::readValue (const juce::String& id, float fallback) const
{
    if (auto* p = parameter (id))
        return p->convertFrom0to1 (p->getValue());
    return fallback;
}

bool FarnishProductView::readSwitch (const juce::String& id, bool fallback) const
{
    if (auto* p = parameter (id))
        return p->getValue() >= 0.5f;
    return fallback;
}

// Takes the value in its own unit and opens no gesture. A drag relies on this, as startDrag has
// opened the gestures already.
void FarnishProductView::writeValue (const juce::String& id, float value)
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// For edits made in one step, such as a click or a wheel notch: the gesture opens and closes
// around the single write, so the host sees one complete change.
void FarnishProductView::writeInGesture (const juce::String& id, float value)
{
    if (auto* p = parameter (id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }
}

//==============================================================================
FarnishProductView::Band FarnishProductView::readBand (int band) const
{
    // Collects one band's settings into a copy, so changing the result has no effect on the
    // parameters. With usePreview set, the fixed picture bands are returned and the tree is not
    // read.
    band = juce::jlimit (0, numBands - 1, band);
    if (usePreview)
        return previewBands[band];

    Band b;
    // Choice values come back as floats, so they are rounded before use as an index; a plain cast
    // could turn 2.9999 into 2.
    b.type = juce::jlimit (0, 7, (int) std::lround (readValue (bandId (band, "Type"), 0.0f)));
    b.freq = readValue (bandId (band, "Freq"), 1000.0f);
    b.gain = readValue (bandId (band, "Gain"), 0.0f);
    // Q stays in its normalised 0 to 1 form. What it means depends on the type, so users of it
    // convert with qFromNormalised and the band's own type.
    b.q = juce::jlimit (0.0f, 1.0f, readValue (bandId (band, "Q"), 0.5f));
    b.slope = juce::jlimit (0, 3, (int) std::lround (readValue (bandId (band, "Slope"), 0.0f)));
    b.dynamic = readSwitch (bandId (band, "Dyn"), false);
    b.threshold = readValue (bandId (band, "Thresh"), -30.0f);
    b.range = readValue (bandId (band, "Range"), -6.0f);
    return b;
}

bool FarnishProductView::isGainType (int type)
{
    return zarnel::Farnish::typeHasGain (type);
}

// The dynamic switch can remain on after the band is changed to a type without gain, so the type
// has to be checked as well.
bool FarnishProductView::isActiveDynamic (int band) const
{
    const auto b = readBand (band);
    return b.dynamic && isGainType (b.type);
}

// Fills two parameter sets from the same bands. The curve set holds each band as it is at this
// moment, gain plus live movement; the range set holds it with the full range applied. For a gain
// of 4, a movement of -2.5 and a range of -6, the curve gets 1.5 dB and the range set -2.
void FarnishProductView::syncModels()
{
    zarnel::Farnish::Params curve, range;
    for (int i = 0; i < numBands; ++i)
    {
        const auto b = readBand (i);
        const bool active = b.dynamic && isGainType (b.type);
        const float d = active ? dynamicGains[i] : 0.0f;
        auto& c = curve.bands[i];
        c.type = b.type;
        c.freqHz = b.freq;
        c.gainDb = juce::jlimit (-24.0f, 24.0f, b.gain + d);
        c.q = zarnel::Farnish::qFromNormalised (b.type, b.q);
        c.slope = b.slope;
        auto& r = range.bands[i];
        // Copying the finished curve band first keeps frequency, Q and slope the same in both
        // sets; just the type and the gain then differ. Bands that are not actively dynamic are
        // switched off in the range set.
        r = c;
        r.type = active ? b.type : offType;
        r.gainDb = juce::jlimit (-24.0f, 24.0f, b.gain + b.range);
    }
    // A picture leaves level, channel mode and auto gain at their defaults, so the user's current
    // settings don't show up in it. The range set has no need of them, as it is read band by band.
    if (! usePreview)
    {
        curve.outputDb = readValue ("peqLevel", 0.0f);
        curve.channelMode = juce::jlimit (0, 2, (int) std::lround (readValue ("peqChan", 0.0f)));
        curve.autoGain = readSwitch ("peqAutoGain", false);
    }
    curveModel.reset();
    curveModel.setParams (curve);
    rangeModel.reset();
    rangeModel.setParams (range);
}

juce::Colour FarnishProductView::bandColour (int band)
{
    // The table needs one colour for each band, because the index is limited by numBands and not
    // by the length of the table.
    static const juce::Colour colours[] = { juce::Colour (0xffef5b5b), juce::Colour (0xfff29a3f), juce::Colour (0xffe9d24b),
                                            juce::Colour (0xff62d36f), juce::Colour (0xff40c6dc), juce::Colour (0xff5d8dff),
                                            juce::Colour (0xffb873f2) };
    return colours[juce::jlimit (0, numBands - 1, band)];
}

juce::String FarnishProductView::typeName (int type)
{
    return typeNames[juce::jlimit (0, 7, type)];
}

juce::String FarnishProductView::frequencyText (float hz)
{
    // Gives 440 Hz, 1.23 kHz for 1234 and 12.3 kHz for 12345, so the text keeps about three digits
    // above 1 kHz.
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, hz >= 10000.0f ? 1 : 2) + " kHz";
    return juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String FarnishProductView::signedDbText (float db)
{
    // The plus sign appears just from the point where the first decimal stops being zero: 0.03
    // reads "0.0 dB" and 3 reads "+3.0 dB".
    return (db > 0.049f ? "+" : "") + juce::String (db, 1) + " dB";
}

//==============================================================================
void FarnishProductView::toggleOn()
{
    writeValue ("peqOn", readSwitch ("peqOn", true) ? 0.0f : 1.0f);
    // The switch is read back instead of assumed, so isOn shows what the parameter really holds.
    isOn = readSwitch ("peqOn", true);
    repaint();
}

void FarnishProductView::cycleAnalyserMode()
{
    // Steps from pre (1) to post (2) to off (0) and back to pre. The held spectrum is cleared
    // below, so the peaks of one source don't fade out slowly over the other.
    analyserMode = analyserMode == 1 ? 2 : (analyserMode == 2 ? 0 : 1);
    if (processor != nullptr)
        processor->spectrumPost.store (analyserMode == 2);
    std::fill (std::begin (spectrumHold), std::end (spectrumHold), -120.0f);
    repaint();
}

void FarnishProductView::cyclePlotRange()
{
    // Goes from 12 to 24 to 6 and back to 12. Comparing against values in between avoids testing
    // floats for equality.
    plotRange = plotRange < 7.0f ? 12.0f : (plotRange < 13.0f ? 24.0f : 6.0f);
    repaint();
}

void FarnishProductView::cycleChannelMode()
{
    const int mode = juce::jlimit (0, 2, (int) std::lround (readValue ("peqChan", 0.0f)));
    writeInGesture ("peqChan", (float) ((mode + 1) % 3));
    syncModels();
    repaint();
}

void FarnishProductView::toggleAutoGain()
{
    writeInGesture ("peqAutoGain", readSwitch ("peqAutoGain", false) ? 0.0f : 1.0f);
    syncModels();
    repaint();
}

//==============================================================================
juce::String FarnishProductView::bandSummary (int available) const
{
    const auto b = readBand (selectedBand);
    const bool off = b.type == offType;
    const juce::String gap ("   ");

    juce::String freq, gain, q, slope, dynamic;
    if (! off)
    {
        freq = frequencyText (b.freq);
        if (isGainType (b.type))
            gain = signedDbText (b.gain);
        q = (isShelfType (b.type) ? "S " : "Q ") + juce::String (zarnel::Farnish::qFromNormalised (b.type, b.q), 2);
        if (isPassType (b.type))
            slope = juce::String (b.slope * 12 + 12) + " dB/oct";
        if (b.dynamic && isGainType (b.type))
            dynamic = "Dynamic";
    }

    const auto font = makeFont (13.0f, true);
    // These are dropped one at a time from the left, dynamic first and gain last, until the text
    // fits. Band number, type, frequency and the SOLO and AUDITION marks always stay.
    juce::String* optional[] = { &dynamic, &slope, &q, &gain };
    for (int dropped = 0;; ++dropped)
    {
        juce::StringArray parts { "Band " + juce::String (selectedBand + 1), typeName (b.type) };
        for (auto* s : { &freq, &gain, &q, &slope, &dynamic })
            if (s->isNotEmpty())
                parts.add (*s);
        if (soloBand >= 0)
            parts.add ("SOLO");
        if (listenBand >= 0)
            parts.add ("AUDITION");
        const auto text = parts.joinIntoString (gap);
        // After four drops the text is returned even if it is still too wide, which also keeps the
        // index below from running past the array. The 18 px are set aside for the coloured dot in
        // front of the text.
        if (dropped >= 4 || font.getStringWidthFloat (text) <= (float) juce::roundToInt ((float) available - 18.0f))
            return text;
        optional[dropped]->clear();
    }
}

void FarnishProductView::paintPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool active, juce::Colour colour)
{
    g.setColour (active ? colour.withAlpha (0.16f) : Palette::control);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (active ? colour : Palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
    // Empty text leaves the middle blank for the caller, as the on switch does to draw its own
    // lamp and label.
    if (text.isNotEmpty())
    {
        g.setColour (active ? Palette::text : Palette::textDim);
        g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.06f));
        g.drawText (text, r, juce::Justification::centred, false);
    }
}

void FarnishProductView::paintHeader (juce::Graphics& g)
{
    const int w = getWidth();
    g.setColour (Palette::backgroundDeep);
    g.fillRect (0, 0, w, 56);
    g.setColour (Palette::outline);
    g.fillRect (0, 55, w, 1);

    drawLogo (g, logoArea.toFloat());

    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.14f));
    g.drawText ("EQ", juce::Rectangle<int> (232, 9, 200, 14), juce::Justification::centredLeft, true);
    g.setColour (Palette::text);
    g.setFont (makeFont (19.0f, true));
    g.drawText ("Farnish", juce::Rectangle<int> (232, 22, 200, 26), juce::Justification::centredLeft, false);

    // The summary starts at 420 and ends 14 px before the auto gain switch, whose left edge is 498
    // px from the right: 420 + 498 + 14 is 932. A view 1180 px wide leaves 248 px for it, and at
    // 18 px or less it is left out.
    const int available = juce::jmax (w - 932, 0);
    if (available > 18)
    {
        const auto text = bandSummary (available);
        const auto font = makeFont (13.0f, true);
        // The text is right-aligned, so its width is needed to place the dot 17 px before its
        // first letter.
        const float textWidth = font.getStringWidthFloat (text);
        g.setColour (bandColour (selectedBand));
        // A text cut at the left edge keeps its dot inside the summary's area.
        g.fillEllipse (juce::jmax (420.0f, 420.0f + (float) available - textWidth - 17.0f), 23.0f, 10.0f, 10.0f);
        g.setColour (Palette::text);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<int> (420, 16, available, 24), juce::Justification::centredRight, false);
    }

    const auto rangeRect = switchRect (w, plotRangeButton);
    g.setColour (Palette::control);
    g.fillRoundedRectangle (rangeRect, 5.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (rangeRect, 5.0f, 1.0f);
    g.setColour (Palette::textDim);
    g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.06f));
    g.drawText (juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (plotRange)) + " dB", rangeRect,
                juce::Justification::centred, false);

    paintPill (g, switchRect (w, analyserPill),
               analyserMode == 2 ? "ANALYZER POST" : (analyserMode == 1 ? "ANALYZER PRE" : "ANALYZER"),
               analyserMode != 0, juce::Colour (analyserMode == 2 ? 0xff7cc58a : 0xff5aa0c8));

    const int chan = juce::jlimit (0, 2, (int) std::lround (readValue ("peqChan", 0.0f)));
    paintPill (g, switchRect (w, channelPill), channelNames[chan], chan != 0, juce::Colour (0xffc89a5a));

    const bool autoGain = readSwitch ("peqAutoGain", false);
    juce::String autoText ("AUTO GAIN");
    if (autoGain)
    {
        // The offset comes from the model as syncModels last set it. Values that would round to
        // zero are set to zero, so the label doesn't read "-0.0 dB".
        float offset = curveModel.getAutoGainDb();
        if (std::abs (offset) < 0.05f)
            offset = 0.0f;
        autoText = "AUTO " + signedDbText (offset);
    }
    paintPill (g, switchRect (w, autoGainPill), autoText, autoGain, Palette::accent);

    paintPill (g, switchRect (w, onSwitch), {}, isOn, Palette::accent);
    g.setColour (isOn ? Palette::danger : Palette::controlRaised);
    g.fillEllipse ((float) (w - 88), 24.0f, 8.0f, 8.0f);
    g.setColour (isOn ? Palette::text : Palette::textDim);
    g.setFont (makeFont (11.0f, true));
    g.drawText (isOn ? "ON" : "BYPASS", juce::Rectangle<int> (w - 74, 16, 58, 24), juce::Justification::centredLeft, false);
}

int FarnishProductView::headerSwitchAt (juce::Point<int> p) const
{
    // The right and lower edges are exclusive, so y 39 is a hit and y 40 is not. noSwitch is -1,
    // which lets callers test for a hit with >= 0.
    if (p.y < 16 || p.y >= 40)
        return noSwitch;
    const int w = getWidth();
    for (int which : { (int) onSwitch, (int) analyserPill, (int) channelPill, (int) autoGainPill, (int) plotRangeButton })
    {
        const auto s = switchSpans[which];
        if (p.x >= w - s.fromRight && p.x < w - s.fromRight + s.width)
            return which;
    }
    return noSwitch;
}

//==============================================================================
void FarnishProductView::resized()
{
    const int W = getWidth(), H = getHeight();
    logoArea = { 14, 4, 200, 48 };
    // The panel can't be taller than the view. T is its top edge, and R, 50 px lower, is the top
    // of the control row under the band tabs.
    const int P = juce::jmin (H, panelHeight (W));
    const int T = H - P;
    const int R = T + 50;

    int x = 16;
    int left = juce::jmax (W - 32, 0);
    // take hands out up to c pixels from the left and returns position and width; gap skips space
    // the same way. Both stop at what is left, so in a narrow view the later controls shrink to
    // zero width instead of overlapping or running out of the view.
    auto take = [&] (int c) { const int w = juce::jmin (c, left); const int at = x; x += w; left -= w; return std::pair<int, int> (at, w); };
    auto gap = [&] (int g) { const int w = juce::jmin (g, left); x += w; left -= w; };

    auto [tx, tw] = take (156);
    typeChoice.setBounds (tx, R, tw, 45);
    slopeChoice.setBounds (tx, R + 45, tw, 45);
    gap (10);
    juce::Label* captions[] = { &freqCaption, &gainCaption, &qCaption };
    juce::Slider* knobs[] = { &freqKnob, &gainKnob, &qKnob };
    for (int i = 0; i < 3; ++i)
    {
        auto [kx, kw] = take (82);
        captions[i]->setBounds (kx, R, kw, 14);
        knobs[i]->setBounds (kx, R + 14, kw, 76);
        gap (10);
    }
    auto [bx, bw] = take (78);
    bypassButton.setBounds (bx, R, bw, 26);
    soloButton.setBounds (bx, T + 81, bw, 26);
    auditionButton.setBounds (bx, T + 112, bw, 26);
    gap (10);
    const int middleLeft = x;

    // from the right of what is left
    int right = x + left;
    // The right-hand group draws on the same remaining width, from the other end, so the two
    // groups can't overlap. What is left over afterwards is the space for the dynamic box.
    auto takeRight = [&] (int c) { const int w = juce::jmin (c, left); right -= w; left -= w; return std::pair<int, int> (right, w); };
    auto gapRight = [&] (int g) { const int w = juce::jmin (g, left); right -= w; left -= w; };
    auto [px, pw] = takeRight (150);
    presetCaption.setBounds (px, R, pw, 14);
    presetList.setBounds (px, T + 64, pw, 32);
    resetButton.setBounds (px, T + 102, juce::jmin (pw, 80), 26);
    gapRight (10);
    auto [mx, mw] = takeRight (30);
    // The meter is either 30 px wide or absent, never squeezed. At zero width paintOutputMeter
    // returns early and clicks can't hit it.
    meterArea = { mx, R, mw > 0 ? 30 : 0, 90 };
    juce::ignoreUnused (mw);
    gapRight (4);
    auto [ox, ow] = takeRight (82);
    outputCaption.setBounds (ox, R, ow, 14);
    outputKnob.setBounds (ox, R + 14, ow, 76);
    const int M = left;

    // A narrower view has no room between the two groups, so the dynamic box moves to a row of its
    // own below the controls. Otherwise it is centred in the middle space: at a width of 1300 that
    // space is 452 px, and the 412 px box starts 20 px in.
    if (W < 1170)
        dynamicArea = { 16, T + 152, 412, 88 };
    else
    {
        const int m2 = M - juce::jmin (M, 10);
        const int width = juce::jmin (m2, 412);
        dynamicArea = { middleLeft + (m2 - width) / 2, T + 46, width, 98 };
    }

    // The children are laid out from these inner bounds, while paintDynamicBox draws the frame
    // from dynamicArea itself.
    auto inner = dynamicArea.reduced (8, 4);
    if (inner.getWidth() < 0 || inner.getHeight() < 0)
        inner = { inner.getX(), inner.getY(), juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()) };
    const int L = inner.getHeight();
    const int C = juce::jmin (L, 14);
    int dx = inner.getX();
    int dleft = inner.getWidth();
    auto dtake = [&] (int c) { const int w = juce::jmin (c, dleft); const int at = dx; dx += w; dleft -= w; return std::pair<int, int> (at, w); };
    auto dgap = [&] (int g) { const int w = juce::jmin (g, dleft); dx += w; dleft -= w; };
    auto [fx, fw] = dtake (76);
    int y = inner.getY();
    int vleft = L;
    dynamicCaption.setBounds (fx, y, fw, C);
    y += C; vleft -= C;
    const int g1 = juce::jmin (vleft, 2); y += g1; vleft -= g1;
    const int bh = juce::jmin (vleft, 26);
    dynamicButton.setBounds (fx, y, fw, bh);
    y += bh; vleft -= bh;
    const int g2 = juce::jmin (vleft, 8); y += g2; vleft -= g2;
    dynamicMeterArea = { fx, y, fw, juce::jmin (vleft, 30) };
    dgap (10);
    const int rest = dleft;
    // Four knobs share the rest after three gaps of 10 px, up to 70 px each. A 412 px box gives
    // them exactly 70 and a 332 px box 50. The result turns negative when less than 30 px remain,
    // hence the floor at zero below.
    const int K = juce::jmin ((rest - 30) / 4, 70);
    juce::Label* dynCaptions[] = { &thresholdCaption, &rangeCaption, &attackCaption, &releaseCaption };
    juce::Slider* dynKnobs[] = { &thresholdKnob, &rangeKnob, &attackKnob, &releaseKnob };
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            dgap (10);
        auto [kx, kw] = dtake (juce::jmax (0, K));
        dynCaptions[i]->setBounds (kx, inner.getY(), kw, C);
        dynKnobs[i]->setBounds (kx, inner.getY() + C, kw, L - C);
    }
}

//==============================================================================
void FarnishProductView::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // The view is declared opaque, so the whole area has to be filled on each paint. The panel's
    // background comes after the graph and before the tabs, the dynamic box and the meter that lie
    // on it.
    g.fillAll (Palette::background);
    paintHeader (g);
    paintGraph (g);
    const int P = juce::jmin (H, panelHeight (W));
    const int T = H - P;
    g.setColour (Palette::panel);
    g.fillRect (0, T, W, P);
    g.setColour (Palette::outline);
    g.fillRect (0, T, W, 1);
    paintBandTabs (g);
    paintDynamicBox (g);
    paintOutputMeter (g);
}

//==============================================================================
void FarnishProductView::mouseDown (const juce::MouseEvent& e)
{
    // Without the focus, the keys handled in keyPressed would not arrive after a click in the
    // view.
    grabKeyboardFocus();
    const auto p = e.getPosition();

    // Targets are tried in a fixed order, meter, header switches, band tabs, graph, and the first
    // hit ends the press.
    if (meterArea.contains (p))
    {
        clipped = false;
        repaint (meterArea);
        return;
    }
    switch (headerSwitchAt (p))
    {
        case onSwitch: toggleOn(); return;
        case analyserPill: cycleAnalyserMode(); return;
        case channelPill: cycleChannelMode(); return;
        case autoGainPill: toggleAutoGain(); return;
        case plotRangeButton: cyclePlotRange(); return;
        default: break;
    }
    for (int i = 0; i < numBands; ++i)
        if (tabArea (i).contains (e.position))
        {
            // A tab takes the same modifiers as a node in the graph: right-click for the menu, Alt
            // for bypass, and a plain click selects.
            if (e.mods.isPopupMenu())
                showBandMenu (i);
            else if (e.mods.isAltDown())
                toggleBypass (i);
            else
                selectBand (i);
            return;
        }
    if (graphArea().contains (e.position))
        pressInGraph (e);
}

void FarnishProductView::mouseUp (const juce::MouseEvent& e)
{
    if (dragBand < 0)
    {
        // The logo counts as clicked only if press and release both lie on it and the pointer was
        // not dragged in between. The last test covers a view that has no handler set.
        if (! e.mouseWasDraggedSinceMouseDown() && logoArea.contains (e.getPosition())
            && logoArea.contains (e.getMouseDownPosition()) && onLogoClicked)
            onLogoClicked();
        return;
    }
    // The end of a drag is posted instead of being run here, and endPending stops a second release
    // from posting it again.
    if (endPending)
        return;
    endPending = true;
    // The view may be destroyed before the posted call runs; the weak reference then yields null
    // and the call does nothing.
    juce::WeakReference<FarnishProductView> self (this);
    juce::MessageManager::callAsync ([self]() mutable {
        auto* view = self.get();
        if (view == nullptr)
            return;
        view->endPending = false;
        // If the button is down again by now, a new press may have started its own drag, which
        // must not be closed by the old release. startDrag has ended the earlier one in that case.
        if (view->dragBand >= 0 && ! juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
            view->endDrag();
    });
}

juce::String FarnishProductView::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

juce::String FarnishProductView::tooltipAt (juce::Point<int> p) const
{
    const auto pf = p.toFloat();
    if (meterArea.contains (p))
        return "Output peak level. The red light means it clipped; click to clear";
    auto inSwitch = [&] (int which) { return headerSwitchAt (p) == which; };
    if (inSwitch (analyserPill))
        return "Spectrum: Pre shows the input, Post shows what comes out of the EQ. Click to switch Pre / Post / Off";
    if (inSwitch (channelPill))
        return "Stereo: EQ both sides. Mid: EQ only what is common to both sides. Side: EQ only the stereo difference. Click to switch";
    if (inSwitch (autoGainPill))
        return "Auto gain: turns the output down or up to cancel the overall loudness change of the bells and shelves, so you judge the tone, not the volume";
    if (inSwitch (plotRangeButton))
        return "Plot range";
    // Handle before node, the same order as a press, so the hint describes what a plain click
    // would grab. An empty string, as for the on switch, shows no tooltip.
    if (graphArea().contains (pf))
    {
        if (hitRangeHandle (pf) >= 0)
            return "Drag up or down to set how far this dynamic band can move";
        if (hitNode (pf) >= 0)
            return "Drag to move. Shift: fine. Ctrl-drag or wheel: Q / resonance. Alt-click: bypass. Right-click: options. Double-click: reset";
        return "Double-click to bring back a bypassed band here";
    }
    return {};
}

bool FarnishProductView::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
    {
        // Delete and Backspace toggle the selected band's bypass, so pressing again reverses it.
        // Returning true marks a key as used.
        toggleBypass (selectedBand);
        return true;
    }
    if (key == juce::KeyPress::leftKey)
    {
        // Adding 6 modulo the band count is one step back just while there are 7 bands: band 0
        // goes to 6 and band 3 to 2. It avoids taking the remainder of a negative number.
        selectBand ((selectedBand + 6) % numBands);
        return true;
    }
    if (key == juce::KeyPress::rightKey)
    {
        selectBand ((selectedBand + 1) % numBands);
        return true;
    }
    return false;
}

//==============================================================================
juce::Image FarnishProductView::renderThumbnail (juce::AudioProcessorValueTreeState& tree, float scale)
{
    LookAndFeel look;
    juce::Image image;
    {
        FarnishProductView view (tree, nullptr);
        // A timer tick would read the on switch from the tree and undo the fixed state set below.
        view.stopTimer();
        view.setLookAndFeel (&look);
        view.setSize (1180, 680);

        view.usePreview = true;
        view.isOn = true;
        view.plotRange = 12.0f;
        // Q is written here as the real value and converted below with each band's own type,
        // because Band stores it normalised. The table needs one entry for each band.
        struct Preview { int type; float freq, gain, q; int slope; };
        const Preview preview[] = { { 4, 40.0f, 0.0f, 0.707f, 1 },   { 1, 120.0f, 3.0f, 1.0f, 0 },  { 0, 400.0f, 4.5f, 1.2f, 0 },
                                    { 0, 1000.0f, -4.0f, 1.4f, 0 }, { 0, 2500.0f, 3.0f, 1.0f, 0 }, { 2, 6000.0f, 2.5f, 1.0f, 0 },
                                    { 3, 16000.0f, 0.0f, 0.707f, 1 } };
        for (int i = 0; i < numBands; ++i)
        {
            Band b;
            b.type = preview[i].type;
            b.freq = preview[i].freq;
            b.gain = preview[i].gain;
            b.q = zarnel::Farnish::normalisedFromQ (b.type, preview[i].q);
            b.slope = preview[i].slope;
            view.previewBands[i] = b;
        }
        // The models were last filled from the tree in the constructor, so they are filled again
        // now that the preview bands are in place.
        view.syncModels();
        view.resized();
        image = view.createComponentSnapshot (view.getLocalBounds(), true, scale);
        // The look is detached before the view goes away, as a component must not keep pointing to
        // a look that is being destroyed.
        view.setLookAndFeel (nullptr);
    }

    // Cuts off the 56 px header at the picture's scale, 112 px at a scale of 2, and with it the
    // texts that are read from the tree. A picture hardly taller than the header is left whole.
    // The copy is made because a clipped image goes on sharing the pixels of the full one.
    const int header = juce::roundToInt (56.0f * scale);
    if (image.getHeight() > header + 8)
        image = image.getClippedImage ({ 0, header, image.getWidth(), image.getHeight() - header }).createCopy();
    return image;
}

} // namespace zarnel::ui
