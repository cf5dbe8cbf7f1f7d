#pragma once

#include <vector>

namespace zarnel
{

/** The tuner engine. Until its pitch analysis arrives it decimates into its ring only. */
class Tuner
{
public:
    void prepare (double sampleRate);
    void pushSamples (const float* samples, int numSamples) noexcept;
    void setReferencePitch (float hz) noexcept;
    float getReferencePitch() const noexcept { return referencePitch; }

    int getDecimation() const noexcept { return decimation; }

private:
    float referencePitch = 440.0f;
    double sampleRate = 44100.0;
    int decimation = 4;
    std::vector<float> ring;
    int ringPos = 0;
    int decimationCounter = 0;
};

} // namespace zarnel
