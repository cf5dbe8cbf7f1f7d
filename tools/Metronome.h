#pragma once

#include <array>
#include <atomic>

namespace zarnel
{

/** The metronome settings inside the processor; every field is an atomic so that the interface,
    state restore and the MIDI actions may write it while the audio thread reads it. */
struct MetronomeSettings
{
    MetronomeSettings() = default;
    MetronomeSettings (const MetronomeSettings& other) noexcept { *this = other; }
    MetronomeSettings& operator= (const MetronomeSettings& other) noexcept;

    std::atomic<bool> running { false };
    std::atomic<double> bpm { 120.0 };
    std::atomic<int> beats { 4 };
    std::atomic<int> noteValue { 4 };
    std::atomic<int> subdivision { 0 };
    std::atomic<int> sound { 0 };
    std::atomic<float> level { 0.7f };
    std::atomic<bool> accent { true };
    std::atomic<bool> followHost { true };
    std::atomic<int> countIn { 0 };
};

/** The click engine. Until its voices arrive it keeps the beat state only and adds no sound. */
class Metronome
{
public:
    /** What the host's transport says, built per block when the metronome follows the host. */
    struct HostTransport
    {
        double tempo = 120.0;
        int beatsPerBar = 4;
        int noteValue = 4;
        bool playing = false;
        double position = 0.0;
        double lastBarStart = 0.0;
    };

    void prepare (double sampleRate) noexcept;
    void render (float* const* channels, int numChannels, int numSamples,
                 MetronomeSettings settings, const HostTransport* transport) noexcept;
    void requestResync() noexcept { resyncRequested = true; }

    std::atomic<int> currentBeat { -1 };
    std::atomic<bool> countInDone { false };

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    double phase = 0.0;
    std::atomic<bool> resyncRequested { false };
};

/** Tempo from taps: the mean interval of up to the last five taps. */
class TapTempo
{
public:
    /** Takes a tap time in ms; 0 for the first tap of a series, else the tempo in BPM (30..300). */
    double tap (double timeMs) noexcept;

private:
    std::array<double, 5> taps {};
    int count = 0;
};

} // namespace zarnel
