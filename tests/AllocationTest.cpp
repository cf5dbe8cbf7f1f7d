// The block callback of every build allocates and frees nothing, and locks no mutex.
//
// What is counted: every call of the global operator new and delete (all forms) and of malloc,
// calloc, realloc, free, memalign, posix_memalign and aligned_alloc, and every call of
// pthread_mutex_lock, pthread_mutex_trylock, pthread_rwlock_rdlock and
// pthread_rwlock_wrlock (what juce::CriticalSection, std::mutex and juce::WaitableEvent come
// down to), made on the thread that runs the processor's block callback and only while that
// call runs (a thread_local switch is on around each processBlock). Freeing a null pointer is
// not counted. The engine's order lock is a juce::SpinLock, an atomic that only ever is tried
// on the audio thread, and is not seen here. Everything else that the tests do (prepare,
// parameter changes, setFxChain, setEditTarget, the cabinet rebuild) runs with the switch off,
// as the message thread would do it, and so does every other test in this process. JUCE's
// AudioBuffer and HeapBlock use malloc directly, which is why the C allocation functions are
// replaced as well; they and the lock functions hand on to glibc's own.
//
// To find the source of a counted call, break on zarnel_noteHeapCall or zarnel_noteLock in gdb.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/ImpulseResponseFile.h"
#include "tests/support/ProcessorDriving.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

//==============================================================================
// The counting allocator. A sanitizer brings its own allocator and lock interceptors, so under
// one nothing is replaced and the tests below are skipped.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ZARNEL_COUNTING_ALLOCATOR 0
#else
 #define ZARNEL_COUNTING_ALLOCATOR 1
#endif

namespace
{
thread_local bool countingThisThread = false;
std::atomic<int> countedAllocations { 0 };
std::atomic<int> countedFrees { 0 };
std::atomic<int> countedLocks { 0 };
} // namespace

#if ZARNEL_COUNTING_ALLOCATOR

extern "C"
{
// glibc's own lock functions under their internal names, which it exports only as versioned
// symbols.
int glibcMutexLock (pthread_mutex_t*);
int glibcMutexTryLock (pthread_mutex_t*);
int glibcRwLockRead (pthread_rwlock_t*);
int glibcRwLockWrite (pthread_rwlock_t*);
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver glibcMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__ (".symver glibcRwLockRead, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver glibcRwLockWrite, __pthread_rwlock_wrlock@GLIBC_2.2.5");
}

// Not static and not inlined, so that a debugger can stop here with the caller's stack.
extern "C" __attribute__ ((noinline)) void zarnel_noteHeapCall (bool isFree)
{
    if (isFree)
        countedFrees.fetch_add (1, std::memory_order_relaxed);
    else
        countedAllocations.fetch_add (1, std::memory_order_relaxed);

    asm volatile ("" ::: "memory");
}

#define ZARNEL_NOTE(isFree)             \
    do                                  \
    {                                   \
        if (countingThisThread)         \
            zarnel_noteHeapCall (isFree); \
    } while (false)

extern "C"
{
__attribute__ ((noinline)) void zarnel_noteLock()
{
    countedLocks.fetch_add (1, std::memory_order_relaxed);
    asm volatile ("" ::: "memory");
}

#define ZARNEL_NOTE_LOCK()      \
    do                          \
    {                           \
        if (countingThisThread) \
            zarnel_noteLock();  \
    } while (false)

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept { ZARNEL_NOTE_LOCK(); return glibcMutexLock (mutex); }
int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept { ZARNEL_NOTE_LOCK(); return glibcMutexTryLock (mutex); }
int pthread_rwlock_rdlock (pthread_rwlock_t* lock) noexcept { ZARNEL_NOTE_LOCK(); return glibcRwLockRead (lock); }
int pthread_rwlock_wrlock (pthread_rwlock_t* lock) noexcept { ZARNEL_NOTE_LOCK(); return glibcRwLockWrite (lock); }

}

#define ZARNEL_HEAP_NOTE(isFree) ZARNEL_NOTE (isFree)
#include "tests/support/HeapReplacement.h"
#endif

//==============================================================================
namespace
{

using Processor = StrovaneAudioProcessor;

constexpr double rate = 48000.0;
constexpr int preparedSize = 512;

/** Heap and lock calls made by the block callbacks run through it. */
struct Counts
{
    int allocations = 0;
    int frees = 0;
    int locks = 0;
    int blocks = 0;
};

/** Runs the processor's block callback the way an audio thread would, counting what it does
    on the heap and with mutexes; the test's own work between the blocks is not counted. */
class CountingDriver
{
public:
    explicit CountingDriver (Processor& p)
        : processor (p), signal (rate),
          channels (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels())),
          buffer (channels, preparedSize)
    {
    }

    /** One call of the block callback (or of the bypassed one) on this buffer, counted. */
    void process (juce::AudioBuffer<float>& block, Counts& counts, bool bypassed = false)
    {
        const int allocationsBefore = countedAllocations.load();
        const int freesBefore = countedFrees.load();
        const int locksBefore = countedLocks.load();

        countingThisThread = true;
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
        countingThisThread = false;

        counts.allocations += countedAllocations.load() - allocationsBefore;
        counts.frees += countedFrees.load() - freesBefore;
        counts.locks += countedLocks.load() - locksBefore;
        ++counts.blocks;
    }

    /** One block of n samples (at most the prepared size) of the test signal. */
    void block (int n, Counts& counts, bool bypassed = false)
    {
        buffer.setSize (channels, n, false, false, true);
        signal.fill (buffer, processor.getTotalNumInputChannels(), n);
        process (buffer, counts, bypassed);
    }

    /** Blocks of the sizes hosts use, all within the prepared size. */
    void blocks (int count, Counts& counts, bool bypassed = false)
    {
        static const int sizes[] = { 512, 1, 64, 31, 480, 128, 2, 96, 3, 512, 256 };
        for (int i = 0; i < count; ++i)
            block (sizes[(size_t) (i % (int) std::size (sizes))], counts, bypassed);
    }

    /** How bright the first output channel of the last block is: the level of its sample-to-sample
        steps against its own level (0 for silence). */
    float lastBlockBrightness() const
    {
        const float* x = buffer.getReadPointer (0);
        double steps = 0.0, level = 0.0;
        for (int i = 1; i < buffer.getNumSamples(); ++i)
        {
            steps += (double) (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
            level += (double) x[i] * x[i];
        }
        return level > 0.0 ? (float) std::sqrt (steps / level) : 0.0f;
    }

    /** Blocks that are not counted: the lazy first-block work, if any, and settling. */
    void warmUp (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            buffer.setSize (channels, preparedSize, false, false, true);
            signal.fill (buffer, processor.getTotalNumInputChannels(), preparedSize);
            processor.processBlock (buffer, midi);
        }
    }

    juce::MidiBuffer midi;

private:
    Processor& processor;
    zarnel::test::TestSignal signal;
    int channels;
    juce::AudioBuffer<float> buffer;
};

void expectNothingCounted (const Counts& counts, const char* what)
{
    EXPECT_GT (counts.blocks, 0) << what;
    EXPECT_EQ (counts.allocations, 0) << what << ": " << counts.allocations << " allocations in " << counts.blocks << " blocks";
    EXPECT_EQ (counts.frees, 0) << what << ": " << counts.frees << " frees in " << counts.blocks << " blocks";
    EXPECT_EQ (counts.locks, 0) << what << ": " << counts.locks << " mutex locks in " << counts.blocks << " blocks";
}

class AllocationTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (! ZARNEL_COUNTING_ALLOCATOR)
            GTEST_SKIP() << "a sanitizer replaces the allocator";

        build = std::make_unique<zarnel::test::ScopedBuildProduct> (GetParam());
        processor = std::make_unique<Processor>();
        processor->prepareToPlay (rate, preparedSize);
        driver = std::make_unique<CountingDriver> (*processor);
    }

    void TearDown() override
    {
        driver.reset();
        processor.reset();
        build.reset();
    }

    bool ampDesigner() const { return zarnel::test::isAmpDesignerBuild (GetParam()); }

    /** The enable parameter of what the build runs: its own effect, or every catalogue entry. */
    std::vector<juce::String> enableIds() const
    {
        std::vector<juce::String> ids;
        const auto& catalogue = zarnel::fx::getEffectCatalogue();

        if (ampDesigner())
        {
            for (const auto& entry : catalogue)
                ids.push_back (entry.enableParamId);
            for (const char* id : { "gateOn", "boostOn", "filterOn" })
                ids.push_back (id);
        }
        else
        {
            ids.push_back (catalogue[(size_t) processor->productIndex.load()].enableParamId);
        }

        return ids;
    }

    /** In the amp designer: every catalogue entry in the chain and switched on, the designer
        cabinet in use, and the modulation slots driving effect and amp parameters. */
    void useEveryEntry()
    {
        if (! ampDesigner())
            return;

        processor->setFxChain (zarnel::test::chainOfEveryEntry());
        zarnel::test::enableEveryEntry (*processor);
        zarnel::test::setPlainValue (*processor, "cabMode", 1.0f);
        processor->updateCabinet();

        for (int slot = 0; slot < 4; ++slot)
        {
            const auto base = "mod" + juce::String (slot + 1);
            zarnel::test::setPlainValue (*processor, base + "Src", (float) (1 + slot % 3));
            zarnel::test::setPlainValue (*processor, base + "Dst", (float) (1 + slot * 9));
            zarnel::test::setPlainValue (*processor, base + "Amt", 0.5f);
        }
    }

    std::unique_ptr<zarnel::test::ScopedBuildProduct> build;
    std::unique_ptr<Processor> processor;
    std::unique_ptr<CountingDriver> driver;
};

std::string buildName (const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

TEST_P (AllocationTest, FirstBlocksAfterPrepare)
{
    // Nothing may be left for the first blocks to allocate: prepare sized everything.
    Counts counts;
    driver->blocks (40, counts);
    expectNothingCounted (counts, "first blocks");
}

TEST_P (AllocationTest, SteadyBlocksWithEveryEntryOn)
{
    useEveryEntry();
    driver->warmUp (8); // the order swap and the cabinet hand-over begin here
    Counts counts;
    driver->blocks (300, counts);
    expectNothingCounted (counts, "steady blocks");

    // What was counted did run: every entry of the amp designer, or the build's own effect.
    if (ampDesigner())
    {
        EXPECT_EQ (processor->getLoadedCabKind(), 1);
        for (int i = 0; i < (int) zarnel::fx::getEffectCatalogue().size(); ++i)
            EXPECT_TRUE (processor->fxEngine.isUnitActive (i)) << zarnel::fx::getEffectCatalogue()[(size_t) i].id;
    }
    else
    {
        EXPECT_TRUE (processor->fxEngine.isUnitActive (processor->productIndex.load()));
    }
}

TEST_P (AllocationTest, SwitchingPedalsOnAndOff)
{
    useEveryEntry();
    driver->warmUp (8);
    const auto ids = enableIds();
    juce::Random random (3);
    Counts counts;

    for (int round = 0; round < 120; ++round)
    {
        // Single switches and whole groups, each given a few blocks to fade.
        const auto& id = ids[(size_t) random.nextInt ((int) ids.size())];
        zarnel::test::setPlainValue (*processor, id, (round / 2) % 2 == 0 ? 0.0f : 1.0f);
        if (round % 20 == 10)
            for (const auto& other : ids)
                zarnel::test::setPlainValue (*processor, other, (round / 20) % 2 == 0 ? 0.0f : 1.0f);

        driver->blocks (1 + round % 4, counts);
    }

    expectNothingCounted (counts, "switching pedals");
}

TEST_P (AllocationTest, ChangingQuality)
{
    useEveryEntry();
    driver->warmUp (8);
    Counts counts;

    for (int round = 0; round < 60; ++round)
    {
        zarnel::test::setPlainValue (*processor, "quality", (float) ((round * 7) % 3));
        driver->blocks (2, counts);
    }

    expectNothingCounted (counts, "changing quality");
}

TEST_P (AllocationTest, ChangingTheChainOrder)
{
    useEveryEntry();
    driver->warmUp (8);
    juce::Random random (17);
    Counts counts;

    for (int round = 0; round < 40; ++round)
    {
        // Published on the message thread between blocks; the blocks fade out, swap and fade in.
        processor->setFxChain (round % 5 == 4 ? zarnel::test::chainOfEveryEntry() : zarnel::test::randomChain (random));
        const int versionBefore = processor->chainVersion.load();
        driver->blocks (round % 3 == 0 ? 1 : 12, counts);
        EXPECT_EQ (processor->chainVersion.load(), versionBefore);
    }

    expectNothingCounted (counts, "chain order changes");
}

TEST_P (AllocationTest, RandomParameterValuesEveryBlock)
{
    useEveryEntry();
    driver->warmUp (8);
    const auto parameters = zarnel::test::rangedParameters (*processor);
    juce::Random random (23);
    Counts counts;

    for (int round = 0; round < 120; ++round)
    {
        for (auto* parameter : parameters)
            zarnel::test::setNormalised (*parameter, random.nextFloat());

        if (ampDesigner())
        {
            // Keep every entry running so that each effect meets the new values.
            zarnel::test::enableEveryEntry (*processor);
            zarnel::test::setPlainValue (*processor, "cabMode", 1.0f);
        }

        driver->blocks (1, counts);
    }

    expectNothingCounted (counts, "random values");
}

TEST_P (AllocationTest, TrackPathWithBothSounds)
{
    useEveryEntry();
    processor->filePlayer.setClip (zarnel::test::makeNoiseClip (rate, 5));
    processor->filePlayer.looping = true;
    processor->filePlayer.playing = true;
    driver->warmUp (8);
    Counts counts;

    for (int round = 0; round < 12; ++round)
    {
        processor->setEditTarget (round % 2);
        if (round == 6)
            processor->resetTrackToFlat();
        if (round == 9)
            processor->copyLiveToTrack();
        driver->blocks (10, counts);
    }

    expectNothingCounted (counts, "track path");
}

TEST_P (AllocationTest, PracticeToolsAndMidi)
{
    useEveryEntry();
    processor->tunerOn = true;
    processor->metronomeSettings.running = true;
    processor->spectrumPost = true;

    // Controllers and notes, which the block publishes as learned triggers.
    for (int i = 0; i < 16; ++i)
    {
        driver->midi.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 64 + i, 100), i * 8);
        driver->midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i, (juce::uint8) 90), i * 8 + 3);
    }
    juce::MidiBuffer events (driver->midi);

    driver->warmUp (4);
    Counts counts;

    for (int round = 0; round < 40; ++round)
    {
        processor->spectrumPost = round % 10 < 5;
        processor->tunerMute = round % 7 == 0;
        driver->midi.clear();
        if (round % 4 == 0)
            driver->midi.addEvents (events, 0, -1, 0); // fits the storage the buffer already has
        driver->blocks (3, counts);
    }

    expectNothingCounted (counts, "practice tools and MIDI");
}

TEST_P (AllocationTest, BlocksLongerThanPreparedOnTheMainPath)
{
    // The chain renderer cuts a longer block into chunks of the prepared size; only the track
    // path has buffers that grow with the block.
    useEveryEntry();
    driver->warmUp (8);
    Counts counts;

    juce::AudioBuffer<float> longBlock (2, 3 * preparedSize + 17);
    zarnel::test::TestSignal signal (rate);

    for (int k = 0; k < 20; ++k)
    {
        signal.fill (longBlock, 2, longBlock.getNumSamples());
        driver->process (longBlock, counts);
    }

    expectNothingCounted (counts, "longer blocks");
}

TEST_P (AllocationTest, OtherLayouts)
{
    struct Layout
    {
        int inputs, outputs;
        bool sidechain;
    };

    std::vector<Layout> layouts { { 1, 1, false }, { 1, 2, false } };
    if (processor->getBusCount (true) > 1)
        layouts.push_back ({ 2, 2, true });

    for (const auto& c : layouts)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " in, " + juce::String (c.outputs) + " out"
                      + (c.sidechain ? ", sidechain" : ""));
        Processor other;
        auto layout = other.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (c.inputs);
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (c.outputs);
        if (c.sidechain)
            layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        ASSERT_TRUE (other.setBusesLayout (layout));
        other.prepareToPlay (rate, preparedSize);

        CountingDriver otherDriver (other);
        otherDriver.warmUp (8);
        Counts counts;
        otherDriver.blocks (100, counts);
        expectNothingCounted (counts, "layout");
    }
}

// Only the standalone program switches between products.
class StandaloneAllocationTest : public AllocationTest
{
};

TEST_P (StandaloneAllocationTest, OpeningEachProduct)
{
    useEveryEntry();
    driver->warmUp (8);
    Counts counts;

    for (int index = -1; index < (int) zarnel::fx::getEffectCatalogue().size(); ++index)
    {
        // Set by the interface between blocks; its effect switched on as its view would show it.
        processor->productIndex = index;
        if (index >= 0)
            zarnel::test::setPlainValue (*processor, zarnel::fx::getEffectCatalogue()[(size_t) index].enableParamId, 1.0f);
        driver->blocks (6, counts);
    }

    expectNothingCounted (counts, "opening products");
}

// The amp designer's cabinet: impulse responses swapped while the blocks run.
class AmpDesignerAllocationTest : public AllocationTest
{
};

TEST_P (AmpDesignerAllocationTest, CabinetImpulseResponsesChanging)
{
    // Under the test process's own home folder: the builds run this test in parallel processes.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("zarnel-allocation-irs");
    folder.createDirectory();
    const auto shortIr = folder.getChildFile ("short.wav");
    const auto longIr = folder.getChildFile ("long.wav");
    ASSERT_TRUE (zarnel::test::writeImpulseResponseFile (shortIr, 48000.0, 2400));
    ASSERT_TRUE (zarnel::test::writeImpulseResponseFile (longIr, 44100.0, 30000));

    // The message thread's side: a user file, or the designer cabinet with other settings; the
    // convolution builds the new engine there, and the counted blocks take it over and crossfade.
    auto useCabinet = [&] (int round)
    {
        if (round % 2 == 1)
        {
            zarnel::test::setPlainValue (*processor, "cabMode", 1.0f);
            zarnel::test::setPlainValue (*processor, "cabModel", (float) (round % 7));
        }
        else
        {
            ASSERT_TRUE (processor->loadUserIr (round % 4 == 0 ? shortIr : longIr));
            zarnel::test::setPlainValue (*processor, "cabMode", 2.0f);
        }
        processor->updateCabinet();
    };

    // At the usual host block the convolution runs transforms at the host's block; at a small
    // one it convolves the start of the response directly and the rest in longer stages.
    for (const int hostBlock : { preparedSize, 64 })
    {
    SCOPED_TRACE ("host block " + std::to_string (hostBlock));
    processor->prepareToPlay (rate, hostBlock);

    // The user files' click train is far brighter than a designer cabinet: the brightness of the
    // output tells which response the audio thread plays. Both are measured first, with time
    // for the loader, in blocks that are not counted.
    auto settledLevel = [&] (int round)
    {
        useCabinet (round);
        Counts ignored;
        float level = 0.0f;
        for (int k = 0; k < 60; ++k)
        {
            driver->block (hostBlock, ignored);
            level = driver->lastBlockBrightness();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        return level;
    };

    const float designerLevel = settledLevel (1);
    const float userLevel = settledLevel (0);
    ASSERT_GT (userLevel, 1.5f * designerLevel) << "the two kinds of response must sound apart";
    const float between = std::sqrt (userLevel * designerLevel);

    Counts counts;

    for (int round = 1; round < 13; ++round)
    {
        useCabinet (round);

        // Counted blocks run until the audio thread has taken the new response over.
        const bool toUser = round % 2 == 0;
        const double deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        bool taken = false;

        while (! taken && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            driver->block (hostBlock, counts);
            const float level = driver->lastBlockBrightness();
            taken = toUser ? level > between : level < between;
            std::this_thread::yield();
        }

        EXPECT_TRUE (taken) << "round " << round << ": the new response never reached the audio thread";
        for (int k = 0; k < 3 * preparedSize / hostBlock; ++k) // the fade from the old response to the new one
            driver->block (hostBlock, counts);
    }

    expectNothingCounted (counts, "impulse response changes");
    }

    folder.deleteRecursively();
}

TEST_P (AllocationTest, BypassedBlocks)
{
    // The host's bypass, in and out of it, with the latency-compensating delay lines.
    driver->warmUp (4);
    Counts counts;

    for (int round = 0; round < 20; ++round)
        driver->blocks (3, counts, round % 2 == 0);

    expectNothingCounted (counts, "bypassed blocks");
}

// The counter itself: it sees each kind of heap call on this thread while the switch is on,
// and nothing while it is off.
TEST (AllocationCounterTest, SeesEveryKindOfHeapCallWhileSwitchedOn)
{
    if (! ZARNEL_COUNTING_ALLOCATOR)
        GTEST_SKIP() << "a sanitizer replaces the allocator";

    const int allocationsBefore = countedAllocations.load();
    const int freesBefore = countedFrees.load();

    countingThisThread = true;
    {
        auto owned = std::make_unique<int> (1);                      // operator new / delete
        std::vector<float> samples (100);                            // operator new / delete
        void* raw = std::malloc (64);                                // malloc / free
        raw = std::realloc (raw, 4096);                              // realloc
        std::free (raw);
        juce::HeapBlock<float> block ((size_t) 256);                 // JUCE's malloc
        juce::ignoreUnused (owned, samples, block);
    }
    countingThisThread = false;

    EXPECT_EQ (countedAllocations.load() - allocationsBefore, 5);
    EXPECT_EQ (countedFrees.load() - freesBefore, 4);

    // And it sees a critical section being entered.
    juce::CriticalSection section;
    const int locksBefore = countedLocks.load();
    countingThisThread = true;
    {
        const juce::ScopedLock lock (section);
        const juce::ScopedTryLock tryLock (section);
        juce::ignoreUnused (tryLock);
    }
    countingThisThread = false;
    EXPECT_EQ (countedLocks.load() - locksBefore, 2);

    const int allocationsWhileOff = countedAllocations.load();
    auto uncounted = std::make_unique<std::vector<int>> (10);
    EXPECT_EQ (countedAllocations.load(), allocationsWhileOff);
}

// The count also reaches inside the block callback: a block longer than the prepared size in
// the track path makes the processor grow its scratch buffers there, and that must show.
TEST (AllocationCounterTest, SeesTheScratchBuffersGrowInALongerTrackBlock)
{
    if (! ZARNEL_COUNTING_ALLOCATOR)
        GTEST_SKIP() << "a sanitizer replaces the allocator";

    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    processor.prepareToPlay (rate, 64);
    processor.filePlayer.setClip (zarnel::test::makeNoiseClip (rate, 5));
    processor.filePlayer.playing = true;

    juce::AudioBuffer<float> buffer (2, 4 * 64);
    buffer.clear();
    juce::MidiBuffer midi;

    const int before = countedAllocations.load();
    countingThisThread = true;
    processor.processBlock (buffer, midi);
    countingThisThread = false;

    EXPECT_GT (countedAllocations.load(), before);
}

INSTANTIATE_TEST_SUITE_P (AllBuilds, AllocationTest, ::testing::ValuesIn (zarnel::test::allBuildIds()), buildName);
INSTANTIATE_TEST_SUITE_P (AmpDesigners, AmpDesignerAllocationTest, ::testing::Values (std::string ("hub"), std::string ("strovane")), buildName);
INSTANTIATE_TEST_SUITE_P (Standalone, StandaloneAllocationTest, ::testing::Values (std::string ("hub")), buildName);

} // namespace
