#pragma once

// Double-precision building blocks for the reference models of the drive pedals' tests.

#include "dsp/BuildingBlocks.h"

#include "tests/support/EffectTestSupport.h"

#include <algorithm>
#include <cmath>

namespace effecttest
{

/** One-pole low-pass y += (x - y) * c, c = 1 - exp (-2 pi f / rate), f at most 0.49 rate. */
struct ReferenceOnePole
{
    double c = 1.0, y = 0.0;

    ReferenceOnePole (double frequency, double rate)
        : c (1.0 - std::exp (-2.0 * 3.14159265358979323846 * std::min (frequency, 0.49 * rate) / rate))
    {
    }

    double operator() (double x) { return y += (x - y) * c; }
};

/** A 15 ms parameter glide whose first target is taken at once. */
struct ReferenceGlide
{
    double c, value = 0.0, target = 0.0;
    bool set = false;

    explicit ReferenceGlide (double rate) : c (1.0 - std::exp (-1.0 / (0.015 * rate))) {}

    void to (double t)
    {
        if (! set)
            value = t;

        set = true;
        target = t;
    }

    double next() { return value += (target - value) * c; }
};

/** The soft clipper tanh (u) above zero and tanh (k u) / k below, evaluated with first-order
    antiderivative anti-aliasing: the mean of the curve between the last two inputs. */
struct ReferenceClipper
{
    double k, previous = 0.0;

    explicit ReferenceClipper (double slope) : k (slope) {}

    double curve (double u) const { return u >= 0.0 ? std::tanh (u) : std::tanh (k * u) / k; }

    static double logCosh (double v)
    {
        v = std::abs (v);
        return v < 20.0 ? std::log (std::cosh (v)) : v - std::log (2.0) + std::exp (-2.0 * v);
    }

    double antiderivative (double u) const { return u >= 0.0 ? logCosh (u) : logCosh (k * u) / (k * k); }

    double operator() (double u)
    {
        const double d = u - previous;
        const double out = std::abs (d) > 1.0e-5 ? (antiderivative (u) - antiderivative (previous)) / d
                                                 : curve (0.5 * (u + previous));
        previous = u;
        return out;
    }
};

/** Where the clipper of the building blocks settles for a large negative input, with the
    given negative slope. */
inline float settledNegativeLimit (double negativeSlope)
{
    zarnel::AsymmetricTanhAdaa clipper;
    clipper.negativeSlope = negativeSlope;
    float settled = 0.0f;

    for (int i = 0; i < 4; ++i)
        settled = clipper.process (-200.0f);

    return settled;
}

/** The largest difference between an effect's left output and a reference model of one
    channel (with set (Params) and operator() per sample), relative to the largest expected
    output; the settings change from a to b halfway. */
template <typename Effect, typename Reference>
double referenceError (const Stereo& input, double sampleRate, Reference ref,
                       const typename Effect::Params& a, const typename Effect::Params& b)
{
    Effect effect;
    effect.prepare (sampleRate);

    const int n = (int) input.left.size(), half = n / 2;
    auto out = input;
    effect.setParams (a);
    effect.process (out.left.data(), out.right.data(), half);
    effect.setParams (b);
    effect.process (out.left.data() + half, out.right.data() + half, n - half);

    double maxError = 0.0, peak = 1.0e-9;

    for (int i = 0; i < n; ++i)
    {
        if (i == 0 || i == half)
            ref.set (i == 0 ? a : b);

        const double expected = ref (input.left[(size_t) i]);
        maxError = std::max (maxError, std::abs (out.left[(size_t) i] - expected));
        peak = std::max (peak, std::abs (expected));
    }

    return maxError / peak;
}

} // namespace effecttest
