// Drawing costs of the Tavrin and gate screens at their default size: one timer tick with what it
// repaints (the gate: its display, meters and header over a full level history at 60 Hz; Tavrin:
// a full repaint at 24 Hz), and each home-card picture. "core_share" is the tick's share of one
// core at the screen's rate.

#include <benchmark/benchmark.h>

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"
#include "ui/look/LookAndFeel.h"
#include "views/roruz/RoruzProductView.h"
#include "views/tavrin/TavrinProductView.h"

#include <cmath>
#include <memory>

namespace
{
/** Feeds a gate processor struck notes over a noise floor until its history is full. */
void fillGateHistory (StrovaneAudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 480);
    processor.parameters.getParameter ("roruzOn")->setValueNotifyingHost (1.0f);
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> buffer (channels, 480);
    juce::MidiBuffer midi;
    juce::Random random (3);
    for (int block = 0; block < 600; ++block)
    {
        buffer.clear();
        for (int i = 0; i < 480; ++i)
        {
            const double t = (block * 480 + i) / 48000.0;
            const double p = std::fmod (t, 0.4);
            const auto s = (float) (std::exp (-12.0 * p) * 0.8 * std::sin (691.15 * p) + (random.nextFloat() - 0.5f) * 0.003f);
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }
        processor.processBlock (buffer, midi);
    }
}

void setCoreShare (benchmark::State& state, double rateHz)
{
    state.counters["core_share"] = benchmark::Counter ((double) state.iterations() / rateHz,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void gateTick (benchmark::State& state)
{
    const zarnel::test::ScopedBuildProduct product ("roruz");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    fillGateHistory (processor);

    zarnel::ui::LookAndFeel lookAndFeel;
    zarnel::ui::RoruzProductView view (processor);
    view.stopTimer();
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (1180, 620);

    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    // The tick's three repaints reach paint as one region, as a window's peer gathers them.
    juce::RectangleList<int> repainted;
    repainted.add (view.getDisplayArea().getSmallestIntegerContainer());
    repainted.add (view.getMeterArea().getSmallestIntegerContainer());
    repainted.add ({ 0, 0, view.getWidth(), 56 });

    for (auto _ : state)
    {
        view.timerCallback();
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (repainted);
        view.paintEntireComponent (g, true);
    }
    setCoreShare (state, 60.0);
    view.setLookAndFeel (nullptr);
}

void tavrinTick (benchmark::State& state)
{
    const zarnel::test::ScopedBuildProduct product ("eq");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;

    zarnel::ui::LookAndFeel lookAndFeel;
    zarnel::ui::TavrinProductView view (processor);
    view.stopTimer();
    view.setLookAndFeel (&lookAndFeel);
    view.setSize (1180, 620);

    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    for (auto _ : state)
    {
        view.timerCallback();
        view.paintEntireComponent (g, true);
    }
    setCoreShare (state, 24.0);
    view.setLookAndFeel (nullptr);
}

/** Runs the body once per iteration on the parameter tree of a processor of this build. */
template <typename Body>
void onProductTree (benchmark::State& state, const char* productId, Body&& body)
{
    const zarnel::test::ScopedBuildProduct product (productId);
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    for (auto _ : state)
        body (processor.parameters);
}

void gateThumbnail (benchmark::State& state)
{
    onProductTree (state, "roruz", [] (juce::AudioProcessorValueTreeState& tree)
    {
        auto image = zarnel::ui::RoruzProductView::renderThumbnail (tree, 2.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    });
}

void gateThumbnailFrames (benchmark::State& state)
{
    onProductTree (state, "roruz", [] (juce::AudioProcessorValueTreeState& tree)
    {
        benchmark::DoNotOptimize (zarnel::ui::RoruzProductView::renderThumbnailFrames (tree).data());
    });
}

void tavrinThumbnail (benchmark::State& state)
{
    onProductTree (state, "eq", [] (juce::AudioProcessorValueTreeState& tree)
    {
        auto image = zarnel::ui::TavrinProductView::renderThumbnail (tree, 2.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    });
}
} // namespace

BENCHMARK (gateTick)->Unit (benchmark::kMillisecond);
BENCHMARK (tavrinTick)->Unit (benchmark::kMillisecond);
BENCHMARK (gateThumbnail)->Unit (benchmark::kMillisecond);
BENCHMARK (gateThumbnailFrames)->Unit (benchmark::kMillisecond);
BENCHMARK (tavrinThumbnail)->Unit (benchmark::kMillisecond);
