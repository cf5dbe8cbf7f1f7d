// Real-time factors of the processor: seconds of audio rendered per CPU second, one thread,
// stereo in and out.

#include <benchmark/benchmark.h>

#include "core/CabinetConvolution.h"
#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>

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

/** The calling thread's CPU time in seconds. Unlike the wall clock it leaves out the time other
    processes had the processor, so a block's figure is its own work; it costs a system call, so
    only the worst-block cases read it. */
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** The slowest block seen, as a share of a block's duration, by the wall clock and by the
    thread's CPU time. */
struct WorstBlock
{
    double wall = 0.0, cpu = 0.0;

    template <typename Work>
    void time (double blockSeconds, Work&& work)
    {
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        wall = std::max (wall, seconds / blockSeconds);
        cpu = std::max (cpu, (threadCpuSeconds() - cpuStart) / blockSeconds);
    }

    void report (benchmark::State& state) const
    {
        state.counters["worst_block_share"] = wall;
        state.counters["worst_block_cpu_share"] = cpu;
    }
};

using Setting = std::pair<std::string, float>;
using BlockHook = void (*) (StrovaneAudioProcessor& processor, std::int64_t block);

/** Renders one build at one rate and block size; quality < 0 keeps the build's default.
    Every id in switchOn is set to 1 first, then every setting; everyBlock, when given, runs
    before each timed block. */
void renderBuild (benchmark::State& state, const char* productId, int quality, double rate, int block,
                  std::initializer_list<const char*> switchOn = {}, const std::vector<Setting>& settings = {},
                  BlockHook everyBlock = nullptr)
{
    const zarnel::test::ScopedBuildProduct product (productId);
    const juce::ScopedJuceInitialiser_GUI juce;

    StrovaneAudioProcessor processor;
    if (quality >= 0)
        setParameter (processor, "quality", (float) quality);

    for (auto* id : switchOn)
        setParameter (processor, id, 1.0f);

    for (const auto& [id, value] : settings)
        setParameter (processor, id.c_str(), value);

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
    std::int64_t blockCount = 0;
    double worst = 0.0;

    for (auto _ : state)
    {
        if (readPosition + block > source.getNumSamples())
            readPosition = 0;

        if (everyBlock != nullptr)
            everyBlock (processor, blockCount++);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, source, channel, readPosition, block);
        readPosition += block;

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        worst = std::max (worst, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * block / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["worst_block_share"] = worst / (block / rate);
}

void ampDesigner (benchmark::State& state)
{
    renderBuild (state, "strovane", (int) state.range (0), (double) state.range (1), (int) state.range (2));
}

/** The default chain "amp,delay,reverb" with both pedals switched on. */
void ampWithDelayAndReverb (benchmark::State& state)
{
    renderBuild (state, "strovane", (int) state.range (0), (double) state.range (1), (int) state.range (2),
                 { "delayOn", "reverbOn" });
}

/** The enable switch of the effect a single-product build runs ("eq3" runs the band equaliser). */
const char* enableIdOf (const std::string& productId)
{
    const int index = zarnel::fx::findEffectIndex (productId == "eq3" ? juce::String ("peq") : juce::String (productId));
    return index >= 0 ? zarnel::fx::getEffectCatalogue()[(size_t) index].enableParamId : "";
}

/** A single-product build with its effect switched on, at its default settings. */
void singleProduct (benchmark::State& state, const std::string& productId)
{
    renderBuild (state, productId.c_str(), -1, 48000.0, (int) state.range (0), { enableIdOf (productId) });
}

/** The share of its own duration that the slowest single block took, over two seconds of a
    build with its effect on; everyBlock may move a control (a retrigger, a new step). */
void worstBlock (benchmark::State& state, const std::string& productId, BlockHook everyBlock)
{
    const zarnel::test::ScopedBuildProduct product (productId);
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    const int block = (int) state.range (0);

    StrovaneAudioProcessor processor;
    setParameter (processor, enableIdOf (productId), 1.0f);
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double phase = 0.0;
    std::int64_t count = 0;
    WorstBlock worst;

    for (auto _ : state)
    {
        for (int i = 0; i < (int) (2.0 * rate / block); ++i)
        {
            if (everyBlock != nullptr)
                everyBlock (processor, count++);
            fillGuitarLikeSignal (buffer, phase, rate);
            worst.time (block / rate, [&] { processor.processBlock (buffer, midi); });
        }
    }

    worst.report (state);
}

/** The amp designer's default sound with the metronome clicking and the tuner listening. */
void ampWithPracticeTools (benchmark::State& state)
{
    renderBuild (state, "strovane", (int) state.range (0), 48000.0, (int) state.range (1), {}, {},
                 [] (StrovaneAudioProcessor& processor, std::int64_t block)
                 {
                     if (block == 0)
                     {
                         processor.metronomeSettings.running.store (true);
                         processor.tunerOn.store (true);
                     }
                 });
}

/** What the spectrum tap adds per second of audio: one windowed 1024-point transform per 1024
    samples and the 96 band peaks, as the processor computes them. */
void spectrumAnalysisCost (benchmark::State& state)
{
    juce::dsp::FFT fft (10);
    juce::dsp::WindowingFunction<float> window (1024, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> work (2048, 0.0f);
    juce::Random random (3);

    for (auto _ : state)
    {
        for (int i = 0; i < 1024; ++i)
            work[(size_t) i] = random.nextFloat() - 0.5f;
        std::fill (work.begin() + 1024, work.end(), 0.0f);
        window.multiplyWithWindowingTable (work.data(), 1024);
        fft.performRealOnlyForwardTransform (work.data(), true);
        for (int bin = 1; bin < 512; ++bin)
            work[(size_t) bin] = std::sqrt (work[(size_t) (2 * bin)] * work[(size_t) (2 * bin)]
                                            + work[(size_t) (2 * bin + 1)] * work[(size_t) (2 * bin + 1)]);

        float levels = 0.0f;
        for (int band = 0; band < 96; ++band)
        {
            const int first = 1 + band * 5, last = first + 4;
            float peak = 0.0f;
            for (int bin = first; bin <= juce::jmin (last, 511); ++bin)
                peak = std::max (peak, work[(size_t) bin]);
            levels += 20.0f * std::log10 (peak + 1e-12f);
        }
        benchmark::DoNotOptimize (levels);
    }

    const double audioSeconds = (double) state.iterations() * 1024.0 / 48000.0;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

/** The band equaliser's heaviest load: every band filtering, both passes at 48 dB/oct, every
    band dynamic with a low threshold (its gain moves on every sub-block), compensation on. */
std::vector<Setting> peqHeavySettings()
{
    std::vector<Setting> settings;
    const float gains[] = { 0.0f, 4.0f, -5.0f, 6.0f, -3.0f, 5.0f, 0.0f };

    for (int n = 1; n <= 7; ++n)
    {
        const auto band = "peq" + std::to_string (n);
        settings.push_back ({ band + "Gain", gains[n - 1] });
        settings.push_back ({ band + "Slope", 3.0f });
        settings.push_back ({ band + "Dyn", 1.0f });
        settings.push_back ({ band + "Thresh", -50.0f });
        settings.push_back ({ band + "Range", -12.0f });
        settings.push_back ({ band + "Attack", 1.0f });
        settings.push_back ({ band + "Release", 50.0f });
    }

    settings.push_back ({ "peqAutoGain", 1.0f });
    return settings;
}

void peqAllBandsDynamic (benchmark::State& state)
{
    renderBuild (state, "peq", -1, 48000.0, (int) state.range (0), {}, peqHeavySettings());
}

/** The same with band 4's gain knob sweeping -12..12 dB, a new value every block. */
void peqGainMovingEveryBlock (benchmark::State& state)
{
    renderBuild (state, "peq", -1, 48000.0, (int) state.range (0), {}, peqHeavySettings(),
                 [] (StrovaneAudioProcessor& processor, std::int64_t block)
                 {
                     const float position = (float) (block % 200) / 200.0f;
                     setParameter (processor, "peq4Gain", -12.0f + 24.0f * std::abs (2.0f * position - 1.0f));
                 });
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
    double phase = 0.0;
    WorstBlock worst;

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
        worst.time (block / rate, [&] { processor.processBlock (buffer, midi); });
    }

    worst.report (state);
}
/** The cabinet convolution alone, mono, for a response of range (0) samples at 48 kHz (2048 is
    the designer cabinet at 48 kHz, 4096 at 96 kHz, 48000 a one-second user response) in host
    blocks of range (1) samples. */
void cabinetConvolution (benchmark::State& state)
{
    const int length = (int) state.range (0), block = (int) state.range (1);
    std::vector<float> response ((size_t) length);
    juce::Random random (7);
    for (int i = 0; i < length; ++i)
        response[(size_t) i] = (random.nextFloat() - 0.5f) * std::exp (-5.0f * (float) i / (float) length);

    CabinetConvolution convolution;
    convolution.prepare (48000.0, block);
    convolution.loadImpulseResponse (response, 48000.0);

    std::vector<float> samples ((size_t) block);
    for (int i = 0; i < 10000; i += block) // past the fade-in
    {
        for (auto& s : samples)
            s = random.nextFloat() - 0.5f;
        convolution.process (samples.data(), block);
    }

    for (auto _ : state)
    {
        convolution.process (samples.data(), block);
        benchmark::DoNotOptimize (samples.data());
    }

    const double audioSeconds = (double) state.iterations() * block / 48000.0;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * block,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (cabinetConvolution)
    ->ArgNames ({ "length", "block" })
    ->ArgsProduct ({ { 2048, 4096, 48000 }, { 32, 64, 96, 128, 256, 480, 512, 1024 } })
    ->MinTime (0.2);

BENCHMARK (ampWithDelayAndReverb)
    ->ArgNames ({ "quality", "rate", "block" })
    ->ArgsProduct ({ { 1, 2 }, { 44100, 48000, 96000 }, { 32, 64, 96, 128, 256, 480, 512, 1024 } })
    ->MinTime (0.2);

BENCHMARK (ampWithPracticeTools)
    ->ArgNames ({ "quality", "block" })
    ->ArgsProduct ({ { 1, 2 }, { 64 } })
    ->MinTime (0.3);
BENCHMARK (spectrumAnalysisCost)->MinTime (0.2);

BENCHMARK (peqAllBandsDynamic)->Arg (32)->Arg (64)->Arg (128)->Arg (512)->MinTime (0.2);
BENCHMARK (peqGainMovingEveryBlock)->Arg (64)->MinTime (0.2);

BENCHMARK_CAPTURE (switchOnWorstBlock, delay, "delayOn")->Arg (64)->Iterations (20)->UseRealTime();
BENCHMARK_CAPTURE (switchOnWorstBlock, reverb, "reverbOn")->Arg (64)->Iterations (20)->UseRealTime();

// The amp designer's default sound (designer cabinet on) at each quality.
BENCHMARK (ampDesigner)
    ->ArgNames ({ "quality", "rate", "block" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 44100, 48000, 96000 }, { 32, 64, 96, 128, 256, 480, 512, 1024 } })
    ->MinTime (0.2);

int main (int argc, char** argv)
{
    // Every build: the standalone and the amp designer at their default quality, and each
    // single-product build with its effect on.
    const char* const builds[] = { "hub", "strovane", "comp", "crush", "roruz", "eq", "lofi", "phaser", "delay",
                                   "swell", "talk", "chorus", "harm", "od", "octave", "flanger", "reverb",
                                   "transpose", "eq3", "wah", "glitch", "ring", "peq", "trem", "freeze",
                                   "fuzz", "vibe" };

    for (const std::string build : builds)
    {
        auto* benchmark = benchmark::RegisterBenchmark (("singleProduct/" + build).c_str(),
                                                        [build] (benchmark::State& state) { singleProduct (state, build); });
        for (int block : { 32, 64, 96, 128, 512 })
            benchmark->Arg (block);
        benchmark->MinTime (0.2);
    }

    // Worst single blocks of every build with its effect on at the smallest block; the freezer
    // retriggered, since its cost comes in bursts.
    const BlockHook retriggerFreeze = [] (StrovaneAudioProcessor& processor, std::int64_t block)
    {
        // A new capture every quarter second, each while the previous copy still runs.
        if (block % 188 == 0)
            setParameter (processor, "freezeHold", (block / 188) % 2 == 0 ? 1.0f : 0.0f);
    };

    for (const std::string id : builds)
    {
        const BlockHook everyBlock = id == "freeze" ? retriggerFreeze : nullptr;
        benchmark::RegisterBenchmark (("worstBlock/" + id).c_str(),
                                      [id, everyBlock] (benchmark::State& state) { worstBlock (state, id, everyBlock); })
            ->Arg (32)
            ->Iterations (3)
            ->UseRealTime();
    }

    benchmark::RegisterBenchmark ("worstBlock/tuner", [] (benchmark::State& state)
                                  {
                                      worstBlock (state, "strovane", [] (StrovaneAudioProcessor& processor, std::int64_t)
                                                  { processor.tunerOn.store (true); });
                                  })
        ->Arg (32)
        ->Iterations (3)
        ->UseRealTime();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
