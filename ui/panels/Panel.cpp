/*
 * Draws a titled frame and arranges the controls it is given in a centred row. The active flag
 * follows the power switch and drives both the title colour and the controls' opacity;
 * refreshActive is the one place that updates it. Adding a control does not lay out the row, so
 * the new control gets its bounds at the next resized().
 */
#include "ui/panels/Panel.h"

#include "ui/look/LookAndFeel.h"

namespace zarnel::ui
{

Panel::Panel (const juce::String& t) : title (t)
{
    setName (t);
}

void Panel::addControl (juce::Component* component, int weight)
{
    if (component == nullptr)
        return;
    // Only the raw pointer is kept, and refreshActive and resized use it later, so the component
    // must outlive its use by the panel.
    controls.push_back ({ component, juce::jmax (1, weight) });
    addAndMakeVisible (component);
    refreshActive();
}

void Panel::addPowerSwitch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    powerSwitch = std::make_unique<PowerSwitch> (state, parameterId);
    powerSwitch->onClick = [this] { refreshActive(); };
    addAndMakeVisible (*powerSwitch);
    // The panel's own size has not changed, so the layout is run by hand to give the new switch
    // its bounds.
    resized();
    refreshActive();
}

int Panel::getWeight() const noexcept
{
    int sum = 0;
    for (const auto& c : controls)
        sum += c.weight;
    return sum;
}

void Panel::refreshActive()
{
    // A panel without a power switch counts as on.
    const bool on = powerSwitch == nullptr || powerSwitch->getToggleState();
    const float alpha = on ? 1.0f : 0.4f;
    // The flag alone is not enough: a control added while the panel is off still has to be dimmed
    // although the state stays the same.
    bool changed = on != active;
    active = on;

    for (const auto& c : controls)
        if (c.component->getAlpha() != alpha)
        {
            c.component->setAlpha (alpha);
            changed = true;
        }

    if (changed)
        repaint();
}

void Panel::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> frame (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (frame, 8.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (frame, 8.0f, 1.0f);

    const int iw = juce::jmax (getWidth() - 24, 0);
    juce::Rectangle<int> titleBox (12, 0, iw, juce::jmin (getHeight(), 30));
    if (powerSwitch != nullptr)
    {
        // The switch covers x from 10 to 26, so the title moves from 12 to 32 to clear it.
        const int shift = juce::jmin (iw, 20);
        titleBox = titleBox.withTrimmedLeft (shift);
    }
    g.setColour (active ? Palette::accent : Palette::textDim);
    g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.14f));
    g.drawText (title.toUpperCase(), titleBox, juce::Justification::centredLeft, true);

    g.setColour (Palette::outline.withAlpha (0.6f));
    g.fillRect (12, 30, getWidth() - 24, 1);
}

void Panel::resized()
{
    if (powerSwitch != nullptr)
        powerSwitch->setBounds (10, 7, 16, 16);

    // The 42 pixels are the 36 above the row plus 6 left free below it.
    const int ch = juce::jmax (getHeight() - 42, 0);
    const int sum = getWeight();
    if (controls.empty() || sum == 0)
        return;

    const int inner = juce::jmax (getWidth() - 16, 0);
    // One weight unit is at most 96 pixels wide. At width 616 with weights 1 and 2, inner is 600
    // and unit is cut from 200 to 96; the row is 288 wide and starts at 164. If the weights add up
    // to more than inner, unit is 0 and the controls get no width.
    const int unit = juce::jmin (inner / sum, 96);
    const int rowWidth = unit * sum;
    int x = (inner - rowWidth) / 2 + 8;
    int remaining = rowWidth;

    for (const auto& c : controls)
    {
        const int width = juce::jmin (remaining, unit * c.weight);
        c.component->setBounds (x, 36, width, ch);
        x += width;
        remaining -= width;
    }
}

} // namespace zarnel::ui
