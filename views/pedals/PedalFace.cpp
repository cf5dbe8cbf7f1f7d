/*
 * Builds, lays out and paints one effect pedal, chosen by its index in the effect catalogue.
 * Construction turns the entry's parameter specs into widgets bound to the parameter tree, and
 * their creation order then decides where the layout code puts them. Drawing, layout and click
 * testing all start from the same shrunken bounds and the same scale. The on state runs through a
 * cached flag: a timer compares it with the enable parameter, and refreshOnState is the one place
 * that updates it, dims the widgets and repaints. Methods that need the entry look it up again by
 * index and treat a null result as an empty face.
 */
#include "views/pedals/PedalFace.h"

#include "core/EffectCatalogue.h"
#include "core/StaticTables.h"
#include "ui/look/LookAndFeel.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"
#include "ui/widgets/Toggle.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
const zarnel::fx::EffectInfo* entryAt (int index)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    return index >= 0 && index < (int) catalogue.size() ? &catalogue[(size_t) index] : nullptr;
}

bool isBandPedal (const zarnel::fx::EffectInfo& entry)
{
    return juce::String (entry.id) == "peq";
}

// The band pedal shows bands 2, 4 and 6 (frequency, gain, Q, column by column) and the level.
const std::pair<const char*, const char*> bandPedalControls[] = {
    { "peq2Freq", "Freq" }, { "peq2Gain", "Gain" }, { "peq2Q", "Q" },
    { "peq4Freq", "Freq" }, { "peq4Gain", "Gain" }, { "peq4Q", "Q" },
    { "peq6Freq", "Freq" }, { "peq6Gain", "Gain" }, { "peq6Q", "Q" },
    { "peqLevel", "Level" },
};
// resized compares the number of built controls with this count before it picks the band layout,
// because that layout uses the fixed indices 0 to 9.
constexpr int numBandPedalControls = (int) std::size (bandPedalControls);

const char* const bandColumnCaptions[] = { "LOW", "MID", "HIGH" };

int nonNegative (int value) { return juce::jmax (value, 0); }

/** The bounds shrunk by 1 on every side, width and height not below 0. */
juce::Rectangle<float> innerBounds (juce::Rectangle<int> local)
{
    return { 1.0f, 1.0f, (float) nonNegative (local.getWidth() - 2), (float) nonNegative (local.getHeight() - 2) };
}
} // namespace

//==============================================================================
PedalFace::PedalFace (juce::AudioProcessorValueTreeState& t, int index, bool isInteractive)
    : tree (t), catalogueIndex (index), interactive (isInteractive)
{
    // Stays null for an index outside the catalogue, and isOn then answers false.
    if (const auto* entry = entryAt (catalogueIndex))
        enableValue = tree.getRawParameterValue (entry->enableParamId);

    // The controls have to exist before refreshOnState, which sets the opacity of each one.
    setOpaque (false);
    buildControls();
    refreshOnState();

    // A still face has no timer, so nothing changes its state after construction.
    if (interactive)
        startTimerHz (24);
}

PedalFace::~PedalFace()
{
    // The timer stops first, so no tick can reach refreshOnState while the controls are being
    // destroyed.
    stopTimer();
    controls.clear();
}

bool PedalFace::hasEntry() const noexcept
{
    return entryAt (catalogueIndex) != nullptr;
}

juce::Component* PedalFace::getControl (int index) const noexcept
{
    return index >= 0 && index < (int) controls.size() ? controls[(size_t) index].get() : nullptr;
}

int PedalFace::faceStyleFor (const juce::String& id)
{
    if (id == "talk")
        return 1;

    // Whole ids are compared, case included: "eq" is in the list, but "peq" does not match it and
    // falls through to 0.
    for (const char* metal : { "swell", "fuzz", "harm", "eq", "flanger", "phaser", "trem", "reverb", "ring", "glitch", "lofi", "roruz" })
        if (id == metal)
            return 2;

    return 0;
}

int PedalFace::controlsPerRow (int n)
{
    // The result is at least 1 even for n = 0, so callers can divide by it.
    if (n <= 1) return 1;
    if (n == 2) return 2;
    if (n <= 6) return 3;
    return 4;
}

juce::Rectangle<int> PedalFace::getPreferredSize (int index)
{
    const auto* entry = entryAt (index);
    if (entry == nullptr)
        return { 360, 520 };
    if (isBandPedal (*entry))
        return { 400, 700 };

    // For 5 parameters p is 3 and rows is (5 + 2) / 3 = 2, which gives 388 x 536. With no
    // parameters the lower limits decide: one row, 300 x 460.
    const int n = (int) entry->params.size();
    const int p = controlsPerRow (n);
    const int rows = juce::jmax ((n + p - 1) / p, 1);
    return { juce::jmax (300, 108 * p + 64), juce::jmax (460, 118 * rows + 300) };
}

//==============================================================================
void PedalFace::buildControls()
{
    // Starts from an empty list, because the layout code finds controls by their position in it.
    controls.clear();

    const auto* entry = entryAt (catalogueIndex);
    if (entry == nullptr)
        return;

    const int style = faceStyleFor (entry->id);
    const auto addControl = [this, style] (const zarnel::fx::ParamSpec& param, const juce::String& caption)
    {
        std::unique_ptr<juce::Component> control;
        if (param.kind == zarnel::fx::ParamKind::Choice)
            control = std::make_unique<LcdChoice> (tree, param.id, caption);
        else if (param.kind == zarnel::fx::ParamKind::Toggle)
            control = std::make_unique<Toggle> (tree, param.id, caption);
        else
        {
            // The last argument is true only for a range with values on both sides of zero: -12 to
            // 12 gives true, 0 to 10 gives false.
            auto knob = std::make_unique<Knob> (tree, param.id, caption, param.minValue < 0.0f && param.maxValue > 0.0f);
            knob->setFaceStyle (style);
            control = std::move (knob);
        }
        // The component's child list holds a plain pointer; ownership stays with the unique_ptr
        // that moves into controls. The move does not change the widget's address.
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    };

    if (isBandPedal (*entry))
    {
        // The table drives the outer loop, so the controls come out in table order whatever the
        // order of the entry's parameters. An id the entry lacks is skipped, which leaves fewer
        // than ten controls and makes resized use the general layout.
        for (const auto& [id, caption] : bandPedalControls)
            for (const auto& param : entry->params)
                if (juce::String (param.id) == id)
                {
                    addControl (param, caption);
                    break;
                }
        return;
    }

    for (const auto& param : entry->params)
        addControl (param, param.label);
}

//==============================================================================
float PedalFace::getScale() const
{
    const auto preferred = getPreferredSize (catalogueIndex);
    // A face only shrinks and never grows past its preferred size. With 400 x 700 preferred, a 300
    // x 350 face gets min (1, 0.75, 0.5) = 0.5.
    return juce::jmin (1.0f, (float) getWidth() / (float) preferred.getWidth(), (float) getHeight() / (float) preferred.getHeight());
}

PedalFace::Geometry PedalFace::getGeometry() const
{
    return computeGeometry (innerBounds (getLocalBounds()), getScale());
}

juce::Rectangle<int> PedalFace::getControlArea() const { return getGeometry().controlArea.toNearestInt(); }
juce::Rectangle<int> PedalFace::getFootswitchBounds() const { return getGeometry().footswitch.toNearestInt(); }
juce::Rectangle<int> PedalFace::getLedBounds() const { return getGeometry().led.toNearestInt(); }

juce::Rectangle<int> PedalFace::getClickArea() const
{
    // expanded gives even an empty rectangle some area, so a face without an entry needs its own
    // test to take no clicks.
    if (! hasEntry())
        return {};

    // getUnion leaves an empty side out.
    return getFootswitchBounds().expanded (6).getUnion (getLedBounds().expanded (4));
}

//==============================================================================
juce::RangedAudioParameter* PedalFace::enableParameter() const
{
    const auto* entry = entryAt (catalogueIndex);
    return entry != nullptr ? tree.getParameter (entry->enableParamId) : nullptr;
}

bool PedalFace::isOn() const
{
    return enableValue != nullptr && enableValue->load() >= 0.5f;
}

void PedalFace::refreshOnState()
{
    // The cached flag is what paint uses and what timerCallback compares against; a still face
    // sets it to true without looking at the parameter.
    on = interactive ? isOn() : true;

    for (auto& control : controls)
        control->setAlpha (on || ! interactive ? 1.0f : 0.4f);

    repaint();
}

void PedalFace::toggle()
{
    auto* parameter = enableParameter();
    if (parameter == nullptr)
        return;

    // getValue is the normalised value, so the flip writes 0 or 1 directly. The refresh after it
    // shows the change at once instead of on the next timer tick.
    parameter->setValueNotifyingHost (parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
    refreshOnState();
}

void PedalFace::timerCallback()
{
    // Catches changes made elsewhere, such as host automation. Ticks without a change cost no
    // repaint.
    if (isOn() != on)
        refreshOnState();
}

//==============================================================================
void PedalFace::mouseMove (const juce::MouseEvent& e)
{
    if (! interactive)
        return;

    setMouseCursor (getClickArea().contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                             : juce::MouseCursor::NormalCursor);
}

void PedalFace::mouseDown (const juce::MouseEvent& e)
{
    // The pedal switches on the press, not on the release.
    if (interactive && getClickArea().contains (e.getPosition()))
        toggle();
}

void PedalFace::paint (juce::Graphics& g)
{
    const auto* entry = entryAt (catalogueIndex);
    if (entry == nullptr)
        return;

    const float scale = getScale();
    // These are the bounds and the scale that getGeometry uses, so the drawing and the click areas
    // start from the same numbers.
    drawPedal (g, innerBounds (getLocalBounds()), categoryColour ((int) entry->category), on,
               juce::String (entry->name).toUpperCase(), scale);

    if (! isBandPedal (*entry))
        return;

    // The captions split the control area into thirds, like the columns of layoutBandControls.
    const auto area = getControlArea().toFloat();
    g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.16f));
    g.setColour (on ? juce::Colours::white.withAlpha (0.85f) : Palette::textDim);
    for (int c = 0; c < 3; ++c)
        g.drawText (bandColumnCaptions[c],
                    juce::Rectangle<float> (area.getX() + (float) c * area.getWidth() / 3.0f, area.getY(), area.getWidth() / 3.0f, 16.0f),
                    juce::Justification::centred, true);
}

void PedalFace::resized()
{
    if (controls.empty())
        return;

    const auto area = getControlArea();
    const float scale = getScale();
    const auto* entry = entryAt (catalogueIndex);

    // The count is tested as well as the id: layoutBandControls reads controls[9] and would run
    // past the end of a shorter list.
    if (entry != nullptr && isBandPedal (*entry) && (int) controls.size() == numBandPedalControls)
        layoutBandControls (area, scale);
    else
        layoutGeneralControls (area, scale);
}

void PedalFace::layoutBandControls (juce::Rectangle<int> a, float s)
{
    // The caption strip comes off the top, then the rest is split into three quarters for the 3 x
    // 3 grid and one quarter for the level. An area of 300 x 418 at scale 1 leaves 400: the grid
    // gets 300 with rows of 100, the level gets 100, and each grid control is 92 x 96.
    const int capH = juce::roundToInt (18.0f * s);
    const int top = a.getY() + capH;
    const int avail = nonNegative (a.getHeight() - capH);
    const int quarter = avail / 4;
    const int upper = nonNegative (avail - quarter);
    const int colW = a.getWidth() / 3;
    const int rowH = upper / 3;
    const int w = nonNegative (colW - 8), h = nonNegative (rowH - 4);

    // Creation order runs down a column first, so column 1, row 2 is index 5, the Q of band 4.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            controls[(size_t) (3 * c + r)]->setBounds (a.getX() + 4 + c * colW, top + 2 + r * rowH, w, h);

    controls[9]->setBounds (a.getX() + 4 + (a.getWidth() - colW) / 2,
                            top + upper + 2 + (nonNegative (avail - upper) - quarter) / 2,
                            w, nonNegative (quarter - 4));
}

void PedalFace::layoutGeneralControls (juce::Rectangle<int> a, float s)
{
    // LcdChoice controls are stacked across the full width at the top and all others form a grid
    // below. Both lists keep creation order.
    std::vector<juce::Component*> lcds, rest;
    for (auto& control : controls)
        (dynamic_cast<LcdChoice*> (control.get()) != nullptr ? lcds : rest).push_back (control.get());

    const int n = (int) rest.size();
    const int rows = n > 0 ? (n + controlsPerRow (n) - 1) / controlsPerRow (n) : 0;
    const int m = (int) lcds.size();

    int y = a.getY(), remaining = a.getHeight();

    if (m > 0)
    {
        const int gap = juce::jmax (juce::roundToInt (3.0f * s), 2);
        const int avail = nonNegative (a.getHeight() - m * gap);
        const int per = avail / m;
        // A row of other controls counts as 1.85 strips when the height is shared out. With height
        // 300, one strip, two rows and scale 1, avail is 297 and first is 297 / 4.7, about 63,
        // which the limit below cuts to 52.
        const int first = rows > 0 ? juce::roundToInt ((float) avail / ((float) rows * 1.85f + (float) m)) : juce::jmax (per, 24);
        int lcdH = juce::jlimit (24, 52, first);
        // Strips may take at most half of the height when other controls follow, except that they
        // do not go under 22 at this step.
        if (rows > 0 && lcdH * m > avail / 2)
            lcdH = juce::jmax ((avail / 2) / m, 22);
        lcdH = juce::jmin (lcdH, juce::jmax (per, 18));

        for (auto* lcd : lcds)
        {
            // The strip and the gap are both cut to what is left, so remaining cannot go negative;
            // once it is used up, further strips get height 0.
            const int r = juce::jmin (remaining, lcdH);
            lcd->setBounds (a.getX() + 4, y + 1, nonNegative (a.getWidth() - 8), nonNegative (r - 2));
            const int advance = r + juce::jmin (remaining - r, gap);
            y += advance;
            remaining -= advance;
        }
    }

    if (n == 0)
        return;

    const int p = controlsPerRow (n);
    const int maxCell = juce::roundToInt (juce::jmax (100.0f * s, 72.0f));
    // rows is at least 1 here because n is above 0. The cap keeps a few controls in a tall area
    // from being stretched; at scale 1 a cell is at most 100 high.
    const int cellH = juce::jmin (juce::jmax (remaining / rows, 1), maxCell);
    const int cellW = juce::jmax (a.getWidth() / p, 1);

    for (int i = 0; i < n; ++i)
    {
        const int row = i / p, column = i % p;
        // k is the number of controls in this row, so a short last row is centred. With 5 controls
        // in a width of 330, cells are 110 wide and the second row of 2 starts 55 in.
        const int k = juce::jmin (n - row * p, p);
        rest[(size_t) i]->setBounds (a.getX() + (a.getWidth() - k * cellW) / 2 + column * cellW + 4,
                                     y + row * cellH + 2,
                                     nonNegative (cellW - 8), nonNegative (cellH - 4));
    }
}

//==============================================================================
juce::Image PedalFace::renderImage (juce::AudioProcessorValueTreeState& tree, int index, float scale)
{
    if (! std::isfinite (scale) || scale <= 0.0f)
        return {};

    // Declared before the face, so it is destroyed after it.
    LookAndFeel look;
    PedalFace face (tree, index, false);
    face.setLookAndFeel (&look);

    const auto size = getPreferredSize (index);
    face.setSize (size.getWidth(), size.getHeight());
    for (auto& control : face.controls)
        control->setAlpha (1.0f);
    face.resized();

    auto image = face.createComponentSnapshot (face.getLocalBounds(), true, scale);
    // Detached while both objects are alive, since a LookAndFeel must not be destroyed while a
    // component still refers to it.
    face.setLookAndFeel (nullptr);
    return image;
}

} // namespace zarnel::ui
