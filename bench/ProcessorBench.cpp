// Real-time factors of the processor: seconds of audio rendered per CPU second, one thread,
// stereo in and out.

#include <benchmark/benchmark.h>

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cmath>
#include <thread>

namespace
{
void setParameter (StrovaneAudioProcessor& processor, const char* id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void fillGuitarLikeSignal (juce::AudioBuffer<float>& buffer, double& phase, double rate)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float value = 0.3f * (float) (std::sin (phase) + 0.4 * std::sin (3.01 * phase));
        phase += 2.0 * juce::MathConstants<double>::pi * 110.0 / rate;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.setSample (channel, i, value);
    }
}

/** Renders one build at one rate and block size; quality < 0 keeps the build's default.
    Every id in switchOn is set to 1 first. */
void renderBuild (benchmark::State& state, const char* productId, int quality, double rate, int block,
                  std::initializer_list<const char*> switchOn = {})
{
    const zarnel::test::ScopedBuildProduct product (productId);
    const juce::ScopedJuceInitialiser_GUI juce;

    StrovaneAudioProcessor processor;
    if (quality >= 0)
        setParameter (processor, "quality", (float) quality);

    for (auto* id : switchOn)
        setParameter (processor, id, 1.0f);

    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;

    // The cabinet's impulse response reaches the convolution on JUCE's loading thread.
    const auto warmUpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);
    while (std::chrono::steady_clock::now() < warmUpEnd)
    {
        fillGuitarLikeSignal (buffer, phase, rate);
        processor.processBlock (buffer, midi);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // One second of input, copied in block by block (the copy costs little next to the chain).
    juce::AudioBuffer<float> source (2, (int) rate);
    fillGuitarLikeSignal (source, phase, rate);
    int readPosition = 0;

    for (auto _ : state)
    {
        if (readPosition + block > source.getNumSamples())
            readPosition = 0;

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, source, channel, readPosition, block);
        readPosition += block;

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * block / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

void ampDesigner (benchmark::State& state)
{
    renderBuild (state, "strovane", (int) state.range (0), (double) state.range (1), (int) state.range (2));
}

/** The default chain "amp,delay,reverb" with both pedals switched on. */
void ampWithDelayAndReverb (benchmark::State& state)
{
    renderBuild (state, "strovane", (int) state.range (0), 48000.0, (int) state.range (1), { "delayOn", "reverbOn" });
}

void singleProduct (benchmark::State& state, const char* productId)
{
    renderBuild (state, productId, -1, 48000.0, (int) state.range (0));
}

/** The worst single block right after a pedal is switched on (its unit is reset on the audio
    thread), as a share of the block's duration. */
void switchOnWorstBlock (benchmark::State& state, const char* enableId)
{
    const zarnel::test::ScopedBuildProduct product ("strovane");
    const juce::ScopedJuceInitialiser_GUI juce;

    constexpr double rate = 48000.0;
    const int block = (int) state.range (0);
    StrovaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double phase = 0.0, worst = 0.0;

    for (auto _ : state)
    {
        setParameter (processor, enableId, 0.0f);
        for (int i = 0; i < (int) (rate / block); ++i) // a second off: the pedal rings out and goes idle
        {
            fillGuitarLikeSignal (buffer, phase, rate);
            processor.processBlock (buffer, midi);
        }

        setParameter (processor, enableId, 1.0f);
        fillGuitarLikeSignal (buffer, phase, rate);
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        worst = std::max (worst, seconds / (block / rate));
    }

    state.counters["worst_block_share"] = worst;
}
} // namespace

BENCHMARK (ampWithDelayAndReverb)
    ->ArgNames ({ "quality", "block" })
    ->ArgsProduct ({ { 1, 2 }, { 32, 64, 96, 128, 512 } })
    ->MinTime (0.2);

BENCHMARK_CAPTURE (singleProduct, delay, "delay")->Arg (32)->Arg (64)->Arg (96)->Arg (128)->Arg (512)->MinTime (0.2);
BENCHMARK_CAPTURE (singleProduct, reverb, "reverb")->Arg (32)->Arg (64)->Arg (96)->Arg (128)->Arg (512)->MinTime (0.2);
BENCHMARK_CAPTURE (singleProduct, crush, "crush")->Arg (32)->Arg (64)->Arg (96)->Arg (128)->Arg (512)->MinTime (0.2);
BENCHMARK_CAPTURE (singleProduct, lofi, "lofi")->Arg (32)->Arg (64)->Arg (96)->Arg (128)->Arg (512)->MinTime (0.2);

BENCHMARK_CAPTURE (switchOnWorstBlock, delay, "delayOn")->Arg (64)->Iterations (20)->UseRealTime();
BENCHMARK_CAPTURE (switchOnWorstBlock, reverb, "reverbOn")->Arg (64)->Iterations (20)->UseRealTime();

// The amp designer's default sound (designer cabinet on) at each quality.
BENCHMARK (ampDesigner)
    ->ArgNames ({ "quality", "rate", "block" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 44100, 48000, 96000 }, { 32, 64, 96, 128, 256, 512, 1024 } })
    ->MinTime (0.2);

BENCHMARK_MAIN();
