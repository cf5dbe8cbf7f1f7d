#pragma once

// Writes audio files for the track player's tests: JUCE's own writers for WAV, AIFF, FLAC and
// Ogg Vorbis, Debian's lame for MP3 and libopusenc for Opus.

#include <juce_audio_formats/juce_audio_formats.h>

#include <opusenc.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zarnel::test
{

/** Each channel c holds amplitude[c] × sin(2π × frequency × t). */
inline juce::AudioBuffer<float> sineChannels (const std::vector<float>& amplitudes, double rate, int length,
                                              double frequency = 440.0)
{
    juce::AudioBuffer<float> buffer ((int) amplitudes.size(), length);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, amplitudes[(size_t) c]
                                        * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));

    return buffer;
}

/** Writes the buffer with one of JUCE's formats; false when any step fails. */
inline bool writeAudioFile (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& buffer,
                            double rate, int bits, int quality = 0)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        stream.get(), rate, (unsigned int) buffer.getNumChannels(), bits, {}, quality));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

/** Encodes the buffer as MP3 with lame (a WAV beside the target goes in); false on failure. */
inline bool writeMp3File (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    const auto wavFile = file.withFileExtension ("source.wav");
    juce::WavAudioFormat wav;

    if (! writeAudioFile (wav, wavFile, buffer, rate, 16))
        return false;

    file.deleteFile();
    juce::ChildProcess lame;
    const bool ran = lame.start (juce::StringArray { "lame", "--quiet", "-b", "128",
                                                     wavFile.getFullPathName(), file.getFullPathName() })
                     && lame.waitForProcessToFinish (60000) && lame.getExitCode() == 0;
    wavFile.deleteFile();
    return ran && file.existsAsFile();
}

/** Encodes the buffer as Ogg Opus with libopusenc at the buffer's rate; false on failure. */
inline bool writeOpusFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    file.deleteFile();
    const int channels = buffer.getNumChannels();
    OggOpusComments* comments = ope_comments_create();
    int error = 0;
    OggOpusEnc* encoder = ope_encoder_create_file (file.getFullPathName().toRawUTF8(), comments, (opus_int32) rate,
                                                   channels, channels > 2 ? 1 : 0, &error);
    bool ok = encoder != nullptr && error == OPE_OK;

    if (ok)
    {
        std::vector<float> interleaved ((size_t) (buffer.getNumSamples() * channels));

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[(size_t) (i * channels + c)] = buffer.getSample (c, i);

        ok = ope_encoder_write_float (encoder, interleaved.data(), buffer.getNumSamples()) == OPE_OK
             && ope_encoder_drain (encoder) == OPE_OK;
    }

    if (encoder != nullptr)
        ope_encoder_destroy (encoder);

    ope_comments_destroy (comments);
    return ok && file.existsAsFile();
}

} // namespace zarnel::test
