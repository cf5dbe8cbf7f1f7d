// The standalone program's home screen: the cards and their order, the grid, a card's layout and
// picture, "Open", the amp designer's picture, and what painting does and does not do.

#include "views/home/ZarnelHome.h"

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "views/pedals/PedalFace.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <memory>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
using Card = ZarnelHome::ProductCard;

/** A home screen on a standalone processor, drawn with the house look. */
struct HomeFixture
{
    HomeFixture()
    {
        home = std::make_unique<ZarnelHome> (*product.processor);
        home->setLookAndFeel (&look);
        home->setSize (1180, 620);
    }
    ~HomeFixture() { home->setLookAndFeel (nullptr); }

    // Declared first so that it is destroyed last: the home screen goes first, then the look, then
    // the processor it was built on.
    ProductProcessor product { "hub" };
    LookAndFeel look;
    std::unique_ptr<ZarnelHome> home;
};

/** A card of its own, 260 x 290, drawn with the house look. */
struct CardFixture
{
    // Without onOpen the card holds an empty std::function. The layout and painting tests use it
    // that way and never press the button.
    explicit CardFixture (const juce::Image& picture, std::function<void()> onOpen = {})
        : card ("od", "Overdrive", "A warm drive.", "Drive", picture, std::move (onOpen))
    {
        card.setLookAndFeel (&look);
        card.setSize (260, 290);
    }
    ~CardFixture() { card.setLookAndFeel (nullptr); }

    LookAndFeel look;
    Card card;
};

juce::Image solidPicture (int width, int height, juce::Colour colour)
{
    // The last argument leaves the new pixels unset, which is fine because the next line fills the
    // whole image.
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

const juce::Colour marker { 0xffff0000 };

// The tolerance of 12 admits small rounding from scaling but rejects a pixel that is visibly mixed
// with the background, which the pixel count in the scaling test relies on.
bool isMarker (juce::Colour c) { return coloursClose (c, marker, 12); }
} // namespace

TEST (ZarnelHome, ShowsTheTwentySixProductsInOrder)
{
    HomeFixture f;
    const struct { const char* id; const char* name; const char* category; } expected[] = {
        { "strovane", "Strovane", "Amp" },      { "roruz", "Roruz", "Tools" },
        { "peq", "Farnish", "EQ" },             { "eq", "Tavrin", "EQ" },
        { "eq3", "Nolvane", "EQ" },             { "comp", "Compressor", "Dynamics" },
        { "swell", "Quendle", "Dynamics" },     { "od", "Overdrive", "Drive" },
        { "fuzz", "Fuzz", "Drive" },            { "wah", "Wah", "Filter" },
        { "talk", "Yelvast", "Filter" },        { "octave", "Octaver", "Pitch" },
        { "harm", "Harmonizer", "Pitch" },      { "transpose", "Transpose", "Pitch" },
        { "chorus", "Chorus", "Modulation" },   { "flanger", "Flanger", "Modulation" },
        { "phaser", "Phaser", "Modulation" },   { "vibe", "Orrisk", "Modulation" },
        { "trem", "Tremolo", "Modulation" },    { "delay", "Delay", "Delay" },
        { "reverb", "Reverb", "Reverb" },       { "crush", "Pexlor", "Experimental" },
        { "ring", "Skellow", "Experimental" },  { "freeze", "Freeze", "Experimental" },
        { "glitch", "Glitch", "Experimental" }, { "lofi", "Morvess", "Experimental" },
    };

    // An ASSERT rather than an EXPECT, because the loop below goes through 26 cards and there is
    // no point in going on with another number.
    ASSERT_EQ (f.home->getNumCards(), 26);
    // With 26 children and each card's parent checked in the loop, the scrolled content holds the
    // cards and nothing else.
    EXPECT_EQ (f.home->getContent().getNumChildComponents(), 26);
    EXPECT_EQ (f.home->getViewport().getViewedComponent(), &f.home->getContent());

    for (int k = 0; k < 26; ++k)
    {
        SCOPED_TRACE (expected[k].id);
        auto* card = f.home->getCard (k);
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->productId, expected[k].id);
        EXPECT_EQ (card->name, expected[k].name);
        EXPECT_EQ (card->category, expected[k].category);
        EXPECT_EQ (card->getParentComponent(), &f.home->getContent());
        EXPECT_TRUE (card->isVisible());
        EXPECT_FALSE (card->isHovered());

        auto& open = card->getOpenButton();
        EXPECT_EQ (open.getButtonText(), "Open");
        EXPECT_TRUE ((bool) open.getProperties()["accent"]);
        EXPECT_EQ (open.getParentComponent(), card);

        // The catalogue's own entry carries the description, except for the two cards whose
        // texts are the home screen's own.
        const juce::String catalogueId = k == 4 ? "peq" : expected[k].id;
        const int index = zarnel::fx::findEffectIndex (catalogueId);
        if (k != 0 && k != 2)
            EXPECT_EQ (card->description, juce::String (zarnel::fx::getEffectCatalogue()[(size_t) index].description));
    }
    EXPECT_EQ (f.home->getCard (0)->description,
               "Zarnel's guitar amp designer - voice the amp and cab, shape your tone, and build a full pedalboard in one plugin.");
    EXPECT_EQ (f.home->getCard (2)->description,
               "Best for precise tone surgery - drag bands over a live spectrum, change filter type, and carve space without guessing.");
    // One past the end and one before the start both give null, so a caller can test the result
    // instead of checking the index first.
    EXPECT_EQ (f.home->getCard (26), nullptr);
    EXPECT_EQ (f.home->getCard (-1), nullptr);
}

TEST (ZarnelHome, PedalCardsShowTheirPedalAtTwiceItsSize)
{
    HomeFixture f;
    // Before the editor supplies it, the amp designer's card has no picture.
    EXPECT_FALSE (f.home->getCard (0)->thumbnail.isValid());

    // Starts at 4 because the first four cards do not follow this rule here: the amp designer has
    // no picture yet, and the other three are not compared with a pedal size.
    for (int k = 4; k < 26; ++k)
    {
        const auto* card = f.home->getCard (k);
        SCOPED_TRACE (card->productId.toStdString());
        const int index = zarnel::fx::findEffectIndex (card->productId == "eq3" ? "peq" : card->productId);
        // The size is looked up by catalogue index, not by card position, which is why the id is
        // turned into an index first. The doubled width and height below mean that pictures are
        // rendered at scale 2 and stay sharp when scaled down into the card.
        const auto preferred = PedalFace::getPreferredSize (index);
        ASSERT_TRUE (card->thumbnail.isValid());
        EXPECT_EQ (card->thumbnail.getWidth(), preferred.getWidth() * 2);
        EXPECT_EQ (card->thumbnail.getHeight(), preferred.getHeight() * 2);
    }
}

TEST (ZarnelHome, LaysTheCardsOutInAGridThatFollowsTheWidth)
{
    HomeFixture f;
    // A column needs 274 px, a 260 px card and a 14 px gap, after a 28 px left margin. The count
    // is (width - 28) / 274 rounded down, at least 1: 1124 gives exactly 4 and 1123 gives 3.
    // Content height is 68 px plus 304 per row, so 26 cards in 3 columns make 9 rows and 9 * 304 +
    // 68 = 2804. Content width never falls below one column, 28 + 274 = 302.
    const struct { int width; int columns; int contentWidth, contentHeight; } cases[] = {
        { 1180, 4, 1180, 2196 }, // 7 rows
        { 1124, 4, 1124, 2196 }, // exactly four columns
        { 1123, 3, 1123, 2804 }, // 9 rows
        { 576, 2, 576, 4020 },   // 13 rows
        { 575, 1, 575, 7972 },   // 26 rows
        { 302, 1, 302, 7972 },
        { 301, 1, 302, 7972 },   // cut off on the right, never scrolled sideways
        { 0, 1, 302, 7972 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // One home screen is resized through all the cases, so going from many columns to one and
        // to zero width has to move cards that were already placed.
        f.home->setSize (c.width, 700);
        EXPECT_EQ (f.home->getViewport().getBounds(), juce::Rectangle<int> (0, 112, c.width, 588));
        EXPECT_EQ (f.home->getContent().getWidth(), c.contentWidth);
        EXPECT_EQ (f.home->getContent().getHeight(), c.contentHeight);
        // The content is as wide as the whole viewport, including the part under the vertical
        // scroll bar. A JUCE viewport would then normally offer a horizontal bar too, so that bar
        // has to be switched off.
        EXPECT_EQ (f.home->getViewport().getHorizontalScrollBar().isVisible(), false);

        for (int k = 0; k < 26; ++k)
            ASSERT_EQ (f.home->getCard (k)->getBounds(),
                       juce::Rectangle<int> ((k % c.columns) * 274 + 28, (k / c.columns) * 304 + 40, 260, 290))
                << "card " << k;
    }

    f.home->setSize (1180, 620);
    // Card 25 in four columns is in column 25 % 4 = 1 and row 25 / 4 = 6, so x is 274 + 28 = 302
    // and y is 6 * 304 + 40 = 1864.
    EXPECT_EQ (f.home->getCard (25)->getBounds(), juce::Rectangle<int> (302, 1864, 260, 290));
    EXPECT_TRUE (f.home->getViewport().getVerticalScrollBar().isVisible());

    // A home screen shorter than its header keeps an empty viewport.
    f.home->setSize (1180, 80);
    // 80 - 112 would be -32, so the height is held at zero while the top stays at 112.
    EXPECT_EQ (f.home->getViewport().getBounds(), juce::Rectangle<int> (0, 112, 1180, 0));
}

TEST (ZarnelHome, CardLayout)
{
    // The pieces stack down a 12 px inset. The picture box ends at 140, 8 px are left free, then
    // the category, name and description follow without gaps to 238. Another 8 px lead to the
    // button, which fills 246 to 278, the bottom of the inner area. The picture area is the box
    // less 8 px at the sides and 4 px at top and bottom.
    const auto full = Card::computeLayout ({ 0, 0, 260, 290 });
    EXPECT_EQ (full.inner, juce::Rectangle<int> (12, 12, 236, 266));
    EXPECT_EQ (full.pictureBox, juce::Rectangle<int> (12, 12, 236, 128));
    EXPECT_EQ (full.pictureArea, juce::Rectangle<float> (20.0f, 16.0f, 220.0f, 120.0f));
    EXPECT_EQ (full.categoryRow, juce::Rectangle<int> (12, 148, 236, 14));
    EXPECT_EQ (full.nameRow, juce::Rectangle<int> (12, 162, 236, 22));
    EXPECT_EQ (full.description, juce::Rectangle<int> (12, 184, 236, 54));
    EXPECT_EQ (full.openButton, juce::Rectangle<int> (12, 246, 236, 32));

    CardFixture f ({});
    EXPECT_EQ (f.card.getOpenButton().getBounds(), juce::Rectangle<int> (12, 246, 236, 32));

    // A squashed card: the picture box takes what there is, the rows and the text get nothing,
    // the button keeps the bottom of the inner area.
    const auto low = Card::computeLayout ({ 0, 0, 260, 100 });
    EXPECT_EQ (low.pictureBox, juce::Rectangle<int> (12, 12, 236, 76));
    EXPECT_EQ (low.categoryRow.getHeight(), 0);
    EXPECT_EQ (low.nameRow.getHeight(), 0);
    EXPECT_EQ (low.description.getHeight(), 0);
    EXPECT_EQ (low.openButton, juce::Rectangle<int> (12, 56, 236, 32));

    // Two insets of 12 px are more than the 20 px available, so the sizes have to stop at zero
    // instead of turning negative.
    const auto tiny = Card::computeLayout ({ 0, 0, 20, 20 });
    EXPECT_TRUE (tiny.inner.isEmpty());
    EXPECT_GE (tiny.pictureArea.getWidth(), 0.0f);
    EXPECT_GE (tiny.pictureArea.getHeight(), 0.0f);
    EXPECT_GE (tiny.description.getHeight(), 0);
}

TEST (ZarnelHome, PicturesAreScaledToFitAndCentred)
{
    const juce::Rectangle<float> area (20.0f, 16.0f, 220.0f, 120.0f);
    // The scale is the smaller of the two ratios between area and picture, and the space left over
    // is split evenly. For 1040 x 560 the ratios are 0.2115 and 0.2143, so the width decides and
    // the height becomes 118.46. For 22 x 6 they are 10 and 20, which gives 220 x 60 and shows
    // that the scale may exceed 1.
    const struct { int w, h; float x, y, width, height; } cases[] = {
        // 1040 x 560, a 520 x 280 view at scale 2: the width limits, 220 / 1040.
        { 1040, 560, 20.0f, 16.0f + (120.0f - 118.4615f) / 2.0f, 220.0f, 118.4615f },
        // A tall pedal picture: the height limits, 120 / 1000.
        { 100, 1000, 20.0f + (220.0f - 12.0f) / 2.0f, 16.0f, 12.0f, 120.0f },
        // A small picture is enlarged to fit.
        { 22, 6, 20.0f, 16.0f + (120.0f - 60.0f) / 2.0f, 220.0f, 60.0f },
    };
    for (const auto& c : cases)
    {
        const auto placed = Card::placePicture (area, c.w, c.h);
        SCOPED_TRACE (c.w);
        EXPECT_NEAR (placed.getX(), c.x, 0.01f);
        EXPECT_NEAR (placed.getY(), c.y, 0.01f);
        EXPECT_NEAR (placed.getWidth(), c.width, 0.01f);
        EXPECT_NEAR (placed.getHeight(), c.height, 0.01f);
    }
    // A picture without width and an area without size both give an empty rectangle, so neither
    // leads to a division by zero in the scale.
    EXPECT_TRUE (Card::placePicture (area, 0, 10).isEmpty());
    EXPECT_TRUE (Card::placePicture ({}, 10, 10).isEmpty());

    // Drawn: a 1040 x 560 picture covers 220 x 118.5 px in the middle of the box.
    CardFixture f (solidPicture (1040, 560, marker));
    const auto image = snapshot (f.card);
    EXPECT_TRUE (isMarker (image.getPixelAt (130, 76)));
    for (const auto& inside : { juce::Point<int> (20, 18), juce::Point<int> (239, 18), juce::Point<int> (20, 133),
                                juce::Point<int> (239, 133) })
        EXPECT_TRUE (isMarker (image.getPixelAt (inside.x, inside.y))) << inside.toString();
    for (const auto& outside : { juce::Point<int> (19, 76), juce::Point<int> (240, 76), juce::Point<int> (130, 15),
                                 juce::Point<int> (130, 136) })
        EXPECT_FALSE (isMarker (image.getPixelAt (outside.x, outside.y))) << outside.toString();
    // The picture runs from y 16.77 to 135.23, so rows 17 to 134 are covered completely, 118 of
    // them. Rows 16 and 135 are covered by about a quarter and fall outside the tolerance. Across,
    // 20 to 240 are whole pixels, which gives all 220 columns.
    EXPECT_EQ (countNear (image, marker, { 0, 0, 260, 290 }, 12), 220 * 118);
}

TEST (ZarnelHome, ACardWithoutPictureKeepsItsLayout)
{
    CardFixture f ({});
    const auto image = snapshot (f.card);
    // The empty picture box shows the background; the button is where it always is.
    EXPECT_COLOUR_NEAR (image.getPixelAt (130, 76), Palette::background, 2);
    EXPECT_EQ (f.card.getOpenButton().getBounds(), juce::Rectangle<int> (12, 246, 236, 32));
    EXPECT_GT (countNear (image, Palette::text, { 12, 162, 236, 22 }, 40), 20); // the name
}

TEST (ZarnelHome, HoverLightsTheCard)
{
    CardFixture f ({});
    MouseDriver mouse (f.card);
    const auto before = snapshot (f.card);
    // Row 4 lies in the 12 px inset above the picture box, so it shows the card's own body colour;
    // row 0 is its border.
    EXPECT_COLOUR_NEAR (before.getPixelAt (130, 4), Palette::panel, 2);
    EXPECT_COLOUR_NEAR (before.getPixelAt (130, 0), Palette::outline, 40);

    mouse.move ({ 130.0f, 200.0f });
    f.card.mouseEnter (mouse.event ({ 130.0f, 200.0f }, {}));
    EXPECT_TRUE (f.card.isHovered());
    const auto hovered = snapshot (f.card);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (130, 4), Palette::control, 2);
    EXPECT_COLOUR_NEAR (hovered.getPixelAt (130, 0), Palette::accent, 40);

    // The point is outside the 260 px wide card. Comparing whole images afterwards shows that
    // leaving brings back every pixel, not just the two sampled above.
    mouse.exit ({ 300.0f, 200.0f });
    EXPECT_FALSE (f.card.isHovered());
    EXPECT_TRUE (sameImage (snapshot (f.card), before));
}

TEST (ZarnelHome, OpenHandsTheProductIdToTheEditor)
{
    HomeFixture f;
    juce::StringArray opened;

    // Nothing is set yet: a click does nothing.
    f.home->getCard (7)->getOpenButton().triggerClick();
    pumpMessagesFor (30);

    f.home->onOpenProduct = [&opened] (const juce::String& id) { opened.add (id); };
    for (int k = 0; k < 26; ++k)
    {
        f.home->getCard (k)->getOpenButton().triggerClick();
        // Waits for one new entry per card before the next click, so the order of the list matches
        // the order of the cards. The time limit turns a click that never arrives into a failure
        // instead of a hang.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return opened.size() == k + 1; }, 2000)) << "card " << k;
        EXPECT_EQ (opened[k], f.home->getCard (k)->productId);
    }
    EXPECT_EQ (opened.joinIntoString (","),
               "strovane,roruz,peq,eq,eq3,comp,swell,od,fuzz,wah,talk,octave,harm,transpose,chorus,flanger,"
               "phaser,vibe,trem,delay,reverb,crush,ring,freeze,glitch,lofi");

    // The callback set after the cards were built still reaches them; emptied again, nothing.
    f.home->onOpenProduct = nullptr;
    f.home->getCard (3)->getOpenButton().triggerClick();
    pumpMessagesFor (30);
    EXPECT_EQ (opened.size(), 26);
}

TEST (ZarnelHome, TakesOnlyAValidAmpDesignerPicture)
{
    HomeFixture f;
    // A SafePointer turns null when its component is deleted. Comparing plain addresses would not
    // prove a rebuild, because a new card may be given the memory of an old one.
    juce::Component::SafePointer<Card> first (f.home->getCard (5));

    f.home->setAmpDesignerThumbnail ({});
    EXPECT_NE (first.getComponent(), nullptr); // nothing rebuilt
    EXPECT_FALSE (f.home->getCard (0)->thumbnail.isValid());

    f.home->setAmpDesignerThumbnail (solidPicture (1040, 560, marker));
    EXPECT_EQ (first.getComponent(), nullptr); // every card built again
    ASSERT_EQ (f.home->getNumCards(), 26);
    EXPECT_EQ (f.home->getCard (0)->thumbnail.getWidth(), 1040);
    // The home screen's size has not changed, so JUCE does not call resized() for it. The rebuild
    // has to place the new cards itself, or they would be left without bounds.
    EXPECT_EQ (f.home->getCard (25)->getBounds(), juce::Rectangle<int> (302, 1864, 260, 290)); // laid out

    juce::Component::SafePointer<Card> second (f.home->getCard (5));
    // A different size from the first picture, so that the width of 600 below proves the new
    // picture replaced the old one.
    f.home->setAmpDesignerThumbnail (solidPicture (600, 300, marker));
    EXPECT_EQ (second.getComponent(), nullptr);
    EXPECT_EQ (f.home->getCard (0)->thumbnail.getWidth(), 600);
    EXPECT_EQ (f.home->getNumCards(), 26);

    // A null picture after a valid one keeps the valid one.
    f.home->setAmpDesignerThumbnail ({});
    EXPECT_EQ (f.home->getCard (0)->thumbnail.getWidth(), 600);
}

TEST (ZarnelHome, PaintingRendersNoPicture)
{
    HomeFixture f;
    auto& tree = f.product.state();
    const int od = 7;
    ASSERT_EQ (f.home->getCard (od)->productId, "od");
    const auto& param = zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex ("od")].params.front();
    auto* parameter = tree.getParameter (param.id);
    ASSERT_NE (parameter, nullptr);

    parameter->setValueNotifyingHost (0.0f);
    // The home screen took its pictures when it was built, before the parameter was set to 0.
    // Handing over a valid amp picture forces a rebuild, so the stored pictures match the value 0.
    f.home->setAmpDesignerThumbnail (solidPicture (40, 20, marker)); // pictures taken at 0
    auto& card = *f.home->getCard (od);
    // juce::Image is a reference-counted handle, so this copy keeps the old pixels alive after the
    // later rebuild has deleted the card. The card reference above does not survive that rebuild,
    // which is why the last two checks fetch the card again.
    const auto stored = card.thumbnail;
    const auto before = snapshot (card);

    parameter->setValueNotifyingHost (1.0f);
    const auto after = snapshot (card);
    // The parameter has gone from one end of its range to the other, so a card that rendered its
    // pedal while painting would look different here.
    EXPECT_TRUE (sameImage (before, after)) << "painting showed the new setting";
    EXPECT_TRUE (sameImage (card.thumbnail, stored));

    // A rebuild renders every picture again from the current settings.
    f.home->setAmpDesignerThumbnail (solidPicture (40, 20, marker));
    EXPECT_FALSE (sameImage (f.home->getCard (od)->thumbnail, stored));
    EXPECT_FALSE (sameImage (snapshot (*f.home->getCard (od)), before));
}

TEST (ZarnelHome, PaintsTheHeaderAndCaption)
{
    HomeFixture f;
    const auto image = snapshot (*f.home);
    // The top 112 px are split in two: a header down to the outline in row 71, then 40 px for the
    // caption on the plain background. The scrolled cards start below that.
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 40), Palette::backgroundDeep, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 71), Palette::outline, 2);
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 90), Palette::background, 2);
    EXPECT_GT (countNear (image, Palette::text, { 20, 6, 200, 60 }, 40), 50);   // the brand mark
    EXPECT_GT (countNear (image, Palette::text, { 28, 84, 240, 28 }, 40), 20);  // "Plugins"
    // Same rows as the caption but to its right, so the caption is the only text on that strip.
    EXPECT_EQ (countNear (image, Palette::text, { 300, 84, 800, 28 }, 40), 0);
    // The first card's body shows below the caption.
    EXPECT_COLOUR_NEAR (image.getPixelAt (28 + 130, 112 + 40 + 242), Palette::panel, 2);
}

TEST (ZarnelHome, Pictures)
{
    ProductProcessor product ("hub");
    EditorHolder holder (*product.processor);
    // The home screen is reached through the real editor here, unlike in the fixture, because it
    // is the editor that hands over the amp designer's picture.
    auto* editor = dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (writePicture (snapshot (*editor), "home-screen"));

    auto* home = editor->getHome();
    ASSERT_NE (home, nullptr);
    EXPECT_TRUE (home->getCard (0)->thumbnail.isValid()); // the editor supplied the amp designer's

    auto& card = *home->getCard (7);
    MouseDriver mouse (card);
    card.mouseEnter (mouse.event ({ 130.0f, 100.0f }, {}));
    EXPECT_TRUE (writePicture (snapshot (card, 2.0f), "home-card-hovered"));

    // Header plus the content height of seven rows, 2308 px, so at this width every card is in
    // view without scrolling. The home screen is resized on its own and the editor keeps its size.
    home->setSize (1180, 112 + 2196);
    EXPECT_TRUE (writePicture (snapshot (*home), "home-screen-all-cards"));
}
