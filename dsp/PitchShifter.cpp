/*
 * Shifts the pitch of a stream by reading its history with two moving heads that fade in and out
 * in turn. process writes the sample, advances the shared crossfade phase, moves both heads and
 * sums their weighted reads. When a head's weight is zero, findSplice gives it a new delay that
 * matches the other head. prepare must run first, as it sizes the history and the search range.
 */
#include "dsp/PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr float twoPi = 6.283185307179586f;
    // The coarse pass spans 80 * 3 = 240 samples, the same stretch as the fine pass, with a third
    // of the products.
    constexpr int coarseTaps = 80;
    constexpr int coarseStride = 3;
    constexpr int fineTaps = 240;
}

void PitchShifter::prepare (double newSampleRate, float maxWindowMs)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    if (! std::isfinite (maxWindowMs))
        maxWindowMs = 5.0f;

    maxWindow = (float) ((double) std::max (5.0f, maxWindowMs) * sampleRate * 0.001);
    searchRange = (int) (sampleRate * 0.016);

    // Three windows cover the start delay findSplice needs at a ratio of 4 (excess 3); the rest
    // covers the 16 ms search and the 240 samples correlated behind it.
    const int history = (int) std::floor (3.0 * (double) maxWindow + 2.0)
                        + (int) std::floor (0.016 * sampleRate) + 256;
    line.prepare (std::max (history, 1) + 8);

    window = clampWindow ((float) ((double) std::min (maxWindowMs, 50.0f) * sampleRate * 0.001));
    reset();
}

void PitchShifter::setWindowMs (float ms) noexcept
{
    window = clampWindow ((float) (sampleRate * (double) ms * 0.001));
}

void PitchShifter::reset() noexcept
{
    line.clear();
    phase = 0.0f;
    delayA = window + 2.0f;
    delayB = window + 2.0f;
}

float PitchShifter::clampWindow (float samples) const noexcept
{
    // A NaN becomes the shortest window; the lower bound wins should the largest window be
    // shorter than 16 samples (only at very low sample rates).
    float w = samples > maxWindow ? maxWindow : samples;
    return w >= 16.0f ? w : 16.0f;
}

float PitchShifter::limitHeadDelay (float delay) const noexcept
{
    // The bounds leave room for the neighbours of a cubic read. A NaN fails the last comparison
    // and becomes 2, which also wins when the line is very short.
    const int mask = line.getMask();
    const float upper = mask < 5 ? 0.0f : (float) (mask - 4);
    float d = delay > upper ? upper : delay;
    return d >= 2.0f ? d : 2.0f;
}

float PitchShifter::process (float x) noexcept
{
    line.write (x);

    const float old = phase;
    phase += 1.0f / window;

    // Head A restarts when the phase wraps and head B at 0.5, the points where their weights are
    // 0, so neither jump is heard.
    if (phase >= 1.0f)
    {
        phase -= 1.0f;
        delayA = (float) findSplice (delayB);
    }
    else if (old < 0.5f && phase >= 0.5f)
    {
        delayB = (float) findSplice (delayA);
    }

    // The history moves back one sample per call, so a ratio of 2 shortens the delay by 1 per
    // sample and a ratio of 0.5 lengthens it by 0.5.
    const float step = 1.0f - ratio;
    delayA = limitHeadDelay (delayA + step);
    delayB = limitHeadDelay (delayB + step);

    // Complementary Hann weights: cos (2 pi (phase + 0.5)) = -cos (2 pi phase).
    const float c = std::cos (twoPi * phase);
    const float weightA = 0.5f - 0.5f * c;
    const float weightB = 0.5f + 0.5f * c;

    return line.readCubic (delayA) * weightA + line.readCubic (delayB) * weightB;
}

int PitchShifter::findSplice (float reference) const noexcept
{
    // A faster head must start far enough back to last a whole window.
    float excess = ratio - 1.0f;

    if (! (excess > 0.0f))
        excess = 0.0f;

    const int mask = std::max (line.getMask(), 0);
    // With ratio 2 and a window of 2400 samples, lo is 2404; the delay shrinks by 2400 during the
    // window and ends at 4, still above the limit of 2.
    const float start = std::floor (excess * window + 2.0f);
    // Comparing as floats before the cast keeps a huge or NaN start out of the int conversion; it
    // becomes mask.
    const int lo = (start < (float) mask ? (int) start : mask) + 2;
    const int hi = lo + searchRange;

    const int j = std::isfinite (reference) ? (int) std::floor (reference) : 0;

    int best = lo;
    float bestScore = -1.0f;
    bool first = true;

    for (int i = lo; i <= hi; i += 2)
    {
        float cross = 0.0f, energy = 0.0f;

        for (int k = 0; k < coarseTaps; ++k)
        {
            const float a = line.read (i + coarseStride * k);
            cross += a * line.read (j + coarseStride * k);
            energy += a * a;
        }

        // The reference's energy is left out because it is the same for all candidates. In silence
        // the small constant avoids 0 / 0, the scores tie and the shortest delay is kept.
        const float score = cross / std::sqrt (1.0e-9f + energy);

        if (first || score > bestScore)
        {
            best = i;
            bestScore = score;
            first = false;
        }
    }

    const int coarseBest = best;
    // Coarse and fine scores come from different sums, so the fine pass starts its comparison
    // afresh. It also tries the odd delays that the step of 2 skipped.
    first = true;

    for (int i = std::max (lo, coarseBest - 2); i <= coarseBest + 2; ++i)
    {
        float cross = 0.0f, energy = 0.0f;

        for (int k = 0; k < fineTaps; ++k)
        {
            const float a = line.read (i + k);
            cross += a * line.read (j + k);
            energy += a * a;
        }

        const float score = cross / std::sqrt (1.0e-9f + energy);

        if (first || score > bestScore)
        {
            best = i;
            bestScore = score;
            first = false;
        }
    }

    return best;
}

} // namespace zarnel
