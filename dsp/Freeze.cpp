/*
 * Holds a moment of sound by looping short random grains from a 0.3 s stretch of recent input. The
 * input is written to a delay line at every sample; a trigger, from a press of hold or a detected
 * onset, marks the latest stretch and starts copying it into one of two slots, a little per
 * sample. Three overlapping voices read the current slot, crossfading from the other after a new
 * capture, while a separate fade brings the frozen layer in and out. prepare must run first, as it
 * sizes the lines and slots.
 */
#include "dsp/Freeze.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr float twoPi = 6.283185307f;

    /** Limits v to lo..hi; NaN gives lo. */
    float clampOrLow (float v, float lo, float hi) noexcept
    {
        return v > lo ? std::min (v, hi) : lo;
    }
}

Freeze::Freeze() noexcept
{
    setParams (Params {});
}

void Freeze::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    captureLength = (int) (0.3 * sampleRate);
    grainLength = (int) (0.11 * sampleRate);

    // Twice the capture and a margin, so that the captured stretch outlives its copy.
    for (auto& line : lines)
        line.prepare (std::max (1, 2 * captureLength + 16) + 8);

    for (auto& channel : frozen)
        for (auto& slot : channel)
            slot.assign ((size_t) captureLength, 0.0f);

    fastCoefficients.prepare (sampleRate, 0.3f, 25.0f);
    slowCoefficients.prepare (sampleRate, 40.0f, 400.0f);
    crossfadeIncrement = (float) (1.0 / (0.15 * sampleRate));
    // fadeIncrement depends on the sample rate, so the settings are applied again after the rate
    // is stored.
    setParams (Params {});
    reset();
}

void Freeze::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& channel : frozen)
        for (auto& slot : channel)
            std::fill (slot.begin(), slot.end(), 0.0f);

    // The phases start a third apart and advance by the same step, so the spacing that keeps the
    // window sum constant lasts.
    for (int v = 0; v < 3; ++v)
        voices[v] = { (float) v / 3.0f, 0 };

    currentSlot = 0;
    copyTarget = -1;
    copied = 0;
    writtenSinceTrigger = 0;
    crossfade = 1.0f;
    hasContent = false;
    previousHold = false;
    autoCountdown = -1;
    autoCooldown = 0;
    fastEnvelope = 0.0f;
    slowEnvelope = 0.0f;
    fade = 0.0f;
}

void Freeze::setParams (Params newParams) noexcept
{
    params = newParams;
    params.fadeMs = clampOrLow (params.fadeMs, 5.0f, 5000.0f);
    params.level = clampOrLow (params.level, 0.0f, 1.0f);
    params.dry = clampOrLow (params.dry, 0.0f, 1.0f);
    fadeIncrement = (float) (1.0 / (sampleRate * params.fadeMs * 0.001));
}

void Freeze::copy (int maximum) noexcept
{
    if (copyTarget < 0)
        return;

    const int end = std::min (captureLength, copied + maximum);

    for (; copied < end; ++copied)
    {
        // Slots are filled oldest sample first. Each input written since the trigger pushes the
        // stretch one sample further back, so that count is added to the delay.
        const int delay = writtenSinceTrigger + captureLength - 1 - copied;

        for (int ch = 0; ch < 2; ++ch)
            frozen[ch][copyTarget][(size_t) copied] = lines[ch].read (delay);
    }

    if (copied >= captureLength)
        copyTarget = -1;
}

void Freeze::trigger() noexcept
{
    // This has to precede the changes below: the unfinished copy still needs its own target,
    // position and sample count.
    copy (captureLength); // a copy still running is completed at once

    currentSlot = 1 - currentSlot;
    copyTarget = currentSlot;
    copied = 0;
    writtenSinceTrigger = 0;

    // A first capture has no older sound to fade from, so it starts at full crossfade; the overall
    // fade still softens its entry.
    if (hasContent)
    {
        crossfade = 0.0f;
    }
    else
    {
        hasContent = true;
        crossfade = 1.0f;
    }
}

float Freeze::grain (int slot, int channel, const int (&positions)[3], const float (&windows)[3]) const noexcept
{
    const auto& buffer = frozen[channel][slot];
    float sum = 0.0f;

    for (int v = 0; v < 3; ++v)
    {
        const int position = positions[v];
        // Makes a slot playable from the moment of its trigger: positions not yet copied come from
        // the delay line, at the same delay that copy would use.
        const float sample = (slot == copyTarget && position >= copied)
                                 ? lines[channel].read (writtenSinceTrigger + captureLength - 1 - position)
                                 : buffer[(size_t) position];
        sum += sample * windows[v];
    }

    // Three Hann windows a third of a period apart sum to 1.5.
    return sum * (2.0f / 3.0f);
}

void Freeze::process (float* left, float* right, int numSamples) noexcept
{
    // grainLength is a divisor below and captureLength - 1 an index, so neither may be 0.
    if (numSamples <= 0 || left == nullptr || right == nullptr || captureLength <= 0 || grainLength <= 0)
        return;

    const float phaseIncrement = 1.0f / (float) grainLength;
    const int startRange = std::max (1, captureLength - grainLength - 1);

    for (int i = 0; i < numSamples; ++i)
    {
        const float inL = left[i];
        const float inR = right[i];

        // The lines are written before any trigger, so a capture includes the current sample as
        // its newest.
        lines[0].write (inL);
        lines[1].write (inR);

        if (copyTarget >= 0)
        {
            ++writtenSinceTrigger;
            // Two samples per input sample spread the work: at 48 kHz the 14400 samples are done
            // after 7200, with no burst at the trigger.
            copy (2);
        }

        const float level = std::abs ((inL + inR) * 0.5f);
        fastEnvelope += (level > fastEnvelope ? fastCoefficients.attack : fastCoefficients.release) * (level - fastEnvelope);
        slowEnvelope += (level > slowEnvelope ? slowCoefficients.attack : slowCoefficients.release) * (level - slowEnvelope);

        if (params.autoCapture)
        {
            // An onset needs the fast envelope above both 0.003 and twice the slow one plus
            // 0.0015: with the slow at 0.01, above 0.0215. Hold blocks new onsets but lets a
            // running countdown finish.
            if (autoCooldown > 0)
            {
                --autoCooldown;
            }
            else if (! params.hold && fastEnvelope > 0.003f && fastEnvelope > 2.0f * slowEnvelope + 0.0015f)
            {
                // A note onset: capture once the 0.3 s from here have gone by.
                autoCountdown = captureLength;
                // Lasts as long as the countdown, so a second onset cannot restart a capture that
                // is still pending.
                autoCooldown = captureLength;
            }

            if (autoCountdown >= 0)
            {
                const bool due = autoCountdown == 0;
                --autoCountdown;

                if (due)
                    trigger();
            }
        }
        else if (params.hold && ! previousHold)
        {
            trigger();
        }

        // Updated in both modes, so leaving automatic capture with hold already down does not
        // count as a new press.
        previousHold = params.hold;

        if (hasContent && (params.autoCapture || params.hold))
            fade = std::min (1.0f, fade + fadeIncrement);
        else
            fade = std::max (0.0f, fade - fadeIncrement);

        crossfade = std::min (1.0f, crossfade + crossfadeIncrement);

        float gL = 0.0f, gR = 0.0f;

        if (fade > 0.0f)
        {
            int positions[3];
            float windows[3];

            for (int v = 0; v < 3; ++v)
            {
                const float phase = voices[v].phase;
                // Computed once for both channels and both slots, which keeps left and right
                // aligned and lets a crossfade blend the same positions. The limit keeps the index
                // inside the slot.
                positions[v] = std::min ((int) ((float) grainLength * phase) + voices[v].start, captureLength - 1);
                windows[v] = 0.5f - 0.5f * std::cos (twoPi * phase);
            }

            gL = grain (currentSlot, 0, positions, windows) * crossfade;
            gR = grain (currentSlot, 1, positions, windows) * crossfade;

            if (crossfade < 1.0f)
            {
                gL += grain (1 - currentSlot, 0, positions, windows) * (1.0f - crossfade);
                gR += grain (1 - currentSlot, 1, positions, windows) * (1.0f - crossfade);
            }

            for (auto& voice : voices)
            {
                voice.phase += phaseIncrement;

                if (voice.phase >= 1.0f)
                {
                    // Subtracting 1 instead of setting 0 keeps the remainder, and with it the
                    // spacing of the voices. The window is near zero here, which hides the jump to
                    // a new start.
                    voice.phase -= 1.0f;
                    voice.start = (int) (random.nextUnit() * (float) startRange);
                }
            }
        }

        // Squaring the linear fade makes it gentle near silence: halfway through, the gain is a
        // quarter of the level.
        const float gain = params.level * fade * fade;
        left[i] = params.dry * inL + gain * gL;
        right[i] = params.dry * inR + gain * gR;
    }
}

} // namespace zarnel
