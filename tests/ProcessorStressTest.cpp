// Robustness of whole processors of every build: a grid of rates, block sizes and layouts,
// random and extreme parameter values, state round trips with both sounds and random chains,
// and restores of random, truncated and mutated state blobs.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/ProcessorDriving.h"
#include "tests/support/TestBuildIdentity.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;
using zarnel::test::OutputStats;
using zarnel::test::TestSignal;

class ProcessorStressTest : public ::testing::TestWithParam<std::string>
{
protected:
    const std::string& build() const { return GetParam(); }
    bool ampDesigner() const { return zarnel::test::isAmpDesignerBuild (build()); }

    /** Random values for every parameter before every block, then every parameter at its
        minimum, its maximum and its default. */
    void runParameterFuzz (double rate, int randomBlocks);
};

std::string buildName (const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

//==============================================================================
// Rates, block sizes and layouts.

struct LayoutCase
{
    const char* name;
    int inputs, outputs;
    bool sidechain;
    bool take = false; // a take plays with the track sound in edit: both instances render
};

const LayoutCase stereoLayout { "stereo", 2, 2, false };
const LayoutCase monoLayout { "mono", 1, 1, false };
const LayoutCase monoToStereoLayout { "mono to stereo", 1, 2, false };
const LayoutCase sidechainLayout { "stereo with sidechain", 2, 2, true };
const LayoutCase takeLayout { "stereo with a take playing", 2, 2, false, true };

juce::AudioProcessor::BusesLayout makeLayout (const Processor& processor, const LayoutCase& c)
{
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (c.inputs);
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (c.outputs);

    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) = c.sidechain ? juce::AudioChannelSet::stereo()
                                                         : juce::AudioChannelSet::disabled();
    return layout;
}

constexpr int preparedBlockSize = 1024;
const int fixedBlockSizes[] = { 1, 2, 3, 31, 64, 96, 128, 480, 512, 1000, 1024, 4096, 1500 };
constexpr int samplesPerBlockSize = 1024;

/** Runs blocks of one size (or, for 0, a new size on every call) and collects the output. */
void runBlocks (Processor& processor, TestSignal& signal, int size, juce::Random& random, OutputStats& stats,
                int* recoveries = nullptr)
{
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const int inputs = processor.getTotalNumInputChannels();
    const int outputs = processor.getMainBusNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, juce::jmax (size, 2 * preparedBlockSize));
    juce::MidiBuffer midi;
    int done = 0;

    for (int block = 0; block < 2 || done < samplesPerBlockSize; ++block)
    {
        // Changing sizes: mostly within the prepared size, now and then above it or empty.
        int n = size;
        if (size == 0)
            n = random.nextInt (10) == 0 ? random.nextInt (2 * preparedBlockSize + 1) : 1 + random.nextInt (preparedBlockSize);

        // Now and then a silent block that the host flagged as clear.
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        if (block % 7 != 3)
            signal.fill (buffer, inputs, n);
        processor.processBlock (buffer, midi);
        stats.add (buffer, outputs, n);
        done += juce::jmax (n, 1);

        if (recoveries != nullptr && n > 0 && zarnel::test::enabledUnitStopped (processor))
            ++*recoveries;
    }
}

TEST_P (ProcessorStressTest, GridOfRatesBlockSizesAndLayouts)
{
    const zarnel::test::ScopedBuildProduct scopedBuild (build());

    struct Cell
    {
        double rate;
        const LayoutCase* layout;
    };

    std::vector<Cell> cells;
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        cells.push_back ({ rate, &stereoLayout });
    for (double rate : { 44100.0, 192000.0 })
    {
        cells.push_back ({ rate, &monoLayout });
        cells.push_back ({ rate, &monoToStereoLayout });
    }
    if (build() == "roruz")
        for (double rate : { 48000.0, 96000.0 })
            cells.push_back ({ rate, &sidechainLayout });
    for (double rate : { 48000.0, 192000.0 })
        cells.push_back ({ rate, &takeLayout });

    juce::Random random (7);
    std::unique_ptr<Processor> processor;
    const LayoutCase* currentLayout = nullptr;

    for (size_t index = 0; index < cells.size(); ++index)
    {
        const auto& cell = cells[index];
        SCOPED_TRACE (juce::String (cell.layout->name) + " at " + juce::String (cell.rate) + " Hz");

        // A fresh instance per layout; within a layout every rate re-prepares the same one.
        if (cell.layout != currentLayout)
        {
            processor = std::make_unique<Processor>();
            ASSERT_TRUE (processor->setBusesLayout (makeLayout (*processor, *cell.layout)));
            currentLayout = cell.layout;

            // The amp designer with every catalogue entry in its chain and switched on, at
            // their default settings; a single-product build runs its own effect.
            if (ampDesigner())
            {
                processor->setFxChain (zarnel::test::chainOfEveryEntry());
                zarnel::test::enableEveryEntry (*processor);
            }

            if (cell.layout->take)
            {
                processor->filePlayer.setClip (zarnel::test::makeNoiseClip (48000.0, 3));
                processor->filePlayer.looping = true;
                processor->filePlayer.playing = true;
                processor->setEditTarget (1);
            }
        }

        if (ampDesigner())
            zarnel::test::setPlainValue (*processor, "quality", (float) (index % 3));

        processor->prepareToPlay (cell.rate, preparedBlockSize);
        TestSignal signal (cell.rate);

        // Lets the engine take over the chain order of a new instance before units are watched.
        for (int block = 0; block < 8; ++block)
        {
            OutputStats ignored;
            runBlocks (*processor, signal, preparedBlockSize, random, ignored);
        }

        for (int size : fixedBlockSizes)
        {
            OutputStats stats;
            int recoveries = 0;
            runBlocks (*processor, signal, size, random, stats, &recoveries);
            EXPECT_EQ (stats.nonFinite, 0) << "blocks of " << size;
            EXPECT_EQ (stats.denormals, 0) << "blocks of " << size;
            EXPECT_LT (stats.peak, zarnel::test::plus24dB) << "blocks of " << size;
            EXPECT_EQ (recoveries, 0) << "blocks of " << size << " after which the processor recovered from a non-finite output";
        }

        OutputStats changing;
        runBlocks (*processor, signal, 0, random, changing);
        EXPECT_EQ (changing.nonFinite, 0) << "changing sizes";
        EXPECT_EQ (changing.denormals, 0) << "changing sizes";
        EXPECT_LT (changing.peak, zarnel::test::plus24dB) << "changing sizes";

        // An empty block changes nothing and must not trip anything either.
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        processor->processBlock (empty, midi);
    }

    // A host that announces blocks of one sample (or none), then sends longer ones.
    for (int announced : { 1, 0 })
    {
        SCOPED_TRACE ("prepared for " + juce::String (announced) + " samples");
        Processor smallest;
        smallest.prepareToPlay (48000.0, announced);
        TestSignal signal (48000.0);

        for (int size : { 1, 3, 64, 1000 })
        {
            OutputStats stats;
            runBlocks (smallest, signal, size, random, stats);
            EXPECT_EQ (stats.nonFinite, 0) << "blocks of " << size;
            EXPECT_EQ (stats.denormals, 0) << "blocks of " << size;
            EXPECT_LT (stats.peak, zarnel::test::plus24dB) << "blocks of " << size;
        }
    }
}

TEST (ProcessorStressStandaloneTest, EveryProductOpenedInTurn)
{
    const zarnel::test::ScopedBuildProduct scopedBuild ("hub");
    juce::Random random (5);

    for (double rate : { 44100.0, 192000.0 })
    {
        Processor processor;
        processor.prepareToPlay (rate, preparedBlockSize);
        TestSignal signal (rate);

        for (int index = -1; index < (int) zarnel::fx::getEffectCatalogue().size(); ++index)
        {
            SCOPED_TRACE ("product " + juce::String (index) + " at " + juce::String (rate) + " Hz");
            processor.productIndex = index;
            if (index >= 0)
                zarnel::test::setPlainValue (processor, zarnel::fx::getEffectCatalogue()[(size_t) index].enableParamId, 1.0f);

            for (int size : { 64, 0 })
            {
                OutputStats stats;
                runBlocks (processor, signal, size, random, stats);
                EXPECT_EQ (stats.nonFinite, 0);
                EXPECT_EQ (stats.denormals, 0);
                EXPECT_LT (stats.peak, zarnel::test::plus24dB);
            }
        }
    }
}

TEST (ProcessorStressRecoveryTest, TheRecoveryCheckSeesANonFiniteBlock)
{
    // The check that the fuzzing relies on: a non-finite sample in the chain stops the units.
    for (const char* id : { "comp", "strovane" })
    {
        const zarnel::test::ScopedBuildProduct scopedBuild (id);
        Processor processor;
        processor.prepareToPlay (48000.0, 256);
        if (! Processor::isSingleProductBuild())
        {
            processor.setFxChain (zarnel::test::chainOfEveryEntry());
            zarnel::test::enableEveryEntry (processor);
        }

        TestSignal signal (48000.0);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 10; ++block)
        {
            signal.fill (buffer, 2, 256);
            processor.processBlock (buffer, midi);
        }
        EXPECT_FALSE (zarnel::test::enabledUnitStopped (processor)) << id;

        signal.fill (buffer, 2, 256);
        buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (zarnel::test::enabledUnitStopped (processor)) << id;
    }
}

//==============================================================================
// Parameter values.

/** The parameters of the running effects, for a failure message. */
juce::String describeValues (Processor& processor)
{
    juce::StringArray texts;
    const int product = processor.productIndex.load();

    for (auto* parameter : zarnel::test::rangedParameters (processor))
    {
        const auto id = parameter->paramID;
        const bool shown = product >= 0 ? id.startsWith (zarnel::fx::getEffectCatalogue()[(size_t) product].id)
                                        : true;
        if (shown)
            texts.add (id + "=" + juce::String (processor.parameters.getRawParameterValue (id)->load()));
    }

    return texts.joinIntoString (" ");
}

/** Runs 12 000 samples (a quarter of a second at 48 kHz) in blocks of random sizes and checks the output. */
void runQuarterSecond (Processor& processor, TestSignal& signal, juce::Random& random, bool bounded, const char* what)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    OutputStats stats;
    int recoveries = 0;

    for (int done = 0; done < 12000;)
    {
        const int n = 1 + random.nextInt (512);
        buffer.setSize (2, n, false, false, true);
        signal.fill (buffer, 2, n);
        processor.processBlock (buffer, midi);
        stats.add (buffer, 2, n);
        done += n;
        recoveries += zarnel::test::enabledUnitStopped (processor) ? 1 : 0;
    }

    EXPECT_EQ (recoveries, 0) << what << ": blocks after which the processor recovered from a non-finite output, with "
                              << describeValues (processor);
    EXPECT_EQ (stats.nonFinite, 0) << what;
    EXPECT_EQ (stats.denormals, 0) << what;
    if (bounded)
        EXPECT_LT (stats.peak, zarnel::test::plus24dB) << what;
}

TEST_P (ProcessorStressTest, RandomAndExtremeParameterValues)
{
    const zarnel::test::ScopedBuildProduct scopedBuild (build());

    for (const double rate : { 48000.0, 22050.0, 192000.0 })
    {
        SCOPED_TRACE ("at " + juce::String (rate) + " Hz");
        runParameterFuzz (rate, rate == 48000.0 ? 160 : 60);
    }
}

void ProcessorStressTest::runParameterFuzz (double rate, int randomBlocks)
{
    Processor processor;
    processor.prepareToPlay (rate, 512);

    if (ampDesigner())
        processor.setFxChain (zarnel::test::chainOfEveryEntry());

    const auto parameters = zarnel::test::rangedParameters (processor);
    ASSERT_FALSE (parameters.empty());

    juce::Random random (99);
    TestSignal signal (rate);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    OutputStats stats;
    int recoveries = 0;

    // Let the engine take over the chain order before the units are watched.
    for (int block = 0; block < 8; ++block)
    {
        signal.fill (buffer, 2, 512);
        processor.processBlock (buffer, midi);
    }

    // Every parameter gets a new random value before every block. Levels are not bounded here:
    // random gains may legitimately add up far above the input.
    for (int block = 0; block < randomBlocks; ++block)
    {
        for (auto* parameter : parameters)
            zarnel::test::setNormalised (*parameter, random.nextFloat());

        // The cabinet is rebuilt by the message thread's timer; do its work now and then.
        if (block % 40 == 0)
            processor.updateCabinet();

        const int n = 1 + random.nextInt (512);
        buffer.setSize (2, n, false, false, true);
        signal.fill (buffer, 2, n);
        processor.processBlock (buffer, midi);
        stats.add (buffer, 2, n);

        if (zarnel::test::enabledUnitStopped (processor))
        {
            if (recoveries++ == 0)
                ADD_FAILURE() << "the chain made a non-finite sample in block " << block << ": "
                              << describeValues (processor);
        }
    }

    EXPECT_EQ (stats.nonFinite, 0) << "random values";
    EXPECT_EQ (stats.denormals, 0) << "random values";
    EXPECT_EQ (recoveries, 0) << "blocks in which the processor had to recover from a non-finite output";

    struct Extreme
    {
        const char* name;
        float (*position) (const juce::RangedAudioParameter&);
        bool bounded;
    };

    const Extreme extremes[] = {
        { "every parameter at its minimum", [] (const juce::RangedAudioParameter&) { return 0.0f; }, false },
        { "every parameter at its maximum", [] (const juce::RangedAudioParameter&) { return 1.0f; }, false },
        { "every parameter at its default", [] (const juce::RangedAudioParameter& p) { return p.getDefaultValue(); }, true },
    };

    for (const auto& extreme : extremes)
    {
        for (auto* parameter : parameters)
            zarnel::test::setNormalised (*parameter, extreme.position (*parameter));

        processor.updateCabinet();

        // Tails that the extreme values left behind (a reverb at full size ringing out) may be
        // as loud as those values made them; a host's new prepare clears them.
        if (extreme.bounded)
            processor.prepareToPlay (rate, 512);

        runQuarterSecond (processor, signal, random, extreme.bounded, extreme.name);
    }
}

//==============================================================================
// State.

void randomiseParameters (Processor& processor, juce::Random& random)
{
    for (auto* parameter : zarnel::test::rangedParameters (processor))
        zarnel::test::setNormalised (*parameter, random.nextFloat());
}

/** The normalised position of a parameter's value as the audio thread and the state see it
    (a switch's normalised value is not snapped, its raw value is). */
float positionOf (Processor& processor, juce::RangedAudioParameter& parameter)
{
    return parameter.convertTo0to1 (processor.parameters.getRawParameterValue (parameter.paramID)->load());
}

std::vector<float> normalisedValues (Processor& processor)
{
    std::vector<float> values;
    for (auto* parameter : zarnel::test::rangedParameters (processor))
        values.push_back (positionOf (processor, *parameter));
    return values;
}

void expectSameValues (Processor& processor, const std::vector<float>& expected, const char* what)
{
    const auto parameters = zarnel::test::rangedParameters (processor);
    ASSERT_EQ (parameters.size(), expected.size());

    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_NEAR (positionOf (processor, *parameters[i]), expected[i], 1e-4f) << what << ": " << parameters[i]->paramID;
}

/** The normalised value of each parameter as a "PARAMS" tree holds it. */
void expectTreeValues (Processor& processor, const juce::ValueTree& tree, const std::vector<float>& expected)
{
    const auto parameters = zarnel::test::rangedParameters (processor);
    ASSERT_EQ (parameters.size(), expected.size());

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto child = tree.getChildWithProperty ("id", parameters[i]->paramID);
        ASSERT_TRUE (child.isValid()) << parameters[i]->paramID;
        const float value = parameters[i]->convertTo0to1 ((float) child.getProperty ("value"));
        EXPECT_NEAR (value, expected[i], 1e-4f) << "track sound: " << parameters[i]->paramID;
    }
}

juce::MemoryBlock saveState (Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

TEST_P (ProcessorStressTest, StateWithBothSoundsAndRandomChainsRoundTrips)
{
    const zarnel::test::ScopedBuildProduct scopedBuild (build());
    juce::Random random (std::hash<std::string>() (build()) & 0xffff);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        Processor original;
        original.prepareToPlay (44100.0, 256);

        randomiseParameters (original, random);
        original.setFxChain (zarnel::test::randomChain (random));
        const auto liveValues = normalisedValues (original);
        const auto liveChain = original.getFxChain();

        original.setEditTarget (1);
        randomiseParameters (original, random);
        original.setFxChain (zarnel::test::randomChain (random));
        const auto trackValues = normalisedValues (original);
        const auto trackChain = original.getFxChain();

        // Saved with either sound in edit; the root always holds the live sound.
        if (round == 1)
            original.setEditTarget (0);

        const auto saved = saveState (original);
        ASSERT_GT (saved.getSize(), 0u);

        Processor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());

        EXPECT_EQ (restored.editTarget.load(), 0);
        expectSameValues (restored, liveValues, "live sound");
        EXPECT_EQ (restored.getFxChain(), liveChain);

        const auto track = restored.getTrackSettings();
        ASSERT_TRUE (track.hasType ("PARAMS"));
        expectTreeValues (restored, track, trackValues);
        EXPECT_EQ (track.getProperty ("fxChain").toString(), zarnel::fx::formatChainOrder (trackChain));

        // Saved again right after the restore, the blob is the same byte for byte.
        const auto again = saveState (restored);
        EXPECT_TRUE (again == saved) << "second save differs: " << saved.getSize() << " and " << again.getSize() << " bytes";

        // The restored track sound is the one that comes into edit.
        restored.setEditTarget (1);
        expectSameValues (restored, trackValues, "track sound in edit");
        EXPECT_EQ (restored.getFxChain(), trackChain);
    }
}

//==============================================================================
// Random, truncated and mutated blobs.

constexpr int blobsPerBuild = 10000 / 27 + 1; // 10 000 over the 27 builds

juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356); // JUCE's XML-to-binary marker
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

const char* const nastyTokens[] = {
    "nan", "NaN", "-nan", "inf", "-inf", "1e39", "-1e39", "3.4028235e38", "-3.4028235e38",
    "1e-45", "-0", "", "abc", "0x7f", "99999999999999999999999", " 5", "1e308", "-2147483648",
};

const char* nasty (juce::Random& random)
{
    return nastyTokens[random.nextInt ((int) std::size (nastyTokens))];
}

/** Replaces the text between the quotes of a random occurrence of `attribute="`. */
juce::String replaceRandomAttribute (const juce::String& text, const juce::String& attribute,
                                     const juce::String& replacement, juce::Random& random)
{
    const std::string plain = text.toStdString();
    const std::string marker = attribute.toStdString() + "=\"";
    std::vector<size_t> starts;

    for (auto at = plain.find (marker); at != std::string::npos; at = plain.find (marker, at + 1))
        starts.push_back (at + marker.size());

    if (starts.empty())
        return text;

    const auto start = starts[(size_t) random.nextInt ((int) starts.size())];
    const auto end = plain.find ('"', start);
    if (end == std::string::npos)
        return text;

    return juce::String (plain.substr (0, start) + replacement.toStdString() + plain.substr (end));
}

juce::String randomChainText (juce::Random& random)
{
    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    juce::StringArray tokens;
    const int count = random.nextInt (80);

    for (int i = 0; i < count; ++i)
    {
        switch (random.nextInt (5))
        {
            case 0: tokens.add ("amp"); break;
            case 1: tokens.add (" " + juce::String (catalogue[(size_t) random.nextInt ((int) catalogue.size())].id) + " "); break;
            case 2: tokens.add (nasty (random)); break;
            case 3: tokens.add (juce::String::repeatedString ("x", random.nextInt (300))); break;
            default: tokens.add (catalogue[(size_t) random.nextInt ((int) catalogue.size())].id); break;
        }
    }

    return tokens.joinIntoString (random.nextBool() ? "," : ",,");
}

/** One blob that is not a state this processor wrote. */
juce::MemoryBlock mutatedBlob (const juce::MemoryBlock& valid, const juce::String& xml, juce::Random& random)
{
    switch (random.nextInt (10))
    {
        case 0: // random bytes
        {
            juce::MemoryBlock block ((size_t) random.nextInt (3000));
            random.fillBitsRandomly (block.getData(), block.getSize());
            return block;
        }
        case 1: // the marker and a random length, then random bytes
        {
            juce::MemoryBlock block ((size_t) (8 + random.nextInt (500)));
            random.fillBitsRandomly (block.getData(), block.getSize());
            static_cast<juce::uint32*> (block.getData())[0] = 0x21324356;
            if (random.nextBool())
                static_cast<juce::uint32*> (block.getData())[1] = (juce::uint32) (block.getSize() - 9);
            return block;
        }
        case 2: // truncated
            return juce::MemoryBlock (valid.getData(), (size_t) random.nextInt ((int) valid.getSize()));
        case 3: // a few flipped bytes anywhere, the header included
        {
            auto block = valid;
            for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                static_cast<char*> (block.getData())[random.nextInt ((int) block.getSize())] ^= (char) (1 + random.nextInt (255));
            return block;
        }
        case 4: // broken text in a correct wrapper
        {
            auto text = xml.toStdString();
            for (int flips = 1 + random.nextInt (6); --flips >= 0 && ! text.empty();)
            {
                const auto at = (size_t) random.nextInt ((int) text.size());
                text.replace (at, juce::jmin ((size_t) random.nextInt (4), text.size() - at), 1,
                              (char) (32 + random.nextInt (95)));
            }
            return wrapText (juce::String (text));
        }
        case 5: // parameter values that are no usable numbers, or far out of range
        {
            auto text = xml;
            for (int k = 1 + random.nextInt (20); --k >= 0;)
                text = replaceRandomAttribute (text, "value", nasty (random), random);
            return wrapText (text);
        }
        case 6: // odd chain texts
            return wrapText (replaceRandomAttribute (xml, "fxChain", randomChainText (random), random));
        case 7: // odd metronome, tuner and path attributes
        {
            auto text = xml;
            for (const char* attribute : { "bpm", "beats", "noteValue", "subdivision", "sound", "level",
                                           "accent", "followHost", "countIn", "a4", "irPath", "presetName" })
                if (random.nextBool())
                    text = replaceRandomAttribute (text, attribute, nasty (random), random);
            return wrapText (text);
        }
        case 8: // other structures: other root or track tags, children removed or repeated
        {
            auto doc = juce::parseXML (xml);
            if (doc == nullptr)
                return valid;

            switch (random.nextInt (5))
            {
                case 0: doc->setTagName (random.nextBool() ? "PARAMX" : "TRACKSETTINGS"); break;
                case 1:
                    if (auto* track = doc->getChildByName ("TRACKSETTINGS"))
                        if (auto* inner = track->getFirstChildElement())
                            inner->setTagName ("METRONOME");
                    break;
                case 2:
                    for (int k = random.nextInt (200); --k >= 0 && doc->getNumChildElements() > 0;)
                        doc->removeChildElement (doc->getChildElement (random.nextInt (doc->getNumChildElements())), true);
                    break;
                case 3:
                    for (int k = 1 + random.nextInt (50); --k >= 0 && doc->getNumChildElements() > 0;)
                        doc->addChildElement (new juce::XmlElement (*doc->getChildElement (random.nextInt (doc->getNumChildElements()))));
                    break;
                default:
                    // A track sound inside the track sound, and one that is empty.
                    if (auto* track = doc->getChildByName ("TRACKSETTINGS"))
                        if (auto* inner = track->getFirstChildElement())
                            inner->addChildElement (new juce::XmlElement (*track));
                    doc->createNewChildElement ("TRACKSETTINGS");
                    break;
            }

            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*doc, block);
            return block;
        }
        default: // a wrapper whose length field lies
        {
            auto block = valid;
            static_cast<juce::uint32*> (block.getData())[1] = (juce::uint32) random.nextInt();
            return block;
        }
    }
}

/** Every raw value is a finite number inside its parameter's range. */
void expectValuesInRange (Processor& processor, int blob)
{
    for (auto* parameter : zarnel::test::rangedParameters (processor))
    {
        const float raw = processor.parameters.getRawParameterValue (parameter->paramID)->load();
        const auto& range = parameter->getNormalisableRange();

        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
        {
            ADD_FAILURE() << "blob " << blob << " leaves " << parameter->paramID << " at " << raw;
            return;
        }
    }
}

TEST_P (ProcessorStressTest, RandomTruncatedAndMutatedBlobsRestoreSafely)
{
    const zarnel::test::ScopedBuildProduct scopedBuild (build());
    juce::Random random ((juce::int64) std::hash<std::string>() (build()));

    // A full state to start from: both sounds, random values and chains.
    Processor source;
    source.prepareToPlay (44100.0, 256);
    randomiseParameters (source, random);
    source.setFxChain (zarnel::test::randomChain (random));
    source.setEditTarget (1);
    randomiseParameters (source, random);
    source.setFxChain (zarnel::test::randomChain (random));
    const auto valid = saveState (source);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
    ASSERT_NE (xml, nullptr);
    const auto xmlText = xml->toString (juce::XmlElement::TextFormat().singleLine());

    // Most blobs go into an instance that was never prepared (a host may restore before it
    // prepares); every eighth goes into a prepared one, which then plays a few blocks.
    Processor unprepared;
    Processor processor;
    processor.prepareToPlay (44100.0, 256);
    TestSignal signal (44100.0);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int blob = 0; blob < blobsPerBuild; ++blob)
    {
        const auto data = mutatedBlob (valid, xmlText, random);

        if (blob % 8 != 0)
        {
            unprepared.setStateInformation (data.getData(), (int) data.getSize());

            if (blob % 64 == 1)
                expectValuesInRange (unprepared, blob);
        }
        else
        {
            processor.setStateInformation (data.getData(), (int) data.getSize());
            expectValuesInRange (processor, blob);
            if (processor.getTrackProcessor() != nullptr)
                expectValuesInRange (*processor.getTrackProcessor(), blob);

            OutputStats stats;
            for (int k = 0; k < 2; ++k)
            {
                signal.fill (buffer, 2, 256);
                processor.processBlock (buffer, midi);
                stats.add (buffer, 2, 256);
            }
            ASSERT_EQ (stats.nonFinite, 0) << "after blob " << blob;
        }

        // Now and then the edit target swaps, so that the restored track sound is used too.
        if (blob % 32 == 8)
        {
            processor.setEditTarget (1);
            expectValuesInRange (processor, blob);
            processor.setEditTarget (0);
        }
    }

    // A valid state still restores after all that.
    processor.setStateInformation (valid.getData(), (int) valid.getSize());
    const auto again = saveState (processor);
    EXPECT_TRUE (again == valid);
}

INSTANTIATE_TEST_SUITE_P (AllBuilds, ProcessorStressTest, ::testing::ValuesIn (zarnel::test::allBuildIds()), buildName);

} // namespace
