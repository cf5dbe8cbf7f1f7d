#pragma once

namespace zarnel
{

/** The noise gate of the "roruz" catalogue entry. */
class Roruz
{
public:
    /** The lookahead delay in samples: the time clamped to 0..10 ms, rounded half away from zero. */
    static int lookaheadSamples (double sampleRate, float lookaheadMs) noexcept;

    static constexpr float maxLookaheadMs = 10.0f;
};

} // namespace zarnel
