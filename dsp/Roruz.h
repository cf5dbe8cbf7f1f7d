#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePoleSmoother.h"

#include <atomic>
#include <cstdint>

namespace zarnel
{

/** The noise gate of the "roruz" catalogue entry.

    A stereo gate, ducker or downward expander. The key (the input itself, or the sidechain
    when "External" is chosen and a key buffer is given) passes an optional fourth-order
    Butterworth high-pass and low-pass and feeds a peak detector with a 15 ms hold and a 2 ms
    decay. The gate opens above the threshold, closes below threshold minus hysteresis after
    the hold time, and its gain rises linearly over the attack time and falls exponentially by
    the range depth over the release time, never below the range floor. The audio passes a
    lookahead delay of up to 10 ms; changing the lookahead crossfades between the old and the
    new tap over 10 ms. Listen, bypass and mix changes are ramped over 10 ms as well.

    A circular history of meter frames (200 per second) is written as it processes and may be
    read from another thread without a lock.

    prepare is the only operation that allocates. Everything else is allocation-free,
    lock-free and never throws.
*/
class Roruz
{
public:
    struct Params
    {
        float threshold = -45.0f;     // open threshold in dB, -100..0
        float hysteresis = 6.0f;      // dB below the threshold where an open gate closes (Expand: knee width), 0..40
        float range = -80.0f;         // floor in dB; -80 and below cut fully, above 0 acts as 0
        float attack = 0.5f;          // ms, at least 0.01
        float hold = 30.0f;           // ms, at least 0
        float release = 120.0f;       // ms, at least 1
        float lookahead = 0.0f;       // ms, 0..10
        float keyHighPass = 20.0f;    // Hz, at least 10, used up to 0.45 x rate; off at 20.5 Hz and below
        float keyLowPass = 20000.0f;  // Hz, at least 20, used up to 0.45 x rate; off at 19990 Hz and above or at 0.45 x rate and above
        bool listen = false;          // hear the filtered key instead of the output
        int mode = 0;                 // 0 Gate, 1 Duck, 2 Expand (anything else is stored as Gate)
        bool keyExternal = false;     // key from the sidechain buffers instead of the input
        float output = 0.0f;          // output gain in dB, -60..24
        float mix = 1.0f;             // 0 dry .. 1 gated
        bool bypassed = false;        // fades to the delayed input over 10 ms
    };

    enum Mode
    {
        gateMode = 0,
        duckMode = 1,
        expandMode = 2
    };

    /** One meter frame: peaks over the frame in dB, the lowest gain (dB, 0 or below) and
        whether the gate was open at any sample of it (1) or not (0). The default is the
        value that the history reports for a frame never written. */
    struct MeterFrame
    {
        float inputDb = -100.0f;
        float detectorDb = -100.0f;
        float outputDb = -100.0f;
        float gainDb = 0.0f;
        float open = 0.0f;
    };

    /** A circular history of the last 1024 meter frames, written by the thread that processes
        and read by any other thread without a lock. Every field is an individual atomic value,
        and the count is published (release) only after its frame has been stored. */
    struct MeterHistory
    {
        static constexpr int numFrames = 1024;

        struct StoredFrame
        {
            std::atomic<float> inputDb { 0.0f };
            std::atomic<float> detectorDb { 0.0f };
            std::atomic<float> outputDb { 0.0f };
            std::atomic<float> gainDb { 0.0f };
            std::atomic<float> open { 0.0f };
        };

        StoredFrame frames[numFrames];
        std::atomic<std::uint32_t> writeCount { 0 };

        /** Copies the newest min (numFrames, 1024) frames into out, oldest first; slots for
            which no frame has been written yet read {-100, -100, -100, 0, 0}. Returns the
            number of frames written since the last reset. */
        std::uint32_t read (MeterFrame* out, int numFramesWanted) const noexcept;

        /** Stores a frame and then publishes it by advancing the count (writer side). */
        void write (const MeterFrame& frame) noexcept;

        /** Starts counting from zero again; old frames stay but read as absent. */
        void restart() noexcept;
    };

    Roruz() noexcept;
    ~Roruz() noexcept;

    Roruz (const Roruz&) = delete;
    Roruz& operator= (const Roruz&) = delete;

    /** Stores the sample rate (0 or less means 44100), sizes the lookahead lines for 10 ms,
        derives the rate-dependent constants, re-applies the stored parameters and resets. */
    void prepare (double sampleRate);

    /** Clears the key filters, the lookahead lines, the detector, the gate and the meter
        history; the gate starts closed (a ducker open), the fades at their targets. */
    void reset() noexcept;

    /** Clamps and stores every field (a NaN field takes its default) and derives the
        thresholds, times and targets. A lookahead change starts a 10 ms smoothstep crossfade
        from the old delay to the new one; a change during a crossfade restarts it from the
        delay that dominates at that moment. */
    void setParams (const Params& newParams) noexcept;

    /** Processes both channels in place (right may be null or equal to left for mono).
        The key buffers are used only when keyExternal is set and keyLeft is given; a null
        keyRight means keyLeft keys both channels. Nothing happens for numSamples < 1. */
    void process (float* left, float* right, int numSamples,
                  const float* keyLeft = nullptr, const float* keyRight = nullptr) noexcept;

    /** The parameters as stored (clamped). */
    const Params& getParams() const noexcept { return params; }

    /** The size of each lookahead line in samples (0 before prepare). */
    int getLookaheadLineSize() const noexcept { return lookaheadL.getSize(); }

    /** The lookahead delay in samples: the time clamped to 0..10 ms, rounded half away from zero. */
    static int lookaheadSamples (double sampleRate, float lookaheadMs) noexcept;

    static constexpr float maxLookaheadMs = 10.0f;

    /** The meter history, written while processing; its address may be handed to a reader. */
    MeterHistory meterHistory;

private:
    void updateKeyFilters (float highPassHz, float lowPassHz) noexcept;
    float clampedOutputGain() const noexcept;

    double sampleRate = 44100.0;
    Params params;

    // Key filters: [0], [1] the two stages of key channel L, [2], [3] those of channel R.
    BiquadSection highPass[4];
    BiquadSection lowPass[4];
    bool highPassActive = false, lowPassActive = false;
    float lastHighPassHz = 0.0f, lastLowPassHz = 0.0f;
    OnePoleSmoother highPassSmoother, lowPassSmoother;  // log2 of the frequency in Hz
    int keyFilterCountdown = 0;

    DelayLine lookaheadL, lookaheadR;
    int lookahead = 0, previousLookahead = 0;
    float crossfade = 1.0f;  // 1 = settled

    float openThreshold = 0.0f, closeThreshold = 0.0f;

    float detector = 0.0f;
    int detectorHoldCounter = 0, detectorHoldLength = 0;
    float detectorDecay = 0.0f;

    bool open = false;
    int holdLength = 0, holdCounter = 0;

    float gain = 1.0f;
    float attackStep = 1.0f, releaseStep = 1.0f, attackMultiplier = 1.0f, releaseMultiplier = 1.0f;

    float floorCoefficient = 1.0f, floorTarget = 0.0f, smoothedFloor = 0.0f;

    OnePoleSmoother outputSmoother;

    float bypassFade = 0.0f, listenFade = 0.0f, currentMix = 1.0f, rampStep = 0.001f;

    float thresholdDb = -45.0f, hysteresisDb = 6.0f;

    int meterFrameLength = 240, meterCounter = 0;
    float inputPeak = 0.0f, detectorPeak = 0.0f, outputPeak = 0.0f, lowestGain = 1.0f;
    bool openSeen = false;
};

} // namespace zarnel
