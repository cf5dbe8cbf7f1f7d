// The single-effect pedal screen: size, layout, header, tone presets and the logo.

#include "views/pedals/PedalProductView.h"

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "views/pedals/FilterPresets.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <climits>
#include <memory>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// Tests name effects by id, so they keep opening the same pedal if the catalogue's order changes.
int indexOf (const char* id) { return zarnel::fx::findEffectIndex (id); }

// Gives the value in the parameter's own units, such as 5.0 for a shelf at +5 dB, where getValue()
// alone gives the normalised 0..1 position. The id must name a parameter of the tree.
float plainValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* p = tree.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

/** A view drawn with the house look, as the editor holds it. */
struct LookedView
{
    // The look is set before the view is measured and sized, so a snapshot shows the pedal at
    // exactly its preferred size.
    LookedView (StrovaneAudioProcessor& processor, int index) : view (processor, index)
    {
        view.setLookAndFeel (&look);
        const auto size = view.getPreferredSize();
        view.setSize (size.getWidth(), size.getHeight());
    }
    // setLookAndFeel() takes no ownership, so the view lets go of the look before either of them
    // is destroyed.
    ~LookedView() { view.setLookAndFeel (nullptr); }

    // Declared before the view: members are destroyed in reverse order, so the look outlives the
    // component that draws with it.
    LookAndFeel look;
    PedalProductView view;
};
} // namespace

// The expected sizes come from the face plus a fixed surround: 160 more in height, 36 more again
// for the preset row. For "peq" that is 700 + 160 + 36 = 896, for "comp" 536 + 160 = 696. An index
// outside the catalogue, negative or huge, must still give a usable view, with the empty face and
// no presets.
TEST (PedalProductView, PreferredSizes)
{
    ProductProcessor product ("hub");
    const struct { int index; int w, h; bool presets; } cases[] = {
        { indexOf ("peq"), 700, 896, true },      // face 400 x 700 and the preset row
        { indexOf ("comp"), 700, 696, false },    // face 388 x 536
        { indexOf ("delay"), 700, 696, false },   // face 496 x 536
        { indexOf ("od"), 700, 640, false },      // face 388 x 460, height raised to 640
        { indexOf ("swell"), 700, 640, false },   // face 300 x 460
        { indexOf ("roruz"), 700, 932, false },   // face 496 x 772
        { -1, 700, 680, false },                  // the empty face 360 x 520
        { 24, 700, 680, false },
        { INT_MAX, 700, 680, false },
    };
    for (const auto& c : cases)
    {
        PedalProductView view (*product.processor, c.index);
        EXPECT_EQ (view.getPreferredSize(), juce::Rectangle<int> (0, 0, c.w, c.h)) << c.index;
        EXPECT_EQ (view.hasPresets(), c.presets) << c.index;
        EXPECT_EQ (view.getPresetMenu().isVisible(), c.presets) << c.index;
        EXPECT_EQ (view.getResetButton().isVisible(), c.presets) << c.index;
    }
}

// Exercises the size rule without building a view. Width is the face plus 200, held within
// 700..1100; height is the face plus 160, or 196 with presets, held within 640..980. A 600 x 600
// face gives 800 x 760, or 800 x 796 with presets, while 1000 x 900 meets both upper limits, so
// the preset row no longer makes a difference.
TEST (PedalProductView, PreferredSizeStaysWithinItsLimits)
{
    const struct { int fw, fh; bool presets; int w, h; } cases[] = {
        { 1000, 900, false, 1100, 980 }, { 1000, 900, true, 1100, 980 }, { 5000, 5000, false, 1100, 980 },
        { 0, 0, false, 700, 640 },       { 600, 600, false, 800, 760 },  { 600, 600, true, 800, 796 },
        { 400, 700, true, 700, 896 },    { 388, 536, false, 700, 696 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PedalProductView::preferredSizeForFace ({ c.fw, c.fh }, c.presets), juce::Rectangle<int> (0, 0, c.w, c.h))
            << c.fw << "x" << c.fh << (c.presets ? " with presets" : "");
}

TEST (PedalProductView, LayoutOfFaceAndPresetRow)
{
    ProductProcessor product ("eq3");
    PedalProductView view (*product.processor, indexOf ("peq"));
    // The face is centred across the view and in the space under the preset row: at 700 x 896, x =
    // (700 - 400) / 2 = 150 and y = 120 + ((896 - 112) - 16 - 700) / 2 = 154. The reset button
    // keeps 28 pixels to the right edge: 700 - 28 - 72 = 600.
    const struct { int w, h; juce::Rectangle<int> face, menu, reset; } cases[] = {
        { 700, 896, { 150, 154, 400, 700 }, { 28, 72, 220, 28 }, { 600, 72, 72, 28 } },
        { 1200, 1200, { 400, 306, 400, 700 }, { 28, 72, 220, 28 }, { 1100, 72, 72, 28 } },
        // Narrower than the margins: nothing negative.
        { 60, 80, { 30, 120, 0, 0 }, { 28, 72, 0, 6 }, { 28, 72, 4, 6 } },
        { 0, 0, { 24, 120, 0, 0 }, { 28, 72, 0, 0 }, { 28, 72, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        // One view is resized through all the cases, so each layout must depend on the current
        // size alone and not on the one before.
        view.setSize (c.w, c.h);
        EXPECT_EQ (view.getFace().getBounds(), c.face) << c.w << "x" << c.h;
        EXPECT_EQ (view.getPresetMenu().getBounds(), c.menu) << c.w << "x" << c.h;
        EXPECT_EQ (view.getResetButton().getBounds(), c.reset) << c.w << "x" << c.h;
        EXPECT_EQ (view.getLogoArea(), juce::Rectangle<int> (16, 4, 200, 56));
    }

    PedalProductView od (*product.processor, indexOf ("od"));
    od.setSize (700, 640);
    // y = 84 + ((640 - 76) - 16 - 460) / 2
    EXPECT_EQ (od.getFace().getBounds(), juce::Rectangle<int> (156, 128, 388, 460));
    // A view too narrow for the face leaves it with zero width, never a negative one.
    od.setSize (50, 640);
    EXPECT_EQ (od.getFace().getWidth(), 0);
}

TEST (PedalProductView, HeaderCaptionsAndDescription)
{
    ProductProcessor product ("chorus");
    LookedView looked (*product.processor, indexOf ("chorus"));
    auto& view = looked.view;
    const auto image = snapshot (view);

    // These points lie clear of the captions: (690, 30) is inside the header, row 63 is the line
    // that closes it, and (4, 100) is the page below.
    EXPECT_COLOUR_NEAR (image.getPixelAt (690, 30), Palette::backgroundDeep, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (690, 63), Palette::outline, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (4, 100), Palette::background, 1);

    // The category in dim bold letters, the name in the text colour, the logo in its area.
    EXPECT_GE (countNear (image, Palette::textDim, { 240, 12, 320, 16 }, 12), 10);
    EXPECT_GE (countNear (image, Palette::text, { 240, 28, 400, 28 }, 12), 20);
    // The two counts work as a pair: some background must remain in the logo's area, yet not all
    // 200 x 56 pixels may be background, so something has been drawn there.
    EXPECT_GT (countNear (image, Palette::backgroundDeep, view.getLogoArea(), 1), 0);
    EXPECT_LT (countNear (image, Palette::backgroundDeep, view.getLogoArea(), 1), 200 * 56);

    // The description under the pedal, in two lines at most.
    const int top = view.getFace().getBottom() + 8;
    EXPECT_GE (countNear (image, Palette::textDim, { 36, top, 700 - 72, 40 }, 20), 30);
    // Everything from 40 pixels below the description's top to the view's bottom edge must be free
    // of its colour, so a third line of text would fail here.
    EXPECT_EQ (countNear (image, Palette::textDim, { 36, top + 40, 700 - 72, 696 - top - 40 }, 20), 0);
}

TEST (PedalProductView, OnlyTheStandaloneSwitchesThePedalOn)
{
    for (const char* build : { "hub", "od" })
    {
        ProductProcessor product (build);
        // The pedal is switched off first, so that finding it on afterwards can only come from the
        // view's constructor.
        setParameter (*product.processor, "odOn", 0.0f);
        PedalProductView view (*product.processor, indexOf ("od"));
        // Wrapping the name in juce::String compares the text; two plain const char pointers would
        // compare by address.
        EXPECT_EQ (plainValue (product.state(), "odOn") >= 0.5f, juce::String (build) == "hub") << build;
        EXPECT_EQ (view.getFace().showsOn(), juce::String (build) == "hub") << build;
    }

    // Outside the catalogue nothing is switched.
    ProductProcessor product ("hub");
    // All parameters are recorded, not just the switches, so any write made while the view is
    // constructed shows up as a difference.
    std::vector<float> before;
    for (auto* p : product.processor->getParameters())
        before.push_back (p->getValue());
    PedalProductView view (*product.processor, 99);
    std::vector<float> after;
    for (auto* p : product.processor->getParameters())
        after.push_back (p->getValue());
    EXPECT_EQ (after, before);
}

TEST (PedalProductView, PresetMenuAppliesAndResetShowsPresetAgain)
{
    ProductProcessor product ("eq3");
    auto& tree = product.state();
    PedalProductView view (*product.processor, indexOf ("peq"));
    auto& menu = view.getPresetMenu();

    EXPECT_EQ (menu.getTextWhenNothingSelected(), "Preset");
    EXPECT_EQ (menu.getNumItems(), 8);
    EXPECT_EQ (menu.getItemText (7), "Telephone");

    // The synchronous notification runs the menu's handler before this call returns, so the
    // parameters can be checked on the next line without pumping messages.
    menu.setSelectedId (3, juce::sendNotificationSync); // "Bright": high shelf +5 dB
    EXPECT_NEAR (plainValue (tree, "peq6Gain"), 5.0f, 0.05f);
    EXPECT_NEAR (plainValue (tree, "peq1Type"), 0.0f, 0.01f); // band 1 an idle peak

    // A hand edit on top of the preset: the reset must clear this as well as the values the preset
    // wrote.
    setParameter (*product.processor, "peq2Gain", 7.0f);
    view.getResetButton().onClick();

    // Id 0 is how a ComboBox says that nothing is selected. The "Preset" caption is only a
    // placeholder, so getText() stays empty.
    EXPECT_EQ (menu.getSelectedId(), 0);
    EXPECT_EQ (menu.getText(), "");
    EXPECT_NEAR (plainValue (tree, "peq6Gain"), 0.0f, 0.05f);
    EXPECT_NEAR (plainValue (tree, "peq2Gain"), 0.0f, 0.05f);
    EXPECT_NEAR (plainValue (tree, "peq1Type"), 4.0f, 0.01f); // the 40 Hz high pass is back
    EXPECT_NEAR (plainValue (tree, "peq7Type"), 3.0f, 0.01f);

    // With the menu at nothing, applying does nothing more.
    setParameter (*product.processor, "peq4Gain", -3.0f);
    // With no selected id there is no preset to write, so the hand-set -3 dB must survive the
    // call.
    view.applySelectedPreset();
    EXPECT_NEAR (plainValue (tree, "peq4Gain"), -3.0f, 0.05f);
}

TEST (PedalProductView, LogoClickWithoutDragCallsBackAndMayDeleteTheView)
{
    ProductProcessor product ("hub");
    auto view = std::make_unique<PedalProductView> (*product.processor, indexOf ("reverb"));
    view->setSize (700, 696);
    int calls = 0;
    view->onLogoClicked = [&] { ++calls; };

    // The driver keeps using the view it was given, so nothing may be sent through it once the
    // view has been deleted at the end of the test.
    MouseDriver mouse (*view);
    const auto logo = view->getLogoArea().getCentre().toFloat();

    mouse.move (logo);
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    mouse.move ({ 400.0f, 300.0f });
    EXPECT_EQ (view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Press, drag and release on the logo: no click.
    mouse.down (logo);
    mouse.drag (logo.translated (30.0f, 0.0f));
    // The release is back on the logo's centre but its event is marked as dragged, so position
    // alone must not be enough to count as a click.
    view->mouseUp (mouse.event (logo, {}, 1, true));
    EXPECT_EQ (calls, 0);

    // Released outside the logo: no click.
    mouse.down (logo);
    // x = 400 is still in the header but beyond the logo's right edge at 16 + 200 = 216.
    mouse.up ({ 400.0f, 30.0f });
    EXPECT_EQ (calls, 0);

    mouse.click (logo);
    EXPECT_EQ (calls, 1);

    // The editor's callback deletes the view that calls it.
    view->onLogoClicked = [&] { ++calls; view.reset(); };
    mouse.click (logo);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (view, nullptr);
}

TEST (PedalProductView, WritesEveryPedalView)
{
    ProductProcessor product ("hub");
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    // Walks the whole catalogue, so a newly added effect gets its picture and its size check
    // without a change here.
    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        LookedView looked (*product.processor, i);
        const auto image = snapshot (looked.view);
        EXPECT_EQ (image.getBounds(), looked.view.getPreferredSize());
        EXPECT_TRUE (writePicture (image, juce::String ("pedal-view-") + catalogue[(size_t) i].id));
    }
}
