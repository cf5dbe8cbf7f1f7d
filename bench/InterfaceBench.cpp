// Drawing costs of the interface: one picture of the whole editor at scale 1 and 2, one knob
// face of each style, the open track player panel with a ten-minute clip, and the metronome and
// tuner bars at scale 1 and 2.

#include <benchmark/benchmark.h>

#include "core/StrovaneAudioProcessor.h"
#include "tools/metronome/MetronomeBar.h"
#include "tools/tuner/TunerBar.h"
#include "tests/support/TestBuildIdentity.h"
#include "tests/support/TrackClips.h"
#include "ui/editor/StrovaneAudioProcessorEditor.h"
#include "tests/tools/PracticeBarsTestSupport.h"
#include "ui/look/KnobFace.h"
#include "ui/look/LcdDisplay.h"
#include "ui/look/LookAndFeel.h"

#include <memory>

namespace
{
// Takes the picture scale from the benchmark argument. The editor is made once, outside the loop,
// so its construction is not part of the figure.
void editorSnapshot (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    const zarnel::test::ScopedBuildProduct product ("strovane");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    for (auto _ : state)
    {
        // Each pass allocates a new image and paints the whole editor into it, so both costs are
        // measured. At scale 2 the picture has four times the pixels.
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    state.SetLabel ((juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight())
                     + " at scale " + juce::String (scale, 0)).toStdString());

    // The order matters: the processor must hear of the editor's end while the pointer is still
    // valid, and the editor must be gone before the processor is destroyed at the end of the
    // function.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// The image and its graphics context are made once and reused, so only the drawing is timed; each
// face is painted over the previous one.
void knobFace (benchmark::State& state)
{
    const int style = (int) state.range (0);
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    float position = 0.0f;
    for (auto _ : state)
    {
        zarnel::ui::drawKnobFace (g, { 0.0f, 0.0f, 80.0f, 80.0f }, position, -2.4f, 2.4f, style, 1.0f);
        // Moves the knob by 0.01 per pass and starts again at 0 once it has gone past 1, so the
        // figure averages over the whole travel instead of one position.
        position = position > 1.0f ? 0.0f : position + 0.01f;
    }
    static const char* const names[] = { "dark", "warm", "metal", "fluted" };
    // The clamp keeps the index inside the four names, whatever argument is registered.
    state.SetLabel (names[juce::jlimit (0, 3, style)]);
}

void lcdDisplay (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 180, 58, true);
    juce::Graphics g (image);
    // The layout is worked out before the loop, so its cost is left out of the figure.
    const auto layout = zarnel::ui::computeLcdLayout ({ 0.0f, 0.0f, 180.0f, 58.0f });
    for (auto _ : state)
        zarnel::ui::drawLcd (g, layout, "CRUNCH & LEAD", 0, 1);
}
/** The open track player panel at the editor's 1180 px with a ten-minute 48 kHz clip, looping
    and half played: the whole panel (range 0) or only its waveform (range 1), as the panel's
    30 Hz tick repaints them. */
void trackPanelPaint (benchmark::State& state)
{
    const bool waveformOnly = state.range (0) != 0;
    const zarnel::test::ScopedBuildProduct product ("strovane");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // The reference form of the cast throws if the processor made another kind of editor, rather
    // than giving a null pointer to use below.
    auto* panel = dynamic_cast<StrovaneAudioProcessorEditor&> (*editor).getFilePlayerPanel();

    auto& player = processor.filePlayer;
    // The clip lasts 600 s, so position 300 is its middle and lies inside the loop from 120 to 420
    // s.
    player.setClip (zarnel::test::makeStrummedClip (600.0, 48000.0));
    player.looping = true;
    player.setLoopRange (120.0, 420.0);
    player.setPosition (300.0);
    panel->setExpanded (true);
    // Sets how the button looks without notifying its listeners; the player's own looping flag was
    // set directly above.
    panel->loopButton.setToggleState (true, juce::dontSendNotification);
    panel->refreshControls();

    // The cast gives both branches the common type Component, so one loop serves the panel and its
    // waveform.
    juce::Component& target = waveformOnly ? static_cast<juce::Component&> (panel->getWaveform()) : *panel;
    for (auto _ : state)
    {
        auto image = target.createComponentSnapshot (target.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    state.SetLabel ((juce::String (waveformOnly ? "waveform " : "panel ") + juce::String (target.getWidth()) + " x "
                     + juce::String (target.getHeight()) + ", 30 Hz tick = 33.3 ms").toStdString());

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

/** One picture of a bar at the editor's strip size, in the state the set-up leaves it in. */
template <typename Bar, typename SetUp>
void barSnapshot (benchmark::State& state, int width, SetUp&& setUp)
{
    const float scale = (float) state.range (0);
    const zarnel::test::ScopedBuildProduct product ("hub");
    const juce::ScopedJuceInitialiser_GUI juce;
    StrovaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    zarnel::ui::LookAndFeel lookAndFeel;
    {
        Bar bar (processor);
        bar.setLookAndFeel (&lookAndFeel);
        bar.setSize (width, 28);
        setUp (processor, bar);

        for (auto _ : state)
        {
            auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, scale);
            benchmark::DoNotOptimize (image.getPixelData());
        }
        // Detaches the look while both objects still exist, so the bar holds no reference to it
        // when it is destroyed.
        bar.setLookAndFeel (nullptr);
    }
    state.SetLabel ((juce::String (width) + " x 28 at scale " + juce::String (scale, 0)).toStdString());
}

void metronomeBarPaint (benchmark::State& state)
{
    // Running in 4/4 with a lit beat lamp.
    barSnapshot<zarnel::ui::MetronomeBar> (state, 392, [] (StrovaneAudioProcessor& processor, zarnel::ui::MetronomeBar& bar)
    {
        processor.metronomeSettings.running.store (true);
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        // A block of 480 samples at 48 kHz lasts 10 ms, so 60 blocks run the metronome for 0.6 s.
        for (int block = 0; block < 60; ++block)
        {
            // processBlock writes its output into the same buffer, so without this the clicks
            // would return as input in the next block.
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        bar.refresh();
    });
}

void tunerBarPaint (benchmark::State& state)
{
    // Open, showing a sharp A4: note, cents, signs and the needle.
    barSnapshot<zarnel::ui::TunerBar> (state, 248, [] (StrovaneAudioProcessor& processor, zarnel::ui::TunerBar& bar)
    {
        bar.setOpen (true);
        // 446 Hz is about 23 cents above 440 Hz. The reading is put straight into the tuner, so no
        // audio has to be analysed, and the update after it brings the bar up to date.
        zarnel::test::TunerInternals::publish (processor.tuner, true, 446.0f);
        bar.update();
    });
}
} // namespace

BENCHMARK (trackPanelPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (editorSnapshot)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
// One run for each style from 0 to 3, matching the names in knobFace.
BENCHMARK (knobFace)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (lcdDisplay)->Unit (benchmark::kMicrosecond);
BENCHMARK (metronomeBarPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (tunerBarPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
