/*
 * Runs the effect units of the catalogue in a chain order that can change while audio plays. Slots
 * are indexed like the catalogue, and the order holds such indices, with -1 marking the amp. A new
 * order is parked under a lock, and setTempo, meant to be called regularly, waits for
 * applyOrderFade to bring the output to silence before swapping it in. processSection runs the
 * units on one side of the amp; each goes through processUnit, which works out its parameters,
 * runs it and handles switching it on and off.
 */
#include "core/FxEngine.h"

#include "core/ModTargets.h"

#include <cmath>
#include <cstring>

namespace zarnel::fx
{

namespace
{
// Modulation frames lie one after another, each with one offset per target, so target t of frame j
// is at j * framesStride + t.
constexpr int framesStride = zarnel::numModTargets;

/** Moves a gain towards its target by one step, never past it. */
inline float stepTowards (float gain, float target, float step) noexcept
{
    // The limits make the gain land exactly on the target, and the equality tests that end a fade
    // rely on that.
    return target > gain ? juce::jmin (gain + step, target) : juce::jmax (gain - step, target);
}

bool isEnabled (const std::atomic<float>* value) noexcept
{
    // A parameter that does not exist counts as switched off.
    return value != nullptr && value->load() >= 0.5f;
}
} // namespace

//==============================================================================
FxEngine::FxEngine (juce::AudioProcessorValueTreeState& parameters)
{
    // Everything looked up by name is resolved here once, so that processing only follows stored
    // pointers and indices.
    const auto& catalogue = getEffectCatalogue();
    slots.resize (catalogue.size());

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const auto& entry = catalogue[i];
        auto& slot = slots[i];

        // May be null when no unit exists for the entry; the slot stays so that indices keep
        // matching the catalogue.
        slot.unit = createUnit (entry.id);
        slot.enableValue = parameters.getRawParameterValue (entry.enableParamId);

        for (const auto& control : entry.params)
        {
            ParamBinding binding;
            binding.rawValue = parameters.getRawParameterValue (control.id);
            binding.parameter = parameters.getParameter (control.id);

            for (int t = 0; t < zarnel::numModTargets; ++t)
                if (std::strcmp (zarnel::modTargets[t].paramId, control.id) == 0)
                    binding.modTarget = t;

            slot.bindings.push_back (binding);
        }

        // Sized once here and later only overwritten by computeUnitParams.
        slot.values.assign (entry.params.size(), 0.0f);

        const juce::String id (entry.id);
        if (id == "delay")
            delayIndex = (int) i;
        else if (id == "peq")
            peqIndex = (int) i;
        else if (id == "roruz")
            gateIndex = (int) i;
    }

    // Applied directly, since there is no sound yet to fade out.
    setOrder (parseChainOrder ("amp,delay,reverb"));
    applyPendingOrder();
}

FxEngine::~FxEngine() = default;

//==============================================================================
void FxEngine::prepare (double newSampleRate, int maxBlockSize)
{
    // Written as a negated comparison so that NaN is replaced as well as zero and negative rates.
    if (! (newSampleRate > 0.0))
        newSampleRate = 44100.0;

    sampleRate = newSampleRate;
    // Gain change per sample for a 12 ms fade: at 48000 Hz that is 1/576. The order fade below
    // takes 6 ms, or 288 steps.
    unitFadeStep = (float) (1.0 / (newSampleRate * 0.012));
    orderFadeStep = (float) (1.0 / (newSampleRate * 0.006));

    // The size of these buffers is also the longest block that processUnit accepts.
    dryLeft.assign ((size_t) juce::jmax (maxBlockSize, 1), 0.0f);
    dryRight.assign (dryLeft.size(), 0.0f);

    for (auto& slot : slots)
        if (slot.unit != nullptr)
            slot.unit->prepare (newSampleRate);

    for (auto& slot : slots)
    {
        if (slot.unit != nullptr)
            slot.unit->reset();

        slot.fade = 0.0f;
        slot.active = false;
        slot.silentSamples = 0;
    }

    for (auto& line : dryDelayLines)
        line.clear();

    orderFading = false;
    orderGain = 1.0f;
}

void FxEngine::reset()
{
    for (auto& slot : slots)
    {
        if (slot.unit != nullptr)
            slot.unit->reset();

        slot.fade = 0.0f;
        slot.active = false;
        slot.silentSamples = 0;
    }

    for (auto& line : dryDelayLines)
        line.clear();

    orderGain = 1.0f;
    orderFading = false;
}

//==============================================================================
void FxEngine::setOrder (const ChainOrder& order)
{
    {
        const juce::SpinLock::ScopedLockType lock (orderLock);
        pendingCount = 0;

        for (int entry : order)
        {
            // Entries beyond maxChainLength are dropped without notice.
            if (pendingCount == maxChainLength)
                break;

            pendingOrder[(size_t) pendingCount++] = entry;
        }
    }

    // Raised after the order is written, so that whoever sees the new number finds the new order
    // in place.
    ++pendingVersion;
}

// Gives the order last requested, which may not be sounding yet.
ChainOrder FxEngine::getOrder() const
{
    const juce::SpinLock::ScopedLockType lock (orderLock);
    return ChainOrder (pendingOrder.begin(), pendingOrder.begin() + pendingCount);
}

void FxEngine::setTempo (double bpm) noexcept
{
    tempoBpm = bpm < 20.0 ? 20.0 : juce::jmin (bpm, 400.0);

    // A version mismatch starts the fade-out. The swap waits for a later call that finds the gain
    // at zero; after it the fade reverses.
    if (pendingVersion.load() != appliedVersion)
    {
        orderFading = true;

        if (orderGain <= 0.0f)
        {
            applyPendingOrder();

            // If the lock was busy the versions still differ, so the output stays silent and the
            // next call tries again.
            if (pendingVersion.load() == appliedVersion)
                orderFading = false;
        }
    }
}

void FxEngine::applyPendingOrder() noexcept
{
    // Only tries the lock, so the caller never waits for a thread that is setting an order.
    const juce::SpinLock::ScopedTryLockType lock (orderLock);

    if (! lock.isLocked())
        return;

    const int slotCount = (int) slots.size();
    std::array<bool, 64> wasMember {}, isMember {};

    for (int i = 0; i < activeCount; ++i)
        if (juce::isPositiveAndBelow (activeOrder[(size_t) i], juce::jmin (slotCount, 64)))
            wasMember[(size_t) activeOrder[(size_t) i]] = true;

    activeCount = pendingCount;
    std::copy (pendingOrder.begin(), pendingOrder.begin() + pendingCount, activeOrder.begin());
    ampPosition = 0;

    for (int i = 0; i < activeCount; ++i)
    {
        const int entry = activeOrder[(size_t) i];

        if (entry == -1)
            ampPosition = i;
        else if (juce::isPositiveAndBelow (entry, juce::jmin (slotCount, 64)))
            isMember[(size_t) entry] = true;
    }

    // A unit that leaves stops at once; one that enters starts from reset with a fade-in.
    for (int i = 0; i < juce::jmin (slotCount, 64); ++i)
    {
        // Only a change of membership resets a slot; a unit that merely moved keeps its state and
        // fade.
        if (wasMember[(size_t) i] != isMember[(size_t) i])
        {
            slots[(size_t) i].fade = 0.0f;
            slots[(size_t) i].active = false;
        }
    }

    appliedVersion = pendingVersion.load();
}

//==============================================================================
void FxEngine::processSection (bool preAmp, float* left, float* right, int numSamples,
                               const float* modulationFrames, int subBlockSize) noexcept
{
    // For comp, amp, delay the amp is at position 1, so the first section covers position 0 and
    // the second position 2.
    const int first = preAmp ? 0 : ampPosition + 1;
    const int last = preAmp ? ampPosition : activeCount;

    for (int position = first; position < last; ++position)
    {
        const int index = activeOrder[(size_t) position];

        if (juce::isPositiveAndBelow (index, (int) slots.size()))
            processUnit (slots[(size_t) index], index, left, right, numSamples,
                         modulationFrames, subBlockSize, nullptr, nullptr);
    }
}

void FxEngine::processUnitAt (int catalogueIndex, float* left, float* right, int numSamples,
                              const float* modulationFrames, int subBlockSize,
                              const float* keyLeft, const float* keyRight) noexcept
{
    if (juce::isPositiveAndBelow (catalogueIndex, (int) slots.size()))
        processUnit (slots[(size_t) catalogueIndex], catalogueIndex, left, right, numSamples,
                     modulationFrames, subBlockSize, keyLeft, keyRight);
}

void FxEngine::applyOrderFade (float* left, float* right, int numSamples) noexcept
{
    const float target = orderFading ? 0.0f : 1.0f;

    if (orderGain == target)
    {
        // At zero the block is silenced outright until setTempo has swapped the order.
        if (target == 0.0f)
        {
            std::fill (left, left + numSamples, 0.0f);
            if (right != nullptr)
                std::fill (right, right + numSamples, 0.0f);
        }

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        orderGain = stepTowards (orderGain, target, orderFadeStep);
        left[i] *= orderGain;
        if (right != nullptr)
            right[i] *= orderGain;
    }
}

//==============================================================================
bool FxEngine::isModulated (const UnitSlot& slot, const float* frames, int frameCount) noexcept
{
    // No frames means no modulation, and the parameters are then set once per block.
    if (frames == nullptr)
        return false;

    for (const auto& binding : slot.bindings)
    {
        if (binding.modTarget < 0)
            continue;

        for (int j = 0; j < frameCount; ++j)
            if (frames[j * framesStride + binding.modTarget] != 0.0f) // NaN counts as not 0
                return true;
    }

    return false;
}

void FxEngine::computeUnitParams (UnitSlot& slot, int index, const float* frame) noexcept
{
    for (size_t i = 0; i < slot.bindings.size(); ++i)
    {
        const auto& binding = slot.bindings[i];
        float v = binding.rawValue != nullptr ? binding.rawValue->load() : 0.0f;

        // Value 1 of the delay is its time. When value 2 is on, it is replaced by the division
        // that value 3 selects.
        if (index == delayIndex && i == 1 && slot.bindings.size() > 3 && isEnabled (slot.bindings[2].rawValue))
        {
            const int division = juce::jlimit (0, 7, choiceIndex (slot.bindings[3].rawValue->load()));
            // At 120 bpm a beat lasts 500 ms. At 20 bpm it would be 3000 ms, which the next line
            // limits to 2000.
            const auto time = (float) (60000.0 / tempoBpm * delayDivisions[division].beats);
            v = time < 1.0f ? 1.0f : juce::jmin (time, 2000.0f);
        }

        if (frame != nullptr && binding.modTarget >= 0 && binding.parameter != nullptr)
        {
            const float offset = frame[binding.modTarget];

            // Offsets add up in the normalised range, so 0.8 plus 0.4 ends at 1.0. A zero offset
            // skips the conversion and leaves the value exact.
            if (offset != 0.0f)
                v = binding.parameter->convertFrom0to1 (
                    juce::jlimit (0.0f, 1.0f, binding.parameter->convertTo0to1 (v) + offset));
        }

        slot.values[i] = v;
    }
}

void FxEngine::startSlot (UnitSlot& slot) noexcept
{
    slot.unit->reset();
    slot.active = true;
    slot.silentSamples = 0;
}

void FxEngine::processUnit (UnitSlot& slot, int index, float* left, float* right, int n,
                            const float* frames, int subBlockSize,
                            const float* keyLeft, const float* keyRight) noexcept
{
    // Such a block passes through unchanged; a longer one would overrun the dry buffers.
    if (slot.unit == nullptr || n <= 0 || (size_t) n > dryLeft.size())
        return;

    auto& unit = *slot.unit;
    subBlockSize = juce::jmax (1, subBlockSize);
    // Rounds up: 100 samples in steps of 32 give 4 sub-blocks, the last with 4 samples.
    const int subBlocks = (n + subBlockSize - 1) / subBlockSize;
    auto frameAt = [frames] (int j) { return frames != nullptr ? frames + j * framesStride : nullptr; };
    const bool enabled = isEnabled (slot.enableValue);

    // These units do their own bypass, so they are processed even when off and get no crossfade
    // here.
    if (unit.handlesBypass())
    {
        unit.setBypassed (! enabled);
        slot.fade = enabled ? 1.0f : 0.0f;

        if (! slot.active)
        {
            // Parameters go in before the reset, so the unit starts from its current settings.
            computeUnitParams (slot, index, frameAt (0));
            unit.setParams (slot.values.data(), tempoBpm);
            unit.reset();
            slot.active = true;
        }

        const bool modulated = isModulated (slot, frames, subBlocks);

        for (int j = 0; j < subBlocks; ++j)
        {
            const int offset = j * subBlockSize;
            const int length = juce::jmin (subBlockSize, n - offset);

            if (j == 0 || modulated)
            {
                computeUnitParams (slot, index, frameAt (j));
                unit.setParams (slot.values.data(), tempoBpm);
            }

            unit.setKey (keyLeft != nullptr ? keyLeft + offset : nullptr,
                         keyRight != nullptr ? keyRight + offset : nullptr);
            unit.process (left + offset, right + offset, length);
        }

        // The key pointers refer to the caller's block and must not outlive this call.
        unit.setKey (nullptr, nullptr);
        return;
    }

    const bool tail = unit.hasTail();
    const bool delayedDry = index == dryDelayIndex && dryDelayLines[0].getSize() > 0;

    // Runs before the early return, so the delay lines keep their history while the unit is off.
    if (delayedDry)
        delayDry (left, right, n);

    if (! enabled && slot.fade <= 0.0f && ! slot.active)
    {
        // An idle unit still outputs the delayed dry signal, so the timing does not jump when it
        // is switched.
        if (delayedDry)
        {
            std::copy (dryLeft.begin(), dryLeft.begin() + n, left);
            std::copy (dryRight.begin(), dryRight.begin() + n, right);
        }

        return;
    }

    if (! slot.active)
        startSlot (slot);

    const bool modulated = isModulated (slot, frames, subBlocks);
    const float target = enabled ? 1.0f : 0.0f;
    const bool fading = slot.fade != target;
    // Faded out but still sounding: the unit gets silence as input until its tail has died away.
    const bool ringOut = tail && ! enabled && slot.fade <= 0.0f;

    if (! delayedDry)
    {
        std::copy (left, left + n, dryLeft.begin());
        std::copy (right, right + n, dryRight.begin());
    }

    if (ringOut)
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
    }
    else if (tail && fading)
    {
        // A tail effect has its input faded, not its output, so existing echoes ring on. The local
        // copy leaves slot.fade for the output loop, which repeats the same steps.
        float inputFade = slot.fade;
        for (int i = 0; i < n; ++i)
        {
            inputFade = stepTowards (inputFade, target, unitFadeStep);
            left[i] *= inputFade;
            right[i] *= inputFade;
        }
    }

    for (int j = 0; j < subBlocks; ++j)
    {
        const int offset = j * subBlockSize;
        const int length = juce::jmin (subBlockSize, n - offset);

        if (j == 0 || modulated)
        {
            computeUnitParams (slot, index, frameAt (j));

            // Value 4 of the delay is capped while ringing out, so that high feedback cannot keep
            // the tail going.
            if (ringOut && index == delayIndex && slot.values.size() > 4)
                slot.values[4] = juce::jmin (slot.values[4], ringOutFeedbackCap);

            unit.setParams (slot.values.data(), tempoBpm);
        }

        unit.process (left + offset, right + offset, length);
    }

    if (tail)
    {
        float fade = slot.fade;
        float peak = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            if (! ringOut)
                fade = stepTowards (fade, target, unitFadeStep);

            // Measured before the dry signal is added, so that playing does not pass for a tail.
            peak = juce::jmax (peak, std::abs (left[i]), std::abs (right[i]));
            left[i] += (1.0f - fade) * dryLeft[(size_t) i];
            right[i] += (1.0f - fade) * dryRight[(size_t) i];
        }

        slot.fade = fade;

        if (ringOut)
        {
            slot.silentSamples = peak < 0.00001f ? slot.silentSamples + n : 0;

            // A quarter second of unbroken silence, 12000 samples at 48000 Hz, must be exceeded
            // before the unit rests.
            if (slot.silentSamples > (int) (sampleRate * 0.25))
                slot.active = false;
        }

        return;
    }

    if (fading)
    {
        float fade = slot.fade;

        for (int i = 0; i < n; ++i)
        {
            fade = stepTowards (fade, target, unitFadeStep);
            left[i] = dryLeft[(size_t) i] + (left[i] - dryLeft[(size_t) i]) * fade;
            right[i] = dryRight[(size_t) i] + (right[i] - dryRight[(size_t) i]) * fade;
        }

        slot.fade = fade;
    }

    // Once inactive, the unit is reset by startSlot when it next switches on.
    if (! enabled && slot.fade <= 0.0f)
        slot.active = false;
}

//==============================================================================
float FxEngine::getPeqBandGain (int band) const
{
    auto* unit = getUnit (peqIndex);
    return unit != nullptr ? unit->getReadout (band) : 0.0f;
}

void FxEngine::setPeqSoloBand (int band)
{
    if (auto* unit = getUnit (peqIndex))
        unit->setSoloBand (band);
}

void FxEngine::setPeqListenBand (int band)
{
    if (auto* unit = getUnit (peqIndex))
        unit->setListenBand (band);
}

const zarnel::Roruz::MeterHistory* FxEngine::getGateMeters() const
{
    auto* unit = getUnit (gateIndex);
    // The cast relies on the unit in the gate's slot returning a MeterHistory from getState.
    return unit != nullptr ? static_cast<const zarnel::Roruz::MeterHistory*> (unit->getState()) : nullptr;
}

FxEngine::Unit* FxEngine::getUnit (int catalogueIndex) const noexcept
{
    return juce::isPositiveAndBelow (catalogueIndex, (int) slots.size()) ? slots[(size_t) catalogueIndex].unit.get()
                                                                          : nullptr;
}

// Takes ownership and destroys the previous unit. A null unit is accepted and leaves the slot
// passing audio through.
void FxEngine::replaceUnit (int catalogueIndex, std::unique_ptr<Unit> unit)
{
    if (! juce::isPositiveAndBelow (catalogueIndex, (int) slots.size()))
        return;

    auto& slot = slots[(size_t) catalogueIndex];
    slot.unit = std::move (unit);

    if (slot.unit != nullptr)
        slot.unit->prepare (sampleRate);

    slot.fade = 0.0f;
    slot.active = false;
    slot.silentSamples = 0;
}

bool FxEngine::isUnitActive (int catalogueIndex) const noexcept
{
    return juce::isPositiveAndBelow (catalogueIndex, (int) slots.size()) && slots[(size_t) catalogueIndex].active;
}

float FxEngine::getUnitFade (int catalogueIndex) const noexcept
{
    return juce::isPositiveAndBelow (catalogueIndex, (int) slots.size()) ? slots[(size_t) catalogueIndex].fade : 0.0f;
}

//==============================================================================
void FxEngine::prepareDryDelay (int maxDelaySamples)
{
    // Adds one block to the requested delay, so prepare must have sized the dry buffers first.
    for (auto& line : dryDelayLines)
        line.prepare (juce::jmax (0, maxDelaySamples) + (int) dryLeft.size());

    dryDelaySamples = 0;
}

void FxEngine::setDryDelay (int catalogueIndex, int samples) noexcept
{
    // Clearing keeps audio recorded for one unit from coming out at another.
    if (catalogueIndex != dryDelayIndex)
    {
        for (auto& line : dryDelayLines)
            line.clear();

        dryDelayIndex = catalogueIndex;
    }

    // Every sample of a chunk must still be in the lines at its delay.
    const int longest = dryDelayLines[0].getSize() - (int) dryLeft.size();
    dryDelaySamples = juce::jlimit (0, juce::jmax (0, longest), samples);
}

void FxEngine::delayDry (const float* left, const float* right, int n) noexcept
{
    const float* inputs[2] = { left, right };
    float* outputs[2] = { dryLeft.data(), dryRight.data() };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // With 4 samples and a delay of 10, sample 0 is read 13 back and sample 3 is read 10 back.
        auto& line = dryDelayLines[channel];

        for (int i = 0; i < n; ++i)
            line.write (inputs[channel][i]);

        // After the writes, sample i of the chunk lies n - 1 - i samples back.
        for (int i = 0; i < n; ++i)
            outputs[channel][i] = line.read (dryDelaySamples + n - 1 - i);
    }
}

} // namespace zarnel::fx
