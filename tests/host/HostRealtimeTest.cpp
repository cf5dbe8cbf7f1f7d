// What a host relies on in every built bundle, driven through the VST3 interface: a process call
// never allocates or frees memory inside the plug-in, and after a state restore the host reads
// exactly the values that were saved.

#include "HostAllocationCounter.h"
#include "HostSupport.h"

#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

namespace
{
using namespace zarnel::host;
namespace heap = zarnel::host::allocations;

/** A host's audio thread: runs one job at a time for the caller and waits for it, so that the
    message thread (the caller) and the audio thread take turns as they would in a host. */
class AudioThread
{
public:
    AudioThread() : thread ([this] { loop(); }) {}

    ~AudioThread()
    {
        run (nullptr);
        thread.join();
    }

    /** Runs `job` on the audio thread and returns when it is done; an empty job ends the thread. */
    void run (std::function<void()> job)
    {
        std::unique_lock<std::mutex> lock (mutex);
        pending = std::move (job);
        hasJob = true;
        wake.notify_all();
        wake.wait (lock, [this] { return ! hasJob; });
    }

private:
    void loop()
    {
        for (;;)
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return hasJob; });
            const bool stop = pending == nullptr;

            if (! stop)
                pending();

            hasJob = false;
            wake.notify_all();

            if (stop)
                return;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> pending;
    bool hasJob = false;
    std::thread thread;
};

std::string describe (const heap::Counts& counts)
{
    std::ostringstream text;
    text << counts.bundleAllocations << " allocations and " << counts.bundleFrees << " frees inside the plug-in ("
         << counts.allocations << " and " << counts.frees << " on the audio thread in all)";
    if (! counts.firstBundleStack.empty())
        text << "; the first:\n" << counts.firstBundleStack;
    return text.str();
}

using HostRealtimeTest = HostBuildTest;

/** Feeds a bundle a tone with noise, one process call at a time, counting the heap calls of
    each call alone. */
class CountedProcessing
{
public:
    CountedProcessing (juce::AudioPluginInstance& instanceToDrive, int maxBlock)
        : instance (instanceToDrive), channels (channelsFor (instanceToDrive)), buffer (channels, maxBlock)
    {
        midi.ensureSize (256);
    }

    /** One process call of `size` samples (at most the prepared block) on the calling thread. */
    void process (int size, bool counted = true)
    {
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample (channel, i, 0.5f * (float) std::sin (0.06 * (double) (position + i)) + noise (random));

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, size);

        if (counted)
        {
            const heap::ScopedAllocationCount count (counts);
            instance.processBlock (block, midi);
        }
        else
        {
            instance.processBlock (block, midi);
        }

        midi.clear();
        position += size;
    }

    /** Takes the counts gathered since the last call. */
    heap::Counts take() { return std::exchange (counts, {}); }

    std::mt19937 random { 11u };

private:
    juce::AudioPluginInstance& instance;
    const int channels;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::uniform_real_distribution<float> noise { -0.25f, 0.25f };
    int position = 0;
    heap::Counts counts;
};

TEST_P (HostRealtimeTest, ProcessCallsNeitherAllocateNorFreeInsideThePlugIn)
{
    if (! heap::isAvailable())
        GTEST_SKIP() << "a sanitizer's allocator is in place; heap calls are not counted in this build";

    AudioThread audio;

    // The first parameter change that reaches the plug-in on a thread touches the wrapper's
    // thread-local flag, and glibc sets up a loaded library's thread-local storage on that
    // thread with one allocation, once: a host's audio thread pays this on its first such block
    // and never again. It is paid here, uncounted, before anything is counted.
    {
        auto instance = instantiatePrepared (48000.0, 64);
        ASSERT_NE (instance, nullptr);
        auto* first = processorParameters (*instance).at (0);
        CountedProcessing processing (*instance, 64);
        audio.run ([&] {
            first->setValue (first->getValue() < 0.5f ? 0.9f : 0.1f);
            processing.process (64, false);
        });
    }

    // Every rate and block size, fixed or changing on every call.
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const int sizes[] = { 1, 3, 31, 64, 480, 512, 1024, 4096 };

    for (double rate : rates)
    {
        auto instance = instantiate (rate, 512);
        ASSERT_NE (instance, nullptr);

        for (int size : sizes)
        {
            prepare (*instance, rate, size);
            CountedProcessing processing (*instance, size);
            audio.run ([&] { for (int i = 0; i < 6; ++i) processing.process (size); });
            const auto counts = processing.take();
            EXPECT_TRUE (counts.bundleIsClean()) << rate << " Hz, blocks of " << size << ": " << describe (counts);
        }

        constexpr int varyingMaximum = 2048;
        prepare (*instance, rate, varyingMaximum);
        CountedProcessing processing (*instance, varyingMaximum);
        audio.run ([&] {
            for (int i = 0; i < 24; ++i)
                processing.process (1 + (int) (processing.random() % (i % 2 == 0 ? 64u : (unsigned) varyingMaximum)));
        });
        const auto counts = processing.take();
        EXPECT_TRUE (counts.bundleIsClean()) << rate << " Hz, changing block sizes: " << describe (counts);
    }

    // A side-chain input the host leaves switched off.
    if (auto sideChained = instantiate (48000.0, 512); sideChained != nullptr && sideChained->getBusCount (true) > 1)
    {
        sideChained->disableNonMainBuses();
        prepare (*sideChained, 48000.0, 512);
        CountedProcessing processing (*sideChained, 512);
        audio.run ([&] { for (int i = 0; i < 6; ++i) processing.process (512); });
        const auto counts = processing.take();
        EXPECT_TRUE (counts.bundleIsClean()) << "side chain off: " << describe (counts);
    }

    // Automation between and inside blocks (a host splits the block where a value changes),
    // program changes and a state restore on the message thread, each followed by processing.
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto instance = instantiatePrepared (rate, block);
    ASSERT_NE (instance, nullptr);

    const auto parameters = processorParameters (*instance);
    ASSERT_FALSE (parameters.empty());
    CountedProcessing processing (*instance, block);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    audio.run ([&] {
        auto& random = processing.random;

        for (int index = 0; index < 24; ++index)
        {
            for (auto* parameter : parameters)
                parameter->setValue (unit (random));

            for (int done = 0; done < block;)
            {
                const int piece = juce::jmin (block - done, 1 + (int) (random() % (unsigned) block));
                if (done > 0)
                    for (int changes = 1 + (int) (random() % 8); --changes >= 0;)
                        parameters[random() % parameters.size()]->setValue (unit (random));

                processing.process (piece);
                done += piece;
            }
        }
    });
    auto counts = processing.take();
    EXPECT_TRUE (counts.bundleIsClean()) << "parameters changed between and inside blocks: " << describe (counts);

    const int programs = instance->getNumPrograms();
    for (int program = 0; program < juce::jmin (programs, 8); ++program)
    {
        instance->setCurrentProgram ((program * 5) % programs);
        audio.run ([&] { for (int i = 0; i < 4; ++i) processing.process (block); });
    }
    counts = processing.take();
    EXPECT_TRUE (counts.bundleIsClean()) << "after program changes: " << describe (counts);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    for (auto* parameter : parameters)
        parameter->setValue (unit (processing.random));
    audio.run ([&] { processing.process (block); });
    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    audio.run ([&] { for (int i = 0; i < 4; ++i) processing.process (block); });
    counts = processing.take();
    EXPECT_TRUE (counts.bundleIsClean()) << "around a state restore: " << describe (counts);
}

TEST_P (HostRealtimeTest, RestoredStateReadsBackAsSaved)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto parameters = processorParameters (*instance);
    ASSERT_FALSE (parameters.empty());

    for (unsigned seed : { 1u, 2u, 3u, 4u })
    {
        std::mt19937 random (seed * 7919u + (unsigned) juce::String (GetParam().id).hashCode());
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        std::map<juce::String, float> sent;
        for (auto* parameter : parameters)
        {
            const auto value = unit (random);
            parameter->setValue (value);
            sent[idOf (*parameter)] = value;
        }

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        ASSERT_GT (saved.getSize(), 0u);

        // What the state holds, read by an instance that has never held another value.
        auto fresh = instantiate();
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (saved.getData(), (int) saved.getSize());
        std::map<juce::String, float> held;
        for (auto* parameter : processorParameters (*fresh))
            held[idOf (*parameter)] = parameter->getValue();

        // Moved somewhere else, then restored.
        for (auto* parameter : parameters)
            parameter->setValue (unit (random));
        instance->setStateInformation (saved.getData(), (int) saved.getSize());

        juce::StringArray wrong;
        int close = 0;
        for (auto* parameter : parameters)
        {
            const auto id = idOf (*parameter);
            const auto steps = parameter->getNumSteps();
            const auto expected = held.at (id);

            // A switch or choice holds the step nearest to what was sent (a switch is on from
            // 0.5). Whole numbers and values with an interval are snapped by the plug-in to steps
            // the host cannot see, so most, not all, of the others hold about what was sent.
            if (isDiscrete (*parameter) && steps <= 64)
            {
                const auto last = (float) (steps - 1);
                EXPECT_NEAR (expected, std::round (sent.at (id) * last) / last, 1.0e-6f)
                    << id << " (" << parameter->getName (64) << "), seed " << seed;
            }

            close += std::abs (expected - sent.at (id)) <= 0.02f ? 1 : 0;

            if (std::abs (parameter->getValue() - expected) > 1.0e-6f)
                wrong.add (id + " (" + parameter->getName (64) + ") " + juce::String (parameter->getValue(), 6)
                           + " instead of " + juce::String (expected, 6));
        }

        EXPECT_GT (close, (int) parameters.size() / 2) << "seed " << seed;
        EXPECT_TRUE (wrong.isEmpty()) << "seed " << seed << ", " << wrong.size() << " of " << (int) parameters.size()
                                      << " parameters read back other than saved: " << wrong.joinIntoString (", ");
    }
}

INSTANTIATE_TEST_SUITE_P (AllPlugins, HostRealtimeTest, ::testing::ValuesIn (hostBuilds), buildName);

// The count sees what a bundle allocates: saving a state builds a document inside the plug-in.
TEST (HostAllocationCount, SeesHeapCallsMadeInsideABundle)
{
    if (! heap::isAvailable())
        GTEST_SKIP() << "a sanitizer's allocator is in place; heap calls are not counted in this build";

    PluginLoader loader;
    juce::String error;
    ASSERT_TRUE (loader.scan (hostBuilds[0], error)) << error;
    auto instance = loader.instantiate (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    heap::Counts counts;
    juce::MemoryBlock state;
    {
        const heap::ScopedAllocationCount count (counts);
        instance->getStateInformation (state);
    }

    EXPECT_GT (state.getSize(), 0u);
    EXPECT_GT (counts.bundleAllocations, 0) << describe (counts);
    EXPECT_GT (counts.bundleFrees, 0) << describe (counts);
    EXPECT_LE (counts.bundleAllocations, counts.allocations);
    EXPECT_FALSE (counts.firstBundleStack.empty());
}
} // namespace
