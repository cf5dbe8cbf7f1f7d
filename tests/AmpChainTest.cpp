/*
 * Checks AmpChain mainly by comparing whole renders: one chain against another, against its stages
 * wired by hand, or against its own sample-by-sample path. A synthetic signal is fed in short
 * steps, with setParams called before the audio of each step and prepare called once before the
 * first. Chains that must behave identically are compared bit for bit, while the hand-wired and
 * per-sample references get a small tolerance because their arithmetic may round differently. The
 * chains are local to each test, so no audio state passes between tests. The last part repeats the
 * block comparison for the vector kernel paths that the processor offers, and checks how a path is
 * chosen.
 */
#include "dsp/AmpChain.h"
#include "dsp/RbjDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <vector>

namespace
{

using zarnel::AmpChain;

// Three sines weighted 0.6, 0.3 and 0.1. The weights add up to 1, so no sample exceeds amplitude
// apart from rounding. The same arguments give the same samples, which is what lets separately
// rendered signals be compared exactly.
std::vector<float> guitarLike (int count, double rate, float amplitude)
{
    std::vector<float> x ((size_t) count);

    for (int n = 0; n < count; ++n)
    {
        const double t = n / rate;
        x[(size_t) n] = amplitude * (float) (0.6 * std::sin (2.0 * 3.14159265358979 * 110.0 * t)
                                             + 0.3 * std::sin (2.0 * 3.14159265358979 * 331.0 * t)
                                             + 0.1 * std::sin (2.0 * 3.14159265358979 * 1763.0 * t));
    }

    return x;
}

/** Runs the chain the way the processor does: setParams, then up to 32 samples. */
std::vector<float> render (AmpChain& chain, const AmpChain::Settings& settings, std::vector<float> samples)
{
    // The samples were taken by value, so the caller's input stays intact for the next render. The
    // last step may be short: 3000 samples make 93 full steps and one of 24. An empty vector
    // returns at once without even a setParams call.
    for (size_t start = 0; start < samples.size(); start += 32)
    {
        chain.setParams (settings);
        chain.process (samples.data() + start, (int) std::min<size_t> (32, samples.size() - start));
    }

    return samples;
}

// The default settings with the speaker switched off. The tests that start from here rely on the
// other defaults, such as the gate being on at -55 and master at -6, so changing a default changes
// what they render.
AmpChain::Settings processorLike()
{
    AmpChain::Settings s;
    s.speakerOn = false;
    return s;
}

//==============================================================================
TEST (AmpChain, SettingsDefaults)
{
    const AmpChain::Settings s;
    EXPECT_EQ (s.input, 0.0f);
    EXPECT_TRUE (s.gateOn);
    EXPECT_EQ (s.gate, -55.0f);
    EXPECT_FALSE (s.boostOn);
    EXPECT_EQ (s.filterMode, 1);
    EXPECT_FALSE (s.filterPos);
    EXPECT_EQ (s.voice, 1);
    EXPECT_EQ (s.stages, 2);
    EXPECT_EQ (s.midFreq, 0.45f);
    EXPECT_TRUE (s.speakerOn);
    EXPECT_EQ (s.speakerTone, 0.55f);
    EXPECT_EQ (s.master, -6.0f);
}

// The chain is first prepared at 96000 so that a bad rate which was simply ignored would leave it
// there and fail. The exact match with a chain prepared at 44100 also shows that the stages were
// retuned, not just that the reported rate changed.
TEST (AmpChain, RateOfZeroOrLessActsAs44100)
{
    const auto input = guitarLike (4000, 44100.0, 0.3f);

    AmpChain reference;
    reference.prepare (44100.0);
    const auto expected = render (reference, processorLike(), input);

    for (double rate : { 0.0, -48000.0 })
    {
        AmpChain chain;
        chain.prepare (96000.0);
        chain.prepare (rate);
        EXPECT_EQ (chain.getSampleRate(), 44100.0);
        EXPECT_EQ (render (chain, processorLike(), input), expected) << rate;
    }
}

TEST (AmpChain, SilenceInSilenceOutAndFullScaleStaysBounded)
{
    auto harsh = processorLike();
    harsh.input = 12.0f;
    harsh.boostOn = true;
    harsh.boostDrive = 1.0f;
    harsh.boostLevel = 12.0f;
    harsh.voice = 3;
    harsh.stages = 4;
    harsh.drive = 1.0f;
    harsh.clip = 1.0f;
    harsh.bias = 1.0f;
    harsh.bright = true;
    harsh.bass = harsh.mid = harsh.treble = harsh.presence = harsh.depth = 1.0f;
    harsh.power = harsh.sag = 1.0f;
    harsh.master = 0.0f;

    // Adds what harsh leaves off: the filter after the power amp at full resonance, and the
    // speaker. Together with plain, the three settings go from the near-default sound to the most
    // extreme one tried here.
    auto resonant = harsh;
    resonant.filterOn = true;
    resonant.filterPos = true;
    resonant.filterMode = 1;
    resonant.filterReso = 1.0f;
    resonant.filterCutoff = 0.6f;
    resonant.speakerOn = true;

    auto plain = processorLike();
    plain.master = 0.0f;

    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (const auto& settings : { plain, harsh, resonant })
        {
            AmpChain chain;
            chain.prepare (rate);

            // A newly prepared chain must give exact zeros even with bias, drive and gains at
            // their highest here, so no stage may leak an offset or a start-up transient. The loud
            // signal then goes through this same chain, carrying on from the silent state.
            for (auto y : render (chain, settings, std::vector<float> (2048, 0.0f)))
                ASSERT_EQ (y, 0.0f);

            // 0 dBFS: a full-scale mixture and a full-scale square wave.
            auto loud = guitarLike ((int) rate / 2, rate, 1.0f);
            // The second half of the half-second signal becomes a square wave that changes sign
            // every 37 samples, a period of 74. That is about 596 Hz at 44100 and about 2595 Hz at
            // 192000.
            for (size_t n = loud.size() / 2; n < loud.size(); ++n)
                loud[n] = ((n / 37) & 1) ? 1.0f : -1.0f;

            float peak = 0.0f;
            for (auto y : render (chain, settings, loud))
            {
                ASSERT_TRUE (std::isfinite (y));
                peak = std::max (peak, std::abs (y));
            }

            // The lower bound keeps a muted chain from passing, and the upper one allows overshoot
            // above full scale but no runaway. The finite check comes first because std::max
            // (peak, NaN) would keep the old peak and hide the bad sample.
            EXPECT_GT (peak, 0.05f) << rate;
            EXPECT_LT (peak, 4.0f) << rate;
        }
    }
}

// A NaN that enters a recursive filter stays in its state, so later good input cannot flush it
// out. The chain plays normal audio, then two steps of non-finite samples, and reset alone must
// bring it back to the exact output of a new chain. A NaN left over would fail too, since it
// compares unequal to everything.
TEST (AmpChain, ResetRecoversFromNonFiniteInput)
{
    const auto input = guitarLike (2000, 48000.0, 0.4f);

    AmpChain fresh;
    fresh.prepare (48000.0);
    const auto expected = render (fresh, processorLike(), input);

    AmpChain chain;
    chain.prepare (48000.0);
    render (chain, processorLike(), input);

    std::vector<float> poison (64, std::numeric_limits<float>::quiet_NaN());
    poison[10] = std::numeric_limits<float>::infinity();
    render (chain, processorLike(), poison);

    chain.reset();
    const auto recovered = render (chain, processorLike(), input);

    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (recovered[n], expected[n]) << n;
}

TEST (AmpChain, OutOfRangeChoicesAreClamped)
{
    // The first three numbers are what is asked for, the last three what it must act as. The rows
    // pin the ranges to 0 to 2 for filterMode, 0 to 3 for voice and 1 to 4 for stages: the first
    // row asks for mode 5 and must sound exactly like mode 2.
    struct Case { int filterMode, voice, stages; int sameFilterMode, sameVoice, sameStages; };

    const Case cases[] = {
        {  5,  1, 2,   2, 1, 2 },
        { -1,  1, 2,   0, 1, 2 },
        {  1,  7, 2,   1, 3, 2 },
        {  1, -1, 2,   1, 0, 2 },
        {  1,  1, 0,   1, 1, 1 },
        {  1,  1, 7,   1, 1, 4 },
    };

    const auto input = guitarLike (3000, 48000.0, 0.5f);

    for (const auto& c : cases)
    {
        auto a = processorLike();
        // Without this the filter would be bypassed and the filterMode rows would compare equal
        // whatever the mode did.
        a.filterOn = true;
        a.filterMode = c.filterMode;
        a.voice = c.voice;
        a.stages = c.stages;

        auto b = a;
        b.filterMode = c.sameFilterMode;
        b.voice = c.sameVoice;
        b.stages = c.sameStages;

        AmpChain chainA, chainB;
        chainA.prepare (48000.0);
        chainB.prepare (48000.0);
        EXPECT_EQ (render (chainA, a, input), render (chainB, b, input))
            << c.filterMode << " " << c.voice << " " << c.stages;
    }
}

TEST (AmpChain, SwitchedOffFilterKeepsItsStateFrozen)
{
    for (bool afterPowerAmp : { false, true })
    {
        // Two chains that differ only in their filter settings while the filter is off. Had the
        // filter run while off, its state would differ between them once it is switched on.
        auto off = processorLike();
        off.filterPos = afterPowerAmp;

        auto offOther = off;
        offOther.filterMode = 2;
        offOther.filterCutoff = 0.1f;
        offOther.filterReso = 1.0f;

        auto on = off;
        on.filterOn = true;

        AmpChain a, b;
        a.prepare (48000.0);
        b.prepare (48000.0);

        // While the filter is off, its differing settings must not reach the output, so the two
        // renders have to match already here. Both chains then get identical settings, which
        // leaves the filter's inner state as the thing that could set them apart.
        const auto first = guitarLike (3000, 48000.0, 0.5f);
        EXPECT_EQ (render (a, off, first), render (b, offOther, first));

        const auto second = guitarLike (3000, 48000.0, 0.3f);
        const auto ya = render (a, on, second);
        const auto yb = render (b, on, second);
        EXPECT_EQ (ya, yb) << afterPowerAmp;

        // And switching the filter on does change the sound.
        AmpChain c;
        c.prepare (48000.0);
        render (c, off, first);
        EXPECT_NE (render (c, off, second), ya);
    }
}

// The input and master gains take their target at once on the first audio after prepare or reset,
// then approach later targets exponentially with a time constant of 15 ms. Without the jump a new
// chain would fade in from some other level.
TEST (AmpChain, GainsJumpAfterResetAndGlideLater)
{
    const double rate = 48000.0;
    AmpChain chain;
    chain.prepare (rate);

    auto s = processorLike();
    s.input = -6.0f;
    s.master = -20.0f;
    chain.setParams (s);

    float sample = 0.0f;
    chain.process (&sample, 1);
    EXPECT_FLOAT_EQ (chain.getInputGain(), std::pow (10.0f, -6.0f / 20.0f));
    EXPECT_FLOAT_EQ (chain.getMasterGain(), 0.1f);

    s.input = 6.0f;
    s.master = 0.0f;
    // 48000 * 0.015 gives 720 samples. After one time constant an exponential glide has covered 1
    // - 1/e, about 63.2 %, of the way, measured on the linear gain and not in dB: master goes from
    // 0.1 towards 1.0 and should be near 0.669.
    const int oneTimeConstant = (int) (rate * 0.015);
    std::vector<float> silence ((size_t) oneTimeConstant, 0.0f);
    chain.setParams (s);
    chain.process (silence.data(), oneTimeConstant);

    const double covered = 1.0 - std::exp (-1.0);
    const double inFrom = std::pow (10.0, -6.0 / 20.0), inTo = std::pow (10.0, 6.0 / 20.0);
    EXPECT_NEAR ((chain.getMasterGain() - 0.1) / 0.9, covered, 2e-3);
    EXPECT_NEAR ((chain.getInputGain() - inFrom) / (inTo - inFrom), covered, 2e-3);

    // The glide is still under way here. After the reset the next settings must apply in full from
    // the first sample, so master reads about 0.251 straight away and nothing of the old glide
    // remains.
    chain.reset();
    s.master = -12.0f;
    chain.setParams (s);
    chain.process (&sample, 1);
    EXPECT_FLOAT_EQ (chain.getMasterGain(), std::pow (10.0f, -12.0f / 20.0f));
}

TEST (AmpChain, ColoursTheSoundWithEverySwitchOff)
{
    auto s = processorLike();
    s.gateOn = false;
    s.master = 0.0f;

    const auto input = guitarLike (4800, 48000.0, 0.05f);
    AmpChain chain;
    chain.prepare (48000.0);
    const auto output = render (chain, s, input);

    double difference = 0.0, energy = 0.0;
    // The first 1000 samples are left out so that start-up transients do not count. With both
    // gains at 0 dB, the difference must hold more than 1 % of the input's energy, which is an RMS
    // of a tenth of the signal.
    for (size_t n = 1000; n < input.size(); ++n)
    {
        difference += std::pow (output[n] - input[n], 2.0);
        energy += std::pow (input[n], 2.0);
    }

    EXPECT_GT (difference, 0.01 * energy);

    int count = 0;
    // A count of zero or less must return before the buffer is touched, so a null pointer is
    // allowed with a count of 0, and a count of -3 leaves the sample as it was.
    chain.process (nullptr, 0);
    float untouched = 0.25f;
    chain.process (&untouched, count);
    chain.process (&untouched, -3);
    EXPECT_EQ (untouched, 0.25f);
}

//==============================================================================
/** The chain's stages wired by hand in their documented order, for comparison. */
struct HandWiredChain
{
    // Leaves the object ready for render. The bright shelf is designed here because it depends on
    // the rate alone, while the stages with settings are tuned in render before the first sample
    // of each step.
    explicit HandWiredChain (double rate) : rate (rate)
    {
        gate.prepare (rate);
        filter.prepare (rate);
        boost.prepare (rate);
        preamp.prepare (rate);
        tone.prepare (rate);
        power.prepare (rate);
        speaker.prepare (rate);
        zarnel::rbj::highShelf (bright, rate, 2500.0f, 1.4f, std::pow (10.0f, 0.15f));
        preamp.reset();
        boost.reset();
    }

    // Fixed settings are the moving case with a function that ignores the step number. A Settings
    // object picks this overload because a non-template wins over an equally good template, and a
    // lambda goes to the template below.
    void render (const AmpChain::Settings& settings, std::vector<float>& samples)
    {
        render ([&settings] (size_t) { return settings; }, samples);
    }

    /** settingsAt (step) gives the settings of each 32-sample step; every stage is retuned on
        every step. The input and master gains must stay the same (they are not smoothed here). */
    template <typename SettingsAt>
    void render (SettingsAt settingsAt, std::vector<float>& samples)
    {
        for (size_t start = 0; start < samples.size(); start += 32)
        {
            const AmpChain::Settings s = settingsAt (start / 32);
            // Decibels to linear gain, applied at full value from the first sample. This agrees
            // with the chain because its gains jump to the first settings they receive, and holds
            // for as long as they then stay put.
            const float inGain = std::pow (10.0f, s.input / 20.0f);
            const float outGain = std::pow (10.0f, s.master / 20.0f);
            gate.setEnabled (s.gateOn);
            gate.setThreshold (s.gate);
            filter.setParams (std::clamp (s.filterMode, 0, 2), zarnel::logFrequencyFromNormalised (s.filterCutoff), s.filterReso);
            boost.setParams (s.boostOn, s.boostDrive, s.boostTone, s.boostLevel);
            // The cutoff runs from 40 to 320 Hz: a tight of 0.9 gives 292 Hz, and 2.0 is clamped
            // to 320 Hz. The clamps on tight, filterMode and voice repeat limits that the chain
            // has to apply itself for the two to match.
            zarnel::rbj::highPass (tight, rate, 40.0f + 280.0f * std::clamp (s.tight, 0.0f, 1.0f), 1.414f);
            preamp.setParams (std::clamp (s.voice, 0, 3), s.drive, s.stages, s.clip, s.bias);
            tone.setParams (s.bass, s.mid, s.treble, s.midFreq);
            power.setParams (s.power, s.sag, s.presence, s.depth);
            speaker.setEnabled (s.speakerOn);
            speaker.setParams (s.speakerTone, s.speakerSize);

            for (size_t n = start; n < std::min (samples.size(), start + 32); ++n)
            {
                auto x = gate.process (samples[n] * inGain);
                // One filter object serves both positions, so its state carries over when
                // filterPos changes. When filterOn or bright is off the section is not run at all
                // and its state stays frozen, whereas boost and speaker are run regardless and are
                // told through their own parameters whether they are on.
                if (s.filterOn && ! s.filterPos) x = filter.process (x);
                x = boost.process (x);
                if (s.bright) x = bright.process (x);
                x = tight.process (x);
                x = power.process (tone.process (preamp.process (x)));
                if (s.filterOn && s.filterPos) x = filter.process (x);
                samples[n] = speaker.process (x) * outGain;
            }
        }
    }

    double rate;
    AmpChain::InputGate gate;
    AmpChain::Filter filter;
    AmpChain::Boost boost;
    zarnel::BiquadSection bright, tight;
    AmpChain::Preamp preamp;
    AmpChain::ToneStack tone;
    AmpChain::PowerAmp power;
    AmpChain::SpeakerFilter speaker;
};

TEST (AmpChain, RunsItsStagesInOrderWithTheirSettings)
{
    auto a = processorLike();
    a.boostOn = true;
    a.boostDrive = 0.8f;
    a.boostTone = 0.2f;
    a.boostLevel = 3.0f;
    a.filterOn = true;
    a.filterMode = 0;
    a.filterCutoff = 0.7f;
    a.bright = true;
    a.voice = 2;
    a.stages = 3;
    a.tight = 0.9f;
    a.bass = 0.8f;
    a.mid = 0.3f;
    a.midFreq = 0.9f;
    a.treble = 0.1f;
    a.presence = 0.9f;
    a.depth = 0.2f;
    a.power = 0.7f;
    a.sag = 0.6f;
    a.input = 4.0f;
    a.master = -3.0f;
    a.gate = -30.0f;

    // Moves the filter behind the power amp, switches the speaker on and bright off, so that
    // between them a and b cover both filter positions and both states of these switches.
    auto b = a;
    b.filterPos = true;
    b.filterMode = 2;
    b.speakerOn = true;
    b.speakerTone = 0.2f;
    b.speakerSize = 0.9f;
    b.bright = false;

    // Covers the other end: gate off, the lowest voice, a single stage, and a tight above 1 that
    // must be clamped.
    auto c = processorLike();
    c.gateOn = false;
    c.tight = 2.0f;
    c.voice = 0;
    c.stages = 1;
    c.clip = 0.9f;
    c.bias = 0.0f;

    for (const auto& settings : { a, b, c, processorLike() })
    {
        const auto input = guitarLike (6000, 48000.0, 0.4f);

        AmpChain chain;
        chain.prepare (48000.0);
        const auto actual = render (chain, settings, input);

        HandWiredChain reference (48000.0);
        auto expected = input;
        reference.render (settings, expected);

        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR (actual[n], expected[n], 1e-6f + 1e-5f * std::abs (expected[n])) << n;
    }
}

TEST (AmpChain, RetunesEveryStageWhoseSettingChanged)
{
    // Each step changes one setting (in turn every one that a stage depends on) and sometimes
    // none; the chain, which retunes only what changed, must sound like one that retunes all.
    using Change = void (*) (AmpChain::Settings&, float);
    const Change changes[] = {
        [] (AmpChain::Settings& s, float v) { s.gate = -70.0f + 40.0f * v; },
        [] (AmpChain::Settings& s, float v) { s.gateOn = v > 0.5f; },
        [] (AmpChain::Settings& s, float v) { s.filterCutoff = v; },
        [] (AmpChain::Settings& s, float v) { s.filterReso = v; },
        [] (AmpChain::Settings& s, float v) { s.filterMode = (int) (v * 2.99f); },
        [] (AmpChain::Settings& s, float v) { s.filterOn = v > 0.3f; },
        [] (AmpChain::Settings& s, float v) { s.filterPos = v > 0.5f; },
        [] (AmpChain::Settings& s, float v) { s.boostOn = v > 0.4f; },
        [] (AmpChain::Settings& s, float v) { s.boostDrive = v; },
        [] (AmpChain::Settings& s, float v) { s.boostTone = v; },
        [] (AmpChain::Settings& s, float v) { s.boostLevel = -6.0f + 12.0f * v; },
        [] (AmpChain::Settings& s, float v) { s.bright = v > 0.5f; },
        [] (AmpChain::Settings& s, float v) { s.tight = v; },
        [] (AmpChain::Settings& s, float v) { s.voice = (int) (v * 3.99f); },
        [] (AmpChain::Settings& s, float v) { s.drive = v; },
        [] (AmpChain::Settings& s, float v) { s.stages = 1 + (int) (v * 3.99f); },
        [] (AmpChain::Settings& s, float v) { s.clip = v; },
        [] (AmpChain::Settings& s, float v) { s.bias = v; },
        [] (AmpChain::Settings& s, float v) { s.bass = v; },
        [] (AmpChain::Settings& s, float v) { s.mid = v; },
        [] (AmpChain::Settings& s, float v) { s.midFreq = v; },
        [] (AmpChain::Settings& s, float v) { s.treble = v; },
        [] (AmpChain::Settings& s, float v) { s.presence = v; },
        [] (AmpChain::Settings& s, float v) { s.depth = v; },
        [] (AmpChain::Settings& s, float v) { s.power = v; },
        [] (AmpChain::Settings& s, float v) { s.sag = v; },
        [] (AmpChain::Settings& s, float v) { s.speakerOn = v > 0.2f; },
        [] (AmpChain::Settings& s, float v) { s.speakerTone = v; },
        [] (AmpChain::Settings& s, float v) { s.speakerSize = v; },
    };
    // The table has 29 entries. Input and master are left out because the hand-wired chain does
    // not smooth its gains, so moving them would make the two differ. A new setting that a stage
    // depends on needs an entry here to be covered.
    constexpr int numChanges = (int) (sizeof (changes) / sizeof (changes[0]));

    // Makes 262 steps. Of the 261 after the first, 174 apply a change, which is six passes through
    // the 29 entries, each with a value that depends on the step.
    std::vector<AmpChain::Settings> steps (1 + 3 * numChanges * 3);
    steps[0] = processorLike();
    steps[0].speakerOn = true;
    for (size_t k = 1; k < steps.size(); ++k)
    {
        // Changes add up from step to step. Step 1 applies entry 0 with 37 / 100, setting the gate
        // to -55.2; step 2 applies entry 1 with 0.74, step 3 repeats step 2, and step 4 goes on
        // with entry 2 and 0.47. The values stay within 0 to 1, so the factors 2.99 and 3.99 give
        // whole numbers up to 2 and 3.
        steps[k] = steps[k - 1];
        // Every third step changes nothing; the others walk the table in order, with varying values.
        if (k % 3 != 0)
            changes[(2 * (k / 3) + k % 3 - 1) % numChanges] (steps[k], (float) ((k * 37) % 101) / 100.0f);
    }

    const auto input = guitarLike ((int) steps.size() * 32, 96000.0, 0.4f);

    AmpChain chain;
    chain.prepare (96000.0);
    auto actual = input;
    for (size_t k = 0; k < steps.size(); ++k)
    {
        chain.setParams (steps[k]);
        chain.process (actual.data() + 32 * k, 32);
    }

    HandWiredChain reference (96000.0);
    auto expected = input;
    reference.render ([&steps] (size_t step) { return steps[step]; }, expected);

    for (size_t n = 0; n < input.size(); ++n)
        ASSERT_NEAR (actual[n], expected[n], 1e-6f + 1e-5f * std::abs (expected[n])) << n;
}

//==============================================================================
/** Settings that walk through every stage: boost and filter on, high gain, a moving sag. */
std::vector<AmpChain::Settings> movingSettings (int steps)
{
    std::vector<AmpChain::Settings> result ((size_t) steps);
    for (int k = 0; k < steps; ++k)
    {
        auto& s = result[(size_t) k];
        // Swings slowly between 0 and 1, so the gains get a new target on nearly every step and
        // their glides stay in motion.
        const float v = 0.5f + 0.5f * std::sin (0.05f * (float) k);
        s.input = -6.0f + 12.0f * v;
        s.master = -12.0f + 6.0f * v;
        // The switches use different periods so that their combinations keep shifting. Voice
        // advances every 60 steps and the stage count every 45, so the 187 steps of a 128-sample
        // run reach all four values of both.
        s.boostOn = k % 40 < 30;
        s.boostDrive = v;
        s.filterOn = k % 50 > 10;
        s.filterPos = k % 100 > 60;
        s.filterMode = (k / 17) % 3;
        s.filterCutoff = 0.3f + 0.5f * v;
        s.bright = k % 30 < 20;
        s.voice = (k / 60) % 4;
        s.stages = 1 + (k / 45) % 4;
        s.drive = v;
        s.clip = 1.0f - v;
        s.bias = 0.2f + 0.5f * v;
        s.treble = v;
        s.sag = 0.8f * v;
        s.power = 1.0f - v;
        s.speakerOn = k % 70 < 35;
    }
    return result;
}

// Carries no state of its own; the parameter is the kernel path that the block-processing chain
// must use.
class AmpChainPathTest : public ::testing::TestWithParam<zarnel::VectorKernels::Path>
{
};

TEST_P (AmpChainPathTest, StageByStageMatchesSampleBySample)
{
    // Runs of the processor's oversampled steps (32 samples at 2x and 4x) and odd lengths, longer
    // than one run too.
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (const int step : { 32, 64, 128, 1, 77, 600 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, steps of " << step);
            // Keeps the length near 24000 samples whatever the step size. The division rounds
            // down, so steps of 77 give 311 steps and 23947 samples, and the input is sized to
            // match, leaving no partial step.
            const int steps = 24000 / step;
            const auto settings = movingSettings (steps);
            const auto input = guitarLike (steps * step, rate, 0.5f);

            AmpChain blockwise, reference;
            blockwise.prepare (rate);
            reference.prepare (rate);
            // Set on the block-processing chain before it receives audio. Reading the path back
            // makes sure that the requested kernels are in use, so a fallback to the baseline
            // cannot pass as an AVX2 result.
            blockwise.setKernelPath (GetParam());
            ASSERT_EQ (blockwise.getKernelPath(), GetParam());

            auto a = input, b = input;
            for (int k = 0; k < steps; ++k)
            {
                blockwise.setParams (settings[(size_t) k]);
                reference.setParams (settings[(size_t) k]);
                blockwise.process (a.data() + k * step, step);
                reference.processPerSample (b.data() + k * step, step);
            }

            float largest = 0.0f;
            for (size_t n = 0; n < a.size(); ++n)
            {
                ASSERT_NEAR (a[n], b[n], 1e-6f) << n;
                largest = std::max (largest, std::abs (b[n]));
            }
            // Two silent outputs would also agree, so the reference must have produced a real
            // signal.
            EXPECT_GT (largest, 0.05f);
            // Exact equality: both ways of processing must advance the gain smoothing through the
            // same values, or a switch between them would start from different gains.
            EXPECT_EQ (blockwise.getInputGain(), reference.getInputGain());
            EXPECT_EQ (blockwise.getMasterGain(), reference.getMasterGain());
        }
    }
}

// The result becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and needs a different name for each parameter. A further path would need its own
// name here.
std::string pathName (const testing::TestParamInfo<zarnel::VectorKernels::Path>& info)
{
    return info.param == zarnel::VectorKernels::Path::avx2 ? "avx2" : "baseline";
}

// The AVX2 path only where the processor has it (otherwise the chain stays on the baseline and
// the test is skipped).
std::vector<zarnel::VectorKernels::Path> availablePaths()
{
    // The baseline is listed unconditionally, so the suite has at least one case on any processor.
    std::vector<zarnel::VectorKernels::Path> paths { zarnel::VectorKernels::Path::baseline };
    if (zarnel::VectorKernels::avx2Available())
        paths.push_back (zarnel::VectorKernels::Path::avx2);
    return paths;
}

INSTANTIATE_TEST_SUITE_P (Paths, AmpChainPathTest, ::testing::ValuesIn (availablePaths()), pathName);

// Holds on both kinds of machine, because the first check compares two yes/no answers: with AVX2
// both are true, without it both are false and the request yields another table. Comparing
// addresses shows that best() hands out the very same table, not an equal copy.
TEST (VectorKernels, AskingForAvx2GivesItOnlyWhereTheProcessorHasIt)
{
    const auto& table = zarnel::VectorKernels::get (zarnel::VectorKernels::Path::avx2);
    EXPECT_EQ (table.path == zarnel::VectorKernels::Path::avx2, zarnel::VectorKernels::avx2Available());
    EXPECT_EQ (&zarnel::VectorKernels::best(), &table);
    EXPECT_EQ (zarnel::VectorKernels::get (zarnel::VectorKernels::Path::baseline).path, zarnel::VectorKernels::Path::baseline);
}

} // namespace
