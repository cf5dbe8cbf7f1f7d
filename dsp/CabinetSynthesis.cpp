/*
 * Builds a speaker cabinet's impulse response from a parametric magnitude curve.
 * buildImpulseResponse samples modelMagnitude on an FFT grid, turns the log magnitudes into a
 * minimum-phase response, then adds delayed copies, a noise tail and a fade before scaling to unit
 * band power. The curve is a product of analog filter magnitudes, so the order of its factors does
 * not matter. Randomness comes from a generator seeded by the model, which keeps the output
 * repeatable.
 */
#include "CabinetSynthesis.h"
#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zarnel::cab
{

namespace
{
    constexpr double pi = 3.1415926535897932384626433832795;
    constexpr double shelfQ = 0.707;
    constexpr double bandLowHz = 200.0;
    constexpr double bandHighHz = 4000.0;
    constexpr double twoTo32 = 4294967296.0;

    // A nonzero state never reaches 0, while a state of 0 would stay 0 for good.
    uint32_t xorshift32 (uint32_t x) noexcept
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }

    double unitInterval (uint32_t x) noexcept
    {
        return (double) x / twoTo32;
    }

    // Clamps to 0..1; NaN gives 0.
    double clampUnit (double x) noexcept
    {
        return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0;
    }

    double lowShelfMagnitude (double f, double f0, double dB) noexcept
    {
        const double a = std::pow (10.0, dB / 40.0);
        const double w = f / f0;
        const double im = w * std::sqrt (a) / shelfQ;
        // Far below f0 this tends to a * a, the full dB gain, and far above it to 1; 6 dB gives a
        // = 1.41 and a gain of 2.0.
        return a * std::hypot (a - w * w, im) / std::hypot (1.0 - a * w * w, im);
    }

    double highPass2Magnitude (double f, double f0, double q) noexcept
    {
        const double w = f / f0;
        return (w * w) / std::hypot (1.0 - w * w, w / q);
    }

    double highPass1Magnitude (double f, double f0) noexcept
    {
        const double w = f / f0;
        return w / std::hypot (1.0, w);
    }

    double lowPass1Magnitude (double f, double f0) noexcept
    {
        const double w = f / f0;
        return 1.0 / std::hypot (1.0, w);
    }

    size_t nextPowerOfTwo (size_t n) noexcept
    {
        size_t p = 1;

        while (p < n)
            p <<= 1;

        return p;
    }

    template <typename Sample>
    double bandPowerOf (const std::vector<Sample>& response, double sampleRate)
    {
        const size_t size = nextPowerOfTwo (std::max<size_t> (4096, 2 * response.size()));
        std::vector<std::complex<double>> spectrum (size);

        for (size_t i = 0; i < response.size(); ++i)
            spectrum[i] = (double) response[i];

        fft (spectrum, false);
        return meanPowerInBand (spectrum, sampleRate);
    }

    // Adds dry, delayed by a fractional number of samples and scaled, onto out.
    void addDelayed (std::vector<double>& out, const std::vector<double>& dry,
                     double delay, double gain) noexcept
    {
        // The negated comparison also rejects a NaN delay, which must not reach the cast to size_t
        // below.
        if (! (delay >= 0.0) || delay >= (double) out.size())
            return;

        const size_t length = out.size();
        const auto whole = (size_t) std::floor (delay);
        const double frac = delay - (double) whole;

        // Linear interpolation: a delay of 31.2 puts 0.8 of each sample at offset 31 and 0.2 at
        // 32. The bound protects the second write. dry must be as long as out and a separate
        // buffer, or echoes would feed on themselves.
        for (size_t k = 0; whole + k + 1 < length; ++k)
        {
            out[whole + k]     += (1.0 - frac) * gain * dry[k];
            out[whole + k + 1] += frac * gain * dry[k];
        }
    }
} // namespace

//==============================================================================
const std::vector<CabinetModel>& models()
{
    static const std::vector<CabinetModel> list {
        //  name               spk  openBk resHz   resQ  presHz   presDb lowPass  midHz   midDb  spacing seed
        { "1x8 Practice",      1,  0.8f,  140.0f, 0.7f, 3200.0f, 5.0f,  6000.0f, 1000.0f, 0.0f,  0.0f,   11 },
        { "1x12 Open Back",    1,  0.9f,  90.0f,  0.8f, 2600.0f, 3.0f,  5200.0f, 500.0f,  -2.0f, 0.0f,   23 },
        { "2x12 Open Back",    2,  0.8f,  95.0f,  0.9f, 2900.0f, 5.0f,  5600.0f, 800.0f,  -1.0f, 0.32f,  37 },
        { "2x12 Closed",       2,  0.0f,  105.0f, 1.2f, 2400.0f, 4.0f,  5000.0f, 600.0f,  -2.0f, 0.32f,  41 },
        { "4x10 Tweed",        4,  0.7f,  110.0f, 0.8f, 2800.0f, 3.0f,  4800.0f, 700.0f,  1.5f,  0.27f,  53 },
        { "4x12 Vintage",      4,  0.0f,  95.0f,  1.3f, 2000.0f, 3.0f,  4300.0f, 450.0f,  -1.0f, 0.32f,  67 },
        { "4x12 Modern",       4,  0.0f,  85.0f,  1.5f, 2700.0f, 6.0f,  4800.0f, 700.0f,  -4.0f, 0.32f,  79 },
    };

    return list;
}

//==============================================================================
double peakMagnitude (double f, double f0, double q, double dB) noexcept
{
    const double a = std::pow (10.0, dB / 40.0);
    const double w = f / f0;
    const double re = 1.0 - w * w;
    // At f0, where re is 0, the ratio is a * a, the full dB gain. A gain of 0 dB makes both terms
    // equal, so the factor is 1 at every frequency.
    return std::hypot (re, w * a / q) / std::hypot (re, w / (a * q));
}

double highShelfMagnitude (double f, double f0, double dB) noexcept
{
    const double a = std::pow (10.0, dB / 40.0);
    const double w = f / f0;
    const double im = w * std::sqrt (a) / shelfQ;
    return a * std::hypot (1.0 - a * w * w, im) / std::hypot (a - w * w, im);
}

double lowPassMagnitude (double f, double f0, double q) noexcept
{
    const double w = f / f0;
    return 1.0 / std::hypot (1.0 - w * w, w / q);
}

//==============================================================================
std::vector<Resonance> makeResonances (int seed)
{
    uint32_t state = (uint32_t) seed * 0x9E3779B1u + 0x9E3779B9u;
    std::vector<Resonance> list;
    list.reserve (7);

    for (int i = 0; i < 7; ++i)
    {
        Resonance r;
        state = xorshift32 (state);
        // Steps of 0.55 octave exceed the random 0.4, so the bands cannot overlap: i = 0 covers
        // 900 to about 1188 Hz and i = 1 starts near 1318 Hz. The three draws must keep their
        // order, or the models change their sound.
        r.frequency = 900.0 * std::pow (2.0, 0.4 * unitInterval (state) + 0.55 * i);
        state = xorshift32 (state);
        r.gainDb = 2.2 * (2.0 * unitInterval (state) - 1.0);
        state = xorshift32 (state);
        r.q = 3.0 + 4.0 * unitInterval (state);
        list.push_back (r);
    }

    return list;
}

double modelMagnitude (double f, const CabinetModel& model, const MicSetup& mic,
                       const std::vector<Resonance>& resonances) noexcept
{
    const double pos  = clampUnit (mic.position);
    const double dist = clampUnit (mic.distance);
    const double size = clampUnit (mic.size);
    const double ob   = clampUnit (model.openBack);

    // A bigger cabinet lowers its resonance.
    const double k = std::pow (2.0, (0.5 - size) * 1.2);
    // Size 0 gives k = 1.52 and size 1 gives 0.66, so a 95 Hz resonance moves between about 144
    // and 63 Hz.
    const double fr = model.resonanceHz * k;

    double m = highPass2Magnitude (f, fr, model.resonanceQ * (1.0 - 0.45 * ob));

    if (ob > 0.0)
        m *= std::pow (highPass1Magnitude (f, 1.8 * fr), ob);

    m *= lowShelfMagnitude (f, 180.0 * k, (size - 0.5) * 6.0);
    m *= highPass1Magnitude (f, 50.0);

    // From centre to edge the corner falls from 1.3 to 0.6 times lowPassHz; the two second-order
    // stages together roll off at 24 dB per octave.
    const double fl = (1.3 - 0.7 * pos) * model.lowPassHz;
    m *= lowPassMagnitude (f, 1.25 * fl, 0.6) * lowPassMagnitude (f, fl, 0.75);

    m *= peakMagnitude (f, (1.0 - 0.15 * pos) * model.presenceHz, 1.6, (1.0 - 0.7 * pos) * model.presenceDb);
    m *= peakMagnitude (f, 1.55 * model.presenceHz, 3.5, -0.7 * model.presenceDb);
    m *= peakMagnitude (f, model.midHz, 0.9, model.midDb);

    for (const auto& r : resonances)
        m *= peakMagnitude (f, r.frequency, r.q, r.gainDb);

    // Stays 0 for an unknown kind, which turns the peak after the switch into a factor of 1.
    double proximityWeight = 0.0;

    switch (mic.kind)
    {
        case 0: // dynamic
            m *= lowPassMagnitude (f, 13000.0, 0.7) * peakMagnitude (f, 5500.0, 1.4, 4.0);
            proximityWeight = 6.0;
            break;
        case 1: // ribbon
            m *= lowPass1Magnitude (f, 4000.0) * highShelfMagnitude (f, 7000.0, -6.0);
            proximityWeight = 9.0;
            break;
        case 2: // condenser
            m *= highShelfMagnitude (f, 9000.0, 2.5);
            proximityWeight = 3.0;
            break;
        default:
            break;
    }

    // Squaring makes the bass boost fade fast with distance: 6 dB on the grille becomes 4.86 dB at
    // dist = 0.1 and 1.5 dB at 0.5.
    m *= peakMagnitude (f, 120.0, 0.8, proximityWeight * (1.0 - dist) * (1.0 - dist));
    m *= highShelfMagnitude (f, 6000.0, -5.0 * dist);
    return m;
}

//==============================================================================
std::vector<float> buildImpulseResponse (const CabinetModel& model, const MicSetup& mic,
                                         double sampleRate)
{
    // Without a usable rate there is nothing to synthesise: pass the signal through.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return { 1.0f };

    const double rate = sampleRate;
    const double cells = std::floor (rate * 0.04);
    const size_t length = cells < 2.0 ? 1 : nextPowerOfTwo ((size_t) cells);

    const auto resonances = makeResonances (model.seed);

    // Real cepstrum of the log magnitude, folded to a causal one, exponentiated back:
    // the minimum-phase response with that magnitude.
    const size_t m = 4 * length;
    // The transform is four times the kept length, so that the cepstrum has room to decay before
    // it wraps round: 8192 points for 2048 samples.
    const size_t half = m / 2;
    std::vector<std::complex<double>> bins (m);

    for (size_t k = 0; k <= half; ++k)
    {
        // Bin 0 is evaluated at 1 Hz, since the high-pass factors are 0 at 0 Hz; the 1e-6 floor
        // keeps the log at or above about -13.8.
        const double f = std::max ((double) k * rate / (double) m, 1.0);
        const double logMag = std::log (std::max (modelMagnitude (f, model, mic, resonances), 1.0e-6));
        bins[k] = logMag;

        // Mirroring makes the spectrum even, so the cepstrum is real. Bins 0 and half are their
        // own mirrors, and for k = 0 the index m - k would lie past the end.
        if (k > 0 && k < half)
            bins[m - k] = logMag;
    }

    fft (bins, true);

    // Folding the upper half onto the lower keeps the real part of the spectrum, the log
    // magnitude, and creates the matching minimum phase as its imaginary part. Entries 0 and half
    // have no partner and must not be doubled.
    for (size_t n = 1; n < half; ++n)
    {
        bins[n] = 2.0 * bins[n].real();
        bins[m - n] = 0.0;
    }

    bins[0] = bins[0].real();
    bins[half] = bins[half].real();

    fft (bins, false);

    // The exponential turns log magnitude plus j times phase into the complex spectrum, which the
    // next transform takes back to samples.
    for (auto& bin : bins)
        bin = std::exp (bin);

    fft (bins, true);

    std::vector<double> dry (length);

    for (size_t n = 0; n < length; ++n)
        dry[n] = bins[n].real();

    std::vector<double> out (dry);

    const double dist = clampUnit (mic.distance);
    const double ob = clampUnit (model.openBack);
    const double d = 0.98 * dist + 0.02;        // metres from the nearest speaker
    const double samplesPerMetre = rate / 343.0;

    // The other speakers, further off axis.
    const int count = std::clamp (model.speakers, 1, 4);
    // Two neighbours and the diagonal one in a square of four; the clamp to 4 above keeps j - 1
    // within these entries.
    const double offsets[] = { 1.0, 1.0, std::sqrt (2.0) };

    for (int j = 1; j < count; ++j)
    {
        const double r = offsets[j - 1] * model.speakerSpacing;
        const double path = std::sqrt (d * d + r * r);
        // Only the extra path counts, since the nearest speaker's sound already starts at sample
        // 0. With d = 0.118 m and r = 0.32 m the path is 0.341 m: about 31 samples late at 48 kHz,
        // with a gain of 0.24.
        addDelayed (out, dry, (path - d) * samplesPerMetre, 0.7 * d / path);
    }

    // Floor bounce.
    {
        const double path = std::sqrt (d * d + 1.2 * 1.2);
        addDelayed (out, dry, (path - d) * samplesPerMetre, 0.5 * d / path);
    }

    // Open back: the inverted rear wave, one metre later.
    if (ob > 0.0)
        addDelayed (out, dry, samplesPerMetre, -0.3 * ob * (0.4 + 0.6 * dist));

    // Short noisy room tail.
    if (dist > 0.0)
    {
        // The tail starts 2 ms in, sample 96 at 48 kHz, and its envelope shrinks by a factor of e
        // every 8 ms. The added constant differs from the one in makeResonances, so the noise
        // starts from another state.
        const auto start = (size_t) std::floor (rate * 0.002);
        const double tau = rate * 0.008;
        uint32_t state = (uint32_t) model.seed * 0x9E3779B1u + 0xA6EAD521u;

        for (size_t n = start; n < length; ++n)
        {
            state = xorshift32 (state);
            out[n] += std::exp (-(double) (n - start) / tau) * 0.05 * dist
                        * (2.0 * unitInterval (state) - 1.0);
        }
    }

    // Raised-cosine fade over the last 30 %.
    const size_t fadeStart = (7 * length) / 10;

    // The factor runs from 1 at fadeStart almost to 0 at the end. A one-sample response has
    // fadeStart = 0 and keeps its value.
    for (size_t n = fadeStart; n < length; ++n)
        out[n] *= 0.5 * (1.0 + std::cos (pi * (double) (n - fadeStart) / (double) (length - fadeStart)));

    // Measured after the reflections, tail and fade, because each of them changes the power. A
    // very low rate can leave no bin in the band; the gain is then 1.
    const double power = bandPowerOf (out, rate);
    const double gain = power > 0.0 ? 1.0 / std::sqrt (power) : 1.0;

    std::vector<float> result (length);

    for (size_t n = 0; n < length; ++n)
        result[n] = (float) (gain * out[n]);

    return result;
}

//==============================================================================
float magnitudeDbAt (const std::vector<float>& response, double sampleRate, double frequency) noexcept
{
    const double omega = 2.0 * pi * frequency / sampleRate;

    if (! std::isfinite (omega))
        return -180.0f;

    double re = 0.0;
    double im = 0.0;

    for (size_t n = 0; n < response.size(); ++n)
    {
        const double phase = omega * (double) n;
        re += (double) response[n] * std::cos (phase);
        im -= (double) response[n] * std::sin (phase);
    }

    return (float) (20.0 * std::log10 (std::max (std::hypot (re, im), 1.0e-9)));
}

void normaliseImpulseResponse (std::vector<float>& response, double sampleRate)
{
    const double power = bandPower (response, sampleRate);

    // Written as a negation so that a NaN power also leaves the samples alone.
    if (! (power > 0.0))
        return;

    const double gain = 1.0 / std::sqrt (power);

    for (auto& sample : response)
        sample = (float) (sample * gain);
}

double bandPower (const std::vector<float>& response, double sampleRate)
{
    return bandPowerOf (response, sampleRate);
}

double meanPowerInBand (const std::vector<std::complex<double>>& spectrum, double sampleRate) noexcept
{
    const size_t n = spectrum.size();

    if (n < 4)
        return 0.0;

    double sum = 0.0;
    size_t used = 0;

    // DC and Nyquist are left out, and the upper half of a real signal's spectrum only mirrors the
    // lower.
    for (size_t k = 1; k < n / 2; ++k)
    {
        const double f = (double) k * sampleRate / (double) n;

        if (f >= bandLowHz && f <= bandHighHz)
        {
            sum += std::norm (spectrum[k]);
            ++used;
        }
    }

    return used > 0 ? sum / (double) used : 0.0;
}

} // namespace zarnel::cab
