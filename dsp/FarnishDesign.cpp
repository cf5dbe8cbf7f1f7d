/*
 * Turns a band's type, frequency, Q and gain into one digital second-order section.
 * designPrototype writes most types as an analog prototype for matchedDesign, which takes its
 * denominator from placePoles and then solves for a numerator that follows the prototype's
 * magnitude; the high-pass has a shorter route of its own. For the types with gain, one sign is
 * designed and inverted supplies the other. No function keeps state, so a result depends on its
 * arguments alone.
 */
#include "dsp/FarnishDesign.h"

#include <algorithm>
#include <cmath>

namespace zarnel::farnish
{

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Squared magnitude of the prototype at the normalised frequency omega. */
    double prototypeMagnitudeSquared (const Prototype& p, double omega) noexcept
    {
        const double numRe = p.B2 - p.B0 * omega * omega;
        const double numIm = p.B1 * omega;
        const double denRe = p.A2 - p.A0 * omega * omega;
        const double denIm = p.A1 * omega;
        return (numIm * numIm + numRe * numRe) / std::max (1.0e-300, denRe * denRe + denIm * denIm);
    }

    /** |A (e^jw0)|^2 of the denominator 1 + a1 z^-1 + a2 z^-2, written with phi0 and phi1. */
    double denominatorMagnitudeSquared (const Coefficients& c, double phi0, double phi1) noexcept
    {
        // With phi0 = cos^2(w0/2) and phi1 = sin^2(w0/2), only the atDc term is left at 0 Hz and
        // only the atNyquist term at Nyquist.
        const double atDc = 1.0 + c.a1 + c.a2;
        const double atNyquist = 1.0 - c.a1 + c.a2;
        return atDc * atDc * phi0 + atNyquist * atNyquist * phi1 - 16.0 * c.a2 * phi0 * phi1;
    }
}

Coefficients placePoles (double w, double poleQ) noexcept
{
    Coefficients c;
    const double zeta = 0.5 / poleQ;
    const double e = std::exp (-zeta * w);

    // Above Q 0.5 the poles are a complex pair; below it they are real, the root's argument
    // changes sign and cosh replaces cos.
    if (zeta <= 1.0)
        c.a1 = -2.0 * e * std::cos (w * std::sqrt (1.0 - zeta * zeta));
    else
        c.a1 = -2.0 * e * std::cosh (w * std::sqrt (zeta * zeta - 1.0));

    c.a2 = e * e;
    return c;
}

Coefficients matchedDesign (const Prototype& p, double w0) noexcept
{
    // The denominator's own natural frequency, relative to the band's. A 12 dB low shelf has A =
    // 1.995, so its poles are placed at 0.708 w0.
    const double scale = std::sqrt (p.A2 / p.A0);
    Coefficients c = placePoles (std::min (0.98 * pi, scale * w0), scale * p.A0 / p.A1);

    const double s = std::sin (w0 * 0.5);
    const double phi1 = s * s;
    const double phi0 = 1.0 - phi1;

    const double m0 = prototypeMagnitudeSquared (p, 0.0);
    const double mN = prototypeMagnitudeSquared (p, pi / w0);
    const double m1 = prototypeMagnitudeSquared (p, 1.0);

    const double atDc = 1.0 + c.a1 + c.a2;
    const double atNyquist = 1.0 - c.a1 + c.a2;
    const double d0 = m0 * atDc * atDc;
    const double dN = mN * atNyquist * atNyquist;
    const double r = m1 * denominatorMagnitudeSquared (c, phi0, phi1);
    const double d1 = (r - d0 * phi0 - dN * phi1) / std::max (1.0e-300, 4.0 * phi0 * phi1);

    const double rootD0 = std::sqrt (d0);
    const double rootDN = std::sqrt (std::max (0.0, dN));
    // Here w is b0 + b2, k is b0 - b2 and d1 is -4 b0 b2. At 0 dB the peak gives w = 1 + a2 and k
    // = 1 - a2, so the numerator equals the denominator and the section is the identity. If d1 + w
    // * w is negative, k stays 0 and the fit at the band frequency is no longer exact.
    const double w = (rootD0 + rootDN) * 0.5;
    const double k = std::sqrt (std::max (0.0, d1 + w * w));

    c.b0 = (w + k) * 0.5;
    c.b1 = (rootD0 - rootDN) * 0.5;
    c.b2 = (w - k) * 0.5;
    return c;
}

Coefficients matchedHighPass (double w0, double q) noexcept
{
    Coefficients c = placePoles (w0, q);

    const double s = std::sin (w0 * 0.5);
    const double phi1 = s * s;
    const double phi0 = 1.0 - phi1;

    // A double zero at 0 Hz has the magnitude 4 b0 phi1 at w0, hence the divisor.
    c.b0 = std::sqrt (std::max (0.0, denominatorMagnitudeSquared (c, phi0, phi1))) * q / (4.0 * phi1);
    c.b1 = -2.0 * c.b0;
    c.b2 = c.b0;
    return c;
}

Coefficients inverted (const Coefficients& c) noexcept
{
    // Needs a nonzero b0. The old zeros become the poles, so they must lie inside the unit circle
    // for a stable result.
    const double inv = 1.0 / c.b0;
    return { inv, c.a1 * inv, c.a2 * inv, c.b1 * inv, c.b2 * inv };
}

Coefficients designPrototype (int type, double sampleRate, double f, double q, double gainDb) noexcept
{
    const double w0 = 2.0 * pi * f / sampleRate;
    const double g = std::abs (gainDb);

    switch (type)
    {
        case peak:
        {
            // The peak's gain is A squared, hence the 40: 12 dB gives A = 1.995 and A * A = 3.98.
            const double A = std::pow (10.0, g / 40.0);
            const auto c = matchedDesign ({ 1.0, A / q, 1.0, 1.0, 1.0 / (A * q), 1.0 }, w0);
            return gainDb < 0.0 ? inverted (c) : c;
        }
        case lowShelf:
        {
            const double A = std::pow (10.0, g / 40.0);
            const double rootA = std::sqrt (A);
            const auto c = matchedDesign ({ A, A * rootA / q, A * A, A, rootA / q, 1.0 }, w0);
            return gainDb < 0.0 ? inverted (c) : c;
        }
        case highShelf:
        {
            // Designed as a cut by |gain|, whose poles stay below the band frequency.
            const double h = std::pow (10.0, -g / 40.0);
            const double rootH = std::sqrt (h);
            const auto c = matchedDesign ({ h * h, h * rootH / q, h, 1.0, rootH / q, h }, w0);
            return gainDb > 0.0 ? inverted (c) : c;
        }
        case lowPass:   return matchedDesign ({ 0.0, 0.0, 1.0, 1.0, 1.0 / q, 1.0 }, w0);
        case bandPass:  return matchedDesign ({ 0.0, 1.0 / q, 0.0, 1.0, 1.0 / q, 1.0 }, w0);
        case highPass:  return matchedHighPass (w0, q);
        default:        return {};
    }
}

} // namespace zarnel::farnish
