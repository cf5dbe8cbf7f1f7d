// Tests of clip loading: every track format through the loader (channels mixed to mono, the
// file's rate kept, the dry-level overview), the files it refuses with their texts, and the
// background loader that delivers only the newest request.

#include "tests/support/AudioFiles.h"
#include "tests/support/MessagePump.h"
#include "tools/track/ClipLoader.h"
#include "tools/track/TrackFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
using zarnel::FilePlayer;
using Clip = FilePlayer::Clip;

// All tests here share this one folder under the home directory and nothing clears it, so files
// from earlier runs stay and are written over. A new test needs file names of its own, and
// vanished.flac and missing.wav must not be created here, because two tests rely on their absence.
juce::File testFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("clip-loading");
    folder.createDirectory();
    return folder;
}

enum class Kind { wav, aiff, flac, ogg, mp3, opus };

// The text serves as the file extension and also as part of the parameterised test names, so it
// has to stay purely alphanumeric.
const char* extensionOf (Kind kind)
{
    // There is no default branch, so the compiler can warn when an enumerator is added without a
    // case. The return after the switch covers values outside the enum.
    switch (kind)
    {
        case Kind::wav:  return "wav";
        case Kind::aiff: return "aiff";
        case Kind::flac: return "flac";
        case Kind::ogg:  return "ogg";
        case Kind::mp3:  return "mp3";
        case Kind::opus: return "opus";
    }
    return "";
}

// Decides how strictly a loaded clip is compared: sample by sample for these formats, by the
// amplitude of the tone for the rest. Ogg counts as lossy here, although its length is still
// expected to be exact.
bool isLossless (Kind kind) { return kind == Kind::wav || kind == Kind::aiff || kind == Kind::flac; }

// Writes the buffer in the wanted format and returns the helper's verdict, which callers must
// assert before loading. The lossless formats are written with 24 bits, and the sample tolerance
// in the table test is derived from that depth.
bool writeFile (Kind kind, const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    switch (kind)
    {
        case Kind::wav:  { juce::WavAudioFormat f;       return zarnel::test::writeAudioFile (f, file, buffer, rate, 24); }
        case Kind::aiff: { juce::AiffAudioFormat f;      return zarnel::test::writeAudioFile (f, file, buffer, rate, 24); }
        case Kind::flac: { juce::FlacAudioFormat f;      return zarnel::test::writeAudioFile (f, file, buffer, rate, 24); }
        case Kind::ogg:  { juce::OggVorbisAudioFormat f; return zarnel::test::writeAudioFile (f, file, buffer, rate, 32, 8); }
        case Kind::mp3:  return zarnel::test::writeMp3File (file, buffer, rate);
        case Kind::opus: return zarnel::test::writeOpusFile (file, buffer, rate);
    }
    return false;
}

/** Amplitude of the 440 Hz sine in the middle half of a clip (a projection onto sine and cosine,
    so a codec's delay does not matter). */
double sineAmplitude (const Clip& clip)
{
    const int n = clip.buffer.getNumSamples();
    // The window starts a quarter into the clip and is cut to whole cycles, so that the sine and
    // cosine sums don't leak into each other. For 66187 samples at 44100 Hz, half the clip is
    // 33093 samples or 330.18 cycles; 330 cycles are 33075 samples, so the window runs from 16546
    // to 49621. The middle half must hold at least one cycle, or the window is empty and the
    // scaling below divides by zero.
    const int from = n / 4, to = from + (int) (std::floor ((n / 2) * 440.0 / clip.sampleRate) * clip.sampleRate / 440.0);
    double s = 0.0, c = 0.0;

    for (int i = from; i < to; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 440.0 * i / clip.sampleRate;
        s += clip.buffer.getSample (0, i) * std::sin (phase);
        c += clip.buffer.getSample (0, i) * std::cos (phase);
    }

    // A sine of amplitude A projected over N samples sums to A × N / 2, hence the factor 2 / N.
    // Taking the root of both squares makes the result independent of the phase.
    return 2.0 / (to - from) * std::sqrt (s * s + c * c);
}

// Recomputes the overview from the clip's own samples and demands exact equality, so the loader
// has to take its peaks from the final mono samples and not from the separate channels. An ASSERT
// here ends just this helper, not the calling test.
void expectDryOverview (const Clip& clip)
{
    const int n = clip.buffer.getNumSamples();
    // One peak covers 256 samples and a partial last block gets its own. For 66187 samples that is
    // 66442 / 256 = 259 blocks, the last of them holding 139 samples.
    const int expected = (n + 255) / 256;
    // The sizes are asserted before the loop, because a shorter vector would be read past its end
    // there.
    ASSERT_EQ (clip.numPeaks.load(), expected);
    ASSERT_EQ (clip.inputPeaks.size(), (size_t) expected);
    ASSERT_EQ (clip.outputPeaks.size(), (size_t) expected);

    for (int k = 0; k < expected; ++k)
    {
        float peak = 0.0f;
        for (int i = k * 256; i < std::min (n, k * 256 + 256); ++i)
            peak = std::max (peak, std::abs (clip.buffer.getSample (0, i)));

        ASSERT_EQ (clip.inputPeaks[(size_t) k], peak) << k;
        // The output overview already has its full length after a load but holds zeros, since a
        // load fills in the dry levels alone.
        ASSERT_EQ (clip.outputPeaks[(size_t) k], 0.0f) << k;
    }
}

// One row of the load table. The rate is the one the file is written at, which for Opus can differ
// from the rate of the loaded clip.
struct LoadCase
{
    Kind kind;
    int channels;
    double rate;
};

class LoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P (LoadTable, MixesTheFirstTwoChannelsKeepsTheRateAndBuildsTheOverview)
{
    const auto c = GetParam();
    // The amplitudes are chosen so that mono and stereo both end at 0.4, as (0.6 + 0.2) × 0.5 =
    // 0.4. The third channel is loud on purpose: averaging all three would give about 0.57, so a
    // loader that mixed it in would fail.
    const std::vector<float> amplitudes = c.channels == 1 ? std::vector<float> { 0.4f }
                                        : c.channels == 2 ? std::vector<float> { 0.6f, 0.2f }
                                                          : std::vector<float> { 0.6f, 0.2f, 0.9f };
    // The 37 extra samples keep the length from being a multiple of 256 at each rate in the table,
    // so the overview always ends in a partial block. At 22050 Hz the length is 33075 + 37 =
    // 33112, which leaves 88 samples for the last block.
    const int length = (int) (c.rate * 1.5) + 37;
    const auto source = zarnel::test::sineChannels (amplitudes, c.rate, length);
    // Format, channel count and rate are all part of the name, so no two cases write the same
    // file, even when they run in parallel.
    const auto file = testFolder().getChildFile (juce::String ("table-") + extensionOf (c.kind) + "-"
                                                 + juce::String (c.channels) + "-" + juce::String ((int) c.rate)
                                                 + "." + extensionOf (c.kind));
    ASSERT_TRUE (writeFile (c.kind, file, source, c.rate));

    juce::String error;
    const auto clip = FilePlayer::loadClip (file, error);
    ASSERT_NE (clip, nullptr) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (clip->file, file);
    EXPECT_EQ (clip->buffer.getNumChannels(), 1);

    // Opus always decodes at 48 kHz; every other format keeps the file's rate.
    const double fileRate = c.kind == Kind::opus ? 48000.0 : c.rate;
    EXPECT_EQ (clip->sampleRate, fileRate);
    // The expected length in samples at the clip's rate. A 44100 Hz source of 66187 samples
    // becomes 66187 × 48000 / 44100, rounded to 72040, after Opus; for the other formats the
    // factor is 1.
    const int fileLength = (int) std::round (length * fileRate / c.rate);

    if (isLossless (c.kind) || c.kind == Kind::ogg)
        EXPECT_EQ (clip->buffer.getNumSamples(), length);
    else
        EXPECT_NEAR (clip->buffer.getNumSamples(), fileLength, 3000); // the codec's framing

    if (isLossless (c.kind))
    {
        // 24-bit samples: the clip is (L + R) × 0.5 of the written values to within a step.
        for (int i = 0; i < length; ++i)
        {
            const float expected = c.channels == 1 ? source.getSample (0, i)
                                                   : (source.getSample (0, i) + source.getSample (1, i)) * 0.5f;
            // A 24-bit step is 1 / 2^23, about 1.2e-7. Averaging two channels can't enlarge the
            // rounding error of either, so 2.0e-7 leaves room for one step plus float rounding.
            ASSERT_NEAR (clip->buffer.getSample (0, i), expected, 2.0e-7f) << i;
        }
    }
    else
    {
        EXPECT_NEAR (sineAmplitude (*clip), 0.4, 0.03); // left only 0.6, right only 0.2, a sum 0.8
    }

    expectDryOverview (*clip);
}

// Builds 43 cases: 27 lossless, 6 Ogg, 4 MP3 and 6 Opus. MP3 stops at two channels because its
// frames carry no more than a stereo pair.
std::vector<LoadCase> loadCases()
{
    std::vector<LoadCase> cases;
    for (const auto kind : { Kind::wav, Kind::aiff, Kind::flac })
        for (const int channels : { 1, 2, 3 })
            for (const double rate : { 22050.0, 44100.0, 96000.0 })
                cases.push_back ({ kind, channels, rate });
    for (const int channels : { 1, 2, 3 })
        for (const double rate : { 44100.0, 96000.0 })
            cases.push_back ({ Kind::ogg, channels, rate });
    // MPEG-1 rates: JUCE's decoder counts 1152 samples per frame, so the half-length frames of
    // the lower MPEG-2 rates run out before their stated length ("Couldn't read").
    for (const int channels : { 1, 2 })
        for (const double rate : { 32000.0, 48000.0 })
            cases.push_back ({ Kind::mp3, channels, rate });
    // 48000 Hz is Opus's own decoding rate, while 44100 Hz makes the clip's rate differ from that
    // of the source.
    for (const int channels : { 1, 2, 3 })
        for (const double rate : { 44100.0, 48000.0 })
            cases.push_back ({ Kind::opus, channels, rate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Formats, LoadTable, ::testing::ValuesIn (loadCases()),
                          [] (const auto& info)
                          {
                              // GoogleTest requires unique names made of letters, digits and
                              // underscores. The cast to int drops the decimal point, which gives
                              // names such as wav_2ch_44100.
                              return juce::String (extensionOf (info.param.kind)).toStdString() + "_"
                                     + std::to_string (info.param.channels) + "ch_"
                                     + std::to_string ((int) info.param.rate);
                          });

TEST (TrackFormats, TheFormatSetNamesEveryReadableExtension)
{
    juce::AudioFormatManager formats;
    zarnel::registerTrackFormats (formats);
    const auto wildcard = formats.getWildcardForAllFormats();

    for (const char* extension : { "*.wav", "*.aiff", "*.aif", "*.flac", "*.ogg", "*.mp3", "*.opus" })
        EXPECT_TRUE (wildcard.contains (extension)) << extension << " in " << wildcard;

    // WAV has to stay the default format whatever else is registered. The next check ties the
    // player's own format manager to the same set, so both change together when a format is added.
    EXPECT_EQ (formats.getDefaultFormat()->getFormatName(), juce::WavAudioFormat().getFormatName());
    EXPECT_EQ (FilePlayer().formatManager.getWildcardForAllFormats(), wildcard);
}

TEST (TrackFormats, ADragIsWantedWhenAnyPathHasATrackFormatsExtension)
{
    const FilePlayer player;
    struct Case { juce::StringArray paths; bool wanted; };
    // The paths name no files made by the test, so the answer has to come from the names alone.
    // Upper case counts, one matching path is enough, a file called just wav has no extension,
    // riff.wav.txt is judged by its last extension, and an empty list is not wanted.
    const Case cases[] = {
        { { "/music/riff.wav" }, true },
        { { "/music/RIFF.FLAC" }, true },
        { { "/music/notes.txt", "/music/take.opus" }, true },
        { { "/music/a.mp3", "/music/b.mp3" }, true },
        { { "/music/notes.txt", "/music/cover.jpg" }, false },
        { { "/music/wav" }, false },
        { { "/music/riff.wav.txt" }, false },
        { {}, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zarnel::hasTrackFormatFile (c.paths, player.formatManager), c.wanted) << c.paths.joinIntoString (", ");
}

//==============================================================================
// Refused files

juce::String cantOpen (const juce::String& name) { return "Can't open " + name + " - try a WAV, AIFF, FLAC or MP3 file"; }

// Loads a file that must be refused and returns the text given for it. It uses EXPECT because a
// GoogleTest ASSERT can't be used in a function that returns a value.
juce::String loadError (const juce::File& file)
{
    juce::String error;
    const auto clip = FilePlayer::loadClip (file, error);
    EXPECT_EQ (clip, nullptr) << file.getFileName();
    return error;
}

/** A canonical 44-byte PCM WAV header followed by the given data bytes. */
void writeWavHeader (const juce::File& file, uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                     size_t bytesPresent = 0)
{
    juce::MemoryOutputStream out;
    // Bytes for one sample of all channels: 2 channels of 16 bits give 2 × 16 / 8 = 4.
    const uint16_t blockAlign = (uint16_t) (channels * bits / 8);
    out.write ("RIFF", 4);
    // The RIFF size counts everything after its own first 8 bytes, so a 44-byte header contributes
    // 36. For the largest data size used here the sum exceeds the int range, but the cast keeps
    // the same 32 bits.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    // The claimed data size is independent of the bytes written below. That lets a test announce
    // hours of audio in a 44-byte file, or cut a file off halfway.
    out.writeInt ((int) dataBytes);
    for (size_t i = 0; i < bytesPresent; ++i)
        out.writeByte ((char) (i * 7));
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}

TEST (ClipLoadingRefusals, FilesThatAreNoAudioCantBeOpened)
{
    const auto folder = testFolder();

    const auto empty = folder.getChildFile ("empty.wav");
    empty.replaceWithData ("", 0);
    EXPECT_EQ (loadError (empty), cantOpen ("empty.wav"));

    // A directory carrying an audio extension exists on disk and has a matching name, yet it must
    // be refused with the same text as an empty or absent file.
    const auto directory = folder.getChildFile ("x.wav");
    directory.createDirectory();
    EXPECT_EQ (loadError (directory), cantOpen ("x.wav"));

    EXPECT_EQ (loadError (folder.getChildFile ("vanished.flac")), cantOpen ("vanished.flac"));

    // The fixed seed gives the same bytes on each run. One generator serves the whole loop, so
    // every extension gets different noise.
    juce::Random random (20);
    for (const char* extension : { "wav", "aiff", "flac", "ogg", "mp3", "opus" })
    {
        juce::MemoryBlock bytes (4096);
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        const auto file = folder.getChildFile (juce::String ("noise.") + extension);
        file.replaceWithData (bytes.getData(), bytes.getSize());

        juce::String error;
        const auto clip = FilePlayer::loadClip (file, error);

        // Random bytes may happen to hold an MPEG frame sync: then they are a clip, or the
        // decoder gives up on them; never anything in between.
        if (clip == nullptr)
            EXPECT_TRUE (error == cantOpen (file.getFileName()) || error == file.getFileName() + " has no audio in it"
                         || error == "Couldn't read " + file.getFileName())
                << error;
        else
            EXPECT_TRUE (error.isEmpty());
    }
}

TEST (ClipLoadingRefusals, HeadersWithNoAudioOrImpossibleRatesAreRefused)
{
    const auto folder = testFolder();

    // The header is valid and the file opens, but it holds zero samples. That has its own text,
    // distinct from a file that can't be opened.
    const auto headerOnly = folder.getChildFile ("header.wav");
    writeWavHeader (headerOnly, 48000, 2, 16, 0);
    EXPECT_EQ (loadError (headerOnly), "header.wav has no audio in it");

    // 2 GHz and two thousand million samples: a second, yet no real clip.
    const auto huge = folder.getChildFile ("huge.wav");
    // 0x7ffffff0 samples at 2 GHz last about 1.07 seconds, so the ten-minute limit lets this
    // through and it is the rate that has to be refused.
    writeWavHeader (huge, 2000000000u, 1, 8, 0x7ffffff0u);
    EXPECT_EQ (loadError (huge), cantOpen ("huge.wav"));

    const auto justAbove = folder.getChildFile ("fast.wav");
    // One hertz above the highest accepted rate. The 200 bytes are really there, 100 samples of 16
    // bits, so the rate is the sole ground for refusal.
    writeWavHeader (justAbove, 384001, 1, 16, 200, 200);
    EXPECT_EQ (loadError (justAbove), cantOpen ("fast.wav"));

    const auto highest = folder.getChildFile ("fastest.wav");
    writeWavHeader (highest, 384000, 1, 16, 200, 200);
    juce::String error;
    const auto clip = FilePlayer::loadClip (highest, error);
    ASSERT_NE (clip, nullptr) << error;
    EXPECT_EQ (clip->sampleRate, 384000.0);
    EXPECT_EQ (clip->buffer.getNumSamples(), 100);

    const auto long48k = folder.getChildFile ("long.wav");
    // The same claimed sample count at an ordinary rate is about 44739 seconds, more than twelve
    // hours. The text must name the length even though the file holds no sample data.
    writeWavHeader (long48k, 48000, 1, 8, 0x7ffffff0u);
    EXPECT_EQ (loadError (long48k), "long.wav is longer than 10 minutes");
}

TEST (ClipLoadingRefusals, TenMinutesLoadAndOneSampleMoreIsRefused)
{
    constexpr double rate = 1000.0;
    // A rate of 1000 Hz keeps a ten-minute file at 600000 samples, quick to write and load, while
    // the limit is still hit exactly.
    const int samples = 600 * (int) rate;
    const auto folder = testFolder();
    juce::WavAudioFormat wav;

    const auto exact = folder.getChildFile ("ten minutes.wav");
    ASSERT_TRUE (zarnel::test::writeAudioFile (wav, exact, zarnel::test::sineChannels ({ 0.5f }, rate, samples, 7.0), rate, 16));
    juce::String error;
    const auto clip = FilePlayer::loadClip (exact, error);
    ASSERT_NE (clip, nullptr) << error;
    EXPECT_EQ (clip->buffer.getNumSamples(), samples);

    const auto over = folder.getChildFile ("over.wav");
    // 600001 samples are 600.001 seconds. Together with the load above this fixes the limit as
    // inclusive and exact to one sample.
    ASSERT_TRUE (zarnel::test::writeAudioFile (wav, over, zarnel::test::sineChannels ({ 0.5f }, rate, samples + 1, 7.0), rate, 16));
    EXPECT_EQ (loadError (over), "over.wav is longer than 10 minutes");
}

#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) // their allocators reserve far more
TEST (ClipLoadingRefusals, AClipThatDoesNotFitInMemoryIsRefused)
{
    // Ten minutes at the highest rate (920 MB as floats) with the address space capped above
    // what the process uses now.
    const auto file = testFolder().getChildFile ("big.wav");
    // The claimed size is exactly 600 seconds at the highest accepted rate, so neither the length
    // nor the rate check stops the load and it gets as far as needing memory: 230400000 samples of
    // 4 bytes. On disk there is just the header.
    writeWavHeader (file, 384000, 1, 16, 384000u * 600u * 2u);

    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &previous), 0);
    const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
    // The first field of statm is the size of the process's address space in pages, the quantity
    // that RLIMIT_AS limits.
    const auto pages = (rlim_t) statm.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue();
    rlimit limited = previous;
    // Leaves 400 MiB above the present use, enough for the loader's ordinary work but less than
    // half of what the samples need. Lowering just the soft limit allows it to be raised again
    // afterwards without privileges.
    limited.rlim_cur = pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t) 400 * 1024 * 1024;
    ASSERT_EQ (setrlimit (RLIMIT_AS, &limited), 0);

    juce::String error;
    const auto clip = FilePlayer::loadClip (file, error);
    // The limit holds for the whole process, so it is lifted before any expectation runs; a
    // failing one allocates memory for its message.
    setrlimit (RLIMIT_AS, &previous);

    EXPECT_EQ (clip, nullptr);
    EXPECT_EQ (error, "Couldn't read big.wav");
}
#endif

TEST (ClipLoadingRefusals, ATruncatedFileLoadsWhatItHoldsWithSilenceAfter)
{
    // The header promises a second; half of it is there.
    const auto file = testFolder().getChildFile ("truncated.wav");
    // 16000 claimed bytes are 8000 samples, one second at 8000 Hz, and the 8000 bytes present are
    // the first 4000 samples.
    writeWavHeader (file, 8000, 1, 16, 16000, 8000);
    juce::String error;
    const auto clip = FilePlayer::loadClip (file, error);

    // Two outcomes are accepted: a refusal with this text, or a clip of the full claimed length
    // whose second half is silent. A clip shortened to 4000 samples would fail.
    if (clip == nullptr)
    {
        EXPECT_EQ (error, "Couldn't read truncated.wav");
        return;
    }

    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (clip->buffer.getNumSamples(), 8000);
    for (int i = 4000; i < 8000; ++i)
        ASSERT_EQ (clip->buffer.getSample (0, i), 0.0f) << i;
}

//==============================================================================
// Background loads

TEST (ClipLoaderTest, OnlyTheNewestRequestIsDelivered)
{
    const auto folder = testFolder();
    juce::FlacAudioFormat flac;
    const auto slow = folder.getChildFile ("slow.flac");
    const auto quick = folder.getChildFile ("quick.wav");
    // A minute of stereo FLAC against a tenth of a second of mono WAV, so the second request will
    // most likely finish first and the older result arrive after it.
    ASSERT_TRUE (zarnel::test::writeAudioFile (flac, slow, zarnel::test::sineChannels ({ 0.5f, 0.5f }, 48000.0, 48000 * 60), 48000.0, 24));
    juce::WavAudioFormat wav;
    ASSERT_TRUE (zarnel::test::writeAudioFile (wav, quick, zarnel::test::sineChannels ({ 0.3f }, 48000.0, 4800), 48000.0, 16));

    zarnel::ui::ClipLoader loader;
    std::vector<juce::File> delivered;
    std::vector<juce::String> errors;
    // A failed load is recorded as an empty file, so both vectors grow together and the same index
    // describes one delivery.
    loader.onLoaded = [&] (std::shared_ptr<Clip> clip, const juce::String& error)
    {
        delivered.push_back (clip != nullptr ? clip->file : juce::File());
        errors.push_back (error);
    };

    EXPECT_EQ (loader.load (slow), 1);
    EXPECT_EQ (loader.load (quick), 2);
    EXPECT_EQ (loader.getRequestCount(), 2);
    // Results arrive through the message loop, so nothing is delivered until it is pumped. The
    // count covers the superseded load too; waiting for zero makes sure its result has come back
    // and been dropped before the checks.
    zarnel::test::pumpMessagesUntil ([&] { return loader.getLoadsInFlight() == 0; });

    EXPECT_EQ (loader.getLoadsInFlight(), 0);
    ASSERT_EQ (delivered.size(), 1u) << "the older load is dropped, whenever it arrives";
    EXPECT_EQ (delivered[0], quick);
    EXPECT_TRUE (errors[0].isEmpty());

    // A failure of the newest request comes back as its text.
    loader.load (folder.getChildFile ("missing.wav"));
    zarnel::test::pumpMessagesUntil ([&] { return loader.getLoadsInFlight() == 0; });
    ASSERT_EQ (delivered.size(), 2u);
    EXPECT_EQ (delivered[1], juce::File());
    EXPECT_EQ (errors[1], cantOpen ("missing.wav"));
}

TEST (ClipLoaderTest, AResultForALoaderThatIsGoneIsDropped)
{
    const auto file = testFolder().getChildFile ("gone.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE (zarnel::test::writeAudioFile (wav, file, zarnel::test::sineChannels ({ 0.3f }, 8000.0, 800), 8000.0, 16));

    int calls = 0;
    auto loader = std::make_unique<zarnel::ui::ClipLoader>();
    loader->onLoaded = [&] (std::shared_ptr<Clip>, const juce::String&) { ++calls; };
    loader->load (file);
    // The loader is destroyed before any message is pumped, so the callback can't have run by then
    // and a result can only turn up after its owner is gone.
    loader.reset();

    // With the loader gone there is no count of running loads to wait for, so the test pumps for a
    // fixed time.
    zarnel::test::pumpMessagesFor (500);
    EXPECT_EQ (calls, 0);
}

} // namespace
