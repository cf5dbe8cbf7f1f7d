// The practice tools and the analysers as the block callback drives them: MIDI control actions,
// the metronome against the host's transport or its own tempo, the input/output spectrum, and
// the small services the equaliser and gate views ask of the processor.

#include "core/StrovaneAudioProcessor.h"

#include <cmath>

namespace
{
// Handles what surrounds the amp sound during a block: MIDI control actions, the metronome, the
// spectrum and the equaliser's solo and listen choices. MIDI actions write the metronome settings;
// renderMetronome then takes its tempo from them or from the host and publishes it for
// getMetronomeSnapshot. analyseSpectrum collects samples until a transform is full and leaves
// smoothed band levels for getSpectrum. Values the interface polls pass through atomics.
double roundHalfAway (double value) noexcept
{
    return value < 0.0 ? -std::floor (-value + 0.5) : std::floor (value + 0.5);
}

/** Rounds an edge frequency to its FFT bin (ties to even) within 1..511. */
int edgeBin (float frequency, float half) noexcept
{
    // With half the sample rate at 24000, 1000 Hz lands on 21.33 and becomes bin 21. Bin 0, the
    // constant offset, and bin 512 are kept out of the bands.
    const int bin = (int) std::nearbyint (frequency / half * 512.0f);
    return bin <= 0 ? 1 : (bin >= 512 ? 511 : bin);
}

/** Stores a value the interface polls only when it differs: the block pays no atomic store
    while nothing changes. */
template <typename Value>
void publish (std::atomic<Value>& cell, Value value) noexcept
{
    if (cell.load() != value)
        cell.store (value);
}
} // namespace

//==============================================================================
// MIDI control actions

void StrovaneAudioProcessor::handleMidiControls (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto message = event.getMessage();
        const auto trigger = zarnel::controls::MidiTrigger::fromMessage (message);

        if (trigger.type != 0)
        {
            // Every recognised message is offered for learning, bound or not. The trigger is
            // stored before the count goes up, so a reader that sees a new count finds its trigger
            // in place.
            learnedMidiTrigger.store (trigger.pack());
            midiLearnCount.fetch_add (1);
        }

        const int action = bindings != nullptr ? bindings->actionForMidi (message) : -1;
        auto& settings = metronomeSettings;

        switch (action)
        {
            case 0:
            {
                const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
                // The event's offset in the block is added to the running position, so taps are
                // timed to the sample and not to the block: 24000 samples at 48 kHz are 500 ms.
                const double timeMs = (event.samplePosition + samplePosition) * 1000.0 / rate;
                const double bpm = tapTempo.tap (timeMs);

                // A result that is not positive leaves the tempo alone, but the tap still asks the
                // metronome to resync.
                if (bpm > 0.0)
                    settings.bpm.store (roundHalfAway (bpm));

                metronome.requestResync();
                break;
            }
            case 1:
                settings.running.store (! settings.running.load());
                break;
            case 2:
            case 3:
            {
                // Rounds before stepping, so a tempo of 120.4 goes up to 121 and not to 121.4.
                const double bpm = roundHalfAway (settings.bpm.load()) + (action == 2 ? 1.0 : -1.0);
                settings.bpm.store (juce::jlimit (30.0, 300.0, bpm));
                break;
            }
            default:
                break;
        }
    }
}

//==============================================================================
// Metronome and tempo

void StrovaneAudioProcessor::renderMetronome (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    // Read in place: the metronome reads each setting once per block.
    const auto& settings = metronomeSettings;

    zarnel::Metronome::HostTransport transport;
    bool following = false;

    if (settings.followHost.load() && ! standaloneProgram)
    {
        if (auto* playHead = getPlayHead())
        {
            if (const auto position = playHead->getPosition())
            {
                if (const auto bpm = position->getBpm())
                {
                    // Following depends on the host giving a tempo, not on its transport running.
                    // When it is stopped, its tempo is still shown and playing is not set here.
                    following = true;
                    transport.tempo = *bpm;

                    if (const auto signature = position->getTimeSignature())
                    {
                        transport.beatsPerBar = juce::jlimit (1, 16, signature->numerator);
                        transport.noteValue = signature->denominator;
                    }

                    const auto ppq = position->getPpqPosition();

                    if (ppq.hasValue() && position->getIsPlaying())
                    {
                        const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
                        // A bar's length in quarter notes: 6/8 gives 6 * 4 / 8 = 3. A denominator
                        // below 2 counts as a whole note, which also avoids dividing by zero.
                        const double quartersPerBar = transport.beatsPerBar * 4.0
                                                      / (transport.noteValue < 2 ? 1.0 : (double) transport.noteValue);

                        transport.playing = true;
                        // Moves the position back by the reported latency, converted to quarter
                        // notes: 480 samples at 48 kHz and 120 bpm are 0.02.
                        transport.position = *ppq - getLatencySamples() * transport.tempo / (rate * 60.0);

                        if (const auto barStart = position->getPpqPositionOfLastBarStart())
                            transport.lastBarStart = *barStart;
                        else
                            transport.lastBarStart = std::floor (*ppq / quartersPerBar) * quartersPerBar;
                    }
                }
            }
        }
    }

    // Published before the early return below, so the interface stays current even when there is
    // no audio to write to.
    publish (publishedFollowingHost, following);
    publish (publishedTempo, following ? transport.tempo : settings.bpm.load());
    publish (publishedBeatsPerBar, following ? transport.beatsPerBar : settings.beats.load());
    publish (publishedNoteValue, following ? transport.noteValue : settings.noteValue.load());

    if (n <= 0 || numChannels <= 0 || buffer.getNumChannels() <= 0)
        return;

    const int count = juce::jmin (numChannels, 2, buffer.getNumChannels());
    float* channels[2] = { buffer.getWritePointer (0), count > 1 ? buffer.getWritePointer (1) : nullptr };
    // The click goes in through raw pointers. A buffer still marked clear could be taken for
    // silence by later JUCE calls.
    buffer.setNotClear();
    metronome.render (channels, count, n, settings, following ? &transport : nullptr);
}

StrovaneAudioProcessor::MetronomeSnapshot StrovaneAudioProcessor::getMetronomeSnapshot() const
{
    MetronomeSnapshot snapshot;
    snapshot.tempo = publishedTempo.load();
    snapshot.beatsPerBar = publishedBeatsPerBar.load();
    snapshot.noteValue = publishedNoteValue.load();
    snapshot.followingHost = publishedFollowingHost.load();
    snapshot.currentBeat = metronome.currentBeat.load();
    snapshot.countInDone = metronome.countInDone.load();
    return snapshot;
}

double StrovaneAudioProcessor::getEffectiveTempo() const
{
    // Tempo for the effects. Unlike renderMetronome it does not ask followHost: a host tempo comes
    // first whenever there is one, held within 20 to 400.
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                return juce::jlimit (20.0, 400.0, *bpm);

    return metronomeSettings.bpm.load();
}

//==============================================================================
// Spectrum

void StrovaneAudioProcessor::syncSpectrumSwitch() noexcept
{
    const bool post = spectrumPost.load();

    if (post != spectrumPostSeen)
    {
        spectrumPostSeen = post;
        // Starts a fresh window when the source changes, so that one transform never mixes samples
        // from before and after the chain.
        spectrumFifoPos = 0;
    }
}

void StrovaneAudioProcessor::analyseSpectrum (const float* first, const float* second, int n) noexcept
{
    // Does nothing until both buffers have their size; the transform works in place and needs
    // twice the window length.
    if (first == nullptr || n <= 0 || (int) spectrumFifo.size() != spectrumSize
        || (int) spectrumWork.size() < 2 * spectrumSize)
        return;

    for (int i = 0; i < n; ++i)
    {
        spectrumFifo[(size_t) spectrumFifoPos] = second != nullptr ? (first[i] + second[i]) * 0.5f : first[i];

        if (++spectrumFifoPos < spectrumSize)
            continue;

        // Windows do not overlap. A large n can complete several of them in one call.
        spectrumFifoPos = 0;

        std::copy (spectrumFifo.begin(), spectrumFifo.end(), spectrumWork.begin());
        std::fill (spectrumWork.begin() + spectrumSize, spectrumWork.end(), 0.0f);
        spectrumWindow.multiplyWithWindowingTable (spectrumWork.data(), (size_t) spectrumSize);
        // Only bins 1 to 511 are read: the non-negative half of the transform is enough, and a
        // plain square root gives the same magnitudes as std::abs of the complex bins.
        spectrumFft.performRealOnlyForwardTransform (spectrumWork.data());
        for (int bin = 1; bin < spectrumSize / 2; ++bin)
        {
            // Magnitudes overwrite the same array: index bin is written while 2 * bin and 2 * bin
            // + 1 are read, always ahead of it, so no value is lost before it is used.
            const float re = spectrumWork[(size_t) (2 * bin)], im = spectrumWork[(size_t) (2 * bin + 1)];
            spectrumWork[(size_t) bin] = std::sqrt (re * re + im * im);
        }

        // The bins of each band depend on the rate only: worked out again when it changes.
        const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;

        if (rate != spectrumEdgesRate)
        {
            spectrumEdgesRate = rate;
            const float half = (float) (rate * 0.5);
            const double lo = std::log (20.0);
            // The floor of 20.2 keeps the span above zero at very low sample rates.
            const double span = std::log (juce::jmax ((double) half, 20.2)) - lo;

            for (int band = 0; band < numSpectrumBands; ++band)
            {
                // Bands are equally wide in log frequency, so each covers the same musical
                // interval.
                const auto lower = (float) std::exp (lo + span * band / numSpectrumBands);
                const auto upper = (float) std::exp (lo + span * (band + 1) / numSpectrumBands);
                spectrumFirstBin[(size_t) band] = edgeBin (lower, half);
                // Low bands can be narrower than one bin. Keeping the last bin at or above the
                // first gives each band at least one bin, which neighbours may share.
                spectrumLastBin[(size_t) band] = juce::jmin (511, juce::jmax (spectrumFirstBin[(size_t) band], edgeBin (upper, half)));
            }
        }

        for (int band = 0; band < numSpectrumBands; ++band)
        {
            const int firstBin = spectrumFirstBin[(size_t) band];
            const int lastBin = spectrumLastBin[(size_t) band];

            float peak = 0.0f;
            // The peak, not the average, so a single tone in a wide high band reads as high as in
            // a narrow low one.
            for (int bin = firstBin; bin <= lastBin; ++bin)
                peak = juce::jmax (peak, spectrumWork[(size_t) bin]);

            // The small addition keeps log10 away from zero; silence comes out near -240 dB and is
            // raised to the -90 dB floor.
            const float sum = peak + 1e-12f;
            const float level = sum > 0.0f ? juce::jlimit (-90.0f, 0.0f, 20.0f * std::log10 (sum)) : -90.0f;
            auto& cell = spectrumBands[(size_t) band];
            // Moves 35 percent of the way to the new level per transform: from -90 dB, a level of
            // -10 dB first shows as -62 dB.
            cell.store (0.35f * level + 0.65f * cell.load());
        }
    }
}

void StrovaneAudioProcessor::getSpectrum (float* destination, int count) const
{
    if (destination == nullptr || count <= 0)
        return;

    for (int i = 0; i < count; ++i)
        destination[i] = i < numSpectrumBands ? spectrumBands[(size_t) i].load() : -90.0f;
}

float StrovaneAudioProcessor::spectrumBandFrequency (int band, double sampleRate)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double lo = std::log (20.0), hi = std::log (juce::jmax (rate * 0.5, 20.2));
    // The half step gives the band's centre. The scale has to match the edges in analyseSpectrum,
    // or labels and levels would drift apart.
    return (float) std::exp (lo + (hi - lo) * (band + 0.5) / numSpectrumBands);
}

//==============================================================================
// Equaliser bands and the gate's key

void StrovaneAudioProcessor::setPeqSoloBand (int band)
{
    // Follows the chain of track processors, so each one solos the same band. The choice is kept
    // in the processor as well as passed to its engine.
    for (auto* processor = this; processor != nullptr; processor = processor->trackProcessor.get())
    {
        processor->peqSoloBand = band;
        processor->effectsEngine.setPeqSoloBand (band);
    }
}

void StrovaneAudioProcessor::setPeqListenBand (int band)
{
    for (auto* processor = this; processor != nullptr; processor = processor->trackProcessor.get())
    {
        processor->peqListenBand = band;
        processor->effectsEngine.setPeqListenBand (band);
    }
}

bool StrovaneAudioProcessor::isSidechainConnected() const
{
    // Input bus 0 is the main input and bus 1 the key. The host may leave the key bus disabled, so
    // its existence alone does not count as a connection.
    if (getBusCount (true) <= 1)
        return false;

    const auto* bus = getBus (true, 1);
    return bus != nullptr && ! bus->getCurrentLayout().isDisabled() && bus->getNumberOfChannels() > 0;
}
