/*
 * Decodes an audio file into a mono clip with peaks, on a thread of its own. ClipLoader::load()
 * numbers the request and starts the thread, loadClip() does the reading, and the result returns
 * through the message loop to deliver(), which passes on just the newest request. A failure takes
 * the same path as a null clip with an error text. The thread works with a weak reference and a
 * shared counter instead of the loader, which may therefore be deleted during a load.
 */
#include "tools/track/ClipLoader.h"

#include "core/DetachedThread.h"
#include "tools/track/TrackFormats.h"

#include <algorithm>
#include <new>

namespace zarnel
{

namespace
{
/** The highest sample rate a clip may have; ten minutes of it still fit an int. */
constexpr double maxClipRate = 384000.0;
// With the rate limit this caps a clip at 230.4 million samples, about a tenth of what an int
// holds.
constexpr double maxClipSeconds = 600.0;
constexpr int readChunk = 65536;
} // namespace

std::unique_ptr<FilePlayer::Clip> FilePlayer::loadClip (const juce::File& file, juce::String& error)
{
    const auto name = file.getFileName();
    const auto cantOpen = "Can't open " + name + " - try a WAV, AIFF, FLAC or MP3 file";

    juce::AudioFormatManager formats;
    registerTrackFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = cantOpen;
        return {};
    }

    const double rate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    // The negated test refuses a NaN rate too, and the length check further down divides by the
    // rate.
    if (! (rate > 0.0) || length <= 0 || reader->numChannels == 0)
    {
        error = name + " has no audio in it";
        return {};
    }

    // A header may claim any rate: past the highest real one the file is not taken for audio.
    if (rate > maxClipRate)
    {
        error = cantOpen;
        return {};
    }

    if ((double) length / rate > maxClipSeconds)
    {
        error = name + " is longer than 10 minutes";
        return {};
    }

    const int len = (int) length; // at most 600 s at 384 kHz
    // Files with more than two channels are mixed from their first two.
    const bool stereo = reader->numChannels > 1;
    std::unique_ptr<Clip> clip;
    juce::AudioBuffer<float> scratch;

    try
    {
        clip = std::make_unique<Clip>();
        clip->file = file;
        clip->sampleRate = rate;
        clip->buffer.setSize (1, len);
        scratch.setSize (stereo ? 2 : 1, readChunk);

        // Rounds up, so that a shorter last block gets its own peak.
        const int peaks = (len + samplesPerPeak - 1) / samplesPerPeak;
        clip->inputPeaks.assign ((size_t) peaks, 0.0f);
        clip->outputPeaks.assign ((size_t) peaks, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        error = "Couldn't read " + name;
        return {};
    }

    float* const samples = clip->buffer.getWritePointer (0);

    for (int s = 0; s < len; s += readChunk)
    {
        // The last chunk may be shorter: 100000 samples are read as 65536 and 34464.
        const int k = std::min (len - s, readChunk);

        if (! reader->read (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), s, k))
        {
            error = "Couldn't read " + name;
            return {};
        }

        juce::FloatVectorOperations::copy (samples + s, scratch.getReadPointer (0), k);

        if (stereo)
        {
            // Averaging keeps the mix within the range of its channels: 0.8 and 0.4 give 0.6.
            juce::FloatVectorOperations::add (samples + s, scratch.getReadPointer (1), k);
            juce::FloatVectorOperations::multiply (samples + s, 0.5f, k);
        }
    }

    const int peaks = (int) clip->inputPeaks.size();

    for (int i = 0; i < peaks; ++i)
    {
        const int from = i * samplesPerPeak;
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples + from,
                                                                       std::min (samplesPerPeak, len - from));
        // The peak is the largest distance from zero, so a block from -0.7 to 0.5 stores 0.7.
        clip->inputPeaks.set ((size_t) i, std::max (-range.getStart(), range.getEnd()));
    }

    clip->numPeaks = peaks;
    return clip;
}

} // namespace zarnel

namespace zarnel::ui
{

//==============================================================================
ClipLoader::ClipLoader() = default;

ClipLoader::~ClipLoader()
{
    // Turns the weak references null, so a result that arrives later finds no loader.
    masterReference.clear();
}

int ClipLoader::load (const juce::File& file)
{
    const int request = ++requestCounter;
    juce::WeakReference<ClipLoader> receiver (this);
    // The lambdas keep their own copy of this pointer, because they may run after the loader is
    // gone.
    auto counter = inFlight;
    counter->fetch_add (1);

    auto post = [receiver, counter, request] (std::shared_ptr<Clip> clip, const juce::String& error)
    {
        const bool posted = juce::MessageManager::callAsync ([receiver, counter, request, clip, error]() mutable
        {
            counter->fetch_sub (1);

            if (auto* loader = receiver.get())
                loader->deliver (request, std::move (clip), error);
        });

        // The queued call won't run in this case, so the load is counted out here instead.
        if (! posted)
            counter->fetch_sub (1);
    };

    const bool launched = zarnel::launchDetached ([file, post]
    {
        juce::String error;
        std::shared_ptr<Clip> clip (zarnel::FilePlayer::loadClip (file, error));
        post (std::move (clip), error);
    });

    // Posted like any other result, so onLoaded never runs inside load(), before the caller has
    // the request number.
    if (! launched)
        post ({}, "Couldn't read " + file.getFileName());

    return request;
}

void ClipLoader::deliver (int request, std::shared_ptr<Clip> clip, const juce::String& error)
{
    // A newer load() has raised the counter, which makes this result out of date.
    if (request != requestCounter || onLoaded == nullptr)
        return;

    auto callback = onLoaded; // the callback may replace or delete this loader's owner
    callback (std::move (clip), error);
}

} // namespace zarnel::ui
