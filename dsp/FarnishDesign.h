#pragma once

namespace zarnel::farnish
{

/** Band types of the seven-band equaliser. Any value outside 0..7 designs as the identity. */
enum BandType
{
    peak = 0,
    lowShelf = 1,
    highShelf = 2,
    lowPass = 3,
    highPass = 4,
    notch = 5,
    bandPass = 6,
    off = 7
};

/** One second-order section in double precision, normalised so that a0 = 1. */
struct Coefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** An analog second-order prototype (B0 s^2 + B1 s + B2) / (A0 s^2 + A1 s + A2), with s
    normalised to the band frequency. */
struct Prototype
{
    double B0, B1, B2, A0, A1, A2;
};

/** The denominator of a pole pair at angular frequency w (radians per sample) and pole Q,
    placed by impulse invariance; the numerator is left at the identity. */
Coefficients placePoles (double w, double poleQ) noexcept;

/** The matched second-order design of an analog prototype at w0 = 2 pi f / rate: poles by
    impulse invariance (at most at 0.98 pi), numerator fitted to the prototype's magnitude at
    0 Hz, at the band frequency and at the Nyquist frequency. */
Coefficients matchedDesign (const Prototype& prototype, double w0) noexcept;

/** The matched high-pass at w0: poles at (w0, q) without a frequency limit, a double zero at
    0 Hz, and the prototype's gain q at the band frequency. */
Coefficients matchedHighPass (double w0, double q) noexcept;

/** Swaps numerator and denominator: a boost becomes its mirror-image cut and back. */
Coefficients inverted (const Coefficients& c) noexcept;

/** One section of a band type at frequency f (Hz), Q and gain (dB) at the given rate.
    Peak and the shelves are designed as boosts by |gain| and inverted for the cut; Notch,
    Off and unknown types give the identity. */
Coefficients designPrototype (int type, double sampleRate, double frequencyHz, double q, double gainDb) noexcept;

} // namespace zarnel::farnish
