// Drives every built bundle as a host would under stress: every sample rate and block size
// (including sizes that change on every call), parameter automation inside blocks, parameter
// extremes, and state save and restore across fresh instances.
//
// ZARNEL_STRESS_REDUCED=1 in the environment runs a smaller grid (for the sanitizer builds).

#include "HostSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

namespace
{
using namespace zarnel::host;

bool reducedGrid()
{
    const auto* value = std::getenv ("ZARNEL_STRESS_REDUCED");
    return value != nullptr && *value != '\0' && std::string (value) != "0";
}

/** +24 dBFS, the most any build may give for a 0 dBFS input at its default settings. */
const float defaultPeakLimit = std::pow (10.0f, 24.0f / 20.0f);

/** With parameters anywhere in their ranges the gains add up (input and output gains of
    +24 dB each, drive, EQ boosts), so automation is held to +120 dBFS only: past that the
    output is running away, not amplified. */
const float automatedPeakLimit = 1.0e6f;

/** What was wrong with an output, empty when it is fine. */
std::string checkOutput (const juce::AudioBuffer<float>& buffer, int outputChannels, float peakLimit)
{
    for (int channel = 0; channel < juce::jmin (outputChannels, buffer.getNumChannels()); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = samples[i];
            std::ostringstream what;

            if (! std::isfinite (x))
                what << "non-finite " << x;
            else if (std::fpclassify (x) == FP_SUBNORMAL)
                what << "denormal " << x;
            else if (std::abs (x) > peakLimit)
                what << "peak " << x << " above " << juce::Decibels::gainToDecibels (peakLimit) << " dBFS";
            else
                continue;

            what << " at channel " << channel << ", sample " << i;
            return what.str();
        }
    }

    return {};
}

/** A 0 dBFS test signal: a full-scale tone, then full-scale noise, then silence for the tails. */
class TestSignal
{
public:
    TestSignal (double rate, int totalSamples, unsigned seed)
        : step (2.0 * juce::MathConstants<double>::pi * 997.0 / rate), total (totalSamples), random (seed) {}

    void fill (juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i, ++position)
        {
            const auto phase = position < total * 2 / 5 ? 0 : position < total * 7 / 10 ? 1 : 2;

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                float x = 0.0f;

                if (phase == 0)
                    x = (float) std::sin (step * (double) position + 0.5 * channel);
                else if (phase == 1)
                    x = noise (random);

                buffer.setSample (channel, i, x);
            }
        }
    }

private:
    double step;
    int total;
    int position = 0;
    std::mt19937 random;
    std::uniform_real_distribution<float> noise { -1.0f, 1.0f };
};

class HostStressTest : public HostBuildTest
{
protected:
    /** Processes `numSamples` of the test signal in blocks of the sizes `nextSize` gives; the
        first fault found, or an empty string. */
    template <typename NextSize>
    static std::string run (juce::AudioPluginInstance& instance, double rate, int maxBlock, int numSamples,
                            NextSize&& nextSize, unsigned seed, float peakLimit)
    {
        const int channels = channelsFor (instance);
        juce::AudioBuffer<float> buffer (channels, maxBlock);
        juce::MidiBuffer midi;
        TestSignal signal (rate, numSamples, seed);

        for (int done = 0; done < numSamples;)
        {
            const int size = juce::jlimit (1, maxBlock, nextSize());
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, size);
            signal.fill (block, size);
            instance.processBlock (block, midi);
            midi.clear();

            const auto fault = checkOutput (block, instance.getTotalNumOutputChannels(), peakLimit);
            if (! fault.empty())
                return fault + " in the block of " + std::to_string (size) + " starting at " + std::to_string (done);

            done += size;
        }

        return {};
    }
};

TEST_P (HostStressTest, EveryRateAndBlockSizeGivesCleanBoundedOutput)
{
    const bool reduced = reducedGrid();
    const std::vector<double> rates = reduced ? std::vector<double> { 22050.0, 48000.0, 192000.0 }
                                              : std::vector<double> { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    const std::vector<int> fixedSizes = reduced ? std::vector<int> { 1, 3, 64, 480, 4096 }
                                                : std::vector<int> { 1, 2, 3, 31, 64, 96, 128, 480, 512, 1000, 1024, 4096 };
    const double secondsPerCell = reduced ? 0.012 : 0.03;
    constexpr int varyingMaximum = 2048;

    for (double rate : rates)
    {
        auto instance = instantiate (rate, 512);
        ASSERT_NE (instance, nullptr);
        const int cellSamples = (int) (rate * secondsPerCell);

        for (int size : fixedSizes)
        {
            prepare (*instance, rate, size);
            const auto fault = run (*instance, rate, size, juce::jmax (cellSamples, 3 * size),
                                    [size] { return size; }, (unsigned) size, defaultPeakLimit);
            EXPECT_TRUE (fault.empty()) << rate << " Hz, block " << size << ": " << fault;
        }

        // A host that gives a different size on every call, mostly small, up to the prepared maximum.
        std::mt19937 random ((unsigned) rate);
        prepare (*instance, rate, varyingMaximum);
        const auto fault = run (*instance, rate, varyingMaximum, juce::jmax (cellSamples, 4 * varyingMaximum),
                                [&random]
                                {
                                    const auto top = random() % 2 == 0 ? 64u : (unsigned) varyingMaximum;
                                    return 1 + (int) (random() % top);
                                }, 7u, defaultPeakLimit);
        EXPECT_TRUE (fault.empty()) << rate << " Hz, changing block sizes: " << fault;

        instance->releaseResources();
    }
}

TEST_P (HostStressTest, AutomatedRandomParametersInsideBlocks)
{
    struct Pass { double rate; int block; int blocks; };
    const bool reduced = reducedGrid();
    const Pass passes[] = { { 48000.0, 512, reduced ? 40 : 120 }, { 192000.0, 97, reduced ? 60 : 200 } };

    std::mt19937 random ((unsigned) juce::String (GetParam().id).hashCode());
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const auto& pass : passes)
    {
        auto instance = instantiate (pass.rate, pass.block);
        ASSERT_NE (instance, nullptr);
        prepare (*instance, pass.rate, pass.block);

        const auto parameters = processorParameters (*instance);
        ASSERT_FALSE (parameters.empty());

        const int channels = channelsFor (*instance);
        juce::AudioBuffer<float> buffer (channels, pass.block);
        juce::MidiBuffer midi;
        TestSignal signal (pass.rate, pass.block * pass.blocks, 99u);

        for (int index = 0; index < pass.blocks; ++index)
        {
            // Every parameter moves at the start of the block...
            for (auto* parameter : parameters)
                parameter->setValue (unit (random));

            signal.fill (buffer, pass.block);

            // ...and some move again at up to three points inside it: the host splits the block
            // there, since JUCE's VST3 host sends every change at the start of a process call.
            std::vector<int> cuts { 0, pass.block };
            for (int extra = (int) (random() % 4); --extra >= 0;)
                cuts.push_back (1 + (int) (random() % (unsigned) (pass.block - 1)));
            std::sort (cuts.begin(), cuts.end());

            for (size_t piece = 0; piece + 1 < cuts.size(); ++piece)
            {
                const int start = cuts[piece], length = cuts[piece + 1] - start;
                if (length == 0)
                    continue;

                if (piece > 0)
                    for (int changes = 1 + (int) (random() % 8); --changes >= 0;)
                        parameters[random() % parameters.size()]->setValue (unit (random));

                float* pointers[8] = {};
                for (int channel = 0; channel < channels && channel < 8; ++channel)
                    pointers[channel] = buffer.getWritePointer (channel) + start;

                juce::AudioBuffer<float> part (pointers, juce::jmin (channels, 8), length);
                instance->processBlock (part, midi);
                midi.clear();

                const auto fault = checkOutput (part, instance->getTotalNumOutputChannels(), automatedPeakLimit);
                ASSERT_TRUE (fault.empty()) << pass.rate << " Hz, block " << index << ", from sample " << start
                                            << ": " << fault;
            }
        }
    }
}

TEST_P (HostStressTest, ParameterExtremesAndDefaults)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto instance = instantiatePrepared (rate, block);
    ASSERT_NE (instance, nullptr);

    const auto parameters = processorParameters (*instance);
    ASSERT_FALSE (parameters.empty());

    const auto setAll = [&] (auto valueOf)
    {
        for (auto* parameter : parameters)
            parameter->setValue (valueOf (*parameter));
    };
    const auto defaultOf = [] (juce::AudioProcessorParameter& p) { return p.getDefaultValue(); };

    // Everything at once at its minimum, its maximum and its default.
    struct Setting { const char* name; float (*valueOf) (juce::AudioProcessorParameter&); float peakLimit; };
    const Setting settings[] = { { "minimum", [] (juce::AudioProcessorParameter&) { return 0.0f; }, automatedPeakLimit },
                                 { "maximum", [] (juce::AudioProcessorParameter&) { return 1.0f; }, automatedPeakLimit },
                                 { "default", [] (juce::AudioProcessorParameter& p) { return p.getDefaultValue(); },
                                   defaultPeakLimit } };

    for (const auto& setting : settings)
    {
        setAll (setting.valueOf);
        prepare (*instance, rate, block); // no tail of the previous setting in this one
        const auto fault = run (*instance, rate, block, (int) (rate * 0.25), [] { return block; }, 3u,
                                setting.peakLimit);
        EXPECT_TRUE (fault.empty()) << "every parameter at its " << setting.name << ": " << fault;
    }

    // One parameter at a time at each end, the others at their defaults. No reset between the
    // cases (preparing again for each would take most of the run), so a fault may also carry
    // a tail of the case before.
    const int samples = reducedGrid() ? block : 2 * block;
    prepare (*instance, rate, block);

    for (auto* parameter : parameters)
    {
        for (float end : { 0.0f, 1.0f })
        {
            setAll (defaultOf);
            parameter->setValue (end);
            const auto fault = run (*instance, rate, block, samples, [] { return block; }, 5u, automatedPeakLimit);
            EXPECT_TRUE (fault.empty()) << idOf (*parameter) << " (" << parameter->getName (64) << ") at " << end
                                        << ": " << fault;
        }
    }
}

TEST_P (HostStressTest, RandomStateRestoresInFreshInstances)
{
    std::mt19937 random ((unsigned) juce::String (GetParam().id).hashCode() ^ 0x5eedu);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    const auto valuesOf = [] (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, float> values;
        for (auto* parameter : processorParameters (instance))
            values[idOf (*parameter)] = parameter->getValue();
        return values;
    };

    const auto saveOf = [] (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    };

    // Random values; choices and switches get one of their own steps, continuous values may be
    // snapped to the parameter's interval by the plug-in.
    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    std::map<juce::String, float> sent;
    std::map<juce::String, bool> discrete;
    std::map<juce::String, float> defaults;
    std::map<juce::String, juce::String> names;

    for (auto* parameter : processorParameters (*first))
    {
        auto value = unit (random);

        if (isDiscrete (*parameter))
        {
            const auto last = (float) (parameter->getNumSteps() - 1);
            value = std::round (value * last) / last;
        }

        parameter->setValue (value);
        sent[idOf (*parameter)] = value;
        names[idOf (*parameter)] = parameter->getName (64) + " (" + juce::String (parameter->getNumSteps()) + " steps)";
        discrete[idOf (*parameter)] = isDiscrete (*parameter);
        defaults[idOf (*parameter)] = parameter->getDefaultValue();
    }

    const auto saved = saveOf (*first);
    ASSERT_GT (saved.getSize(), 0u);

    auto restored = instantiate();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto restoredValues = valuesOf (*restored);
    ASSERT_EQ (restoredValues.size(), sent.size());

    // Choices and switches come back exactly. Whole numbers and values with a coarse interval
    // come back snapped to their step (the host cannot see those steps), the rest within 0.02.
    int moved = 0, close = 0;
    for (const auto& [id, value] : sent)
    {
        const auto found = restoredValues.find (id);
        ASSERT_NE (found, restoredValues.end()) << id;
        if (discrete[id])
            EXPECT_NEAR (found->second, value, 1.0e-4f) << id << " " << names[id];
        close += std::abs (found->second - value) <= 0.02f ? 1 : 0;
        moved += std::abs (found->second - defaults[id]) > 0.01f ? 1 : 0;
    }
    EXPECT_GE (close, (int) sent.size() * 8 / 10);
    // Most random values differ from the defaults, so the restore really carried them.
    EXPECT_GT (moved, (int) sent.size() / 2);

    // Saved again, the restored instance gives the same bytes.
    EXPECT_EQ (saveOf (*restored), saved);

    // Values the plug-in has already snapped survive a host round trip exactly: set through the
    // host on a fresh instance, saved, restored in another fresh instance and compared.
    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    for (auto* parameter : processorParameters (*second))
        parameter->setValue (restoredValues.at (idOf (*parameter)));

    const auto savedAgain = saveOf (*second);
    EXPECT_EQ (savedAgain, saved);

    auto third = instantiate();
    ASSERT_NE (third, nullptr);
    third->setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());

    for (const auto& [id, value] : valuesOf (*third))
        EXPECT_NEAR (value, restoredValues.at (id), 1.0e-4f) << id;

    EXPECT_EQ (saveOf (*third), savedAgain);
}

INSTANTIATE_TEST_SUITE_P (AllPlugins, HostStressTest, ::testing::ValuesIn (hostBuilds), buildName);
} // namespace
