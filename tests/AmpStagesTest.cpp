/*
 * Feeds the amp chain's stages one sample at a time and compares their output or reported state
 * with closed-form values worked out in the tests. A new stage goes through prepare(), then
 * setParams() or setThreshold(), then process(). Smoothed values take their first settings at once
 * and glide to later ones, so the order of calls decides what a test sees. Frequency responses go
 * through measureGain(), which drives a stage with a test tone and returns a linear gain;
 * decibels() converts it where the expected value is in dB.
 */
#include "dsp/AmpChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using zarnel::AmpChain;

// Spelled out because M_PI is not part of standard C++.
constexpr double pi = 3.14159265358979323846;

/** Steady-state gain of a linear per-sample process at frequency hz (0 for DC, rate / 2 for
    Nyquist), measured by correlation over whole periods after a settling time. */
double measureGain (const std::function<float (float)>& process, double rate, double hz, float amplitude = 1.0f)
{
    // Half a second for transients and smoothers to die away; measuring earlier would mix them
    // into the result.
    const int settle = (int) (rate * 0.5);

    // A sampled sine is zero at every n for DC and for Nyquist (sin (pi * n)), so these two cases
    // use a constant or a sign-alternating input instead and read the last settled output.
    if (hz <= 0.0 || hz >= rate * 0.5)
    {
        const bool nyquist = hz > 0.0;
        float y = 0.0f;

        for (int n = 0; n < settle; ++n)
            y = process (nyquist && (n & 1) ? -amplitude : amplitude);

        // The absolute value drops the sign, so a stage that inverts the signal measures the same
        // gain as one that does not.
        return std::abs (y) / amplitude;
    }

    const double w = 2.0 * pi * hz / rate;

    for (int n = 0; n < settle; ++n)
        process (amplitude * (float) std::sin (w * n));

    // Over whole periods the product of sine and cosine sums to nearly nothing. The length is
    // rounded to full samples: 100 Hz at 48 kHz gives exactly 9600, 1040 Hz gives 923 instead of
    // 923.08, which leaves a small error.
    const int periods = 20;
    const int length = (int) std::lround (periods * rate / hz);
    double re = 0.0, im = 0.0;

    // n runs on from the settling loop, so the sine has no phase jump that would start a new
    // transient.
    for (int n = settle; n < settle + length; ++n)
    {
        const auto y = (double) process (amplitude * (float) std::sin (w * n));
        re += y * std::sin (w * n);
        im += y * std::cos (w * n);
    }

    // The squares of sine and cosine average 1/2, hence the factor 2. Combining both parts makes
    // the result independent of the phase shift through the stage.
    return 2.0 * std::sqrt (re * re + im * im) / length / amplitude;
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }

//==============================================================================
TEST (AmpInputGate, HoldsFortyMillisecondsThenDecaysAndSnapsToZero)
{
    const double rate = 48000.0;
    AmpChain::InputGate gate;
    gate.prepare (rate);
    gate.setThreshold (-20.0f);   // opens above 0.1, closes below 0.05
    // 40 ms at 48 kHz: 0.04 * 48000 = 1920 samples.
    EXPECT_EQ (gate.getHoldLength(), 1920);

    for (int n = 0; n < 4800; ++n)
        gate.process (0.5f);

    ASSERT_TRUE (gate.isOpen());

    // Both stay -1 until their event is seen, so the loop records the first sample of each.
    int belowClose = -1;
    int closedAt = -1;
    float previousGain = gate.getGain();
    // Decay per sample for a time constant of 80 ms: exp (-1 / 3840), about 0.99974.
    const double multiplier = std::exp (-1.0 / (rate * 0.08));

    // Falling from 1 to 1e-6 takes about 13.8 * 3840 = 53000 samples, or 1.1 s, so three seconds
    // end the loop only if the gain never reaches zero.
    for (int n = 0; n < (int) rate * 3 && gate.getGain() > 0.0f; ++n)
    {
        gate.process (0.0f);

        if (belowClose < 0 && gate.getEnvelope() < 0.05f)
            belowClose = n;

        if (closedAt < 0 && ! gate.isOpen())
            closedAt = n;

        // closedAt is set before this check, so the sample that closes the gate is already held to
        // the decay law.
        if (closedAt < 0)
        {
            ASSERT_GE (gate.getGain(), previousGain) << n;    // still rising while open or holding
        }
        else if (gate.getGain() > 0.0f)
        {
            ASSERT_NEAR (gate.getGain() / previousGain, multiplier, 1e-6) << n;
        }
        else
        {
            // The step to zero is allowed only where the next decayed value would have been under
            // 1e-6; the factor 1.0001 absorbs float rounding.
            ASSERT_LT (previousGain * multiplier, 1.0e-6 * 1.0001) << n;   // snapped below 1e-6
        }

        previousGain = gate.getGain();
    }

    ASSERT_GE (belowClose, 0);
    // The count starts at the first sample whose envelope is under 0.05: if that is sample b, the
    // gate must report closed at b + 1920.
    EXPECT_EQ (closedAt - belowClose, gate.getHoldLength());
    EXPECT_EQ (gate.getGain(), 0.0f);
}

TEST (AmpInputGate, InputBetweenTheThresholdsKeepsTheGateAsItIs)
{
    // 0.07 lies between the closing level 0.05 and the opening level 0.1, so the state must depend
    // on history alone. A freshly prepared gate is open, which is why just one of the two runs
    // needs silence first.
    for (bool startClosed : { false, true })
    {
        AmpChain::InputGate gate;
        gate.prepare (44100.0);
        gate.setThreshold (-20.0f);

        // Two seconds cover the hold and the decay of about 1.1 s, so the gain is down to zero
        // before the real input starts.
        if (startClosed)
            for (int n = 0; n < 44100 * 2; ++n)
                gate.process (0.0f);

        ASSERT_EQ (gate.isOpen(), ! startClosed);

        float out = 0.0f;

        for (int n = 0; n < 44100 * 2; ++n)
        {
            out = gate.process (0.07f);
            ASSERT_EQ (gate.isOpen(), ! startClosed) << n;
        }

        EXPECT_NEAR (out, startClosed ? 0.0f : 0.07f, 1e-6f) << startClosed;
    }
}

TEST (AmpInputGate, ResetOpensAndTheSwitchBypasses)
{
    AmpChain::InputGate gate;
    gate.prepare (48000.0);
    gate.setThreshold (-20.0f);

    for (int n = 0; n < 48000 * 2; ++n)
        gate.process (0.0f);

    // Proves that the gate is shut, so that the unchanged samples below come from the switch and
    // not from an open gate.
    ASSERT_FALSE (gate.isOpen());

    gate.setEnabled (false);
    for (float x : { 0.001f, -0.3f, 0.9f })
        EXPECT_EQ (gate.process (x), x);

    gate.setEnabled (true);
    // 0.001 is far below the threshold, so it comes through on the next sample only if reset()
    // restores both the open state and full gain.
    gate.reset();
    EXPECT_TRUE (gate.isOpen());
    EXPECT_FLOAT_EQ (gate.process (0.001f), 0.001f);
}

//==============================================================================
TEST (AmpBoost, OffPassesThroughWhileItsSmoothersKeepGliding)
{
    const double rate = 48000.0;
    const int offSamples = 600;

    AmpChain::Boost gliding;
    gliding.prepare (rate);
    // The first call after prepare() sets the smoothers at once: drive 1 + 40 * 0.3 = 13 and level
    // 1 for 0 dB. The second moves the targets, to drive 41 and a level of about 1.995 for 6 dB,
    // and the values glide there.
    gliding.setParams (false, 0.3f, 0.5f, 0.0f);
    gliding.setParams (false, 1.0f, 0.5f, 6.0f);

    for (int n = 0; n < offSamples; ++n)
    {
        const auto x = 0.5f * (float) std::sin (0.03 * n);
        ASSERT_EQ (gliding.process (x), x) << n;
    }

    // Where the two smoothers must have got to, from the one-pole law.
    const double c = 1.0 - std::exp (-1.0 / (rate * 0.015));
    // After N steps a one-pole has covered 1 - (1 - c)^N of its way. With a 15 ms constant of 720
    // samples, 600 steps cover 1 - exp (-600 / 720), about 0.565, which puts the drive near 28.8
    // and the level near 1.56.
    const double covered = 1.0 - std::pow (1.0 - c, offSamples);
    const double drive = 13.0 + (41.0 - 13.0) * covered;
    const double level = 1.0 + (std::pow (10.0, 6.0 / 20.0) - 1.0) * covered;
    EXPECT_NEAR (gliding.getDriveGain(), drive, 1e-3);
    EXPECT_NEAR (gliding.getLevelGain(), level, 1e-4);

    // Switched on, the boost continues from the glided values: its first sample matches a fresh
    // boost set straight to the values one step further on.
    const double next = 1.0 - std::pow (1.0 - c, offSamples + 1);
    AmpChain::Boost reference;
    reference.prepare (rate);
    // Inverts the parameter laws to reach a given gain: 601 steps give a drive of about 28.85, so
    // the parameter is 27.85 / 40, about 0.696. Being the first call after prepare(), it takes
    // effect without a glide.
    reference.setParams (true, (float) ((13.0 + 28.0 * next - 1.0) / 40.0), 0.5f,
                         (float) decibels (1.0 + (std::pow (10.0, 6.0 / 20.0) - 1.0) * next));
    gliding.setParams (true, 1.0f, 0.5f, 6.0f);

    const auto x = 0.8f;
    EXPECT_NEAR (gliding.process (x), reference.process (x), 1e-5);
    EXPECT_NEAR (gliding.getDriveGain(), reference.getDriveGain(), 1e-3);
}

//==============================================================================
TEST (AmpFilter, CutoffAndResonanceAreClamped)
{
    // The cutoff is held between 20 Hz and 0.45 of the sample rate, so 30000 Hz at 44.1 kHz
    // becomes 19845 Hz. Equal clamped cutoffs must give bit-identical output, hence the exact
    // comparison.
    struct Case { double rate; float cutoff, equivalent; };

    for (const auto& c : { Case { 44100.0, 5.0f, 20.0f }, Case { 44100.0, 30000.0f, 19845.0f },
                           Case { 48000.0, -100.0f, 20.0f }, Case { 48000.0, 1.0e6f, 21600.0f } })
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            AmpChain::Filter a, b;
            a.prepare (c.rate);
            b.prepare (c.rate);
            a.setParams (mode, c.cutoff, 0.5f);
            b.setParams (mode, c.equivalent, 0.5f);

            for (int n = 0; n < 256; ++n)
            {
                // The extra unit at sample 0 adds an impulse, which excites all frequencies and
                // not just the sine's.
                const auto x = (float) std::sin (0.7 * n) + (n == 0 ? 1.0f : 0.0f);
                ASSERT_EQ (a.process (x), b.process (x)) << c.cutoff << " mode " << mode << " n " << n;
            }
        }
    }

    // The damping follows 2 - 1.8 * resonance with the resonance clamped to 0..1: 0.5 gives 1.1,
    // and 3.0 ends at 0.2 like 1.0.
    struct ResoCase { float resonance, k; };

    for (const auto& c : { ResoCase { 1.0f, 0.2f }, ResoCase { 0.0f, 2.0f }, ResoCase { 0.5f, 1.1f },
                           ResoCase { 3.0f, 0.2f }, ResoCase { -1.0f, 2.0f } })
    {
        AmpChain::Filter filter;
        filter.setParams (1, 1000.0f, c.resonance);
        EXPECT_NEAR (filter.getDamping(), c.k, 1e-6f) << c.resonance;
    }
}

TEST (AmpFilter, ModeResponses)
{
    const double rate = 48000.0;
    const double fc = 1000.0;

    struct Case { int mode; float resonance; double hz, gain; };

    // In the three band-pass rows the damping runs from 2 down to 0.2, yet the gain at the cutoff
    // has to stay 2.
    const Case cases[] = {
        { 0, 0.5f, 0.0,          1.0 },   // low-pass: unity at DC
        { 0, 0.5f, rate / 2,     0.0 },   // and a zero at Nyquist
        { 7, 0.5f, 0.0,          1.0 },   // unknown modes act as low-pass
        { 2, 0.5f, 0.0,          0.0 },   // high-pass: zero at DC
        { 2, 0.5f, rate / 2,     1.0 },   // unity at Nyquist
        { 1, 0.0f, fc,           2.0 },   // band-pass: +6 dB at the cutoff, whatever the resonance
        { 1, 0.5f, fc,           2.0 },
        { 1, 1.0f, fc,           2.0 },
    };

    for (const auto& c : cases)
    {
        AmpChain::Filter filter;
        filter.prepare (rate);
        filter.setParams (c.mode, (float) fc, c.resonance);

        const auto gain = measureGain ([&] (float x) { return filter.process (x); }, rate, c.hz);
        EXPECT_NEAR (gain, c.gain, 2e-3) << "mode " << c.mode << " reso " << c.resonance << " at " << c.hz;
    }
}

//==============================================================================
TEST (AmpSpeakerFilter, OffPassesThroughAndOnBlocksDc)
{
    AmpChain::SpeakerFilter speaker;
    speaker.prepare (48000.0);
    speaker.setParams (0.3f, 0.8f);
    speaker.setEnabled (false);

    for (float x : { 0.0f, 0.25f, -1.0f, 3.0f })
        EXPECT_EQ (speaker.process (x), x);

    speaker.setEnabled (true);
    EXPECT_NEAR (measureGain ([&] (float x) { return speaker.process (x); }, 48000.0, 0.0), 0.0, 1e-4);
    // Clears what the DC run left in the filter, so the next measurement starts from rest.
    speaker.reset();
    // Around the peak the response is close to the peak gain times 0.95.
    const auto gain = measureGain ([&] (float x) { return speaker.process (x); }, 48000.0, 1600.0 - 700.0 * 0.8);
    // The tone sits at 1600 - 560 = 1040 Hz, and the upper bound is 1.75 + 1.5 + 0.8 = 4.05 dB, a
    // linear gain of about 1.59.
    EXPECT_GT (decibels (gain), 0.0);
    EXPECT_LT (decibels (gain), 2.5 * 0.7 + 1.5 + 0.8);
}

//==============================================================================
TEST (AmpPreamp, TotalGainLawAndClampedChoices)
{
    const float voiceGainDb[] = { 24.0f, 42.0f, 56.0f, 68.0f };

    // Voice -1 has to act as 0 and voices 5 to 9 as 3; stage counts outside 1 to 4 and a drive of
    // 1.5 are clamped in the same way.
    for (int voice = -1; voice <= 9; voice += 2)
    {
        for (int stages = 0; stages <= 7; ++stages)
        {
            for (float drive : { 0.0f, 0.35f, 1.0f, 1.5f })
            {
                AmpChain::Preamp preamp;
                preamp.prepare (48000.0);
                preamp.reset();
                preamp.setParams (voice, drive, stages, 0.2f, 0.35f);
                // With a reset before setParams(), one silent sample is enough for the stage gain
                // to stand at its new value instead of gliding there.
                preamp.process (0.0f);

                const int n = std::clamp (stages, 1, 4);
                const float g = voiceGainDb[std::clamp (voice, 0, 3)];
                // Total gain grows with the stage count and is split evenly between stages. Voice
                // 1 with drive 0.35 and 3 stages gives 0.35 * 42 * 1.2 = 17.64 dB, or 5.88 dB per
                // stage.
                const double expectedDb = std::clamp (drive, 0.0f, 1.0f) * g * (0.2 * n + 0.6);

                EXPECT_EQ (preamp.getStageCount(), n);
                EXPECT_NEAR (n * decibels (preamp.getStageGain()), expectedDb, 1e-3)
                    << "voice " << voice << " stages " << stages << " drive " << drive;
            }
        }
    }
}

TEST (AmpPreamp, StageCountChangeGlidesOverFifteenMilliseconds)
{
    const double rate = 48000.0;
    AmpChain::Preamp preamp;
    preamp.prepare (rate);
    preamp.reset();
    preamp.setParams (1, 1.0f, 2, 0.2f, 0.35f);
    preamp.process (0.0f);

    // Two stages share 42 dB, 21 dB each (gain 11.2); four share 58.8 dB, 14.7 dB each (gain 5.4).
    // The gain per stage falls although the total rises.
    const double from = std::pow (10.0, 42.0 / 2.0 / 20.0);
    const double to = std::pow (10.0, 42.0 * 1.4 / 4.0 / 20.0);
    ASSERT_NEAR (preamp.getStageGain(), from, 1e-4);

    preamp.setParams (1, 1.0f, 4, 0.2f, 0.35f);

    for (int n = 0; n < (int) (rate * 0.015); ++n)
        preamp.process (0.0f);

    // 720 samples are one time constant, so 1 - 1/e, about 63 %, of the way must be done. Dividing
    // by to - from makes this hold for a falling gain too.
    EXPECT_NEAR ((preamp.getStageGain() - from) / (to - from), 1.0 - std::exp (-1.0), 2e-3);
}

TEST (AmpPreamp, SilenceStaysSilentAndDcIsRemoved)
{
    AmpChain::Preamp preamp;
    preamp.prepare (48000.0);
    // The largest total gain, 68 * 1.4 = 95.2 dB, so the smallest offset created inside the stages
    // would show up in the silent output.
    preamp.setParams (3, 1.0f, 4, 0.5f, 1.0f);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (preamp.process (0.0f), 0.0f);

    float y = 1.0f;
    for (int n = 0; n < 48000 * 3; ++n)
        y = preamp.process (0.05f);

    EXPECT_LT (std::abs (y), 1e-4f);

    // With drive 0 every stage has unity gain.
    preamp.setParams (0, 0.0f, 3, 0.0f, 0.0f);
    // Without the reset the gain would still be gliding down from 23.8 dB per stage, about 15.5,
    // when it is read one sample later.
    preamp.reset();
    preamp.setParams (0, 0.0f, 3, 0.0f, 0.0f);
    preamp.process (0.0f);
    EXPECT_FLOAT_EQ (preamp.getStageGain(), 1.0f);
}

//==============================================================================
TEST (AmpToneStack, HalfwayIsFlatWhateverTheMidFrequency)
{
    for (float midFreq : { 0.0f, 0.45f, 1.0f })
    {
        AmpChain::ToneStack tone;
        tone.prepare (48000.0);
        tone.setParams (0.5f, 0.5f, 0.5f, midFreq);

        for (int n = 0; n < 2000; ++n)
        {
            // At 48 kHz the two sines lie near 2827 Hz and 84 Hz, so a band that is not flat at
            // 0.5 would show at either end.
            const auto x = (float) (std::sin (0.37 * n) * 0.8 + std::sin (0.011 * n) * 0.2);
            ASSERT_NEAR (tone.process (x), x, 1e-5f) << midFreq << " " << n;
        }
    }
}

TEST (AmpToneStack, BandGainsAtTheirExtremes)
{
    const double rate = 48000.0;

    // Bass and treble follow 24 * (x - 0.5) dB, so 0.75 gives +6; mid follows 18 * (x - 0.5) dB.
    // The mid frequency is 400 + 1600 * midFreq Hz, so 0.5 is centred on 1200 Hz. The shelves are
    // measured at DC and Nyquist, where they reach their full gain.
    struct Case { float bass, mid, treble, midFreq; double hz, dB; };

    const Case cases[] = {
        { 1.0f, 0.5f, 0.5f, 0.45f, 0.0,      12.0 },
        { 0.0f, 0.5f, 0.5f, 0.45f, 0.0,     -12.0 },
        { 0.5f, 0.5f, 1.0f, 0.45f, rate / 2, 12.0 },
        { 0.5f, 0.5f, 0.0f, 0.45f, rate / 2,-12.0 },
        { 0.5f, 1.0f, 0.5f, 0.5f,  1200.0,    9.0 },
        { 0.5f, 0.0f, 0.5f, 1.0f,  2000.0,   -9.0 },
        { 0.5f, 1.0f, 0.5f, 0.0f,   400.0,    9.0 },
        { 0.75f, 0.5f, 0.5f, 0.45f, 0.0,      6.0 },
    };

    for (const auto& c : cases)
    {
        AmpChain::ToneStack tone;
        tone.prepare (rate);
        tone.setParams (c.bass, c.mid, c.treble, c.midFreq);

        const auto gain = measureGain ([&] (float x) { return tone.process (x); }, rate, c.hz);
        EXPECT_NEAR (decibels (gain), c.dB, 0.02) << c.bass << " " << c.mid << " " << c.treble << " at " << c.hz;
    }
}

//==============================================================================
TEST (AmpPowerAmp, SagLowersTheDriveOfALoudInput)
{
    struct Case { float power, sag; };

    for (const auto& c : { Case { 0.4f, 0.0f }, Case { 0.4f, 1.0f }, Case { 1.0f, 1.0f }, Case { 1.0f, 0.5f },
                           Case { 0.0f, 0.25f }, Case { 2.0f, -1.0f } })
    {
        AmpChain::PowerAmp amp;
        amp.prepare (48000.0);
        // Presence and depth at 0.5 are flat, which leaves the constant input to the sag and the
        // tanh alone.
        amp.setParams (c.power, c.sag, 0.5f, 0.5f);

        float y = 0.0f;
        for (int n = 0; n < 48000; ++n)
            y = amp.process (1.0f);    // the sag envelope settles at 1

        const double power = std::clamp (c.power, 0.0f, 1.0f);
        const double sag = std::clamp (c.sag, 0.0f, 1.0f);
        const double drive = 1.0 + 7.0 * power;
        // Full sag halves the input once the envelope is at 1. Power 0.4 gives drive 3.8, so the
        // output is tanh (1.9) / sqrt (3.8), about 0.49, against 0.51 without sag.
        EXPECT_NEAR (y, std::tanh ((1.0 - sag * 0.5) * drive) / std::sqrt (drive), 1e-5)
            << c.power << " " << c.sag;
        // The reported drive leaves the sag out, so it stays at 3.8 in that example.
        EXPECT_NEAR (amp.getDriveGain(), drive, 1e-6);
    }
}

TEST (AmpPowerAmp, DepthAndPresenceBands)
{
    const double rate = 48000.0;

    struct Case { float presence, depth; double hz, dB; };

    for (const auto& c : { Case { 0.5f, 1.0f, 100.0, 7.0 }, Case { 0.5f, 0.0f, 100.0, -7.0 },
                           Case { 1.0f, 0.5f, rate / 2, 8.0 }, Case { 0.0f, 0.5f, rate / 2, -8.0 } })
    {
        AmpChain::PowerAmp amp;
        amp.prepare (rate);
        amp.setParams (0.0f, 0.0f, c.presence, c.depth);   // drive 1, no sag

        // An amplitude of 0.001 keeps tanh practically linear (its relative error is about x * x /
        // 3), so the measured gain is that of the two bands.
        const auto gain = measureGain ([&] (float x) { return amp.process (x); }, rate, c.hz, 1.0e-3f);
        EXPECT_NEAR (decibels (gain), c.dB, 0.02) << c.presence << " " << c.depth;
    }
}

} // namespace
