// Costs of the seven-band equaliser view at 1180 x 680 with seven active bands (two dynamic,
// one at 48 dB/oct) and the analyser on: one timer tick with the repaint of the regions it
// invalidates, and one full paint. The 30 Hz tick should stay below 5 % of a core (1.67 ms).

#include <benchmark/benchmark.h>

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"
#include "ui/look/LookAndFeel.h"
#include "views/farnish/FarnishProductView.h"
#include "views/pedals/FilterPresets.h"

#include <cmath>
#include <memory>

namespace
{
struct EqualiserScene
{
    EqualiserScene()
    {
        processor.prepareToPlay (48000.0, 512);
        const zarnel::ui::FilterBand bands[7] = { { 4, 50.0f, 0.0f, 0.9f, 3 },   { 1, 140.0f, 3.0f, 1.0f, 0 },  { 0, 450.0f, -4.0f, 1.5f, 0 },
                                                  { 0, 1200.0f, 5.0f, 1.2f, 0 }, { 5, 3000.0f, 0.0f, 4.0f, 0 }, { 2, 6500.0f, 2.0f, 0.8f, 0 },
                                                  { 3, 14000.0f, 0.0f, 1.1f, 1 } };
        for (int i = 0; i < 7; ++i)
            zarnel::ui::setFilterBand (processor.parameters, i + 1, bands[i]);
        for (const char* id : { "peq3Dyn", "peq4Dyn", "peqOn" })
            if (auto* p = processor.parameters.getParameter (id))
                p->setValueNotifyingHost (1.0f);

        // Some signal, so the analyser and the dynamic bands have something to show.
        juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 40; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.4f * std::sin (0.07f * (float) (block * 512 + i)) + 0.1f * std::sin (0.9f * (float) i));
            processor.processBlock (buffer, midi);
        }

        view = std::make_unique<zarnel::ui::FarnishProductView> (processor);
        view->setLookAndFeel (&look);
        view->setSize (1180, 680);
    }

    ~EqualiserScene()
    {
        view->setLookAndFeel (nullptr);
        view.reset();
    }

    const zarnel::test::ScopedBuildProduct product { "peq" };
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    zarnel::ui::LookAndFeel look;
    std::unique_ptr<zarnel::ui::FarnishProductView> view;
    juce::Image image { juce::Image::ARGB, 1180, 680, true };
};

void farnishTick (benchmark::State& state)
{
    EqualiserScene scene;
    auto& v = *scene.view;
    if (state.range (0) == 0)
    {
        v.cycleAnalyserMode(); // post
        v.cycleAnalyserMode(); // off
    }
    state.SetLabel (state.range (0) != 0 ? "analyser on" : "analyser off");
    const int w = v.getWidth();
    const int top = v.getHeight() - zarnel::ui::FarnishProductView::panelHeight (w);
    // A window's peer gathers the invalidated regions and paints them in one pass.
    juce::RectangleList<int> regions;
    for (const auto& r : { v.graphArea().getSmallestIntegerContainer(), juce::Rectangle<int> (0, 0, w, 56),
                           juce::Rectangle<int> (0, top, w, 50), v.getDynamicArea(), v.getMeterArea() })
        regions.add (r);
    for (auto _ : state)
    {
        scene.processor.outputPeak.store (0.5f);
        v.tick();
        juce::Graphics g (scene.image);
        g.reduceClipRegion (regions);
        v.paintEntireComponent (g, true);
    }
}

void farnishFullPaint (benchmark::State& state)
{
    EqualiserScene scene;
    for (auto _ : state)
    {
        juce::Graphics g (scene.image);
        scene.view->paintEntireComponent (g, true);
    }
}
} // namespace

BENCHMARK (farnishTick)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (farnishFullPaint)->Unit (benchmark::kMillisecond);
