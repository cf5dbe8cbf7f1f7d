/*
 * Filters two channels through a chain of equaliser bands in series, with optional level-dependent
 * gain per band. prepare comes first: it installs a start layout through setParams and then
 * resets. setParams records targets, starts crossfades and redesigns at once only what does not
 * glide; process moves the smoothers once per sub-block and retunes through designBandSmoothed and
 * designBand, which write the coefficients that the response queries read. setParams and process
 * change the same sections and smoothers without a lock, so they must not overlap. Solo, listen
 * and the gain readouts pass through relaxed atomics instead.
 */
#include "dsp/Farnish.h"

#include "dsp/FarnishDesign.h"
#include "dsp/RbjDesign.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace zarnel
{

using namespace farnish;

namespace
{
    // The notch range runs from 0.3 to 0.3 times this base; the nearest float to 99.99999.
    constexpr float notchBase = 99.99999f;

    constexpr float offQ = 0.707f;
    constexpr float twoPiF = 6.28318530717958647692f;
    constexpr double twoPi = 6.28318530717958647692;

    float clamp01 (float x) noexcept
    {
        // Written so that a NaN ends up at 0 rather than passing through.
        return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    }

    // NaN fails the first comparison and lands on low, so a NaN frequency in setParams becomes 10
    // Hz and its log2 stays finite.
    float clampTo (float x, float low, float high) noexcept
    {
        return x > low ? (x < high ? x : high) : low;
    }

    // The Q mappings switch on this result, so a type outside lowShelf..off gets the range of a
    // peak.
    int effectiveType (int type) noexcept
    {
        return (type >= lowShelf && type <= off) ? type : peak;
    }

    bool isPass (int type) noexcept
    {
        return type == lowPass || type == highPass;
    }

    // Per-sample step of a one-pole glide: 0.02 s at 48000 Hz is 960 samples and gives 1 - exp (-1
    // / 960), about 0.00104.
    float smoothingCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
    }

    void setCoefficients (BiquadSection& s, const Coefficients& c) noexcept
    {
        s.b0 = (float) c.b0;
        s.b1 = (float) c.b1;
        s.b2 = (float) c.b2;
        s.a1 = (float) c.a1;
        s.a2 = (float) c.a2;
    }

    // Leaves the target's filter memory alone, so a band retuned in mid-signal carries on;
    // assigning the whole section would overwrite that memory.
    void copyCoefficients (BiquadSection& to, const BiquadSection& from) noexcept
    {
        to.b0 = from.b0;
        to.b1 = from.b1;
        to.b2 = from.b2;
        to.a1 = from.a1;
        to.a2 = from.a2;
    }

    /** The unit-circle point e^-jw and its square, for evaluating sections at w. */
    struct UnitCirclePoint
    {
        // The declaration order matters: c2 and s2 are initialised from c1 and s1 by the
        // double-angle formulas.
        double c1, s1, c2, s2;

        explicit UnitCirclePoint (double w) noexcept
            : c1 (std::cos (w)), s1 (std::sin (w)), c2 (c1 * c1 - s1 * s1), s2 (2.0 * s1 * c1) {}
    };

    /** |H (e^jw)|^2 of one section in double precision. */
    double sectionPower (const Coefficients& c, const UnitCirclePoint& z) noexcept
    {
        // e^-jw is c1 - j s1, hence the minus signs on the imaginary parts. The leading
        // denominator coefficient is taken as 1, so the section must be normalised.
        const double numRe = c.b0 + c.b1 * z.c1 + c.b2 * z.c2;
        const double numIm = -(c.b1 * z.s1 + c.b2 * z.s2);
        const double denRe = 1.0 + c.a1 * z.c1 + c.a2 * z.c2;
        const double denIm = -(c.a1 * z.s1 + c.a2 * z.s2);
        return (numRe * numRe + numIm * numIm) / std::max (1.0e-300, denRe * denRe + denIm * denIm);
    }

    /** The layout every object starts from: a 40 Hz high-pass, a low shelf, three peaks, a
        high shelf and a 16 kHz low-pass, all flat. */
    Farnish::Params startLayout() noexcept
    {
        Farnish::Params p;
        const int types[Farnish::numBands] = { highPass, lowShelf, peak, peak, peak, highShelf, lowPass };
        const float frequencies[Farnish::numBands] = { 40.0f, 120.0f, 400.0f, 1000.0f, 2500.0f, 6000.0f, 16000.0f };

        for (int i = 0; i < Farnish::numBands; ++i)
        {
            p.bands[i].type = types[i];
            p.bands[i].freqHz = frequencies[i];
            p.bands[i].q = isPass (types[i]) ? 0.707f : 1.0f;
        }

        return p;
    }

    // Judges the set gain only, so what a detector adds never alters the compensation; pass,
    // band-pass and notch bands do not count at all.
    bool isCounted (const Farnish::Band& b) noexcept
    {
        return Farnish::typeHasGain (b.type) && std::abs (b.gainDb) > 0.05f;
    }

    bool matchesForCompensation (const Farnish::Band& a, const Farnish::Band& b) noexcept
    {
        const bool countedA = isCounted (a);

        if (countedA != isCounted (b))
            return false;

        // Two uncounted bands match whatever their settings, so moving a flat peak or a high-pass
        // keeps the cached result. The tolerances are measured from the bands of the last
        // computation, not the last call, so a slow drift still adds up to a mismatch.
        return ! countedA
            || (a.type == b.type
                && std::abs (a.freqHz - b.freqHz) < 0.05f
                && std::abs (a.gainDb - b.gainDb) < 0.01f
                && std::abs (a.q - b.q) < 0.002f);
    }
}

//==============================================================================
bool Farnish::typeHasGain (int type) noexcept
{
    return type == peak || type == lowShelf || type == highShelf;
}

// The notch scale is exponential: 0.3 at x = 0, about 3 at 0.5 and about 30 at 1. The others are
// linear, a peak from 0.2 to 10. For a shelf the result is a slope, which shelfQFromSlope later
// turns into a Q.
float Farnish::qFromNormalised (int type, float x) noexcept
{
    x = clamp01 (x);

    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return 0.5f + 1.5f * x;
        case lowPass:
        case highPass:
        case bandPass:   return 0.3f + 1.7f * x;
        case notch:      return 0.3f * std::pow (notchBase, x);
        case off:        return offQ;
        case peak:
        default:         return 0.2f + 9.8f * x;
    }
}

// Inverse of qFromNormalised; a Q outside the type's range lands on 0 or 1. Off ignores q and
// gives the place of 0.707 on the pass scale, 0.407 / 1.7 or about 0.239.
float Farnish::normalisedFromQ (int type, float q) noexcept
{
    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return clamp01 ((q - 0.5f) / 1.5f);
        case lowPass:
        case highPass:
        case bandPass:   return clamp01 ((q - 0.3f) / 1.7f);
        // The max keeps the logarithm's argument above zero when q is zero or negative.
        case notch:      return clamp01 (std::log (std::max (0.001f, q) / 0.3f) / std::log (notchBase));
        case off:        return normalisedFromQ (highPass, offQ);
        case peak:
        default:         return clamp01 ((q - 0.2f) / 9.8f);
    }
}

float Farnish::defaultQNormalised (int type) noexcept
{
    switch (effectiveType (type))
    {
        case lowShelf:
        case highShelf:  return normalisedFromQ (type, 1.0f);
        case lowPass:
        case highPass:
        case bandPass:
        case off:        return normalisedFromQ (highPass, offQ);
        case notch:      return normalisedFromQ (notch, 4.0f);
        case peak:
        default:         return normalisedFromQ (peak, 1.0f);
    }
}

float Farnish::shelfQFromSlope (float slope, float gainDb) noexcept
{
    const float A = std::pow (10.0f, clampTo (gainDb, -24.0f, 24.0f) / 40.0f);
    const float s = clampTo (slope, 0.1f, 5.0f);
    // Slope 1 cancels the gain term, leaving t = 2 and a Q of 0.707 at any gain. Steep slopes at
    // high gain drive the sum negative: slope 5 at 24 dB gives about -0.8 * 4.23 + 2 = -1.39,
    // which becomes 0 before the root. The floor in the next line then caps the Q at 1.5.
    const float t = std::max (0.0f, (1.0f / s - 1.0f) * (A + 1.0f / A) + 2.0f);
    return 1.0f / std::max (0.6666667f, std::sqrt (t));
}

//==============================================================================
Farnish::Farnish() noexcept
{
    // getReadout therefore reports 0 even before prepare has run.
    for (auto& r : readouts)
        r.store (0.0f, std::memory_order_relaxed);
}

void Farnish::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // A negative frequency marks the band as not set yet: setParams then designs it in full and
    // starts no crossfade from whatever it held before.
    for (auto& b : bands)
        b.freqHz = -1.0f;

    const float bandCoefficient = smoothingCoefficient (sampleRate, 0.02);

    for (int i = 0; i < numBands; ++i)
    {
        gainSmoothers[i].coefficient = bandCoefficient;
        frequencySmoothers[i].coefficient = bandCoefficient;
        qSmoothers[i].coefficient = bandCoefficient;
    }

    outputSmoother.coefficient = smoothingCoefficient (sampleRate, 0.015);
    autoGainSmoother.coefficient = smoothingCoefficient (sampleRate, 0.04);
    autoGainSmoother.setTarget (1.0f);

    // The compensation depends on the sample rate, which the cache comparison does not look at.
    cacheValid = false;
    immediateChannel = true;
    // Ten milliseconds for a change of type or slope, five for each half of a channel-mode change:
    // 480 and 240 samples at 48000 Hz.
    fadeStep = (float) (1.0 / (sampleRate * 0.01));
    channelFadeStep = (float) (1.0 / (sampleRate * 0.005));

    // setParams has to come first, because reset redesigns from the stored bands. reset then
    // re-arms the smoothers, so the first settings from the caller are taken at once instead of
    // gliding away from the start layout.
    setParams (startLayout());
    reset();
}

void Farnish::reset() noexcept
{
    // fadeSections can keep its contents: the fade positions go to 1 below, and the next crossfade
    // overwrites the band's copy before it is read.
    for (auto& channel : sections)
        for (auto& band : channel)
            for (auto& s : band)
                s.clear();

    for (int i = 0; i < numBands; ++i)
    {
        gainSmoothers[i].initialised = false;
        frequencySmoothers[i].initialised = false;
        qSmoothers[i].initialised = false;
    }

    outputSmoother.initialised = false;
    autoGainSmoother.initialised = false;

    // A mode change still waiting for its fade-out takes effect here, with the fade gain back at
    // 1.
    channelMode = channelModeTarget;
    channelFadePosition = 1.0f;
    immediateChannel = true;

    for (auto& s : listenSections)
        s.clear();

    listenPosition = 0.0f;
    listenDesignedBand = -1;

    for (int i = 0; i < numBands; ++i)
    {
        // Designs from the stored targets, because a glide may have been cut off halfway and left
        // the coefficients between two settings.
        if (bands[i].freqHz > 0.0f)
            designBand (i, bands[i], appliedGainDb[i]);

        fadePosition[i] = 1.0f;
        detectorSections[i].clear();
        envelope[i] = 0.0f;
        dynamicGainDb[i] = 0.0f;
        readouts[i].store (0.0f, std::memory_order_relaxed);
    }
}

// The envelope and the detector's memory go together with the gain; otherwise an old level could
// bring the gain back when the band becomes dynamic again. Retuning is left to the caller.
void Farnish::clearDynamics (int i) noexcept
{
    detectorSections[i].clear();
    envelope[i] = 0.0f;
    dynamicGainDb[i] = 0.0f;
    readouts[i].store (0.0f, std::memory_order_relaxed);
}

void Farnish::setParams (Params p) noexcept
{
    for (int i = 0; i < numBands; ++i)
    {
        Band n = p.bands[i];
        // The result is at least 10, which leaves stored frequencies of 0 or less free to mean a
        // band that is not set.
        n.freqHz = clampTo (n.freqHz, 10.0f, 30000.0f);
        // This refers to the live entry, so the comparisons and the fade set-up must be finished
        // before bands[i] = n replaces it.
        const Band& stored = bands[i];

        const bool typeOrSlopeChanged = n.type != stored.type || n.slope != stored.slope;
        const bool structural = stored.freqHz <= 0.0f || typeOrSlopeChanged || n.dynamic != stored.dynamic;
        const bool moved = std::abs (n.freqHz - stored.freqHz) >= 0.05f || std::abs (n.q - stored.q) >= 0.005f;
        const bool crossfade = stored.freqHz > 0.0f && typeOrSlopeChanged;

        if (crossfade)
        {
            // The old filter is kept with its coefficients and its memory so that it rings on
            // through the fade. The copy must precede the redesign below, which overwrites the
            // coefficients.
            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < maxStages; ++j)
                    fadeSections[ch][i][j] = sections[ch][i][j];

            // A count of 0 stands for a band that passed its input through, so the fade starts
            // from the dry signal.
            fadeStageCount[i] = (bandActive[i] && stored.type != off) ? stageCount[i] : 0;
            fadePosition[i] = 0.0f;
        }

        bands[i] = n;

        if (structural || moved)
        {
            if (n.dynamic && typeHasGain (n.type))
                designDetectorFilter (i);
            else if (dynamicGainDb[i] != 0.0f || envelope[i] != 0.0f)
                clearDynamics (i);

            // After such a change a glide would sweep the new filter through the old one's
            // settings, so frequency and Q jump. The gain smoother is not re-armed and still
            // glides.
            if (structural)
            {
                frequencySmoothers[i].initialised = false;
                qSmoothers[i].initialised = false;
            }
        }

        auto& fs = frequencySmoothers[i];
        auto& qs = qSmoothers[i];
        auto& gs = gainSmoothers[i];
        fs.setTarget (std::log2 (n.freqHz));
        qs.setTarget (n.q);
        gs.setTarget (clampTo (n.gainDb, -24.0f, 24.0f));

        // The applied gain is the smoothed set gain plus whatever the detector last added.
        const float total = gs.current + dynamicGainDb[i];

        // Ordinary moves are left to process, which retunes while the smoothers travel. A design
        // is made here when the band's structure changed, or when the smoothers already stand at
        // their targets and process would see nothing to glide.
        if (structural
            || (moved && fs.current == fs.target && qs.current == qs.target)
            || (gs.current == gs.target && std::abs (total - appliedGainDb[i]) >= 0.02f))
            designBandSmoothed (i, total);

        // The memory left in these sections belongs to the former filter, which now lives on in
        // fadeSections; the new one starts from silence.
        if (crossfade)
            for (int ch = 0; ch < 2; ++ch)
                for (auto& s : sections[ch][i])
                    s.clear();
    }

    outputDb = p.outputDb;
    outputGain = std::pow (10.0f, outputDb * 0.05f);
    outputSmoother.setTarget (outputGain);

    channelModeTarget = p.channelMode;
    // Until the first sub-block after a reset has been processed, the mode is taken directly.
    // Later changes wait for process to fade the output down.
    if (immediateChannel)
        channelMode = p.channelMode;

    autoGain = p.autoGain;
    autoGainDb = autoGain ? compensationDb (p) : 0.0f;
    autoGainSmoother.setTarget (std::pow (10.0f, autoGainDb * 0.05f));
}

// Estimates how much the gain bands raise a signal with equal power per octave, and returns the
// opposite level in dB. Pass and notch bands are left out, and the result is recomputed only when
// a counted band has changed noticeably.
float Farnish::compensationDb (const Params& p) noexcept
{
    if (cacheValid && std::equal (std::begin (p.bands), std::end (p.bands), std::begin (cacheBands), matchesForCompensation))
        return cacheCompensationDb;

    cacheValid = true;
    std::copy (std::begin (p.bands), std::end (p.bands), std::begin (cacheBands));

    Coefficients counted[numBands];
    int numCounted = 0;
    const double highestFrequency = 0.45 * sampleRate;

    for (const auto& b : p.bands)
    {
        if (! isCounted (b))
            continue;

        const float gain = clampTo (b.gainDb, -24.0f, 24.0f);
        const double f = std::clamp ((double) b.freqHz, 20.0, highestFrequency);
        const float q = b.type == peak ? clampTo (b.q, 0.1f, 20.0f) : shelfQFromSlope (b.q, gain);
        counted[numCounted++] = designPrototype (b.type, sampleRate, f, q, gain);
    }

    cacheCompensationDb = 0.0f;

    if (numCounted > 0)
    {
        constexpr int points = 64;
        const double fmax = std::min (highestFrequency, 20000.0);
        double sum = 0.0;

        for (int j = 0; j < points; ++j)
        {
            // Takes the middle of each of 64 equal steps on a logarithmic scale. At 48000 Hz the
            // range ends at 20000 Hz, so the first point is 20 * 1000^(0.5 / 64), about 21.1 Hz,
            // and the last about 18950 Hz.
            const double f = 20.0 * std::pow (fmax / 20.0, (j + 0.5) / points);
            const UnitCirclePoint z (twoPi * f / sampleRate);
            double power = 1.0;

            for (int k = 0; k < numCounted; ++k)
                power *= sectionPower (counted[k], z);

            sum += power;
        }

        // The mean is of power, hence the factor 10: a mean of 2 gives about -3.01 dB. The floor
        // keeps the logarithm finite.
        const double db = -10.0 * std::log10 (std::max (1.0e-12, sum / points));
        cacheCompensationDb = (float) std::clamp (db, -24.0, 24.0);
    }

    return cacheCompensationDb;
}

//==============================================================================
void Farnish::designBand (int i, const Band& b, float totalGainDb) noexcept
{
    const float r = (float) sampleRate;
    const float f = clampTo (b.freqHz, 20.0f, 0.45f * r);
    // Stored before the early return, so an off band also remembers its gain and setParams does
    // not ask for the same design on every call.
    appliedGainDb[i] = totalGainDb;
    const float g = clampTo (totalGainDb, -24.0f, 24.0f);

    if (b.type == off)
    {
        bandActive[i] = false;
        return;
    }

    const bool shelf = b.type == lowShelf || b.type == highShelf;
    const float q = shelf ? shelfQFromSlope (b.q, g) : clampTo (b.q, 0.1f, 40.0f);
    // Slope 0 to 3 selects one to four second-order stages of 12 dB per octave each; other values
    // are pulled into that range.
    const int n = isPass (b.type) ? std::clamp (b.slope, 0, 3) + 1 : 1;
    const int previousCount = stageCount[i];
    stageCount[i] = n;

    for (int j = 0; j < n; ++j)
    {
        BiquadSection designed;

        if (b.type == notch)
        {
            const rbj::Angle w (sampleRate, f, 2.0f * q);
            // The numerator's zeros lie on the unit circle, so the centre frequency is cancelled
            // completely, while numerator and denominator agree at 0 Hz and at half the sample
            // rate and leave the gain at 1 there.
            rbj::setNormalised (designed, 1.0f, -2.0f * w.cosW0, 1.0f, 1.0f + w.alpha, -2.0f * w.cosW0, 1.0f - w.alpha);
        }
        else
        {
            float stageQ = q;

            if (isPass (b.type))
            {
                // Butterworth stage Qs; the band's Q scales the resonance of the first stage.
                const float pi = 3.14159265358979323846f;
                // One stage gives 0.7071; two give 1.3066 and 0.5412. Stage 0 has the highest Q,
                // so a band Q of 1.414 turns its 1.3066 into about 2.61 and leaves the other at
                // 0.5412.
                stageQ = 1.0f / (2.0f * std::sin ((float) (2 * j + 1) * pi / (float) (4 * n)));

                if (j == 0)
                    stageQ *= q / 0.70710677f;
            }

            setCoefficients (designed, designPrototype (b.type, sampleRate, f, stageQ, g));
        }

        // Both channels get the same coefficients, which lets bandComplexResponse read channel 0
        // alone. Their filter memories stay separate and are not touched.
        copyCoefficients (sections[0][i][j], designed);
        copyCoefficients (sections[1][i][j], designed);
    }

    const bool wasActive = bandActive[i];
    // A gain band within 0.05 dB of flat is bypassed to save work. A dynamic one stays active,
    // since its gain can move at any time.
    bandActive[i] = ! typeHasGain (b.type) || b.dynamic || std::abs (totalGainDb) > 0.05f;
    const bool justActivated = bandActive[i] && ! wasActive;

    // A bypassed band or an unused stage was not fed with audio, so its memory is stale and would
    // sound as a click when it joins in again.
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < n; ++j)
            if (justActivated || j >= previousCount)
                sections[ch][i][j].clear();
}

// bands[i] holds the targets; only this copy takes the smoothed frequency and Q. The frequency is
// smoothed as log2, so a glide covers octaves evenly.
void Farnish::designBandSmoothed (int i, float totalGainDb) noexcept
{
    Band b = bands[i];
    b.freqHz = std::exp2 (frequencySmoothers[i].current);
    b.q = qSmoothers[i].current;
    designBand (i, b, totalGainDb);
}

void Farnish::designListenFilter (int i) noexcept
{
    const float f = clampTo (std::exp2 (frequencySmoothers[i].current), 20.0f, 0.45f * (float) sampleRate);
    const double w0 = twoPi * f / sampleRate;
    Coefficients c;

    // A low shelf or high-pass is auditioned through a low-pass and a high shelf or low-pass
    // through a high-pass, so for the pass types one hears what the band removes. 1.41421356474619
    // is 1 / 0.70710678, giving both filters the same Q.
    switch (bands[i].type)
    {
        case lowShelf:
        case highPass:
            c = matchedDesign ({ 0.0, 0.0, 1.0, 1.0, 1.41421356474619, 1.0 }, w0);
            break;
        case highShelf:
        case lowPass:
            c = matchedHighPass (w0, 0.70710678);
            break;
        default:
        {
            const double q = clampTo (qSmoothers[i].current, 0.5f, 30.0f);
            c = matchedDesign ({ 0.0, 1.0 / q, 0.0, 1.0, 1.0 / q, 1.0 }, w0);
            break;
        }
    }

    for (auto& s : listenSections)
        setCoefficients (s, c);
}

void Farnish::designDetectorFilter (int i) noexcept
{
    // Uses the target frequency, not the gliding one, so the detector needs no redesign during a
    // glide.
    const float f = clampTo (bands[i].freqHz, 20.0f, 0.45f * (float) sampleRate);
    auto& s = detectorSections[i];
    constexpr float sqrt2 = 1.41421356237309505f;

    switch (bands[i].type)
    {
        case lowShelf:  rbj::lowPass (s, sampleRate, f, sqrt2); break;
        case highShelf: rbj::highPass (s, sampleRate, f, sqrt2); break;
        default:
        {
            const rbj::Angle w (sampleRate, f, 2.0f * clampTo (bands[i].q, 0.3f, 10.0f));
            // This band-pass has a gain of exactly 1 at its centre whatever the Q, so the
            // threshold keeps its meaning when the band is narrowed.
            rbj::setNormalised (s, w.alpha, 0.0f, -w.alpha, 1.0f + w.alpha, -2.0f * w.cosW0, 1.0f - w.alpha);
            break;
        }
    }
}

void Farnish::runDetector (int i, const float* first, const float* second, int count) noexcept
{
    const Band& b = bands[i];
    const float r = (float) sampleRate;
    // These are the fractions of the old envelope kept per sample, so larger means slower: 10 ms
    // at 48000 Hz gives exp (-1 / 480), about 0.9979.
    const float attack = std::exp (-1.0f / (std::max (0.1f, b.attackMs) * 0.001f * r));
    const float release = std::exp (-1.0f / (std::max (1.0f, b.releaseMs) * 0.001f * r));

    auto& detector = detectorSections[i];
    float env = envelope[i];

    for (int j = 0; j < count; ++j)
    {
        const float level = std::abs (detector.process ((first[j] + second[j]) * 0.5f));
        env = level + (env - level) * (level > env ? attack : release);
    }

    // A decaying envelope ends at exactly 0 instead of shrinking into denormal numbers.
    if (env < 1.0e-9f)
        env = 0.0f;

    envelope[i] = env;

    // The added 1e-9 limits the level to -180 dB when the envelope is 0.
    const float over = 20.0f * std::log10 (env + 1.0e-9f) - b.thresholdDb;
    float gain = 0.0f;

    // Half of the overshoot becomes gain, limited by the size of the range and carrying its sign:
    // with a range of -6 dB, 8 dB over gives -4 dB and 20 dB over gives -6 dB.
    if (over > 0.0f && b.rangeDb != 0.0f)
        gain = std::copysign (std::min (over * 0.5f, std::abs (b.rangeDb)), b.rangeDb);

    dynamicGainDb[i] = gain;
    readouts[i].store (gain, std::memory_order_relaxed);
}

//==============================================================================
void Farnish::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    float* channels[2] = { left, right };
    float listened[2][subBlockSize];

    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        // The last sub-block may be shorter; smoothers and fades advance by m, so their timing
        // follows the samples and not the number of sub-blocks.
        const int m = std::min (subBlockSize, numSamples - start);
        float* buffers[2] = { channels[0] + start, channels[1] + start };

        // A pending mode change takes over once the fade-out is complete.
        if (channelModeTarget != channelMode && channelFadePosition <= 0.0f)
        {
            channelMode = channelModeTarget;

            // The filter memory was built from the other pair of signals, left/right or mid/side.
            // The output gain is 0 at this moment, so clearing it and ending running crossfades is
            // not heard.
            for (auto* bank : { &sections, &fadeSections })
                for (auto& channel : *bank)
                    for (auto& band : channel)
                        for (auto& s : band)
                            s.clear();

            for (auto& position : fadePosition)
                position = 1.0f;
        }

        const bool midSide = channelMode == 1 || channelMode == 2;

        if (midSide)
            for (int j = 0; j < m; ++j)
            {
                const float l = buffers[0][j], r = buffers[1][j];
                buffers[0][j] = (l + r) * 0.5f;
                buffers[1][j] = (l - r) * 0.5f;
            }

        // Mode 1 filters the mid alone and mode 2 the side alone; the other signal skips the bands
        // but is still decoded at the end.
        const bool processed[2] = { channelMode != 2, channelMode != 1 };
        const float* detectorFirst = channelMode == 2 ? buffers[1] : buffers[0];
        // Outside mode 0 both pointers name the same signal, so the detector's average of the two
        // is that signal itself.
        const float* detectorSecond = channelMode == 0 ? buffers[1] : detectorFirst;

        // Band control: glide, detect, retune.
        for (int i = 0; i < numBands; ++i)
        {
            bool retune = false;
            auto& fs = frequencySmoothers[i];
            auto& qs = qSmoothers[i];

            if (fs.current != fs.target || qs.current != qs.target)
            {
                fs.skip (m);
                qs.skip (m);
                retune = true;
            }

            const bool dynamic = bands[i].dynamic && typeHasGain (bands[i].type);

            if (dynamic)
                runDetector (i, detectorFirst, detectorSecond, m);

            auto& gs = gainSmoothers[i];

            if (gs.current != gs.target)
            {
                gs.skip (m);
                retune = true;
            }

            const float total = gs.current + dynamicGainDb[i];

            // A detector moves the gain a little in nearly every sub-block; changes below 0.02 dB
            // are left to build up rather than paying for a new design.
            if (retune || (bands[i].dynamic && std::abs (total - appliedGainDb[i]) >= 0.02f))
                designBandSmoothed (i, total);
        }

        // The listen filter hears the bands' input.
        int listen = listenBand.load (std::memory_order_relaxed);
        if (listen < 0 || listen >= numBands || bands[listen].type == off)
            listen = -1;

        if (listen >= 0)
        {
            if (listen != listenDesignedBand)
            {
                for (auto& s : listenSections)
                    s.clear();

                listenDesignedBand = listen;
            }

            designListenFilter (listen);
        }

        // After listening is switched off the filters keep running on their last coefficients
        // until the mix has faded back, so the fade-out has a signal.
        const bool listening = listen >= 0 || listenPosition > 0.0f;

        if (listening)
            for (int ch = 0; ch < 2; ++ch)
            {
                if (processed[ch])
                    for (int j = 0; j < m; ++j)
                        listened[ch][j] = listenSections[ch].process (buffers[ch][j]);
                else
                    std::fill (listened[ch], listened[ch] + m, 0.0f);
            }

        // The bands, with the crossfade after a change of type or slope.
        const int solo = soloBand.load (std::memory_order_relaxed);

        for (int i = 0; i < numBands; ++i)
        {
            const bool skipped = solo >= 0 && i != solo;
            const bool running = bandActive[i] && bands[i].type != off;

            if (fadePosition[i] < 1.0f)
            {
                const float startPosition = fadePosition[i];
                // The fade advances even when solo skips the band, so it does not resume from an
                // old position once the solo ends.
                fadePosition[i] = std::min (1.0f, startPosition + (float) m * fadeStep);

                if (skipped)
                    continue;

                for (int ch = 0; ch < 2; ++ch)
                {
                    if (! processed[ch])
                        continue;

                    auto* oldStages = fadeSections[ch][i];
                    auto* newStages = sections[ch][i];
                    float* x = buffers[ch];

                    for (int j = 0; j < m; ++j)
                    {
                        // Both chains take the same input sample, so x[j] may be overwritten only
                        // after both have run. A chain with no stages yields the dry signal, which
                        // covers fades to and from a bypassed band.
                        float oldOut = x[j];
                        for (int k = 0; k < fadeStageCount[i]; ++k)
                            oldOut = oldStages[k].process (oldOut);

                        float newOut = x[j];
                        if (running)
                            for (int k = 0; k < stageCount[i]; ++k)
                                newOut = newStages[k].process (newOut);

                        // The position is reckoned from the start of the sub-block, and the cubic
                        // below flattens both ends: u = 0.25 gives a weight of 0.156 and u = 0.5
                        // gives 0.5.
                        const float u = std::min (1.0f, startPosition + (float) (j + 1) * fadeStep);
                        x[j] = oldOut + (newOut - oldOut) * u * u * (3.0f - 2.0f * u);
                    }
                }

                continue;
            }

            if (! running || skipped)
                continue;

            if (processed[0] && processed[1])
            {
                // Both channels in one loop, on local copies: two independent recursions
                // in flight, with the state held in registers.
                float* x0 = buffers[0];
                float* x1 = buffers[1];

                for (int k = 0; k < stageCount[i]; ++k)
                {
                    BiquadSection s0 = sections[0][i][k], s1 = sections[1][i][k];

                    for (int j = 0; j < m; ++j)
                    {
                        x0[j] = s0.process (x0[j]);
                        x1[j] = s1.process (x1[j]);
                    }

                    sections[0][i][k] = s0;
                    sections[1][i][k] = s1;
                }

                continue;
            }

            const int ch = processed[0] ? 0 : 1;
            float* x = buffers[ch];

            for (int k = 0; k < stageCount[i]; ++k)
            {
                BiquadSection s = sections[ch][i][k];

                for (int j = 0; j < m; ++j)
                    x[j] = s.process (x[j]);

                sections[ch][i][k] = s;
            }
        }

        // The listen mix.
        if (listening)
        {
            const float target = listen >= 0 ? 1.0f : 0.0f;

            for (int j = 0; j < m; ++j)
            {
                listenPosition = target > listenPosition ? std::min (target, listenPosition + fadeStep)
                                                         : std::max (target, listenPosition - fadeStep);

                for (int ch = 0; ch < 2; ++ch)
                    buffers[ch][j] += (listened[ch][j] - buffers[ch][j]) * listenPosition;
            }

            // Forgetting the band makes the next listen start with cleared filters, even for the
            // same band.
            if (listenPosition <= 0.0f)
                listenDesignedBand = -1;
        }

        if (midSide)
            for (int j = 0; j < m; ++j)
            {
                const float mid = buffers[0][j], side = buffers[1][j];
                // Halving was done on the way in, so a plain sum restores the level: 0.8 and 0.4
                // become 0.6 and 0.2, then 0.8 and 0.4 again.
                buffers[0][j] = mid + side;
                buffers[1][j] = mid - side;
            }

        // Output level, compensation and the channel-mode fade.
        const bool compensate = autoGain || autoGainSmoother.current != autoGainSmoother.target
                                || autoGainSmoother.current != 1.0f;

        for (int j = 0; j < m; ++j)
        {
            float g = outputSmoother.next();

            if (compensate)
                g *= autoGainSmoother.next();

            const bool pending = channelModeTarget != channelMode;

            if (pending || channelFadePosition < 1.0f)
            {
                // The gain stays at 0 for the rest of the sub-block, as the mode is switched at
                // the start of the next one. If the old mode is asked for again before that, the
                // gain simply climbs back.
                channelFadePosition = pending ? std::max (0.0f, channelFadePosition - channelFadeStep)
                                              : std::min (1.0f, channelFadePosition + channelFadeStep);
                g *= channelFadePosition;
            }

            buffers[0][j] *= g;
            buffers[1][j] *= g;
        }

        immediateChannel = false;
    }
}

//==============================================================================
void Farnish::setSoloBand (int band) noexcept
{
    // As unsigned, a negative number becomes huge, so one comparison rejects both ends; anything
    // out of range means no solo.
    soloBand.store ((unsigned) band < (unsigned) numBands ? band : -1, std::memory_order_relaxed);
}

float Farnish::getReadout (int band) const noexcept
{
    return (unsigned) band < (unsigned) numBands ? readouts[band].load (std::memory_order_relaxed) : 0.0f;
}

void Farnish::bandComplexResponse (int i, float frequencyHz, float& re, float& im) const noexcept
{
    re = 1.0f;
    im = 0.0f;

    if ((unsigned) i >= (unsigned) numBands)
        return;

    // The sums are formed in double: at low frequencies b0 + b1 e^-jw + b2 e^-2jw is a small
    // difference of values near 1, which single precision resolves only to a few per cent.
    const double w = (double) (twoPiF * frequencyHz / (float) sampleRate);
    const double c1 = std::cos (w), s1 = std::sin (w);
    const double c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
    double productRe = 1.0, productIm = 0.0;

    for (int j = 0; j < stageCount[i]; ++j)
    {
        // Neither the active flag nor the type is checked here. An off band keeps its former
        // coefficients, so callers have to rule it out first, as both methods below do.
        const auto& s = sections[0][i][j];
        const double numRe = s.b0 + s.b1 * c1 + s.b2 * c2;
        const double numIm = -(s.b1 * s1 + s.b2 * s2);
        const double denRe = 1.0 + s.a1 * c1 + s.a2 * c2;
        const double denIm = -(s.a1 * s1 + s.a2 * s2);
        const double denPower = denRe * denRe + denIm * denIm + 1.0e-20;

        // num / den = num * conj (den) / |den|^2
        const double hRe = (numRe * denRe + numIm * denIm) / denPower;
        const double hIm = (numIm * denRe - numRe * denIm) / denPower;

        // productRe must keep its old value until the imaginary part has been computed from it.
        const double nextRe = productRe * hRe - productIm * hIm;
        productIm = productRe * hIm + productIm * hRe;
        productRe = nextRe;
    }

    re = (float) productRe;
    im = (float) productIm;
}

float Farnish::bandResponseDb (int i, float frequencyHz) const noexcept
{
    if ((unsigned) i >= (unsigned) numBands || ! bandActive[i] || bands[i].type == off)
        return 0.0f;

    float re, im;
    bandComplexResponse (i, frequencyHz, re, im);
    // The small offset turns a complete cancellation into about -400 dB instead of minus infinity.
    return 20.0f * std::log10 (std::sqrt (re * re + im * im) + 1.0e-20f);
}

float Farnish::responseDb (float frequencyHz) const noexcept
{
    const int solo = soloBand.load (std::memory_order_relaxed);
    float re = 1.0f, im = 0.0f;

    for (int i = 0; i < numBands; ++i)
    {
        if (! bandActive[i] || bands[i].type == off || (solo >= 0 && i != solo))
            continue;

        float bandRe, bandIm;
        bandComplexResponse (i, frequencyHz, bandRe, bandIm);
        // Bands in series multiply as complex numbers, and the level is taken once from the
        // product.
        const float nextRe = re * bandRe - im * bandIm;
        im = re * bandIm + im * bandRe;
        re = nextRe;
    }

    // Uses the output gain and compensation that were set, not their smoothed values, so the level
    // part of the curve shows a change before the audio has finished gliding.
    const float db = 20.0f * std::log10 (std::sqrt (re * re + im * im) * outputGain + 1.0e-20f);
    return autoGain ? db + autoGainDb : db;
}

} // namespace zarnel
