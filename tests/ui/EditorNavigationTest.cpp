// Switching the editor between the home screen, the amp designer and the product views, per
// build identity.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/EffectCatalogue.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/Pictures.h"
#include "tests/support/ProcessorDriving.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// The screens an editor can be on. ampDesigner is the state in which nothing covers the editor's
// own header and pages, so it has no view object to test for.
enum class Shown { ampDesigner, home, pedal, farnish, tavrin, roruz };

// The name is also used by the frame tests. The unnamed namespace keeps the two types apart when
// both files are linked into one program.
struct EditorFixture
{
    explicit EditorFixture (const std::string& id) : product (id), holder (*product.processor) {}

    StrovaneAudioProcessorEditor& editor() { return *dynamic_cast<StrovaneAudioProcessorEditor*> (holder.editor.get()); }
    // The index of the product on screen in the effect catalogue, or -1 on the home screen and the
    // amp designer. It is read from the processor, so it shows what the editor has written there.
    int productIndex() { return product.processor->productIndex.load(); }

    // Works out the screen from which view objects exist. Product views count as shown when they
    // are not null. Home is looked at last and must also be visible, because the standalone keeps
    // it alive, hidden, behind a product.
    Shown shown()
    {
        auto& e = editor();
        const int views = (e.getPedalView() != nullptr) + (e.getFarnishView() != nullptr)
                        + (e.getTavrinView() != nullptr) + (e.getRoruzView() != nullptr);
        // Each comparison adds 0 or 1. A view left over from an earlier screen would make the sum
        // 2, which the chain of tests below would hide by returning the first match.
        EXPECT_LE (views, 1) << "at most one product view at a time";
        if (e.getPedalView() != nullptr) return Shown::pedal;
        if (e.getFarnishView() != nullptr) return Shown::farnish;
        if (e.getTavrinView() != nullptr) return Shown::tavrin;
        if (e.getRoruzView() != nullptr) return Shown::roruz;
        if (e.getHome() != nullptr && e.getHome()->isVisible()) return Shown::home;
        return Shown::ampDesigner;
    }

    /** The view that covers the editor, if any. */
    juce::Component* cover()
    {
        auto& e = editor();
        // The casts give the list one element type, which the four different view classes would
        // not do by themselves.
        for (juce::Component* c : { (juce::Component*) e.getPedalView(), (juce::Component*) e.getFarnishView(),
                                    (juce::Component*) e.getTavrinView(), (juce::Component*) e.getRoruzView() })
            if (c != nullptr)
                return c;
        // Null means that the amp designer itself is showing. Tests also compare this pointer
        // before and after a call to see that the view was not replaced.
        return e.getHome() != nullptr && e.getHome()->isVisible() ? e.getHome() : nullptr;
    }

    // Declared ahead of the holder so that the editor is destroyed before the processor it uses.
    ProductProcessor product;
    EditorHolder holder;
};

int indexOf (const char* id) { return zarnel::fx::findEffectIndex (id); }

/** In front of every sibling that is not kept on top (such as the resize corner). */
bool isInFront (juce::Component& parent, juce::Component& child)
{
    // JUCE paints children in index order, so those after this child are in front of it. Siblings
    // kept always on top are skipped, as they stay in front whatever the editor does.
    for (int i = parent.getIndexOfChildComponent (&child) + 1; i < parent.getNumChildComponents(); ++i)
        if (! parent.getChildComponent (i)->isAlwaysOnTop())
            return false;
    return true;
}

/** Records the processor's product index whenever a parameter changes. */
class IndexAtChange : private juce::AudioProcessorParameter::Listener
{
public:
    // The parameter must exist, as the pointer is dereferenced at once. Construct this after the
    // fixture, so that it is destroyed first and can still remove itself from a living parameter.
    IndexAtChange (StrovaneAudioProcessor& p, const char* parameterId) : processor (p), parameter (*p.parameters.getParameter (parameterId))
    {
        parameter.addListener (this);
    }
    ~IndexAtChange() override { parameter.removeListener (this); }

    // One entry for each change, in order, so the size tells how often the parameter changed.
    std::vector<int> seen;

private:
    // Called while the change is being made, so it catches the index as it was at that moment and
    // not the one left when the whole switch is over.
    void parameterValueChanged (int, float) override { seen.push_back (processor.productIndex.load()); }
    void parameterGestureChanged (int, bool) override {}

    StrovaneAudioProcessor& processor;
    juce::AudioProcessorParameter& parameter;
};
} // namespace

TEST (EditorNavigation, EveryPluginOpensItsOwnScreenAtItsSize)
{
    // A null entry stands for the amp designer, for which the index has to be -1. Otherwise entry
    // is the catalogue id, which can differ from the build: "eq3" shows a pedal view of the "peq"
    // entry, while the "peq" build shows that entry in another view.
    struct Case { const char* build; Shown shown; const char* entry; int w, h, minW, minH; };
    std::vector<Case> cases {
        { "strovane", Shown::ampDesigner, nullptr, 1180, 620, 960, 520 },
        { "peq", Shown::farnish, "peq", 1180, 680, 800, 520 },
        { "eq", Shown::tavrin, "eq", 920, 560, 720, 480 },
        { "roruz", Shown::roruz, "roruz", 1080, 640, 880, 560 },
        { "eq3", Shown::pedal, "peq", 700, 896, 640, 560 },
    };
    for (const char* id : { "swell", "od", "vibe" })
        cases.push_back ({ id, Shown::pedal, id, 700, 640, 640, 560 });
    for (const char* id : { "comp", "crush", "lofi", "phaser", "delay", "talk", "chorus", "harm", "octave", "flanger",
                            "reverb", "transpose", "wah", "glitch", "ring", "trem", "freeze", "fuzz" })
        cases.push_back ({ id, Shown::pedal, id, 700, 696, 640, 560 });
    // The table has 5 + 3 + 18 = 26 rows. A newly added build makes this fail until it has a row
    // of its own.
    ASSERT_EQ (cases.size() + 1, allBuildIds().size()); // every build but the standalone program

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.build);
        EditorFixture f (c.build);
        auto& editor = f.editor();
        EXPECT_EQ (f.shown(), c.shown);
        EXPECT_EQ (f.productIndex(), c.entry == nullptr ? -1 : indexOf (c.entry));
        EXPECT_EQ (editor.getHome(), nullptr);
        EXPECT_EQ (editor.getWidth(), c.w);
        EXPECT_EQ (editor.getHeight(), c.h);
        EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), c.minW);
        EXPECT_EQ (editor.getConstrainer()->getMinimumHeight(), c.minH);
        EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 8192);
        EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 8192);
        EXPECT_EQ (editor.isViewShowing(), c.shown != Shown::ampDesigner);

        // The amp designer build has no covering view and skips this. For the others the view has
        // to fill the editor and lie in front, or parts of the frame underneath would show
        // through.
        if (auto* view = f.cover())
        {
            EXPECT_EQ (view->getBounds(), editor.getLocalBounds());
            EXPECT_TRUE (isInFront (editor, *view));
        }
        if (auto* pedal = editor.getPedalView())
        {
            EXPECT_EQ (pedal->getCatalogueIndex(), indexOf (c.entry));
            EXPECT_FALSE ((bool) pedal->onLogoClicked) << "a plug-in stays on its screen";
        }

        // A plug-in never goes home.
        auto* before = f.cover();
        // The call has to be harmless in a plug-in, which has no home screen: the view, the index
        // and the width all stay as they were.
        editor.showHome();
        EXPECT_EQ (f.cover(), before);
        EXPECT_EQ (f.productIndex(), c.entry == nullptr ? -1 : indexOf (c.entry));
        EXPECT_EQ (editor.getWidth(), c.w);
    }
}

TEST (EditorNavigation, AmpDesignerPluginFitsTheOpenTrackPanel)
{
    EditorFixture f ("strovane");
    auto& editor = f.editor();
    editor.getFilePlayerPanel()->setExpanded (true);
    // This counts as a user's resize, after which the panel no longer changes the height. Showing
    // the amp designer must still restore the default size with the open panel added: 1180 x (620
    // + 168).
    editor.setSize (1000, 600);
    editor.showAmpDesigner();
    EXPECT_EQ (editor.getWidth(), 1180);
    EXPECT_EQ (editor.getHeight(), 788);
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 960);
    EXPECT_EQ (f.productIndex(), -1);
}

TEST (EditorNavigation, TheGatePluginCannotShrinkBelowItsMinimum)
{
    EditorFixture f ("roruz");
    auto& editor = f.editor();
    auto bounds = juce::Rectangle<int> (0, 0, 300, 200);
    // checkBounds corrects the rectangle in place. It is called directly because setSize would not
    // apply the limits. The four false flags say that no edge is being dragged, so the 300 x 200
    // request is simply raised to the minimum.
    editor.getConstrainer()->checkBounds (bounds, editor.getBounds(), {}, false, false, false, false);
    EXPECT_EQ (bounds.getWidth(), 880);
    EXPECT_EQ (bounds.getHeight(), 560);
}

TEST (EditorNavigation, StandaloneMovesBetweenHomeAndEveryProductAtOneSize)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    ASSERT_NE (editor.getHome(), nullptr);
    EXPECT_EQ (f.shown(), Shown::home);
    EXPECT_EQ (f.productIndex(), -1);
    EXPECT_TRUE (editor.renderAmpPagePicture().isValid()); // what the amp designer's card is given
    EXPECT_EQ (editor.getHome()->getBounds(), editor.getLocalBounds());

    struct Case { const char* id; Shown shown; const char* entry; };
    std::vector<Case> cases {
        { "strovane", Shown::ampDesigner, nullptr }, { "peq", Shown::farnish, "peq" }, { "eq", Shown::tavrin, "eq" },
        { "roruz", Shown::roruz, "roruz" },          { "eq3", Shown::pedal, "peq" },
    };
    // Adds the catalogue's other entries as pedals. The three left out have views of their own in
    // the rows above, where "peq" is also reached as a pedal through "eq3".
    for (const auto& entry : zarnel::fx::getEffectCatalogue())
        if (juce::String (entry.id) != "peq" && juce::String (entry.id) != "eq" && juce::String (entry.id) != "roruz")
            cases.push_back ({ entry.id, Shown::pedal, entry.id });

    // Any size other than the products' own would do: a standalone that took over a product's
    // default size would be noticed at once.
    editor.setSize (1000, 700); // the window's size, whatever it is, stays
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        editor.getHome()->onOpenProduct (c.id); // as a card's "Open" does
        EXPECT_EQ (f.shown(), c.shown);
        EXPECT_EQ (f.productIndex(), c.entry == nullptr ? -1 : indexOf (c.entry));
        EXPECT_FALSE (editor.getHome()->isVisible());
        EXPECT_EQ (editor.getWidth(), 1000);
        EXPECT_EQ (editor.getHeight(), 700);
        if (auto* pedal = editor.getPedalView())
        {
            // The standalone gives a view its way back by setting this callback. In a plug-in it
            // stays empty.
            EXPECT_TRUE ((bool) pedal->onLogoClicked);
            EXPECT_EQ (pedal->getBounds(), editor.getLocalBounds());
        }
        if (auto* farnish = editor.getFarnishView()) EXPECT_TRUE ((bool) farnish->onLogoClicked);
        if (auto* tavrin = editor.getTavrinView()) EXPECT_TRUE ((bool) tavrin->onLogoClicked);
        if (auto* roruz = editor.getRoruzView()) EXPECT_TRUE ((bool) roruz->onLogoClicked);

        editor.showHome();
        EXPECT_EQ (f.shown(), Shown::home);
        EXPECT_EQ (f.productIndex(), -1);
        // The amp designer shows a pointing hand over its logo, and that cursor must not stay on
        // once home is back.
        EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        EXPECT_EQ (editor.getWidth(), 1000);
        EXPECT_EQ (editor.getHeight(), 700);
    }
}

TEST (EditorNavigation, UnknownIdsLeaveTheScreenAsItIs)
{
    for (const char* start : { "hub", "od", "peq" })
    {
        EditorFixture f (start);
        auto& editor = f.editor();
        // The standalone starts at home, so a product is opened first. All three starts then have
        // a view that a wrong id could take away.
        if (juce::String (start) == "hub")
            editor.openProduct ("delay");
        auto* before = f.cover();
        const int index = f.productIndex();
        const auto size = editor.getBounds();

        // Ids are matched exactly: another case or a leading space is enough to miss. "hub" names
        // a build but no product that can be opened.
        for (const char* id : { "", "nope", "EQ", "Delay", " delay", "hub", "amp" })
        {
            editor.openProduct (id);
            EXPECT_EQ (f.cover(), before) << start << " / '" << id << "'";
            EXPECT_EQ (f.productIndex(), index) << start << " / '" << id << "'";
            EXPECT_EQ (editor.getBounds(), size) << start << " / '" << id << "'";
        }
        // The pedal entry point can be called without openProduct, so it has to refuse an unknown
        // id as well.
        editor.showPedalProduct ("nope");
        EXPECT_EQ (f.cover(), before);
    }
}

TEST (EditorNavigation, ProductIndexIsWrittenBeforeTheNewViewIsBuilt)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    // Starting from another product gives the index a different old value, so a late write would
    // show up as the index of "od" and not pass by chance.
    editor.openProduct ("od");
    auto* odView = editor.getPedalView();
    ASSERT_NE (odView, nullptr);

    // The standalone's new view switches its pedal on while it is built: the index is already the new one.
    setParameter (*f.product.processor, "fuzzOn", 0.0f);
    IndexAtChange watch (*f.product.processor, "fuzzOn");
    editor.openProduct ("fuzz");
    // Exactly one change is expected, and the fatal check also protects the access to the first
    // element below.
    ASSERT_EQ (watch.seen.size(), 1u);
    EXPECT_EQ (watch.seen[0], indexOf ("fuzz"));
    ASSERT_NE (editor.getPedalView(), nullptr);
    EXPECT_EQ (editor.getPedalView()->getCatalogueIndex(), indexOf ("fuzz"));
    EXPECT_TRUE (isInFront (editor, *editor.getPedalView()));
}

TEST (EditorNavigation, LogoOfAProductViewReturnsHomeOnlyOnAClick)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    editor.openProduct ("chorus");
    auto* view = editor.getPedalView();
    ASSERT_NE (view, nullptr);

    MouseDriver mouse (*view);
    const auto logo = view->getLogoArea().getCentre().toFloat();
    mouse.down (logo);
    mouse.drag (logo.translated (40.0f, 10.0f));
    // The release is back on the logo, so its position alone would pass for a click. What must
    // stop the navigation is that the mouse was dragged in between.
    view->mouseUp (mouse.event (logo, {}, 1, true));
    EXPECT_EQ (f.shown(), Shown::pedal) << "a press-drag-release does not navigate";

    // After this line view is dangling and the mouse driver refers to a deleted component, so the
    // checks below ask the editor again. The view's own mouse handler must not touch its members
    // once it has called back.
    mouse.click (logo); // the view is deleted inside its own click
    EXPECT_EQ (f.shown(), Shown::home);
    EXPECT_EQ (editor.getPedalView(), nullptr);
    EXPECT_EQ (f.productIndex(), -1);
}

TEST (EditorNavigation, StandaloneAmpDesignerLogoGoesHome)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    editor.openProduct ("strovane");
    ASSERT_EQ (f.shown(), Shown::ampDesigner);
    EXPECT_FALSE (editor.isViewShowing());

    // Here the logo belongs to the editor itself and not to a covering view, so the events go to
    // the editor, whose own handler must tell a click from a drag.
    MouseDriver mouse (editor);
    const auto logo = editor.getLogoArea().getCentre().toFloat();
    mouse.down (logo);
    mouse.drag (logo.translated (30.0f, 0.0f));
    editor.mouseUp (mouse.event (logo, {}, 1, true));
    EXPECT_EQ (f.shown(), Shown::ampDesigner);

    mouse.click (logo);
    EXPECT_EQ (f.shown(), Shown::home);
}

TEST (EditorNavigation, TrackPanelLeavesTheSizeAloneUnderAProductView)
{
    EditorFixture f ("hub");
    auto& editor = f.editor();
    editor.openProduct ("reverb");
    auto* panel = editor.getFilePlayerPanel();
    ASSERT_NE (panel, nullptr);
    // A product view covers the frame, so the panel's state changes underneath without adding its
    // 168 px to the window.
    panel->setExpanded (true);
    EXPECT_EQ (editor.getWidth(), 1180);
    EXPECT_EQ (editor.getHeight(), 620);
    EXPECT_EQ (editor.getPedalView()->getBounds(), editor.getLocalBounds());

    // On the amp designer the panel's height is added to the window.
    panel->setExpanded (false);
    editor.openProduct ("strovane");
    panel->setExpanded (true);
    EXPECT_EQ (editor.getHeight(), 788);
}

TEST (EditorNavigation, StandaloneEditorLeavesTheAmpDesignerRunningWhenClosed)
{
    // The fixture is not used here, because the processor has to outlive the editor for its index
    // to be read afterwards.
    ProductProcessor product ("hub");
    {
        EditorHolder holder (*product.processor);
        dynamic_cast<StrovaneAudioProcessorEditor&> (*holder.editor).openProduct ("delay");
        EXPECT_EQ (product.processor->productIndex.load(), indexOf ("delay"));
    }
    // Closing the editor puts the index back to -1. Otherwise the processor would stay on the last
    // product viewed with no editor open.
    EXPECT_EQ (product.processor->productIndex.load(), -1);
}

TEST (EditorNavigation, WritesPicturesOfTheStartScreens)
{
    // The home screen and three pedal builds whose windows differ in height: 896, 696 and 640 px.
    for (const char* build : { "hub", "eq3", "delay", "od" })
    {
        EditorFixture f (build);
        EXPECT_TRUE (writePicture (snapshot (f.editor()), juce::String ("editor-start-") + build));
    }
}
