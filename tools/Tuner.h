#pragma once

#include <atomic>
#include <vector>

namespace zarnel::test
{
struct TunerInternals;
}

namespace zarnel
{

/** The tuner engine: low-passes and decimates the input to about 11025 Hz, keeps the last two
    largest lags of it and, every hop of about 20 ms, runs a difference-function pitch analysis
    with cumulative-mean normalisation. A frequency is published once two successive estimates
    agree within 30 cents. pushSamples runs on the audio thread and allocates nothing; the
    reading crosses to the message thread through a sequence counter. */
class Tuner
{
public:
    /** One published result. An invalid reading has frequency 0. */
    struct Reading
    {
        bool valid = false;
        float frequency = 0.0f;
    };

    /** The sequence-counted cell that carries a reading from one writer to any reader. */
    class PublishedReading
    {
    public:
        /** Writer side, in this order; publish does all three. */
        void beginWrite() noexcept { sequence.fetch_add (1); }
        void store (Reading r) noexcept
        {
            valid.store (r.valid);
            frequency.store (r.frequency);
        }
        void endWrite() noexcept { sequence.fetch_add (1); }
        void publish (Reading r) noexcept
        {
            beginWrite();
            store (r);
            endWrite();
        }

        /** Up to 8 tries, skipping odd or changed sequences; then whatever is there. */
        Reading read() const noexcept;

    private:
        std::atomic<unsigned int> sequence { 0 };
        std::atomic<bool> valid { false };
        std::atomic<float> frequency { 0.0f };
    };

    Tuner() = default;

    /** Sizes and clears everything and publishes an invalid reading (audio stopped). */
    void prepare (double sampleRate);

    /** Filters, decimates, stores and analyses; nothing for a null pointer, a count of 0 or less
        or before the first prepare. */
    void pushSamples (const float* samples, int numSamples) noexcept;

    /** Stores concert A clamped to 430..450 Hz. */
    void setReferencePitch (float hz) noexcept;
    float getReferencePitch() const noexcept { return referencePitch.load(); }

    /** The latest published reading (message thread). */
    Reading getReading() const noexcept { return published.read(); }

    double getSampleRate() const noexcept { return sampleRate; }
    double getAnalysisRate() const noexcept { return analysisRate; }
    int getDecimation() const noexcept { return decimation; }
    int getMaxLag() const noexcept { return maxLag; }
    int getWindow() const noexcept { return window; }
    int getHop() const noexcept { return hop; }

private:
    friend struct zarnel::test::TunerInternals;

    void analyse() noexcept;
    void fail() noexcept;

    double sampleRate = 44100.0;
    double analysisRate = 11025.0;
    int decimation = 1;
    int maxLag = 0;
    int window = 0;
    int hop = 0;
    int writeIndex = 0;
    int filled = 0;
    int hopCount = 0;
    int decimationCount = 0;
    float decimationSum = 0.0f;
    float filterState = 0.0f;
    float filterCoefficient = 0.0f;
    float candidate = 0.0f;
    int agreementCount = 0;
    std::vector<float> history;
    std::vector<float> frame;
    std::vector<double> work; // the frame in double precision for the difference function
    std::vector<float> normalisedDifference;
    std::atomic<float> referencePitch { 440.0f };
    PublishedReading published;
};

} // namespace zarnel
