#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zarnel
{

/** The metronome settings inside the processor; every field is an atomic so that the interface,
    state restore and the MIDI actions may write it while the audio thread reads it. A copy reads
    each field once. */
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

/** The click engine: keeps a grid of steps (beats or their subdivisions) running from the tempo
    and metre of the settings, or from the host's transport, and adds one synthesised click per
    step to the output. Audio thread only, except for the two request flags and the published
    beat state. Allocation-free and lock-free. */
class Metronome
{
public:
    /** What the host's transport says, built per block when the metronome follows the host. */
    struct HostTransport
    {
        double tempo = 120.0;       // quarter notes per minute
        int beatsPerBar = 4;
        int noteValue = 4;
        bool playing = false;
        double position = 0.0;      // block start in quarter notes, moved back by the latency
        double lastBarStart = 0.0;  // start of the current bar in quarter notes
    };

    /** Click types, chosen per step. */
    enum ClickType { subdivisionClick = 1, beatClick = 2, groupAccentClick = 3, barAccentClick = 4 };

    Metronome() = default;

    /** Stores the rate (44100 for one that is not positive), restarts the grid at the first beat,
        silences the click and publishes no beat. */
    void prepare (double sampleRate) noexcept;

    /** Advances the grid by numSamples and adds the clicks to every non-null channel. */
    void render (float* const* channels, int numChannels, int numSamples,
                 const MetronomeSettings& settings, const HostTransport* transport) noexcept;

    /** Moves the beat grid so that a beat falls on the present moment (any thread). */
    void requestResync() noexcept { resyncRequested.exchange (true); }

    /** Starts again from the first step of bar 1 with the bar count cleared (any thread). */
    void requestRestart() noexcept { restartRequested.exchange (true); }

    /** Beat index (0-based) of the latest step; -1 while stopped or before the first step. */
    std::atomic<int> currentBeat { -1 };
    /** The latest step fell beyond the count-in bars and stayed silent. */
    std::atomic<bool> countInDone { false };

    double getSampleRate() const noexcept { return sampleRate; }

    /** Steps per beat of a subdivision index: 1, 2, 3 or 4; 1 for any other value. */
    static int stepsPerBeatFor (int subdivision) noexcept;
    /** The note value as used: 1, 2, 4, 8, 16 or 32, any other value counts as 4. */
    static int effectiveNoteValue (int noteValue) noexcept;
    /** The click type of a step within the bar. */
    static int clickTypeFor (int step, int stepsPerBeat, int beatsPerBar, int noteValue, bool accent) noexcept;

private:
    struct Voice
    {
        bool active = false;
        int sound = 0;
        float gain = 0.0f;
        float frequency = 1000.0f;
        float decay = 0.0f;
        float envelope = 0.0f;
        double phase1 = 0.0, phase2 = 0.0;
        int sampleCount = 0;
        int length = 0;
        float previousNoise = 0.0f;
        std::uint32_t noiseState = 0x1234567u;
    };

    /** Clears a pending request; true when there was one. */
    static bool takeRequest (std::atomic<bool>& request) noexcept;
    /** The state of a stopped metronome: requests dropped, no beat published. */
    void settleStopped() noexcept;
    void startVoice (int type, int sound) noexcept;
    float nextVoiceSample (float clickAmplitude) noexcept;

    double sampleRate = 44100.0;
    int attackSamples = 13;
    bool aligned = false;
    bool hostAligned = false;
    double stepPhase = 0.0;
    int step = 0;
    int barCount = 0;
    std::atomic<bool> resyncRequested { false };
    std::atomic<bool> restartRequested { false };
    Voice voice;
};

/** Tempo from taps: the mean interval of up to the last five taps. No clock of its own. */
class TapTempo
{
public:
    /** Takes a tap time in ms; 0 for the first tap of a series, else the tempo in BPM (30..300).
        A tap more than 2000 ms after the previous one, or not later than it, starts a new series. */
    double tap (double timeMs) noexcept;

private:
    std::array<double, 5> taps {};
    int count = 0;
};

} // namespace zarnel
