/*
 * Decodes Ogg Opus into JUCE's float buffers by letting libopusfile pull its bytes from a
 * juce::InputStream through three callbacks. createReaderFor hands out a reader only if its
 * constructor could open the stream; readSamples then decodes piece by piece, spreads the
 * interleaved result over the destination channels and fills what is missing with silence.
 * nextSample tracks the decoder's position, so consecutive reads go on without a seek.
 */
#include "tools/track/OpusAudioFormat.h"

#include <opusfile.h>

#include <algorithm>
#include <vector>

namespace zarnel
{

namespace
{
constexpr int opusRate = 48000;

int readStream (void* stream, unsigned char* data, int bytes)
{
    return static_cast<juce::InputStream*> (stream)->read (data, (size_t) std::max (0, bytes));
}

int seekStream (void* stream, opus_int64 offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (stream);
    juce::int64 target = offset;

    if (whence == SEEK_CUR)
        target += in->getPosition();
    else if (whence == SEEK_END)
    {
        // getTotalLength is negative when the stream doesn't know its size, and then there is no
        // end to count from.
        const auto length = in->getTotalLength();

        if (length < 0)
            return -1;

        target += length;
    }

    return target >= 0 && in->setPosition (target) ? 0 : -1;
}

opus_int64 tellStream (void* stream)
{
    return static_cast<juce::InputStream*> (stream)->getPosition();
}

class OpusReader : public juce::AudioFormatReader
{
public:
    explicit OpusReader (juce::InputStream* in)
        : AudioFormatReader (in, "Opus file")
    {
        // The close callback is null because the base class owns the stream and deletes it;
        // op_free must leave it alone.
        const OpusFileCallbacks callbacks { readStream, seekStream, tellStream, nullptr };
        int error = 0;
        file = op_open_callbacks (in, &callbacks, nullptr, 0, &error);

        if (file == nullptr)
            return;

        const auto total = op_pcm_total (file, -1);
        const int channels = op_channel_count (file, -1);

        // Without a length or channels, opened stays false and createReaderFor drops the reader;
        // the destructor still frees the file.
        if (total < 0 || channels <= 0)
            return;

        sampleRate = opusRate;
        lengthInSamples = total;
        numChannels = (unsigned int) channels;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        opened = true;
    }

    ~OpusReader() override
    {
        if (file != nullptr)
            op_free (file);
    }

    bool isOpen() const noexcept { return opened; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes the part past the end and shortens numSamples to match: with 100000 samples in
        // the file, a read of 8192 from 96000 keeps 4000 and clears 4192.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        if (startSampleInFile != nextSample)
        {
            if (op_pcm_seek (file, startSampleInFile) != 0)
                return false;

            nextSample = startSampleInFile;
        }

        int done = 0;

        while (done < numSamples)
        {
            const int channels = std::max (1, op_channel_count (file, -1));
            const int wanted = std::min (numSamples - done, 5760); // 120 ms, the longest Opus frame
            interleaved.resize ((size_t) (wanted * channels));

            // Returns samples per channel, often fewer than asked for, hence the loop and the step
            // by got.
            const int got = op_read_float (file, interleaved.data(), (int) interleaved.size(), nullptr);

            if (got == OP_HOLE)
                continue; // a gap in the data: decoding resumes after it

            if (got < 0)
                return false;

            if (got == 0)
                break; // the stream ended before its stated length: silence follows

            // Looked up after the read: a chained file can change its channel count between links,
            // and the data is interleaved by that of the link just read.
            const int linkChannels = std::max (1, op_channel_count (file, op_current_link (file)));

            for (int c = 0; c < numDestChannels; ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;

                auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done;
                // A destination beyond the link's channels repeats its last one: for mono, min (1,
                // 0) = 0 feeds the right side too.
                const int source = std::min (c, linkChannels - 1);

                for (int i = 0; i < got; ++i)
                    dest[i] = interleaved[(size_t) (i * linkChannels + source)];
            }

            done += got;
            nextSample += got;
        }

        for (int c = 0; c < numDestChannels; ++c)
            if (destChannels[c] != nullptr && done < numSamples)
                std::fill_n (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer + done,
                             numSamples - done, 0.0f);

        return true;
    }

private:
    OggOpusFile* file = nullptr;
    bool opened = false;
    juce::int64 nextSample = 0;
    std::vector<float> interleaved;
};
} // namespace

OpusAudioFormat::OpusAudioFormat()
    : AudioFormat ("Opus file", ".opus")
{
}

juce::AudioFormatReader* OpusAudioFormat::createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails)
{
    if (in == nullptr)
        return nullptr;

    auto reader = std::make_unique<OpusReader> (in);

    if (reader->isOpen())
        return reader.release();

    // The base destructor deletes input, so clearing it here leaves the stream with the caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* OpusAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                           const juce::StringPairArray&, int)
{
    return nullptr;
}

} // namespace zarnel
