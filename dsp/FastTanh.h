#pragma once

namespace zarnel::tanhApproximation
{

/** The rational tanh approximation behind zarnel::fastTanh.

    Deliberately static: the amp's AVX2 loops compile their own copy, which must never be merged
    with (and then run in place of) the baseline copy of another source file. */
static inline float evaluate (float x) noexcept
{
    constexpr float limit = 7.90531110763549805f; // beyond it the result rounds to +-1

    x = x > limit ? limit : x;
    x = x < -limit ? -limit : x;

    const float x2 = x * x;
    float p = -2.76076847742355e-16f;
    p = p * x2 + 2.00018790482477e-13f;
    p = p * x2 - 8.60467152213735e-11f;
    p = p * x2 + 5.12229709037114e-08f;
    p = p * x2 + 1.48572235717979e-05f;
    p = p * x2 + 6.37261928875436e-04f;
    p = p * x2 + 4.89352455891786e-03f;

    float q = 1.19825839466702e-06f;
    q = q * x2 + 1.18534705686654e-04f;
    q = q * x2 + 2.26843463243900e-03f;
    q = q * x2 + 4.89352518554385e-03f;

    // Near zero tanh x rounds to x. Both are computed and one chosen, so loops vectorise.
    const float ratio = x * p / q;
    return __builtin_fabsf (x) < 0.0004f ? x : ratio;
}

} // namespace zarnel::tanhApproximation
