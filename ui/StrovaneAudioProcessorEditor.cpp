/*
 * Draws the plug-in window: the product name and two level bars for input and output. A 30 Hz
 * timer collects the peaks from the processor, lets the displayed levels decay and asks for a
 * repaint; paint() reads just those stored levels.
 */
#include "ui/StrovaneAudioProcessorEditor.h"

#include "core/BuildIdentity.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"

StrovaneAudioProcessorEditor::StrovaneAudioProcessorEditor (StrovaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (640, 360);
    startTimerHz (30);
}

StrovaneAudioProcessorEditor::~StrovaneAudioProcessorEditor()
{
    // Stops the callbacks before the members they use are destroyed.
    stopTimer();
}

void StrovaneAudioProcessorEditor::timerCallback()
{
    // Meters show the larger of the new peak and 0.85 times the previous display.
    inputLevel = juce::jmax (processor.inputPeak.exchange (0.0f), inputLevel * 0.85f);
    // The exchange empties the peak as it reads it, so each tick sees what arrived since the last
    // one. After a peak of 1.0, silence shows 0.85, then about 0.72.
    outputLevel = juce::jmax (processor.outputPeak.exchange (0.0f), outputLevel * 0.85f);
    repaint();
}

void StrovaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    using Palette = zarnel::ui::Palette;
    g.fillAll (Palette::background);

    auto area = getLocalBounds().reduced (24);
    g.setColour (Palette::accent);
    g.setFont (juce::Font (28.0f, juce::Font::bold));
    g.drawText (zarnel::getBuildProductName(), area.removeFromTop (48), juce::Justification::centredLeft);

    auto drawMeter = [&g] (juce::Rectangle<int> bounds, float level, const char* caption)
    {
        g.setColour (Palette::textDim);
        g.setFont (juce::Font (12.0f));
        // This cuts the caption's 60 pixels off the lambda's own copy of the bounds, so the bar
        // drawn next starts to the right of it.
        g.drawText (caption, bounds.removeFromLeft (60), juce::Justification::centredLeft);
        g.setColour (Palette::control);
        g.fillRect (bounds);
        g.setColour (Palette::accent);
        // Levels above 1 are clamped, or the bar would run past its background. At the set size
        // the bar is 532 pixels wide, so a level of 0.5 fills 266.
        g.fillRect (bounds.withWidth (juce::roundToInt ((float) bounds.getWidth() * juce::jlimit (0.0f, 1.0f, level))));
    };

    area.removeFromTop (24);
    drawMeter (area.removeFromTop (14), inputLevel, "IN");
    area.removeFromTop (10);
    drawMeter (area.removeFromTop (14), outputLevel, "OUT");
}
