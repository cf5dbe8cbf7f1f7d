#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/DelayLine.h"
#include "dsp/XorShift32.h"

#include <vector>

namespace zarnel
{

/** The freeze drone ("freeze").

    Grabs the last 0.3 s of the input and plays it back under the live input as an endless
    drone of three overlapping Hann-windowed grains, each 0.11 s long, that read randomly
    placed stretches of the capture. A capture happens on the rising edge of the hold switch,
    or in auto mode 0.3 s after each note onset found by a fast and a slow envelope follower;
    a new capture crossfades from the old one over 150 ms. The drone fades in and out over
    the fade time.

    The capture is copied out of the input lines two samples per processed sample; until a
    position is copied, the grains read it straight from the line. Left and right are
    captured and played separately with one shared trigger, envelope and grain schedule.

    prepare sizes every buffer and is the only operation that allocates; everything else is
    allocation-free and lock-free for the audio thread.
*/
class Freeze
{
public:
    struct Params
    {
        bool hold = false;        // capture on the rising edge (manual mode); keeps the drone on
        bool autoCapture = false; // capture after each detected note; drone always on once captured
        float fadeMs = 300.0f;    // drone fade-in and fade-out time, 5 .. 5000 ms
        float level = 0.8f;       // drone level, 0 .. 1
        float dry = 1.0f;         // live input level, 0 .. 1
    };

    Freeze() noexcept;

    /** Stores the sample rate (0 or less means 44100), sizes the lines and the frozen
        buffers, applies the default record and resets. */
    void prepare (double sampleRate);

    /** Clears the lines, the captures, the envelopes and the fades; the random source runs on. */
    void reset() noexcept;

    /** Stores the record with fadeMs, level and dry clamped (a NaN takes the lower limit) and
        derives the fade increment. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less, or before prepare, does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    struct Voice
    {
        float phase = 0.0f;
        int start = 0;
    };

    void trigger() noexcept;
    void copy (int maximum) noexcept;
    /** The three grains of one slot and channel at the given positions and window weights. */
    float grain (int slot, int channel, const int (&positions)[3], const float (&windows)[3]) const noexcept;

    double sampleRate = 44100.0;
    int captureLength = 0; // C
    int grainLength = 0;   // G
    Params params;

    DelayLine lines[2];
    std::vector<float> frozen[2][2]; // [channel][slot]

    int currentSlot = 0;
    int copyTarget = -1;
    int copied = 0;
    int writtenSinceTrigger = 0;

    float crossfade = 1.0f;
    float crossfadeIncrement = 0.0f;
    bool hasContent = false;
    bool previousHold = false;
    int autoCountdown = -1;
    int autoCooldown = 0;

    AttackRelease fastCoefficients, slowCoefficients;
    float fastEnvelope = 0.0f, slowEnvelope = 0.0f;

    float fade = 0.0f;
    float fadeIncrement = 0.0f;

    Voice voices[3];
    XorShift32 random { 0x51ED270Bu };
};

} // namespace zarnel
