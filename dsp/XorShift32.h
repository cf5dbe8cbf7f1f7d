#pragma once

#include <cstdint>

namespace zarnel
{

/** The xorshift32 random source that the noisy effects share.

    One step is x ^= x << 13; x ^= x >> 17; x ^= x << 5 on an unsigned 32-bit state. Each
    owner seeds its own source once, at construction, with its own fixed non-zero seed and
    never reseeds it: its sequence runs on across prepare and reset. A zero state would stay
    zero for ever, so the seed must not be 0.

    Plain value type, allocation-free, safe on the audio thread.
*/
class XorShift32
{
public:
    explicit constexpr XorShift32 (std::uint32_t seed) noexcept : state (seed) {}

    /** One xorshift32 step of a state. */
    static constexpr std::uint32_t step (std::uint32_t x) noexcept
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }

    /** Advances the state by one step and returns the new state. */
    std::uint32_t nextState() noexcept
    {
        state = step (state);
        return state;
    }

    /** Advances the state and returns it read as a signed 32-bit integer times 2^-31, a value
        in [-1, 1). In single precision the 64 largest states would round up to exactly 1, so
        they are returned as the largest float below 1 instead. */
    float nextSigned() noexcept
    {
        const auto value = (float) toSigned (nextState()) * 4.656612873077392578125e-10f; // 2^-31
        return value < largestBelowOne ? value : largestBelowOne;
    }

    /** Advances the state and returns the uniform draw (r + 1) / 2 of nextSigned's value r,
        computed without rounding up to 1: always in [0, 1). */
    float nextUnit() noexcept
    {
        const auto value = (float) (nextState() ^ 0x80000000u) * 2.3283064365386962890625e-10f; // 2^-32
        return value < largestBelowOne ? value : largestBelowOne;
    }

    /** The current state (the value that the last draw came from). */
    std::uint32_t getState() const noexcept { return state; }

private:
    static constexpr float largestBelowOne = 0.999999940395355224609375f; // 1 - 2^-24

    static constexpr std::int32_t toSigned (std::uint32_t x) noexcept
    {
        // Two's complement reading without relying on implementation-defined conversion.
        return x < 0x80000000u ? (std::int32_t) x : (std::int32_t) (x - 0x80000000u) - 0x7fffffff - 1;
    }

    std::uint32_t state;
};

} // namespace zarnel
