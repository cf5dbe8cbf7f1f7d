/*
 * Writes a take to a 24-bit stereo WAV on a background thread, with its sound and loop settings in
 * a track file beside it. The constructor copies the samples and settings, so the thread works on
 * its own data; writeTake fills a partial file chunk by chunk and moves it to the target only
 * after the closed stream shows no failure. run then posts the result to the message thread, where
 * an empty text means success. Destroying the job stops the writing at the next chunk, and no
 * callback follows.
 */
#include "tools/track/TakeExport.h"

#include "tools/track/TrackFile.h"

#include <algorithm>
#include <new>

namespace zarnel::ui
{

namespace
{
/** Passes everything on to the stream it owns and remembers any failure, including those of the
    writer's last header update and of the final flush when the writer deletes it. JUCE's WAV
    writer completes a valid header even after a failed write, so the file alone can't tell. */
class CheckedStream : public juce::OutputStream
{
public:
    CheckedStream (std::unique_ptr<juce::OutputStream> inner, bool& failedFlag)
        : stream (std::move (inner)), failed (failedFlag)
    {
    }

    ~CheckedStream() override
    {
        flush();
    }

    void flush() override
    {
        stream->flush();
        checkStatus();
    }

    bool setPosition (juce::int64 position) override
    {
        return record (stream->setPosition (position));
    }

    juce::int64 getPosition() override
    {
        return stream->getPosition();
    }

    bool write (const void* data, size_t bytes) override
    {
        return record (stream->write (data, bytes));
    }

private:
    bool record (bool ok)
    {
        if (! ok)
            failed = true;

        checkStatus();
        return ok;
    }

    // A FileOutputStream buffers its data, so a disk error may show up in its status only after a
    // write has returned true. Other stream types are judged by their return values alone.
    void checkStatus()
    {
        if (auto* file = dynamic_cast<juce::FileOutputStream*> (stream.get()))
            if (file->getStatus().failed())
                failed = true;
    }

    std::unique_ptr<juce::OutputStream> stream;
    bool& failed;
};

std::unique_ptr<juce::OutputStream> openFileStream (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, TakeExport::streamBufferSize);

    if (stream->failedToOpen())
        return {};

    return stream;
}
} // namespace

juce::File defaultExportFile (const juce::File& clipFile)
{
    return clipFile.getSiblingFile (clipFile.getFileNameWithoutExtension() + " (Zarnel).wav");
}

ExportTarget exportTargetFor (const juce::File& chosenFile)
{
    ExportTarget result;
    // take.mp3 becomes take.wav, a name the save dialog hasn't confirmed, so an existing file
    // there calls for a question; an unchanged name doesn't.
    result.file = chosenFile.withFileExtension ("wav");
    result.askBeforeReplacing = result.file != chosenFile && result.file.exists();
    return result;
}

// Lies in the target's own folder, so the final replacement needs no copy between volumes:
// take.wav is first written as take.partial.wav.
juce::File partialFileFor (const juce::File& target)
{
    return target.getSiblingFile (target.getFileNameWithoutExtension() + ".partial.wav");
}

//==============================================================================
TakeExport::TakeExport (const juce::AudioBuffer<float>& clipSamples, double rate, const juce::File& targetFile,
                        const juce::ValueTree& settings, bool loopOn, double loopStartSeconds,
                        double loopEndSeconds, std::function<void (const juce::String&)> done)
    : juce::Thread ("Zarnel Export"),
      sampleRate (rate),
      target (targetFile),
      trackSettings (settings.createCopy()),
      looping (loopOn),
      loopStart (loopStartSeconds),
      loopEnd (loopEndSeconds),
      onDone (std::move (done))
{
    try
    {
        samples.makeCopyOf (clipSamples);
        copied = true;
    }
    catch (const std::bad_alloc&)
    {
        // copied stays false, which writeTake turns into an error text; the exception doesn't
        // leave the constructor.
        samples.setSize (0, 0);
    }
}

TakeExport::~TakeExport()
{
    // Never killed: a thread killed while writing would leave its partial file behind.
    signalThreadShouldExit();
    // The thread has to end before the members go, since it still uses them; -1 sets no time
    // limit.
    waitForThreadToExit (-1);
    masterReference.clear();
}

void TakeExport::run()
{
    const auto result = writeTake();

    if (threadShouldExit())
        return;

    // job is a weak reference that gives null if the job was deleted before this message arrives;
    // result is captured by value.
    juce::MessageManager::callAsync ([job = self, result]
    {
        if (auto* j = job.get())
        {
            auto done = j->onDone; // the callback may delete the job
            if (done != nullptr)
                done (result);
        }
    });
}

juce::String TakeExport::writeTake()
{
    const auto name = target.getFileName();
    const auto couldntWrite = "Couldn't write " + name;
    const auto partial = partialFileFor (target);

    if (! copied)
        return couldntWrite;

    partial.deleteFile();

    auto stream = openStream != nullptr ? openStream (partial) : openFileStream (partial);

    if (stream == nullptr)
        return "Can't write to " + target.getParentDirectory().getFullPathName();

    // Declared before the streams that refer to it, so it outlives them on every return path.
    bool failed = false;
    auto checked = std::make_unique<CheckedStream> (std::move (stream), failed);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (checked.get(), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
    {
        // A failed createWriterFor leaves the stream with the caller; it is closed first so that
        // the partial file can be deleted.
        checked.reset();
        partial.deleteFile();
        return "Couldn't create " + name;
    }

    checked.release(); // the writer owns it now

    const int total = samples.getNumChannels() > 0 ? samples.getNumSamples() : 0;
    const bool silent = samples.hasBeenCleared() || samples.getNumChannels() == 0;
    juce::AudioBuffer<float> scratch (2, chunkSize);
    bool stopped = false;

    for (int start = 0; start < total; start += chunkSize)
    {
        if (threadShouldExit())
        {
            stopped = true;
            break;
        }

        const int count = std::min (chunkSize, total - start);

        if (silent)
        {
            scratch.clear();
        }
        else
        {
            scratch.copyFrom (0, 0, samples, 0, start, count);
            scratch.copyFrom (1, 0, samples, 0, start, count);
        }

        if (! writer->writeFromAudioSampleBuffer (scratch, 0, count))
        {
            failed = true;
            break;
        }

        // Held at 0.95 while the header, the replacement and the track file are still to come:
        // 98000 of 100000 samples gives 0.95, not 0.98.
        progress = std::min ((float) (start + count) / (float) std::max (total, 1), 0.95f);

        if (onChunkWritten != nullptr)
            onChunkWritten (start + count);
    }

    // Must come before failed is tested, because this last header update and flush can still set
    // it.
    writer.reset(); // completes the header, flushes and closes the stream

    if (stopped)
    {
        partial.deleteFile();
        return {};
    }

    if (failed)
    {
        partial.deleteFile();
        return couldntWrite;
    }

    // Until here an earlier file at the target is untouched, so a stopped or failed export doesn't
    // cost the user the old one.
    if (! partial.replaceFileIn (target))
    {
        partial.deleteFile();
        return "Couldn't replace " + name;
    }

    const auto trackFile = trackFileFor (target);
    // Removed even if makeTrackDocument then gives nothing to write, or the old settings would be
    // restored with the new audio.
    trackFile.deleteFile();

    if (auto document = makeTrackDocument (trackSettings, looping, loopStart, loopEnd))
        if (! document->writeTo (trackFile))
            return "Exported audio, but couldn't write " + trackFile.getFileName();

    progress = 1.0f;
    return {};
}

} // namespace zarnel::ui
