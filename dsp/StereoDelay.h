#pragma once

#include "dsp/DelayLine.h"
#include "dsp/OnePoleSmoother.h"
#include "dsp/XorShift32.h"

#include <limits>

namespace zarnel
{

/** The stereo echo ("delay"): two delay lines of up to 2.5 s with five types that differ in
    the filtering and saturation inside the feedback loop, the modulation of the read
    position, the routing between the lines and the direction of playback.

    Every read is a cubic read of the channel's line before the current sample is written,
    so a delay of D samples puts the echo D + 1 samples behind the input. The input itself is
    never attenuated; the echoes are added to it at the level `mix`.

    Time changes glide (50 ms one-pole, 220 ms for Tape and Analog), which bends the pitch of
    the repeats; type changes take effect at the next sample without clearing the lines.
    Plain value class: `prepare` is the only operation that allocates.
*/
class StereoDelay
{
public:
    enum Type
    {
        digital = 0,
        tape = 1,
        analog = 2,
        pingPong = 3,
        reverse = 4
    };

    struct Params
    {
        int type = digital;        // 0 Digital, 1 Tape, 2 Analog, 3 Ping Pong, 4 Reverse
        float timeMs = 380.0f;     // delay time; limited to 1 sample .. the maximum delay
        float feedback = 0.35f;    // repeat level 0..1
        float tone = 0.5f;         // loop low-pass position 0..1 (1.5 kHz .. 12 kHz)
        float mix = 0.3f;          // level of the echoes added to the input 0..1
        float mod = 0.2f;          // modulation depth 0..1
    };

    /** Constructed for 44.1 kHz with no lines (silent echoes) until `prepare`. */
    StereoDelay() noexcept;

    /** Sizes both lines for maxSeconds (at least 0.1 s) at the sample rate (0 or less is taken
        as 44100), sets the default parameters and resets. The only allocating operation. */
    void prepare (double sampleRate, double maxSeconds = 2.5);

    /** Clears the lines and every filter state, restarts the LFOs and puts the delay at the
        stored time (no glide); the next `setParams` sets feedback and mix at once. */
    void reset() noexcept;

    /** Clamps every field and takes the record: feedback and mix are smoothed over 15 ms, the
        delay time glides, tone and type act at once. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The record as clamped by the last `setParams`. */
    const Params& getParams() const noexcept { return params; }

    /** The current (gliding) delay in samples. */
    double getCurrentDelaySamples() const noexcept { return delay; }

    /** The longest delay in samples. */
    double getMaxDelaySamples() const noexcept { return maxDelay; }

private:
    struct ChannelFilters
    {
        float toneCoefficient = 1.0f;
        float toneState = 0.0f;
        float secondCoefficient = 1.0f;
        float secondState = 0.0f;
        float highPassCoefficient = 1.0f;
        float highPassState = 0.0f;
    };

    void setRate (double newSampleRate, double maxSeconds) noexcept;
    double delaySamplesForTime (float timeMs) const noexcept;
    double glideCoefficient (bool tapeOrAnalog) const noexcept;

    double sampleRate = 44100.0;
    double maxDelay = 2.5 * 44100.0;

    DelayLine lines[2];
    ChannelFilters filters[2];

    Params params;

    double delayTarget = 1.0;
    double delay = 1.0;
    double glide = 1.0;
    bool glideIsTapeGroup = false;
    // What the tone filters were designed for (tone NaN: nothing yet; setRate clears it).
    float toneDesignedFor = std::numeric_limits<float>::quiet_NaN();
    bool toneDesignedAnalog = false;

    OnePoleSmoother feedbackSmoother;
    OnePoleSmoother mixSmoother;

    double lfo1Phase = 0.0, lfo1Increment = 0.0;
    double lfo2Phase = 0.3, lfo2Increment = 0.0;

    float noiseCoefficient = 1.0f;
    float noise = 0.0f;
    XorShift32 random { 0x2545F491u }; // seeded once; runs on across prepare and reset

    double reversePhase = 0.0;
};

} // namespace zarnel
