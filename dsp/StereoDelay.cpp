/*
 * Adds echoes to a stereo signal from two delay lines, with the type choosing how the lines are
 * read, filtered and fed back. setRate derives what depends on the sample rate, setParams turns
 * the settings into targets and coefficients, and process glides towards them one sample at a
 * time. Within a sample the order is fixed: read the lines, filter the echoes, write input plus
 * feedback, then mix the output. The rate must be set before the parameters, and reset comes last
 * because it takes the delay from the stored time.
 */
#include "dsp/StereoDelay.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    /** Limits v to lo..hi; NaN gives lo. */
    template <typename T>
    T clampOrLow (T v, T lo, T hi) noexcept
    {
        // Written as a negated comparison so that a NaN, which fails every comparison, also takes
        // this branch.
        if (! (v >= lo))
            return lo;

        return v > hi ? hi : v;
    }

    float onePoleFromFrequency (double frequency, double sampleRate) noexcept
    {
        // Staying below half the rate keeps the cutoff meaningful at low sample rates. For
        // example, 120 Hz at 44100 Hz gives a coefficient of about 0.017.
        const auto f = clampOrLow (frequency, 1.0, 0.49 * sampleRate);
        return (float) (1.0 - std::exp (-twoPi * f / sampleRate));
    }

    double fractionalPart (double x) noexcept
    {
        return x - std::floor (x);
    }

    constexpr float tapeDrive = 1.4f;
    constexpr float analogDrive = 1.2f;
} // namespace

StereoDelay::StereoDelay() noexcept
{
    setRate (44100.0, 2.5);
    setParams (Params());
    reset();
}

void StereoDelay::setRate (double newSampleRate, double maxSeconds) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxDelay = std::max (maxSeconds, 0.1) * sampleRate;
    // NaN compares unequal to every tone, so the next setParams cannot take its early return and
    // designs the filters for the new rate.
    toneDesignedFor = std::numeric_limits<float>::quiet_NaN();

    lfo1Increment = 0.55 / sampleRate;
    lfo2Increment = 6.3 / sampleRate;
    noiseCoefficient = (float) (1.0 - std::exp (-twoPi * 1.0 / sampleRate));

    const auto highPass = onePoleFromFrequency (120.0, sampleRate);

    for (auto& f : filters)
        f.highPassCoefficient = highPass;

    // The flag and the coefficient must change together, since setParams recomputes the glide only
    // when the flag differs.
    glideIsTapeGroup = false;
    glide = glideCoefficient (false);

    const auto smoothing = (float) (1.0 - std::exp (-1.0 / (0.015 * sampleRate)));
    feedbackSmoother.coefficient = smoothing;
    mixSmoother.coefficient = smoothing;
    feedbackSmoother.initialised = false;
    mixSmoother.initialised = false;
}

void StereoDelay::prepare (double newSampleRate, double maxSeconds)
{
    setRate (newSampleRate, maxSeconds);

    // Room for the reverse heads, which reach back 2 x delay + 2 samples, and the cubic taps.
    const auto length = std::max (1, 16 + (int) (2.0 * maxDelay)) + 8;

    for (auto& line : lines)
        line.prepare (length);

    // Settings made before prepare are replaced here, so a caller has to pass its own again
    // afterwards.
    Params defaults;
    defaults.type = digital;
    defaults.timeMs = 380.0f;
    defaults.feedback = 0.35f;
    defaults.tone = 0.5f;
    defaults.mix = 0.3f;
    defaults.mod = 0.2f;
    setParams (defaults);
    reset();
}

double StereoDelay::glideCoefficient (bool tapeOrAnalog) const noexcept
{
    const auto seconds = tapeOrAnalog ? 0.220 : 0.050;
    return 1.0 - std::exp (-1.0 / (seconds * sampleRate));
}

double StereoDelay::delaySamplesForTime (float timeMs) const noexcept
{
    // For example, 380 ms at 44100 Hz is 16758 samples. The lower limit of 1 also keeps the
    // division by the delay in process finite.
    return clampOrLow ((double) timeMs * 0.001 * sampleRate, 1.0, maxDelay);
}

void StereoDelay::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& f : filters)
    {
        f.toneState = 0.0f;
        f.secondState = 0.0f;
        f.highPassState = 0.0f;
    }

    // The stored time is in milliseconds; the delay state is in samples.
    delayTarget = delaySamplesForTime (params.timeMs);
    delay = delayTarget;

    feedbackSmoother.initialised = false;
    mixSmoother.initialised = false;

    lfo1Phase = 0.0;
    lfo2Phase = 0.3;
    noise = 0.0f;
    reversePhase = 0.0;
}

void StereoDelay::setParams (Params newParams) noexcept
{
    newParams.type = clampOrLow (newParams.type, (int) digital, (int) reverse);
    // The lower limit of one sample is applied in samples (a time of 0 ms gives 1 sample).
    newParams.timeMs = clampOrLow (newParams.timeMs, 0.0f, (float) (1000.0 * maxDelay / sampleRate));
    newParams.feedback = clampOrLow (newParams.feedback, 0.0f, 1.0f);
    newParams.tone = clampOrLow (newParams.tone, 0.0f, 1.0f);
    newParams.mix = clampOrLow (newParams.mix, 0.0f, 1.0f);
    newParams.mod = clampOrLow (newParams.mod, 0.0f, 1.0f);
    params = newParams;

    feedbackSmoother.setTarget (params.feedback);
    mixSmoother.setTarget (params.mix);

    const bool tapeGroup = params.type == tape || params.type == analog;

    // The glide depends only on the rate and this grouping, so the exponential is not computed
    // again for other changes.
    if (tapeGroup != glideIsTapeGroup)
    {
        glideIsTapeGroup = tapeGroup;
        glide = glideCoefficient (tapeGroup);
    }

    delayTarget = delaySamplesForTime (params.timeMs);

    // The engine passes the settings every block: the tone filters are designed again only
    // when the tone, or whether the type is analog, moved.
    const bool analogTone = params.type == analog;

    // Everything below this return is skipped when the tone is unchanged, so work needed on every
    // call belongs above it.
    if (params.tone == toneDesignedFor && analogTone == toneDesignedAnalog)
        return;

    toneDesignedFor = params.tone;
    toneDesignedAnalog = analogTone;

    // Sweeps three octaves evenly by ear: tone 0 gives 1500 Hz, 0.5 about 4243 Hz and 1 gives
    // 12000 Hz.
    const auto base = 1500.0 * std::pow (8.0, (double) params.tone);
    float toneCoefficient, secondCoefficient;

    if (params.type == analog)
    {
        // Analog stops at 3200 Hz, so tones above about 0.36 all sound the same. The second stage
        // then sits at 4160 Hz.
        const auto f = std::min (3200.0, base);
        toneCoefficient = onePoleFromFrequency (f, sampleRate);
        secondCoefficient = onePoleFromFrequency (1.3 * f, sampleRate);
    }
    else
    {
        toneCoefficient = onePoleFromFrequency (base, sampleRate);
        // The second stage runs only for analog, so its old value can stay; switching to analog
        // changes toneDesignedAnalog and forces a new design.
        secondCoefficient = filters[0].secondCoefficient;
    }

    for (auto& f : filters)
    {
        f.toneCoefficient = toneCoefficient;
        f.secondCoefficient = secondCoefficient;
    }
}

void StereoDelay::process (float* left, float* right, int numSamples) noexcept
{
    if (left == nullptr || right == nullptr || numSamples <= 0)
        return;

    const int type = params.type;
    const bool tapeGroup = type == tape || type == analog;
    // Full feedback may exceed unity for tape and analog because their tanh bounds the loop; the
    // other types have no limiter and must stay below 1.
    const float feedbackScale = tapeGroup ? 1.02f : 0.95f;
    const double mod = params.mod;
    const double rate = sampleRate;
    auto& lineL = lines[0];
    auto& lineR = lines[1];
    auto& filterL = filters[0];
    auto& filterR = filters[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float fb = feedbackSmoother.next() * feedbackScale;
        const float mix = mixSmoother.next();

        delay += glide * (delayTarget - delay);

        double offset = 0.0;

        if (type == tape)
        {
            const float r = random.nextSigned();
            noise += noiseCoefficient * (r - noise);

            const double wow = std::sin (twoPi * lfo1Phase);
            const double flutter = std::sin (twoPi * lfo2Phase);
            lfo1Phase = fractionalPart (lfo1Phase + lfo1Increment);
            lfo2Phase = fractionalPart (lfo2Phase + lfo2Increment);

            // At full mod and 44100 Hz the wow swings about 154 samples and the flutter about 11.
            // The factor 6 lifts the noise, which its 1 Hz low-pass leaves very small.
            offset = ((wow + 6.0 * (double) noise) * 0.0035 * rate + flutter * 0.00025 * rate) * mod;
        }
        else if (type != reverse && mod > 0.0)
        {
            offset = std::sin (twoPi * lfo1Phase) * mod * 0.0012 * rate;
            lfo1Phase = fractionalPart (lfo1Phase + lfo1Increment);
        }

        float echoL, echoR;

        if (type == reverse)
        {
            // One cycle lasts delay samples, during which a head's distance grows by 2 x delay.
            // That is 2 samples per sample while the line advances by 1, so the audio plays
            // backwards at its normal speed.
            reversePhase = fractionalPart (reversePhase + 1.0 / delay);

            const double phaseA = reversePhase;
            const double phaseB = fractionalPart (reversePhase + 0.5);
            const auto positionA = (float) (2.0 * delay * phaseA + 2.0);
            const auto positionB = (float) (2.0 * delay * phaseB + 2.0);
            // The two weights sum to 1, and each is zero where its own head jumps back to the
            // start, which hides the jump.
            const auto weightA = (float) (0.5 - 0.5 * std::cos (twoPi * phaseA));
            const auto weightB = (float) (0.5 - 0.5 * std::cos (twoPi * phaseB));

            echoL = lineL.readCubic (positionB) * weightB + lineL.readCubic (positionA) * weightA;
            echoR = lineR.readCubic (positionB) * weightB + lineR.readCubic (positionA) * weightA;
        }
        else
        {
            // readCubic keeps every read between delay 1 and mask - 4.
            const auto delayL = (float) std::max (1.0, delay + offset);
            // The right channel moves the opposite way and less far, which widens the image: an
            // offset of 50 becomes -30. Ping pong reads both lines alike.
            const auto delayR = type == pingPong ? delayL
                                                 : (float) std::max (1.0, delay - 0.6 * offset);

            echoL = lineL.readCubic (delayL);
            echoR = lineR.readCubic (delayR);
        }

        filterL.toneState += filterL.toneCoefficient * (echoL - filterL.toneState);
        filterR.toneState += filterR.toneCoefficient * (echoR - filterR.toneState);
        float wetL = filterL.toneState;
        float wetR = filterR.toneState;

        if (type == tape)
        {
            // The state follows the content below 120 Hz, and subtracting it leaves the
            // high-passed signal. Dividing by the drive after tanh keeps quiet echoes at unity
            // gain and limits tape to about 0.71.
            filterL.highPassState += filterL.highPassCoefficient * (wetL - filterL.highPassState);
            filterR.highPassState += filterR.highPassCoefficient * (wetR - filterR.highPassState);
            wetL = std::tanh (tapeDrive * (wetL - filterL.highPassState)) / tapeDrive;
            wetR = std::tanh (tapeDrive * (wetR - filterR.highPassState)) / tapeDrive;
        }
        else if (type == analog)
        {
            filterL.secondState += filterL.secondCoefficient * (wetL - filterL.secondState);
            filterR.secondState += filterR.secondCoefficient * (wetR - filterR.secondState);
            wetL = std::tanh (analogDrive * filterL.secondState) / analogDrive;
            wetR = std::tanh (analogDrive * filterR.secondState) / analogDrive;
        }

        const float inL = left[i];
        const float inR = right[i];

        if (type == pingPong)
        {
            // The input enters the left line only, as a mono sum, and each line feeds the other.
            // The first echo is on the left, the next on the right one delay later and scaled by
            // fb.
            lineL.write ((inL + inR) * 0.5f + fb * wetR);
            lineR.write (fb * wetL);
        }
        else
        {
            lineL.write (inL + fb * wetL);
            lineR.write (inR + fb * wetR);
        }

        if (tapeGroup)
        {
            left[i] = inL + mix * wetL;
            right[i] = inR + mix * wetR;
        }
        else
        {
            // These types output the unfiltered echo, so the tone filter is first heard on the
            // second repeat, after one pass through the loop.
            left[i] = inL + mix * echoL;
            right[i] = inR + mix * echoR;
        }
    }
}

} // namespace zarnel
