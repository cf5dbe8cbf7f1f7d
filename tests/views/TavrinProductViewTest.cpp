// The seven-fader equaliser's screen: layout at the editor's and a smaller size, the home card's
// picture, the switch, the faders' reset and tooltip, the brand mark, and the dimming that follows
// "eqOn".

#include "views/tavrin/TavrinProductView.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// These are opaque ARGB values compared with zero tolerance below, so a change to how the lamp is
// drawn has to be matched here.
const juce::Colour lampOn { 0xffff4a2e }, lampOff { 0xff2a2e34 };

/** An "eq" processor with its screen at a size, drawn in the house look. */
struct TavrinFixture
{
    // The view is built on the processor first, then given its look, then sized. In JUCE setSize
    // calls resized() at once, so the child bounds can be read straight after construction without
    // a window or a message loop.
    explicit TavrinFixture (int width = 1180, int height = 620, const std::string& build = "eq")
        : product (build)
    {
        view = std::make_unique<TavrinProductView> (*product.processor);
        view->setLookAndFeel (&lookAndFeel);
        view->setSize (width, height);
    }

    ~TavrinFixture()
    {
        // Dereferences the pointer without a check, so a test that destroys the view has to put
        // another one in its place before the fixture goes out of scope.
        view->setLookAndFeel (nullptr);
    }

    // Returns the value in the parameter's own units, for example 7.5 for a band, not the 0 to 1
    // value that setValueNotifyingHost takes. The id has to exist in the state, because JUCE
    // returns a null pointer for an unknown one and it is dereferenced here.
    float value (const juce::String& id) { return product.state().getRawParameterValue (id)->load(); }
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *product.state().getParameter (id); }

    // Members are destroyed in reverse order: the view first, then the processor it was built on,
    // then the look and feel. Keep this order, or the view would outlive what it refers to.
    LookAndFeel lookAndFeel;
    ProductProcessor product;
    std::unique_ptr<TavrinProductView> view;
};

juce::Point<float> centreOf (juce::Rectangle<int> r)
{
    // Converts before halving, so an odd width or height keeps its half pixel instead of being
    // rounded to an integer.
    return r.toFloat().getCentre();
}
} // namespace

TEST (TavrinProductView, LayoutAtTheEditorsSize)
{
    TavrinFixture f;
    auto& v = *f.view;

    // The panel is centred across the width: (1180 - 840) / 2 = 170. The switch hangs off its top
    // right corner, 78 px in from the right edge (1010 - 78 = 932) and 18 px down (146 + 18 =
    // 164). The thumbnail test expects the same two offsets.
    EXPECT_EQ (v.getPanelBounds(), juce::Rectangle<int> (170, 146, 840, 400));
    EXPECT_EQ (v.getSwitchBounds(), juce::Rectangle<int> (932, 164, 52, 28));
    EXPECT_EQ (v.getBrandBounds(), juce::Rectangle<int> (16, 4, 200, 56));

    // Eight equal columns share the panel width less 30 px at each end: (840 - 60) / 8 = 97.5, cut
    // to 97. The seven bands run from 200 to 879; the level fader has the eighth column, 879 to
    // 976, with 4 px taken off its left, which gives 883 and 93.
    for (int i = 0; i < TavrinProductView::numBands; ++i)
        EXPECT_EQ (v.getBandFader (i).getBounds(), juce::Rectangle<int> (200 + 97 * i, 204, 97, 262)) << i;
    EXPECT_EQ (v.getLevelFader().getBounds(), juce::Rectangle<int> (883, 204, 93, 262));

    // The fader's caption takes its bottom 16 px, the slider the rest, 2 px in on each side.
    EXPECT_EQ (v.getBandFader (0).caption.getBounds(), juce::Rectangle<int> (0, 246, 97, 16));
    EXPECT_EQ (v.getBandFader (0).slider.getBounds(), juce::Rectangle<int> (2, 0, 93, 246));

    const juce::StringArray captions { "100", "200", "400", "800", "1.6k", "3.2k", "6.4k" };
    for (int i = 0; i < TavrinProductView::numBands; ++i)
        EXPECT_EQ (v.getBandFader (i).caption.getText(), captions[i]);
    EXPECT_EQ (v.getLevelFader().caption.getText(), "LEVEL");

    writePicture (snapshot (v), "tavrin-view");
}

TEST (TavrinProductView, LayoutAtASmallerSize)
{
    TavrinFixture f (700, 520);
    // Below a width of 896 the panel gives up its full 840 px and keeps 28 px at each side: 700 -
    // 56 = 644. The columns follow with (644 - 60) / 8 = 73. Height drops by 100 against the other
    // layout test, and the panel moves up by half of that, from 146 to 96.
    EXPECT_EQ (f.view->getPanelBounds(), juce::Rectangle<int> (28, 96, 644, 400));
    EXPECT_EQ (f.view->getBandFader (1).getX() - f.view->getBandFader (0).getX(), 73);
    EXPECT_EQ (f.view->getBandFader (0).getWidth(), 73);
    writePicture (snapshot (*f.view), "tavrin-view-700x520");
}

TEST (TavrinProductView, NoSizeGivesANegativeRectangle)
{
    TavrinFixture f;
    // Each of these widths except 100 is smaller than the two 28 px side margins, so a plain
    // subtraction would go below zero: 55 - 56 = -1 is the nearest miss. A width of 100 leaves 44
    // px of panel, which is less than the 60 px the columns set aside.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (40, 30), juce::Point<int> (100, 150), juce::Point<int> (55, 119) })
    {
        f.view->setSize (size.x, size.y);
        EXPECT_GE (f.view->getPanelBounds().getWidth(), 0);
        EXPECT_GE (f.view->getPanelBounds().getHeight(), 0);
        for (int i = 0; i < TavrinProductView::numBands; ++i)
        {
            EXPECT_GE (f.view->getBandFader (i).getWidth(), 0);
            EXPECT_GE (f.view->getBandFader (i).getHeight(), 0);
        }
        EXPECT_GE (f.view->getLevelFader().getWidth(), 0);
        snapshot (*f.view); // paints without a fault
    }
}

TEST (TavrinProductView, HeaderLampAndDimmingInPixels)
{
    TavrinFixture f;
    setParameter (*f.product.processor, "eqOn", 1.0f);
    // JUCE timers fire from the message loop, which this test does not run, so the poll is called
    // by hand. Without this call the snapshot would show the state from before the parameter
    // change.
    f.view->timerCallback();

    auto on = snapshot (*f.view);
    // The header covers rows 0 to 63, with the outline as its last row, and the background starts
    // at row 64. Zero tolerance on both rows pins the edge to the exact pixel.
    EXPECT_COLOUR_NEAR (on.getPixelAt (1000, 30), juce::Colour (0xff0a0b0d), 0);
    EXPECT_COLOUR_NEAR (on.getPixelAt (1000, 63), Palette::outline, 0);
    EXPECT_COLOUR_NEAR (on.getPixelAt (1000, 64), Palette::background, 0);
    // The lamp centre is 14 px in from the switch's left and top, half of its 28 px height, which
    // gives (946, 178).
    const juce::Point<int> lamp (932 + 14, 164 + 14);
    EXPECT_COLOUR_NEAR (on.getPixelAt (lamp.x, lamp.y), lampOn, 0);
    EXPECT_FLOAT_EQ (f.view->getBandFader (3).getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (f.view->getLevelFader().getAlpha(), 1.0f);
    EXPECT_GT (countNear (on, Palette::accent, { 198, 162, 90, 18 }, 8), 10); // the title in accent

    setParameter (*f.product.processor, "eqOn", 0.0f);
    f.view->timerCallback();
    auto off = snapshot (*f.view);
    EXPECT_COLOUR_NEAR (off.getPixelAt (lamp.x, lamp.y), lampOff, 0);
    EXPECT_FALSE (f.view->isShownOn());
    for (int i = 0; i < TavrinProductView::numBands; ++i)
        EXPECT_FLOAT_EQ (f.view->getBandFader (i).getAlpha(), 0.4f);
    EXPECT_FLOAT_EQ (f.view->getLevelFader().getAlpha(), 0.4f);
    // The title's box ends at y 180, above the faders at 204, so accent pixels counted here cannot
    // come from a fader. Zero means the title loses its accent colour altogether when off, rather
    // than being drawn with fewer pixels of it.
    EXPECT_EQ (countNear (off, Palette::accent, { 198, 162, 90, 18 }, 8), 0);
    writePicture (off, "tavrin-view-bypassed");
}

TEST (TavrinProductView, AutomationReachesTheDisplayWithinOneTick)
{
    TavrinFixture f;
    setParameter (*f.product.processor, "eqOn", 1.0f);
    f.view->timerCallback();
    ASSERT_TRUE (f.view->isShownOn());

    setParameter (*f.product.processor, "eqOn", 0.0f);
    EXPECT_TRUE (f.view->isShownOn()); // nothing listens: the poll carries it
    f.view->timerCallback();
    EXPECT_FALSE (f.view->isShownOn());

    setParameter (*f.product.processor, "eqOn", 1.0f);
    f.view->timerCallback();
    EXPECT_TRUE (f.view->isShownOn());
    EXPECT_FLOAT_EQ (f.view->getBandFader (0).getAlpha(), 1.0f);
    EXPECT_TRUE (f.view->isTimerRunning());
    // Integer division gives 41 ms, slightly more than 24 polls a second.
    EXPECT_EQ (f.view->getTimerInterval(), 1000 / 24);
}

TEST (TavrinProductView, SwitchReachesThreePixelsOutsideButNotFive)
{
    TavrinFixture f;
    setParameter (*f.product.processor, "eqOn", 1.0f);
    f.view->timerCallback();
    const auto s = f.view->getSwitchBounds().toFloat();
    // Attached after the setup above, so it counts the clicks alone and not the initial parameter
    // write.
    GestureCounter gestures (f.parameter ("eqOn"));
    MouseDriver mouse (*f.view);

    struct Case
    {
        juce::Point<float> at;
        bool toggles;
    };
    // The switch spans x 932 to 984 and y 164 to 192. The right-hand hit uses 2.5 px because
    // juce::Rectangle leaves out its right and bottom edges: with a 3 px margin, a point at
    // exactly 3 px would already count as outside.
    const Case cases[] {
        { s.getCentre(), true },
        { { s.getX() - 3.0f, s.getCentreY() }, true },
        { { s.getRight() + 2.5f, s.getCentreY() }, true },
        { { s.getCentreX(), s.getY() - 3.0f }, true },
        { { s.getX() - 5.0f, s.getCentreY() }, false },
        { { s.getRight() + 5.0f, s.getCentreY() }, false },
        { { s.getCentreX(), s.getBottom() + 5.0f }, false },
    };

    for (const auto& c : cases)
    {
        // The state is read again before each click, so a case is judged by whether it flips the
        // value, not by the on or off state that earlier cases left behind.
        const bool before = f.value ("eqOn") >= 0.5f;
        mouse.click (c.at);
        const bool after = f.value ("eqOn") >= 0.5f;
        EXPECT_EQ (after != before, c.toggles) << c.at.toString();
        EXPECT_EQ (f.view->isShownOn(), after); // the switch shows its new state at once
    }
    // Four of the clicks change the parameter, yet no change gesture is begun or ended: the switch
    // writes its value without the begin and end calls that a slider drag makes.
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.ends, 0);
}

TEST (TavrinProductView, FadersResetOnDoubleClickAndAltClick)
{
    TavrinFixture f;
    auto& fader = f.view->getBandFader (0);
    EXPECT_EQ (fader.slider.getTooltip(), "EQ 100 Hz (double-click to reset)");
    EXPECT_TRUE (fader.slider.getProperties()["bipolar"]);
    EXPECT_EQ (fader.slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (f.view->getLevelFader().slider.getTooltip(), f.parameter ("eqLevel").getName (64) + " (double-click to reset)");

    MouseDriver mouse (fader.slider);
    const auto middle = fader.slider.getLocalBounds().toFloat().getCentre();

    setParameter (*f.product.processor, "eqBand1", 7.5f);
    // Confirms that the value really left zero. Had the write been ignored, the reset below would
    // appear to work without doing anything.
    EXPECT_FLOAT_EQ (f.value ("eqBand1"), 7.5f);
    mouse.doubleClick (middle);
    EXPECT_FLOAT_EQ (f.value ("eqBand1"), 0.0f);

    // Starts from the other side of zero, so a reset that merely moved the value down would not
    // pass. One alt-click is enough, with no second click.
    setParameter (*f.product.processor, "eqBand1", -9.0f);
    mouse.click (middle, juce::ModifierKeys::altModifier);
    EXPECT_FLOAT_EQ (f.value ("eqBand1"), 0.0f);
}

TEST (TavrinProductView, BrandMarkCallsBackOnlyOnAClickWithoutDrag)
{
    TavrinFixture f;
    int calls = 0;
    f.view->onLogoClicked = [&] { ++calls; };
    MouseDriver mouse (*f.view);
    const auto brand = centreOf (f.view->getBrandBounds());

    mouse.click (brand);
    EXPECT_EQ (calls, 1);

    // A drag that began elsewhere and ends over the brand mark.
    mouse.down ({ 600.0f, 300.0f });
    // The release goes straight to the view at the brand mark's centre, (116, 32), after a press
    // at (600, 300). Looking at the release position alone would wrongly count this as a click.
    f.view->mouseUp (mouse.event (brand, {}, 1, true));
    EXPECT_EQ (calls, 1);

    // A click beside the brand mark.
    mouse.click ({ 230.0f, 30.0f });
    EXPECT_EQ (calls, 1);

    // Without a callback a click does nothing.
    f.view->onLogoClicked = nullptr;
    mouse.click (brand);
    EXPECT_EQ (calls, 1);
}

TEST (TavrinProductView, ClosingFromTheBrandMarkIsSafe)
{
    TavrinFixture f;
    f.view->setLookAndFeel (nullptr);
    auto* raw = f.view.get();
    // The callback destroys the view while the view's own mouse handling is still on the stack,
    // and the std::function being run is a member of that view. Code in the view that follows the
    // call must therefore not touch any member.
    f.view->onLogoClicked = [&] { f.view.reset(); };
    MouseDriver mouse (*raw);
    // The brand position is worked out as an argument, before the click is delivered. Once the
    // click returns, raw points to a destroyed view and must not be used.
    mouse.click (centreOf (raw->getBrandBounds()));
    EXPECT_EQ (f.view, nullptr);
    f.view = std::make_unique<TavrinProductView> (*f.product.processor); // for the fixture's destructor
}

TEST (TavrinProductView, StandaloneSwitchesTheProductOn)
{
    ProductProcessor product ("hub");
    // Switched off first, so that the 1.0 read below can only come from the view's constructor and
    // not from the parameter's default. No tick is made: the constructor also has to bring the
    // shown state up to date.
    product.state().getParameter ("eqOn")->setValueNotifyingHost (0.0f);
    TavrinProductView view (*product.processor);
    EXPECT_FLOAT_EQ (product.state().getRawParameterValue ("eqOn")->load(), 1.0f);
    EXPECT_TRUE (view.isShownOn());
}

TEST (TavrinProductView, PluginLeavesTheSwitchAsItIs)
{
    ProductProcessor product ("eq");
    product.state().getParameter ("eqOn")->setValueNotifyingHost (0.0f);
    TavrinProductView view (*product.processor);
    EXPECT_FLOAT_EQ (product.state().getRawParameterValue ("eqOn")->load(), 0.0f);
    EXPECT_FALSE (view.isShownOn());
}

TEST (TavrinProductView, ThumbnailIsTheUndimmedPanelWithoutHeader)
{
    ProductProcessor product ("eq");
    product.state().getParameter ("eqOn")->setValueNotifyingHost (0.0f);

    // This view supplies the geometry for the picture checks below. Passing false drops the header
    // and leaves an 8 px margin around the panel: 520 - 16 = 504 and 280 - 16 = 264. It also shows
    // as on and undimmed although "eqOn" was just set to 0.
    TavrinProductView layout (product.state(), false);
    layout.setSize (520, 280);
    EXPECT_EQ (layout.getPanelBounds(), juce::Rectangle<int> (8, 8, 504, 264));
    EXPECT_EQ (layout.getBandFader (0).getWidth(), 55);
    EXPECT_EQ (layout.getBandFader (0).getHeight(), 126);
    EXPECT_EQ (layout.getBandFader (0).getAlpha(), 1.0f);
    EXPECT_TRUE (layout.isShownOn());

    const auto image = TavrinProductView::renderThumbnail (product.state(), 2.0f);
    ASSERT_EQ (image.getWidth(), 1040);
    ASSERT_EQ (image.getHeight(), 560);

    // No header: the strip above the panel is the plain background, no outline row.
    EXPECT_COLOUR_NEAR (image.getPixelAt (500, 6), Palette::background, 0);
    EXPECT_COLOUR_NEAR (image.getPixelAt (500, 63 * 2), juce::Colour (0xff2a2e34), 40); // panel body, not a header line
    // The lamp lit, whatever "eqOn" holds; the switch sits at (512 - 78, 26) in view units.
    const auto s = layout.getSwitchBounds();
    EXPECT_EQ (s, juce::Rectangle<int> (434, 26, 52, 28));
    // Picture pixels are view units times two, so the lamp centre (448, 40) is looked up at (896,
    // 80).
    EXPECT_COLOUR_NEAR (image.getPixelAt ((s.getX() + 14) * 2, (s.getY() + 14) * 2), lampOn, 0);
    // No description under the panel.
    EXPECT_EQ (countNear (image, Palette::textDim, { 0, 2 * 273, 1040, 14 }, 20), 0);
    writePicture (image, "tavrin-thumbnail");
}

TEST (TavrinProductView, ATreeWithoutTheEqualiserBuildsAndIgnoresTheSwitch)
{
    TestTreeProcessor processor;
    LookAndFeel lookAndFeel;
    TavrinProductView view (processor.state, true);
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (1180, 620);
    EXPECT_FALSE (view.isShownOn()); // a missing "eqOn" reads as bypassed
    EXPECT_EQ (view.getBandFader (0).attachment, nullptr);
    EXPECT_TRUE (view.getBandFader (0).slider.getTooltip().isEmpty());

    MouseDriver mouse (view);
    // The click lands where the switch is drawn although there is no parameter to change. The
    // click and the poll after it both have to cope with the missing "eqOn" and leave the view
    // showing as off.
    mouse.click (view.getSwitchBounds().toFloat().getCentre());
    view.timerCallback();
    EXPECT_FALSE (view.isShownOn());
    snapshot (view);
    view.setLookAndFeel (nullptr);

    const auto picture = TavrinProductView::renderThumbnail (processor.state, 1.0f);
    EXPECT_EQ (picture.getWidth(), 520);
}
