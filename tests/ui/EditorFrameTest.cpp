// The editor's frame: size and resize rules, the header's layout and drawing, the tab strip,
// the track-settings overlay and the AMP page picture.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProcessorDriving.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
/** A processor of one build with its editor. */
struct EditorFixture
{
    // The initialisers run in the order the members are declared, so the processor exists by the
    // time the holder asks it for an editor.
    explicit EditorFixture (const std::string& id) : product (id), holder (*product.processor) {}

    // The cast gives null if the holder has no editor or one of another class, and the dereference
    // relies on neither happening. Tests take the reference once and keep it for as long as the
    // fixture lives.
    StrovaneAudioProcessorEditor& editor() { return *dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get()); }

    // Looks through the editor's direct children in their child order and returns the first of the
    // wanted type, or null. An empty match accepts the first one found, so a type with several
    // children, such as the two level meters, needs a predicate to tell them apart.
    template <typename Type>
    Type* findChild (std::function<bool (Type&)> match = {})
    {
        for (auto* child : editor().getChildren())
            if (auto* typed = dynamic_cast<Type*> (child))
                if (! match || match (*typed))
                    return typed;
        return nullptr;
    }

    // Finds a header button by its text. Tabs are text buttons too, so those carrying the "tab"
    // property are passed over. The result is null when nothing matches, and the layout tests
    // dereference it directly.
    juce::Component* buttonWithText (const juce::String& text)
    {
        return findChild<juce::TextButton> ([&] (juce::TextButton& b) { return b.getButtonText() == text && ! b.getProperties().contains ("tab"); });
    }

    // Must stay declared before the holder: members are destroyed in reverse order, so the editor
    // goes first, while its processor is still alive.
    ProductProcessor product;
    EditorHolder holder;
};

// Collects the four tab widths into one vector, so that a single comparison shows all of them when
// it fails.
std::vector<int> tabWidths (StrovaneAudioProcessorEditor& editor)
{
    std::vector<int> widths;
    for (int i = 0; i < 4; ++i)
        widths.push_back (editor.getTabButton (i).getWidth());
    return widths;
}
} // namespace

TEST (EditorFrame, OpensAtItsDefaultSizeInEveryBuild)
{
    for (const auto& id : allBuildIds())
    {
        EditorFixture f (id);
        auto& editor = f.editor();
        // The tuner bar exists in the amp designer builds alone, so code shared by all builds has
        // to allow for a null here. The file player panel checked next is present in each build.
        EXPECT_EQ (editor.getTunerBar() != nullptr, isAmpDesignerBuild (id)) << id;
        ASSERT_NE (editor.getFilePlayerPanel(), nullptr);
        EXPECT_TRUE (editor.isResizable());
        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMaximumWidth(), 8192);
        // The single-product builds open their own screens at their own sizes.
        if (! isAmpDesignerBuild (id))
            continue;
        // The size checks from here on run for the amp designer builds, which the test above lets
        // through. The other builds' sizes are covered by the navigation tests.
        EXPECT_EQ (editor.getWidth(), 1180) << id;
        EXPECT_EQ (editor.getHeight(), 620) << id;
        EXPECT_FALSE (editor.isUserResized()) << id << ": the limits' first layout is not a user's resize";
        // The amp designer plug-in keeps the amp designer's limits; the standalone its window's.
        EXPECT_EQ (constrainer->getMinimumWidth(), id == "hub" ? 640 : 960) << id;
        EXPECT_EQ (constrainer->getMinimumHeight(), 520);
        EXPECT_EQ (constrainer->getMaximumHeight(), 8192);
    }
}

TEST (EditorFrame, HeaderLayout)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    const auto meters = f.findChild<LevelMeter> ({});
    ASSERT_NE (meters, nullptr);
    auto* in = f.findChild<LevelMeter> ([] (LevelMeter& m) { return m.getCaption() == "IN"; });
    auto* out = f.findChild<LevelMeter> ([] (LevelMeter& m) { return m.getCaption() == "OUT"; });
    auto* quality = f.findChild<juce::Label> ([] (juce::Label& l) { return l.getText() == "QUALITY"; });
    // A preset box is a combo box as well, so a search by type alone could return it. Refusing
    // whatever casts to PresetComboBox leaves the quality box.
    auto* qualityBox = f.findChild<juce::ComboBox> ([] (juce::ComboBox& b) { return dynamic_cast<PresetComboBox*> (&b) == nullptr; });
    auto* presetBox = f.findChild<PresetComboBox> ({});
    ASSERT_TRUE (in && out && quality && qualityBox && presetBox);

    // At 1180 wide the inner header runs from x 16 to 1164. The meters take the last 170 (994 to
    // 1164), then come a gap of 24 and the quality column of 96 (874 to 970). The two meters meet
    // at y 32, the middle of the 64 px header.
    EXPECT_EQ (in->getBounds(), juce::Rectangle<int> (994, 15, 170, 17));
    EXPECT_EQ (out->getBounds(), juce::Rectangle<int> (994, 32, 170, 17));
    EXPECT_EQ (quality->getBounds(), juce::Rectangle<int> (874, 10, 96, 16));
    EXPECT_EQ (qualityBox->getBounds(), juce::Rectangle<int> (874, 26, 96, 28));
    // The preset bar is 460 wide and centred between the logo's 200 px slot, which ends at 216,
    // and the quality column at 874: the middle is 545, and 545 - 230 = 315. Buttons and gaps use
    // 30 + 4 + 4 + 30 + 10 + 56 + 4 + 56 = 194, which leaves 266 for the box.
    EXPECT_EQ (f.buttonWithText ("<")->getBounds(), juce::Rectangle<int> (315, 17, 30, 30));
    EXPECT_EQ (presetBox->getBounds(), juce::Rectangle<int> (349, 17, 266, 30));
    EXPECT_EQ (f.buttonWithText (">")->getBounds(), juce::Rectangle<int> (619, 17, 30, 30));
    EXPECT_EQ (f.buttonWithText ("Save")->getBounds(), juce::Rectangle<int> (659, 17, 56, 30));
    EXPECT_EQ (f.buttonWithText ("Load")->getBounds(), juce::Rectangle<int> (719, 17, 56, 30));
    EXPECT_EQ (editor.getLogoArea(), juce::Rectangle<int> (16, 4, 184, 56));

    EXPECT_EQ (presetBox->getTextWhenNothingSelected(), "Custom");
    EXPECT_EQ (qualityBox->getNumItems(), 3);
    EXPECT_EQ (qualityBox->getItemText (2), "4x HQ");
    EXPECT_EQ (qualityBox->getTooltip(), "Oversampling: higher = smoother distortion, more CPU");

    // The box follows the parameter.
    setParameter (*f.product.processor, "quality", 2.0f);
    // Item ids run one above the parameter's value, since JUCE keeps id 0 for "nothing selected":
    // value 2 is id 3, the item at index 2.
    EXPECT_EQ (qualityBox->getSelectedId(), 3);
}

TEST (EditorFrame, NarrowHeaderGivesThePresetBarWhatIsLeft)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    // This is below the plug-in's minimum width of 960. setSize does not pass through the
    // constrainer, so the layout has to cope with sizes that a user cannot drag to.
    editor.setSize (640, 520);
    auto* in = f.findChild<LevelMeter> ([] (LevelMeter& m) { return m.getCaption() == "IN"; });
    auto* presetBox = f.findChild<PresetComboBox> ({});
    // Inner header 608 wide from x 16: logo 200, meters 170 at 454, gap 24, quality 96 at 334.
    EXPECT_EQ (in->getBounds(), juce::Rectangle<int> (454, 15, 170, 17));
    EXPECT_EQ (f.buttonWithText ("<")->getBounds(), juce::Rectangle<int> (216, 17, 30, 30));
    EXPECT_EQ (f.buttonWithText ("Load")->getBounds(), juce::Rectangle<int> (278, 17, 56, 30));
    // The bar has 334 - 216 = 118 px. "<" and its gap take 34 from the left, "Load" and its gap 60
    // from the right, and "Save" is cut from 56 to the remaining 24, so the box ends up with no
    // width at all.
    EXPECT_EQ (presetBox->getWidth(), 0) << "118 px: buttons first, the box gets nothing";
    EXPECT_EQ (f.buttonWithText ("Save")->getBounds(), juce::Rectangle<int> (250, 17, 24, 30));
}

TEST (EditorFrame, HeaderAndStripLines)
{
    EditorFixture f ("strovane");
    const auto image = snapshot (f.editor());
    // The sample points depend on the layout at 1180 x 620: x 260 lies between the logo and the
    // preset bar, y 63 is the header's last row and y 99 the tab strip's last row.
    EXPECT_COLOUR_NEAR (image.getPixelAt (260, 50), Palette::backgroundDeep, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 63), Palette::outline, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 99), Palette::outline, 1);
    // The closed tuner ends at x 548 and the chip starts at 556, so 552 falls in the gap between
    // them.
    EXPECT_COLOUR_NEAR (image.getPixelAt (552, 80), Palette::background, 1) << "under the strip's parts, between tabs and bars";
    EXPECT_COLOUR_NEAR (image.getPixelAt (600, 360), Palette::background, 1) << "the gap between the page's rows";
    // The first tab covers x 12 to 128. Its underline has to be painted over the strip's own
    // bottom line, which is on the same row.
    EXPECT_COLOUR_NEAR (image.getPixelAt (60, 99), Palette::accent, 1) << "the selected tab's underline";

    // The logo is drawn unfitted, 23 px right: its letters in the text colour, its disc amber.
    EXPECT_GT (countNear (image, Palette::accent, { 0, 0, 300, 63 }, 2), 100);
    EXPECT_GT (countNear (image, Palette::text, { 0, 0, 300, 63 }, 2), 300);
    EXPECT_COLOUR_NEAR (image.getPixelAt (20, 30), Palette::backgroundDeep, 1) << "nothing left of x 23";
}

TEST (EditorFrame, TabStripWithTheTunerClosedAndOpen)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    auto* tuner = editor.getTunerBar();
    auto& chip = editor.getFilePlayerPanel()->getChip();

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (editor.getTabButton (i).getBounds(), juce::Rectangle<int> (12 + 116 * i, 64, 116, 36));
    // The strip has 1180 - 24 = 1156 px. Four tabs of 116, the closed tuner's 72, the chip's 214,
    // the metronome bar's 392 and two gaps of 8 want 1158, so the metronome bar gives up 2 and is
    // 390 wide.
    EXPECT_EQ (tuner->getBounds(), juce::Rectangle<int> (476, 68, 72, 28));
    EXPECT_EQ (chip.getBounds(), juce::Rectangle<int> (556, 68, 214, 28));
    EXPECT_EQ (editor.getMetronomeBar().getBounds(), juce::Rectangle<int> (778, 68, 390, 28));
    EXPECT_TRUE (editor.getChainCaptionArea().isEmpty());
    EXPECT_FALSE (f.product.processor->tunerOn.load());

    // Opening the bar does two things: it switches the processor's tuner on and lays the strip out
    // again. Both are checked, and both must be undone on closing.
    tuner->setOpen (true);
    EXPECT_TRUE (f.product.processor->tunerOn.load());
    // The open tuner wants 248, which brings the total to 1334, or 178 more than the strip has.
    // The metronome bar gives 50, the tabs 12 each (48), the chip 34 and the tuner 46, which adds
    // up to 178.
    EXPECT_EQ (tabWidths (editor), (std::vector<int> { 104, 104, 104, 104 }));
    EXPECT_EQ (editor.getTabButton (3).getButtonText(), "MODULATION");
    EXPECT_EQ (editor.getMetronomeBar().getWidth(), 342);
    EXPECT_EQ (chip.getWidth(), 180);
    EXPECT_EQ (tuner->getWidth(), 202);
    EXPECT_EQ (tuner->getX(), 12 + 4 * 104);

    tuner->setOpen (false);
    EXPECT_FALSE (f.product.processor->tunerOn.load());
    EXPECT_EQ (tuner->getWidth(), 72);
}

TEST (EditorFrame, TabStripGivesWayInANarrowEditor)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    editor.getTunerBar()->setOpen (true);

    // The wanted 1334 is made of tabs 464, tuner 248, chip 214, metronome bar 392 and two gaps of
    // 8. At width 640, W is 616 and 718 px must go: tabs 272, metronome bar 224, chip 150 and
    // tuner 72. At 560 the tuner's 144 is what 536 leaves after tabs 192, metronome bar 120, chip
    // 64 and gaps 16. A change to any wanted or least width shifts these rows.
    const struct { int width; int tab; int metronome; int chip; int tuner; const char* effects; } cases[] = {
        // W = width - 24; wanted 1334.
        { 1358, 116, 392, 214, 248, "EFFECTS" },
        { 1308, 116, 342, 214, 248, "EFFECTS" },   // e 50: metronome only
        { 1000, 72, 300, 176, 196, "FX" },         // e 358: the chip gives the last 4
        { 640, 48, 168, 64, 176, "FX" },           // the last 52 from the metronome bar
        { 560, 48, 120, 64, 144, "FX" },           // still too wide: the metronome bar keeps 120, the tuner gets what is left
    };
    for (const auto& c : cases)
    {
        editor.setSize (c.width, 700);
        EXPECT_EQ (editor.getTabButton (0).getWidth(), c.tab) << c.width;
        EXPECT_EQ (editor.getTabButton (2).getButtonText(), c.effects) << c.width;
        EXPECT_EQ (editor.getMetronomeBar().getWidth(), c.metronome) << c.width;
        EXPECT_EQ (editor.getFilePlayerPanel()->getChip().getWidth(), c.chip) << c.width;
        EXPECT_EQ (editor.getTunerBar()->getWidth(), c.tuner) << c.width;
    }
}

TEST (EditorFrame, SingleEffectBuildHasNoTuner)
{
    EditorFixture f ("comp");
    auto& editor = f.editor();
    editor.setSize (1180, 620); // the frame under the product's own screen
    // With no tuner in the strip nothing has to shrink, so the metronome bar has its full 392 and
    // the chip its full 214.
    EXPECT_EQ (editor.getMetronomeBar().getBounds(), juce::Rectangle<int> (776, 68, 392, 28));
    EXPECT_EQ (editor.getFilePlayerPanel()->getChip().getBounds(), juce::Rectangle<int> (554, 68, 214, 28));
    // The caption takes the room between the tabs and the chip.
    EXPECT_EQ (editor.getChainCaptionArea(), juce::Rectangle<int> (484, 64, 62, 36));
    EXPECT_FALSE (f.product.processor->tunerOn.load());
}

TEST (EditorFrame, TabButtonsSwitchPages)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    const char* texts[] = { "AMP", "CAB", "EFFECTS", "MODULATION" };
    for (int i = 0; i < 4; ++i)
    {
        auto& b = editor.getTabButton (i);
        EXPECT_EQ (b.getButtonText(), texts[i]);
        // The fixture's button search relies on this property to keep tabs apart from header
        // buttons.
        EXPECT_TRUE ((bool) b.getProperties()["tab"]);
        EXPECT_EQ (b.getRadioGroupId(), 1);
        EXPECT_TRUE (b.getClickingTogglesState());
        EXPECT_EQ (editor.getPage (i).isVisible(), i == 0);
        // Hidden pages are laid out as well, below the 64 px header and the 36 px strip, so a page
        // already has its size when its tab is chosen.
        EXPECT_EQ (editor.getPage (i).getBounds(), juce::Rectangle<int> (0, 100, 1180, 520));
    }

    // The synchronous notification makes the page switch happen inside this call, so the next
    // lines can check it without running the message loop.
    editor.getTabButton (2).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor.getPage (2).isVisible());
    EXPECT_FALSE (editor.getPage (0).isVisible());
    EXPECT_FALSE (editor.getTabButton (0).getToggleState()) << "one radio group";

    editor.showTab (1);
    EXPECT_TRUE (editor.getTabButton (1).getToggleState());
    EXPECT_TRUE (editor.getPage (1).isVisible());
    EXPECT_FALSE (editor.getPage (2).isVisible());
    // Indices outside 0 to 3 are ignored: the page shown before stays visible.
    editor.showTab (7);
    editor.showTab (-1);
    EXPECT_TRUE (editor.getPage (1).isVisible());
}

TEST (EditorFrame, TrackPanelGrowsAndShrinksTheWindow)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    auto* panel = editor.getFilePlayerPanel();
    EXPECT_FALSE (panel->isVisible());

    panel->setExpanded (true);
    // The panel's 168 px are added to the base height: 620 + 168 = 788. This resize comes from the
    // editor itself and must not count as the user's, as the check after closing shows.
    EXPECT_EQ (editor.getHeight(), 788);
    EXPECT_EQ (editor.getWidth(), 1180);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 620, 1180, 168));
    EXPECT_EQ (editor.getPage (0).getHeight(), 520) << "the pages keep their size";

    panel->setExpanded (false);
    EXPECT_EQ (editor.getHeight(), 620);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (editor.isUserResized());

    // Within 4 px of the base size the editor still grows with the panel, keeping its width.
    editor.setSize (1184, 616);
    EXPECT_FALSE (editor.isUserResized());
    panel->setExpanded (true);
    EXPECT_EQ (editor.getBounds().getWidth(), 1184);
    // The height goes to the base plus the panel, 620 + 168, and not to 616 + 168 = 784: the small
    // offset is dropped while the width of 1184 is kept.
    EXPECT_EQ (editor.getHeight(), 788);
    panel->setExpanded (false);
}

TEST (EditorFrame, AUserResizeKeepsTheSize)
{
    // The first two sizes lie just outside the 4 px tolerance, one in each direction: 5 px too
    // wide and 6 px too low. Each size needs a new editor because the resized flag does not go
    // back.
    for (const auto size : { juce::Point<int> (1185, 620), juce::Point<int> (1180, 614), juce::Point<int> (1400, 900) })
    {
        EditorFixture f ("strovane");
        auto& editor = f.editor();
        editor.setSize (size.x, size.y);
        EXPECT_TRUE (editor.isUserResized());
        editor.getFilePlayerPanel()->setExpanded (true);
        EXPECT_EQ (editor.getWidth(), size.x);
        EXPECT_EQ (editor.getHeight(), size.y);
        // For a height of 614 the page keeps 614 - 100 - 168 = 346 px.
        EXPECT_EQ (editor.getPage (0).getHeight(), size.y - 100 - 168) << "the pages give up the panel's room";
        editor.setSize (1180, 620);
        EXPECT_TRUE (editor.isUserResized()) << "once resized, always resized";
    }
}

TEST (EditorFrame, LogoCursorAndOverlay)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    MouseDriver mouse (editor);
    mouse.move ({ 100, 30 });
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    mouse.move ({ 600, 300 });
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // A click on the logo does nothing in a plug-in.
    mouse.click ({ 100, 30 });
    EXPECT_EQ (editor.getWidth(), 1180);

    editor.setTrackOverlayShown (true);
    const auto image = snapshot (editor);
    EXPECT_COLOUR_NEAR (image.getPixelAt (1, 300), Palette::accent, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (1178, 610), Palette::accent, 1);
    EXPECT_COLOUR_NEAR (image.getPixelAt (590, 12), Palette::accent, 3) << "the tab at the top's middle, below its text";
    EXPECT_COLOUR_NEAR (image.getPixelAt (590, 360), Palette::background, 1);
    editor.setTrackOverlayShown (false);
    // A new snapshot is needed, since the earlier image still holds the overlay.
    EXPECT_COLOUR_NEAR (snapshot (editor).getPixelAt (1, 300), Palette::background, 1);
}

TEST (EditorFrame, AmpPagePictureAtTwiceTheSize)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    // The standalone opens on its home screen, so the page is drawn here while it is covered and
    // not on show.
    const auto picture = editor.renderAmpPagePicture();
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 2 * 1180);
    EXPECT_EQ (picture.getHeight(), 2 * 520);
    EXPECT_EQ (picture.getPixelAt (5, 5), Palette::background);
    // The picture has twice the page's scale: (2000, 520) is page point (1000, 260), the same gap
    // row that lies at y 360 in the editor, where pages start at 100.
    EXPECT_EQ (picture.getPixelAt (2000, 520), Palette::background) << "the gap between the rows";
    EXPECT_NE (picture.getPixelAt (2000, 1000), Palette::background) << "a panel of the lower row";

    editor.getPage (0).setSize (0, 0);
    EXPECT_TRUE (editor.renderAmpPagePicture().isNull()) << "an empty page gives a null picture";
}

TEST (EditorFrame, ExtremeSizesAndScalesDrawWithoutFault)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    editor.getTunerBar()->setOpen (true);
    editor.setTrackOverlayShown (true);
    editor.getFilePlayerPanel()->setExpanded (true);
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (63, 70),
                             juce::Point<int> (640, 520), juce::Point<int> (8192, 64) })
    {
        // These sizes leave little or nothing for the parts: 70 px high keeps 6 for the header's
        // and strip's 100 px to overrun, and 64 is the header alone. The layout must not fail on
        // empty or negative remainders.
        editor.setSize (size.x, size.y);
        const auto image = snapshot (editor, 0.5f);
        // A picture is null exactly when a side is zero. Even the 1 x 1 editor has to give one at
        // half scale.
        EXPECT_EQ (image.isNull(), size.x == 0 || size.y == 0);
    }
    editor.setSize (1180, 620);
    for (float scale : { 0.5f, 1.0f, 2.0f, 3.0f })
    {
        const auto image = snapshot (editor, scale);
        // The scaled width is rounded to whole pixels: 590, 1180, 2360 and 3540.
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1180 * scale));
    }
}

TEST (EditorFrame, WritesPicturesOfTwoBuilds)
{
    for (const char* id : { "strovane", "comp" })
    {
        EditorFixture f (id);
        // This checks that the picture could be written, not what it shows; the pixel checks are
        // in the tests above.
        EXPECT_TRUE (writePicture (snapshot (f.editor(), 1.0f), juce::String ("editor-") + id));
    }
    // Tuner, panel and overlay are switched on together, so one picture shows the strip squeezed
    // and the window grown to 788 px, at double scale.
    EditorFixture f ("strovane");
    f.editor().getTunerBar()->setOpen (true);
    f.editor().getFilePlayerPanel()->setExpanded (true);
    f.editor().setTrackOverlayShown (true);
    EXPECT_TRUE (writePicture (snapshot (f.editor(), 2.0f), "editor-strovane-track-panel-x2"));
}
