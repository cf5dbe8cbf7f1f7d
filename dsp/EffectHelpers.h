#pragma once

#include "dsp/OnePoleSmoother.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zarnel
{

/** Small helpers that the dynamics, drive and filter effects share for their parameter
    records and their simple filters. All inline, allocation-free, safe on the audio thread.
*/
namespace effect
{
    /** A parameter field clamped into low..high; a NaN counts as the field's default. */
    inline float clampOrDefault (float value, float low, float high, float fallback) noexcept
    {
        if (std::isnan (value))
            return fallback;

        return std::clamp (value, low, high);
    }

    /** An unclamped field (an output level in dB): kept when finite, else the default. */
    inline float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    /** The rate every effect works at: 0 or less means 44100 Hz. */
    inline double sanitisedRate (double sampleRate) noexcept
    {
        return sampleRate > 0.0 ? sampleRate : 44100.0;
    }

    /** One-pole coefficient for a time constant, in single precision:
        1 - exp (-1 / (ms * 0.001 * rate)). */
    inline float coefficientFromMilliseconds (double sampleRate, float milliseconds) noexcept
    {
        return 1.0f - std::exp (-1.0f / (milliseconds * 0.001f * (float) sampleRate));
    }

    /** One-pole low-pass coefficient 1 - exp (-2 pi f / rate), f limited to 0.49 of the rate. */
    inline float lowPassCoefficient (double frequency, double sampleRate) noexcept
    {
        constexpr double twoPi = 6.28318530717958647692;
        const auto f = std::min (frequency, 0.49 * sampleRate);
        return (float) (1.0 - std::exp (-twoPi * f / sampleRate));
    }

    /** A one-pole low-pass y += (x - y) * c; a high-pass is the input minus its output. */
    struct OnePoleLowPass
    {
        float coefficient = 1.0f;
        float state = 0.0f;

        void setFrequency (double frequency, double sampleRate) noexcept
        {
            coefficient = lowPassCoefficient (frequency, sampleRate);
        }

        float process (float x) noexcept
        {
            state += (x - state) * coefficient;
            return state;
        }

        /** Sets the state of every given filter to 0 and keeps their coefficients. */
        static void clear (std::initializer_list<OnePoleLowPass*> filters) noexcept
        {
            for (auto* f : filters)
                f->state = 0.0f;
        }
    };

    /** The two smoothed gains of a drive pedal: the gain into the clipper and the output
        gain, both gliding with a 15 ms one-pole. */
    struct DriveGains
    {
        OnePoleSmoother input, output;

        /** Sets both coefficients and re-arms both smoothers. */
        void prepare (double sampleRate) noexcept
        {
            input.coefficient = coefficientFromMilliseconds (sampleRate, 15.0f);
            output.coefficient = input.coefficient;
            rearm();
        }

        /** The next targets are taken at once. */
        void rearm() noexcept
        {
            input.initialised = false;
            output.initialised = false;
        }
    };
} // namespace effect

} // namespace zarnel
