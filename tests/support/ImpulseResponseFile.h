#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace zarnel::test
{

/** Writes a short mono impulse response (a decaying click train) as a 24-bit WAV file, the kind
    of file a sound names in "irPath". Returns false when the file cannot be written. */
inline bool writeImpulseResponseFile (const juce::File& file, double sampleRate = 48000.0, int length = 2400)
{
    juce::AudioBuffer<float> response (1, length);
    for (int i = 0; i < length; ++i)
        response.setSample (0, i, std::exp (-0.01f * (float) i) * ((i % 7) < 3 ? 1.0f : -0.6f));

    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (response, 0, length);
}

} // namespace zarnel::test
