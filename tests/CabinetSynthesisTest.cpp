/*
 * Checks the cabinet response synthesis from its building blocks up to finished impulse responses.
 * Expected values come from slow direct formulas written here (transfer functions, DFT sums, a
 * second copy of the seeded generator), so an error in the fast code is not repeated in the
 * expectation. The tests go from the transform through filter magnitudes, resonances and
 * microphone factors to `buildImpulseResponse` and its normalisation. Inputs are deterministic,
 * which lets several tests demand exact equality.
 */
#include "dsp/CabinetSynthesis.h"
#include "dsp/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace
{

using namespace zarnel;
using Complex = std::complex<double>;

constexpr double pi = 3.1415926535897932384626433832795;

// Direct evaluation of an analog transfer function at s = j f / f0.
template <typename Fn>
double analog (double f, double f0, Fn&& h)
{
    // Dividing by f0 puts the corner of each prototype at s = j, so the lambdas passed in need no
    // frequency of their own.
    return std::abs (h (Complex (0.0, f / f0)));
}

// Direct DTFT of a real response at one frequency.
Complex dtft (const std::vector<float>& h, double rate, double f)
{
    // One pass over h per frequency, without `cab::fft`, so that it can serve as a reference for
    // code built on the transform.
    Complex sum;

    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar (1.0, -2.0 * pi * f * (double) n / rate);

    return sum;
}

// Mean |X|^2 over the bins of an N-point transform (N = the analysis size for h)
// lying within 200..4000 Hz, by direct DFT.
double bandPowerByDft (const std::vector<float>& h, double rate)
{
    // Starts at 4096 and doubles until the size is at least twice the response: 2048 samples stay
    // at 4096, 4096 samples need 8192 and 5000 samples need 16384.
    size_t n = 4096;

    while (n < 2 * h.size())
        n <<= 1;

    double sum = 0.0;
    int used = 0;

    // DC and the Nyquist bin are left out, the same rule that the `meanPowerInBand` test expects.
    for (size_t k = 1; k < n / 2; ++k)
    {
        const double f = (double) k * rate / (double) n;

        if (f >= 200.0 && f <= 4000.0)
        {
            sum += std::norm (dtft (h, rate, f));
            ++used;
        }
    }

    // Needs at least one bin in the band. At 44.1 kHz and n = 4096 the bins are 10.77 Hz apart, so
    // bins 19 to 371 are averaged.
    return sum / used;
}

// Sum of squares over the half-open range from..to, with `to` cut at the end of h, accumulated in
// double to keep small tail samples from being lost.
double energy (const std::vector<float>& h, size_t from, size_t to)
{
    double e = 0.0;

    for (size_t n = from; n < to && n < h.size(); ++n)
        e += (double) h[n] * h[n];

    return e;
}

cab::MicSetup mic (int kind, float position, float distance, float size)
{
    cab::MicSetup m;
    m.kind = kind;
    m.position = position;
    m.distance = distance;
    m.size = size;
    return m;
}

//==============================================================================
TEST (CabinetSynthesis, FftMatchesDirectDftAndRoundTrips)
{
    std::vector<Complex> input (32);
    // A fixed seed makes the input the same on each run. The generator relies on unsigned
    // wrap-around, and the shift drops its low 8 bits, which are the least random ones; the
    // remaining 24 bits map to -0.5 up to just below 0.5.
    uint32_t x = 12345;

    for (auto& v : input)
    {
        x = x * 1664525u + 1013904223u;
        const double re = (double) (x >> 8) / 16777216.0 - 0.5;
        x = x * 1664525u + 1013904223u;
        v = Complex (re, (double) (x >> 8) / 16777216.0 - 0.5);
    }

    auto data = input;
    cab::fft (data, false);

    const size_t n = input.size();

    for (size_t k = 0; k < n; ++k)
    {
        Complex expected;

        // The negative exponent and the missing scale factor fix the forward convention: e^(-j 2
        // pi k i / n), unscaled.
        for (size_t i = 0; i < n; ++i)
            expected += input[i] * std::polar (1.0, -2.0 * pi * (double) (k * i) / (double) n);

        EXPECT_NEAR (data[k].real(), expected.real(), 1e-12) << k;
        EXPECT_NEAR (data[k].imag(), expected.imag(), 1e-12) << k;
    }

    // Coming back to the input without a correction here means the inverse must carry the whole 1
    // / n factor.
    cab::fft (data, true);

    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR (std::abs (data[i] - input[i]), 0.0, 1e-14) << i;

    // Sizes that are not a power of two are left alone.
    std::vector<Complex> odd { 1.0, 2.0, 3.0 };
    cab::fft (odd, false);
    EXPECT_EQ (odd, (std::vector<Complex> { 1.0, 2.0, 3.0 }));
}

TEST (CabinetSynthesis, PrototypeMagnitudesMatchTheirTransferFunctions)
{
    enum Kind { peak, highShelf, lowPass };

    // `q` is not read for shelves, whose formula has a fixed 0.707, and `dB` has no effect on
    // low-passes, so those columns hold 0.
    struct Case
    {
        Kind kind;
        double f, f0, q, dB;
    };

    const Case cases[] = {
        { peak,      1000.0, 1000.0, 1.6,   5.0 },
        { peak,       700.0, 1000.0, 0.9,  -4.0 },
        { peak,      5500.0, 2000.0, 3.5, -2.2 },
        { peak,        30.0,  120.0, 0.8,   9.0 },
        { highShelf,  100.0, 6000.0, 0.0,  -5.0 },
        { highShelf, 6000.0, 6000.0, 0.0,  -5.0 },
        { highShelf, 15000.0, 9000.0, 0.0,  2.5 },
        { lowPass,   1000.0, 5000.0, 0.6,   0.0 },
        { lowPass,   4800.0, 4800.0, 0.75,  0.0 },
        { lowPass,  12000.0, 4000.0, 0.7,   0.0 },
    };

    for (const auto& c : cases)
    {
        // The square root of the linear gain. At f0 the peak's s * s + 1 vanishes, leaving (a / q)
        // / (1 / (a q)) = a * a: for 5 dB, a is 1.334 and a * a is 1.778. The shelf gives 1 far
        // below f0, a at f0 (half its dB) and a * a far above.
        const double a = std::pow (10.0, c.dB / 40.0);
        double expected = 0.0, actual = 0.0;

        switch (c.kind)
        {
            case peak:
                expected = analog (c.f, c.f0, [&] (Complex s) { return (s * s + s * a / c.q + 1.0) / (s * s + s / (a * c.q) + 1.0); });
                actual = cab::peakMagnitude (c.f, c.f0, c.q, c.dB);
                break;
            case highShelf:
                expected = analog (c.f, c.f0, [&] (Complex s) { return a * (a * s * s + s * std::sqrt (a) / 0.707 + 1.0) / (s * s + s * std::sqrt (a) / 0.707 + a); });
                actual = cab::highShelfMagnitude (c.f, c.f0, c.dB);
                break;
            case lowPass:
                expected = analog (c.f, c.f0, [&] (Complex s) { return 1.0 / (s * s + s / c.q + 1.0); });
                actual = cab::lowPassMagnitude (c.f, c.f0, c.q);
                break;
        }

        // The tolerance is relative, so strongly attenuated points are held to the same precision
        // as those near unity.
        EXPECT_NEAR (actual, expected, 1e-12 * expected) << c.kind << " f " << c.f << " f0 " << c.f0;
    }

    // Landmarks: a peak reaches its gain at f0, a shelf its gain far above f0,
    // a second-order low-pass reaches Q at f0.
    EXPECT_NEAR (20.0 * std::log10 (cab::peakMagnitude (2700.0, 2700.0, 1.6, 6.0)), 6.0, 1e-9);
    // 10 MHz is over 1600 times the corner frequency, which stands in for the limit at infinity.
    EXPECT_NEAR (20.0 * std::log10 (cab::highShelfMagnitude (1.0e7, 6000.0, -5.0)), -5.0, 1e-3);
    EXPECT_NEAR (cab::lowPassMagnitude (4300.0, 4300.0, 0.75), 0.75, 1e-12);
}

TEST (CabinetSynthesis, ResonancesFollowTheSeededXorshift)
{
    // A second implementation of the generator and of the mapping from its draws to resonances. A
    // change to either in the library alters the sound of each seed and fails here.
    auto independent = [] (int seed)
    {
        // The cast to 32 bits comes first, so a negative seed wraps (-7 becomes 4294967289). The
        // product is formed in 64 bits and then cut to its low 32 bits.
        uint32_t s = (uint32_t) ((uint64_t) (uint32_t) seed * 2654435761ull + 2654435769ull);
        auto next = [&s]
        {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            // Dividing by 2^32 keeps the draw below 1, which the strict upper bounds further down
            // depend on.
            return (double) s / 4294967296.0;
        };

        std::vector<cab::Resonance> list;

        // The order of the draws is part of the result: frequency, gain, then q, one draw each.
        // Swapping two of these statements would hand each the other's random number.
        for (int i = 0; i < 7; ++i)
        {
            cab::Resonance r;
            // Resonance i starts 0.55 octaves above the one before and moves up by less than 0.4
            // octaves, so the ranges cannot overlap. The first lies in 900 to 1188 Hz and the
            // second starts at 1318 Hz.
            r.frequency = 900.0 * std::pow (2.0, 0.4 * next() + 0.55 * i);
            r.gainDb = 2.2 * (2.0 * next() - 1.0);
            r.q = 3.0 + 4.0 * next();
            list.push_back (r);
        }

        return list;
    };

    // One positive and one negative seed, the latter to cover the wrap-around in the cast.
    for (int seed : { 41, -7 })
    {
        const auto expected = independent (seed);
        const auto actual = cab::makeResonances (seed);
        ASSERT_EQ (actual.size(), 7u);

        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_DOUBLE_EQ (actual[i].frequency, expected[i].frequency) << seed << " " << i;
            EXPECT_DOUBLE_EQ (actual[i].gainDb, expected[i].gainDb) << seed << " " << i;
            EXPECT_DOUBLE_EQ (actual[i].q, expected[i].q) << seed << " " << i;
        }
    }

    // Checks the ranges for the seeds really in the table. Lower limits are inclusive and upper
    // ones exclusive because a draw is below 1; the gain can come arbitrarily close to either end
    // of its range, hence the bound on its absolute value.
    for (const auto& model : cab::models())
    {
        const auto res = cab::makeResonances (model.seed);

        for (size_t i = 0; i < res.size(); ++i)
        {
            const double low = 900.0 * std::pow (2.0, 0.55 * (double) i);
            EXPECT_GE (res[i].frequency, low);
            EXPECT_LT (res[i].frequency, low * std::pow (2.0, 0.4));
            EXPECT_LE (std::abs (res[i].gainDb), 2.2);
            EXPECT_GE (res[i].q, 3.0);
            EXPECT_LT (res[i].q, 7.0);
        }
    }
}

TEST (CabinetSynthesis, MicrophoneColourAndDistanceFactors)
{
    const auto& model = cab::models()[3];
    const auto res = cab::makeResonances (model.seed);

    // The magnitude of a mic kind divided by that of the uncoloured kind 3 is exactly
    // the kind's colour times its proximity boost.
    struct Case
    {
        int kind;
        float distance;
    };

    const Case cases[] = { { 0, 0.0f }, { 0, 1.0f }, { 1, 0.0f }, { 1, 0.4f }, { 2, 0.0f }, { 2, 1.0f } };

    // Both magnitudes in the ratio use the same model, resonances, position, distance and size, so
    // everything that does not depend on the kind cancels out.
    for (const auto& c : cases)
    {
        // The boost in dB at distance 0, per kind. It falls with the square of the remaining
        // closeness: kind 1 at distance 0.4 gets 9 * 0.6 * 0.6 = 3.24 dB, and at distance 1 the
        // boost is 0 dB, leaving the colour alone.
        const double y = c.kind == 0 ? 6.0 : (c.kind == 1 ? 9.0 : 3.0);
        const double boostDb = y * (1.0 - c.distance) * (1.0 - c.distance);

        for (double f : { 60.0, 120.0, 900.0, 5500.0, 12000.0 })
        {
            double colour = 1.0;

            // Kind 1 uses a first-order roll-off at 4 kHz, 1 / hypot (1, f / 4000), not the
            // second-order `lowPassMagnitude`: at 12 kHz it gives 1 / sqrt (10), about 0.316.
            if (c.kind == 0)
                colour = cab::lowPassMagnitude (f, 13000.0, 0.7) * cab::peakMagnitude (f, 5500.0, 1.4, 4.0);
            else if (c.kind == 1)
                colour = (1.0 / std::hypot (1.0, f / 4000.0)) * cab::highShelfMagnitude (f, 7000.0, -6.0);
            else
                colour = cab::highShelfMagnitude (f, 9000.0, 2.5);

            const double expected = colour * cab::peakMagnitude (f, 120.0, 0.8, boostDb);
            const double ratio = cab::modelMagnitude (f, model, mic (c.kind, 0.3f, c.distance, 0.5f), res)
                               / cab::modelMagnitude (f, model, mic (3, 0.3f, c.distance, 0.5f), res);
            EXPECT_NEAR (ratio, expected, 1e-12 * expected) << c.kind << " " << c.distance << " " << f;
        }
    }

    // Distance 1 puts the 6 kHz shelf at -5 dB: compared with distance 0 on an
    // uncoloured mic, far above 6 kHz the ratio tends to -5 dB.
    const double far = cab::modelMagnitude (18000.0, model, mic (3, 0.3f, 1.0f, 0.5f), res)
                     / cab::modelMagnitude (18000.0, model, mic (3, 0.3f, 0.0f, 0.5f), res);
    // 18 kHz is three times the corner, where the shelf has reached about -4.93 dB, so the
    // tolerance has to allow for the part still missing.
    EXPECT_NEAR (20.0 * std::log10 (far), -5.0, 0.3);

    // Out-of-range controls are clamped to 0..1.
    EXPECT_EQ (cab::modelMagnitude (500.0, model, mic (0, 2.0f, -1.0f, 5.0f), res),
               cab::modelMagnitude (500.0, model, mic (0, 1.0f, 0.0f, 1.0f), res));
}

TEST (CabinetSynthesis, ResponseLengthFinitenessAndUnitBandPower)
{
    struct Case
    {
        double rate;
        size_t length;
        int model;
        cab::MicSetup mic;
    };

    // The lengths are 40 ms taken up to the next power of two: 44.1 kHz gives 1764 samples, so
    // 2048, and 96 kHz gives 3840, so 4096. The rows also go through the four mic kinds and the
    // end points of the controls.
    const Case cases[] = {
        { 44100.0, 2048, 6, mic (0, 0.3f, 0.1f, 0.5f) },
        { 48000.0, 2048, 0, mic (1, 0.0f, 1.0f, 0.0f) },
        { 96000.0, 4096, 4, mic (2, 1.0f, 0.0f, 1.0f) },
        { 88200.0, 4096, 2, mic (3, 0.5f, 0.5f, 0.5f) },
        { 22050.0, 1024, 1, mic (0, 0.7f, 0.3f, 0.2f) },
    };

    for (const auto& c : cases)
    {
        const auto h = cab::buildImpulseResponse (cab::models()[(size_t) c.model], c.mic, c.rate);
        ASSERT_EQ (h.size(), c.length) << c.rate;

        // Checked before the power, since a single NaN would spread through the sums and hide
        // where it came from.
        for (float v : h)
            ASSERT_TRUE (std::isfinite (v)) << c.rate;

        // Measured twice: by the direct DFT, and by the library's own `bandPower`, which must
        // agree with it.
        EXPECT_NEAR (bandPowerByDft (h, c.rate), 1.0, 1e-4) << c.rate;
        EXPECT_NEAR (cab::bandPower (h, c.rate), 1.0, 1e-4) << c.rate;

        // The raised-cosine fade brings the end down to nothing.
        EXPECT_LT (std::abs (h.back()), 1e-3f * std::abs (h[0]) + 1e-6f) << c.rate;
    }

    // Rates too low for a 40 ms response give one sample.
    EXPECT_EQ (cab::buildImpulseResponse (cab::models()[0], cab::MicSetup(), 40.0).size(), 1u);
    // A rate of zero has no usable time scale; the result is then a single unit sample, which
    // passes audio unchanged when convolved.
    EXPECT_EQ (cab::buildImpulseResponse (cab::models()[0], cab::MicSetup(), 0.0), std::vector<float> { 1.0f });
}

TEST (CabinetSynthesis, ResponseIsMinimumPhaseWithTheModelMagnitude)
{
    // Closed two-speaker model, mic on the grille: the extra arrivals are weak, so the
    // response's magnitude follows the model's.
    const auto& model = cab::models()[3];
    const auto m = mic (0, 0.3f, 0.0f, 0.5f);
    const auto res = cab::makeResonances (model.seed);
    const double rate = 48000.0;
    const auto h = cab::buildImpulseResponse (model, m, rate);
    ASSERT_EQ (h.size(), 2048u);

    // Normalisation scales the response by one constant, which shows up as a fixed dB offset from
    // the model. Taking the offset at 1 kHz as reference leaves just the shape to compare.
    const double ref = cab::magnitudeDbAt (h, rate, 1000.0) - 20.0 * std::log10 (cab::modelMagnitude (1000.0, model, m, res));

    for (double f : { 150.0, 300.0, 600.0, 1500.0, 2400.0, 3700.0, 5000.0, 8000.0 })
    {
        const double shape = cab::magnitudeDbAt (h, rate, f) - 20.0 * std::log10 (cab::modelMagnitude (f, model, m, res));
        EXPECT_NEAR (shape, ref, 1.0) << f;
    }

    // A linear-phase response with the same magnitude, centred in the same length.
    const size_t n = h.size();
    std::vector<Complex> spectrum (n);

    for (size_t k = 0; k <= n / 2; ++k)
    {
        // The floor of 1 Hz keeps the DC bin from evaluating the model at zero frequency.
        const double f = std::max ((double) k * rate / (double) n, 1.0);
        const double mag = cab::modelMagnitude (f, model, m, res);
        // A phase of -pi k equals -2 pi k (n / 2) / n, so the centre of the response lands on
        // sample 1024 of 2048.
        spectrum[k] = std::polar (mag, -pi * (double) k);     // delay of n / 2 samples

        // The upper half mirrors the lower as complex conjugates, which makes the inverse
        // transform real. Bins 0 and n / 2 are their own mirror images and must not be written
        // twice.
        if (k > 0 && k < n / 2)
            spectrum[n - k] = std::conj (spectrum[k]);
    }

    cab::fft (spectrum, true);
    std::vector<float> linear (n);

    for (size_t i = 0; i < n; ++i)
        linear[i] = (float) spectrum[i].real();

    // About 144 samples, far ahead of the linear-phase centre at 21.3 ms.
    const size_t early = (size_t) (rate * 0.003); // first 3 ms
    // Fractions of each response's own energy, because `h` is normalised and `linear` is not.
    const double minFraction = energy (h, 0, early) / energy (h, 0, n);
    const double linFraction = energy (linear, 0, early) / energy (linear, 0, n);

    // Equal magnitudes leave phase as the main difference: minimum phase packs the energy at the
    // start, while the linear-phase version has hardly begun by then.
    EXPECT_GT (minFraction, 0.9);
    EXPECT_LT (linFraction, 0.01);
}

TEST (CabinetSynthesis, DeterministicAndDistinct)
{
    const auto& list = cab::models();
    const cab::MicSetup defaultMic;
    std::vector<std::vector<float>> responses;

    for (const auto& model : list)
    {
        const auto a = cab::buildImpulseResponse (model, defaultMic, 44100.0);
        const auto b = cab::buildImpulseResponse (model, defaultMic, 44100.0);
        // Compared sample by sample without tolerance: building must not depend on earlier calls
        // or on hidden random state.
        EXPECT_EQ (a, b) << model.name;
        responses.push_back (a);
    }

    // Sums the absolute differences and requires more than 1e-3, so rounding noise alone does not
    // count as a difference. Both vectors must have the same length; that holds here because the
    // responses share one sample rate.
    auto differ = [] (const std::vector<float>& a, const std::vector<float>& b)
    {
        double diff = 0.0;

        for (size_t i = 0; i < a.size(); ++i)
            diff += std::abs ((double) a[i] - b[i]);

        return diff > 1e-3;
    };

    for (size_t i = 0; i < responses.size(); ++i)
        for (size_t j = i + 1; j < responses.size(); ++j)
            EXPECT_TRUE (differ (responses[i], responses[j])) << list[i].name << " vs " << list[j].name;

    // Every microphone control changes the sound; an unknown kind differs from all three.
    const auto& model = list[5];
    // Kind 0 with middling settings. Each variant below changes exactly one of its fields, so a
    // failure points to the control that has no effect.
    const auto base = cab::buildImpulseResponse (model, mic (0, 0.3f, 0.1f, 0.5f), 44100.0);
    const cab::MicSetup variants[] = { mic (1, 0.3f, 0.1f, 0.5f), mic (2, 0.3f, 0.1f, 0.5f), mic (3, 0.3f, 0.1f, 0.5f),
                                       mic (0, 0.8f, 0.1f, 0.5f), mic (0, 0.3f, 0.6f, 0.5f), mic (0, 0.3f, 0.1f, 0.9f) };

    for (const auto& v : variants)
        EXPECT_TRUE (differ (base, cab::buildImpulseResponse (model, v, 44100.0)))
            << v.kind << " " << v.position << " " << v.distance << " " << v.size;

    // Speaker counts are clamped to 1..4.
    auto many = model;
    // This model has 4 speakers in the table, so 9 clamped to 4 must reproduce its earlier
    // response exactly.
    many.speakers = 9;
    EXPECT_EQ (cab::buildImpulseResponse (many, defaultMic, 44100.0), responses[5]);

    // The same check at the low end: this entry has 1 speaker, and 0 must be raised to 1.
    auto none = list[1];
    none.speakers = 0;
    EXPECT_EQ (cab::buildImpulseResponse (none, defaultMic, 44100.0), responses[1]);
}

TEST (CabinetSynthesis, NormalisationAndSingleFrequencyEvaluation)
{
    // All-zero and empty responses are left unchanged.
    std::vector<float> zeros (300, 0.0f);
    // Silence has zero band power, so there is no finite gain that would bring it to 1.
    cab::normaliseImpulseResponse (zeros, 44100.0);
    EXPECT_EQ (zeros, std::vector<float> (300, 0.0f));

    std::vector<float> empty;
    cab::normaliseImpulseResponse (empty, 44100.0);
    EXPECT_TRUE (empty.empty());
    EXPECT_EQ (cab::bandPower (empty, 44100.0), 0.0);

    // An arbitrary response ends up with unit band power.
    std::vector<float> h (5000);
    uint32_t x = 99;

    for (size_t i = 0; i < h.size(); ++i)
    {
        x = x * 1664525u + 1013904223u;
        // Noise within +-1.5 that decays by a factor of e every 800 samples, leaving about 0.2 %
        // at the end. Its level and its length of 5000, not a power of two, are unrelated to what
        // the synthesis produces.
        h[i] = (float) (((double) (x >> 8) / 16777216.0 - 0.5) * std::exp (-(double) i / 800.0) * 3.0);
    }

    cab::normaliseImpulseResponse (h, 48000.0);
    EXPECT_NEAR (bandPowerByDft (h, 48000.0), 1.0, 1e-4);

    // A scaled impulse has flat power: it becomes a unit impulse.
    std::vector<float> impulse { 0.25f, 0.0f, 0.0f };
    cab::normaliseImpulseResponse (impulse, 44100.0);
    // A 0.25 impulse has power 0.0625 at each frequency, so the gain is 1 / sqrt (0.0625) = 4.
    EXPECT_NEAR (impulse[0], 1.0f, 1e-6f);

    // magnitudeDbAt against the direct DTFT.
    for (double f : { 20.0, 440.0, 3000.0, 15000.0 })
        EXPECT_NEAR (cab::magnitudeDbAt (h, 48000.0, f), 20.0 * std::log10 (std::abs (dtft (h, 48000.0, f))), 1e-3) << f;

    EXPECT_NEAR (cab::magnitudeDbAt ({ 0.5f }, 44100.0, 1000.0), 20.0 * std::log10 (0.5), 1e-5);
    // An empty response reports a finite floor of -180 dB, not the minus infinity of log (0).
    EXPECT_EQ (cab::magnitudeDbAt ({}, 44100.0, 1000.0), -180.0f);
}

TEST (CabinetSynthesis, MeanPowerInBandUsesTheInclusiveBand)
{
    // Bins 1 to 3 have powers 2, 4 and 9. The large values at DC and at bin 4 are traps: at 8 kHz
    // bin 4 sits on 4 kHz, inside the band, yet as the Nyquist bin it must not count, or the mean
    // would jump from 5 to over 600.
    const std::vector<Complex> spectrum { 100.0, Complex (1.0, 1.0), 2.0, 3.0, 50.0, 3.0, 2.0, Complex (1.0, -1.0) };

    struct Case
    {
        double rate;
        double expected;
    };

    const Case cases[] = {
        { 8000.0, (2.0 + 4.0 + 9.0) / 3.0 }, // bins 1..3 at 1, 2, 3 kHz
        { 1600.0, (2.0 + 4.0 + 9.0) / 3.0 }, // 200, 400, 600 Hz: 200 included
        { 32000.0, 2.0 },                    // only 4 kHz (bin 1) included
        { 40000.0, 0.0 },                    // first bin above the band
        { 100.0, 0.0 },                      // all below the band
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (cab::meanPowerInBand (spectrum, c.rate), c.expected) << c.rate;

    // With two bins nothing lies strictly between DC and Nyquist, so the mean over no bins must
    // come out as 0.
    EXPECT_EQ (cab::meanPowerInBand (std::vector<Complex> { 1.0, 1.0 }, 1000.0), 0.0);
}

} // namespace
