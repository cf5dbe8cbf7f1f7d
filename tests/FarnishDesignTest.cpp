#include "dsp/Farnish.h"
#include "dsp/FarnishDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{

using zarnel::Farnish;
namespace fd = zarnel::farnish;

constexpr double pi = 3.14159265358979323846;

/** |H (e^jw)| of a double-precision section. */
double digitalMagnitude (const fd::Coefficients& c, double w)
{
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

double sectionMagnitude (const zarnel::BiquadSection& s, double w)
{
    return digitalMagnitude ({ s.b0, s.b1, s.b2, s.a1, s.a2 }, w);
}

/** The analog prototypes in their textbook form, with the signed amplitude A = 10^(g / 40)
    (a cut is the same formula with A < 1), at the normalised frequency omega. */
double analogMagnitude (int type, double q, double gainDb, double omega)
{
    const std::complex<double> s (0.0, omega);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double rootA = std::sqrt (A);

    switch (type)
    {
        case fd::peak:      return std::abs ((s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0));
        case fd::lowShelf:  return std::abs (A * (s * s + s * (rootA / q) + A) / (A * s * s + s * (rootA / q) + 1.0));
        case fd::highShelf: return std::abs (A * (A * s * s + s * (rootA / q) + 1.0) / (s * s + s * (rootA / q) + A));
        case fd::lowPass:   return std::abs (1.0 / (s * s + s / q + 1.0));
        case fd::highPass:  return std::abs (s * s / (s * s + s / q + 1.0));
        case fd::bandPass:  return std::abs ((s / q) / (s * s + s / q + 1.0));
        default:            return 1.0;
    }
}

//==============================================================================
TEST (FarnishDesign, MatchedSectionEqualsTheAnalogPrototypeAtDcBandFrequencyAndNyquist)
{
    struct Case { int type; double gainDb; };
    const Case cases[] = { { fd::peak, 12.0 }, { fd::peak, -12.0 }, { fd::peak, 3.0 },
                           { fd::lowShelf, 12.0 }, { fd::lowShelf, -9.0 },
                           { fd::highShelf, 12.0 }, { fd::highShelf, -9.0 },
                           { fd::lowPass, 0.0 }, { fd::bandPass, 0.0 } };

    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
            for (double f : { 60.0, 1000.0, 6000.0, 15000.0 })
                for (double q : { 0.5, 0.7071, 2.0, 6.0 })
                {
                    const auto d = fd::designPrototype (c.type, rate, f, q, c.gainDb);
                    const double w0 = 2.0 * pi * f / rate;
                    const auto where = ::testing::Message() << "type " << c.type << " gain " << c.gainDb
                                                            << " f " << f << " q " << q << " rate " << rate;

                    for (auto [w, omega] : { std::pair { 0.0, 0.0 }, { w0, 1.0 }, { pi, pi / w0 } })
                    {
                        const double expected = analogMagnitude (c.type, q, c.gainDb, omega);
                        EXPECT_NEAR (digitalMagnitude (d, w), expected, 1e-7 + 1e-7 * expected)
                            << where << " at w " << w;
                    }
                }
}

TEST (FarnishDesign, HighPassHasItsPrototypeGainAtTheBandFrequencyAndNoneAtDc)
{
    for (double rate : { 8000.0, 48000.0, 192000.0 })
        for (double f : { 20.0, 100.0, 1000.0, 0.45 * rate })
            for (double q : { 0.3, 0.7071, 2.0, 10.0 })
            {
                const auto d = fd::designPrototype (fd::highPass, rate, f, q, 0.0);
                const double w0 = 2.0 * pi * f / rate;
                EXPECT_NEAR (digitalMagnitude (d, w0), q, 1e-6 * q) << f << " " << q << " " << rate;
                EXPECT_NEAR (digitalMagnitude (d, 0.0), 0.0, 1e-12);
                EXPECT_DOUBLE_EQ (d.b1, -2.0 * d.b0);
                EXPECT_DOUBLE_EQ (d.b2, d.b0);
            }
}

TEST (FarnishDesign, PolesFollowImpulseInvariance)
{
    // A pole pair s = w (-zeta +- j sqrt (1 - zeta^2)) maps to z = e^(sT).
    for (double w : { 0.01, 0.5, 2.0 })
        for (double q : { 0.3, 0.5, 0.7071, 5.0 })
        {
            const auto c = fd::placePoles (w, q);
            const double zeta = 0.5 / q;
            const std::complex<double> root = std::sqrt (std::complex<double> (zeta * zeta - 1.0, 0.0));
            const auto p1 = std::exp (w * (-zeta + root)), p2 = std::exp (w * (-zeta - root));
            EXPECT_NEAR (c.a1, -(p1 + p2).real(), 1e-12);
            EXPECT_NEAR (c.a2, (p1 * p2).real(), 1e-12);
        }
}

TEST (FarnishDesign, BoostAndCutOfTheSameBandCascadeFlat)
{
    for (int type : { fd::peak, fd::lowShelf, fd::highShelf })
        for (double f : { 80.0, 1000.0, 12000.0 })
        {
            const auto boost = fd::designPrototype (type, 48000.0, f, 1.3, 12.0);
            const auto cut = fd::designPrototype (type, 48000.0, f, 1.3, -12.0);

            for (double w = 0.001; w < pi; w *= 1.7)
                EXPECT_NEAR (digitalMagnitude (boost, w) * digitalMagnitude (cut, w), 1.0, 1e-9) << type << " " << f << " " << w;
        }

    // The same through the band designer, in single precision.
    Farnish a, b;
    a.prepare (48000.0);
    b.prepare (48000.0);
    Farnish::Band band;
    band.freqHz = 1500.0f;
    band.q = 2.0f;
    a.designBand (3, band, 12.0f);
    b.designBand (3, band, -12.0f);

    for (float f = 20.0f; f < 21600.0f; f *= 1.3f)
        EXPECT_NEAR (a.bandResponseDb (3, f) + b.bandResponseDb (3, f), 0.0f, 2e-3f) << f;
}

//==============================================================================
TEST (FarnishDesign, PassSlopesCascadeButterworthStages)
{
    // Each pass stage is a pole pair at the band frequency: a2 = exp (-w0 / stageQ).
    constexpr double rate = 48000.0, f = 100.0;
    const double w0 = 2.0 * pi * f / rate;

    for (int type : { fd::lowPass, fd::highPass })
        for (int slope = 0; slope <= 3; ++slope)
            for (float bandQ : { 0.7071f, 1.5f })
            {
                Farnish eq;
                eq.prepare (rate);
                Farnish::Band band;
                band.type = type;
                band.freqHz = (float) f;
                band.q = bandQ;
                band.slope = slope;
                eq.designBand (2, band, 0.0f);

                const int n = slope + 1;
                ASSERT_EQ (eq.getStageCount (2), n);
                EXPECT_TRUE (eq.isBandActive (2));

                for (int j = 0; j < n; ++j)
                {
                    double expected = 1.0 / (2.0 * std::sin ((2 * j + 1) * pi / (4.0 * n)));
                    if (j == 0)
                        expected *= bandQ / 0.70710677;

                    const double measured = -w0 / std::log ((double) eq.getSection (0, 2, j).a2);
                    EXPECT_NEAR (measured, expected, 2e-4 * expected) << "type " << type << " slope " << slope << " stage " << j;
                }
            }

    // The values of a 48 dB/oct high-pass, written out.
    const double written[] = { 2.5629, 0.9000, 0.6013, 0.5098 };
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR (1.0 / (2.0 * std::sin ((2 * j + 1) * pi / 16.0)), written[j], 1e-4);
}

TEST (FarnishDesign, QMappingEnds)
{
    struct Case { int type; float atZero, atOne; };
    const Case cases[] = { { 0, 0.2f, 10.0f }, { 1, 0.5f, 2.0f }, { 2, 0.5f, 2.0f }, { 3, 0.3f, 2.0f },
                           { 4, 0.3f, 2.0f },  { 5, 0.3f, 29.99999f }, { 6, 0.3f, 2.0f }, { 7, 0.707f, 0.707f },
                           { -1, 0.2f, 10.0f }, { 8, 0.2f, 10.0f } };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (Farnish::qFromNormalised (c.type, 0.0f), c.atZero, 1e-5f * c.atZero) << c.type;
        EXPECT_NEAR (Farnish::qFromNormalised (c.type, 1.0f), c.atOne, 2e-6f * c.atOne) << c.type;
        EXPECT_EQ (Farnish::qFromNormalised (c.type, -1.0f), Farnish::qFromNormalised (c.type, 0.0f));
        EXPECT_EQ (Farnish::qFromNormalised (c.type, 2.0f), Farnish::qFromNormalised (c.type, 1.0f));
    }
}

TEST (FarnishDesign, ShelfQFromSlope)
{
    auto expected = [] (double slope, double gainDb)
    {
        const double A = std::pow (10.0, std::min (24.0, std::max (-24.0, gainDb)) / 40.0);
        const double s = std::min (5.0, std::max (0.1, slope));
        const double t = std::max (0.0, (1.0 / s - 1.0) * (A + 1.0 / A) + 2.0);
        return 1.0 / std::max (2.0 / 3.0, std::sqrt (t));
    };

    for (float slope : { -1.0f, 0.1f, 0.5f, 1.0f, 1.7f, 2.0f, 5.0f, 9.0f })
        for (float gain : { -40.0f, -24.0f, -6.0f, 0.0f, 3.0f, 24.0f, 30.0f })
        {
            const float q = Farnish::shelfQFromSlope (slope, gain);
            EXPECT_NEAR (q, expected (slope, gain), 1e-5) << slope << " " << gain;
            EXPECT_LE (q, 1.5f);
        }

    EXPECT_NEAR (Farnish::shelfQFromSlope (1.0f, 12.0f), 0.70710678f, 1e-6f);
}

//==============================================================================
TEST (FarnishDesign, BandFrequencyIsClampedForTheDesign)
{
    struct Case { double rate; float asked, designed; };
    const Case cases[] = { { 48000.0, 5.0f, 20.0f }, { 44100.0, 30000.0f, 19845.0f }, { 8000.0, 3900.0f, 3600.0f } };

    for (const auto& c : cases)
    {
        Farnish a, b;
        a.prepare (c.rate);
        b.prepare (c.rate);
        Farnish::Band band;
        band.gainDb = 6.0f;
        band.freqHz = c.asked;
        a.designBand (2, band, 6.0f);
        band.freqHz = c.designed;
        b.designBand (2, band, 6.0f);

        const auto& x = a.getSection (0, 2, 0);
        const auto& y = b.getSection (0, 2, 0);
        EXPECT_FLOAT_EQ (x.b0, y.b0);
        EXPECT_FLOAT_EQ (x.b1, y.b1);
        EXPECT_FLOAT_EQ (x.a1, y.a1);
        EXPECT_FLOAT_EQ (x.a2, y.a2);
    }
}

TEST (FarnishDesign, ActivityAndBandResponses)
{
    Farnish eq;
    eq.prepare (48000.0);
    Farnish::Band band;

    band.gainDb = 0.04f;
    eq.designBand (2, band, 0.04f);
    EXPECT_FALSE (eq.isBandActive (2));
    EXPECT_EQ (eq.bandResponseDb (2, 1000.0f), 0.0f);

    band.dynamic = true;
    eq.designBand (2, band, 0.04f);
    EXPECT_TRUE (eq.isBandActive (2));

    band = {};
    band.type = fd::bandPass;
    eq.designBand (3, band, 0.0f);
    EXPECT_TRUE (eq.isBandActive (3));
    EXPECT_NEAR (eq.bandResponseDb (3, 1000.0f), 0.0f, 1e-3f);
    EXPECT_LT (eq.bandResponseDb (3, 100.0f), -12.0f);

    // Notch: RBJ notch, a deep null at its frequency.
    band.type = fd::notch;
    band.q = 4.0f;
    eq.designBand (4, band, 0.0f);
    EXPECT_LT (eq.bandResponseDb (4, 1000.0f), -60.0f);
    EXPECT_NEAR (eq.bandResponseDb (4, 100.0f), 0.0f, 0.01f);

    // Off keeps the coefficients but answers 0 dB.
    band.type = fd::off;
    eq.designBand (3, band, 0.0f);
    EXPECT_FALSE (eq.isBandActive (3));
    EXPECT_EQ (eq.bandResponseDb (3, 100.0f), 0.0f);
    EXPECT_EQ (eq.getStageCount (3), 1);

    for (int outside : { -1, 7, 100 })
    {
        EXPECT_EQ (eq.bandResponseDb (outside, 1000.0f), 0.0f);
        float re = 0.0f, im = 1.0f;
        eq.bandComplexResponse (outside, 1000.0f, re, im);
        EXPECT_EQ (re, 1.0f);
        EXPECT_EQ (im, 0.0f);
    }

    // A band response is the product of its stages.
    band = {};
    band.type = fd::lowPass;
    band.slope = 2;
    band.freqHz = 2000.0f;
    band.q = 0.7071f;
    eq.designBand (5, band, 0.0f);
    const double w = 2.0 * pi * 3000.0 / 48000.0;
    double product = 1.0;
    for (int j = 0; j < 3; ++j)
        product *= sectionMagnitude (eq.getSection (0, 5, j), w);
    EXPECT_NEAR (eq.bandResponseDb (5, 3000.0f), 20.0 * std::log10 (product), 1e-3);
    // A 36 dB/oct Butterworth low-pass: -3 dB at its frequency, 18 dB per octave per 3 stages far above.
    EXPECT_NEAR (eq.bandResponseDb (5, 2000.0f), -3.01f, 0.05f);
}

TEST (FarnishDesign, NewStagesAndNewlyActiveBandsStartCleared)
{
    Farnish eq;
    eq.prepare (48000.0);
    Farnish::Params p;
    p.bands[6].type = fd::lowPass;
    p.bands[6].slope = 1;
    p.bands[6].freqHz = 3000.0f;
    p.bands[6].q = 0.7071f;
    p.bands[2].gainDb = 0.0f;
    eq.setParams (p);

    std::vector<float> l (256), r (256);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = std::sin (0.3f * (float) i);
    eq.process (l.data(), r.data(), (int) l.size());

    ASSERT_NE (eq.getSection (0, 6, 1).z1, 0.0f);

    // Stages 3 and 4 were not running; whatever they held is cleared before they run.
    auto band = p.bands[6];
    band.slope = 3;
    eq.designBand (6, band, 0.0f);
    EXPECT_EQ (eq.getStageCount (6), 4);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NE (eq.getSection (ch, 6, 0).z1, 0.0f);
        for (int j = 2; j < 4; ++j)
        {
            EXPECT_EQ (eq.getSection (ch, 6, j).z1, 0.0f);
            EXPECT_EQ (eq.getSection (ch, 6, j).z2, 0.0f);
        }
    }

    // A flat peak that becomes active starts from silence.
    ASSERT_FALSE (eq.isBandActive (2));
    eq.designBand (2, p.bands[2], 3.0f);
    EXPECT_TRUE (eq.isBandActive (2));
    EXPECT_EQ (eq.getSection (0, 2, 0).z1, 0.0f);
    EXPECT_EQ (eq.getSection (1, 2, 0).z2, 0.0f);
}

} // namespace
