// The editor's 30 Hz refresh (meters, cabinet mode, impulse-response status, chain reload, what a
// quiet tick leaves alone) and its keys.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/Bindings.h"
#include "core/StateIds.h"

#include "tests/support/ImpulseResponseFile.h"
#include "tests/support/ParameterAccess.h"
#include "tests/support/TestFolders.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::test;
using Bindings = zarnel::controls::Bindings;

namespace
{
// Sets the wrapper type that JUCE gives to the next AudioProcessor constructed. The constructor
// reads it, so the guard has to live just around the construction; its destructor puts back
// Undefined so that later processors do not come up as standalone.
struct WrapperTypeForNextProcessor
{
    explicit WrapperTypeForNextProcessor (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~WrapperTypeForNextProcessor() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// A processor and its editor for one test. The processor is declared first, so the editor is
// destroyed before it; the id picks the product to build.
struct TimerFixture
{
    explicit TimerFixture (const std::string& id = "strovane") : product (id), holder (*product.processor) {}
    StrovaneAudioProcessorEditor& editor() { return dynamic_cast<StrovaneAudioProcessorEditor&> (*holder.editor); }
    StrovaneAudioProcessor& processor() { return *product.processor; }

    ProductProcessor product;
    EditorHolder holder;
};

/** Restores the shared default key bindings when it goes. */
struct DefaultBindingsAfterwards
{
    // The bindings are shared between tests, so a key changed here would reach the next one. A
    // destructor does the reset even when a failed ASSERT returns early.
    ~DefaultBindingsAfterwards() { Bindings::getShared()->resetToDefaults(); }
};

// T and = act by default, as tap and tempo +1; Y stands in as a replacement key, and the space bar
// is expected to do nothing.
const juce::KeyPress keyT ('t'), keyY ('y'), keyEquals ('='), keySpace (juce::KeyPress::spaceKey);
} // namespace

TEST (EditorTimer, MetersFallByFifteenPercentATick)
{
    TimerFixture f;
    auto& e = f.editor();
    f.processor().inputPeak.store (1.0f);
    f.processor().outputPeak.store (1.0f);
    // Each value is the one before times 0.85: 1, 0.85, 0.7225, 0.614125.
    const float expected[] = { 1.0f, 0.85f, 0.7225f, 0.614125f };
    for (const float level : expected)
    {
        // The first tick takes the stored peak of 1 and leaves 0 behind, so the later ticks find
        // nothing new and show the fall alone.
        e.tick();
        EXPECT_NEAR (e.getInLevel(), level, 1e-5f);
        EXPECT_NEAR (e.getOutLevel(), level, 1e-5f);
    }
    EXPECT_EQ (f.processor().inputPeak.load(), 0.0f) << "the peak is taken out";

    // The meter stands at about 0.614 and would fall to about 0.522 on this tick. The new peak of
    // 0.9 is higher, so it is shown without any smoothing on the way up.
    f.processor().inputPeak.store (0.9f);
    e.tick();
    EXPECT_NEAR (e.getInLevel(), 0.9f, 1e-6f) << "a new peak above the fall shows at once";
}

TEST (EditorTimer, TheEqualiserViewKeepsTheOutputPeak)
{
    TimerFixture f;
    auto& e = f.editor();
    e.showFarnishView();
    ASSERT_NE (e.getFarnishView(), nullptr);
    f.processor().outputPeak.store (0.5f);
    f.processor().inputPeak.store (0.5f);
    e.tick();
    // While this view is up, a tick leaves the output peak in the processor but still takes the
    // input peak out.
    EXPECT_EQ (f.processor().outputPeak.load(), 0.5f);
    EXPECT_EQ (f.processor().inputPeak.load(), 0.0f);
}

TEST (EditorTimer, AValidImpulseResponseSwitchesToUserIr)
{
    TimerFixture f;
    auto& e = f.editor();
    const auto folder = freshTestFolder ("EditorTimer", "ir");
    const auto file = folder.getChildFile ("Room Tone.wav");
    ASSERT_TRUE (writeImpulseResponseFile (file));
    // Starts from mode 1 so that the later change to 2 can come from nothing but the chosen file.
    setParameter (f.processor(), "cabMode", 1.0f);
    e.tick();
    EXPECT_FALSE (e.getUserIrPanel()->isVisible());

    // A cancelled file chooser gives an empty juce::File, which must leave the mode as it was.
    e.irFileChosen (juce::File());
    EXPECT_EQ (juce::roundToInt (f.processor().parameters.getRawParameterValue ("cabMode")->load()), 1) << "nothing chosen";

    e.irFileChosen (file);
    // The parameter changes as soon as the file is chosen; the panel is checked after the next
    // tick. The raw value is a float, hence the rounding before comparing.
    EXPECT_EQ (juce::roundToInt (f.processor().parameters.getRawParameterValue ("cabMode")->load()), 2);
    e.tick();
    EXPECT_TRUE (e.getUserIrPanel()->isVisible());
    // The loader shows the file name without its extension.
    EXPECT_EQ (e.getIrLoader()->getLoadedName(), "Room Tone");
    folder.deleteRecursively();
}

TEST (EditorTimer, AQuietTickFeedsNothingAndRepaintsNothing)
{
    TimerFixture f;
    auto& e = f.editor();
    e.showTab (2);
    // A few ticks first let the editor do its opening work, so the counters read below are a
    // settled baseline.
    for (int i = 0; i < 3; ++i)
        e.tick();
    const int feeds = e.getGraphFeedCount(), titles = e.getTitleUpdateCount();
    const int rebuilds = e.getPedalboard()->getContent().getRebuildCount();
    const int tileRepaints = e.getPedalboard()->getValueRepaintCount();
    const bool overlay = e.isTrackOverlayShown();
    for (int i = 0; i < 10; ++i)
        e.tick();
    EXPECT_EQ (e.getGraphFeedCount(), feeds);
    EXPECT_EQ (e.getTitleUpdateCount(), titles);
    EXPECT_EQ (e.getPedalboard()->getContent().getRebuildCount(), rebuilds);
    EXPECT_EQ (e.getPedalboard()->getValueRepaintCount(), tileRepaints);
    EXPECT_EQ (e.isTrackOverlayShown(), overlay);

    // A chain changed elsewhere reloads the board once.
    f.processor().setFxChain (zarnel::fx::parseChainOrder ("od,amp"));
    // The first tick picks up the new chain and the second has to see that nothing changed since:
    // the count goes up by 1, not 2.
    e.tick();
    e.tick();
    EXPECT_EQ (e.getPedalboard()->getContent().getRebuildCount(), rebuilds + 1);
    EXPECT_EQ (e.getPedalboard()->getChain(), zarnel::fx::parseChainOrder ("od,amp"));
}

TEST (EditorTimer, EditingTheTrackShowsTheOverlay)
{
    TimerFixture f;
    auto& e = f.editor();
    // The edit target lives in the processor, and the overlay follows it at the next tick in both
    // directions.
    f.processor().setEditTarget (1);
    e.tick();
    EXPECT_TRUE (e.isTrackOverlayShown());
    f.processor().setEditTarget (0);
    e.tick();
    EXPECT_FALSE (e.isTrackOverlayShown());
}

TEST (EditorKeys, PluginLeavesDefaultKeysToTheHost)
{
    // Declared before the fixture, so the bindings are reset after the editor has gone.
    DefaultBindingsAfterwards restore;
    Bindings::getShared()->resetToDefaults();
    TimerFixture f;
    auto& e = f.editor();
    // The default keys are left alone in a plugin but used in the standalone, so the test means
    // nothing unless this holds.
    ASSERT_NE (f.processor().wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    // Returning false from keyPressed tells JUCE that the key was not used, which lets it travel
    // on.
    EXPECT_FALSE (e.keyPressed (keyT));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('q'))) << "an unbound key";
    EXPECT_FALSE (e.keyPressed (keySpace)) << "the space bar, unbound and not taken by the track player";
    EXPECT_EQ (e.getKeyActionCount(), 0);

    // Moves action 0 from T to Y. A key that differs from the default is acted on in a plugin too.
    Bindings::getShared()->setKey (0, keyY);
    EXPECT_TRUE (e.keyPressed (keyY));
    EXPECT_EQ (e.getKeyActionCount(), 1) << "a key bound in place of the default taps";
    // The repeat is still reported as used although it counts no action; otherwise a held key
    // would leak out after its first press.
    EXPECT_TRUE (e.keyPressed (keyY));
    EXPECT_EQ (e.getKeyActionCount(), 1) << "a held tap key taps once";
    // Stands for the key coming up, which arms the tap again.
    e.keyStateChanged (false);
    EXPECT_TRUE (e.keyPressed (keyY));
    EXPECT_EQ (e.getKeyActionCount(), 2) << "released and pressed again";
}

TEST (EditorKeys, StandaloneActsOnDefaultKeysAndRepeatsTempoSteps)
{
    DefaultBindingsAfterwards restore;
    Bindings::getShared()->resetToDefaults();
    // Held by pointer because the fixture must be built inside the guard's scope below and yet
    // outlive it.
    std::unique_ptr<TimerFixture> f;
    {
        const WrapperTypeForNextProcessor standalone (juce::AudioProcessor::wrapperType_Standalone);
        f = std::make_unique<TimerFixture>();
    }
    ASSERT_EQ (f->processor().wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    auto& e = f->editor();

    EXPECT_TRUE (e.keyPressed (keyT));
    EXPECT_TRUE (e.keyPressed (keyT));
    EXPECT_EQ (e.getKeyActionCount(), 1) << "tap fires once while held";

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (e.keyPressed (keyEquals));
    // One tap and three tempo steps make 4, so the tempo action counts each repeat where the tap
    // does not.
    EXPECT_EQ (e.getKeyActionCount(), 4) << "tempo +1 repeats while held";

    e.showPedalProduct ("chorus");
    // Asserted first, since the refusal checked next would prove nothing if the view had not
    // opened.
    ASSERT_TRUE (e.isViewShowing());
    EXPECT_FALSE (e.keyPressed (keyEquals)) << "keys do nothing while a view covers the amp designer";
}

TEST (EditorTimer, AMissingImpulseResponseIsNamedByTheLoader)
{
    TimerFixture f;
    auto& e = f.editor();
    const auto folder = freshTestFolder ("EditorTimer", "missing");
    const auto irFile = folder.getChildFile ("Gone Cab.wav");
    ASSERT_TRUE (writeImpulseResponseFile (irFile));
    ASSERT_TRUE (f.processor().loadUserIr (irFile));
    const auto preset = folder.getChildFile ("With IR.gwpreset");
    // Saved while the response is loaded, so that the preset refers to the file that is deleted
    // below.
    ASSERT_TRUE (f.processor().savePresetFile (preset));
    // Cleared before the reload, so a name left from the first load cannot pass for a result of
    // the preset.
    f.processor().clearUserIr();
    ASSERT_TRUE (irFile.deleteFile());

    // A preset whose response file has gone still loads and returns true; the loss is reported
    // through the loader.
    ASSERT_TRUE (f.processor().loadPresetFile (preset));
    e.tick();
    // The loader is given the bare file name, without the folder it was in.
    EXPECT_EQ (e.getIrLoader()->getMissingPath(), "Gone Cab.wav");
    EXPECT_EQ (e.getIrLoader()->getLoadedName(), "");
    folder.deleteRecursively();
}
