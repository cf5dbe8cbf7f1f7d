// Tests of the processor's cabinet: user impulse-response files (reading, refusal, the stored
// "irPath"), the designer cabinet, the response curve and when the convolution is rebuilt.
// The expected curves come from responses averaged and normalised here, independently of the
// processor, and evaluated with the cabinet synthesis' own DTFT.

#include "core/StrovaneAudioProcessor.h"
#include "dsp/CabinetSynthesis.h"
#include "tests/support/TestBuildIdentity.h"

#include "tests/support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;

// These values serve both as settings of "cabMode" and as results of getLoadedCabKind(). The two
// can differ: with the mode at cabUser and no file loaded, the kind reads 0, the same as cabOff.
constexpr int cabOff = 0, cabDesigner = 1, cabUser = 2;

using zarnel::test::setParameter;

float rawValue (const Processor& processor, const juce::String& id)
{
    // The pointer is dereferenced unchecked, and getRawParameterValue returns null for an unknown
    // ID, so the id must name an existing parameter.
    return processor.parameters.getRawParameterValue (id)->load();
}

juce::String storedPath (const Processor& processor)
{
    // A property that is not there also reads as an empty string, so tests that need to know it is
    // gone ask hasProperty instead.
    return processor.parameters.state.getProperty ("irPath").toString();
}

/** Writes the buffer as a WAV file (32 bits: floating point) and returns the file. */
juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& data, double rate, int bits = 32)
{
    // FileOutputStream continues at the end of an existing file, so an old file of the same name
    // has to go first or the new header would land behind its data.
    file.deleteFile();
    juce::WavAudioFormat format;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    // The checks here are EXPECT, not ASSERT, because the ASSERT macros return without a value and
    // so do not compile in a function that returns one.
    EXPECT_TRUE (stream->openedOk());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) data.getNumChannels(), bits, {}, 0));
    EXPECT_NE (writer, nullptr);

    if (writer != nullptr)
    {
        // The writer takes over the stream only when it was created. Releasing it here avoids a
        // double delete, while after a failed creation the unique_ptr still closes the stream. The
        // writer is destroyed as the function returns, which completes the WAV header before the
        // caller opens the file.
        stream.release(); // the writer owns it now
        // An empty buffer skips the write but still leaves a file with a valid header and no
        // samples, which the refusal test needs.
        if (data.getNumSamples() > 0)
            writer->writeFromAudioSampleBuffer (data, 0, data.getNumSamples());
    }

    return file;
}

/** A decaying noise burst per channel, different in every channel, with a second burst at
    three seconds that a loader keeping more than two seconds would hear. */
juce::AudioBuffer<float> makeResponse (int channels, double rate, double seconds, int seed)
{
    const int length = (int) (rate * seconds);
    juce::AudioBuffer<float> buffer (channels, length);
    // One generator runs through the channels in turn, so the noise differs between them while the
    // same seed gives the same buffer on every run.
    juce::Random random (seed);

    for (int channel = 0; channel < channels; ++channel)
    {
        // Channels 0, 1 and 2 decay with 0.05, 0.09 and 0.13 s, so reading just one channel would
        // give another curve than the mean does.
        const double decay = 0.05 + 0.04 * channel;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            double envelope = std::exp (-t / decay);
            // The first burst has fallen to exp(-60) or so by now in channel 0, so what follows
            // three seconds is practically the second burst alone. Shorter responses do not reach
            // this branch.
            if (t >= 3.0)
                envelope += 0.5 * std::exp (-(t - 3.0) / 0.02);
            buffer.setSample (channel, i, (float) (envelope * (random.nextDouble() * 2.0 - 1.0)));
        }
    }

    return buffer;
}

/** Mean of the channels over the first samples (at most two seconds). */
std::vector<float> channelMean (const juce::AudioBuffer<float>& data, double rate, bool cutAtTwoSeconds = true)
{
    // The five-second file at 44100 Hz has 220500 samples and is cut to 88200. With the flag off
    // the whole length is averaged, which gives the counterexample curve for that file.
    const int length = cutAtTwoSeconds ? juce::jmin (data.getNumSamples(), (int) (2.0 * rate)) : data.getNumSamples();
    std::vector<float> mean ((size_t) length, 0.0f);

    for (int i = 0; i < length; ++i)
    {
        double sum = 0.0;
        for (int channel = 0; channel < data.getNumChannels(); ++channel)
            sum += data.getSample (channel, i);
        mean[(size_t) i] = (float) (sum / data.getNumChannels());
    }

    return mean;
}

/** Scales to unit mean power over the FFT bins from 200 Hz to 4 kHz, the FFT zero-padded to the
    smallest power of two of at least 4096 and twice the length. */
std::vector<float> normalised (std::vector<float> response, double rate)
{
    // For example, 4800 samples ask for at least 9600 points and get 16384, while 88200 samples
    // ask for 176400 and get 262144.
    const int size = juce::nextPowerOfTwo (juce::jmax (4096, 2 * (int) response.size()));
    // The FFT is built from its order, not its size: 16384 points give 14. Rounding keeps a
    // logarithm that falls just short of a whole number from being truncated to the order below.
    juce::dsp::FFT fft ((int) std::round (std::log2 ((double) size)));
    // The real transform works in place and needs twice the FFT size in floats. Afterwards bin k
    // has its real part at 2k and its imaginary part at 2k + 1, which is how the loop below reads
    // it.
    std::vector<float> work ((size_t) size * 2, 0.0f);
    std::copy (response.begin(), response.end(), work.begin());
    fft.performRealOnlyForwardTransform (work.data(), true);

    double sum = 0.0;
    int bins = 0;
    for (int k = 1; k < size / 2; ++k)
    {
        const double f = k * rate / size;
        if (f >= 200.0 && f <= 4000.0)
        {
            const double re = work[(size_t) (2 * k)], im = work[(size_t) (2 * k + 1)];
            sum += re * re + im * im;
            ++bins;
        }
    }

    // A mean power of 4 gives a scale of 0.5, and the power then averages 1, or 0 dB. The response
    // must not be silent, since a zero sum would make the scale infinite, and the rate must be
    // high enough for some bins to fall in the band.
    const double scale = 1.0 / std::sqrt (sum / bins);
    for (auto& v : response)
        v = (float) (v * scale);
    return response;
}

/** The 128-point curve: 20 Hz to 20 kHz on a log scale, -60 dB from 0.49 of the rate up. */
std::vector<float> expectedCurve (const std::vector<float>& response, double rate)
{
    std::vector<float> curve (128);
    for (int i = 0; i < 128; ++i)
    {
        // Neighbouring points lie a factor of 1000^(1/127), about 1.056, apart, so index 0 is 20
        // Hz and index 127 is 20 kHz. The tests repeat this formula to find the frequency of a
        // point.
        const double f = 20.0 * std::pow (1000.0, i / 127.0);
        curve[(size_t) i] = f < 0.49 * rate ? zarnel::cab::magnitudeDbAt (response, rate, f) : -60.0f;
    }
    return curve;
}

double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Curves of unequal length count as infinitely far apart, so an empty curve fails a "less
    // than" check instead of passing with a difference of 0.
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, (double) std::abs (a[i] - b[i]));
    return largest;
}

// The version returned by getCabResponse is how the tests count rebuilds. Some callers want just
// that number and drop the curve, which is empty when no cabinet is loaded.
std::vector<float> curveOf (const Processor& processor, int* version = nullptr)
{
    std::vector<float> curve;
    const int v = processor.getCabResponse (curve);
    if (version != nullptr)
        *version = v;
    return curve;
}

/** Everything a refused load must leave as it was. */
struct CabSnapshot
{
    // The order matters: members are initialised as declared, and the initialiser of curve also
    // writes version through the pointer. Giving version an initialiser of its own, such as = 0,
    // would run afterwards and wipe out that number.
    std::vector<float> curve;
    int version;
    int kind;
    juce::String name, missing, path;

    explicit CabSnapshot (const Processor& p)
        : curve (curveOf (p, &version)), kind (p.getLoadedCabKind()), name (p.getUserIrName()),
          missing (p.getMissingIrPath()), path (storedPath (p))
    {
    }

    void expectSame (const CabSnapshot& other) const
    {
        // Curve and version are both compared because a rebuild from the same response would leave
        // an equal curve and show up in the version alone.
        EXPECT_EQ (curve, other.curve);
        EXPECT_EQ (version, other.version);
        EXPECT_EQ (kind, other.kind);
        EXPECT_EQ (name, other.name);
        EXPECT_EQ (missing, other.missing);
        EXPECT_EQ (path, other.path);
    }
};

/** A state blob of the processor with "irPath" set to the text. */
juce::MemoryBlock stateWithIrPath (Processor& processor, const juce::String& path)
{
    // The processor itself is only read. The blob therefore carries its other settings too, such
    // as "cabMode", and restoring it sets those along with the path.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    EXPECT_NE (xml, nullptr);
    xml->setAttribute ("irPath", path);
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// Each test gets a fresh processor in user mode, prepared at 48 kHz but without a file, and a
// temporary folder of its own for the files it writes.
class ProcessorCabinetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random suffix keeps test runs that share the temp directory from deleting each
        // other's files.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zarnel-cabinet-test-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        processor = std::make_unique<Processor>();
        setParameter (*processor, "cabMode", (float) cabUser);
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        // The processor goes before the folder, so it no longer exists when the files it loaded
        // are removed.
        processor.reset();
        folder.deleteRecursively();
    }

    // As a fixture member it is constructed before SetUp creates the processor and outlives that
    // one as well as the extra processors local to the tests. Keep it out of SetUp's local scope,
    // where it would end too early.
    const zarnel::test::ScopedBuildProduct build { "strovane" };
    juce::File folder;
    std::unique_ptr<Processor> processor;
};

//==============================================================================
TEST_F (ProcessorCabinetTest, UserFilesLoadAsTheirChannelMeanCutAtTwoSeconds)
{
    struct Case
    {
        const char* file;
        int channels;
        double rate, seconds;
    };

    const Case cases[] = {
        { "long-stereo.wav", 2, 44100.0, 5.0 },
        { "low-rate.wav", 1, 22050.0, 0.2 },
        { "three-channels.wav", 3, 96000.0, 0.05 },
    };

    int seed = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto data = makeResponse (c.channels, c.rate, c.seconds, seed++);
        const auto file = writeWav (folder.getChildFile (c.file), data, c.rate);

        // One processor runs through all the cases, so the version is read before each load and
        // has to rise by exactly one.
        int before = 0;
        curveOf (*processor, &before);
        ASSERT_TRUE (processor->loadUserIr (file));

        int version = 0;
        const auto curve = curveOf (*processor, &version);
        EXPECT_EQ (version, before + 1);
        EXPECT_EQ (processor->getLoadedCabKind(), cabUser);
        EXPECT_EQ (processor->getUserIrName(), file.getFileNameWithoutExtension());
        EXPECT_TRUE (processor->getMissingIrPath().isEmpty());
        EXPECT_EQ (storedPath (*processor), file.getFullPathName());
        EXPECT_EQ (rawValue (*processor, "cabMode"), (float) cabUser);

        // The tolerance is in decibels and leaves room for rounding between this calculation and
        // the processor's own.
        const auto expected = expectedCurve (normalised (channelMean (data, c.rate), c.rate), c.rate);
        ASSERT_EQ (curve.size(), 128u);
        EXPECT_LT (largestDifference (curve, expected), 0.02);

        // The curve follows the file's own rate, not the processor's.
        for (int i = 0; i < 128; ++i)
        {
            const double f = 20.0 * std::pow (1000.0, i / 127.0);
            // Only the 22050 Hz file reaches the first branch, from 10804.5 Hz up. At 44100 Hz the
            // limit is 21609 Hz, above the last point. The other branch asks for more than -59 dB
            // so that a curve stuck at the floor cannot pass.
            if (f >= 0.49 * c.rate)
                EXPECT_EQ (curve[(size_t) i], -60.0f) << f << " Hz";
            else
                EXPECT_GT (curve[(size_t) i], -59.0f) << f << " Hz";
        }

        if (c.seconds > 2.0)
        {
            // Keeping the whole file would give another curve.
            const auto whole = expectedCurve (normalised (channelMean (data, c.rate, false), c.rate), c.rate);
            // This checks the test data itself: if the late burst changed the curve too little,
            // the comparison above could not tell a cut file from an uncut one.
            EXPECT_GT (largestDifference (whole, expected), 0.5);
        }
    }
}

TEST_F (ProcessorCabinetTest, LowRateFileReadsMinus60FromItsLimitUp)
{
    const auto file = writeWav (folder.getChildFile ("half-rate.wav"), makeResponse (1, 22050.0, 0.1, 9), 22050.0);
    ASSERT_TRUE (processor->loadUserIr (file));
    const auto curve = curveOf (*processor);
    ASSERT_EQ (curve.size(), 128u);

    int limited = 0;
    for (int i = 0; i < 128; ++i)
    {
        const double f = 20.0 * std::pow (1000.0, i / 127.0);
        // The limit is 0.49 * 22050 = 10804.5 Hz.
        if (f >= 10804.5)
        {
            EXPECT_EQ (curve[(size_t) i], -60.0f) << f;
            ++limited;
        }
    }
    // Solving the point formula for the limit gives index 115.68, so 115 (about 10412 Hz) is the
    // last point below it. Points 116 to 127 remain, and 128 - 1 - 115 = 12.
    EXPECT_EQ (limited, 128 - 1 - (int) std::floor (127.0 * std::log (10804.5 / 20.0) / std::log (1000.0)));
}

TEST_F (ProcessorCabinetTest, RefusedFilesChangeNothing)
{
    const auto good = writeWav (folder.getChildFile ("good.wav"), makeResponse (2, 48000.0, 0.1, 4), 48000.0);
    // A file is loaded first so that the refusals have a curve, a name and a path to lose.
    ASSERT_TRUE (processor->loadUserIr (good));

    const auto textFile = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (textFile.replaceWithText ("This is not audio, only a file with a sound's name.\n"));

    juce::AudioBuffer<float> none (1, 0);
    const auto empty = writeWav (folder.getChildFile ("empty.wav"), none, 48000.0);

    juce::AudioBuffer<float> zeros (2, 4800);
    zeros.clear();
    const auto silent = writeWav (folder.getChildFile ("silent.wav"), zeros, 48000.0);
    const auto silent16 = writeWav (folder.getChildFile ("silent16.wav"), zeros, 48000.0, 16);

    auto withNaN = makeResponse (1, 48000.0, 0.05, 5);
    // The sample survives the round trip because writeWav stores 32-bit floating point by default.
    withNaN.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    const auto nanFile = writeWav (folder.getChildFile ("nan.wav"), withNaN, 48000.0);

    auto withInf = makeResponse (2, 48000.0, 0.05, 6);
    // The value sits in the second channel, 2000 samples into 2400, so a check of the first
    // channel or of the opening samples alone would miss it.
    withInf.setSample (1, 2000, std::numeric_limits<float>::infinity());
    const auto infFile = writeWav (folder.getChildFile ("inf.wav"), withInf, 48000.0);

    const struct
    {
        const char* what;
        juce::File file;
    } cases[] = {
        { "text file named .wav", textFile },
        { "WAV without samples", empty },
        { "silent float WAV", silent },
        { "silent 16-bit WAV", silent16 },
        { "a NaN sample", nanFile },
        { "an infinite sample", infFile },
        { "no such file", folder.getChildFile ("missing.wav") },
        { "a folder", folder },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const CabSnapshot before (*processor);
        EXPECT_FALSE (processor->loadUserIr (c.file));
        CabSnapshot (*processor).expectSame (before);
        // The snapshot only shows that this one call changed nothing. These lines tie the state to
        // the file loaded at the start, whatever the earlier cases did.
        EXPECT_EQ (processor->getUserIrName(), "good");
        EXPECT_EQ (storedPath (*processor), good.getFullPathName());
        EXPECT_EQ (processor->getLoadedCabKind(), cabUser);
    }
}

TEST_F (ProcessorCabinetTest, StoredPathThatCannotLoadIsKeptAsMissing)
{
    const auto good = writeWav (folder.getChildFile ("good.wav"), makeResponse (1, 48000.0, 0.1, 4), 48000.0);

    const juce::String cases[] = {
        "impulses/cab.wav",                                       // relative
        "cab.wav",                                                // relative, no folder
        folder.getChildFile ("gone/cab.wav").getFullPathName(),   // absolute, not there
        "C:\\Impulses\\cab.wav",                                  // another system's drive
        "\\\\server\\share\\cab.wav",                             // another system's network path
    };

    for (const auto& path : cases)
    {
        SCOPED_TRACE (path);
        // The previous case left no cabinet loaded, so the good file is loaded again. Otherwise
        // the checks for an empty name and kind 0 would hold without the restore doing anything.
        ASSERT_TRUE (processor->loadUserIr (good));
        ASSERT_EQ (processor->getLoadedCabKind(), cabUser);

        const auto blob = stateWithIrPath (*processor, path);
        int before = 0;
        curveOf (*processor, &before);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (processor->getMissingIrPath(), path);
        EXPECT_EQ (storedPath (*processor), path);
        EXPECT_TRUE (processor->getUserIrName().isEmpty());
        EXPECT_EQ (processor->getLoadedCabKind(), 0);

        int version = 0;
        EXPECT_TRUE (curveOf (*processor, &version).empty());
        // Only a rise is required here, not a step of one, so a restore may rebuild more than
        // once.
        EXPECT_GT (version, before);

        // The sound still names the file when it is saved again.
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        Processor reopened;
        // This processor is restored without prepareToPlay, so the path has to survive even when
        // no sample rate has been set through it.
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (reopened.getMissingIrPath(), path);
        EXPECT_EQ (storedPath (reopened), path);
    }
}

TEST_F (ProcessorCabinetTest, AbsolutePathReloadsFromTheState)
{
    const auto data = makeResponse (2, 44100.0, 0.3, 12);
    const auto file = writeWav (folder.getChildFile ("room mic.wav"), data, 44100.0);
    // The test needs a system whose absolute paths begin with a slash and stops here on others.
    ASSERT_TRUE (file.getFullPathName().startsWithChar ('/'));

    Processor target;
    // The target starts with the cabinet off, so finding cabUser below proves that the mode came
    // from the blob together with the path.
    setParameter (target, "cabMode", (float) cabOff);
    target.prepareToPlay (48000.0, 512);

    // The processor's state (cabMode "User IR") with the file's path written into it.
    const auto blob = stateWithIrPath (*processor, file.getFullPathName());
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (target.getUserIrName(), "room mic");
    EXPECT_TRUE (target.getMissingIrPath().isEmpty());
    EXPECT_EQ (storedPath (target), file.getFullPathName());
    EXPECT_EQ (target.getLoadedCabKind(), cabUser);
    EXPECT_LT (largestDifference (curveOf (target), expectedCurve (normalised (channelMean (data, 44100.0), 44100.0), 44100.0)),
               0.02);

    // A saved sound of a processor that loaded the file brings it along too.
    ASSERT_TRUE (processor->loadUserIr (file));
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    Processor reopened;
    reopened.prepareToPlay (48000.0, 512);
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.getUserIrName(), "room mic");
    EXPECT_EQ (reopened.getLoadedCabKind(), cabUser);
    // Both processors read the same file at the same rate, so their curves must match exactly,
    // without the tolerance used against the independent calculation.
    EXPECT_EQ (curveOf (reopened), curveOf (*processor));
}

TEST_F (ProcessorCabinetTest, ClearUserIrDropsTheFileAndItsPath)
{
    const auto file = writeWav (folder.getChildFile ("short.wav"), makeResponse (1, 48000.0, 0.05, 3), 48000.0);
    ASSERT_TRUE (processor->loadUserIr (file));
    int before = 0;
    curveOf (*processor, &before);

    processor->clearUserIr();

    int version = 0;
    EXPECT_TRUE (curveOf (*processor, &version).empty());
    EXPECT_EQ (version, before + 1);
    EXPECT_EQ (processor->getLoadedCabKind(), 0);
    EXPECT_TRUE (processor->getUserIrName().isEmpty());
    EXPECT_TRUE (processor->getMissingIrPath().isEmpty());
    // The property must be gone, not merely empty, which storedPath could not tell apart.
    EXPECT_FALSE (processor->parameters.state.hasProperty ("irPath"));

    // A missing path is forgotten as well.
    const auto blob = stateWithIrPath (*processor, "somewhere/else.wav");
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    ASSERT_EQ (processor->getMissingIrPath(), "somewhere/else.wav");
    processor->clearUserIr();
    EXPECT_TRUE (processor->getMissingIrPath().isEmpty());
    EXPECT_FALSE (processor->parameters.state.hasProperty ("irPath"));
}

TEST_F (ProcessorCabinetTest, CabModeDecidesWhatTheConvolutionHolds)
{
    const auto& models = zarnel::cab::models();
    // The parameters are read when the lambda is called, so the same lambda also gives the
    // expected curve after the model and microphone change. Adding 0.5 before the cast rounds a
    // stored float to the nearest index, so 1.9999 becomes 2. The response goes to expectedCurve
    // as built, without the normalisation applied to user files.
    auto designerCurve = [this, &models]
    {
        zarnel::cab::MicSetup mic;
        mic.kind = (int) (rawValue (*processor, "cabMic") + 0.5f);
        mic.position = rawValue (*processor, "cabMicPos");
        mic.distance = rawValue (*processor, "cabMicDist");
        mic.size = rawValue (*processor, "cabSize");
        const auto& model = models[(size_t) (rawValue (*processor, "cabModel") + 0.5f)];
        return expectedCurve (zarnel::cab::buildImpulseResponse (model, mic, processor->sampleRate), processor->sampleRate);
    };

    // The explicit updateCabinet call applies the new mode at once, so the checks do not depend on
    // a timer running during the test.
    auto select = [this] (int mode)
    {
        setParameter (*processor, "cabMode", (float) mode);
        processor->updateCabinet();
    };

    // No file yet.
    select (cabUser);
    EXPECT_EQ (processor->getLoadedCabKind(), 0);
    EXPECT_TRUE (curveOf (*processor).empty());

    select (cabDesigner);
    EXPECT_EQ (processor->getLoadedCabKind(), cabDesigner);
    EXPECT_EQ (curveOf (*processor), designerCurve());

    select (cabOff);
    EXPECT_EQ (processor->getLoadedCabKind(), 0);
    EXPECT_TRUE (curveOf (*processor).empty());

    // Loading a file does not switch the cabinet on.
    const auto file = writeWav (folder.getChildFile ("user.wav"), makeResponse (1, 48000.0, 0.05, 8), 48000.0);
    // The load succeeds although the mode is off: the result says whether the file was accepted,
    // not whether it is heard.
    ASSERT_TRUE (processor->loadUserIr (file));
    EXPECT_EQ (processor->getLoadedCabKind(), 0);
    EXPECT_TRUE (curveOf (*processor).empty());

    select (cabUser);
    EXPECT_EQ (processor->getLoadedCabKind(), cabUser);
    const auto userCurve = curveOf (*processor);
    EXPECT_EQ (userCurve.size(), 128u);

    // Another model, another microphone.
    select (cabDesigner);
    setParameter (*processor, "cabModel", 2.0f);
    setParameter (*processor, "cabMic", 2.0f);
    setParameter (*processor, "cabSize", 0.9f);
    processor->updateCabinet();
    EXPECT_EQ (processor->getLoadedCabKind(), cabDesigner);
    EXPECT_EQ (curveOf (*processor), designerCurve());

    select (cabUser);
    // The file's response must outlast the switch to the designer cabinet, since nothing loads it
    // again before this exact comparison.
    EXPECT_EQ (curveOf (*processor), userCurve);
}

TEST_F (ProcessorCabinetTest, OnlyTheThirdDecimalOfTheMicrophoneRebuilds)
{
    setParameter (*processor, "cabMode", (float) cabDesigner);
    processor->updateCabinet();
    int version = 0;
    curveOf (*processor, &version);

    struct Case
    {
        float position;
        bool rebuilds;
    };

    // Written straight into the value the processor reads, below the parameter's own grid.
    const Case cases[] = { { 0.3001f, false }, { 0.3004f, false }, { 0.301f, true }, { 0.3012f, false }, { 0.3f, true } };
    auto* position = processor->parameters.getRawParameterValue ("cabMicPos");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        // Storing into the atomic bypasses the parameter object, so its snapping to legal values
        // cannot round the small steps away before updateCabinet sees them.
        position->store (c.position);
        const auto before = curveOf (*processor);
        processor->updateCabinet();

        int now = 0;
        const auto after = curveOf (*processor, &now);
        EXPECT_EQ (now, version + (c.rebuilds ? 1 : 0));
        // A higher version alone could come from a rebuild with the old position, so the curve has
        // to change as well.
        if (c.rebuilds)
            EXPECT_NE (after, before);
        version = now;
    }

    // Without a change the timer's call costs nothing.
    processor->updateCabinet();
    int now = 0;
    curveOf (*processor, &now);
    EXPECT_EQ (now, version);
}

TEST_F (ProcessorCabinetTest, LoadingTheSameFileAgainRebuilds)
{
    const auto file = writeWav (folder.getChildFile ("twice.wav"), makeResponse (2, 48000.0, 0.1, 2), 48000.0);
    int version = 0;
    curveOf (*processor, &version);

    std::vector<float> first;
    for (int load = 1; load <= 2; ++load)
    {
        SCOPED_TRACE (load);
        ASSERT_TRUE (processor->loadUserIr (file));
        int now = 0;
        const auto curve = curveOf (*processor, &now);
        // The version must rise on the second load too, so an unchanged path must not be taken as
        // a reason to skip the work. The curve still has to come out identical.
        EXPECT_EQ (now, version + load);
        if (load == 1)
            first = curve;
        else
            EXPECT_EQ (curve, first);
    }
}

} // namespace
