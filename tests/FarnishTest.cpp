#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"
#include "dsp/Farnish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <random>
#include <vector>

namespace
{

using zarnel::Farnish;

constexpr double pi = 3.14159265358979323846;
constexpr int blockSize = 64;

enum { peak = 0, lowShelf = 1, highShelf = 2, lowPass = 3, highPass = 4, notch = 5, bandPass = 6, off = 7 };

/** Feeds a sine to both channels through any processor with process (left, right, n), settles,
    and returns the output's gain in dB over a whole number of cycles of channel 0 (channel 1
    when second is set). */
template <typename Processor>
double measureSineGainDb (Processor& p, double frequency, double rate, bool second = false, double amplitude = 0.25)
{
    const int settle = (int) (0.4 * rate);
    const int cycles = std::max (20, (int) (0.3 * frequency));
    const int measured = (int) std::lround (cycles * rate / frequency);
    const int total = settle + measured;

    std::vector<float> l ((size_t) total), r ((size_t) total);
    for (int i = 0; i < total; ++i)
        l[(size_t) i] = r[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * frequency * i / rate));

    for (int start = 0; start < total; start += blockSize)
        p.process (l.data() + start, r.data() + start, std::min (blockSize, total - start));

    const auto& out = second ? r : l;
    std::complex<double> sum = 0.0;
    for (int i = settle; i < total; ++i)
        sum += (double) out[(size_t) i] * std::polar (1.0, -2.0 * pi * frequency * i / rate);

    return 20.0 * std::log10 (2.0 * std::abs (sum) / measured / amplitude);
}

Farnish::Band makeBand (int type, float freq, float gain, float q, int slope = 0)
{
    Farnish::Band b;
    b.type = type;
    b.freqHz = freq;
    b.gainDb = gain;
    b.q = q;
    b.slope = slope;
    return b;
}

/** Every band off but the ones given. */
Farnish::Params onlyBands (std::initializer_list<std::pair<int, Farnish::Band>> bands)
{
    Farnish::Params p;
    for (auto& b : p.bands)
        b.type = off;
    for (const auto& [index, band] : bands)
        p.bands[index] = band;
    return p;
}

double analogHighPassDb (double f, double f0, double q)
{
    const std::complex<double> s (0.0, f / f0);
    return 20.0 * std::log10 (std::abs (s * s / (s * s + s / q + 1.0)));
}

double analogLowPassDb (double f, double f0, double q)
{
    const std::complex<double> s (0.0, f / f0);
    return 20.0 * std::log10 (std::abs (1.0 / (s * s + s / q + 1.0)));
}

//==============================================================================
TEST (Farnish, AfterPrepareOnlyTheFortyHertzHighPassAndSixteenKilohertzLowPassAct)
{
    constexpr double rate = 48000.0;

    for (double f : { 20.0, 40.0, 300.0, 1000.0, 2000.0, 10000.0, 16000.0, 20000.0 })
    {
        Farnish eq;
        eq.prepare (rate);

        for (int i = 1; i < 6; ++i)
            EXPECT_FALSE (eq.isBandActive (i)) << i;
        EXPECT_TRUE (eq.isBandActive (0));
        EXPECT_TRUE (eq.isBandActive (6));
        EXPECT_EQ (eq.getStageCount (0), 1);
        EXPECT_EQ (eq.getStageCount (6), 1);

        const double response = eq.responseDb ((float) f);
        EXPECT_NEAR (measureSineGainDb (eq, f, rate), response, 0.01) << f;
        EXPECT_NEAR (measureSineGainDb (eq, f, rate, true), response, 0.01) << f;

        // The matched passes equal their prototypes at their own frequencies; in between the
        // curve is flat.
        const double analog = analogHighPassDb (f, 40.0, 0.707) + analogLowPassDb (f, 16000.0, 0.707);
        if (f == 40.0 || f == 16000.0)
            EXPECT_NEAR (response, analog, 0.01) << f;
        else if (f >= 300.0 && f <= 2000.0)
            EXPECT_NEAR (response, 0.0, 0.05) << f;
        else
            EXPECT_NEAR (response, analog, 1.0) << f;
    }
}

TEST (Farnish, FirstSettingsAfterPrepareApplyAtOnce)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto p = onlyBands ({ { 2, makeBand (peak, 2000.0f, 6.0f, 2.0f) } });
    eq.setParams (p);
    EXPECT_FLOAT_EQ (eq.getAppliedGainDb (2), 6.0f);
    EXPECT_NEAR (eq.responseDb (2000.0f), 6.0f, 0.01f);

    // Later changes glide.
    p.bands[2].gainDb = -6.0f;
    eq.setParams (p);
    EXPECT_FLOAT_EQ (eq.getAppliedGainDb (2), 6.0f);
    std::vector<float> l (32, 0.0f), r (32, 0.0f);
    eq.process (l.data(), r.data(), 32);
    EXPECT_LT (eq.getAppliedGainDb (2), 6.0f);
    EXPECT_GT (eq.getAppliedGainDb (2), 0.0f);
}

TEST (Farnish, MeasuredSineGainAgreesWithResponseDb)
{
    struct Case { double rate; Farnish::Band band; };
    const Case cases[] = {
        { 48000.0, makeBand (peak, 1000.0f, 9.0f, 2.0f) },
        { 48000.0, makeBand (peak, 300.0f, -12.0f, 0.7f) },
        { 44100.0, makeBand (lowShelf, 200.0f, -6.0f, 1.0f) },
        { 48000.0, makeBand (highShelf, 5000.0f, 6.0f, 1.5f) },
        { 96000.0, makeBand (lowPass, 3000.0f, 0.0f, 1.2f, 2) },
        { 48000.0, makeBand (highPass, 500.0f, 0.0f, 0.707f, 1) },
        { 48000.0, makeBand (notch, 2000.0f, 0.0f, 4.0f) },
        { 48000.0, makeBand (bandPass, 800.0f, 0.0f, 2.0f) },
    };

    for (const auto& c : cases)
        for (double f : { 100.0, 440.0, 1000.0, 2500.0, 7000.0 })
        {
            Farnish eq;
            eq.prepare (c.rate);
            auto p = onlyBands ({ { 3, c.band } });
            p.outputDb = 2.0f;
            eq.setParams (p);

            const double expected = eq.responseDb ((float) f);
            if (expected < -40.0)
                continue;

            EXPECT_NEAR (eq.bandResponseDb (3, (float) f) + 2.0, expected, 1e-3);
            EXPECT_NEAR (measureSineGainDb (eq, f, c.rate), expected, 0.02) << "type " << c.band.type << " at " << f;
            EXPECT_NEAR (measureSineGainDb (eq, f, c.rate, true), expected, 0.02) << "type " << c.band.type << " at " << f;
        }
}

//==============================================================================
TEST (Farnish, DynamicBandMovesItsGainByHalfTheExcessUpToTheRange)
{
    struct Case { float rangeDb, levelDb, expectedDb; };
    const Case cases[] = { { -6.0f, -10.0f, -6.0f }, // 20 dB over: 10 dB asked, capped at the range
                           { -6.0f, -20.0f, -5.0f }, // 10 dB over
                           { -6.0f, -28.0f, -1.0f }, // 2 dB over
                           { -6.0f, -35.0f, 0.0f },  // below the threshold
                           { 6.0f, -10.0f, 6.0f },
                           { 0.0f, -10.0f, 0.0f } };

    constexpr double rate = 48000.0;

    for (const auto& c : cases)
    {
        Farnish eq;
        eq.prepare (rate);
        auto band = makeBand (peak, 1000.0f, 0.0f, 1.0f);
        band.dynamic = true;
        band.thresholdDb = -30.0f;
        band.rangeDb = c.rangeDb;
        band.attackMs = 0.5f;
        band.releaseMs = 1000.0f;
        eq.setParams (onlyBands ({ { 2, band } }));

        const double gain = measureSineGainDb (eq, 1000.0, rate, false, std::pow (10.0, c.levelDb / 20.0));
        EXPECT_NEAR (eq.getReadout (2), c.expectedDb, 0.05f) << c.levelDb << " " << c.rangeDb;
        EXPECT_NEAR (eq.getAppliedGainDb (2), c.expectedDb, 0.05f);
        EXPECT_NEAR (gain, c.expectedDb, 0.1) << c.levelDb << " " << c.rangeDb;
    }
}

TEST (Farnish, TurningDynamicOffClearsTheReadout)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto band = makeBand (lowShelf, 200.0f, 0.0f, 1.0f);
    band.dynamic = true;
    auto p = onlyBands ({ { 1, band } });
    eq.setParams (p);
    measureSineGainDb (eq, 100.0, 48000.0, false, 0.5);
    EXPECT_LT (eq.getReadout (1), -5.0f);

    p.bands[1].dynamic = false;
    eq.setParams (p);
    EXPECT_EQ (eq.getReadout (1), 0.0f);
    EXPECT_EQ (eq.getReadout (7), 0.0f);
    EXPECT_EQ (eq.getReadout (-1), 0.0f);
}

//==============================================================================
TEST (Farnish, SideModeWithIdenticalChannelsReturnsTheInput)
{
    Farnish eq;
    eq.prepare (48000.0);
    Farnish::Params p;
    for (int i = 0; i < Farnish::numBands; ++i)
        p.bands[i] = makeBand (i % 3, 100.0f * (float) (i + 1), 9.0f, 1.0f);
    p.channelMode = 2;

    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> in (4096), l, r;
    for (auto& x : in)
        x = noise (random);
    l = r = in;

    for (int start = 0; start < (int) in.size(); start += blockSize)
    {
        eq.setParams (p);
        eq.process (l.data() + start, r.data() + start, blockSize);
    }

    EXPECT_EQ (eq.getChannelMode(), 2);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_FLOAT_EQ (l[i], in[i]) << i;
        ASSERT_FLOAT_EQ (r[i], in[i]) << i;
    }
}

TEST (Farnish, MidModeWithIdenticalChannelsRaisesBothByTheBand)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto p = onlyBands ({ { 3, makeBand (peak, 1000.0f, 6.0f, 1.0f) } });
    p.channelMode = 1;
    eq.setParams (p);
    EXPECT_NEAR (measureSineGainDb (eq, 1000.0, 48000.0), 6.0, 0.02);
    EXPECT_NEAR (measureSineGainDb (eq, 1000.0, 48000.0, true), 6.0, 0.02);
}

TEST (Farnish, ChannelModeChangeFadesOutSwitchesAndFadesIn)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto p = onlyBands ({});
    eq.setParams (p);

    // Past the crossfade from the start layout the input passes unchanged.
    std::vector<float> l (4800, 0.5f), r (4800, 0.5f);
    for (int start = 0; start < 2400; start += 64)
        eq.process (l.data() + start, r.data() + start, 64);
    EXPECT_FLOAT_EQ (l[2399], 0.5f);

    p.channelMode = 1;
    eq.setParams (p);
    EXPECT_EQ (eq.getChannelMode(), 0);

    for (int start = 2400; start < 4800; start += 32)
        eq.process (l.data() + start, r.data() + start, 32);

    // 5 ms down (240 samples), the switch at the next sub-block, 5 ms back up.
    EXPECT_NEAR (l[2400 + 119], 0.25f, 0.01f);
    float lowest = 1.0f;
    for (int i = 2400 + 230; i < 2400 + 300; ++i)
        lowest = std::min (lowest, l[(size_t) i]);
    EXPECT_LT (lowest, 0.01f);
    EXPECT_EQ (eq.getChannelMode(), 1);
    EXPECT_FLOAT_EQ (l[4799], 0.5f);
    EXPECT_FLOAT_EQ (r[4799], 0.5f);
}

//==============================================================================
/** The compensation from the analog prototypes: at 192 kHz the matched sections follow them
    within a small fraction of a decibel up to 20 kHz. */
double analogCompensationDb (const Farnish::Params& p, double rate)
{
    const double fmax = std::min (0.45 * rate, 20000.0);
    double sum = 0.0;

    for (int j = 0; j < 64; ++j)
    {
        const double f = 20.0 * std::pow (fmax / 20.0, (j + 0.5) / 64.0);
        double power = 1.0;

        for (const auto& b : p.bands)
        {
            if (b.type > highShelf || b.type < 0 || std::abs (b.gainDb) <= 0.05f)
                continue;

            const double A = std::pow (10.0, std::min (24.0, std::max (-24.0, (double) b.gainDb)) / 40.0);
            const double rootA = std::sqrt (A);
            const std::complex<double> s (0.0, f / b.freqHz);
            std::complex<double> h;

            if (b.type == peak)
            {
                const double q = std::min (20.0, std::max (0.1, (double) b.q));
                h = (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
            }
            else
            {
                const double q = Farnish::shelfQFromSlope (b.q, b.gainDb);
                h = b.type == lowShelf ? A * (s * s + s * (rootA / q) + A) / (A * s * s + s * (rootA / q) + 1.0)
                                       : A * (A * s * s + s * (rootA / q) + 1.0) / (s * s + s * (rootA / q) + A);
            }

            power *= std::norm (h);
        }

        sum += power;
    }

    return std::min (24.0, std::max (-24.0, -10.0 * std::log10 (sum / 64.0)));
}

TEST (Farnish, AutoGainBringsTheMeanPowerBackToZero)
{
    constexpr double rate = 192000.0;
    const Farnish::Params layouts[] = {
        onlyBands ({ { 3, makeBand (peak, 1000.0f, 6.0f, 1.5f) } }),
        onlyBands ({ { 1, makeBand (lowShelf, 150.0f, -4.0f, 0.8f) },
                     { 2, makeBand (peak, 700.0f, 9.0f, 3.0f) },
                     { 5, makeBand (highShelf, 8000.0f, 3.0f, 1.0f) },
                     { 6, makeBand (lowPass, 5000.0f, 0.0f, 0.7f, 3) } }),
        onlyBands ({ { 0, makeBand (peak, 100.0f, 24.0f, 0.5f) }, { 4, makeBand (peak, 3000.0f, 40.0f, 0.5f) } }),
        onlyBands ({ { 0, makeBand (peak, 2000.0f, -18.0f, 0.3f) }, { 1, makeBand (lowShelf, 300.0f, -24.0f, 1.0f) } }),
    };

    for (const auto& layout : layouts)
    {
        Farnish eq;
        eq.prepare (rate);
        auto p = layout;
        p.autoGain = true;
        eq.setParams (p);
        const double expected = analogCompensationDb (p, rate);
        EXPECT_NEAR (eq.getAutoGainDb(), expected, 0.01 + 0.003 * std::abs (expected));
        EXPECT_NEAR (eq.responseDb (20.0f) - eq.getAutoGainDb(), eq.bandResponseDb (0, 20.0f) + eq.bandResponseDb (1, 20.0f)
                                                          + eq.bandResponseDb (2, 20.0f) + eq.bandResponseDb (3, 20.0f)
                                                          + eq.bandResponseDb (4, 20.0f) + eq.bandResponseDb (5, 20.0f)
                                                          + eq.bandResponseDb (6, 20.0f), 0.02);
    }
}

TEST (Farnish, AutoGainCacheAndSwitch)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto p = onlyBands ({ { 3, makeBand (peak, 1000.0f, 6.0f, 1.0f) } });
    p.autoGain = true;
    eq.setParams (p);
    const float first = eq.getAutoGainDb();
    EXPECT_LT (first, -0.1f);

    // Below the tolerance the cached value stays; beyond it the compensation follows.
    p.bands[3].gainDb = 6.005f;
    eq.setParams (p);
    EXPECT_EQ (eq.getAutoGainDb(), first);
    p.bands[3].gainDb = 7.0f;
    eq.setParams (p);
    EXPECT_LT (eq.getAutoGainDb(), first);

    // Switched off: no compensation; on again with the same bands: the same compensation.
    const float second = eq.getAutoGainDb();
    p.autoGain = false;
    eq.setParams (p);
    EXPECT_EQ (eq.getAutoGainDb(), 0.0f);
    p.autoGain = true;
    eq.setParams (p);
    EXPECT_EQ (eq.getAutoGainDb(), second);

    // A low-pass alone is not compensated.
    auto lowPassOnly = onlyBands ({ { 6, makeBand (lowPass, 2000.0f, 12.0f, 0.7f) } });
    lowPassOnly.autoGain = true;
    eq.setParams (lowPassOnly);
    EXPECT_EQ (eq.getAutoGainDb(), 0.0f);

    // The compensation is heard.
    eq.setParams (p);
    const double measured = measureSineGainDb (eq, 5000.0, 48000.0);
    EXPECT_NEAR (measured, eq.responseDb (5000.0f), 0.02);
}

//==============================================================================
TEST (Farnish, SoloBandAppliesThatBandOnly)
{
    Farnish eq;
    eq.prepare (48000.0);
    auto p = onlyBands ({ { 1, makeBand (lowShelf, 200.0f, 6.0f, 1.0f) },
                          { 3, makeBand (peak, 2000.0f, -9.0f, 2.0f) },
                          { 5, makeBand (highShelf, 6000.0f, 4.0f, 1.0f) } });
    eq.setParams (p);

    eq.setSoloBand (3);
    for (float f : { 50.0f, 2000.0f, 10000.0f })
        EXPECT_NEAR (eq.responseDb (f), eq.bandResponseDb (3, f), 1e-4f) << f;
    EXPECT_NEAR (measureSineGainDb (eq, 10000.0, 48000.0), eq.bandResponseDb (3, 10000.0f), 0.02);
    EXPECT_NEAR (measureSineGainDb (eq, 2000.0, 48000.0), -9.0, 0.02);

    for (int cleared : { 7, -2 })
    {
        eq.setSoloBand (cleared);
        EXPECT_NEAR (eq.responseDb (10000.0f),
                     eq.bandResponseDb (1, 10000.0f) + eq.bandResponseDb (3, 10000.0f) + eq.bandResponseDb (5, 10000.0f), 1e-4f);
    }
}

TEST (Farnish, ListenBandHearsWhatTheBandActsOn)
{
    constexpr double rate = 48000.0;
    auto p = onlyBands ({ { 2, makeBand (peak, 1000.0f, 6.0f, 4.0f) },
                          { 4, makeBand (highPass, 2000.0f, 0.0f, 0.707f, 2) } });

    // A peak is heard through a band-pass at its frequency.
    Farnish eq;
    eq.prepare (rate);
    eq.setParams (p);
    eq.listenBand = 2;
    EXPECT_NEAR (measureSineGainDb (eq, 1000.0, rate), 0.0, 0.05);
    EXPECT_LT (measureSineGainDb (eq, 200.0, rate), -20.0);

    // A high-pass is heard through the low-pass of what it removes.
    eq.listenBand = 4;
    EXPECT_NEAR (measureSineGainDb (eq, 100.0, rate), 0.0, 0.05);
    EXPECT_LT (measureSineGainDb (eq, 8000.0, rate), -20.0);

    // An Off band and a band outside 0..6 listen to nothing.
    p.bands[4].type = off;
    eq.setParams (p);
    for (int none : { 4, 9 })
    {
        eq.listenBand = none;
        EXPECT_NEAR (measureSineGainDb (eq, 200.0, rate), 0.0, 0.05);
    }
}

//==============================================================================
TEST (Farnish, TypeChangeCrossfadesOverTenMilliseconds)
{
    constexpr double rate = 48000.0;
    auto p = onlyBands ({ { 3, makeBand (peak, 1000.0f, 12.0f, 1.0f) } });
    Farnish eq;
    eq.prepare (rate);
    eq.setParams (p);

    const int n = 4800;
    std::vector<float> l ((size_t) n), r ((size_t) n);
    for (int i = 0; i < n; ++i)
        l[(size_t) i] = r[(size_t) i] = (float) (0.1 * std::sin (2.0 * pi * 1000.0 * i / rate));
    const auto input = l;

    eq.process (l.data(), r.data(), 2400);
    p.bands[3].type = notch;
    p.bands[3].q = 4.0f;
    eq.setParams (p);
    eq.process (l.data() + 2400, r.data() + 2400, n - 2400);

    // Before: 12 dB up; 5 ms in: on the way down; after 10 ms: the notch, without a jump on the way.
    auto peakOver = [&] (int from, int to)
    {
        float m = 0.0f;
        for (int i = from; i < to; ++i)
            m = std::max (m, std::abs (l[(size_t) i]));
        return m;
    };

    EXPECT_NEAR (peakOver (2352, 2400), 0.1f * std::pow (10.0f, 0.6f), 0.01f);
    EXPECT_LT (peakOver (2640, 2688), 0.3f);
    EXPECT_GT (peakOver (2640, 2688), 0.08f);
    EXPECT_LT (peakOver (4000, 4800), 0.01f);

    for (int i = 2401; i < 2900; ++i)
        EXPECT_LT (std::abs (l[(size_t) i] - l[(size_t) i - 1]), 0.07f) << i;
}

//==============================================================================
bool absLess (float a, float b)
{
    return std::abs (a) < std::abs (b);
}

bool allFinite (const std::vector<float>& v)
{
    for (auto x : v)
        if (! std::isfinite (x))
            return false;
    return true;
}

/** Every designed section is stable: |a2| < 1 and |a1| <= 1 + a2. (A shelf near 20 Hz at
    192 kHz rounds its single-precision a1 onto the edge: a pole at z = 1, still bounded.) */
void expectStableSections (const Farnish& eq, const char* where)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int band = 0; band < Farnish::numBands; ++band)
            for (int j = 0; j < eq.getStageCount (band); ++j)
            {
                const auto& s = eq.getSection (ch, band, j);
                ASSERT_LT (std::abs (s.a2), 1.0f) << where << " band " << band << " stage " << j;
                ASSERT_LE (std::abs (s.a1), 1.0f + s.a2) << where << " band " << band << " stage " << j;
            }
}

/** Runs noise through a processor for a while with a settings callback before every block, then
    silence: the output stays finite and bounded and, when ringsDown is set, dies away. (Fixed
    settings are checked through their coefficients instead: seven resonances stacked at one
    frequency may rise for seconds before they decay.) */
template <typename Setter, typename Processor>
void expectNoBlowUp (Processor& processor, Setter&& setBefore, double rate, const std::string& where, bool ringsDown = true)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const int loud = (int) (0.25 * rate), quiet = (int) ((ringsDown ? 2.5 : 0.5) * rate), window = (int) (0.25 * rate);
    std::vector<float> l (blockSize), r (blockSize);
    float loudest = 0.0f, firstQuiet = 0.0f, tail = 0.0f;

    for (int start = 0, block = 0; start < loud + quiet; start += blockSize, ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const bool silent = start + i >= loud;
            l[(size_t) i] = silent ? 0.0f : noise (random);
            r[(size_t) i] = silent ? 0.0f : noise (random);
        }

        setBefore (block);
        processor.process (l.data(), r.data(), blockSize);
        ASSERT_TRUE (allFinite (l) && allFinite (r)) << where << " block " << block;

        const float blockPeak = std::max (*std::max_element (l.begin(), l.end(), absLess),
                                          *std::max_element (r.begin(), r.end(), absLess), absLess);
        loudest = std::max (loudest, std::abs (blockPeak));

        if (start >= loud && start < loud + window)
            firstQuiet = std::max (firstQuiet, std::abs (blockPeak));

        if (start >= loud + quiet - window)
            tail = std::max (tail, std::abs (blockPeak));
    }

    // Stable filters ring down: the last quarter second is well below the first one of the silence.
    EXPECT_LT (loudest, 1.0e9f) << where;
    if (ringsDown)
        EXPECT_LT (tail, 0.5f * firstQuiet + 1.0e-6f) << where;
}

const double allRates[] = { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

TEST (FarnishRobustness, QAndFrequencyExtremesAtEveryRate)
{
    const juce::ScopedNoDenormals noDenormals; // as on the audio thread
    for (double rate : allRates)
        for (int type = 0; type <= 7; ++type)
            for (float x : { 0.0f, 1.0f })
                for (float f : { 10.0f, 20.0f, (float) (0.45 * rate), (float) (0.5 * rate), 30000.0f })
                {
                    Farnish eq;
                    eq.prepare (rate);
                    Farnish::Params p;
                    for (int i = 0; i < Farnish::numBands; ++i)
                    {
                        // Boosts and cuts alternate, so that seven bands at one frequency do not
                        // stack to 168 dB.
                        const bool boost = i % 2 == 0;
                        p.bands[i] = makeBand (type, f * (1.0f + 0.01f * (float) i), boost ? 24.0f : -24.0f,
                                               Farnish::qFromNormalised (type, x), 3);
                        p.bands[i].dynamic = ! boost;
                        p.bands[i].rangeDb = -24.0f;
                        p.bands[i].thresholdDb = -60.0f;
                    }
                    eq.setParams (p);

                    const auto where = "rate " + std::to_string (rate) + " type " + std::to_string (type)
                                       + " x " + std::to_string (x) + " f " + std::to_string (f);
                    expectStableSections (eq, where.c_str());
                    expectNoBlowUp (eq, [] (int) {}, rate, where, false);
                    expectStableSections (eq, where.c_str());
                }
}

TEST (FarnishRobustness, TypeAndSlopeChangingEveryBlock)
{
    const juce::ScopedNoDenormals noDenormals;
    for (double rate : allRates)
    {
        Farnish eq;
        eq.prepare (rate);
        std::mt19937 random (3);
        std::uniform_int_distribution<int> types (-2, 9), slopes (-1, 5), modes (0, 2);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        auto change = [&] (int)
        {
            Farnish::Params p;
            for (auto& b : p.bands)
            {
                b.type = types (random);
                b.slope = slopes (random);
                b.freqHz = 20.0f * std::pow (1500.0f, unit (random));
                b.gainDb = -30.0f + 60.0f * unit (random);
                b.q = Farnish::qFromNormalised (b.type, unit (random));
                b.dynamic = unit (random) < 0.5f;
                b.rangeDb = -24.0f + 48.0f * unit (random);
                b.thresholdDb = -60.0f * unit (random);
                b.attackMs = 0.5f + 200.0f * unit (random);
            }
            p.channelMode = modes (random);
            p.autoGain = unit (random) < 0.5f;
            p.outputDb = -12.0f + 24.0f * unit (random);
            eq.setSoloBand (types (random));
            eq.listenBand = types (random);
            eq.setParams (p);
        };

        expectNoBlowUp (eq, change, rate, "rate " + std::to_string (rate));
        expectStableSections (eq, "after");
    }
}

//==============================================================================
/** The catalogue defaults of "peq", in the order the unit takes them. */
std::vector<float> peqDefaults()
{
    const auto& entry = zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex ("peq")];
    std::vector<float> v;
    for (const auto& control : entry.params)
        v.push_back (control.defaultValue);
    return v;
}

TEST (FarnishRobustness, AllValuesOutOfRangeThroughTheUnit)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& entry = zarnel::fx::getEffectCatalogue()[(size_t) zarnel::fx::findEffectIndex ("peq")];
    ASSERT_EQ (entry.params.size(), 73u);

    for (double rate : allRates)
        for (int side : { -1, 1, 2 })
        {
            auto unit = zarnel::fx::createUnit ("peq");
            ASSERT_NE (unit, nullptr);
            unit->prepare (rate);

            std::vector<float> v;
            for (size_t k = 0; k < entry.params.size(); ++k)
            {
                const auto& control = entry.params[k];
                const float span = control.maxValue - control.minValue;
                const bool high = side == 1 || (side == 2 && k % 2 == 0);
                v.push_back (high ? control.maxValue + span : control.minValue - span);
            }

            unit->setParams (v.data(), 120.0);
            expectNoBlowUp (*unit, [&] (int) { unit->setParams (v.data(), 120.0); }, rate,
                            "rate " + std::to_string (rate) + " side " + std::to_string (side));
        }
}

//==============================================================================
/** Sends the same noise through the unit and through a directly driven effect. */
void expectUnitMatchesEffect (const std::vector<float>& values, const Farnish::Params& expected)
{
    auto unit = zarnel::fx::createUnit ("peq");
    ASSERT_NE (unit, nullptr);
    Farnish eq;
    unit->prepare (48000.0);
    eq.prepare (48000.0);

    std::mt19937 random (9);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    std::vector<float> a (blockSize), b (blockSize), c (blockSize), d (blockSize);

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            a[(size_t) i] = c[(size_t) i] = noise (random);
            b[(size_t) i] = d[(size_t) i] = noise (random);
        }

        unit->setParams (values.data(), 120.0);
        unit->process (a.data(), b.data(), blockSize);
        eq.setParams (expected);
        eq.process (c.data(), d.data(), blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_EQ (a[(size_t) i], c[(size_t) i]) << "block " << block << " sample " << i;
            ASSERT_EQ (b[(size_t) i], d[(size_t) i]) << "block " << block << " sample " << i;
        }
    }
}

TEST (FarnishUnit, DefaultsMapToTheCatalogueLayout)
{
    const auto v = peqDefaults();
    ASSERT_EQ (v.size(), 73u);

    Farnish::Params p;
    const int types[] = { highPass, lowShelf, peak, peak, peak, highShelf, lowPass };
    const float frequencies[] = { 40.0f, 120.0f, 400.0f, 1000.0f, 2300.0f, 6000.0f, 16000.0f };
    for (int i = 0; i < 7; ++i)
    {
        p.bands[i].type = types[i];
        p.bands[i].freqHz = frequencies[i];
        p.bands[i].q = Farnish::qFromNormalised (types[i], Farnish::defaultQNormalised (types[i]));
    }

    expectUnitMatchesEffect (v, p);
}

TEST (FarnishUnit, ChoicesTogglesAndQAreConverted)
{
    auto v = peqDefaults();
    Farnish::Params p;

    struct BandValues { float type, freq, gain, q, slope, dyn, thresh, range, attack, release; int expectedType, expectedSlope; bool expectedDyn; };
    const BandValues bands[] = {
        { 2.49f, 300.0f, 6.0f, 0.5f, 0.0f, 0.49f, -20.0f, -6.0f, 5.0f, 100.0f, 2, 0, false },
        { 2.5f, 900.0f, 0.0f, 0.3f, 2.6f, 0.5f, -30.0f, -6.0f, 10.0f, 120.0f, 3, 3, true },
        { 9.7f, 1000.0f, 3.0f, 0.2f, -4.0f, 1.0f, -40.0f, 12.0f, 0.5f, 10.0f, 7, 0, true },
        { -3.0f, 25000.0f, 30.0f, -0.5f, 7.0f, 0.0f, 0.0f, 0.0f, 200.0f, 1000.0f, 0, 3, false },
        { 4.4f, 5.0f, -6.0f, 3.0f, 1.49f, 0.0f, -30.0f, -6.0f, 10.0f, 120.0f, 4, 1, false },
        { 0.0f, 2000.0f, -3.0f, 0.7f, 0.0f, 0.7f, -50.0f, -24.0f, 1.0f, 50.0f, 0, 0, true },
        { 5.0f, 4000.0f, 0.0f, 0.9f, 0.0f, 0.0f, -30.0f, -6.0f, 10.0f, 120.0f, 5, 0, false },
    };

    for (int i = 0; i < 7; ++i)
    {
        const auto& b = bands[i];
        v[(size_t) (4 * i)] = b.type;
        v[(size_t) (4 * i + 1)] = b.freq;
        v[(size_t) (4 * i + 2)] = b.gain;
        v[(size_t) (4 * i + 3)] = b.q;
        v[(size_t) (29 + i)] = b.slope;
        v[(size_t) (36 + 5 * i)] = b.dyn;
        v[(size_t) (37 + 5 * i)] = b.thresh;
        v[(size_t) (38 + 5 * i)] = b.range;
        v[(size_t) (39 + 5 * i)] = b.attack;
        v[(size_t) (40 + 5 * i)] = b.release;

        auto& e = p.bands[i];
        e.type = b.expectedType;
        e.freqHz = b.freq;
        e.gainDb = b.gain;
        e.q = Farnish::qFromNormalised (b.expectedType, std::min (1.0f, std::max (0.0f, b.q)));
        e.slope = b.expectedSlope;
        e.dynamic = b.expectedDyn;
        e.thresholdDb = b.thresh;
        e.rangeDb = b.range;
        e.attackMs = b.attack;
        e.releaseMs = b.release;
    }

    for (auto [chan, expectedChan] : { std::pair { 0.49f, 0 }, { 1.5f, 2 }, { 7.0f, 2 }, { -2.0f, 0 } })
        for (auto [autoGain, expectedAutoGain] : { std::pair { 0.49f, false }, { 0.5f, true } })
        {
            v[28] = 3.5f;
            v[71] = chan;
            v[72] = autoGain;
            p.outputDb = 3.5f;
            p.channelMode = expectedChan;
            p.autoGain = expectedAutoGain;
            expectUnitMatchesEffect (v, p);
        }
}

TEST (FarnishUnit, ReadoutSoloAndListen)
{
    auto unit = zarnel::fx::createUnit ("peq");
    ASSERT_NE (unit, nullptr);
    EXPECT_FALSE (unit->hasTail());
    unit->prepare (48000.0);

    auto v = peqDefaults();
    v[36 + 5 * 3] = 1.0f;  // band 4 dynamic, threshold -30, range -6
    v[4 * 3 + 1] = 1000.0f;
    unit->setParams (v.data(), 120.0);
    measureSineGainDb (*unit, 1000.0, 48000.0, false, 0.3);

    EXPECT_NEAR (unit->getReadout (3), -6.0f, 0.01f);
    for (int outside : { -1, 7, 1000 })
        EXPECT_EQ (unit->getReadout (outside), 0.0f);

    // Listening changes the output; a band outside 0..6 ends it, after the fade the output is
    // the plain one again.
    auto plain = zarnel::fx::createUnit ("peq");
    plain->prepare (48000.0);
    plain->setParams (v.data(), 120.0);
    unit->reset();
    unit->setParams (v.data(), 120.0);
    unit->setListenBand (2);

    std::vector<float> a (4800), b (4800), c (4800), d (4800);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = c[i] = d[i] = (float) std::sin (0.05 * (double) i);

    unit->process (a.data(), b.data(), 2400);
    plain->process (c.data(), d.data(), 2400);
    EXPECT_GT (std::abs (a[2399] - c[2399]), 1e-3f);

    unit->setListenBand (-3);
    unit->process (a.data() + 2400, b.data() + 2400, 2400);
    plain->process (c.data() + 2400, d.data() + 2400, 2400);
    EXPECT_NE (a[2420], c[2420]);
    for (size_t i = 3200; i < a.size(); ++i)
        ASSERT_EQ (a[i], c[i]) << i;

    // Solo outside 0..6 is no solo; a solo band changes the output.
    for (int band : { 9, -1, 3 })
    {
        unit->reset();
        plain->reset();
        unit->setSoloBand (band);
        unit->setParams (v.data(), 120.0);
        plain->setParams (v.data(), 120.0);
        std::vector<float> x (512, 0.0f), y (512, 0.0f), z (512, 0.0f), w (512, 0.0f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = y[i] = z[i] = w[i] = (float) std::sin (0.0035 * (double) i);
        unit->process (x.data(), y.data(), 512);
        plain->process (z.data(), w.data(), 512);
        EXPECT_EQ (x[511] == z[511], band != 3) << band;
    }
}

} // namespace
