// The sound chain of the processor: modulation, the amp designer or the single product, and the
// tone filters, rendered in chunks of at most blockSize samples.

#include "core/StrovaneAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
// Renders a block of audio in place. renderChain picks up the quality and modulation settings,
// then renderSubBlock takes the block chunk by chunk: it works out one modulation frame per 32
// samples and sends the signal either through a single product or through pedals, amp, cabinet,
// tone filters and more pedals. Filters, oscillators, the envelope and the volume gain carry their
// state from one chunk to the next, so chunks have to run in time order. A non-finite result
// silences the block and resets that state.
constexpr int modStep = 32;
constexpr float twoPi = 6.2831855f;

/** An infinity or a NaN: every exponent bit set. The whole block is scanned without an early
    exit so that the loop vectorises; non-finite output is the rare case. */
bool hasNonFinite (const float* samples, int n) noexcept
{
    std::uint32_t found = 0;

    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        // Copying the bytes reads the float's bit pattern without breaking the aliasing rules.
        std::memcpy (&bits, samples + i, sizeof (bits));
        found |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
    }

    return found != 0;
}

void runBiquad (StrovaneAudioProcessor::Biquad& f, float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = f.process (samples[i]);
}
} // namespace

//==============================================================================
float StrovaneAudioProcessor::modulatedValue (int target, float rawValue, const float* frame) const noexcept
{
    const float offset = frame[target];

    // An unmodulated control returns its raw value exactly, without the rounding of a trip through
    // the normalised range and back.
    if (offset == 0.0f)
        return rawValue;

    auto* parameter = modTargetParams[(size_t) target];

    if (parameter == nullptr)
        return rawValue;

    // Offsets are in normalised units, so they follow the parameter's own scale. Position 0.4 with
    // an offset of 0.7 stops at 1.0, the top of the range.
    const float position = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (rawValue) + offset);
    return parameter->convertFrom0to1 (position);
}

// The numbers given to mod are indices into both the frame and modTargetParams, so each has to
// stay paired with the same parameter in that table. Controls read with raw, on or index cannot be
// modulated.
zarnel::AmpChain::Settings StrovaneAudioProcessor::fillAmpSettings (const float* frame) const noexcept
{
    auto raw = [this] (AmpParam p) { return ampParams[(size_t) p]->load(); };
    auto on = [&raw] (AmpParam p) { return raw (p) >= 0.5f; };
    // Adding 0.5 before the cast rounds to the nearest choice, so a stored 1.9999 still selects 2.
    auto index = [&raw] (AmpParam p) { return (int) (raw (p) + 0.5f); };
    auto mod = [&] (int target, AmpParam p) { return modulatedValue (target, raw (p), frame); };

    zarnel::AmpChain::Settings s;
    s.input = raw (pInput);
    s.gateOn = on (pGateOn);
    s.gate = raw (pGate);
    s.boostOn = on (pBoostOn);
    s.boostDrive = mod (2, pBoostDrive);
    s.boostTone = raw (pBoostTone);
    s.boostLevel = raw (pBoostLevel);
    s.filterOn = on (pFilterOn);
    s.filterMode = index (pFilterMode);
    s.filterPos = index (pFilterPos) == 1;
    s.filterCutoff = mod (3, pFilterCutoff);
    s.filterReso = mod (4, pFilterReso);
    s.voice = index (pVoice);
    s.stages = index (pStages);
    s.drive = mod (1, pDrive);
    s.clip = mod (5, pClip);
    s.bias = raw (pBias);
    s.tight = raw (pTight);
    s.bright = on (pBright);
    s.bass = mod (6, pBass);
    s.mid = mod (7, pMid);
    s.midFreq = mod (8, pMidFreq);
    s.treble = mod (9, pTreble);
    s.presence = mod (10, pPresence);
    s.depth = raw (pDepth);
    s.power = raw (pPower);
    s.sag = raw (pSag);
    // The cabinet is applied later, by the convolution in renderSubBlock.
    s.speakerOn = false;
    s.master = raw (pMaster);
    return s;
}

//==============================================================================
void StrovaneAudioProcessor::resetChainState() noexcept
{
    for (auto& chain : ampChains)
        chain.reset();

    // A quality may have no oversampler; renderSubBlock then runs the amp at the plain sample
    // rate.
    for (auto& oversampler : oversamplers)
        if (oversampler != nullptr)
            oversampler->reset();

    effectsEngine.reset();
    convolution.reset();

    for (auto* filter : { &airShelf, &lowCutFilter, &highCutFilter })
        filter->clear();

    lfo1.reset();
    lfo2.reset();
    envelope.reset();
    // Unity gain, so the next volume ramp starts from full level.
    volumeGain = 1.0f;
}

// Each quality has its own amp chain and oversampler. The pair being switched to still holds the
// signal from when it last ran, so it is reset before use; the pair being left keeps its state
// until it is selected again.
void StrovaneAudioProcessor::selectQuality() noexcept
{
    const int quality = rawIndex (ampParams[pQuality], 0, 2);

    if (quality == qualityIndex)
        return;

    qualityIndex = quality;
    ampChains[(size_t) quality].reset();

    if (auto& oversampler = oversamplers[(size_t) quality])
        oversampler->reset();
}

void StrovaneAudioProcessor::renderChain (juce::AudioBuffer<float>& buffer, int mainIn, int numOut,
                                          const float* keyLeft, const float* keyRight) noexcept
{
    const int n = buffer.getNumSamples();

    if (n < 1 || buffer.getNumChannels() < 1)
        return;

    selectQuality();

    lfo1.setParams (rawIndex (ampParams[pLfo1Shape], 0, 4), ampParams[pLfo1Rate]->load());
    lfo2.setParams (rawIndex (ampParams[pLfo2Shape], 0, 4), ampParams[pLfo2Rate]->load());
    envelope.setParams (ampParams[pEnvSens]->load(), ampParams[pEnvAttack]->load(), ampParams[pEnvRelease]->load());

    effectsEngine.setTempo (getEffectiveTempo());
    // An effect heard alone keeps its dry signal behind the latency reported for it.
    effectsEngine.setDryDelay (productIndex.load(), getLatencySamples());

    const int count = juce::jmin (buffer.getNumChannels(), numOut);
    // True when the input carries two separate channels to preserve. When it is false,
    // renderSubBlock makes the right channel from the left.
    stereoInput = ! isTrackProcessor && mainIn >= 2 && count >= 2 && wrapperType != wrapperType_Standalone;

    // The amp path is mono, so a stereo input is averaged into the left channel: 0.8 and 0.4
    // become 0.6. A single product keeps both channels.
    if (stereoInput && productIndex.load() < 0 && buffer.getNumChannels() >= 2)
    {
        float* left = buffer.getWritePointer (0);
        const float* right = buffer.getReadPointer (1);
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + right[i]) * 0.5f;
    }

    float* left = buffer.getWritePointer (0);
    float* right = count >= 2 ? buffer.getWritePointer (1) : nullptr;

    // The scratch buffers and modulation frames serve one chunk at a time. With a blockSize of
    // 512, 1200 samples run as 512, 512 and 176. The key pointers advance by the same start, which
    // keeps the sidechain aligned with the audio.
    for (int start = 0; start < n; start += blockSize)
    {
        float* channels[2] = { left + start, right != nullptr ? right + start : nullptr };
        renderSubBlock (channels, count, juce::jmin (n - start, blockSize),
                        keyLeft != nullptr ? keyLeft + start : nullptr,
                        keyRight != nullptr ? keyRight + start : nullptr);
    }

    for (int channel = 0; channel < count; ++channel)
    {
        // A NaN inside a recursive filter feeds back into every later sample, so clearing the
        // buffer is not enough: the state that may hold it has to go too.
        if (hasNonFinite (buffer.getReadPointer (channel), n))
        {
            buffer.clear();
            resetChainState();
            return;
        }
    }
}

//==============================================================================
int StrovaneAudioProcessor::computeModulationFrames (const float* input, int n) noexcept
{
    // Source 0 is no source, 1 and 2 are the two LFOs and 3 is the envelope follower. Target 0 is
    // no target.
    struct Slot { int source, target; float amount; };
    std::array<Slot, 4> slots {};
    float volumeDepth = 0.0f;
    bool followerUsed = false, lfo1Used = false, lfo2Used = false;

    for (size_t k = 0; k < slots.size(); ++k)
    {
        slots[k] = { rawIndex (modSlotParams[k].source, 0, 3),
                     rawIndex (modSlotParams[k].target, 0, zarnel::numModTargets - 1),
                     modSlotParams[k].amount->load() };

        // Adds up how far the slots can move the volume together, without regard to sign.
        // applyVolumeStep subtracts this sum so that modulation lowers the volume and never lifts
        // it above unity.
        if (slots[k].source > 0 && slots[k].target == volumeTarget)
            volumeDepth += std::abs (slots[k].amount);

        lfo1Used = lfo1Used || (slots[k].source == 1 && slots[k].target > 0);
        lfo2Used = lfo2Used || (slots[k].source == 2 && slots[k].target > 0);
        followerUsed = followerUsed || (slots[k].source == 3 && slots[k].target > 0);
    }

    const bool slotsInUse = lfo1Used || lfo2Used || followerUsed;

    // The envelope follower runs only while a slot uses it, and starts from silence when one
    // starts to.
    if (followerUsed && ! envelopeInUse)
        envelope.reset();

    envelopeInUse = followerUsed;

    currentVolumeDepth = volumeDepth;

    // The follower hears the signal after the input control, so turning the input up also makes it
    // respond more strongly.
    const float inputGain = followerUsed ? currentInputGain() : 0.0f;
    // Rounds up, so a short remainder gets its own frame: 100 samples give 4 frames, the last
    // covering 4 samples.
    const int steps = (n + modStep - 1) / modStep;

    for (int s = 0; s < steps; ++s)
    {
        const int offset = s * modStep;
        const int m = juce::jmin (modStep, n - offset);

        float env = 0.0f;
        // The follower runs on every sample, but the frame keeps the value reached at the last
        // sample of the step.
        for (int i = 0; i < m && followerUsed; ++i)
        {
            // A non-finite input sample never reaches the follower, so it cannot poison it.
            const float x = input[offset + i];
            env = envelope.process (std::isfinite (x) ? inputGain * x : 0.0f);
        }

        // An LFO no slot listens to only moves its phase on, so it is in step when one starts to.
        float l1 = 0.0f, l2 = 0.0f;

        if (lfo1Used)
            l1 = lfo1.advance (m);
        else
            lfo1.skip (m);

        if (lfo2Used)
            l2 = lfo2.advance (m);
        else
            lfo2.skip (m);

        // With no slot in use a frame needs clearing only if an earlier block wrote to it.
        if (! slotsInUse && s >= dirtyModFrames)
            continue;

        auto& frame = modFrames[(size_t) s].offsets;
        frame.fill (0.0f);

        for (const auto& slot : slots)
        {
            if (slot.source < 1 || slot.target < 1)
                continue;

            const float value = slot.source == 1 ? l1 : (slot.source == 2 ? l2 : env);
            // Slots aimed at the same target add up; the clamp in modulatedValue or
            // applyVolumeStep limits the total.
            frame[(size_t) slot.target] += value * slot.amount;
        }
    }

    // Frames below dirtyModFrames may hold offsets; the rest are known to be all zero.
    if (slotsInUse)
        dirtyModFrames = juce::jmax (dirtyModFrames, steps);
    else if (steps >= dirtyModFrames)
        dirtyModFrames = 0;

    return steps;
}

float StrovaneAudioProcessor::currentInputGain() noexcept
{
    const float db = ampParams[pInput]->load();

    // Kept with the value it was worked out from: a moved "input" (or a NaN, which never
    // compares equal) works it out again.
    if (! (db == inputGainDb))
    {
        inputGainDb = db;
        // 6 dB gives 10^0.3, about 2.0. At -100 dB and below the gain is exactly zero, and a NaN
        // also ends up there because the comparison fails.
        inputGainFactor = db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }

    return inputGainFactor;
}

void StrovaneAudioProcessor::applyVolumeStep (float* samples, int m, const float* frame) noexcept
{
    // With a depth of 1, an offset of 1 gives gain 1, an offset of 0 gives 0.5 and an offset of -1
    // gives 0. With no volume slot in use both terms are zero and the gain is 1.
    const float target = juce::jlimit (0.0f, 1.0f, 1.0f + 0.5f * (frame[volumeTarget] - currentVolumeDepth));
    // The gain moves in a straight line from where the last step ended, so there is no jump at a
    // step boundary.
    const float step = (target - volumeGain) / (float) m;

    for (int i = 0; i < m; ++i)
    {
        volumeGain += step;
        samples[i] *= volumeGain;
    }

    // Drops the rounding error gathered by the repeated additions, so it cannot build up over
    // time.
    volumeGain = target;
}

// Runs once per chunk with the chunk's last frame, so air modulation moves the shelf at chunk
// rate, more coarsely than the 32-sample steps of the amp controls.
void StrovaneAudioProcessor::updateToneFilters (const float* lastFrame) noexcept
{
    const float fs = (float) sampleRate;

    auto angle = [fs] (float f0, float& c, float& s)
    {
        const float w0 = twoPi * f0 / fs;
        c = std::cos (w0);
        s = std::sin (w0);
    };

    float c, s;

    const float air = modulatedValue (cabAirTarget, ampParams[pCabBright]->load(), lastFrame);
    const std::array<float, 4> design { air, ampParams[pLowCut]->load(), ampParams[pHighCut]->load(), fs };

    // Redesigned only when one of them changed.
    if (design == toneFilterDesign)
        return;

    toneFilterDesign = design;
    // A is the square root of the shelf's gain. Air at 0.5 gives A = 1, where numerator and
    // denominator match and the filter is flat; air at 1.0 gives about 1.585, a lift of 8 dB, and
    // 0.0 a cut of 8 dB.
    const float A = std::pow (10.0f, (air - 0.5f) * 16.0f / 40.0f);
    // The corner is 3500 Hz, lowered to 0.4 of the rate where that is less, such as 3200 Hz at 8
    // kHz.
    angle (juce::jmin (0.4f * fs, 3500.0f), c, s);
    const float beta = 2.0f * std::sqrt (A) * s / 1.4f;
    const float a0 = (A + 1.0f) - (A - 1.0f) * c + beta;
    airShelf.b0 = A * ((A + 1.0f) + (A - 1.0f) * c + beta) / a0;
    airShelf.b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c) / a0;
    airShelf.b2 = A * ((A + 1.0f) + (A - 1.0f) * c - beta) / a0;
    airShelf.a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c) / a0;
    airShelf.a2 = ((A + 1.0f) - (A - 1.0f) * c - beta) / a0;

    angle (design[1], c, s);
    float alpha = s / 1.414f;
    // Dividing by 1 + alpha here scales the leading feedback coefficient to 1, so process needs no
    // division.
    float k = 1.0f / (1.0f + alpha);
    // The three feed-forward coefficients add up to zero, so this filter removes a constant offset
    // completely.
    lowCutFilter.b0 = lowCutFilter.b2 = (1.0f + c) / 2.0f * k;
    lowCutFilter.b1 = -(1.0f + c) * k;
    lowCutFilter.a1 = -2.0f * c * k;
    lowCutFilter.a2 = (1.0f - alpha) * k;

    // The cap keeps the corner below half the sample rate, where the design would break down: at
    // 44.1 kHz it is 19845 Hz.
    angle (juce::jmin (design[2], 0.45f * fs), c, s);
    alpha = s / 1.414f;
    k = 1.0f / (1.0f + alpha);
    // The feed-forward sum equals the feedback sum, 2(1 - c)k, so low frequencies pass at unity
    // gain.
    highCutFilter.b0 = highCutFilter.b2 = (1.0f - c) / 2.0f * k;
    highCutFilter.b1 = (1.0f - c) * k;
    highCutFilter.a1 = -2.0f * c * k;
    highCutFilter.a2 = (1.0f - alpha) * k;
}

// Works in place and expects n between 1 and blockSize. With one channel channels[1] is null, so
// the right side is worked out in scratchRight and averaged into the left at the end.
void StrovaneAudioProcessor::renderSubBlock (float* const channels[2], int numChannels, int n,
                                             const float* keyLeft, const float* keyRight) noexcept
{
    float* left = channels[0];
    // Has to come first: the follower needs the untouched input, and everything below reads the
    // frames it fills.
    const int steps = computeModulationFrames (left, n);
    // The effects read the frames as one flat run of floats, so the elements of modFrames have to
    // lie back to back.
    const float* frames = modFrames[0].offsets.data();

    if (productIndex.load() >= 0)
    {
        float* right = numChannels >= 2 ? channels[1] : scratchRight.data();

        if (! stereoInput)
            std::copy (left, left + n, right);

        const float inputGain = currentInputGain();
        for (int i = 0; i < n; ++i)
        {
            left[i] *= inputGain;
            right[i] *= inputGain;
        }

        // The sidechain key is passed to a single product; the pedal sections of the amp designer
        // run without it.
        effectsEngine.processUnitAt (productIndex.load(), left, right, n, frames, modStep, keyLeft, keyRight);
        effectsEngine.applyOrderFade (left, right, n);

        if (numChannels == 1)
            for (int i = 0; i < n; ++i)
                left[i] = (left[i] + right[i]) * 0.5f;

        return;
    }

    // Pre-amp pedals run in stereo on a dual-mono copy and are summed back for the amp.
    if (effectsEngine.getAmpPosition() > 0)
    {
        std::copy (left, left + n, scratchLeft.begin());
        std::copy (left, left + n, scratchRight.begin());
        effectsEngine.processSection (true, scratchLeft.data(), scratchRight.data(), n, frames, modStep);
        for (int i = 0; i < n; ++i)
            left[i] = (scratchLeft[(size_t) i] + scratchRight[(size_t) i]) * 0.5f;
    }

    if (healthLogEnabled)
        healthLog.measureStage (1, left, n);

    auto& chain = ampChains[(size_t) qualityIndex];
    auto* oversampler = oversamplers[(size_t) qualityIndex].get();

    // Settings are refilled for each step, so a modulated control follows its LFO or envelope
    // every 32 samples.
    for (int s = 0; s < steps; ++s)
    {
        const int offset = s * modStep;
        const int m = juce::jmin (modStep, n - offset);
        const float* frame = modFrames[(size_t) s].offsets.data();

        chain.setParams (fillAmpSettings (frame));

        if (oversampler != nullptr)
        {
            float* stepSamples[1] = { left + offset };
            juce::dsp::AudioBlock<float> block (stepSamples, 1, (size_t) m);
            auto up = oversampler->processSamplesUp (block);
            // The amp runs on the oversampled block and takes its length from there: 32 samples at
            // a factor of 4 are 128.
            chain.process (up.getChannelPointer (0), (int) up.getNumSamples());
            oversampler->processSamplesDown (block);
        }
        else
        {
            chain.process (left + offset, m);
        }

        // Applied after the amp, so volume modulation changes loudness without changing how hard
        // the amp distorts.
        applyVolumeStep (left + offset, m, frame);
    }

    // Both tests are needed: the parameter turns the cabinet off at once, while loadedCabKind
    // tells whether updateCabinet has prepared a response.
    if (rawIndex (ampParams[pCabMode], 0, 2) != 0 && loadedCabKind.load() != 0)
    {
        convolution.process (left, n);
    }

    updateToneFilters (modFrames[(size_t) steps - 1].offsets.data());
    runBiquad (airShelf, left, n);
    runBiquad (lowCutFilter, left, n);
    runBiquad (highCutFilter, left, n);

    if (healthLogEnabled)
        healthLog.measureStage (2, left, n);

    float* right = numChannels >= 2 ? channels[1] : scratchRight.data();
    // The amp's output is mono; the pedals after it get it on both sides and may make it stereo.
    std::copy (left, left + n, right);

    if (effectsEngine.getAmpPosition() + 1 < effectsEngine.getActiveCount())
        effectsEngine.processSection (false, left, right, n, frames, modStep);

    effectsEngine.applyOrderFade (left, right, n);

    if (numChannels == 1)
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + right[i]) * 0.5f;
}
