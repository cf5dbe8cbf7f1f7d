#pragma once

#include "dsp/SweptFilter.h"

namespace zarnel
{

/** The vowel filter ("talk").

    Three formant band-passes per channel whose centre frequencies, levels and bandwidths
    glide through the vowels a, e, i, o, u as the vowel position moves from 0 to 1, by hand
    (mode 0), by the playing level (mode 1) or by a sine LFO (mode 2); in both swept modes the
    vowel position is the bottom of the sweep. The formant sum is mixed with the dry input.

    Left and right share one control path and one set of coefficients; each channel keeps
    its own filter states. The control path runs once per sample and the formants are
    retuned every 8 samples. prepare is the only operation that may allocate (it does not);
    everything is allocation- and lock-free.
*/
class Yelvast
{
public:
    struct Params
    {
        int mode = 0;               // 0 manual, 1 envelope, 2 LFO; any other value acts as manual
        float vowel = 0.0f;         // vowel position, 0..1 (a, e, i, o, u at 0, 0.25 .. 1)
        float resonance = 0.5f;     // formant sharpness, used clamped to 0..1
        float sensitivity = 0.5f;   // envelope sensitivity, not clamped
        float rateHz = 0.8f;        // LFO rate, 0.01..20 Hz
        float mix = 1.0f;           // wet share, 0..1
    };

    static constexpr int numFormants = 3;

    Yelvast() noexcept;

    /** Stores the sample rate (0 or less means 44100), computes the envelope and smoothing
        coefficients, applies the default record and resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears all filters, the envelope and the LFO phase; the sweep starts at the vowel
        position, whose formants are computed at once. */
    void reset() noexcept;

    /** Stores the record with vowel and mix clamped to 0..1 and sets the LFO increment from
        the clamped rate; a NaN in vowel, mix, rate or resonance counts as its default. The
        formants follow on the next retunes. */
    void setParams (Params newParams) noexcept;

    /** Processes both channels in place; a count of 0 or less does nothing. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** The smoothed vowel position, 0..1. */
    float getSweepPosition() const noexcept { return control.smoothed; }

    /** The centre frequency (Hz), linear gain and Q of formant 0..2 as last tuned. */
    float getFormantFrequency (int formant) const noexcept { return formantFrequency[formant]; }
    float getFormantGain (int formant) const noexcept { return formantGain[formant]; }
    float getFormantQ (int formant) const noexcept { return formantQ[formant]; }

private:
    /** Computes the three formants for a vowel position 0..1 and writes them into both
        channels. */
    void retune (float position) noexcept;

    double sampleRate = 44100.0;
    Params params;
    sweep::StateVariableFilter formants[2][numFormants];
    float formantGain[numFormants] = { 1.0f, 1.0f, 1.0f };
    float formantFrequency[numFormants] = {};
    float formantQ[numFormants] = {};
    sweep::SweepControl control;
};

} // namespace zarnel
