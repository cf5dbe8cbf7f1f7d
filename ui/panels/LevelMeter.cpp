/*
 * Turns a linear peak into a bar: setLevel stores the value and asks for a repaint, and paint
 * converts it through fillFraction, so the decibel mapping lives in one place.
 */
#include "ui/panels/LevelMeter.h"

#include "ui/look/LookAndFeel.h"

#include <cmath>

namespace zarnel::ui
{

LevelMeter::LevelMeter (juce::String c) : caption (std::move (c))
{
    setName (caption);
}

void LevelMeter::setLevel (float v)
{
    // NaN compares false with everything: take it as silence so that the meter stays defined.
    if (std::isnan (v))
        v = 0.0f;
    // The comparison is with the last stored level, so a slow drift still shows once it adds up to
    // 0.0005.
    if (std::abs (v - level) < 0.0005f)
        return;
    level = v;
    repaint();
}

float LevelMeter::fillFraction (float v)
{
    // Zero and negative values have no usable logarithm; the negated test also turns NaN away.
    if (! (v > 0.0f))
        return 0.0f;
    // For example, 0.1 is -20 dB and fills 40/60, about 0.67 of the bar.
    const float dB = juce::jmax (20.0f * std::log10 (v), -60.0f);
    return juce::jmin ((dB + 60.0f) / 60.0f, 1.0f);
}

void LevelMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float captionWidth = juce::jmin (w, 30.0f);

    g.setColour (Palette::textDim);
    g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.1f));
    g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, captionWidth, h), juce::Justification::centredLeft, true);

    const float bx = captionWidth, bw = w - captionWidth, top = (h - 6.0f) * 0.5f;
    g.setColour (Palette::control);
    g.fillRoundedRectangle (juce::Rectangle<float> (bx, top, juce::jmax (bw, 0.0f), 6.0f), 3.0f);

    const float f = fillFraction (level);
    if (f > 0.0f)
    {
        // The threshold is tested on the linear level, not on the filled share.
        g.setColour (level >= 0.89f ? Palette::danger : Palette::accent);
        g.fillRoundedRectangle (juce::Rectangle<float> (bx, top, juce::jmax (bw * f, 0.0f), 6.0f), 3.0f);
    }
}

} // namespace zarnel::ui
