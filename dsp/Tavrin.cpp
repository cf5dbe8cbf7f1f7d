/*
 * Runs each channel through its own bank of peaking sections in series, then scales both by one
 * smoothed level. setParams sets smoother targets; process advances the gliding bands once per
 * sub-block and redesigns them through setBandGain, which keeps both banks on the same
 * coefficients. Filter memory stays separate per channel.
 */
#include "dsp/Tavrin.h"

#include "dsp/EffectHelpers.h"
#include "dsp/RbjDesign.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

Tavrin::Tavrin() noexcept
{
    prepare (44100.0);
}

void Tavrin::prepare (double newSampleRate) noexcept
{
    sampleRate = effect::sanitisedRate (newSampleRate);

    // Far from any real gain, so that the next setBandGain always designs.
    for (auto& g : designedGainDb)
        g = 1000.0f;

    for (auto& s : bandSmoothers)
        s.coefficient = effect::coefficientFromMilliseconds (sampleRate, 20.0f);

    levelSmoother.coefficient = effect::coefficientFromMilliseconds (sampleRate, 15.0f);

    // Flat and at unity at once; the reset re-arms the smoothers for the first real record.
    reset();
    setParams (Params {});
    reset();
}

void Tavrin::reset() noexcept
{
    for (auto& bank : banks)
        for (auto& section : bank)
            section.clear();

    for (auto& s : bandSmoothers)
        s.initialised = false;

    levelSmoother.initialised = false;
}

float Tavrin::getBandFrequency (int band) const noexcept
{
    // At a rate of 8000 Hz the 6400 Hz band moves down to 3600 Hz.
    return std::min (bandCentresHz[band], (float) (0.45 * sampleRate));
}

void Tavrin::setBandGain (int band, float gainDb) noexcept
{
    const bool active = std::abs (gainDb) > 0.01f;

    // process skips inactive bands, so their memory still holds old signal. Clearing it on waking
    // keeps that from sounding.
    if (active && ! bandActive[band])
        for (auto& bank : banks)
            bank[band].clear();

    // Set before the early return below, because a tiny change can cross the threshold without a
    // redesign: 0.012 to 0.009 dB switches the band off yet keeps its coefficients.
    bandActive[band] = active;

    if (std::abs (gainDb - designedGainDb[band]) < 0.005f)
        return;

    designedGainDb[band] = gainDb;

    // Peaking section, Q 1.4: alpha = sin (w) / (2 Q).
    auto& designed = banks[0][band];
    // The last argument is the square root of the linear peak gain: +24 dB gives 3.98, and its
    // square is 15.85.
    rbj::peaking (designed, sampleRate, getBandFrequency (band), 2.0f * bandQ, std::pow (10.0f, gainDb / 40.0f));

    // Copied field by field, since assigning the whole section would also overwrite the right
    // channel's filter memory.
    auto& other = banks[1][band];
    other.b0 = designed.b0;
    other.b1 = designed.b1;
    other.b2 = designed.b2;
    other.a1 = designed.a1;
    other.a2 = designed.a2;
}

void Tavrin::setParams (Params newParams) noexcept
{
    for (int i = 0; i < numBands; ++i)
    {
        const float gain = effect::clampOrDefault (newParams.bandGainDb[i], -maxGainDb, maxGainDb, 0.0f);

        auto& smoother = bandSmoothers[i];
        smoother.setTarget (gain);

        // process redesigns only bands whose current and target values differ, so a band already
        // at its target has to be designed here.
        if (smoother.current == smoother.target)
            setBandGain (i, smoother.current);
    }

    levelSmoother.setTarget (std::pow (10.0f, effect::finiteOr (newParams.levelDb, 0.0f) * 0.05f));
}

void Tavrin::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        // The last sub-block may be shorter: 100 samples run as 32, 32, 32 and 4. The smoothers
        // skip by m, so the glide follows the samples really processed.
        const int m = std::min (subBlockSize, numSamples - start);
        float* l = left + start;
        float* r = right + start;

        for (int b = 0; b < numBands; ++b)
        {
            auto& smoother = bandSmoothers[b];

            if (smoother.current != smoother.target)
                setBandGain (b, smoother.skip (m));
        }

        for (int b = 0; b < numBands; ++b)
        {
            if (! bandActive[b])
                continue;

            auto& sectionL = banks[0][b];
            auto& sectionR = banks[1][b];

            for (int i = 0; i < m; ++i)
                l[i] = sectionL.process (l[i]);

            for (int i = 0; i < m; ++i)
                r[i] = sectionR.process (r[i]);
        }

        for (int i = 0; i < m; ++i)
        {
            // Taken once per sample for both channels; a call per channel would speed up the glide
            // and unbalance the sides.
            const float level = levelSmoother.next();
            l[i] *= level;
            r[i] *= level;
        }
    }
}

} // namespace zarnel
