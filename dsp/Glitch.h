#pragma once

#include "dsp/DelayLine.h"
#include "dsp/XorShift32.h"

#include <vector>

namespace zarnel
{

/** The tempo-locked stutter ("glitch").

    Time is cut into steps of a note value at the current tempo, starting with the first
    processed sample. At the start of each step a random draw decides whether the step passes
    the input or replays the audio of the step just past (the slice), possibly reversed, at
    double or half speed, and repeated for up to seven following steps. A glitched step
    blends in and out of the slice with 3 ms linear ramps at its edges.

    The slice is copied out of the input lines two samples per processed sample; until a
    position is copied it is read straight from the line. Left and right share one schedule.

    prepare sizes every buffer and is the only operation that allocates; everything else is
    allocation-free and lock-free for the audio thread.
*/
class Glitch
{
public:
    struct Params
    {
        float stepBeats = 0.25f; // step length in beats, 0.03125 .. 4, applied when a step starts
        float chance = 0.5f;     // probability that a step is glitched, 0 .. 1
        float repeats = 0.3f;    // how many following steps may repeat the slice, 0 .. 1
        float reverse = 0.3f;    // probability that a glitched slice plays backwards, 0 .. 1
        float octave = 0.2f;     // probability that a glitched slice plays an octave up or down, 0 .. 1
        float mix = 1.0f;        // wet share, 0 .. 1
    };

    Glitch() noexcept = default;

    /** Stores the sample rate (0 or less means 44100), sizes the lines and the slice buffers,
        applies the default record and resets. */
    void prepare (double sampleRate);

    /** Clears the lines and the slice and restarts the step position; the step length and the
        random source run on. */
    void reset() noexcept;

    /** Stores the record with chance, repeats, reverse, octave and mix clamped (a NaN takes the
        lower limit); stepBeats is limited when a step starts. */
    void setParams (Params newParams) noexcept;

    /** The tempo in BPM, limited to 20 .. 400 (a NaN takes 20); used from the next step on. */
    void setTempo (double bpm) noexcept;

    /** Processes both channels in place; a count of 0 or less, or before prepare, does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

private:
    void startStep() noexcept;
    void copy() noexcept;
    float sliceSample (int channel, int k) const noexcept;

    double sampleRate = 44100.0;
    double tempoBpm = 120.0;
    int maxSliceLength = 0; // L
    Params params;

    DelayLine lines[2];
    std::vector<float> slices[2];

    int stepLength = 0;
    int position = 0;

    bool active = false;
    int sliceLength = 0;
    int copied = 0;
    int writtenSinceTaken = 0;
    float readPosition = 0.0f;
    float rate = 1.0f;
    bool reversed = false;
    int repeatsLeft = 0;

    XorShift32 random { 0x9E3779B1u };
};

} // namespace zarnel
