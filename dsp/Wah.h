#pragma once

#include "dsp/SweptFilter.h"

namespace zarnel
{

/** The wah ("wah").

    One resonant state-variable filter per channel, swept between 380 Hz and 2300 Hz on a
    logarithmic scale by the pedal position (mode 0), by the playing level (mode 1) or by a
    sine LFO (mode 2); in both swept modes the pedal position is the bottom of the sweep.
    The output is twice the unity-gain band-pass plus a low-pass share of 0.6 / sqrt (Q).

    Left and right share one control path and one set of coefficients; each channel keeps
    its own filter state. The control path runs once per sample and the filter is retuned
    every 4 samples. prepare is the only operation that may allocate (it does not);
    everything is allocation- and lock-free.
*/
class Wah
{
public:
    struct Params
    {
        int mode = 0;               // 0 manual, 1 envelope, 2 LFO; any other value acts as manual
        float position = 0.5f;      // pedal position, 0..1
        float resonance = 0.5f;     // 0..1, Q = 2 + 9 * resonance
        float sensitivity = 0.5f;   // envelope sensitivity, not clamped
        float rateHz = 1.0f;        // LFO rate, 0.01..20 Hz
    };

    Wah() noexcept;

    /** Stores the sample rate (0 or less means 44100), computes the envelope and smoothing
        coefficients, applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears both filters, the envelope and the LFO phase; the sweep starts at the pedal
        position and the filter is retuned on the next sample. */
    void reset() noexcept;

    /** Stores the record with the position clamped to 0..1, sets Q from the clamped
        resonance and the LFO increment from the clamped rate; a NaN in a clamped field counts
        as its default. The filter follows on its next retune. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The smoothed sweep position, 0..1 (the pedal position after reset). */
    float getSweepPosition() const noexcept { return control.smoothed; }

    /** The cut-off frequency of the last retune in Hz (0 before the first one). */
    float getCutoffHz() const noexcept { return cutoffHz; }

    /** The filter Q set from the resonance. */
    float getQ() const noexcept { return q; }

    static constexpr float minFrequencyHz = 380.0f;
    static constexpr float maxFrequencyHz = 2300.0f;

private:
    void retune() noexcept;

    double sampleRate = 44100.0;
    Params params;
    float q = 6.5f;
    sweep::StateVariableFilter filters[2];
    sweep::SweepControl control;
    float cutoffHz = 0.0f;
};

} // namespace zarnel
