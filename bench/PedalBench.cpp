// The cost of the pedal pictures the home screen renders (every pedal at scale 2) and of
// building and painting each pedal screen. Each should stay well under 50 ms.

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "views/pedals/PedalFace.h"
#include "views/pedals/PedalProductView.h"

#include "tests/support/TestBuildIdentity.h"
#include "core/StrovaneAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Each id here yields two benchmarks, one picture and one screen, so the 24 ids give 48. Being
// string literals, they stay valid for the lambdas that keep their pointers.
const char* const pedalIds[] = { "comp", "swell", "od", "fuzz", "wah", "talk", "octave", "harm", "transpose", "eq",
                                 "peq", "chorus", "flanger", "phaser", "vibe", "trem", "delay", "reverb", "crush",
                                 "ring", "freeze", "glitch", "lofi", "roruz" };

void pedalPicture (benchmark::State& state, const char* id)
{
    const zarnel::test::ScopedBuildProduct product ("hub");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    // Looked up once before the loop, so the search is not timed.
    const int index = zarnel::fx::findEffectIndex (id);

    for (auto _ : state)
    {
        auto image = zarnel::ui::PedalFace::renderImage (processor.parameters, index, 2.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// Unlike pedalPicture, this builds the view anew in each pass, so construction, layout, painting
// and destruction all count. The processor and the look are shared by the passes and stay out of
// the figure.
void pedalScreen (benchmark::State& state, const char* id)
{
    const zarnel::test::ScopedBuildProduct product ("hub");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    zarnel::ui::LookAndFeel look;
    const int index = zarnel::fx::findEffectIndex (id);

    for (auto _ : state)
    {
        zarnel::ui::PedalProductView view (processor, index);
        view.setLookAndFeel (&look);
        const auto size = view.getPreferredSize();
        view.setSize (size.getWidth(), size.getHeight());
        auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelData());
        // The view is destroyed at the end of this pass while the look lives on for the next, so
        // the link is dropped first.
        view.setLookAndFeel (nullptr);
    }
}

// Initialising this constant runs the lambda during static initialisation, which puts the
// benchmarks on the library's list before main starts. The value itself carries no information.
const bool registered = []
{
    for (const char* id : pedalIds)
    {
        // The name is a temporary, which is enough because the library copies it. The id is
        // captured by value, so each benchmark keeps its own pedal after the loop moves on.
        benchmark::RegisterBenchmark ((juce::String ("pedalPicture/") + id).toRawUTF8(),
                                      [id] (benchmark::State& s) { pedalPicture (s, id); })
            ->Unit (benchmark::kMillisecond)->MinTime (0.2);
        benchmark::RegisterBenchmark ((juce::String ("pedalScreen/") + id).toRawUTF8(),
                                      [id] (benchmark::State& s) { pedalScreen (s, id); })
            ->Unit (benchmark::kMillisecond)->MinTime (0.2);
    }
    return true;
}();
} // namespace
