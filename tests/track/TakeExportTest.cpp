// Tests of take export: the 24-bit stereo WAV read back, the partial file that exists only while
// writing, cancelling, write failures that keep the target as it was, and which file to write.

#include "tests/support/MessagePump.h"
#include "tests/support/TestFolders.h"
#include "tools/track/TakeExport.h"
#include "tools/track/TrackFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace
{
using zarnel::ui::TakeExport;

juce::File freshFolder (const char* name) { return zarnel::test::freshTestFolder ("take-export", name); }

// The fixed seed gives the same samples on each run. nextFloat lies in 0 up to 1, so the samples
// run from -0.9 to just under 0.9 and stay inside full scale. A sample beyond full scale would be
// clipped in a 24-bit file and fail the sample comparison.
juce::AudioBuffer<float> noiseClip (int length, int seed = 3)
{
    juce::AudioBuffer<float> clip (1, length);
    juce::Random random (seed);
    for (int i = 0; i < length; ++i)
        clip.setSample (0, i, random.nextFloat() * 1.8f - 0.9f);
    return clip;
}

// A small tree with both properties and a child, so the track file check covers nesting as well as
// attributes.
juce::ValueTree someSettings()
{
    juce::ValueTree settings ("PARAMS");
    settings.setProperty ("presetName", "Crunch", nullptr);
    settings.setProperty ("fxChain", "amp,delay", nullptr);
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "delayOn", nullptr);
    param.setProperty ("value", 1.0, nullptr);
    settings.appendChild (param, nullptr);
    return settings;
}

/** An export of the clip to target; the result arrives through the message loop. */
struct Export
{
    // The callback captures this, so an Export has to stay where it was built. The thread isn't
    // started here, which leaves a test time to set onChunkWritten or openStream first.
    Export (const juce::AudioBuffer<float>& clip, double rate, const juce::File& target,
            bool looping = true, double loopStart = 0.25, double loopEnd = 0.5)
        : job (std::make_unique<TakeExport> (clip, rate, target, someSettings(), looping, loopStart, loopEnd,
                                             [this] (const juce::String& text) { results.add (text); }))
    {
    }

    // The result is delivered by the message loop, so this thread has to pump messages rather than
    // just wait for the job. An empty string means success, so a run that times out returns a text
    // of its own and can't pass for one.
    juce::String runToEnd()
    {
        job->startThread();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE (zarnel::test::pumpMessagesUntil ([this] { return ! results.isEmpty(); }));
        return results.isEmpty() ? juce::String ("(no result)") : results[0];
    }

    // Declared before job, so it is destroyed after it. The job's destructor waits for the thread,
    // and the callback it holds adds to this list.
    juce::StringArray results;
    std::unique_ptr<TakeExport> job;
};

// A failing ASSERT here returns from this helper only; the calling test is marked as failed but
// goes on.
void writeText (const juce::File& file, const char* text) { ASSERT_TRUE (file.replaceWithText (text)); }

/** A folder holding one file, standing where a file would go. */
void makeFolderAt (const juce::File& place)
{
    ASSERT_TRUE (place.createDirectory());
    // With a file inside, the folder can't be removed by a plain directory delete or replaced by a
    // rename, as an empty one might be.
    writeText (place.getChildFile ("inside.txt"), "x");
}

TEST (TakeExportTest, TheWavHoldsTheClipIn24BitStereoAtItsRateBesideItsTrackFile)
{
    const auto folder = freshFolder ("round-trip");
    const auto target = folder.getChildFile ("take.wav");
    // Three full chunks and a short one: with 8192 samples a chunk this is 24576 + 1234 = 25810
    // samples. A writer that drops or pads the remainder fails the length check.
    const int length = 3 * TakeExport::chunkSize + 1234;
    const auto clip = noiseClip (length);

    Export e (clip, 44100.0, target);
    EXPECT_EQ (e.job->getThreadName(), "Zarnel Export");
    EXPECT_EQ (e.runToEnd(), "");
    // Only a finished export shows 1; while chunks are being written the value stops at 0.95, as
    // the next test checks.
    EXPECT_EQ (e.job->getProgress(), 1.0f);

    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and true has the stream deleted even when no
    // reader can be made for it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    ASSERT_EQ (reader->lengthInSamples, length);

    juce::AudioBuffer<float> back (2, length);
    ASSERT_TRUE (reader->read (&back, 0, length, 0, true, true));
    // One step of a 24-bit sample. The tolerance allows rounding in either direction, but a 16-bit
    // file, whose steps are 256 times as large, would fail.
    const float step = 1.0f / 8388608.0f; // 2^-23

    // Both channels are compared with channel 0 of the mono clip. ASSERT ends the test at the
    // first difference, where EXPECT could print 51620 failures.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR (back.getSample (c, i), clip.getSample (0, i), step) << c << " " << i;

    EXPECT_FALSE (zarnel::ui::partialFileFor (target).exists());

    const auto document = juce::parseXML (folder.getChildFile ("take.zarneltrack"));
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("ZARNELTRACK"));
    // The count is asserted before the attributes are read by index. The names are then compared
    // in order, so moving an attribute in the written file fails too.
    ASSERT_EQ (document->getNumAttributes(), 5);
    const char* names[] = { "version", "audio", "looping", "loopStart", "loopEnd" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (document->getAttributeName (i), names[i]);
    EXPECT_EQ (document->getStringAttribute ("version"), "1");
    EXPECT_EQ (document->getStringAttribute ("audio"), "dry");
    EXPECT_EQ (document->getStringAttribute ("looping"), "1");
    EXPECT_EQ (document->getDoubleAttribute ("loopStart"), 0.25);
    EXPECT_EQ (document->getDoubleAttribute ("loopEnd"), 0.5);
    // Asserted, because the next line dereferences the first child, which is null in a document
    // without one.
    ASSERT_EQ (document->getNumChildElements(), 1);
    EXPECT_TRUE (juce::ValueTree::fromXml (*document->getFirstChildElement()).isEquivalentTo (someSettings()));
}

TEST (TakeExportTest, ThePartialFileExistsOnlyWhileWritingAndTheTargetChangesOnlyAtTheEnd)
{
    const auto folder = freshFolder ("partial");
    const auto target = folder.getChildFile ("take.wav");
    const auto partial = folder.getChildFile ("take.partial.wav");
    EXPECT_EQ (zarnel::ui::partialFileFor (target), partial);
    writeText (target, "the old take");
    // A stale partial file must not stop the export or survive it.
    writeText (partial, "left over from a crash");

    // 2 * 8192 + 5 = 16389 samples make three chunks, ending at 8192, 16384 and 16389.
    Export e (noiseClip (2 * TakeExport::chunkSize + 5), 48000.0, target);
    std::vector<bool> partialSeen, targetOld;
    std::vector<float> progress;
    // This runs on the export thread, so it only records. The vectors need no lock because the
    // test reads them after the result has arrived, when no more chunks are written.
    e.job->onChunkWritten = [&] (int)
    {
        // The stale text is 22 bytes long and a chunk of audio 8192 * 6 = 49152, so a size above
        // 1000 shows that the leftover has been replaced by new audio.
        partialSeen.push_back (partial.existsAsFile() && partial.getSize() > 1000);
        targetOld.push_back (target.loadFileAsString() == "the old take");
        progress.push_back (e.job->getProgress());
    };

    EXPECT_EQ (e.runToEnd(), "");
    // Comparing with three times true also checks the number of calls: a missing or additional
    // chunk makes the vectors differ in length.
    EXPECT_EQ (partialSeen, std::vector<bool> (3, true));
    EXPECT_EQ (targetOld, std::vector<bool> (3, true));
    ASSERT_EQ (progress.size(), 3u);
    // Progress is the share of samples written, here about 0.49985.
    EXPECT_NEAR (progress[0], 8192.0 / 16389.0, 1.0e-6);
    // The share would be about 0.9997, so the expression picks the cap of 0.95. The rest is kept
    // for the steps after the last chunk.
    EXPECT_NEAR (progress[1], 16384.0 / 16389.0 > 0.95 ? 0.95 : 16384.0 / 16389.0, 1.0e-6);
    EXPECT_EQ (progress[2], 0.95f);
    EXPECT_FALSE (partial.exists());
    EXPECT_NE (target.loadFileAsString(), "the old take");
}

TEST (TakeExportTest, CancellingWhileWritingLeavesTheTargetAndNoPartialAndWaitsForTheThread)
{
    const auto folder = freshFolder ("cancel");
    const auto target = folder.getChildFile ("take.wav");
    writeText (target, "the old take");

    Export e (noiseClip (5 * TakeExport::chunkSize), 48000.0, target);
    juce::WaitableEvent reached, release;
    // Atomic, because the export thread counts and the test thread reads.
    std::atomic<int> chunks { 0 };
    e.job->onChunkWritten = [&] (int)
    {
        // The first chunk passes; the second holds the export thread inside the callback, with
        // three of the five chunks still to come.
        if (++chunks == 2)
        {
            reached.signal();
            release.wait(); // a stalled disk
        }
    };

    e.job->startThread();
    ASSERT_TRUE (reached.wait (10000));

    // The release has to come from another thread, because this one is blocked in the reset below
    // until the export thread ends.
    std::thread disk ([&] { juce::Thread::sleep (300); release.signal(); });
    const auto before = juce::Time::getMillisecondCounterHiRes();
    e.job.reset(); // asks the thread to stop and waits for it, however long it takes
    const auto waited = juce::Time::getMillisecondCounterHiRes() - before;
    // A std::thread that is destroyed while still joinable terminates the program.
    disk.join();

    // The release comes about 300 ms after the helper starts. The bound is 50 ms lower because the
    // clock is started slightly later than the helper.
    EXPECT_GE (waited, 250.0);
    EXPECT_EQ (chunks.load(), 2) << "the thread checks before every chunk";
    EXPECT_EQ (target.loadFileAsString(), "the old take");
    EXPECT_FALSE (folder.getChildFile ("take.partial.wav").exists());
    EXPECT_FALSE (folder.getChildFile ("take.zarneltrack").exists());

    // A result posted before the stop could still be queued, so the loop runs for a while before
    // the list is taken to be empty. The list belongs to the Export and outlives the job.
    zarnel::test::pumpMessagesFor (200);
    EXPECT_TRUE (e.results.isEmpty());
}

TEST (TakeExportTest, AStopAfterTheLastChunkCompletesTheFilesButReportsNothing)
{
    const auto folder = freshFolder ("late-cancel");
    const auto target = folder.getChildFile ("take.wav");
    const int length = 2 * TakeExport::chunkSize;

    Export e (noiseClip (length), 48000.0, target);
    // The argument is the running total of samples, 8192 and then 16384, so the stop is asked for
    // in the last call. No chunk follows before which the thread would notice it, and the files
    // are completed.
    e.job->onChunkWritten = [&] (int written)
    {
        if (written == length)
            e.job->signalThreadShouldExit();
    };
    e.job->startThread();
    // runToEnd can't be used here: it waits for a result, and none comes after a stop.
    ASSERT_TRUE (e.job->waitForThreadToExit (10000));
    zarnel::test::pumpMessagesFor (200);

    EXPECT_TRUE (e.results.isEmpty());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("take.zarneltrack").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("take.partial.wav").exists());
}

TEST (TakeExportTest, TheCompletionCallbackMayDeleteTheJob)
{
    const auto target = freshFolder ("delete-in-callback").getChildFile ("take.wav");
    std::unique_ptr<TakeExport> job;
    juce::StringArray results;
    // The job is held by the test itself, so that the callback can reach and delete it through the
    // captured reference.
    job = std::make_unique<TakeExport> (noiseClip (20000), 48000.0, target, someSettings(), false, 0.0, 0.0,
                                        [&] (const juce::String& result)
                                        {
                                            // The result is read after the job is gone, so the
                                            // text must not live inside the job. The callback runs
                                            // from the message loop and not on the export thread,
                                            // which would otherwise wait for its own end.
                                            job.reset(); // as the panel does when an export finishes
                                            results.add (result);
                                        });
    job->startThread();
    ASSERT_TRUE (zarnel::test::pumpMessagesUntil ([&] { return ! results.isEmpty(); }));
    EXPECT_EQ (job, nullptr);
    EXPECT_EQ (results, juce::StringArray { "" });
    EXPECT_TRUE (target.existsAsFile());
}

/** Accepts the first bytes, then refuses every write. */
class FailingStream : public juce::OutputStream
{
public:
    explicit FailingStream (size_t capacityBytes) : capacity (capacityBytes) {}
    void flush() override {}
    // A WAV writer goes back to the start to fill in the sizes in the header, so seeking has to
    // work. The capacity therefore limits how far the file reaches, not the sum of the bytes
    // written.
    bool setPosition (juce::int64 p) override { position = p; return true; }
    juce::int64 getPosition() override { return position; }
    bool write (const void*, size_t bytes) override
    {
        // A write is taken whole or not at all, and a refused one leaves the position alone. At 90
        // of 100 bytes a write of 20 fails, while one of 10 still fits.
        if ((size_t) position + bytes > capacity)
            return false;
        position += (juce::int64) bytes;
        return true;
    }

private:
    size_t capacity;
    juce::int64 position = 0;
};

TEST (TakeExportTest, AFailingStreamKeepsTheTarget)
{
    // The audio takes 5 * 49152 = 245760 bytes. So 100 runs out at the very start, 40000 within
    // the first chunk, and 200000 within the fifth, since four chunks take 196608.
    for (const size_t capacity : { (size_t) 100, (size_t) 40000, (size_t) 200000 })
    {
        const auto folder = freshFolder ("failing-stream");
        const auto target = folder.getChildFile ("take.wav");
        writeText (target, "the old take");

        Export e (noiseClip (5 * TakeExport::chunkSize), 48000.0, target);
        // Set before runToEnd starts the thread. Each call gives a new stream, with the capacity
        // captured by value.
        e.job->openStream = [capacity] (const juce::File&) { return std::make_unique<FailingStream> (capacity); };

        EXPECT_EQ (e.runToEnd(), "Couldn't write take.wav") << capacity;
        EXPECT_EQ (target.loadFileAsString(), "the old take");
        EXPECT_FALSE (folder.getChildFile ("take.partial.wav").exists());
        EXPECT_FALSE (folder.getChildFile ("take.zarneltrack").exists());
    }
}

TEST (TakeExportTest, AFileSizeLimitKeepsTheTarget)
{
    const auto folder = freshFolder ("size-limit");
    const auto target = folder.getChildFile ("take.wav");
    writeText (target, "the old take");

    // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    // The limit and the signal handler hold for the whole process, so the old values are kept to
    // be put back.
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    limited.rlim_cur = 100000;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    // Two chunks take 98304 bytes, so the limit is reached in the third.
    Export e (noiseClip (48000), 48000.0, target); // 288 kB of audio
    const auto result = e.runToEnd();

    // Restored before the checks, so that neither they nor later tests run under the limit.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (result, "Couldn't write take.wav");
    EXPECT_EQ (target.loadFileAsString(), "the old take");
    EXPECT_FALSE (folder.getChildFile ("take.partial.wav").exists());
}

TEST (TakeExportTest, FoldersInTheWayGiveTheirTexts)
{
    const auto folder = freshFolder ("in-the-way");
    const auto clip = noiseClip (1000);

    // The target's folder is a file.
    const auto notAFolder = folder.getChildFile ("notes.txt");
    writeText (notAFolder, "notes");
    // The path runs through a regular file, so the folder can't be created. The message names that
    // path, and the file must keep its text.
    Export a (clip, 48000.0, notAFolder.getChildFile ("take.wav"));
    EXPECT_EQ (a.runToEnd(), "Can't write to " + notAFolder.getFullPathName());
    EXPECT_EQ (notAFolder.loadFileAsString(), "notes");

    // A folder stands where the partial file goes.
    const auto blocked = folder.getChildFile ("blocked.wav");
    // The folder itself can be written to; only the partial file's name is taken. The message
    // still names the folder.
    makeFolderAt (folder.getChildFile ("blocked.partial.wav"));
    Export b (clip, 48000.0, blocked);
    EXPECT_EQ (b.runToEnd(), "Can't write to " + folder.getFullPathName());
    EXPECT_FALSE (blocked.exists());

    // The target is a folder.
    const auto targetFolder = folder.getChildFile ("album.wav");
    makeFolderAt (targetFolder);
    // The partial file can be written here and the export fails only when it is to take the
    // target's place, so the finished partial file has to be removed.
    Export c (clip, 48000.0, targetFolder);
    EXPECT_EQ (c.runToEnd(), "Couldn't replace album.wav");
    EXPECT_TRUE (targetFolder.getChildFile ("inside.txt").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("album.partial.wav").exists());

    // A folder stands where the track file goes: the audio is kept.
    const auto take = folder.getChildFile ("take.wav");
    // The track file is written after the audio is in place, so its failure gives a message but
    // doesn't take the audio back.
    makeFolderAt (folder.getChildFile ("take.zarneltrack"));
    Export d (clip, 48000.0, take);
    EXPECT_EQ (d.runToEnd(), "Exported audio, but couldn't write take.zarneltrack");
    EXPECT_TRUE (take.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("take.partial.wav").exists());
}

TEST (TakeExportTest, AClearedClipExportsSilence)
{
    const auto target = freshFolder ("silence").getChildFile ("quiet.wav");
    juce::AudioBuffer<float> clip (1, 3000);
    clip.setSample (0, 10, 0.5f);
    // clear() zeroes the samples and also marks the buffer as cleared, which lets JUCE skip work
    // on it. The export still has to write all 3000 samples.
    clip.clear();

    Export e (clip, 22050.0, target);
    EXPECT_EQ (e.runToEnd(), "");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (target.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> back (2, 3000);
    ASSERT_TRUE (reader->read (&back, 0, 3000, 0, true, true));
    // Exactly zero, so added dither or the 0.5 set above would fail.
    EXPECT_EQ (back.getMagnitude (0, 3000), 0.0f);
    EXPECT_EQ (reader->sampleRate, 22050.0);
}

TEST (TakeExportTest, ExportFileNames)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // The suggested name is the source's base name with the suffix, in the same folder, and the
    // extension becomes wav whatever it was.
    EXPECT_EQ (zarnel::ui::defaultExportFile (music.getChildFile ("Zarnel Recording.wav")),
               music.getChildFile ("Zarnel Recording (Zarnel).wav"));
    EXPECT_EQ (zarnel::ui::defaultExportFile (juce::File ("/songs/Blues in A.flac")), juce::File ("/songs/Blues in A (Zarnel).wav"));

    const auto folder = freshFolder ("names");
    // The only file in the folder, so the cases named take meet an existing target and those named
    // new don't.
    writeText (folder.getChildFile ("take.wav"), "an earlier take");

    struct Case { const char* chosen; const char* written; bool ask; };
    // Asking is needed when the written name differs from the chosen one and already exists. For
    // take the dialog looked for a file of that name, not for take.wav, so nobody has agreed to
    // replace take.wav yet.
    const Case cases[] = {
        { "take.wav", "take.wav", false },  // the dialog already asked
        { "take", "take.wav", true },
        { "take.mp3", "take.wav", true },
        { "new", "new.wav", false },
        { "new.aiff", "new.wav", false },
    };

    for (const auto& c : cases)
    {
        const auto target = zarnel::ui::exportTargetFor (folder.getChildFile (c.chosen));
        EXPECT_EQ (target.file, folder.getChildFile (c.written)) << c.chosen;
        EXPECT_EQ (target.askBeforeReplacing, c.ask) << c.chosen;
    }
}

} // namespace
