#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace zarnel::ui
{

/** The default export file of a clip: in its folder, its name without the extension followed
    by " (Zarnel).wav". */
juce::File defaultExportFile (const juce::File& clipFile);

/** What to do with the name the save dialog returned (the dialog has confirmed that name). */
struct ExportTarget
{
    /** The file to write: the chosen one with its extension replaced by "wav". */
    juce::File file;
    /** The file to write differs from the confirmed one and already exists: ask before
        replacing it. */
    bool askBeforeReplacing = false;
};

ExportTarget exportTargetFor (const juce::File& chosenFile);

/** The file a take is written to before it replaces the target: the target's name with the
    extension ".partial.wav", in the same folder. */
juce::File partialFileFor (const juce::File& target);

/** Exports a take on the thread "Zarnel Export": the dry clip as a 24-bit stereo WAV at the
    clip's rate, written to the partial file and moved onto the target only when complete and
    every write succeeded, then the track file beside it. The job works on its own copies, so the
    player may go on meanwhile.

    When the thread finishes without being asked to stop, onDone gets the result text (empty on
    success) on the message thread, unless the job has been deleted by then. Deleting the job
    asks the thread to stop and waits for it to end, however long a stalled disk takes: the
    thread is never killed, it checks before every chunk, removes its partial file and posts
    nothing. */
class TakeExport : public juce::Thread
{
public:
    TakeExport (const juce::AudioBuffer<float>& samples, double sampleRate, const juce::File& target,
                const juce::ValueTree& trackSettings, bool looping, double loopStartSeconds,
                double loopEndSeconds, std::function<void (const juce::String&)> onDone);
    ~TakeExport() override;

    void run() override;

    /** Writes the WAV and the track file; returns an empty text on success (and when stopped
        while chunks were written), else the text to show. */
    juce::String writeTake();

    /** The fraction written: at most 0.95 until everything is in place, then 1. */
    float getProgress() const noexcept { return progress.load(); }

    const juce::File& getTarget() const noexcept { return target; }

    static constexpr int chunkSize = 8192;
    static constexpr int streamBufferSize = 32768;

    /** Called on the export thread after each chunk with the samples written so far. Set before
        the thread starts. */
    std::function<void (int samplesWritten)> onChunkWritten;

    /** Opens the stream for the partial file; null when it can't be opened. By default a
        buffered file stream. Set before the thread starts. */
    std::function<std::unique_ptr<juce::OutputStream> (const juce::File& partial)> openStream;

private:
    juce::AudioBuffer<float> samples;
    bool copied = false;
    const double sampleRate;
    const juce::File target;
    const juce::ValueTree trackSettings;
    const bool looping;
    const double loopStart, loopEnd;
    const std::function<void (const juce::String&)> onDone;
    std::atomic<float> progress { 0.0f };

    JUCE_DECLARE_WEAK_REFERENCEABLE (TakeExport)
    const juce::WeakReference<TakeExport> self { this };
};

} // namespace zarnel::ui
