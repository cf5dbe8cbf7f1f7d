#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace zarnel
{

/** The track player. It holds the current clip (a loaded audio file or a recorded take) and, on
    the audio thread, plays it into the processor's buffer at a chosen speed with an optional
    loop, records a take of the dry input after an optional count-in, and keeps two overviews
    of the clip per 256-sample stretch: the dry level and the processed output level.

    The message thread changes clips through a hand-over: it withdraws the published clip
    pointer, waits while an audio-thread call is inside the player, changes the clips and
    publishes again. The audio thread takes no lock and allocates nothing. */
class FilePlayer
{
public:
    /** A fixed run of overview values that the audio thread writes while the views read them:
        every entry is an atomic float accessed with relaxed ordering, so a reader sees each
        value whole, at most a block old, and neither side waits. Sized on the message thread
        while the clip is not live. */
    class Peaks
    {
    public:
        Peaks() = default;
        Peaks (const Peaks&) = delete;
        Peaks& operator= (const Peaks&) = delete;

        size_t size() const noexcept { return count; }

        /** n entries, all set to value; throws std::bad_alloc when memory runs out. */
        void assign (size_t n, float value);
        /** Keeps the first min(n, size) entries and zeroes the rest; shrinking never reallocates. */
        void resize (size_t n);

        float operator[] (size_t index) const noexcept { return values[index].load (std::memory_order_relaxed); }
        void set (size_t index, float value) noexcept { values[index].store (value, std::memory_order_relaxed); }

    private:
        std::unique_ptr<std::atomic<float>[]> values;
        size_t count = 0, allocated = 0;
    };

    /** One clip: mono samples at their own rate and the two overviews. While a clip is live
        the audio thread writes the take's samples, the overviews and numPeaks; the views read
        only the overviews and numPeaks, which are atomics. */
    struct Clip
    {
        juce::File file;
        juce::AudioBuffer<float> buffer;
        double sampleRate = 44100.0;
        /** Valid overview entries; raised by the audio thread while a take records. */
        std::atomic<int> numPeaks { 0 };
        /** Per 256 samples, the largest magnitude of the clip's samples. */
        Peaks inputPeaks;
        /** Per 256 samples, the largest magnitude of the processed output while that stretch
            last played or was recorded. */
        Peaks outputPeaks;
    };

    /** Samples per overview entry. */
    static constexpr int samplesPerPeak = 256;

    FilePlayer();
    ~FilePlayer();

    //==============================================================================
    // Processor side

    /** Discards a take in progress, stores the rate and sizes the per-sample bucket map to
        max(4096, blockSize) entries. Called while no block runs. */
    void prepare (double sampleRate, int blockSize);

    /** Writes the clip into channel 0 and copies it to channels 1 .. numInputChannels - 1;
        false, with the buffer untouched, without a clip, in record mode or while stopped
        (a pending seek is taken first). */
    bool renderPlayback (juce::AudioBuffer<float>& buffer, int numInputChannels, int numSamples) noexcept;

    /** Runs the count-in down and appends the dry input to the take while it records. */
    void captureInput (const float* input, int numSamples) noexcept;

    /** Raises the output peaks of the stretches that the current block played or recorded. */
    void updateOutputPeaks (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    //==============================================================================
    // Message-thread side

    /** Installs a clip, or none; ends record mode without keeping the take. The loop range,
        looping and speed are kept. */
    void setClip (std::unique_ptr<Clip> newClip);

    /** Enters record mode with a ten-minute take; "" or "Not enough memory to record". */
    juce::String armRecording();
    void disarmRecording();
    /** Starts recording, after a count-in of that many bars when it is above 0. */
    void startTake (int bars, double bpm, int beatsPerBar, int noteValue);
    /** Keeps what was recorded, or discards an empty take. */
    void stopTake();
    /** Turns the take into an ordinary clip of its recorded length. */
    void keepTake();
    /** Drops the take and gives back the clip kept aside when recording was armed. */
    void discardTake();

    void setLoopRange (double startSeconds, double endSeconds);
    double getLoopStart() const;
    double getLoopEnd() const;

    void setPosition (double seconds);
    double getPosition() const;
    double getLength() const;

    /** The count-in beat to show (counting down within each bar), 0 unless a count-in runs. */
    int getCountInBeat() const;

    /** Samples of a count-in; 0 when bars, rate or tempo is not positive. */
    static int countInSamples (double sampleRate, double bpm, int beatsPerBar, int noteValue, int bars);

    /** Reads an audio file of a registered track format into a mono clip at the file's own
        rate, with its dry-level overview. Null, with error set to the text to show, when the
        file can't be opened, holds no audio, lasts longer than ten minutes, or can't be read
        or held in memory. Needs no player: any thread may call it. */
    static std::unique_ptr<Clip> loadClip (const juce::File& file, juce::String& error);

    /** The current clip (message thread), or null. */
    const Clip* getClip() const noexcept { return clip.get(); }
    bool hasClip() const noexcept { return clip != nullptr; }

    double getSampleRate() const noexcept { return sampleRate; }
    size_t getBucketMapSize() const noexcept { return bucketOfSample.size(); }

    //==============================================================================
    /** The track formats (registerTrackFormats), registered at construction; the panel asks it
        for its wildcard. */
    juce::AudioFormatManager formatManager;

    std::atomic<bool> playing { false };
    std::atomic<float> speed { 1.0f };
    std::atomic<bool> looping { false };
    /** Recording is engaged: armed, counting in or recording. */
    std::atomic<bool> armed { false };
    /** Input samples are being written into the take. */
    std::atomic<bool> capturing { false };
    /** Record mode: the current clip is a take. */
    std::atomic<bool> takeActive { false };
    /** The take reached its capacity and waits to be kept. */
    std::atomic<bool> takeFull { false };
    std::atomic<int> countInRemaining { 0 };

private:
    template <typename Change>
    void handOver (Change&& change);

    std::unique_ptr<Clip> makeTakeClip() const;
    int samplesOf (const Clip* c) const noexcept { return c != nullptr ? c->buffer.getNumSamples() : 0; }

    std::unique_ptr<Clip> clip;
    std::unique_ptr<Clip> keptClip;
    std::atomic<Clip*> liveClip { nullptr };
    std::atomic<bool> audioBusy { false };

    std::atomic<double> loopStart { 0.0 }, loopEnd { 1.0 };
    std::atomic<double> seekRequest { -1.0 };
    std::atomic<double> position { 0.0 };
    std::atomic<int> recordedLength { 0 };

    int samplesPerBeat = 0;
    int beatsPerBar = 4;
    int capacity = 0;

    double playhead = 0.0;
    double sampleRate = 44100.0;
    std::vector<int> bucketOfSample;
    int bucketCount = 0;
    std::atomic<int> lastBucket { -1 };
};

} // namespace zarnel
