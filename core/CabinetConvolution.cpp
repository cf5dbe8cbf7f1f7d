/*
 * Builds convolution engines from a stored mono impulse response and runs audio through them with
 * a linear crossfade on each change. An engine travels from pending to current, then to previous
 * while it fades out, then to a retired slot where the message thread deletes it. The response is
 * kept at its own rate, so prepare can rebuild for a new rate without resampling twice.
 */
#include "core/CabinetConvolution.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
/** The response at the processing rate, resampled with JUCE's resampling source. */
std::vector<float> resampled (const std::vector<float>& response, double fromRate, double toRate)
{
    if (fromRate == toRate || fromRate <= 0.0 || toRate <= 0.0 || response.empty())
        return response;

    // Going from 96000 to 48000 Hz gives a ratio of 2, so 2000 samples become 1000.
    const double ratio = fromRate / toRate;
    juce::AudioBuffer<float> original (1, (int) response.size());
    original.copyFrom (0, 0, response.data(), (int) response.size());

    // Neither source owns or copies its input, so the buffer and the memory source must outlive
    // the resampler.
    juce::MemoryAudioSource memorySource (original, false);
    juce::ResamplingAudioSource resampler (&memorySource, false, 1);
    const int finalSize = juce::roundToInt (juce::jmax (1.0, (double) response.size() / ratio));
    resampler.setResamplingRatio (ratio);
    resampler.prepareToPlay (finalSize, fromRate);

    juce::AudioBuffer<float> result (1, finalSize);
    resampler.getNextAudioBlock ({ &result, 0, finalSize });

    const auto* samples = result.getReadPointer (0);
    return { samples, samples + finalSize };
}
} // namespace

CabinetConvolution::~CabinetConvolution()
{
    // The atomics hold owning raw pointers, so they are freed by hand; current and previous free
    // themselves.
    delete pending.exchange (nullptr);
    collectRetired();
}

std::unique_ptr<zarnel::PartitionedConvolver> CabinetConvolution::makeEngine() const
{
    auto response = resampled (source, sourceRate, sampleRate);
    // Keeps the filter's level: at 96000 to 48000 Hz half as many samples are summed, so each is
    // doubled.
    const float gain = (float) (sourceRate / sampleRate);

    for (auto& sample : response)
        sample *= gain;

    return std::make_unique<zarnel::PartitionedConvolver> (response.data(), (int) response.size(), maximumBlock);
}

void CabinetConvolution::collectRetired()
{
    for (auto& slot : retired)
        delete slot.exchange (nullptr);
}

bool CabinetConvolution::retirePrevious() noexcept
{
    for (auto& slot : retired)
    {
        // Reset for each slot, because a failed exchange overwrites it with the pointer found
        // there.
        zarnel::PartitionedConvolver* empty = nullptr;
        if (slot.compare_exchange_strong (empty, previous.get()))
        {
            // The slot owns the engine now and the message thread may already be deleting it, so
            // the pointer is dropped without being used.
            previous.release();
            previousDone = false;
            return true;
        }
    }

    // With both slots full the engine is kept but no longer run. process retries on each call and
    // takes no new engine until this one is gone.
    previousDone = true;
    return false;
}

void CabinetConvolution::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maximumBlock = std::max (1, maximumBlockSize);
    engineBlockSize = zarnel::PartitionedConvolver::blockSizeFor (maximumBlock);
    // 50 ms is 2400 samples at 48000 Hz.
    fadeLength = std::max (1, (int) std::lround (sampleRate * 0.05));
    fadeScratch.assign ((size_t) maximumBlock, 0.0f);

    // A waiting engine was built for the old rate and block size. Its response is still in source,
    // so makeEngine below rebuilds it.
    delete pending.exchange (nullptr);
    collectRetired();
    previous.reset();
    previousDone = false;
    fadingFromDry = false;
    fadePosition = 0;
    current = hasSource ? makeEngine() : nullptr;
}

void CabinetConvolution::loadImpulseResponse (std::vector<float> response, double responseRate)
{
    source = std::move (response);
    sourceRate = responseRate > 0.0 ? responseRate : sampleRate;
    hasSource = true;

    collectRetired();
    // If an earlier load was not picked up yet, the exchange returns that engine, which the audio
    // thread never saw, so it can be deleted here.
    delete pending.exchange (makeEngine().release());
}

int CabinetConvolution::getCurrentResponseLength() const noexcept
{
    return current != nullptr ? current->getResponseLength() : 0;
}

void CabinetConvolution::reset() noexcept
{
    if (current != nullptr)
        current->reset();

    if (previous != nullptr)
        retirePrevious();

    fadingFromDry = false;
    fadePosition = 0;
}

void CabinetConvolution::process (float* samples, int count) noexcept
{
    // An engine that has faded out but found no free slot is handed back as soon as one is.
    if (previousDone)
        retirePrevious();

    // A new engine is taken only when no crossfade is running.
    if (previous == nullptr && ! fadingFromDry)
    {
        if (auto* fresh = pending.exchange (nullptr))
        {
            // The old engine moves out first; otherwise the reset would delete it on the audio
            // thread.
            previous = std::move (current);
            current.reset (fresh);
            fadingFromDry = previous == nullptr;
            fadePosition = 0;
        }
    }

    if (current == nullptr)
        return;

    // The scratch buffer and the engines are sized for maximumBlock, so longer input is split:
    // 1200 samples at 512 run as 512, 512 and 176.
    for (int start = 0; start < count; start += maximumBlock)
    {
        float* block = samples + start;
        const int n = std::min (maximumBlock, count - start);

        if ((previous == nullptr || previousDone) && ! fadingFromDry)
        {
            current->process (block, block, n);
            continue;
        }

        // The old sound (the old engine, or the dry input) fades out linearly as the new one fades in.
        float* old = fadeScratch.data();
        // The old sound must be taken before current overwrites the block in place.
        if (previous != nullptr)
            previous->process (block, old, n);
        else
            std::copy (block, block + n, old);

        current->process (block, block, n);

        for (int i = 0; i < n; ++i)
        {
            // With a 2400-sample fade, sample 1200 is an equal mix. The clamp holds the new sound
            // at full level when a block runs past the end.
            const float mix = std::min (1.0f, (float) (fadePosition + i) / (float) fadeLength);
            block[i] = old[i] + mix * (block[i] - old[i]);
        }

        fadePosition += n;

        if (fadePosition >= fadeLength)
        {
            if (previous != nullptr)
                retirePrevious();

            fadingFromDry = false;
        }
    }
}
