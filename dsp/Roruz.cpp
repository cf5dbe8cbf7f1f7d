/*
 * Derives a gain from the level of a key signal, which is either the input itself or an external
 * one, and applies it to the delayed stereo input in gate, duck or expand mode. setParams() turns
 * a parameter record into linear thresholds, per-sample gain steps and smoother targets, which
 * process() then uses sample by sample. prepare() sizes the delay lines and sets the
 * rate-dependent constants, then runs setParams() followed by reset(), because reset() snaps the
 * running state to the targets setParams() has just worked out. process() condenses its levels
 * into meter frames, kept in a ring whose write count tells readers how far it has got.
 */
#include "dsp/Roruz.h"

#include "dsp/RbjDesign.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace zarnel
{

namespace
{
    // An atomic that fell back on a lock could make process() wait for a reader in the middle of
    // its copy.
    static_assert (std::atomic<float>::is_always_lock_free, "meter fields must be lock-free");
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free, "the meter count must be lock-free");

    // Fourth-order Butterworth as two biquads: alpha = sin (w0) / (2 Q) with Q 0.5412 and 1.3066.
    constexpr float butterworthDivisor1 = 1.0824f;
    constexpr float butterworthDivisor2 = 2.6132f;

    // At or below this setting the key high-pass is skipped entirely, so settings from 10 to 20.5
    // Hz all mean off.
    constexpr float highPassOffHz = 20.5f;
    constexpr float lowPassOffHz = 19990.0f;

    constexpr float unbounded = std::numeric_limits<float>::infinity();

    /** NaN takes the default; anything else is clamped (infinities included). */
    float sanitise (float value, float fallback, float lo, float hi) noexcept
    {
        // NaN needs its own test because comparisons with it are false: max and min would hand it
        // straight through.
        if (std::isnan (value))
            return fallback;

        return std::min (std::max (value, lo), hi);
    }

    float decibelsToGain (float dB) noexcept
    {
        return std::pow (10.0f, dB * 0.05f);
    }

    float gainToDecibels (float g) noexcept
    {
        // The lower bound keeps log10 away from zero; silence reads as -180 dB.
        return 20.0f * std::log10 (std::max (g, 1.0e-9f));
    }

    // Lands exactly on the target instead of stepping past it: 0.995 moving to 1 by 0.01 gives 1.
    // The fades therefore do reach exactly 0, which lets process() skip the listen and bypass
    // stages.
    float moveTowards (float value, float target, float step) noexcept
    {
        if (value < target)
            return std::min (value + step, target);

        if (value > target)
            return std::max (value - step, target);

        return target;
    }
}

//==============================================================================
std::uint32_t Roruz::MeterHistory::read (MeterFrame* out, int numFramesWanted) const noexcept
{
    // Pairs with the release store in write(): the frames included in this count have their fields
    // visible here.
    const auto count = writeCount.load (std::memory_order_acquire);

    // A null destination turns the call into a query of the count alone.
    if (out == nullptr)
        return count;

    const int n = std::clamp (numFramesWanted, 0, numFrames);

    for (int i = 0; i < n; ++i)
    {
        // Output runs from oldest to newest, with the latest frame last. Places before the first
        // written frame get defaults: with 3 frames written and 5 wanted, out[0] and out[1] are
        // defaults and out[2] reads slot 0.
        if (count < (std::uint32_t) (n - i))
        {
            out[i] = MeterFrame {};
            continue;
        }

        // Unsigned arithmetic wraps modulo 2^32, a multiple of the history length.
        const auto& slot = frames[(count + (std::uint32_t) i - (std::uint32_t) n) % (std::uint32_t) numFrames];
        out[i].inputDb = slot.inputDb.load (std::memory_order_relaxed);
        out[i].detectorDb = slot.detectorDb.load (std::memory_order_relaxed);
        out[i].outputDb = slot.outputDb.load (std::memory_order_relaxed);
        out[i].gainDb = slot.gainDb.load (std::memory_order_relaxed);
        out[i].open = slot.open.load (std::memory_order_relaxed);
    }

    return count;
}

void Roruz::MeterHistory::write (const MeterFrame& frame) noexcept
{
    // Loading and later storing count + 1 is not an atomic increment, so there may be only one
    // writer at a time.
    const auto count = writeCount.load (std::memory_order_relaxed);
    auto& slot = frames[count % (std::uint32_t) numFrames];
    slot.inputDb.store (frame.inputDb, std::memory_order_relaxed);
    slot.detectorDb.store (frame.detectorDb, std::memory_order_relaxed);
    slot.outputDb.store (frame.outputDb, std::memory_order_relaxed);
    slot.gainDb.store (frame.gainDb, std::memory_order_relaxed);
    slot.open.store (frame.open, std::memory_order_relaxed);
    // Must stay after the field stores; published earlier, the count could lead a reader to a slot
    // that is not filled yet.
    writeCount.store (count + 1, std::memory_order_release);
}

void Roruz::MeterHistory::restart() noexcept
{
    // The old frames stay in their slots, but read() returns defaults for them while the count is
    // too low to cover them.
    writeCount.store (0, std::memory_order_release);
}

//==============================================================================
Roruz::Roruz() noexcept
{
    setParams (params);
    reset();
}

Roruz::~Roruz() noexcept = default;

int Roruz::lookaheadSamples (double sampleRate, float lookaheadMs) noexcept
{
    // NaN would survive the clamp and make the conversion to int undefined; infinities also become
    // 0 here.
    if (! std::isfinite (lookaheadMs))
        lookaheadMs = 0.0f;

    const double ms = std::clamp ((double) lookaheadMs, 0.0, (double) maxLookaheadMs);
    return (int) std::round (ms * sampleRate * 0.001);
}

void Roruz::prepare (double newSampleRate)
{
    // A NaN rate fails the comparison too and becomes 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    const int longest = lookaheadSamples (sampleRate, maxLookaheadMs);
    const int lineLength = std::max (longest + 1, 1) + 8;
    lookaheadL.prepare (lineLength);
    lookaheadR.prepare (lineLength);

    detectorHoldLength = (int) (sampleRate * 0.015);
    // Per-sample factor that lets the detector fall to 1/e of its value in 2 ms.
    detectorDecay = (float) std::exp (-1.0 / (sampleRate * 0.002));

    // Gives 200 meter frames a second, 240 samples each at 48000 Hz; the minimum of 1 covers very
    // low rates.
    meterFrameLength = std::max ((int) (sampleRate / 200.0), 1);
    // A full 0 to 1 move takes 10 ms. The mix, listen and bypass fades and the lookahead crossfade
    // share this step.
    rampStep = (float) (1.0 / (sampleRate * 0.01));

    floorCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.02)));
    highPassSmoother.coefficient = floorCoefficient;
    lowPassSmoother.coefficient = floorCoefficient;
    outputSmoother.coefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.015)));

    // Marking both filters inactive forces updateKeyFilters() to design them again, since their
    // coefficients depend on the sample rate.
    lastHighPassHz = 0.0f;
    lastLowPassHz = 0.0f;
    highPassActive = false;
    lowPassActive = false;

    // Set before setParams(), which then finds the delay unchanged and starts no crossfade.
    lookahead = previousLookahead = lookaheadSamples (sampleRate, params.lookahead);
    crossfade = 1.0f;

    setParams (params);
    reset();
}

void Roruz::reset() noexcept
{
    for (auto& s : highPass)
        s.clear();

    for (auto& s : lowPass)
        s.clear();

    lookaheadL.clear();
    lookaheadR.clear();

    previousLookahead = lookahead;
    crossfade = 1.0f;

    // Both smoothers hold log2 of a frequency, hence the exp2 calls below. Starting at the target
    // means no glide after a reset.
    highPassSmoother.current = highPassSmoother.target;
    highPassSmoother.initialised = true;
    lowPassSmoother.current = lowPassSmoother.target;
    lowPassSmoother.initialised = true;
    updateKeyFilters (std::exp2 (highPassSmoother.target), std::exp2 (lowPassSmoother.target));

    smoothedFloor = floorTarget;
    keyFilterCountdown = 0;
    detector = 0.0f;
    detectorHoldCounter = 0;
    open = false;
    holdCounter = 0;

    // Ducking starts at full level because its key is still quiet; the other modes start closed,
    // at the floor.
    gain = params.mode == duckMode ? 1.0f : floorTarget;

    const float outputGain = clampedOutputGain();
    outputSmoother.current = outputSmoother.target = outputGain;
    outputSmoother.initialised = true;

    bypassFade = params.bypassed ? 1.0f : 0.0f;
    listenFade = params.listen ? 1.0f : 0.0f;
    currentMix = params.mix;

    meterCounter = 0;
    inputPeak = detectorPeak = outputPeak = 0.0f;
    lowestGain = 1.0f;
    openSeen = false;
    meterHistory.restart();
}

float Roruz::clampedOutputGain() const noexcept
{
    return decibelsToGain (std::clamp (params.output, -60.0f, 24.0f));
}

// Stores the sanitised record first, because clampedOutputGain() and updateKeyFilters() read
// params rather than the argument. Calling it during playback is gradual for the output gain,
// floor, mix and lookahead, which process() moves to their new values.
void Roruz::setParams (const Params& p) noexcept
{
    const Params defaults;
    Params c = p;
    c.threshold = sanitise (p.threshold, defaults.threshold, -100.0f, 0.0f);
    c.hysteresis = sanitise (p.hysteresis, defaults.hysteresis, 0.0f, 40.0f);
    c.range = sanitise (p.range, defaults.range, -80.0f, 0.0f);
    c.attack = sanitise (p.attack, defaults.attack, 0.01f, unbounded);
    c.hold = sanitise (p.hold, defaults.hold, 0.0f, unbounded);
    c.release = sanitise (p.release, defaults.release, 1.0f, unbounded);
    c.lookahead = sanitise (p.lookahead, defaults.lookahead, 0.0f, maxLookaheadMs);
    // The key frequencies meet their upper limit, 0.45 x rate, when the smoothers take them.
    c.keyHighPass = sanitise (p.keyHighPass, defaults.keyHighPass, 10.0f, unbounded);
    c.keyLowPass = sanitise (p.keyLowPass, defaults.keyLowPass, 20.0f, unbounded);
    c.mode = (p.mode >= gateMode && p.mode <= expandMode) ? p.mode : gateMode;
    c.output = sanitise (p.output, defaults.output, -60.0f, 24.0f);
    c.mix = sanitise (p.mix, defaults.mix, 0.0f, 1.0f);
    params = c;

    thresholdDb = c.threshold;
    hysteresisDb = c.hysteresis;
    // Linear thresholds spare process() a logarithm per sample when it compares the detector. A
    // threshold of -40 dB with 6 dB of hysteresis opens above 0.01 and closes below about 0.005.
    openThreshold = decibelsToGain (thresholdDb);
    closeThreshold = decibelsToGain (thresholdDb - hysteresisDb);

    // Kept inside the int range: a hold of hours is as good as endless.
    holdLength = (int) std::min ((double) c.hold * 0.001 * sampleRate, (double) (std::numeric_limits<int>::max() / 2));

    // Stands in for the depth when the floor is zero gain, which has no finite value in decibels.
    float depthDb = 80.0f;

    if (c.range <= -80.0f)
    {
        floorTarget = 0.0f;
    }
    else
    {
        floorTarget = decibelsToGain (std::min (c.range, 0.0f));
        // At least 1 dB, so that the fall multipliers stay below 1 even for a range of 0.
        depthDb = std::max (-c.range, 1.0f);
    }

    const float attackSamples = std::max ((float) ((double) c.attack * 0.001 * sampleRate), 1.0f);
    const float releaseSamples = std::max ((float) ((double) c.release * 0.001 * sampleRate), 1.0f);
    const float span = std::max (1.0f - floorTarget, 0.001f);
    // Gain rises by a linear step and falls by a multiplier, so each time needs both forms. With
    // the floor at 0 and a release of 4800 samples, the multiplier is 10^(-80 / 4800 / 20), about
    // 0.99808, which loses 80 dB over those samples.
    attackStep = span / attackSamples;
    releaseStep = span / releaseSamples;
    attackMultiplier = decibelsToGain (-depthDb / attackSamples);
    releaseMultiplier = decibelsToGain (-depthDb / releaseSamples);

    // A new delay fades in from the one that dominates the output: the current one once a
    // running crossfade is half way, else the one it started from.
    const int newLookahead = lookaheadSamples (sampleRate, c.lookahead);

    // An unchanged delay leaves a running crossfade alone.
    if (newLookahead != lookahead)
    {
        if (crossfade >= 0.5f)
            previousLookahead = lookahead;

        lookahead = newLookahead;
        crossfade = 0.0f;
    }

    outputSmoother.setTarget (clampedOutputGain());

    // 19845 Hz at a rate of 44100. The inner max keeps the clamp's upper bound from dropping below
    // its lower one at very low rates.
    const float nyquistLimit = (float) (0.45 * sampleRate);
    highPassSmoother.setTarget (std::log2 (std::clamp (c.keyHighPass, 10.0f, std::max (nyquistLimit, 10.0f))));
    lowPassSmoother.setTarget (std::log2 (std::clamp (c.keyLowPass, 20.0f, std::max (nyquistLimit, 20.0f))));

    // Passes the current values, not the targets, so a filter already running keeps gliding.
    updateKeyFilters (std::exp2 (highPassSmoother.current), std::exp2 (lowPassSmoother.current));
}

void Roruz::updateKeyFilters (float highPassHz, float lowPassHz) noexcept
{
    const bool highPassOn = params.keyHighPass > highPassOffHz;
    // The low-pass also counts as off from 0.45 x rate up: at 44100 Hz a setting of 19900 is below
    // the off limit but above 19845, so it is skipped.
    const bool lowPassOn = params.keyLowPass < lowPassOffHz && params.keyLowPass < 0.45 * sampleRate;

    // A filter that was off holds stale samples and a frequency nobody heard, so it starts cleared
    // and directly at its target, overriding the frequency passed in.
    if (highPassOn && ! highPassActive)
    {
        highPassSmoother.current = highPassSmoother.target;
        highPassHz = std::exp2 (highPassSmoother.target);

        for (auto& s : highPass)
            s.clear();
    }

    if (lowPassOn && ! lowPassActive)
    {
        lowPassSmoother.current = lowPassSmoother.target;
        lowPassHz = std::exp2 (lowPassSmoother.target);

        for (auto& s : lowPass)
            s.clear();
    }

    // Coefficients are worked out again only on switching on or when the frequency has moved.
    if (highPassOn && (! highPassActive || highPassHz != lastHighPassHz))
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            // The left channel uses sections 0 and 1, the right 2 and 3; process() relies on this
            // layout.
            rbj::highPass (highPass[channel * 2], sampleRate, highPassHz, butterworthDivisor1);
            rbj::highPass (highPass[channel * 2 + 1], sampleRate, highPassHz, butterworthDivisor2);
        }
    }

    if (lowPassOn && (! lowPassActive || lowPassHz != lastLowPassHz))
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            rbj::lowPass (lowPass[channel * 2], sampleRate, lowPassHz, butterworthDivisor1);
            rbj::lowPass (lowPass[channel * 2 + 1], sampleRate, lowPassHz, butterworthDivisor2);
        }
    }

    // Updated last, as the tests above compare against the previous call's values.
    lastHighPassHz = highPassHz;
    lastLowPassHz = lowPassHz;
    highPassActive = highPassOn;
    lowPassActive = lowPassOn;
}

void Roruz::process (float* left, float* right, int numSamples, const float* keyLeft, const float* keyRight) noexcept
{
    if (numSamples < 1 || left == nullptr)
        return;

    // Mono: both channels then share one buffer, which works because each sample's two inputs are
    // read before either output is written.
    if (right == nullptr)
        right = left;

    const bool external = params.keyExternal && keyLeft != nullptr;
    const float* keyR = keyRight != nullptr ? keyRight : keyLeft;
    const bool haveLines = lookaheadL.getSize() > 0;

    const int mode = params.mode;
    const bool duck = mode == duckMode;
    // Ducking swaps the roles of the two times: its gain falls at the attack rate and recovers at
    // the release rate.
    const float riseStep = duck ? releaseStep : attackStep;
    const float fallMultiplier = duck ? attackMultiplier : releaseMultiplier;
    const float mixTarget = params.mix;
    const float bypassTarget = params.bypassed ? 1.0f : 0.0f;
    const float listenTarget = params.listen ? 1.0f : 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // 1. Retune the key filters while their frequencies glide, at most every 32 samples.
        if (--keyFilterCountdown < 0)
        {
            // The test decrements first, so 31 gives a period of 32 samples, matching the skip
            // (32) calls below.
            keyFilterCountdown = 31;

            if (highPassSmoother.current != highPassSmoother.target
                || lowPassSmoother.current != lowPassSmoother.target)
            {
                highPassSmoother.skip (32);
                lowPassSmoother.skip (32);
                updateKeyFilters (std::exp2 (highPassSmoother.current), std::exp2 (lowPassSmoother.current));
            }
        }

        const float inL = left[i];
        const float inR = right[i];

        // 2, 3. Key and key filters.
        float kL = external ? keyLeft[i] : inL;
        float kR = external ? keyR[i] : inR;

        if (highPassActive)
        {
            kL = highPass[1].process (highPass[0].process (kL));
            kR = highPass[3].process (highPass[2].process (kR));
        }

        if (lowPassActive)
        {
            kL = lowPass[1].process (lowPass[0].process (kL));
            kR = lowPass[3].process (lowPass[2].process (kR));
        }

        // 4. Peak detector with a short hold and exponential decay.
        const float h = std::max (std::abs (kL), std::abs (kR));

        // The hold bridges the gap between the peaks of low tones, which come every half cycle: 15
        // ms covers tones down to about 33 Hz. Without it the detector would sag between peaks and
        // make the gain ripple.
        if (h >= detector)
        {
            detector = h;
            detectorHoldCounter = detectorHoldLength;
        }
        else if (detectorHoldCounter > 0)
        {
            --detectorHoldCounter;
        }
        else
        {
            detector *= detectorDecay;
        }

        const float v = detector;

        // 5. Range floor.
        smoothedFloor += (floorTarget - smoothedFloor) * floorCoefficient;
        const float f = smoothedFloor;

        if (mode == expandMode)
        {
            if (v > openThreshold)
                holdCounter = holdLength;
            else if (holdCounter > 0)
                --holdCounter;

            float wanted = 1.0f;

            // Expansion starts only once the hold has run out; until then the wanted gain stays at
            // 1.
            if (v > openThreshold || holdCounter > 0)
            {
                open = true;
            }
            else
            {
                open = false;
                const float e = gainToDecibels (v) - thresholdDb;

                if (e < 0.0f)
                {
                    const float H = hysteresisDb;
                    // Soft knee over the first H dB below the threshold, then one further dB of
                    // reduction per dB. With H = 6, e = -3 gives -0.75 dB and e = -10 gives -7 dB;
                    // at e = -6 both branches give -3 dB, so the curve has no jump. H = 0 never
                    // reaches the division, since e is negative here.
                    const float gainDb = e > -H ? -(e * e) / (2.0f * H) : e + H * 0.5f;
                    wanted = std::max (decibelsToGain (gainDb), f);
                }
            }

            if (wanted > gain)
                gain = std::min (gain + attackStep, wanted);
            else
                gain = std::max (gain * releaseMultiplier, wanted);

            // A multiplied gain only approaches zero, so below -80 dB it is set to the floor
            // outright.
            if (gain < 1.0e-4f && wanted < 1.0e-4f && f < 1.0e-4f)
                gain = f;
        }
        else
        {
            if (v > openThreshold)
            {
                holdCounter = holdLength;
                open = true;
            }
            else if (open)
            {
                // Between the two thresholds an open gate stays open and its hold is renewed;
                // below the lower one the hold runs out first. A level hovering near the threshold
                // therefore does not make it chatter.
                if (v >= closeThreshold)
                    holdCounter = holdLength;
                else if (holdCounter >= 1)
                    --holdCounter;
                else
                    open = false;
            }

            // Open raises the gain when gating and lowers it when ducking.
            if (open != duck)
                gain = std::min (gain + riseStep, 1.0f);
            else
                gain *= fallMultiplier;

            // Stops the fall at the smoothed floor, and also lifts a closed gate's gain when the
            // range is raised.
            if (f > gain)
                gain = f;
            else if (gain < 1.0e-4f && f < 1.0e-4f)
                gain = f;
        }

        // 8. Lookahead delay, crossfading between the old and the new tap after a change.
        float dL = inL, dR = inR;

        if (haveLines)
        {
            // The gain comes from the undelayed key but acts on delayed audio, so a gate starts to
            // open before the sound that triggered it comes out.
            lookaheadL.write (inL);
            lookaheadR.write (inR);
            dL = lookaheadL.read (lookahead);
            dR = lookaheadR.read (lookahead);

            if (crossfade < 1.0f)
            {
                crossfade = std::min (crossfade + rampStep, 1.0f);
                // Smoothstep: 0.25 gives about 0.156 and 0.5 gives 0.5, so the new tap dominates
                // from half way, the point setParams() tests for.
                const float s = crossfade * crossfade * (3.0f - 2.0f * crossfade);
                const float oL = lookaheadL.read (previousLookahead);
                const float oR = lookaheadR.read (previousLookahead);
                dL = oL + (dL - oL) * s;
                dR = oR + (dR - oR) * s;
            }
        }

        // 9 - 15. Mix, output gain, listen and bypass.
        currentMix = moveTowards (currentMix, mixTarget, rampStep);
        const float outputGain = outputSmoother.next();
        listenFade = moveTowards (listenFade, listenTarget, rampStep);

        // The mix pulls the gain towards 1 instead of adding an undelayed dry signal, which would
        // comb-filter: a gain of 0.2 at half mix gives 0.6. The output gain scales the dry share
        // as well.
        const float g = (currentMix < 1.0f ? 1.0f + (gain - 1.0f) * currentMix : gain) * outputGain;
        float outL = g * dL;
        float outR = g * dR;

        // Listening replaces the output with the filtered key, which has neither the lookahead
        // delay nor the output gain.
        if (listenFade > 0.0f)
        {
            outL += (kL - outL) * listenFade;
            outR += (kR - outR) * listenFade;
        }

        bypassFade = moveTowards (bypassFade, bypassTarget, rampStep);

        // Bypass fades to the delayed input, keeping the latency constant, and comes after listen
        // so that it wins when both are on.
        if (bypassFade > 0.0f)
        {
            outL += (dL - outL) * bypassFade;
            outR += (dR - outR) * bypassFade;
        }

        left[i] = outL;
        right[i] = outR;

        // 16. Meters, one frame every meterFrameLength samples.
        inputPeak = std::max (inputPeak, std::max (std::abs (dL), std::abs (dR)));
        detectorPeak = std::max (detectorPeak, v);
        outputPeak = std::max (outputPeak, std::max (std::abs (outL), std::abs (outR)));
        // Records the gain before mix and output gain are applied.
        lowestGain = std::min (lowestGain, gain);
        openSeen = openSeen || open;

        // The counter and peaks carry over between calls, so a frame can span several blocks.
        if (++meterCounter >= meterFrameLength)
        {
            meterHistory.write ({ gainToDecibels (inputPeak), gainToDecibels (detectorPeak),
                                  gainToDecibels (outputPeak), gainToDecibels (lowestGain),
                                  openSeen ? 1.0f : 0.0f });
            meterCounter = 0;
            inputPeak = detectorPeak = outputPeak = 0.0f;
            lowestGain = 1.0f;
            openSeen = false;
        }
    }
}

} // namespace zarnel
