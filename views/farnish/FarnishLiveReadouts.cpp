// The live parts of the equaliser view: the 30 Hz timer that pulls the dynamic gains, the
// spectrum and the output peak, the analyser under the curves, the output meter and the
// dynamic box of the selected band.

#include "views/farnish/FarnishProductView.h"

#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

void FarnishProductView::timerCallback()
{
    // The switch is read afresh on each tick, so a change made by the host shows up without a
    // click in the view.
    isOn = readSwitch ("peqOn", true);

    // The gains have to be fetched before syncModels, which adds them to the band gains. A band
    // that is not actively dynamic, or an equaliser that is off, gets zero, so no old movement
    // stays in the curve.
    if (processor != nullptr)
        for (int i = 0; i < numBands; ++i)
            dynamicGains[i] = isOn && isActiveDynamic (i) ? processor->fxEngine.getPeqBandGain (i) : 0.0f;

    syncModels();

    if (processor != nullptr && analyserMode != 0)
    {
        processor->getSpectrum (spectrum, 96);
        // The held spectrum jumps up to a new maximum at once and falls by 1.6 dB per tick, about
        // 48 dB a second at 30 Hz.
        for (int k = 0; k < 96; ++k)
            spectrumHold[k] = juce::jmax (spectrum[k], spectrumHold[k] - 1.6f);
    }

    if (processor != nullptr)
    {
        // Reading and clearing the peak in one atomic step means a peak is counted once, and one
        // stored between a separate read and reset can't be lost.
        const float p = processor->outputPeak.exchange (0.0f);
        // The small threshold keeps log10 away from zero; silence counts as -100 dB. A reading
        // that is not above the meter lowers it by 1.2 dB instead, about 36 dB a second, until it
        // rests at the -60 floor.
        float d = p > 1e-8f ? 20.0f * std::log10 (p) : -100.0f;
        if (d <= meterDb)
            d = meterDb - 1.2f;
        meterDb = juce::jmax (-60.0f, d);
        // This only ever sets the flag, at a peak of 1.0 or more. It stays lit after the level
        // drops, until a click on the meter clears it in mouseDown.
        if (p >= 1.0f)
            clipped = true;
    }

    bindBandEditor();
    refreshBandEditor();

    const int W = getWidth(), H = getHeight();
    const int T = H - juce::jmin (H, panelHeight (W));
    // Just the parts that can change between ticks are repainted: the graph, the 56 px header with
    // its summary and auto gain figure, the tab row at the top of the panel, the dynamic box and
    // the meter.
    repaint (graphArea().getSmallestIntegerContainer());
    repaint (0, 0, W, 56);
    repaint (0, T, W, juce::jmin (50, H - T));
    repaint (dynamicArea);
    repaint (meterArea);
}

void FarnishProductView::paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area)
{
    const double rate = processor != nullptr ? processor->getSampleRate() : 0.0;
    const float bottom = area.getBottom();
    juce::Path path;
    path.startNewSubPath (area.getX(), bottom);
    for (int k = 0; k < 96; ++k)
    {
        const float f = StrovaneAudioProcessor::spectrumBandFrequency (k, rate);
        // Stops at the first band above 20 kHz, because freqToX would put the rest on the right
        // edge and stack them into a vertical spike.
        if (f > 20000.0f)
            break;
        // -84 dB maps to the bottom and 0 dB to 90 percent of the height, so -42 dB reaches 45
        // percent. The -120 used for cleared values falls on the baseline.
        const float v = juce::jlimit (0.0f, 1.0f, (spectrumHold[k] + 84.0f) / 84.0f);
        path.lineTo (freqToX (f), bottom - area.getHeight() * v * 0.9f);
    }
    path.lineTo (area.getRight(), bottom);
    path.closeSubPath();

    const juce::Colour c (analyserMode == 2 ? 0xff7cc58a : 0xff5aa0c8);
    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.3f), 0.0f, area.getY() + 0.3f * area.getHeight(),
                                             c.withAlpha (0.04f), 0.0f, bottom, false));
    g.fillPath (path);
    g.setColour (c.withAlpha (0.35f));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void FarnishProductView::paintOutputMeter (juce::Graphics& g)
{
    const auto a = meterArea.toFloat();
    const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    const float captionHeight = juce::jmin (h, 14.0f);
    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.1f));
    g.drawText ("PEAK", juce::Rectangle<float> (x, y, w, captionHeight), juce::Justification::centred, false);

    // The heights are handed out in turn: value row, 2 px gap, lamp, 3 px gap, and the bar gets
    // what is left. Each jmin takes no more than remains, so a short area shrinks parts to zero,
    // not below. A height of 90 leaves 48 px of bar.
    const float y0 = y + captionHeight;
    const float r = h - captionHeight;
    const float rowHeight = juce::jmin (r, 14.0f);
    float above = r - rowHeight;
    above -= juce::jmin (above, 2.0f);
    const float D = juce::jmin (above, 9.0f);
    const float afterLamp = above - D;
    const float lampGap = juce::jmin (afterLamp, 3.0f);
    const float B = afterLamp - lampGap;
    const float barTop = y0 + D + lampGap;

    const juce::Rectangle<float> lamp (x + (w - 9.0f) / 2.0f, y0 + (D - 9.0f) / 2.0f, 9.0f, 9.0f);
    g.setColour (clipped ? Palette::danger : Palette::controlRaised);
    g.fillEllipse (lamp);
    g.setColour (clipped ? Palette::danger.brighter (0.3f) : Palette::outline);
    g.drawEllipse (lamp, 1.0f);

    const float trackX = x + (w - 14.0f) / 2.0f;
    g.setColour (Palette::controlRaised);
    g.fillRoundedRectangle (trackX, barTop, 14.0f, B, 3.0f);
    const float level = B * juce::jlimit (0.0f, 1.0f, (meterDb + 60.0f) / 60.0f);
    if (level > 0.5f)
    {
        g.setColour (meterDb >= -6.0f ? Palette::danger : Palette::accent);
        g.fillRoundedRectangle (trackX, barTop + B - level, 14.0f, level, 3.0f);
    }
    g.setColour (Palette::text.withAlpha (0.35f));
    // The tick at 0.9 of the bar stands for -6 dB, since (-6 + 60) / 60 is 0.9, the same level at
    // which the bar changes colour.
    g.fillRect (trackX - 3.0f, barTop + B - 0.9f * B, 20.0f, 1.0f);

    const juce::Rectangle<float> row (x, y0 + r - rowHeight, w, rowHeight);
    g.setFont (makeFont (10.0f, true));
    juce::String text;
    if (clipped)
    {
        g.setColour (Palette::danger);
        text = "CLIP";
    }
    else
    {
        g.setColour (Palette::text.withAlpha (0.85f));
        // The meter rests at -60 dB, so a value that close to the floor is written as -inf.
        text = meterDb <= -59.95f ? juce::String ("-inf") : juce::String (meterDb, 1);
    }
    g.drawFittedText (text, row.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}

void FarnishProductView::paintDynamicBox (juce::Graphics& g)
{
    const auto b = readBand (selectedBand);
    const bool gainType = isGainType (b.type);
    const bool active = b.dynamic && gainType;
    const auto colour = bandColour (selectedBand);

    const auto box = dynamicArea.toFloat();
    g.setColour (active ? colour.withAlpha (0.07f) : Palette::control.withAlpha (0.5f));
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (active ? colour.withAlpha (0.55f) : Palette::outline);
    g.drawRoundedRectangle (box.reduced (0.5f), 7.0f, 1.0f);

    const auto m = dynamicMeterArea.toFloat();
    const float x = m.getX(), y = m.getY(), w = m.getWidth(), h = m.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float v = juce::jmin (h, 6.0f);
    g.setColour (Palette::controlRaised);
    g.fillRoundedRectangle (x, y, w, v, 3.0f);
    const float gain = active ? dynamicGains[selectedBand] : 0.0f;
    // The bar shows the live gain as a share of the range and keeps the sign of the gain: -3 dB
    // with a range of -6 gives -0.5, a bar from the centre halfway to the left end. The floor of 1
    // dB avoids dividing by zero and keeps tiny ranges from swinging the bar fully.
    const float ratio = juce::jlimit (-1.0f, 1.0f, gain / juce::jmax (std::abs (b.range), 1.0f));
    if (std::abs (ratio) > 0.005f)
    {
        const float mid = x + w / 2.0f;
        const float end = mid + ratio * w / 2.0f;
        g.setColour (colour);
        g.fillRoundedRectangle (juce::jmin (mid, end), y, std::abs (end - mid), v, 3.0f);
    }
    g.setColour (Palette::textDim.withAlpha (0.6f));
    g.fillRect (x + w / 2.0f - 0.5f, y - 2.0f, 1.0f, v + 4.0f);

    const juce::Rectangle<float> textArea (x, y + v + 3.0f, w, juce::jmax (h - v - 3.0f, 0.0f));
    g.setFont (makeFont (10.5f, true));
    if (active)
    {
        g.setColour (Palette::text.withAlpha (0.85f));
        g.drawText (signedDbText (gain), textArea, juce::Justification::centredLeft, false);
    }
    else
    {
        g.setColour (Palette::textDim.withAlpha (0.5f));
        g.drawText (gainType ? "Static" : "Gain bands only", textArea, juce::Justification::centredLeft, false);
    }
}

} // namespace zarnel::ui
