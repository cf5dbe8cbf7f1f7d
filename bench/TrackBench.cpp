// The track player's file work on a ten-minute 48 kHz stereo FLAC: reading it into a clip (time
// and the process's peak memory), the longest message-thread stall installing it while audio
// runs, and exporting it as a take.

#include "tools/FilePlayer.h"
#include "tools/track/TakeExport.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using zarnel::FilePlayer;

constexpr double rate = 48000.0;
constexpr int seconds = 600;

juce::File benchFolder()
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zarnel-track-bench");
        f.createDirectory();
        return f;
    }();
    return folder;
}

/** Ten minutes of two different sines with a little noise, 24-bit FLAC, written once. */
const juce::File& tenMinuteFlac()
{
    // The function-local static runs the encoder once per process, and later calls just return the
    // path, so the benchmarks share one input.
    static const auto file = []
    {
        auto f = benchFolder().getChildFile ("ten minutes.flac");
        if (f.existsAsFile())
            return f;

        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (new juce::FileOutputStream (f), rate, 2, 24, {}, 5));
        // One second of audio at a time: 600 blocks of 48000 frames make 28.8 million frames
        // without the whole signal ever being in memory, which would otherwise raise the process
        // peak that the load benchmark reports.
        juce::AudioBuffer<float> block (2, 48000);
        juce::Random random (1);

        for (int s = 0; s < seconds; ++s)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double t = (s * 48000 + i) / rate;
                block.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 196.0 * t) + 0.01f * random.nextFloat());
                block.setSample (1, i, 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 247.0 * t) + 0.01f * random.nextFloat());
            }
            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
        }
        return f;
    }();
    return file;
}

double peakMegabytes()
{
    // ru_maxrss is a high-water mark for the whole life of the process, so it can rise but never
    // falls when memory is freed.
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

std::unique_ptr<FilePlayer::Clip> loadOrFail (benchmark::State& state)
{
    juce::String error;
    auto clip = FilePlayer::loadClip (tenMinuteFlac(), error);
    // SkipWithError only marks the run as failed and does not leave the function, so the caller
    // still receives the null clip.
    if (clip == nullptr)
        state.SkipWithError (error.toRawUTF8());
    return clip;
}

void loadTenMinuteFlac (benchmark::State& state)
{
    // Encodes the file before the first reading, so that neither its time nor its memory counts
    // towards the load.
    tenMinuteFlac();
    const double before = peakMegabytes();

    for (auto _ : state)
    {
        // The clip dies at the end of each pass, so freeing it is part of the measured time and
        // two passes never hold their clips together.
        auto clip = loadOrFail (state);
        benchmark::DoNotOptimize (clip.get());
    }

    state.counters["peak_MB"] = peakMegabytes();
    // The rise is what loading added above the highest level reached before it, so it reads low if
    // something earlier in the process already used more.
    state.counters["peak_rise_MB"] = peakMegabytes() - before;
}

/** setClip on this thread while another thread plays the current clip in 128-sample blocks at
    about real time; the stall includes freeing the clip it replaces. */
void installWhilePlaying (benchmark::State& state)
{
    FilePlayer player;
    player.prepare (rate, 128);
    player.setClip (loadOrFail (state));
    player.playing = true;
    player.looping = true;

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        auto next = std::chrono::steady_clock::now();

        while (! stop.load())
        {
            // Set again on each pass, so every block is rendered with playback requested even if
            // the flag was cleared since the last one.
            player.playing = true;
            player.renderPlayback (buffer, 2, 128);
            player.updateOutputPeaks (buffer, 2, 128);
            // 128 frames at 48 kHz last 2.667 ms. Advancing a fixed deadline, not sleeping for a
            // set time, keeps a late block from delaying all the later ones.
            next += std::chrono::microseconds (2667);
            std::this_thread::sleep_until (next);
        }
    });

    double longest = 0.0;

    for (auto _ : state)
    {
        // Decoding takes far longer than the install, so it is kept out of the iteration time.
        state.PauseTiming();
        auto clip = loadOrFail (state);
        state.ResumeTiming();

        // A separate clock catches the worst single install, which the benchmark's own averaged
        // time would hide.
        const auto start = std::chrono::steady_clock::now();
        player.setClip (std::move (clip));
        const std::chrono::duration<double, std::milli> stall = std::chrono::steady_clock::now() - start;
        longest = std::max (longest, stall.count());
    }

    stop = true;
    // The thread uses the player and the stop flag by reference, so it must end before they go out
    // of scope.
    audio.join();
    state.counters["longest_stall_ms"] = longest;
}

void exportTenMinuteTake (benchmark::State& state)
{
    const auto clip = loadOrFail (state);
    if (clip == nullptr)
        return;

    const auto target = benchFolder().getChildFile ("take.wav");
    juce::ValueTree settings ("PARAMS");

    for (auto _ : state)
    {
        // The job is built inside the loop, so the iteration time covers its construction as well
        // as the writing.
        zarnel::ui::TakeExport job (clip->buffer, clip->sampleRate, target, settings, false, 0.0, 0.0, nullptr);
        const auto result = job.writeTake();
        // writeTake reports failure as text, and an empty string means the take was written.
        if (result.isNotEmpty())
            state.SkipWithError (result.toRawUTF8());
    }

    // The message thread's share: copying the clip when the export starts.
    const auto start = std::chrono::steady_clock::now();
    zarnel::ui::TakeExport copyOnly (clip->buffer, clip->sampleRate, target, settings, false, 0.0, 0.0, nullptr);
    const std::chrono::duration<double, std::milli> copy = std::chrono::steady_clock::now() - start;
    state.counters["start_stall_ms"] = copy.count();
}
} // namespace

// Wall time is used because CPU time would leave out waiting for the disk. The low fixed counts
// bound the run, since each pass handles ten minutes of audio.
BENCHMARK (loadTenMinuteFlac)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (installWhilePlaying)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (exportTenMinuteTake)->Unit (benchmark::kMillisecond)->Iterations (2)->UseRealTime();

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the last benchmark because the shared FLAC and the exported take both live in
    // this folder.
    benchFolder().deleteRecursively();
    return 0;
}
