// A processor keeps playing on its audio thread while the message thread changes it: parameter
// values, the chain order, programs, the edit target and the track sound, and whole states.
// Nothing may crash, hang or produce a non-finite sample.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/ProcessorDriving.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;

constexpr double rate = 48000.0;
constexpr int preparedSize = 256;

/** Plays blocks of changing sizes on a thread of its own until stopped. */
class AudioThread
{
public:
    explicit AudioThread (Processor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });

        while (blocks.load() == 0)
            std::this_thread::yield();
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepGoing = false;
        if (thread.joinable())
            thread.join();
    }

    /** Waits until the audio thread has played this many more blocks; false when it has not
        within ten seconds, as when a change left it stuck. */
    [[nodiscard]] bool waitForBlocks (int count) const
    {
        const int target = blocks.load() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (blocks.load() < target)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };

private:
    void run()
    {
        zarnel::test::TestSignal signal (rate);
        juce::AudioBuffer<float> buffer (2, preparedSize);
        juce::MidiBuffer midi;
        juce::Random random (41);

        while (keepGoing.load())
        {
            const int n = 1 + random.nextInt (preparedSize);
            buffer.setSize (2, n, false, false, true);
            signal.fill (buffer, 2, n);
            processor.processBlock (buffer, midi);

            zarnel::test::OutputStats stats;
            stats.add (buffer, 2, n);
            nonFinite += stats.nonFinite;
            ++blocks;
        }
    }

    Processor& processor;
    std::atomic<bool> keepGoing { true };
    std::thread thread;
};

enum class Change
{
    parameters,
    chainOrder,
    programs,
    editTarget,
    state,
    product,
    everything
};

const char* nameOf (Change change)
{
    switch (change)
    {
        case Change::parameters: return "parameters";
        case Change::chainOrder: return "chainOrder";
        case Change::programs: return "programs";
        case Change::editTarget: return "editTarget";
        case Change::state: return "state";
        case Change::product: return "product";
        case Change::everything: return "everything";
    }
    return "";
}

using ThreadCase = std::tuple<std::string, Change, bool>;

class ProcessorThreadsTest : public ::testing::TestWithParam<ThreadCase>
{
};

/** One change of the given kind, made as the message thread makes it. */
void makeChange (Processor& processor, Change change, juce::Random& random,
                 const std::vector<juce::RangedAudioParameter*>& parameters,
                 const std::vector<juce::MemoryBlock>& states)
{
    switch (change)
    {
        case Change::parameters:
            for (int k = 0; k < 24; ++k)
                zarnel::test::setNormalised (*parameters[(size_t) random.nextInt ((int) parameters.size())], random.nextFloat());
            break;

        case Change::chainOrder:
            processor.setFxChain (random.nextInt (4) == 0 ? zarnel::test::chainOfEveryEntry() : zarnel::test::randomChain (random));
            break;

        case Change::programs:
            processor.setCurrentProgram (random.nextInt (processor.getNumPrograms() + 1) - (random.nextInt (8) == 0 ? 1 : 0));
            break;

        case Change::editTarget:
            switch (random.nextInt (6))
            {
                case 0: processor.resetTrackToFlat(); break;
                case 1: processor.copyLiveToTrack(); break;
                case 2: processor.setTrackSettings (processor.getTrackSettings()); break;
                default: processor.setEditTarget (1 - processor.editTarget.load()); break;
            }
            break;

        case Change::state:
            if (random.nextBool())
            {
                const auto& blob = states[(size_t) random.nextInt ((int) states.size())];
                processor.setStateInformation (blob.getData(), (int) blob.getSize());
            }
            else
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
            }
            break;

        case Change::product:
            // The standalone program opens a single product, or goes back to the amp designer.
            if (! Processor::isSingleProductBuild())
                processor.productIndex = random.nextInt ((int) zarnel::fx::getEffectCatalogue().size() + 1) - 1;
            else
                makeChange (processor, Change::parameters, random, parameters, states);
            break;

        case Change::everything:
        {
            const Change kinds[] = { Change::parameters, Change::chainOrder, Change::programs,
                                     Change::editTarget, Change::state, Change::product };
            makeChange (processor, kinds[random.nextInt ((int) std::size (kinds))], random, parameters, states);

            // The processor's timer work, done here since no message loop runs.
            if (random.nextInt (10) == 0)
                processor.updateCabinet();
            break;
        }
    }
}

TEST_P (ProcessorThreadsTest, PlaysOnWhileTheMessageThreadChangesIt)
{
    const auto& [buildId, change, withTake] = GetParam();
    const zarnel::test::ScopedBuildProduct build (buildId);

    Processor processor;
    processor.prepareToPlay (rate, preparedSize);

    const auto parameters = zarnel::test::rangedParameters (processor);
    juce::Random random (1234);

    // A few complete states to restore: each with random values, a random chain and a track sound.
    std::vector<juce::MemoryBlock> states;
    {
        Processor source;
        source.prepareToPlay (rate, preparedSize);
        const auto sourceParameters = zarnel::test::rangedParameters (source);

        for (int k = 0; k < 4; ++k)
        {
            for (auto* parameter : sourceParameters)
                zarnel::test::setNormalised (*parameter, random.nextFloat());
            source.setFxChain (zarnel::test::randomChain (random));
            source.setEditTarget (1 - source.editTarget.load());
            states.emplace_back();
            source.getStateInformation (states.back());
        }
    }

    if (zarnel::test::isAmpDesignerBuild (buildId))
    {
        processor.setFxChain (zarnel::test::chainOfEveryEntry());
        zarnel::test::enableEveryEntry (processor);
    }

    if (withTake)
    {
        processor.filePlayer.setClip (zarnel::test::makeNoiseClip (rate, 9));
        processor.filePlayer.looping = true;
        processor.filePlayer.playing = true;
    }

    {
        AudioThread audio (processor);

        // A fixed amount of work on each side, so that both run a few hundred milliseconds;
        // a sound swap or a state restore costs far more than a parameter change.
        const bool heavy = change == Change::editTarget || change == Change::state;
        const int changes = heavy ? 40 : (change == Change::everything ? 80 : 150);

        for (int k = 0; k < changes; ++k)
        {
            makeChange (processor, change, random, parameters, states);

            // The audio thread keeps playing through the changes.
            if (k % 10 == 0)
                ASSERT_TRUE (audio.waitForBlocks (2)) << "the audio thread stopped after change " << k;
        }

        EXPECT_TRUE (audio.waitForBlocks (20)) << "the audio thread stopped after the changes";
        audio.stop();

        EXPECT_EQ (audio.nonFinite.load(), 0);
    }

    // Afterwards the processor still plays and the chain copy matches what the engine plays.
    juce::AudioBuffer<float> buffer (2, preparedSize);
    juce::MidiBuffer midi;
    zarnel::test::TestSignal signal (rate);
    signal.fill (buffer, 2, preparedSize);
    processor.processBlock (buffer, midi);
    zarnel::test::OutputStats stats;
    stats.add (buffer, 2, preparedSize);
    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_EQ (processor.getFxChain(), processor.fxEngine.getOrder());
}

std::string caseName (const ::testing::TestParamInfo<ThreadCase>& info)
{
    return std::get<0> (info.param) + "_" + nameOf (std::get<1> (info.param)) + (std::get<2> (info.param) ? "_withTake" : "");
}

INSTANTIATE_TEST_SUITE_P (SomeBuilds, ProcessorThreadsTest,
                          ::testing::Combine (::testing::Values ("hub", "strovane", "roruz", "delay", "peq", "transpose"),
                                              ::testing::Values (Change::parameters, Change::chainOrder, Change::programs,
                                                                 Change::editTarget, Change::state, Change::product,
                                                                 Change::everything),
                                              ::testing::Bool()),
                          caseName);

} // namespace
