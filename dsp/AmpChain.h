#pragma once

namespace zarnel
{

/** The amp designer's mono amplifier chain. The stages arrive with their own classes; until then
    the chain passes its input through. */
class AmpChain
{
public:
    /** The values the processor fills for every sub-block. */
    struct Settings
    {
    };

    AmpChain() = default;

    /** Sample rate of the chain (the oversampled rate); 0 or less is taken as 44100. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void setParams (const Settings& settings) noexcept;
    void process (float* samples, int count) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    Settings settings;
};

} // namespace zarnel
