/*
 * Plays, records and meters one mono clip, shared between a message thread that swaps clips and an
 * audio thread that uses them. Swaps go through handOver, so the audio methods see either a whole
 * clip or none. Within a block, renderPlayback comes first because it clears bucketCount;
 * captureInput may then fill the bucket map, and updateOutputPeaks reads that map once the output
 * is processed. A take is an oversized clip that recordedLength fills up: keepTake trims it into
 * an ordinary clip, while discardTake puts back the clip set aside in keptClip.
 */
#include "tools/FilePlayer.h"

#include "tools/track/TrackFormats.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

namespace zarnel
{

namespace
{
/** Sets the flags to false with an exchange, as every flag of the player is written. */
template <typename... Flags>
void clearFlags (Flags&... flags) noexcept
{
    (flags.exchange (false), ...);
}
} // namespace

void FilePlayer::Peaks::assign (size_t n, float value)
{
    // Storage is replaced only to grow, and allocated changes after the allocation succeeds, so a
    // throw leaves the object as it was.
    if (n > allocated)
    {
        values.reset (new std::atomic<float>[n]);
        allocated = n;
    }

    count = n;

    // Entries fresh from new may hold no defined value, so each one is stored before anything
    // reads it.
    for (size_t i = 0; i < n; ++i)
        set (i, value);
}

void FilePlayer::Peaks::resize (size_t n)
{
    if (n > allocated)
    {
        // The new array is filled beside the old one, so a failed allocation loses no values.
        std::unique_ptr<std::atomic<float>[]> grown (new std::atomic<float>[n]);

        for (size_t i = 0; i < n; ++i)
            grown[i].store (i < count ? (*this)[i] : 0.0f, std::memory_order_relaxed);

        values = std::move (grown);
        allocated = n;
    }
    else
    {
        // Entries past count can hold values from before an earlier shrink. Going from 4 entries
        // to 2 and back to 4 must show zeros at 2 and 3, not the old peaks.
        for (size_t i = count; i < n; ++i)
            set (i, 0.0f);
    }

    count = n;
}

//==============================================================================
FilePlayer::FilePlayer()
{
    registerTrackFormats (formatManager);
}

FilePlayer::~FilePlayer()
{
    // Withdraws the pointer without the wait that handOver does, so audio calls must have ended
    // before the player is destroyed.
    liveClip.store (nullptr);
}

//==============================================================================
template <typename Change>
void FilePlayer::handOver (Change&& change)
{
    // The order matters on both sides. This thread clears liveClip and then reads audioBusy; the
    // audio thread sets audioBusy and then reads liveClip. With sequentially consistent atomics,
    // either the audio thread gets null or this thread sees it busy and waits.
    liveClip.store (nullptr);

    // An audio-thread call that read the old pointer is inside the player for at most a block.
    while (audioBusy.load())
        std::this_thread::yield();

    // Nothing is live here, so the change may free, move or resize clips. It must not throw, as
    // liveClip would then stay null; an early return inside it is fine, since publishing still
    // follows.
    change();
    liveClip.store (clip.get());
}

std::unique_ptr<FilePlayer::Clip> FilePlayer::makeTakeClip() const
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // At 44100 Hz this gives 26460000 samples, which need 103360 overview entries once the last
    // partial stretch is rounded up.
    const int takeCapacity = (int) std::round (rate * 600.0); // ten minutes
    const int samples = std::max (256, takeCapacity);
    const auto peaks = (size_t) ((samples + samplesPerPeak - 1) / samplesPerPeak);

    auto take = std::make_unique<Clip>();
    take->file = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Zarnel Recording.wav");
    take->sampleRate = rate;
    take->buffer.setSize (1, samples);
    take->buffer.clear();
    // Stays 0 until captureInput has measured something, although the overviews are already
    // allocated at full size.
    take->numPeaks = 0;
    take->inputPeaks.assign (peaks, 0.0f);
    take->outputPeaks.assign (peaks, 0.0f);
    return take;
}

//==============================================================================
void FilePlayer::prepare (double newSampleRate, int blockSize)
{
    // The take's buffer was sized and labelled for the old rate, so it can't go on under a new
    // one.
    if (takeActive.load())
        discardTake();

    sampleRate = newSampleRate;
    // -1 marks a block sample that belongs to no stretch of the clip.
    bucketOfSample.assign ((size_t) std::max (4096, blockSize), -1);
    bucketCount = 0;
    lastBucket = -1;
}

void FilePlayer::setClip (std::unique_ptr<Clip> newClip)
{
    // Record mode ends before the swap, so no later block appends to the clip being installed.
    clearFlags (armed, capturing, takeActive, takeFull);
    countInRemaining.exchange (0);
    keptClip.reset();
    playing.exchange (false);

    handOver ([&]
    {
        // The previous clip is freed here, on the calling thread, after the audio thread has let
        // go of it.
        clip = std::move (newClip);
        capacity = samplesOf (clip.get());
        // A recorded length equal to the buffer size marks a complete clip; armRecording relies on
        // this to tell clips from unfinished takes.
        recordedLength.exchange (capacity);
        // playhead belongs to the audio thread, so it is rewound through a seek request that the
        // next renderPlayback takes.
        seekRequest.exchange (0.0);
        position.exchange (0.0);
    });
}

juce::String FilePlayer::armRecording()
{
    // Arming again while a take waits to start, or is full and waits to be kept, leaves it alone.
    // During a count-in or a recording it starts over with a new take.
    if (takeActive.load() && ! capturing.load() && countInRemaining.load() == 0)
        return {};

    try
    {
        // The large allocation happens before the flags and the live clip are touched, so playback
        // runs on meanwhile.
        auto take = makeTakeClip();

        clearFlags (playing, armed, capturing, takeActive, takeFull);
        countInRemaining.exchange (0);

        handOver ([&]
        {
            const int current = samplesOf (clip.get());

            // An unfinished take has, say, 48000 of 26460000 samples recorded, so it fails this
            // test and is dropped. The clip put aside by the first arming then stays in keptClip.
            if (current > 0 && recordedLength.load() == current)
                keptClip = std::move (clip); // a complete clip waits for a discarded take
            else
                clip.reset();

            clip = std::move (take);
            capacity = samplesOf (clip.get());
            recordedLength.exchange (0);
            // Set while no clip is live, so the audio thread can't meet the empty take as
            // something to play.
            takeActive.exchange (true);
            armed.exchange (true);
            lastBucket.exchange (-1);
            seekRequest.exchange (0.0);
            position.exchange (0.0);
        });
    }
    catch (const std::bad_alloc&)
    {
        discardTake();
        return "Not enough memory to record";
    }

    return {};
}

void FilePlayer::disarmRecording()
{
    if (takeActive.load() || armed.load())
        discardTake();
}

int FilePlayer::countInSamples (double rate, double bpm, int beats, int noteValue, int bars)
{
    if (bars <= 0 || rate <= 0.0 || bpm <= 0.0)
        return 0;

    // Tempo counts quarter notes, so 4 / noteValue converts the beat. One bar of 6/8 at 120 and
    // 48000 Hz is 0.5 * 6 * 0.5 s = 1.5 s, or 72000 samples.
    return (int) std::round (4.0 / std::max (1, noteValue) * std::max (1, beats) * 60.0 / bpm * bars * rate);
}

void FilePlayer::startTake (int bars, double bpm, int newBeatsPerBar, int noteValue)
{
    // Needs an armed take. A call during a count-in passes and restarts the count-in, but a take
    // that is already recording is not restarted.
    if (! takeActive.load() || capturing.load())
        return;

    const int spb = (sampleRate <= 0.0 || bpm <= 0.0)
                        ? 0
                        : (int) std::round (4.0 / std::max (1, noteValue) * 60.0 / bpm * sampleRate);
    // At least 1, because getCountInBeat divides by it.
    samplesPerBeat = std::max (1, spb);
    beatsPerBar = std::max (1, newBeatsPerBar);
    lastBucket.exchange (-1);
    recordedLength.exchange (0);
    takeFull.exchange (false);

    const int c = countInSamples (sampleRate, bpm, newBeatsPerBar, noteValue, bars);

    if (c > 0)
    {
        capturing.exchange (false);
        armed.exchange (true);
        countInRemaining.exchange (c);
    }
    else
    {
        countInRemaining.exchange (0);
        // Without a count-in, the next captureInput call records from its first sample.
        capturing.exchange (true);
        armed.exchange (true);
    }
}

void FilePlayer::stopTake()
{
    // This count only chooses between keeping and discarding. A block may still add samples, so
    // keepTake reads the length again once the audio thread is out.
    const int n = recordedLength.load();
    capturing.exchange (false);
    countInRemaining.exchange (0);
    armed.exchange (false);

    if (n > 0)
        keepTake();
    else
        discardTake();
}

void FilePlayer::keepTake()
{
    clearFlags (takeFull, capturing, armed);
    countInRemaining.exchange (0);
    clearFlags (takeActive, playing);

    bool kept = false;

    handOver ([&]
    {
        const int n = clip != nullptr ? std::min (recordedLength.load(), clip->buffer.getNumSamples()) : 0;

        // An empty take leaves kept false, and keptClip is still there for discardTake to restore.
        if (n <= 0)
            return;

        // The older clip is given up only now that the take is known to hold samples.
        keptClip.reset();
        clip->buffer.setSize (1, n, true, false, true); // keeps the samples, no reallocation

        // Rounds up so that a partial last stretch has an entry: 1000 samples give 1255 / 256 = 4.
        const int count = (n + samplesPerPeak - 1) / samplesPerPeak;
        clip->numPeaks = count;
        // The take's overviews were allocated for the full capacity, so this shrinks them and
        // can't throw inside the hand-over.
        clip->inputPeaks.resize ((size_t) count);
        clip->outputPeaks.resize ((size_t) count);

        capacity = n;
        recordedLength.exchange (n);
        lastBucket.exchange (-1);
        seekRequest.exchange (0.0);
        position.exchange (0.0);
        kept = true;
    });

    if (! kept)
        discardTake();
}

void FilePlayer::discardTake()
{
    clearFlags (armed, capturing, takeActive, takeFull);
    countInRemaining.exchange (0);

    handOver ([&]
    {
        // With no clip put aside this leaves the player empty, and samplesOf then gives a capacity
        // of 0.
        clip = std::move (keptClip);
        capacity = samplesOf (clip.get());
        recordedLength.exchange (capacity);
        seekRequest.exchange (0.0);
        position.exchange (0.0);
        lastBucket.exchange (-1);
    });
}

//==============================================================================
void FilePlayer::captureInput (const float* input, int n) noexcept
{
    if (input == nullptr || n <= 0 || ! takeActive.load())
        return;

    // Must be set before liveClip is read; handOver depends on that order.
    audioBusy.store (true);
    Clip* const take = liveClip.load();

    // The work sits in a lambda so that each early return still reaches the line that clears
    // audioBusy.
    [&]
    {
        if (take == nullptr || take->buffer.getNumSamples() <= 0)
            return;

        int start = 0;
        const int remaining = countInRemaining.load();

        if (remaining > 0 && remaining >= n)
        {
            // A count-in that ends exactly at the block's end records from the next block on.
            countInRemaining.exchange (remaining - n);

            if (remaining == n)
                capturing.exchange (true);

            return;
        }

        if (remaining > 0)
        {
            countInRemaining.exchange (0);
            capturing.exchange (true);
            // The count-in ends inside this block. With 200 samples left and a block of 512,
            // recording starts at input sample 200 and takes up to 312 samples.
            start = remaining;
        }
        else if (! capturing.load())
        {
            return;
        }

        const int limit = std::min (take->buffer.getNumSamples(), capacity);
        const int e = recordedLength.load();
        const int count = std::min ((int) bucketOfSample.size(), n);
        const int w = std::min (limit - e, n - start);

        // Samples before the count-in's end or past the take's end stay at -1, so their output is
        // not metered.
        std::fill (bucketOfSample.begin(), bucketOfSample.begin() + count, -1);

        if (w > 0)
        {
            take->buffer.copyFrom (0, e, input + start, w);
            recordedLength.exchange (e + w);
            position.exchange ((double) (e + w));

            const float* samples = take->buffer.getReadPointer (0);
            const int peakCount = (int) take->inputPeaks.size();
            const int end = e + w;

            // Only stretches touched by the new samples are measured, each from its own start.
            // With 500 samples recorded and 300 added, entries 1 to 3 are redone, and entry 1
            // rescans from sample 256 so its earlier peak is kept.
            for (int k = e / samplesPerPeak; k <= (end - 1) / samplesPerPeak && k < peakCount; ++k)
            {
                const int from = k * samplesPerPeak;
                const int to = std::min (from + samplesPerPeak, end);
                float peak = 0.0f;

                for (int s = from; s < to; ++s)
                    peak = std::max (peak, std::abs (samples[s]));

                take->inputPeaks.set ((size_t) k, peak);
            }

            take->numPeaks = std::min ((end - 1) / samplesPerPeak + 1, peakCount);

            for (int j = 0; j < w && start + j < count; ++j)
                bucketOfSample[(size_t) (start + j)] = (e + j) / samplesPerPeak;

            bucketCount = count;
        }

        if (recordedLength.load() >= limit)
        {
            // The take is full: the rest of this block is not recorded.
            clearFlags (capturing, armed);
            countInRemaining.exchange (0);
            takeFull.exchange (true);
        }
    }();

    audioBusy.store (false);
}

bool FilePlayer::renderPlayback (juce::AudioBuffer<float>& buffer, int numInputChannels, int n) noexcept
{
    // Drops the last block's map first, so a block that plays and records nothing leaves the
    // output overview alone.
    bucketCount = 0;
    audioBusy.store (true);
    const Clip* const p = liveClip.load();

    if (p == nullptr || takeActive.load())
    {
        audioBusy.store (false);
        return false;
    }

    // Taking the request resets it to -1, meaning none, so each seek is applied once. This comes
    // before the playing test so that a stopped player also moves its playhead.
    const double seek = seekRequest.exchange (-1.0);

    if (seek >= 0.0)
    {
        playhead = seek;
        lastBucket = -1;
    }

    if (! playing.load())
    {
        audioBusy.store (false);
        return false;
    }

    const int len = p->buffer.getNumSamples();
    const float* samples = p->buffer.getReadPointer (0);
    const bool loop = looping.load();
    double start = 0.0, end = (double) len;

    if (loop)
    {
        start = std::clamp (len * loopStart.load(), 0.0, (double) len);
        end = std::clamp (len * loopEnd.load(), 0.0, (double) len);

        // Keeps the loop at least one sample long where the clip has room.
        if (end - start < 1.0)
            end = std::min (start + 1.0, (double) len);
    }

    // Clip samples per output sample: a 44100 Hz clip at 48000 Hz and speed 1 advances by 0.91875.
    const double step = p->sampleRate / sampleRate * speed.load();
    const int m = std::min ((int) bucketOfSample.size(), n);
    const int last = len - 1;
    auto at = [samples, last] (int index) { return samples[std::clamp (index, 0, last)]; };

    float* out = buffer.getWritePointer (0);
    bool ended = false;

    for (int i = 0; i < n; ++i)
    {
        double t = playhead;

        if (! ended && t >= end)
        {
            if (! loop)
            {
                ended = true;
            }
            else
            {
                // A playhead before the loop start plays on until it reaches the loop end.
                t = std::fmod (std::max (t - start, 0.0), std::max (end - start, 1.0)) + start;
                playhead = t;

                if (t >= end)
                    t = playhead = start;
            }
        }

        if (ended)
        {
            out[i] = 0.0f;

            if (i < m)
                bucketOfSample[(size_t) i] = -1;

            continue;
        }

        // The interpolation reads one sample before and two after this index; at() repeats the
        // edge sample where those fall outside the clip.
        const int v = (int) t;
        const auto f = (float) (t - v);
        const float ym1 = at (v - 1), y0 = at (v), y1 = at (v + 1), y2 = at (v + 2);

        // Catmull-Rom cubic through the four neighbours.
        out[i] = y0 + f * (0.5f * (y1 - ym1)
                           + f * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2)
                                  + f * (0.5f * (y2 - ym1) + 1.5f * (y0 - y1))));

        if (i < m)
            bucketOfSample[(size_t) i] = (int) playhead / samplesPerPeak;

        playhead += step;
    }

    bucketCount = m;

    // The clip is mono, so the other input channels get a copy of channel 0.
    for (int channel = 1; channel < std::min (buffer.getNumChannels(), numInputChannels); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, n);

    // The block still counts as rendered, with silence after the clip's end.
    if (ended)
    {
        // The clip stops and rewinds.
        playing.exchange (false);
        playhead = 0.0;
        lastBucket = -1;
    }

    position.exchange (playhead);
    audioBusy.store (false);
    return true;
}

void FilePlayer::updateOutputPeaks (const juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    if (bucketCount == 0)
        return;

    audioBusy.store (true);

    if (Clip* const p = liveClip.load())
    {
        const int channels = std::min (buffer.getNumChannels(), numChannels);
        const int size = (int) std::min (p->outputPeaks.size(), p->inputPeaks.size());
        const int count = std::min (bucketCount, n);

        for (int i = 0; i < count; ++i)
        {
            const int b = bucketOfSample[(size_t) i];

            // A hand-over may have put in a shorter clip since the map was written, so indices are
            // checked against the present overviews.
            if (b < 0 || b >= size)
                continue;

            // Each pass over a stretch starts its output peak afresh.
            float peak = p->outputPeaks[(size_t) b];

            // lastBucket outlives the block, so a stretch split across two blocks keeps its peak,
            // while coming back to it later starts from 0.
            if (b != lastBucket.load())
            {
                peak = 0.0f;
                lastBucket.exchange (b);
            }

            for (int c = 0; c < channels; ++c)
                peak = std::max (peak, std::abs (buffer.getSample (c, i)));

            p->outputPeaks.set ((size_t) b, peak);
        }
    }

    audioBusy.store (false);
    bucketCount = 0;
}

//==============================================================================
void FilePlayer::setLoopRange (double a, double b)
{
    if (clip == nullptr || takeActive.load())
        return;

    const double length = clip->buffer.getNumSamples() / clip->sampleRate;

    // Written this way round so that NaN is rejected too.
    if (! (length > 0.0))
        return;

    a = std::clamp (a, 0.0, length);
    b = std::clamp (b, 0.0, length);

    if (a > b)
        std::swap (a, b);

    const double minimum = std::min (0.05, length);

    // In a 10 s clip, 9.98 to 9.99 can't grow to the right, so the start moves back to 9.94.
    if (b - a < minimum)
    {
        if (a + minimum <= length)
            b = a + minimum;
        else
            a = b - minimum;
    }

    // Stored as fractions of the clip, so after setClip the loop covers the same proportion of the
    // new one.
    loopStart.exchange (a / length);
    loopEnd.exchange (b / length);
}

double FilePlayer::getLength() const
{
    if (clip == nullptr)
        return 0.0;

    if (takeActive.load())
        return recordedLength.load() / clip->sampleRate;

    return clip->buffer.getNumSamples() / clip->sampleRate;
}

double FilePlayer::getLoopStart() const
{
    return std::clamp (loopStart.load(), 0.0, 1.0) * getLength();
}

double FilePlayer::getLoopEnd() const
{
    // Never earlier than the loop start, even if the two values are read between the stores of
    // setLoopRange.
    return std::max (std::clamp (loopStart.load(), 0.0, 1.0), std::clamp (loopEnd.load(), 0.0, 1.0)) * getLength();
}

double FilePlayer::getPosition() const
{
    if (clip == nullptr)
        return 0.0;

    // While a take is active the position is the end of what has been recorded, the same value
    // getLength gives.
    if (takeActive.load())
        return recordedLength.load() / clip->sampleRate;

    return position.load() / clip->sampleRate;
}

void FilePlayer::setPosition (double seconds)
{
    if (clip == nullptr || takeActive.load())
        return;

    const double s = std::min (std::max (seconds * clip->sampleRate, 0.0),
                               (double) (clip->buffer.getNumSamples() - 1));
    seekRequest.exchange (s);
    // Written here as well because a stopped player takes the seek without updating position.
    position.exchange (s);
}

int FilePlayer::getCountInBeat() const
{
    const int remaining = countInRemaining.load();

    if (remaining <= 0 || capturing.load() || samplesPerBeat <= 0)
        return 0;

    // Rounds up to the beats left, then folds them into one bar. In 4/4, between 3 and 4 beats
    // left shows 4, the last beat shows 1, and a fifth beat left shows 1 again.
    return ((remaining + samplesPerBeat - 1) / samplesPerBeat - 1) % std::max (1, beatsPerBar) + 1;
}

} // namespace zarnel
