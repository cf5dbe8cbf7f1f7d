/*
 * Turns blocks of input samples into a published pitch reading. pushSamples filters and averages
 * the input into a ring buffer and, once that is full, calls analyse every hop. analyse finds the
 * shortest lag at which the signal repeats, and either publishes a frequency confirmed by two
 * estimates or goes through fail to publish an invalid one. prepare must run first, because it
 * sizes the buffers and derives the lag range. Readers never wait: they retry on a sequence count.
 */
#include "tools/Tuner.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

Tuner::Reading Tuner::PublishedReading::read() const noexcept
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // An odd count means a write is in progress, and an unchanged even count after both loads
        // means the flag and the frequency belong to the same publish.
        const auto first = sequence.load();

        if ((first & 1u) != 0)
            continue;

        Reading r { valid.load(), frequency.load() };

        if (sequence.load() == first)
            return r;
    }

    return { valid.load(), frequency.load() };
}

//==============================================================================
void Tuner::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // At 48000 Hz the ratio 4.35 gives a decimation of 4, so the analysis rate is 12000 Hz, maxLag
    // 300 (one period of 40 Hz), the window 600 and the hop 240.
    decimation = std::clamp ((int) std::nearbyint (sampleRate / 11025.0), 1, 8); // halves to even
    analysisRate = sampleRate / decimation;
    maxLag = std::clamp ((int) std::ceil (analysisRate / 40.0), 32, 2048);
    window = 2 * maxLag;
    hop = std::clamp ((int) std::round (analysisRate * 0.02), 32, maxLag);

    history.assign ((size_t) window, 0.0f);
    frame.assign ((size_t) window, 0.0f);
    work.assign ((size_t) window, 0.0);
    normalisedDifference.assign ((size_t) maxLag + 2, 1.0f);

    writeIndex = filled = hopCount = decimationCount = 0;
    decimationSum = filterState = 0.0f;
    candidate = 0.0f;
    agreementCount = 0;

    // A one-pole low-pass at 2 kHz (12566.371 = 2 pi x 2000).
    filterCoefficient = 1.0f - std::exp (-12566.371f / (float) sampleRate);

    published.publish ({});
}

void Tuner::setReferencePitch (float hz) noexcept
{
    if (std::isfinite (hz)) // a non-number would name no note: the last pitch stays
        referencePitch = std::clamp (hz, 430.0f, 450.0f);
}

void Tuner::pushSamples (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0 || window <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        filterState += (samples[i] - filterState) * filterCoefficient;
        decimationSum += filterState;

        if (++decimationCount < decimation)
            continue;

        history[(size_t) writeIndex] = decimationSum / (float) decimation;
        decimationCount = 0;
        decimationSum = 0.0f;

        if (++writeIndex == window)
            writeIndex = 0;

        // Hops are counted only once the ring is full; the sample that fills it is already the
        // first of a hop.
        if (filled < window && ++filled < window)
            continue;

        if (++hopCount >= hop)
        {
            hopCount = 0;
            analyse();
        }
    }
}

void Tuner::fail() noexcept
{
    // A candidate of 0 means none, so the next estimate starts a new run.
    candidate = 0.0f;
    agreementCount = 0;
    published.publish ({});
}

void Tuner::analyse() noexcept
{
    const int lags = maxLag;
    const int n = window;
    float* x = frame.data();
    float* value = normalisedDifference.data();

    // Oldest sample first.
    const int tail = n - writeIndex;
    // In a full ring the write index points at the oldest sample.
    std::copy (history.begin() + writeIndex, history.end(), frame.begin());
    std::copy (history.begin(), history.begin() + writeIndex, frame.begin() + tail);

    double energy = 0.0, sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        energy += (double) x[i] * x[i];
        sum += x[i];
    }

    // The level is measured before the mean is removed, so a constant offset counts towards it.
    if (std::sqrt (energy / n) < 0.0045)
    {
        fail();
        return;
    }

    const auto mean = (float) (sum / n);

    for (int i = 0; i < n; ++i)
        x[i] -= mean;

    // Difference function with cumulative-mean normalisation, in double precision:
    // d(lag) = sum over j < W of (x[j] - x[j + lag])^2 = E0 + E(lag) - 2 C(lag), with the
    // energies E of the two stretches (the second one sliding along) and their correlation C.
    // The eight partial sums of C keep the products independent of each other, so the W x W
    // products cost a third of the squared differences written out.
    double* y = work.data();

    for (int i = 0; i < n; ++i)
        y[i] = x[i];

    double e0 = 0.0;

    for (int j = 0; j < lags; ++j)
        e0 += y[j] * y[j];

    double eLag = e0;
    value[0] = 1.0f;
    double running = 0.0;

    for (int lag = 1; lag <= lags; ++lag)
    {
        // Slides the second stretch by one sample. At the largest lag the index reaches 2 * maxLag
        // - 1, the last sample of the window.
        eLag += y[lags - 1 + lag] * y[lags - 1 + lag] - y[lag - 1] * y[lag - 1];

        const double* shifted = y + lag;
        double partial[8] = {};
        int j = 0;

        for (; j + 8 <= lags; j += 8)
            for (int k = 0; k < 8; ++k)
                partial[k] += y[j + k] * shifted[j + k];

        double correlation = 0.0;

        for (; j < lags; ++j)
            correlation += y[j] * shifted[j];

        for (double p : partial)
            correlation += p;

        // Rounding can push a near-perfect match slightly below zero.
        const double difference = std::max (0.0, e0 + eLag - 2.0 * correlation);
        running += difference;
        value[lag] = running > 0.0 ? (float) (lag * difference / running) : 1.0f;
    }

    const int lowest = std::max (2, (int) std::floor (analysisRate / 1600.0));
    // Stopping at lags - 1 leaves a computed right-hand neighbour for the parabola below.
    const int highest = std::min (lags - 1, (int) std::ceil (analysisRate / 40.0));

    int tau = lowest;

    // Multiples of the period dip as well, so the first lag below the threshold is taken; the
    // deepest one could lie octaves too low.
    while (tau <= highest && value[tau] >= 0.12f)
        ++tau;

    if (tau > highest)
    {
        fail();
        return;
    }

    while (tau + 1 <= highest && value[tau + 1] < value[tau])
        ++tau;

    // Fits a parabola through the dip and its neighbours. With 0.10, 0.04 and 0.06 the shift is
    // 0.25, so a lag of 100 at 12000 Hz gives 119.70 Hz.
    const float a = value[tau - 1];
    const float b = value[tau];
    const float c = value[std::min (tau + 1, lags)];
    const float denominator = c + a - 2.0f * b;
    const float shift = std::abs (denominator) <= 1.0e-6f ? 0.0f
                                                          : std::clamp ((a - c) * 0.5f / denominator, -0.5f, 0.5f);

    const auto frequency = (float) (analysisRate / (tau + shift));

    if (frequency < 40.0f || frequency > 1600.0f)
    {
        fail();
        return;
    }

    if (candidate > 0.0f && std::abs (1200.0f * std::log2 (frequency / candidate)) < 30.0f)
    {
        // The run keeps its first estimate, so a slow drift is re-confirmed before it shows.
        if (++agreementCount >= 2)
            published.publish ({ true, frequency });
    }
    else
    {
        // More than a small jump starts a new run: 440 then 450 Hz is 39 cents apart. The previous
        // reading stays published meanwhile.
        candidate = frequency;
        agreementCount = 1;
    }
}

} // namespace zarnel
