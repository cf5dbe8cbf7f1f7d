#pragma once

#include "dsp/BuildingBlocks.h"
#include "dsp/EffectHelpers.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

/** The parts that the wah and the vowel filter share: their resonant filter section and the
    control path that moves their sweep position. Inline, allocation-free, audio-thread safe.
*/
namespace sweep
{
    /** A topology-preserving state-variable filter: coefficients k (1 / Q), a1..a3 and the
        two state values. k * bandPass has unity gain at the cut-off. */
    struct StateVariableFilter
    {
        float k = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
        float ic1 = 0.0f, ic2 = 0.0f;

        /** Designs for a cut-off (clamped to 10 .. 0.45 of the rate) and a Q (at least 0.05);
            the state is kept. Returns the cut-off used. */
        double setCutoff (double cutoffHz, double q, double sampleRate) noexcept
        {
            constexpr double pi = 3.14159265358979323846;
            const auto fc = std::clamp (cutoffHz, 10.0, 0.45 * sampleRate);
            const auto g = std::tan (pi * fc / sampleRate);
            const auto damping = 1.0 / std::max (0.05, q);
            const auto c1 = 1.0 / (1.0 + g * (g + damping));

            k = (float) damping;
            a1 = (float) c1;
            a2 = (float) (g * c1);
            a3 = (float) (g * (g * c1));
            return fc;
        }

        void copyCoefficientsFrom (const StateVariableFilter& other) noexcept
        {
            k = other.k;
            a1 = other.a1;
            a2 = other.a2;
            a3 = other.a3;
        }

        /** One step; writes the band-pass and low-pass outputs. */
        void process (float x, float& bandPass, float& lowPass) noexcept
        {
            const auto d = x - ic2;
            bandPass = a1 * ic1 + a2 * d;
            lowPass = ic2 + a2 * ic1 + a3 * d;
            ic1 = 2.0f * bandPass - ic1;
            ic2 = 2.0f * lowPass - ic2;
        }

        void clear() noexcept
        {
            ic1 = 0.0f;
            ic2 = 0.0f;
        }
    };

    /** The control path of a swept filter, run once per sample for both channels: an
        envelope follower on the mean of the channels, a sine LFO, the sweep target from
        autoSweepPosition, its one-pole smoothing and the retune countdown. */
    struct SweepControl
    {
        AttackRelease envelopeCoefficients;
        float envelope = 0.0f;
        float target = 0.0f;
        float smoothed = 0.0f;
        float smoothingCoefficient = 1.0f;
        double lfoPhase = 0.0;
        double lfoIncrement = 0.0;
        int retuneCountdown = 0;

        void prepare (double sampleRate, float attackMs, float releaseMs, float smoothingMs) noexcept
        {
            envelopeCoefficients.prepare (sampleRate, attackMs, releaseMs);
            smoothingCoefficient = effect::coefficientFromMilliseconds (sampleRate, smoothingMs);
        }

        /** The LFO rate clamped to 0.01 .. 20 Hz (a NaN counts as the fallback); sets the
            increment and returns the rate used. */
        float setRate (float rateHz, float fallback, double sampleRate) noexcept
        {
            const auto rate = effect::clampOrDefault (rateHz, 0.01f, 20.0f, fallback);
            lfoIncrement = (double) rate / sampleRate;
            return rate;
        }

        /** Envelope and LFO from the start, the sweep settled at the position; the next step
            retunes. */
        void reset (float position) noexcept
        {
            envelope = 0.0f;
            lfoPhase = 0.0;
            target = position;
            smoothed = position;
            retuneCountdown = 0;
        }

        /** One control step on a stereo sample; true when the filters are due for a retune
            from `smoothed` (every retuneInterval samples, the first on the first step). */
        bool step (float left, float right, int mode, float manual, float sensitivity, int retuneInterval) noexcept
        {
            constexpr double twoPi = 6.28318530717958647692;

            const auto level = std::abs ((left + right) * 0.5f);
            envelope += (level - envelope) * (level > envelope ? envelopeCoefficients.attack
                                                               : envelopeCoefficients.release);

            const auto lfo = (float) std::sin (twoPi * lfoPhase);
            lfoPhase += lfoIncrement;
            lfoPhase -= std::floor (lfoPhase);

            target = autoSweepPosition (mode, manual, sensitivity, envelope, lfo);
            smoothed += (target - smoothed) * smoothingCoefficient;

            if (retuneCountdown > 0)
            {
                --retuneCountdown;
                return false;
            }

            retuneCountdown = retuneInterval - 1;
            return true;
        }
    };
} // namespace sweep

} // namespace zarnel
