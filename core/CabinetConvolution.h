#pragma once

#include "dsp/PartitionedConvolver.h"

#include <atomic>
#include <memory>
#include <vector>

/** The cabinet's mono, zero-latency convolution, with a 50 ms crossfade when the impulse
    response changes.

    The engine (zarnel::PartitionedConvolver) is built for the host's largest block: its engine
    block is the largest power of two not above it, and it splits the response between a head
    and longer stages so that its cost per second of audio stays about the same at every host
    block size; it keeps its own position, so an impulse-response swap cannot misalign it.

    loadImpulseResponse and prepare run on the message thread and build the engine there; the
    audio thread picks a new engine up through an atomic pointer when no crossfade is running,
    and hands the old one back through one of two more after its crossfade; the message thread
    deletes those on its next load or prepare. Between two loads the audio thread hands back at
    most two engines (the one fading out when the load came, then the one the load replaces), so
    a response loaded during a crossfade is always taken over once that crossfade ends.
    process() and reset() allocate nothing and take no lock. Before any response is loaded the
    convolution passes its input unchanged, and the first response fades in from it.
*/
class CabinetConvolution
{
public:
    CabinetConvolution() = default;
    ~CabinetConvolution();

    CabinetConvolution (const CabinetConvolution&) = delete;
    CabinetConvolution& operator= (const CabinetConvolution&) = delete;

    /** Message thread, audio stopped. Rebuilds the engine for the new rate and block size from
        the last response loaded, without a crossfade. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Message thread. The response is resampled from its own rate to the prepared rate (its
        level scaled by responseRate / sampleRate, as a sampled response must be). */
    void loadImpulseResponse (std::vector<float> response, double responseRate);

    /** Audio thread: mono, in place. */
    void process (float* samples, int count) noexcept;
    /** Clears the engine's history and ends a crossfade at once. */
    void reset() noexcept;

    /** The engine block of the prepared size. */
    int getEngineBlockSize() const noexcept { return engineBlockSize; }
    /** The length of the response now heard, after resampling (0 before any); read it while the
        audio is stopped. */
    int getCurrentResponseLength() const noexcept;

private:
    std::unique_ptr<zarnel::PartitionedConvolver> makeEngine() const;
    void collectRetired();
    /** Audio thread: hands previous back, if a slot is free. */
    bool retirePrevious() noexcept;

    // Message thread only.
    std::vector<float> source;
    double sourceRate = 0.0;
    bool hasSource = false;
    double sampleRate = 44100.0;
    int maximumBlock = 512;
    int engineBlockSize = 512;

    // Hand-over between the threads.
    std::atomic<zarnel::PartitionedConvolver*> pending { nullptr };
    std::atomic<zarnel::PartitionedConvolver*> retired[2] { { nullptr }, { nullptr } };

    // Audio thread (and prepare, while the audio is stopped).
    std::unique_ptr<zarnel::PartitionedConvolver> current, previous;
    bool previousDone = false; // previous has faded out and waits for a free slot
    bool fadingFromDry = false;
    int fadeLength = 2205, fadePosition = 0;
    std::vector<float> fadeScratch;
};
