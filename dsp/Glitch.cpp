/*
 * Records the input without a break and, step by step, either lets it pass or replays the stretch
 * recorded just before the step. For each sample, process writes the lines, lets copy fill more of
 * the slice, starts a new step once the last has run out, then blends the slice in. copy and
 * sliceSample must use the same delay formula, since a slice is read from both places while it is
 * being copied.
 */
#include "dsp/Glitch.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    /** Limits v to lo..hi; NaN gives lo. */
    template <typename T>
    T clampOrLow (T v, T lo, T hi) noexcept
    {
        return v > lo ? std::min (v, hi) : lo;
    }
}

void Glitch::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxSliceLength = (int) (1.5 * sampleRate);

    // Twice the longest slice and a margin, so that a slice outlives its copy.
    for (auto& line : lines)
        line.prepare (std::max (1, 2 * maxSliceLength + 16) + 8);

    for (auto& slice : slices)
        slice.assign ((size_t) maxSliceLength, 0.0f);

    setParams (Params {});
    reset();
}

void Glitch::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& slice : slices)
        std::fill (slice.begin(), slice.end(), 0.0f);

    // Marking the slice as fully copied keeps copy idle until startStep takes a new one. On a new
    // object stepLength is 0, so the first sample starts a step; after a later reset one step of
    // the old length passes the input first.
    copied = sliceLength;
    writtenSinceTaken = 0;
    position = 0;
    active = false;
    repeatsLeft = 0;
    readPosition = 0.0f;
}

void Glitch::setParams (Params newParams) noexcept
{
    params = newParams;
    params.chance = clampOrLow (params.chance, 0.0f, 1.0f);
    params.repeats = clampOrLow (params.repeats, 0.0f, 1.0f);
    params.reverse = clampOrLow (params.reverse, 0.0f, 1.0f);
    params.octave = clampOrLow (params.octave, 0.0f, 1.0f);
    params.mix = clampOrLow (params.mix, 0.0f, 1.0f);
}

void Glitch::setTempo (double bpm) noexcept
{
    tempoBpm = clampOrLow (bpm, 20.0, 400.0);
}

void Glitch::startStep() noexcept
{
    const double beats = clampOrLow ((double) params.stepBeats, 0.03125, 4.0);
    // At 120 BPM and 44100 Hz, 0.25 beats give 5512 samples. Four beats at 20 BPM would last 12 s
    // and are cut to 1.5 s.
    stepLength = std::clamp ((int) (60.0 / tempoBpm * beats * sampleRate), 64, std::max (64, maxSliceLength));
    position = 0;
    readPosition = 0.0f;

    if (active && repeatsLeft > 0)
    {
        --repeatsLeft; // the same slice again, from its start, at the same rate and direction
        return;
    }

    active = params.chance > random.nextUnit();

    if (! active)
        return;

    repeatsLeft = (int) (random.nextUnit() * (params.repeats * 7.0f + 1.0f));
    sliceLength = std::min (stepLength, maxSliceLength);
    rate = 1.0f;
    copied = 0;
    writtenSinceTaken = 0;
    reversed = params.reverse > random.nextUnit();

    if (params.octave > random.nextUnit())
        rate = random.nextUnit() < 0.5f ? 2.0f : 0.5f;
}

void Glitch::copy() noexcept
{
    if (copied >= sliceLength)
        return;

    ++writtenSinceTaken;
    const int end = std::min (sliceLength, copied + 2);

    for (; copied < end; ++copied)
    {
        // Each write moves a slice sample one place further back, which writtenSinceTaken makes up
        // for. For a slice of 100, the first call reads delays 100 and 99, the second 99 and 98.
        const int delay = writtenSinceTaken + sliceLength - 1 - copied;
        slices[0][(size_t) copied] = lines[0].read (delay);
        slices[1][(size_t) copied] = lines[1].read (delay);
    }
}

float Glitch::sliceSample (int channel, int k) const noexcept
{
    if (k < copied)
        return slices[channel][(size_t) k];

    return lines[channel].read (writtenSinceTaken + sliceLength - 1 - k);
}

void Glitch::process (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr || maxSliceLength <= 0)
        return;

    const float edgeLength = (float) (0.003 * sampleRate);
    float* const io[2] = { left, right };

    for (int n = 0; n < numSamples; ++n)
    {
        const float in[2] = { left[n], right[n] };

        lines[0].write (in[0]);
        lines[1].write (in[1]);

        // Runs before startStep, so that a slice taken on this sample keeps its written count of 0
        // until the next write.
        copy();

        if (position >= stepLength)
            startStep();

        float value[2] = { in[0], in[1] };

        if (active)
        {
            // The gain is 0 on a step's first sample, which hides the jump into the slice. At
            // 44100 Hz a ramp takes about 132 samples, so a 64-sample step peaks at about a
            // quarter wet.
            const float g = std::clamp ((float) std::min (stepLength - position, position) / edgeLength, 0.0f, 1.0f);
            const auto length = (float) sliceLength;
            // At double rate the position wraps, and a step as long as the slice plays it twice.
            float p = std::fmod (readPosition, length);

            if (reversed)
                p = length - 1.0f - p;

            const int i = std::clamp ((int) p, 0, sliceLength - 1);
            const float f = p - (float) i;
            const int i1 = std::min (i + 1, sliceLength - 1);

            for (int ch = 0; ch < 2; ++ch)
            {
                const float s0 = sliceSample (ch, i);
                const float s1 = sliceSample (ch, i1);
                const float v = s0 + f * (s1 - s0);
                value[ch] = in[ch] * (1.0f - g) + v * g;
            }

            readPosition += rate;
        }

        ++position;

        for (int ch = 0; ch < 2; ++ch)
            io[ch][n] = in[ch] + params.mix * (value[ch] - in[ch]);
    }
}

} // namespace zarnel
