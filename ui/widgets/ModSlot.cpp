/*
 * Groups the source, target and amount controls of one modulation slot on a shared card. The
 * parameter ids are built from the slot index, and the children do the editing; the slot itself
 * only paints the card and arranges them.
 */
#include "ui/widgets/ModSlot.h"

#include "core/ParameterLayout.h"
#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

ModSlot::ModSlot (juce::AudioProcessorValueTreeState& state, int slotIndex)
    : slot (slotIndex),
      source (state, makeModSlotParamId (slotIndex, "Src"), "Source"),
      target (state, makeModSlotParamId (slotIndex, "Dst"), "Target"),
      amount (state, makeModSlotParamId (slotIndex, "Amt"), "Amount", true)
{
    // The index counts from 0 but is shown from 1, so slot 0 is named "Mod Slot 1".
    setName ("Mod Slot " + juce::String (slot + 1));
    addAndMakeVisible (source);
    addAndMakeVisible (target);
    addAndMakeVisible (amount);
}

void ModSlot::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> card (4.0f, 2.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRoundedRectangle (card, 6.0f);

    g.setColour (Palette::accentDim);
    g.setFont (makeFont (10.5f, true).withExtraKerningFactor (0.12f));
    const auto c = card.toNearestInt();
    g.drawText ("SLOT " + juce::String (slot + 1),
                juce::Rectangle<int> (c.getX() + 10, c.getY() + 4, juce::jmax (c.getWidth() - 20, 0),
                                      juce::jmin (juce::jmax (c.getHeight() - 8, 0), 16)),
                juce::Justification::centredLeft, true);
}

void ModSlot::resized()
{
    const int w = getWidth(), h = getHeight();
    const int hh = juce::jmin (juce::jmax (h - 16, 0), 18);
    const int c = juce::jmax (h - 16, 0) - hh;
    const int cy = hh + 8;
    const int iw = juce::jmax (w - 24, 0);
    // The amount takes a quarter of the inner width, at most 72. At 324 by 124, iw is 300 and kw
    // 72, so it sits at x 240 and leaves 220 for the displays after the 8-pixel gap.
    const int kw = juce::jmin (iw >> 2, 72, iw);
    amount.setBounds (12 + iw - kw, cy, kw, c);

    const int cw = (iw - kw) - juce::jmin (iw - kw, 8);
    // At that size c is 90 and each display gets 42. When space is short the source is served
    // first: with c at 60 it takes 36, the gap 6 and the target the remaining 18.
    const int chh = juce::jmax ((c - 6) / 2, 36);
    const int sourceHeight = juce::jmin (c, chh);
    source.setBounds (12, cy, cw, sourceHeight);
    const int gap = juce::jmin (c - sourceHeight, 6);
    target.setBounds (12, cy + sourceHeight + gap, cw, juce::jmin (c - sourceHeight - gap, chh));
}

} // namespace zarnel::ui
