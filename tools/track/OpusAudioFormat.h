#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace zarnel
{

/** Reads Ogg Opus files (".opus") through libopusfile: float samples at 48 kHz, the channel
    count of the first link. Read-only: there is no writer. */
class OpusAudioFormat : public juce::AudioFormat
{
public:
    OpusAudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return { 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always null: Opus is only read. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
};

} // namespace zarnel
