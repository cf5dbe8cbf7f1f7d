/*
 * Shows one catalogue effect as a full screen: a painted header, an interactive PedalFace in the
 * middle and the description under it. The face handles the effect's parameters itself; this view
 * sets its bounds and, for the entry with id "peq", adds a preset menu and a reset button that
 * write to the processor's parameters. The constructor decides once whether those two exist on
 * screen, and the size and layout methods ask hasPresets again to reserve their row. Painting
 * takes the description's position from the face's bounds, so it depends on resized having run.
 */
#include "views/pedals/PedalProductView.h"

#include "core/BuildIdentity.h"
#include "core/EffectCatalogue.h"
#include "core/StaticTables.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Logo.h"
#include "views/pedals/FilterPresets.h"

#include <cstring>

namespace zarnel::ui
{

namespace
{
const zarnel::fx::EffectInfo* entryAt (int index)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    return index >= 0 && index < (int) catalogue.size() ? &catalogue[(size_t) index] : nullptr;
}

int nonNegative (int value) { return juce::jmax (value, 0); }

// Both the preferred size and resized add this height, so the row does not take space from the
// face at the preferred size.
constexpr int presetRowExtra = 36;
} // namespace

PedalProductView::PedalProductView (StrovaneAudioProcessor& p, int index)
    : processor (p), catalogueIndex (index), face (p.parameters, index, true)
{
    // An opaque component has to cover all of its bounds; paint does so with fillAll.
    setOpaque (true);
    addAndMakeVisible (face);

    // A pedal opened from the standalone program's home screen is heard at once.
    if (std::strcmp (zarnel::getBuildProductId(), "hub") == 0)
        if (const auto* entry = entryAt (catalogueIndex))
            if (auto* enable = processor.parameters.getParameter (entry->enableParamId))
            {
                enable->setValueNotifyingHost (1.0f);
                face.refreshOnState(); // shown on from the first frame, not from the next tick
            }

    // For other pedals the menu and button still exist as members, but they are never added or
    // given handlers.
    if (hasPresets())
    {
        fillFilterPresetMenu (presetMenu, nolvanePresetKind);
        presetMenu.setTextWhenNothingSelected ("Preset");
        presetMenu.onChange = [this] { applySelectedPreset(); };
        addAndMakeVisible (presetMenu);

        resetButton.onClick = [this] { resetTone(); };
        addAndMakeVisible (resetButton);
    }
}

PedalProductView::~PedalProductView() = default;

bool PedalProductView::hasPresets() const
{
    const auto* entry = entryAt (catalogueIndex);
    // This is the same id that makes PedalFace use its band layout, so the two tests have to stay
    // in step.
    return entry != nullptr && juce::String (entry->id) == "peq";
}

juce::Rectangle<int> PedalProductView::getPreferredSize() const
{
    return preferredSizeForFace (PedalFace::getPreferredSize (catalogueIndex), hasPresets());
}

juce::Rectangle<int> PedalProductView::preferredSizeForFace (juce::Rectangle<int> faceSize, bool withPresets)
{
    // The band pedal's 400 x 700 gives 700 x 896: the width of 600 is raised to the lower limit,
    // and the height is 700 + 160 + 36.
    const int w = juce::jlimit (700, 1100, faceSize.getWidth() + 200);
    const int h = juce::jlimit (640, 980, faceSize.getHeight() + 160 + (withPresets ? presetRowExtra : 0));
    return { w, h };
}

void PedalProductView::applySelectedPreset()
{
    // An id of 0 means that nothing is selected, which is the state resetTone leaves behind.
    if (suppressPresetChange || presetMenu.getSelectedId() <= 0 || ! hasPresets())
        return;

    applyFilterPreset (processor.parameters, nolvanePresetKind, presetMenu.getSelectedId());
}

void PedalProductView::resetTone()
{
    if (! hasPresets())
        return;

    resetFilterBands (processor.parameters, nolvanePresetKind);

    // The flag and dontSendNotification both keep this change from applying a preset; the flag
    // gets its old value back when the method ends. With the selection back at 0, picking the same
    // preset again counts as a change and applies it.
    const juce::ScopedValueSetter<bool> suppress (suppressPresetChange, true);
    presetMenu.setSelectedId (0, juce::dontSendNotification);
}

//==============================================================================
void PedalProductView::resized()
{
    const int W = getWidth(), H = getHeight();
    logoArea = { 16, 4, 200, 56 };

    const bool presets = hasPresets();
    if (presets)
    {
        const int rowTop = 72;
        const int rowHeight = nonNegative (juce::jmin (nonNegative (H - 70), 32) - 4);
        // For W = 700, avail is 644: the button takes 600 to 672 and the menu 28 to 248. When
        // space runs short the button keeps its width longest and the menu shrinks to 0.
        const int avail = nonNegative (W - 56);
        const int resetWidth = juce::jmin (avail, 72);
        resetButton.setBounds (28 + avail - resetWidth, rowTop, resetWidth, rowHeight);
        presetMenu.setBounds (28, rowTop, juce::jmin (nonNegative (avail - resetWidth - 8), 220), rowHeight);
    }

    const auto faceSize = PedalFace::getPreferredSize (catalogueIndex);
    const int extra = presets ? presetRowExtra : 0;
    // The face gets at most its preferred size and scales its own contents when it gets less.
    // These limits are tighter than the areas used for centring below, so the offsets cannot go
    // negative. A 700 x 896 view places the band pedal at (150, 154) in its full 400 x 700.
    const int faceW = nonNegative (juce::jmin (faceSize.getWidth(), W - 72));
    const int faceH = nonNegative (juce::jmin (faceSize.getHeight(), H - extra - 140));
    const int x = 24 + (nonNegative (W - 48) - faceW) / 2;
    const int y = 84 + extra + (nonNegative (nonNegative (H - 76 - extra) - 16) - faceH) / 2;
    face.setBounds (x, y, faceW, faceH);
}

void PedalProductView::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();

    g.fillAll (Palette::background);
    g.setColour (Palette::backgroundDeep);
    g.fillRect (0, 0, W, juce::jmin (H, 64));
    g.setColour (Palette::outline);
    g.fillRect (0, 63, W, 1);

    drawLogo (g, logoArea.toFloat());

    const auto* entry = entryAt (catalogueIndex);
    // Without an entry the view shows just the background, the header and the logo.
    if (entry == nullptr)
        return;

    g.setColour (Palette::textDim);
    g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.14f));
    g.drawText (juce::String (zarnel::fx::categoryName ((int) entry->category)).toUpperCase(),
                juce::Rectangle<int> (240, 12, 320, 16), juce::Justification::centredLeft, true);

    g.setColour (Palette::text);
    g.setFont (makeFont (20.0f, true));
    g.drawText (entry->name, juce::Rectangle<int> (240, 28, 400, 28), juce::Justification::centredLeft, true);

    // The text follows the face's real bottom edge and gets at most 40 pixels of height, or
    // whatever is left above the bottom of the view.
    const int top = face.getBottom() + 8;
    g.setColour (Palette::textDim);
    g.setFont (makeFont (13.0f, false));
    g.drawFittedText (entry->description, { 36, top, nonNegative (W - 72), juce::jmin (nonNegative (H - top), 40) },
                      juce::Justification::centredTop, 2);
}

//==============================================================================
void PedalProductView::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (logoArea.contains (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void PedalProductView::mouseUp (const juce::MouseEvent& e)
{
    // A drag that happens to end on the logo is not a click, and an unset callback must not be
    // called.
    if (e.mouseWasDraggedSinceMouseDown() || ! logoArea.contains (e.getPosition()) || ! onLogoClicked)
        return;

    // The callback may delete this view: it is called from a copy, and nothing follows it.
    const auto callback = onLogoClicked;
    callback();
}

} // namespace zarnel::ui
