// The drawn pedal of every catalogue entry: geometry, controls, pictures and clicks.

#include "views/pedals/PedalFace.h"

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"
#include "ui/widgets/Toggle.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <climits>
#include <cmath>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// One row per catalogue entry, in catalogue order. A new entry needs a row at the same position,
// since the test pairs the two by index and checks the id.
struct EntryCase
{
    const char* id;
    int width, height; // preferred face size
    int style;         // knob face style
    juce::uint32 colour;
};

// Sizes from the parameter counts: 1-2 controls 300 x 460, 3 in one row 388 x 460, 4-6 in two
// rows of three 388 x 536, 8 in two rows of four 496 x 536, 14 in four rows 496 x 772.
const EntryCase entryCases[] = {
    { "comp", 388, 536, 0, 0xff3e6f8f },      { "swell", 300, 460, 2, 0xff3e6f8f },
    { "od", 388, 460, 0, 0xffc45a2a },        { "fuzz", 388, 536, 2, 0xffc45a2a },
    { "wah", 388, 536, 0, 0xffb8932c },       { "talk", 388, 536, 1, 0xffb8932c },
    { "octave", 388, 536, 0, 0xff6f5696 },    { "harm", 388, 536, 2, 0xff6f5696 },
    { "transpose", 388, 536, 0, 0xff6f5696 }, { "eq", 496, 536, 2, 0xff6a8754 },
    { "peq", 400, 700, 0, 0xff6a8754 },       { "chorus", 388, 536, 0, 0xff2f8578 },
    { "flanger", 388, 536, 2, 0xff2f8578 },   { "phaser", 388, 536, 2, 0xff2f8578 },
    { "vibe", 388, 460, 0, 0xff2f8578 },      { "trem", 388, 536, 2, 0xff2f8578 },
    { "delay", 496, 536, 0, 0xff3a6aa8 },     { "reverb", 388, 536, 2, 0xff5a649c },
    { "crush", 388, 536, 0, 0xffa84d64 },     { "ring", 388, 536, 2, 0xffa84d64 },
    { "freeze", 388, 536, 0, 0xffa84d64 },    { "glitch", 388, 536, 2, 0xffa84d64 },
    { "lofi", 388, 536, 2, 0xffa84d64 },      { "roruz", 496, 772, 2, 0xff4a7c74 },
};

// In the order of the face's controls: three for each shaped band, then the level. Index k here
// must match getControl (k).
const char* const bandPedalIds[] = { "peq2Freq", "peq2Gain", "peq2Q", "peq4Freq", "peq4Gain", "peq4Q",
                                     "peq6Freq", "peq6Gain", "peq6Q", "peqLevel" };

// The result points into the entry's own list, so it is valid while the entry lives. An unknown id
// gives null.
const zarnel::fx::ParamSpec* findParam (const zarnel::fx::EffectInfo& entry, const juce::String& id)
{
    for (const auto& param : entry.params)
        if (id == param.id)
            return &param;
    return nullptr;
}

/** The controls a face shows, in order: the band pedal's ten, or every control of the entry. */
std::vector<const zarnel::fx::ParamSpec*> shownParams (const zarnel::fx::EffectInfo& entry)
{
    // The pointers refer to the entry's parameters and are not copies. For the band pedal the
    // order comes from bandPedalIds, not from the catalogue.
    std::vector<const zarnel::fx::ParamSpec*> params;
    if (juce::String (entry.id) == "peq")
        for (const char* id : bandPedalIds)
            params.push_back (findParam (entry, id));
    else
        for (const auto& param : entry.params)
            params.push_back (&param);
    return params;
}

juce::Rectangle<int> scaled (juce::Rectangle<float> r, float s)
{
    // Rounds outwards, so pixels that the shape covers in part are counted too. An LED at x 143.5
    // with width 13 gives columns 143 to 156.
    return (r * s).getSmallestIntegerContainer();
}

/** The plate's gradient colour at a picture row, at this scale. */
juce::Colour plateColourAt (juce::Colour category, const PedalFace::Geometry& geo, float pictureY, float scale)
{
    // The gradient runs over the plate inside the rim, from lighter at the top to darker at the
    // bottom. The 0.5 samples the middle of the pixel row, and dividing by the scale returns to
    // face units. On a 460 high pedal with a rim of 5, the plate starts at 6 and is 448 high, so
    // row 230 at scale 1 gives t = 224.5 / 448 = 0.501.
    const float plateTop = geo.bounds.getY() + geo.rim, plateHeight = geo.bounds.getHeight() - 2.0f * geo.rim;
    const float t = ((pictureY + 0.5f) / scale - plateTop) / plateHeight;
    return category.brighter (0.06f).interpolatedWith (category.darker (0.08f), t);
}

void setEnable (juce::AudioProcessorValueTreeState& tree, int index, bool on)
{
    // The index is used unchecked, so it must lie inside the catalogue. A failed assertion here
    // leaves this helper but not the test that called it.
    auto* p = tree.getParameter (zarnel::fx::getEffectCatalogue()[(size_t) index].enableParamId);
    ASSERT_NE (p, nullptr);
    p->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

/** A picture of an interactive face at its preferred size, drawn with the house look. */
juce::Image pictureOfInteractiveFace (juce::AudioProcessorValueTreeState& tree, int index, float scale)
{
    // Declared before the face so that it is destroyed after it. A look must outlive the
    // components that use it, which is also why the face lets go of it before returning.
    LookAndFeel look;
    PedalFace face (tree, index, true);
    face.setLookAndFeel (&look);
    const auto size = PedalFace::getPreferredSize (index);
    face.setSize (size.getWidth(), size.getHeight());
    auto image = snapshot (face, scale);
    face.setLookAndFeel (nullptr);
    return image;
}

// Every test gets its own processor, so switches and knobs moved in one test do not carry over to
// the next.
class PedalFaceTest : public ::testing::Test
{
protected:
    juce::AudioProcessorValueTreeState& tree() { return product.state(); }
    ProductProcessor product { "hub" };
};
} // namespace

//==============================================================================
TEST_F (PedalFaceTest, EveryEntryHasItsSizeControlsStyleAndBipolarKnobs)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    // Must hold before the loop, which indexes entryCases by catalogue position.
    ASSERT_EQ (catalogue.size(), std::size (entryCases));

    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        const auto& c = entryCases[i];
        const auto& entry = catalogue[(size_t) i];
        SCOPED_TRACE (c.id);
        ASSERT_STREQ (entry.id, c.id);

        EXPECT_EQ (PedalFace::getPreferredSize (i), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (PedalFace::faceStyleFor (c.id), c.style);
        EXPECT_EQ (PedalFace::categoryColour ((int) entry.category), juce::Colour (c.colour));

        PedalFace face (tree(), i, true);
        // At exactly its preferred size a face has scale 1, which the next check relies on.
        face.setSize (c.width, c.height);
        EXPECT_FLOAT_EQ (face.getScale(), 1.0f);

        const auto params = shownParams (entry);
        // Stops here on a different count, because params is indexed by control number below.
        ASSERT_EQ (face.getNumControls(), (int) params.size());
        for (int k = 0; k < face.getNumControls(); ++k)
        {
            auto* control = face.getControl (k);
            const auto& param = *params[(size_t) k];
            SCOPED_TRACE (param.id);
            EXPECT_TRUE (control->isVisible());
            EXPECT_TRUE (face.getLocalBounds().contains (control->getBounds()));

            // The kind of parameter decides the widget: an LCD for a choice, a switch for a
            // toggle, and a knob for everything else.
            if (param.kind == zarnel::fx::ParamKind::Choice)
                EXPECT_NE (dynamic_cast<LcdChoice*> (control), nullptr);
            else if (param.kind == zarnel::fx::ParamKind::Toggle)
                EXPECT_NE (dynamic_cast<Toggle*> (control), nullptr);
            else
            {
                auto* knob = dynamic_cast<Knob*> (control);
                ASSERT_NE (knob, nullptr);
                // The knob's look is carried as a property on its slider, and it must match the
                // style of the whole face.
                EXPECT_EQ ((int) knob->slider.getProperties()["pedalKnob"], c.style);
                // Bipolar means that zero lies strictly inside the range: -12 to 12 is bipolar,
                // while 0 to 10 and -60 to 0 are not.
                EXPECT_EQ ((bool) knob->slider.getProperties()["bipolar"], param.minValue < 0.0f && param.maxValue > 0.0f);
                EXPECT_NE (knob->attachment, nullptr);
            }
        }
    }
}

TEST_F (PedalFaceTest, GeometryOfTheReferencePedal)
{
    // The bounds of a 300 x 460 face after an inset of 1 on every side, the same inset that the
    // picture test uses.
    const auto geo = PedalFace::computeGeometry ({ 1.0f, 1.0f, 298.0f, 458.0f }, 1.0f);
    // Compares with a small tolerance, since these positions are sums of fractions that floats do
    // not hold exactly.
    const auto near = [] (juce::Rectangle<float> r, float x, float y, float w, float h)
    {
        return std::abs (r.getX() - x) < 1e-3f && std::abs (r.getY() - y) < 1e-3f
            && std::abs (r.getWidth() - w) < 1e-3f && std::abs (r.getHeight() - h) < 1e-3f;
    };
    EXPECT_FLOAT_EQ (geo.cornerRadius, 20.0f);
    EXPECT_FLOAT_EQ (geo.rim, 5.0f);
    EXPECT_FLOAT_EQ (geo.screwRadius, 4.6f);
    EXPECT_NEAR (geo.screws[0].x, 35.6f, 1e-4f);
    // Screws mirror each other: the first is 34.6 in from the left edge at 1, which gives 35.6,
    // and the last is 34.6 in from the right and bottom edges.
    EXPECT_NEAR (geo.screws[3].x, 1.0f + 298.0f - 34.6f, 1e-4f);
    EXPECT_NEAR (geo.screws[3].y, 1.0f + 458.0f - 34.6f, 1e-4f);
    // The name spans the distance between the screw centres: 298 - 2 x 34.6 = 228.8.
    EXPECT_TRUE (near (geo.nameArea, 35.6f, 47.2f, 228.8f, 34.0f)) << geo.nameArea.toString();
    // Centred across the pedal: 116 + 34 = 150, the middle of bounds that start at 1 and are 298
    // wide. The LED below has the same centre, 143.5 + 6.5.
    EXPECT_TRUE (near (geo.footswitch, 116.0f, 364.0f, 68.0f, 68.0f)) << geo.footswitch.toString();
    EXPECT_TRUE (near (geo.led, 143.5f, 333.0f, 13.0f, 13.0f)) << geo.led.toString();
    // Fills the height between name and LED with a gap of 8 at each end: the name ends at 81.2 and
    // this starts at 89.2; it ends at 325 and the LED starts at 333.
    EXPECT_TRUE (near (geo.controlArea, 31.6f, 89.2f, 236.8f, 235.8f)) << geo.controlArea.toString();
}

TEST_F (PedalFaceTest, ScaleIsClampedTo035And1)
{
    const juce::Rectangle<float> bounds (1.0f, 1.0f, 400.0f, 600.0f);
    // Each pair holds a scale outside the limits and the limit it must behave like, including zero
    // and a negative one.
    const std::pair<float, float> same[] = { { 0.1f, 0.35f }, { 0.0f, 0.35f }, { -3.0f, 0.35f }, { 1.7f, 1.0f }, { 40.0f, 1.0f } };
    for (const auto& [given, clamped] : same)
    {
        const auto a = PedalFace::computeGeometry (bounds, given), b = PedalFace::computeGeometry (bounds, clamped);
        EXPECT_EQ (a.controlArea, b.controlArea) << given;
        EXPECT_EQ (a.footswitch, b.footswitch) << given;
        EXPECT_EQ (a.cornerRadius, b.cornerRadius) << given;

        // Drawing takes a scale of its own, so the pictures are compared as well as the geometry.
        // The canvas is slightly larger than the bounds, so no edge is cut off.
        const auto pa = paintImage (402, 620, [&] (juce::Graphics& g) { PedalFace::drawPedal (g, bounds, juce::Colours::teal, true, "X", given); });
        const auto pb = paintImage (402, 620, [&] (juce::Graphics& g) { PedalFace::drawPedal (g, bounds, juce::Colours::teal, true, "X", clamped); });
        EXPECT_TRUE (sameImage (pa, pb)) << given;
    }
}

TEST_F (PedalFaceTest, FaceScaleFollowsItsSize)
{
    const int od = zarnel::fx::findEffectIndex ("od"); // prefers 388 x 460
    PedalFace face (tree(), od, true);
    // The scale is the smaller of width / 388 and height / 460, at most 1. A size of 97 x 460
    // gives 97 / 388 = 0.25, and an empty face gives 0. Unlike the geometry's scale, this one is
    // not held at 0.35.
    const struct { int w, h; float scale; } cases[] = {
        { 388, 460, 1.0f }, { 800, 900, 1.0f }, { 388, 230, 0.5f }, { 194, 460, 0.5f }, { 97, 460, 0.25f }, { 0, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        face.setSize (c.w, c.h);
        EXPECT_FLOAT_EQ (face.getScale(), c.scale) << c.w << "x" << c.h;
    }

    // Below 0.35 the drawing stops shrinking, but the cells keep following the control area.
    face.setSize (97, 460);
    // Checks that the cells come from the area's real width: no control may pass its right edge by
    // more than 4 pixels.
    const auto area = face.getControlArea();
    for (int k = 0; k < face.getNumControls(); ++k)
        EXPECT_LE (face.getControl (k)->getRight(), area.getRight() + 4) << k;
}

TEST_F (PedalFaceTest, OutsideTheCatalogueTheFaceIsEmpty)
{
    // The catalogue has 24 entries, so 24 is the first index past the end. It becomes valid, and
    // must be raised here, once an entry is added.
    for (int index : { -1, 24, INT_MAX, INT_MIN })
    {
        SCOPED_TRACE (index);
        // An unknown index still gets a usable size, so a caller can lay out the empty face.
        EXPECT_EQ (PedalFace::getPreferredSize (index), juce::Rectangle<int> (0, 0, 360, 520));

        PedalFace face (tree(), index, true);
        face.setSize (360, 520);
        EXPECT_EQ (face.getNumControls(), 0);
        EXPECT_FALSE (face.isOn());
        EXPECT_TRUE (face.getClickArea().isEmpty());
        EXPECT_EQ (countPaintedPixels (snapshot (face)), 0);

        // Taken before any input, so that the comparison below covers the mouse click and the
        // direct toggle together.
        std::vector<float> before;
        for (auto* p : product.processor->getParameters())
            before.push_back (p->getValue());

        MouseDriver mouse (face);
        // The footswitch rectangle still has a position here although the click area is empty, so
        // this aims where a switch would be.
        const auto centre = face.getFootswitchBounds().getCentre().toFloat();
        mouse.move (centre);
        EXPECT_EQ (face.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        mouse.click (centre);
        // Called directly as well, since this path does not depend on where the mouse is.
        face.toggle();

        std::vector<float> after;
        for (auto* p : product.processor->getParameters())
            after.push_back (p->getValue());
        EXPECT_EQ (after, before);

        // An unknown index gives a blank picture of the fallback size. That is different from an
        // unusable scale, which gives a null image.
        const auto image = PedalFace::renderImage (tree(), index, 1.0f);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 360, 520));
        EXPECT_EQ (countPaintedPixels (image), 0);
    }
}

TEST_F (PedalFaceTest, OddSizesNeverGiveNegativeBounds)
{
    // Empty, smaller than the margins, very narrow, very flat and far above the preferred size.
    // Subtracting fixed margins from the small ones is where a width or height could drop below
    // zero.
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 8, 900 }, { 900, 8 }, { 3000, 2400 } };
    for (const char* id : { "peq", "delay", "swell", "roruz" })
        for (const auto size : sizes)
        {
            SCOPED_TRACE (juce::String (id) + " " + size.toString());
            // A new look for each size, declared before the face so that it outlives it, and
            // detached at the end of the pass.
            LookAndFeel look;
            PedalFace face (tree(), zarnel::fx::findEffectIndex (id), true);
            face.setLookAndFeel (&look);
            face.setSize (size.x, size.y);
            for (int k = 0; k < face.getNumControls(); ++k)
            {
                EXPECT_GE (face.getControl (k)->getWidth(), 0);
                EXPECT_GE (face.getControl (k)->getHeight(), 0);
            }
            const auto geo = face.getGeometry();
            for (auto r : { geo.nameArea, geo.controlArea, geo.footswitch, geo.led })
                EXPECT_TRUE (r.getWidth() >= 0.0f && r.getHeight() >= 0.0f) << r.toString();
            // An empty component has no picture to take, so 0 x 0 is checked for its bounds alone.
            if (size.x > 0 && size.y > 0)
                EXPECT_FALSE (snapshot (face).isNull());
            face.setLookAndFeel (nullptr);
        }

    // A pedal far narrower than its screws draws without a negative plate or lens.
    const auto image = paintImage (6, 200, [] (juce::Graphics& g)
    {
        // Only 3 wide, with a name that cannot fit and a scale of 0.2 that is raised to 0.35. The
        // LED and footswitch that follow have no size at all.
        PedalFace::drawPedal (g, { 1.0f, 1.0f, 3.0f, 198.0f }, juce::Colours::red, true, "A VERY LONG PEDAL NAME", 0.2f);
        PedalFace::drawLed (g, { 1.0f, 1.0f, 0.0f, 0.0f }, true);
        PedalFace::drawFootswitch (g, { 1.0f, 1.0f, 0.0f, 0.0f }, false);
    });
    // Nothing is said about how it looks; the point is that drawing these shapes runs to its end.
    EXPECT_TRUE (image.isValid());
}

TEST_F (PedalFaceTest, RenderImageRefusesScalesThatAreNotAboveZero)
{
    const int index = zarnel::fx::findEffectIndex ("chorus");
    // NaN fails every comparison, so a plain "scale <= 0" test would let it through, and infinity
    // is above zero yet has no usable size. Both must give a null image.
    for (float scale : { 0.0f, -1.0f, std::nanf (""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        EXPECT_TRUE (PedalFace::renderImage (tree(), index, scale).isNull()) << scale;

    // The preferred 388 x 536 times the scale: 776 x 1072 when doubled, 194 x 268 when halved.
    EXPECT_EQ (PedalFace::renderImage (tree(), index, 2.0f).getBounds(), juce::Rectangle<int> (0, 0, 776, 1072));
    EXPECT_EQ (PedalFace::renderImage (tree(), index, 0.5f).getBounds(), juce::Rectangle<int> (0, 0, 194, 268));
}

TEST_F (PedalFaceTest, PicturesShowPlateLedNameAndFootswitchInTheirColours)
{
    // The lens has one colour for each state. The name colour belongs to the lit pedal, while the
    // footswitch well looks the same in both.
    const juce::Colour lensOn (0xffe23a28), lensOff (0xff3a221c), nameOn (0xfff6f0e4), well (0xff1c2126);
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        const auto& entry = catalogue[(size_t) i];
        const auto colour = PedalFace::categoryColour ((int) entry.category);
        const auto size = PedalFace::getPreferredSize (i);
        // Worked out at scale 1 whatever the picture's scale; the areas are multiplied by the
        // picture's scale afterwards.
        const auto geo = PedalFace::computeGeometry ({ 1.0f, 1.0f, (float) size.getWidth() - 2.0f, (float) size.getHeight() - 2.0f }, 1.0f);

        for (float scale : { 1.0f, 2.0f })
            for (bool on : { true, false })
            {
                SCOPED_TRACE (juce::String (entry.id) + " scale " + juce::String (scale) + (on ? " on" : " off"));
                // Sets the parameter before the face is built, so the face starts in this state
                // and needs no timer tick.
                setEnable (tree(), i, on);
                // The still picture always shows the pedal on; the interactive face shows its state.
                const auto image = on ? PedalFace::renderImage (tree(), i, scale) : pictureOfInteractiveFace (tree(), i, scale);
                ASSERT_EQ (image.getWidth(), juce::roundToInt ((float) size.getWidth() * scale));

                // The plate's left margin, half way down.
                const int px = juce::roundToInt ((geo.bounds.getX() + geo.rim + 3.0f) * scale);
                // Half way down, the sample is far from the rounded corners and from the screws.
                const int py = image.getHeight() / 2;
                auto plate = plateColourAt (colour, geo, (float) py, scale);
                // An off pedal has black at 35 % over its plate, so the expected colour gets the
                // same layer before the comparison.
                if (! on)
                    plate = composite (juce::Colours::black.withAlpha (0.35f), plate);
                EXPECT_COLOUR_NEAR (image.getPixelAt (px, py), plate, 3);

                const auto led = scaled (geo.led, scale);
                // Blended edges and highlights differ from the flat lens colour, so a minimum
                // number of matching pixels is asked for rather than a full area. Twice the scale
                // has four times the pixels, hence the higher minimum.
                EXPECT_GE (countNear (image, on ? lensOn : lensOff, led, 3), scale > 1.0f ? 20 : 4);
                // The other state's lens colour must be absent, so a half-updated LED fails.
                EXPECT_EQ (countNear (image, on ? lensOff : lensOn, led, 3), 0);

                const auto name = scaled (geo.nameArea, scale);
                // When off, the tolerance widens from 2 to 8. For a check that a colour is absent,
                // a wider tolerance is the stricter one.
                if (on)
                    EXPECT_GE (countNear (image, nameOn, name, 2), 10 * (int) scale);
                else
                    EXPECT_EQ (countNear (image, nameOn, name, 8), 0);

                EXPECT_GE (countNear (image, well, scaled (geo.footswitch, scale), 2), scale > 1.0f ? 40 : 10);
            }
        // The inner loops end with the pedal off, so it is switched on again before the next
        // entry.
        setEnable (tree(), i, true);
    }
}

TEST_F (PedalFaceTest, BandPedalShowsItsThreeColumnCaptions)
{
    const int peq = zarnel::fx::findEffectIndex ("peq");
    for (bool on : { true, false })
    {
        setEnable (tree(), peq, on);
        const auto image = pictureOfInteractiveFace (tree(), peq, 1.0f);
        // A second face of the same size, used for its control area. The helper above destroys its
        // own face and returns just the picture.
        PedalFace face (tree(), peq, true);
        face.setSize (400, 700);
        const auto area = face.getControlArea();

        for (int c = 0; c < 3; ++c)
        {
            // The top 16 rows of one third of the control area, trimmed by 2 on each side to stay
            // clear of the next column. With an area 336 wide, column 1 starts 114 in and is 108
            // wide.
            const juce::Rectangle<int> caption (area.getX() + c * area.getWidth() / 3 + 2, area.getY(), area.getWidth() / 3 - 4, 16);
            int bright = 0, dim = 0;
            for (int y = caption.getY(); y < caption.getBottom(); ++y)
                for (int x = caption.getX(); x < caption.getRight(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    // Lit captions are found by brightness, dimmed ones by their palette colour,
                    // so one pass over the pixels serves both states.
                    bright += p.getBrightness() > 0.85f ? 1 : 0;
                    dim += coloursClose (p, Palette::textDim, 4) ? 1 : 0;
                }
            // The minimums are low because thin letters are mostly blended edges. When off, no
            // bright pixel may remain, which shows that the text changed colour and was not just
            // covered in part.
            if (on)
                EXPECT_GE (bright, 15) << c;
            else
            {
                EXPECT_EQ (bright, 0) << c;
                EXPECT_GE (dim, 8) << c;
            }
        }
    }
    setEnable (tree(), peq, true);
}

TEST_F (PedalFaceTest, BandPedalLacking1ParameterFallsBackToTheGeneralLayout)
{
    // A tree without "peq4Q": nine controls, the general grid, the same size and captions.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Every parameter is built as a plain float one, whatever its kind in the catalogue, since the
    // face is asked here for its count and size alone.
    for (const auto& param : zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex ("peq")].params)
        if (juce::String (param.id) != "peq4Q")
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { param.id, 1 }, param.name,
                                                                     juce::NormalisableRange<float> (param.minValue, param.maxValue), param.defaultValue));
    // The layout owns its parameters and cannot be copied, so it is moved into the host and must
    // not be used afterwards.
    LayoutHostProcessor host (std::move (layout));
    // The face still finds nine of its ten ids in the catalogue's list; the tenth control is unbound.
    PedalFace face (host.state, zarnel::fx::findEffectIndex ("peq"), false);
    // The count follows the catalogue and not the tree, so the parameter missing from the tree
    // does not lower it.
    EXPECT_EQ (face.getNumControls(), 10);
    EXPECT_EQ (PedalFace::getPreferredSize (face.getCatalogueIndex()), juce::Rectangle<int> (0, 0, 400, 700));
}

//==============================================================================
TEST_F (PedalFaceTest, FootswitchAndLedClicksToggleWithTheirMargins)
{
    const int od = zarnel::fx::findEffectIndex ("od");
    setEnable (tree(), od, true);
    PedalFace face (tree(), od, true);
    face.setSize (388, 460);
    MouseDriver mouse (face);

    const auto fs = face.getFootswitchBounds().toFloat();
    const auto led = face.getLedBounds().toFloat();
    // Each margin is approached from both sides. Points 5 and 5.5 from the footswitch toggle while
    // 8 and 9 do not; for the LED, 3 toggles and 6 does not. The limits may move between those
    // values without failing the test.
    const struct { juce::Point<float> at; bool toggles; const char* what; } cases[] = {
        { fs.getCentre(), true, "footswitch centre" },
        { { fs.getRight() + 5.0f, fs.getCentreY() }, true, "5 px right of the footswitch" },
        { { fs.getX() - 5.5f, fs.getCentreY() }, true, "5.5 px left of the footswitch" },
        { { fs.getCentreX(), fs.getBottom() + 5.0f }, true, "5 px under the footswitch" },
        { { fs.getRight() + 8.0f, fs.getCentreY() }, false, "8 px right of the footswitch" },
        { { fs.getCentreX(), fs.getBottom() + 9.0f }, false, "9 px under the footswitch" },
        { led.getCentre(), true, "LED centre" },
        { { led.getX() - 3.0f, led.getCentreY() }, true, "3 px left of the LED" },
        { { led.getCentreX(), led.getY() - 3.0f }, true, "3 px over the LED" },
        { { led.getCentreX(), led.getY() - 6.0f }, false, "6 px over the LED" },
        // The click area is the rectangle round both, so it reaches beside the LED as far as the
        // footswitch's margin, and no further.
        { { fs.getX() - 5.0f, led.getCentreY() }, true, "beside the LED, over the footswitch's margin" },
        { { fs.getX() - 8.0f, led.getCentreY() }, false, "beside the LED, past the footswitch's margin" },
        { face.getControlArea().getCentre().toFloat(), false, "control area" },
    };

    for (const auto& c : cases)
    {
        // The state carries over from one case to the next, so each case is judged against what it
        // found and not against a fixed value.
        const bool before = face.isOn();
        mouse.move (c.at);
        // The pointing hand must appear exactly where a click would toggle, so the cursor and the
        // click share one area.
        EXPECT_EQ (face.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.toggles) << c.what;
        mouse.click (c.at);
        EXPECT_EQ (face.isOn(), c.toggles ? ! before : before) << c.what;
        // One reads the parameter and the other what the face displays. After a click they must
        // agree at once, without a timer tick.
        EXPECT_EQ (face.showsOn(), face.isOn()) << c.what;
    }
}

TEST_F (PedalFaceTest, OffDimsControlsAndHostChangesArriveAtTheNextTick)
{
    const int delay = zarnel::fx::findEffectIndex ("delay");
    // Switched on before the face is built, so the first check finds the controls undimmed.
    setEnable (tree(), delay, true);
    PedalFace face (tree(), delay, true);
    face.setSize (496, 536);

    const auto alphas = [&face] (float expected)
    {
        for (int k = 0; k < face.getNumControls(); ++k)
            EXPECT_FLOAT_EQ (face.getControl (k)->getAlpha(), expected) << k;
    };
    alphas (1.0f);
    // A toggle made through the face dims the controls at once, unlike the host's change further
    // down.
    face.toggle();
    EXPECT_FALSE (face.isOn());
    alphas (0.4f);

    // The host switches it on: the face learns it at its next tick.
    setEnable (tree(), delay, true);
    // The parameter has changed but the face still shows the old state, because it picks up host
    // changes in its timer callback.
    EXPECT_FALSE (face.showsOn());
    // Called by hand, so the test does not have to wait for a real timer.
    face.timerCallback();
    EXPECT_TRUE (face.showsOn());
    alphas (1.0f);

    // A still face ignores all of that.
    PedalFace still (tree(), delay, false);
    still.setSize (496, 536);
    // Switched off by the host, which a still face must not show even after a tick.
    setEnable (tree(), delay, false);
    still.timerCallback();
    EXPECT_TRUE (still.showsOn());
    MouseDriver (still).click (still.getFootswitchBounds().getCentre().toFloat());
    // The parameter was off before the click, so a click that got through would have turned it on.
    EXPECT_FALSE (still.isOn());
    for (int k = 0; k < still.getNumControls(); ++k)
        EXPECT_FLOAT_EQ (still.getControl (k)->getAlpha(), 1.0f);
}

TEST_F (PedalFaceTest, KnobDragIsOneGestureAndDoubleClickResets)
{
    const int od = zarnel::fx::findEffectIndex ("od");
    PedalFace face (tree(), od, true);
    face.setSize (388, 460);
    auto* knob = dynamic_cast<Knob*> (face.getControl (0));
    ASSERT_NE (knob, nullptr);
    auto& parameter = *tree().getParameter ("odDrive");
    const float defaultValue = parameter.getDefaultValue();

    {
        // Limited to this block so that the double click below, which changes the parameter too,
        // is not counted.
        GestureCounter counter (parameter);
        MouseDriver mouse (knob->slider);
        const auto centre = knob->slider.getLocalBounds().getCentre().toFloat();
        mouse.down (centre);
        // Six steps of 8 pixels upwards, 48 in all. Upwards raises the value, and several moves
        // are needed to show that they share one gesture.
        for (int step = 1; step <= 6; ++step)
            mouse.drag (centre.translated (0.0f, -8.0f * (float) step));
        // The gesture must stay open while the button is held, so that a host records the drag as
        // a single change.
        EXPECT_TRUE (counter.open());
        mouse.up (centre.translated (0.0f, -48.0f));
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        EXPECT_GT (counter.changes, 0);
        // Makes sure that the value has left its default; otherwise the reset below would have
        // nothing to do.
        EXPECT_GT (parameter.getValue(), defaultValue);
    }

    MouseDriver (knob->slider).doubleClick (knob->slider.getLocalBounds().getCentre().toFloat());
    EXPECT_NEAR (parameter.getValue(), defaultValue, 1e-4f);
}

TEST_F (PedalFaceTest, LcdStepWrapsRound)
{
    const int wah = zarnel::fx::findEffectIndex ("wah");
    PedalFace face (tree(), wah, true);
    face.setSize (388, 536);
    // Relies on the mode being the first control of this pedal.
    auto* lcd = dynamic_cast<LcdChoice*> (face.getControl (0));
    ASSERT_NE (lcd, nullptr);
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (tree().getParameter ("wahMode"));
    ASSERT_NE (mode, nullptr);

    *mode = mode->choices.size() - 1;
    // From the last choice, one step forward must give index 0 instead of stopping or running past
    // the end; one step back from 0 must return to the last.
    lcd->step (1);
    EXPECT_EQ (mode->getIndex(), 0);
    lcd->step (-1);
    EXPECT_EQ (mode->getIndex(), mode->choices.size() - 1);
}

//==============================================================================
TEST_F (PedalFaceTest, WritesEveryPedalOnAndOff)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    for (int i = 0; i < (int) catalogue.size(); ++i)
    {
        setEnable (tree(), i, true);
        // The picture name joins the entry's id and its state, such as "pedal-comp-on", so the two
        // pictures of a pedal do not overwrite each other.
        EXPECT_TRUE (writePicture (PedalFace::renderImage (tree(), i, 1.0f), juce::String ("pedal-") + catalogue[(size_t) i].id + "-on"));
        setEnable (tree(), i, false);
        // The off picture has to come from an interactive face, because renderImage draws the
        // pedal as on whatever the parameter says.
        EXPECT_TRUE (writePicture (pictureOfInteractiveFace (tree(), i, 1.0f), juce::String ("pedal-") + catalogue[(size_t) i].id + "-off"));
        setEnable (tree(), i, true);
    }
}
