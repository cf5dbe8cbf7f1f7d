// The block callbacks of the processor.

#include "core/StrovaneAudioProcessor.h"

#include "core/ScopedFlushDenormals.h"

#include <cstring>

namespace
{
void raisePeak (std::atomic<float>& cell, float value) noexcept
{
    auto current = cell.load();
    // An infinite peak could never be exceeded again, so values that are not finite are dropped.
    if (! std::isfinite (value))
        return;

    // A failed exchange reloads current, so the loop ends as soon as another thread has stored a
    // peak at least as high.
    while (value > current && ! cell.compare_exchange_weak (current, value))
    {
    }
}

float magnitude (const juce::AudioBuffer<float>& buffer, int channel, int n) noexcept
{
    return buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (channel, 0, n);
}

void addChannels (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int channels, int n)
{
    for (int channel = 0; channel < channels; ++channel)
        destination.addFrom (channel, 0, source, channel, 0, n);
}

void copyChannels (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int channels, int n)
{
    // A source with fewer channels repeats its last one, so a mono source fills both sides of a
    // stereo destination. The source needs at least one channel.
    for (int channel = 0; channel < channels; ++channel)
        destination.copyFrom (channel, 0, source, juce::jmin (channel, source.getNumChannels() - 1), 0, n);
}
} // namespace

//==============================================================================
void StrovaneAudioProcessor::feedBypassLines (const juce::AudioBuffer<float>& buffer, int mainIn, int n) noexcept
{
    const auto length = (int) bypassLines[0].size();

    if (length == 0 || mainIn <= 0)
        return;

    // Masking stands in for a modulo and needs a ring length that is a power of two: with length
    // 8, the mask 7 turns position 9 into 1.
    const int mask = length - 1;

    for (int line = 0; line < 2; ++line)
    {
        // With a mono input both lines take channel 0.
        const int channel = juce::jmin (line, juce::jmax (0, mainIn - 1));

        if (channel >= buffer.getNumChannels())
            continue;

        const float* input = buffer.getReadPointer (channel);
        auto& target = bypassLines[(size_t) line];

        // The block goes into the ring in at most two straight pieces: up to the end, then from
        // the start (a block longer than the ring keeps its last samples, as a sample loop would).
        int written = 0;

        while (written < n)
        {
            // With length 8, write position 6 and five samples, the first piece puts two samples
            // at 6 and the second puts three at 0.
            const int at = (bypassWritePos + written) & mask;
            const int piece = juce::jmin (n - written, length - at);
            std::copy (input + written, input + written + piece, target.begin() + at);
            written += piece;
        }
    }

    // Both lines share this position, so it moves once, after both are written; in the example
    // above it goes from 6 to 3.
    bypassWritePos = (bypassWritePos + n) & mask;
}

bool StrovaneAudioProcessor::detectRepeatedBlock (juce::AudioBuffer<float>& buffer, int mainIn, int n) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    bool silent = true;
    const float* samples = buffer.getReadPointer (0);

    // Hashes the raw bits of channel 0 only; the other channels play no part in the decision.
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        // The mask drops the sign bit, so negative zero also counts as silence.
        silent = silent && (bits & 0x7fffffffu) == 0;
        hash = (hash ^ bits) * 1099511628211ull;
    }

    // Mixes in the block length, so the sample bits are not the only thing that tells blocks
    // apart.
    hash ^= (std::uint64_t) n << 48;

    // Silent blocks are naturally identical, so they leave before they can be stored or matched.
    if (silent)
        return false;

    int distance = 0;
    // Searches from the newest hash backwards, so the nearest match gives the distance. Adding the
    // size keeps the index from going negative: with eight entries, position 1 and d = 3 lead to
    // entry 6.
    for (int d = 1; d <= (int) blockHashes.size(); ++d)
    {
        if (blockHashes[(size_t) ((blockHashPos - d + (int) blockHashes.size()) % (int) blockHashes.size())] == hash)
        {
            distance = d;
            break;
        }
    }

    // A repeated block is stored as well, so a block that keeps coming back unchanged is reported
    // at distance 1 from then on.
    blockHashes[(size_t) blockHashPos] = hash;
    blockHashPos = (blockHashPos + 1) % (int) blockHashes.size();

    if (distance == 0)
        return false;

    if (! buffer.hasBeenCleared())
        for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), mainIn); ++channel)
            buffer.clear (channel, 0, n);

    healthLog.noteStaleBlock (distance);
    return true;
}

//==============================================================================
void StrovaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const zarnel::ScopedFlushDenormals noDenormals;

    if (healthLogEnabled)
        healthLog.beginBlock();

    // MIDI is used up here and then cleared, so the incoming events do not travel on to the host
    // as output.
    handleMidiControls (midi);
    midi.clear();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int mainIn = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    const int totalOut = getTotalNumOutputChannels();
    // The chain renders one or two channels: six outputs give 2, and a layout without outputs
    // still gives 1.
    const int numOut = juce::jmin (juce::jmax (1, totalOut), juce::jmin (channels, 2));
    // Read once, so the whole block follows one answer even if another thread changes the player
    // meanwhile.
    const bool playingTake = filePlayer.playing.load() && ! filePlayer.takeActive.load();

    samplePosition += n;

    // The sidechain copy only fits blocks no larger than the prepared size.
    const float* keyLeft = nullptr;
    const float* keyRight = nullptr;

    // The key must be copied before the clearing and rendering below, because the sidechain shares
    // this buffer with the outputs.
    if ((int) sidechainLeft.size() >= n && getBusCount (true) > 1)
    {
        if (auto* bus = getBus (true, 1); bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0)
        {
            const int index = getChannelIndexInProcessBlockBuffer (true, 1, 0);

            if (index + bus->getNumberOfChannels() <= channels)
            {
                std::copy (buffer.getReadPointer (index), buffer.getReadPointer (index) + n, sidechainLeft.begin());
                keyLeft = sidechainLeft.data();

                // A mono sidechain leaves keyRight null.
                if (bus->getNumberOfChannels() >= 2)
                {
                    std::copy (buffer.getReadPointer (index + 1), buffer.getReadPointer (index + 1) + n,
                               sidechainRight.begin());
                    keyRight = sidechainRight.data();
                }
            }
        }
    }

    // Output channels beyond the main input hold no input signal, so whatever they contain must
    // not reach the output.
    if (! buffer.hasBeenCleared())
        for (int channel = juce::jmax (0, mainIn); channel < juce::jmin (totalOut, channels); ++channel)
            buffer.clear (channel, 0, n);

    if (n == 0 || channels == 0)
        return;

    // Runs before the repeat check, which may silence the buffer, and before all rendering, so the
    // lines hold the untouched input.
    feedBypassLines (buffer, mainIn, n);

    if (runningStandalone.load())
        detectRepeatedBlock (buffer, mainIn, n);

    const bool ampDesigner = productIndex.load() < 0;

    if (! isTrackProcessor && trackProcessor != nullptr && playingTake)
    {
        renderTrackPath (buffer, mainIn, numOut, keyLeft, keyRight);
    }
    else
    {
        selectQuality();

        if (filePlayer.renderPlayback (buffer, juce::jmax (1, mainIn), n))
        {
            // The take replaces the input.
        }

        filePlayer.captureInput (buffer.getReadPointer (0), n);

        if (tunerOn.load() && ampDesigner)
            tuner.pushSamples (buffer.getReadPointer (0), n);

        raisePeak (inputPeak, magnitude (buffer, 0, n));

        syncSpectrumSwitch();
        // The same flag selects the tap before or after the chain.
        if (! spectrumPostSeen)
            analyseSpectrum (buffer.getReadPointer (0), mainIn > 1 && channels > 1 ? buffer.getReadPointer (1) : nullptr, n);

        if (healthLogEnabled)
            healthLog.measureStage (0, buffer.getReadPointer (0), n);

        // A take on a flat track skips the chain and stays unprocessed.
        if (! (trackIsFlat.load() && playingTake))
            renderChain (buffer, mainIn, numOut, keyLeft, keyRight);

        // Muting comes before the peak reading, so the output meter shows the silence too. The
        // metronome runs later and is not covered by the mute.
        if (tunerMute.load() && ampDesigner)
            buffer.clear();

        if (spectrumPostSeen)
            analyseSpectrum (buffer.getReadPointer (0), numOut > 1 ? buffer.getReadPointer (1) : nullptr, n);

        raisePeak (outputPeak, magnitude (buffer, 0, n));
        filePlayer.updateOutputPeaks (buffer, numOut, n);
    }

    renderMetronome (buffer, numOut, n);

    if (healthLogEnabled)
    {
        healthLog.measureStage (3, buffer.getReadPointer (0), n);
        healthLog.endBlock (n);
    }

    // Outputs above the first two receive a copy of channel 0.
    if (! buffer.hasBeenCleared())
        for (int channel = 2; channel < juce::jmin (channels, totalOut); ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, n);
}

void StrovaneAudioProcessor::renderTrackPath (juce::AudioBuffer<float>& buffer, int mainIn, int numOut,
                                              const float* keyLeft, const float* keyRight)
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int c = juce::jmax (1, juce::jmin (channels, 2));
    const bool ampDesigner = productIndex.load() < 0;

    // The last argument lets JUCE keep memory that is already large enough. Old contents are not
    // cleared, so both buffers are filled completely below.
    inputCopy.setSize (c, n, false, false, true);
    takeBuffer.setSize (c, n, false, false, true);

    if (buffer.hasBeenCleared())
        inputCopy.clear();
    else
        copyChannels (inputCopy, buffer, c, n);

    takeBuffer.clear();
    filePlayer.renderPlayback (takeBuffer, juce::jmax (1, mainIn), n);
    filePlayer.captureInput (inputCopy.getReadPointer (0), n);

    if (tunerOn.load() && ampDesigner)
        tuner.pushSamples (inputCopy.getReadPointer (0), n);

    raisePeak (inputPeak, magnitude (inputCopy, 0, n));

    syncSpectrumSwitch();
    if (! spectrumPostSeen)
        analyseSpectrum (inputCopy.getReadPointer (0), c > 1 ? inputCopy.getReadPointer (1) : nullptr, n);

    if (healthLogEnabled)
        healthLog.measureStage (0, inputCopy.getReadPointer (0), n);

    const int mixChannels = juce::jmin (c, numOut);

    // With target 1 this processor's chain works on the take and the track processor's on the live
    // input; otherwise the roles are swapped. The key goes only to this processor's chain, and a
    // flat track skips only the chain of the take.
    if (editTarget.load() == 1)
    {
        copyChannels (buffer, takeBuffer, c, n);

        if (! trackIsFlat.load())
            renderChain (buffer, mainIn, numOut, keyLeft, keyRight);

        trackProcessor->renderChain (inputCopy, mainIn, numOut, nullptr, nullptr);
        // Read before the live input is added, so these peaks belong to the take alone.
        filePlayer.updateOutputPeaks (buffer, numOut, n);
        addChannels (buffer, inputCopy, mixChannels, n);
    }
    else
    {
        copyChannels (buffer, inputCopy, c, n);
        renderChain (buffer, mainIn, numOut, keyLeft, keyRight);

        if (! trackIsFlat.load())
            trackProcessor->renderChain (takeBuffer, mainIn, numOut, nullptr, nullptr);

        filePlayer.updateOutputPeaks (takeBuffer, numOut, n);
        addChannels (buffer, takeBuffer, mixChannels, n);
    }

    if (spectrumPostSeen)
        analyseSpectrum (buffer.getReadPointer (0), numOut > 1 ? buffer.getReadPointer (1) : nullptr, n);

    if (tunerMute.load() && ampDesigner)
        buffer.clear();

    raisePeak (outputPeak, magnitude (buffer, 0, n));
}

void StrovaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // MIDI is dropped without being handled while bypassed.
    midi.clear();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    const int mainIn = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    const int totalOut = juce::jmin (getTotalNumOutputChannels(), channels);
    const int latency = getLatencySamples();
    const int length = (int) bypassLines[0].size();

    auto clearSurplus = [&]
    {
        for (int channel = juce::jmax (0, mainIn); channel < totalOut; ++channel)
            buffer.clear (channel, 0, n);
    };

    // The ring must hold this block plus the delay, or writing the block would overwrite samples
    // that are still to be read.
    if (n > 0 && length > 0 && latency > 0 && length >= n + latency)
    {
        // Saved first, because feedBypassLines moves the write position.
        const int start = bypassWritePos;
        feedBypassLines (buffer, mainIn, n);

        const int mask = length - 1;
        for (int channel = 0; channel < juce::jmin (channels, mainIn, 2); ++channel)
        {
            const auto& line = bypassLines[(size_t) channel];
            float* output = buffer.getWritePointer (channel);

            // Delays the dry signal by the reported latency, which keeps it aligned in the host.
            // With a latency of 64, k = 63 reads the last sample of the previous block and k = 64
            // the first of this one. Adding length keeps the index from going negative.
            for (int k = 0; k < n; ++k)
                output[k] = line[(size_t) ((length + start + k - latency) & mask)];
        }

        clearSurplus();
        return;
    }

    // Here the input passes through undelayed, but the lines are still fed so that their history
    // has no gap.
    clearSurplus();

    if (length > 0 && n > 0)
        feedBypassLines (buffer, mainIn, n);
}
