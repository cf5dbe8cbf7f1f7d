/*
 * Computes biquad coefficients for low-pass, high-pass, peaking and shelving filters. Each design
 * builds an Angle from the frequency and the divisor, forms six raw coefficients and hands them to
 * setNormalised, which writes five into the section. The functions check no arguments: rate,
 * alphaDivisor and A must be above zero.
 */
#pragma once

#include "dsp/BuildingBlocks.h"

#include <cmath>

namespace zarnel::rbj
{

/** Audio EQ Cookbook designs for a BiquadSection, in single precision.

    w0 = 2 pi f0 / rate and alpha = sin (w0) / alphaDivisor (the divisor is 2 Q; for the
    shelves the shelf term is 2 sqrt (A) alpha). A is the cookbook's amplitude,
    10^(gain dB / 40). The coefficients are divided by a0; the section's state is kept.
*/
struct Angle
{
    float cosW0, alpha;

    Angle (double rate, float f0, float alphaDivisor) noexcept
    {
        constexpr float twoPi = 6.28318530717958647692f;
        // For example, f0 = 12000 at a rate of 48000 gives w0 = pi / 2, so cosW0 is about 0 and
        // alpha is about 1 / alphaDivisor.
        const auto w0 = twoPi * f0 / (float) rate;
        cosW0 = std::cos (w0);
        alpha = std::sin (w0) / alphaDivisor;
    }
};

inline void setNormalised (BiquadSection& s, float b0, float b1, float b2, float a0, float a1, float a2) noexcept
{
    const auto inv = 1.0f / a0;
    s.b0 = b0 * inv;
    s.b1 = b1 * inv;
    s.b2 = b2 * inv;
    s.a1 = a1 * inv;
    s.a2 = a2 * inv;
}

inline void lowPass (BiquadSection& s, double rate, float f0, float alphaDivisor) noexcept
{
    const Angle w (rate, f0, alphaDivisor);
    // This scale makes the gain 1 at 0 Hz: numerator and denominator both sum to 2 (1 - cosW0).
    const auto b = (1.0f - w.cosW0) * 0.5f;
    setNormalised (s, b, 2.0f * b, b, 1.0f + w.alpha, -2.0f * w.cosW0, 1.0f - w.alpha);
}

inline void highPass (BiquadSection& s, double rate, float f0, float alphaDivisor) noexcept
{
    const Angle w (rate, f0, alphaDivisor);
    // Here the gain is 1 at half the sample rate, and the numerator sums to zero at 0 Hz.
    const auto b = (1.0f + w.cosW0) * 0.5f;
    setNormalised (s, b, -2.0f * b, b, 1.0f + w.alpha, -2.0f * w.cosW0, 1.0f - w.alpha);
}

inline void peaking (BiquadSection& s, double rate, float f0, float alphaDivisor, float A) noexcept
{
    const Angle w (rate, f0, alphaDivisor);
    // The gain at f0 is A squared: +6 dB gives A = 1.4125 and a gain of about 1.995. With A = 1
    // numerator and denominator are equal, so the signal passes unchanged.
    setNormalised (s, 1.0f + w.alpha * A, -2.0f * w.cosW0, 1.0f - w.alpha * A,
                   1.0f + w.alpha / A, -2.0f * w.cosW0, 1.0f - w.alpha / A);
}

inline void lowShelf (BiquadSection& s, double rate, float f0, float alphaDivisor, float A) noexcept
{
    const Angle w (rate, f0, alphaDivisor);
    const auto shelf = 2.0f * std::sqrt (A) * w.alpha;
    const auto c = w.cosW0;
    // The gain is A squared at 0 Hz and 1 at half the sample rate.
    setNormalised (s,
                   A * ((A + 1.0f) - (A - 1.0f) * c + shelf),
                   2.0f * A * ((A - 1.0f) - (A + 1.0f) * c),
                   A * ((A + 1.0f) - (A - 1.0f) * c - shelf),
                   (A + 1.0f) + (A - 1.0f) * c + shelf,
                   -2.0f * ((A - 1.0f) + (A + 1.0f) * c),
                   (A + 1.0f) + (A - 1.0f) * c - shelf);
}

inline void highShelf (BiquadSection& s, double rate, float f0, float alphaDivisor, float A) noexcept
{
    const Angle w (rate, f0, alphaDivisor);
    const auto shelf = 2.0f * std::sqrt (A) * w.alpha;
    const auto c = w.cosW0;
    // Mirrors lowShelf: the sign of each cosine term is swapped, so the gain is 1 at 0 Hz and A
    // squared at half the sample rate.
    setNormalised (s,
                   A * ((A + 1.0f) + (A - 1.0f) * c + shelf),
                   -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c),
                   A * ((A + 1.0f) + (A - 1.0f) * c - shelf),
                   (A + 1.0f) - (A - 1.0f) * c + shelf,
                   2.0f * ((A - 1.0f) - (A + 1.0f) * c),
                   (A + 1.0f) - (A - 1.0f) * c - shelf);
}

} // namespace zarnel::rbj
