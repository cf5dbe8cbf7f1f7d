// The amp designer's pages: their panels and controls, the CAB page's cabinet-mode rule, the chain
// caption, and pictures of the four pages.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/StateIds.h"
#include "ui/widgets/ModSlot.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::test;

namespace
{
// Builds a real product processor and an editor on it, so the page tests read actual panels and
// parameters. The tests reach both through the typed accessors.
struct PagesFixture
{
    PagesFixture() : product ("strovane"), holder (*product.processor) {}
    // The reference form of dynamic_cast throws std::bad_cast when the created editor is of
    // another type, so a test fails at once instead of running on the wrong object.
    StrovaneAudioProcessorEditor& editor() { return dynamic_cast<StrovaneAudioProcessorEditor&> (*holder.editor); }
    StrovaneAudioProcessor& processor() { return *product.processor; }

    // Declared before the holder: members are built in this order and destroyed in reverse, so the
    // processor exists before its editor and outlives it.
    ProductProcessor product;
    EditorHolder holder;
};

// Flattens a row into text such as "Cabinet:10,User IR:2", so a single comparison checks order,
// titles and weights together and a failure prints the whole row.
juce::String rowTitles (const std::vector<zarnel::ui::Panel*>& row)
{
    juce::StringArray titles;
    for (auto* panel : row)
        titles.add (panel->getTitle() + ":" + juce::String (panel->getWeight()));
    return titles.joinIntoString (",");
}

// The separator carries its own spaces on both sides. It goes through fromUTF8 because a plain
// char literal given to juce::String is expected to be ASCII.
const juce::String arrow = juce::String::fromUTF8 ("  \xe2\x80\xba  ");
} // namespace

TEST (EditorPages, PanelsRowsAndWeights)
{
    PagesFixture f;
    auto& e = f.editor();
    struct Expect { int page; int row; const char* titles; };
    const Expect expected[] = {
        { 0, 0, "Input / Gate:2,Boost:3,Preamp:8" },
        { 0, 1, "Filter:6,Tone Stack:4,Power Amp:5" },
        { 1, 0, "Cabinet:10,User IR:2" },
        { 1, 1, "Cab EQ:3,Cab Response:6" },
        { 3, 0, "LFO 1:3,LFO 2:3,Envelope Follower:3" },
        { 3, 1, "Mod Matrix:12" },
    };
    for (const auto& x : expected)
    {
        // Stops the test before the row is indexed below; operator[] on a vector does not check
        // its range.
        ASSERT_GT (e.getTabRows (x.page).size(), (size_t) x.row);
        EXPECT_EQ (rowTitles (e.getTabRows (x.page)[(size_t) x.row]), x.titles) << x.page << "/" << x.row;
    }
    EXPECT_TRUE (e.getTabRows (2).empty()) << "the EFFECTS page is the pedalboard alone";
    // The rows in the table hold 3 + 3 + 2 + 2 + 3 + 1 = 14 panels, so a panel added to the editor
    // but not to the table shows up here.
    EXPECT_EQ (e.getPanels().size(), 14u);

    // Power switches on the panels that have one.
    for (auto* panel : e.getPanels())
    {
        // The check works both ways: these three titles must have a switch and the other panels
        // must return null.
        const bool wants = panel->getTitle() == "Input / Gate" || panel->getTitle() == "Boost" || panel->getTitle() == "Filter";
        EXPECT_EQ (panel->getPowerSwitch() != nullptr, wants) << panel->getTitle();
    }
}

TEST (EditorPages, EffectsPageIsThePedalboardAndModSlotsCoverFourSlots)
{
    PagesFixture f;
    auto& e = f.editor();
    ASSERT_NE (e.getPedalboard(), nullptr);
    EXPECT_EQ (e.getPedalboard()->getParentComponent(), &e.getPage (2));
    // The board fills its page less 14 pixels at each side and 12 at top and bottom.
    EXPECT_EQ (e.getPedalboard()->getBounds(), e.getPage (2).getLocalBounds().reduced (14, 12));

    // Page 3, second row, first panel is the Mod Matrix. The indexing relies on the layout that
    // PanelsRowsAndWeights checks.
    const auto& matrix = e.getTabRows (3)[1][0]->getControls();
    ASSERT_EQ (matrix.size(), 4u);
    for (int slot = 0; slot < 4; ++slot)
    {
        auto* row = dynamic_cast<zarnel::ui::ModSlot*> (matrix[(size_t) slot].component);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getSlot(), slot);
    }
}

TEST (EditorPages, ChainCaption)
{
    PagesFixture f;
    auto& e = f.editor();
    f.processor().setFxChain (zarnel::fx::parseChainOrder ("amp,delay,reverb"));
    // The chain text names no cabinet, yet the caption puts CAB straight after AMP.
    EXPECT_EQ (e.chainCaptionText(), "AMP" + arrow + "CAB" + arrow + "DELAY" + arrow + "REVERB");

    f.processor().setFxChain (zarnel::fx::parseChainOrder ("amp"));
    // With the amp alone in the chain the caption spells out its inner stages instead of the short
    // AMP and CAB pair.
    EXPECT_EQ (e.chainCaptionText(), juce::StringArray ({ "GATE", "BOOST", "FILTER", "PREAMP", "TONE", "POWER", "CAB" }).joinIntoString (arrow));

    f.processor().setFxChain (zarnel::fx::parseChainOrder ("od,amp,chorus"));
    EXPECT_EQ (e.chainCaptionText(), "OVERDRIVE" + arrow + "AMP" + arrow + "CAB" + arrow + "CHORUS");

    // A wider editor leaves room for the caption: it is drawn there.
    e.setSize (1700, 620);
    // An empty area would make the pixel count below meaningless, so the test stops here if the
    // caption got no room.
    ASSERT_FALSE (e.getChainCaptionArea().isEmpty());
    const auto image = snapshot (e);
    // Small text is mostly blended edge pixels, hence the wide tolerance of 40 and a low count
    // instead of an exact picture.
    EXPECT_GT (countNear (image, zarnel::ui::Palette::textDim, e.getChainCaptionArea(), 40), 20);
}

TEST (EditorPages, CabinetModeShowsTheUserIrPanelAndDimsTheDesignerControls)
{
    PagesFixture f;
    auto& e = f.editor();
    auto* userIr = e.getUserIrPanel();
    auto* cabinet = e.getTabRows (1)[0][0];
    ASSERT_NE (userIr, nullptr);
    // The width of a full row: the page less 14 pixels on each side.
    const int rowWidth = e.getPage (1).getWidth() - 28;

    struct Case { float mode; bool designer; bool panel; const char* caption; };
    // The order matters: the panel is hidden, then shown, then hidden again, so the row has to
    // give the width away and take it back.
    const Case cases[] = { { 0.0f, false, false, "Cabinet off" }, { 2.0f, false, true, "Load an IR file" }, { 1.0f, true, false, "" } };
    for (const auto& c : cases)
    {
        setParameter (f.processor(), "cabMode", c.mode);
        // The refresh is stepped by hand, so the checks do not wait for a running timer.
        e.tick();
        EXPECT_EQ (userIr->isVisible(), c.panel) << c.mode;
        for (auto* control : e.getCabinetDesignerControls())
            EXPECT_EQ (control->isEnabled(), c.designer) << c.mode;
        EXPECT_EQ (e.getResponseGraph()->getCaption(), c.caption) << c.mode;
        // The curve is checked for mode 0 alone, where the graph has the caption to show and no
        // points.
        if (c.mode == 0.0f)
            EXPECT_TRUE (e.getResponseGraph()->getCurve().empty());
        if (c.panel)
            EXPECT_LT (cabinet->getWidth(), rowWidth);
        else
            EXPECT_EQ (cabinet->getWidth(), rowWidth) << "the hidden panel gives its row to the cabinet";
    }
    // Without this count the loop over the designer controls would also pass on an empty list.
    EXPECT_EQ (e.getCabinetDesignerControls().size(), 5u);
}

TEST (EditorPages, PicturesOfTheFourPages)
{
    PagesFixture f;
    auto& e = f.editor();
    // Mode 2 shows the User IR panel, so the CAB picture contains both panels of its first row.
    setParameter (f.processor(), "cabMode", 2.0f);
    e.tick();
    // The size the editor opens at. It is asserted first because the pictures below are expected
    // to have the same size.
    ASSERT_EQ (e.getWidth(), 1180);
    ASSERT_EQ (e.getHeight(), 620);
    const char* names[] = { "editor-amp-page", "editor-cab-page", "editor-effects-page", "editor-modulation-page" };
    for (int page = 0; page < 4; ++page)
    {
        e.showTab (page);
        const auto image = snapshot (e);
        EXPECT_EQ (image.getWidth(), 1180);
        EXPECT_EQ (image.getHeight(), 620);
        EXPECT_TRUE (writePicture (image, names[page]));
        // Switching pages from code must also light the matching tab button, not just change the
        // page.
        EXPECT_TRUE (e.getTabButton (page).getToggleState());
    }
}
