// Real-time factors of the processor per build: seconds of audio rendered per second of CPU.

#include <benchmark/benchmark.h>

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <cmath>

namespace
{
void processBuild (benchmark::State& state, const char* productId)
{
    const zarnel::test::ScopedBuildProduct product (productId);
    const juce::ScopedJuceInitialiser_GUI juce;

    constexpr double rate = 48000.0;
    const int block = (int) state.range (0);

    StrovaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                buffer.setSample (channel, i, 0.25f * std::sin (0.05f * (float) i));

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = (double) state.iterations() * block / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}
} // namespace

#define ZARNEL_BENCH_BUILD(id) \
    BENCHMARK_CAPTURE (processBuild, id, #id)->Arg (32)->Arg (64)->Arg (96)->Arg (128)->Arg (512)

ZARNEL_BENCH_BUILD (strovane);
ZARNEL_BENCH_BUILD (hub);

BENCHMARK_MAIN();
