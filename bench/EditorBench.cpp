// The editor's 30 Hz tick with nothing changed, and a pedalboard rebuild with every pedal on it.

#include <benchmark/benchmark.h>

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include <memory>

namespace
{
// Members are built in the order declared below and destroyed in reverse, so the product setting
// and JUCE are in place before the processor is made and outlast it.
struct BenchEditor
{
    BenchEditor() : product ("strovane"), editor (dynamic_cast<StrovaneAudioProcessorEditor*> (processor.createEditor())) {}
    ~BenchEditor()
    {
        // The processor is told before the editor goes, as JUCE expects of whoever owns an editor.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    const zarnel::test::ScopedBuildProduct product;
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    std::unique_ptr<StrovaneAudioProcessorEditor> editor;
};

void quietEditorTick (benchmark::State& state)
{
    BenchEditor b;
    b.editor->showTab (2);
    // These untimed ticks let the work that follows opening the tab finish, so the loop measures
    // only the quiet case.
    for (int i = 0; i < 5; ++i)
        b.editor->tick();
    for (auto _ : state)
        b.editor->tick();
}

void pedalboardRebuildAllPedals (benchmark::State& state)
{
    BenchEditor b;
    b.editor->showTab (2);
    std::vector<int> chain;
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    for (int i = 0; i < (int) catalogue.size(); ++i)
        if (catalogue[(size_t) i].inChain)
            chain.push_back (i);
    // The -1 stands for the amp, placed mid-chain: with 24 pedals it lands at index 12. The label
    // subtracts this entry again.
    chain.insert (chain.begin() + (int) chain.size() / 2, -1);
    auto* board = b.editor->getPedalboard();
    board->setChain (chain);
    for (auto _ : state)
        board->chainChanged();
    state.SetLabel ((juce::String ((int) chain.size() - 1) + " pedals and the amp").toStdString());
}
} // namespace

BENCHMARK (quietEditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (pedalboardRebuildAllPedals)->Unit (benchmark::kMillisecond);
