// Tests of the processor's sound chain: chunk and modulation-step cutting, the modulation
// matrix with its "Volume" and "Cab Air" targets, the tone filters after the cabinet, the stereo
// input sum, the repeated-block guard of the standalone program, recovery after non-finite
// samples, quality changes and the oversampler latency.
//
// The amp designer is checked against a model built from its parts: the amp chain rendered on
// its own at quality "1x Eco" with the cabinet off, the volume gain of the modulation steps,
// and the three tone filters designed here in double precision from the cookbook formulas.

#include "core/StrovaneAudioProcessor.h"
#include "dsp/AmpChain.h"
#include "dsp/ModulationSources.h"
#include "tests/support/TestBuildIdentity.h"

#include "tests/support/ParameterAccess.h"
#include "tests/support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Processor = StrovaneAudioProcessor;

// These numbers are written as they stand into the "Src" parameters and compared again in
// modelOutput, so they must stay equal to the positions of the processor's source choices.
constexpr int sourceOff = 0, sourceLfo1 = 1, sourceLfo2 = 2, sourceEnvelope = 3;
// Target numbers are written to the "Dst" parameters and also index the per-target offset arrays,
// which is why the tests can write frame[targetBass]. Renumbering the processor's targets means
// changing these and the table in FillAmpSettingsMovesEachTargetItsOwnField.
constexpr int targetNone = 0, targetDrive = 1, targetBass = 6, targetCabAir = 11, targetVolume = 15;
constexpr int shapeSine = 0, shapeTriangle = 1, shapeSaw = 2, shapeSquare = 3;

//==============================================================================
// Helpers.

using zarnel::test::setParameter;

// Reads the value in the parameter's own units, not normalised. An unknown id fails the test and
// yields NaN, which then fails the float comparisons it reaches instead of posing as a plausible
// number.
float rawValue (const Processor& processor, const juce::String& id)
{
    auto* raw = processor.parameters.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
}

// One row of the modulation matrix. The amount is signed and counts in normalised units of the
// target's range, so 0.5 means half the range when the source stands at +1.
struct Slot
{
    int source, target;
    float amount;
};

// The index counts from 0 but the parameter ids count from 1: index 0 writes mod1Src, mod1Dst and
// mod1Amt.
void setSlot (Processor& processor, int index, const Slot& slot)
{
    const juce::String prefix = "mod" + juce::String (index + 1);
    setParameter (processor, prefix + "Src", (float) slot.source);
    setParameter (processor, prefix + "Dst", (float) slot.target);
    setParameter (processor, prefix + "Amt", slot.amount);
}

/** Noise whose level swells and falls, so that an envelope follower has something to follow. */
std::vector<float> makeInput (int length, double rate, unsigned seed)
{
    // A fixed seed gives the same samples on every run, and lets two processors be fed identical
    // input by calling with the same arguments.
    juce::Random random ((juce::int64) seed);
    std::vector<float> x ((size_t) length);

    for (int i = 0; i < length; ++i)
    {
        // The swell runs between 0.1 and 1.0 seven times a second; with the factor 0.8 below, the
        // noise peaks move between about 0.08 and 0.8 and never reach full scale.
        const double swell = 0.55 + 0.45 * std::sin (2.0 * juce::MathConstants<double>::pi * 7.0 * i / rate);
        x[(size_t) i] = (float) (swell * (random.nextFloat() * 2.0f - 1.0f) * 0.8f);
    }

    return x;
}

/** Block lengths that repeat the pattern until the total is reached (the last one cut). */
std::vector<int> blockLengths (const std::vector<int>& pattern, int total)
{
    std::vector<int> lengths;
    // The pattern must hold at least one entry and each entry must be positive: an empty pattern
    // would divide by zero, and a pattern of zeros would never reach the total.
    for (int done = 0, k = 0; done < total; ++k)
    {
        // For the pattern { 512 } and a total of 9600 this gives eighteen blocks of 512 (9216
        // samples) and a last one of 384, so the lengths add up to the total exactly.
        const int n = std::min (pattern[(size_t) k % pattern.size()], total - done);
        lengths.push_back (n);
        done += n;
    }
    return lengths;
}

/** Feeds the mono input as a two-channel stereo input (the same samples on both sides, so the
    plug-in's mono sum is the input itself) and returns channel 0 and channel 1 of the output. */
std::array<std::vector<float>, 2> render (Processor& processor, const std::vector<float>& input,
                                          const std::vector<int>& lengths)
{
    // The lengths must not add up to more than the input holds, as every block is copied from the
    // running position without a check. State stays in the processor between calls, so a second
    // render continues where the first one ended.
    std::array<std::vector<float>, 2> output;
    juce::MidiBuffer midi;
    size_t position = 0;

    for (int n : lengths)
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input.data() + position, n);

        // The processor works in place: after this call the buffer holds the output, so the input
        // has to be copied in afresh for every block.
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(), buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + n);
        position += (size_t) n;
    }

    return output;
}

// The generator is taken by reference and moves on with each call, so successive blocks differ.
// The repeat-guard tests depend on that, since an accidental repeat would be muted.
std::vector<float> noiseBlock (juce::Random& random, int n, float level = 0.8f)
{
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = (random.nextFloat() * 2.0f - 1.0f) * level;
    return x;
}

bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// A NaN loses the comparison inside std::max and is passed over, so a finite peak does not prove
// finite samples; allFinite is the check for that. An empty range gives 0.
float peak (const std::vector<float>& x, size_t from = 0)
{
    float m = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

/** Index of the first sample from `from` on that differs, or -1. */
long firstDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    // Outputs of unequal length count as different whatever `from` is, so a test expecting -1
    // fails instead of comparing only the common part.
    if (a.size() != b.size())
        return 0;
    // The comparison is exact, without a tolerance. By the rules of float comparison +0 and -0
    // count as equal, while a NaN differs even from another NaN in the same place.
    for (size_t i = from; i < a.size(); ++i)
        if (a[i] != b[i])
            return (long) i;
    return -1;
}

//==============================================================================
// The model of the amp designer at quality "1x Eco" with the cabinet off.

/** A biquad in transposed direct form II, in double precision; the state survives new
    coefficients, as in the processor. */
struct ModelBiquad
{
    // Until set is called the coefficients pass the input through unchanged.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // Divides all coefficients by a0 so that process needs no division. z1 and z2 are left alone
    // on purpose: the air shelf is redesigned at every chunk, and clearing its state there would
    // put a jump into the model's output.
    void set (double nb0, double nb1, double nb2, double a0, double na1, double na2)
    {
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = na1 / a0;
        a2 = na2 / a0;
    }

    double process (double x)
    {
        const double y = b0 * x + z1;
        // z1 must be renewed before z2, because it needs the z2 of the previous sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** Cookbook high shelf of gainDb above f0, shelf quality q. */
void designHighShelf (ModelBiquad& f, double rate, double f0, double gainDb, double q)
{
    // A is the square root of the shelf's linear gain, hence 40 and not 20. For +8 dB A is about
    // 1.585 and the gain far above f0 is A squared, about 2.51; at DC the gain stays 1. For 0 dB A
    // is 1 and both halves of the filter become equal.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f0 / rate;
    const double c = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
    const double shelf = 2.0 * std::sqrt (A) * alpha;
    f.set (A * ((A + 1.0) + (A - 1.0) * c + shelf), -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
           A * ((A + 1.0) + (A - 1.0) * c - shelf), (A + 1.0) - (A - 1.0) * c + shelf,
           2.0 * ((A - 1.0) - (A + 1.0) * c), (A + 1.0) - (A - 1.0) * c - shelf);
}

// Both kinds share the denominator and differ only in the numerator, which gives unity gain at DC
// for the low-pass and at half the sample rate for the high-pass. With q = 0.707 the response is
// about 3 dB down at f0. f0 has to lie below half the sample rate.
void designPass (ModelBiquad& f, double rate, double f0, double q, bool highPass)
{
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f0 / rate;
    const double c = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
    if (highPass)
        f.set ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    else
        f.set ((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

// The settings shared by a processor under test and its model. blockSize is the length given to
// prepareToPlay, which limits the chunks; the lengths of the host's blocks are passed separately
// and may be larger.
struct ModelSettings
{
    double rate = 48000.0;
    int blockSize = 512;
    std::vector<Slot> slots;
    int lfo1Shape = shapeSine, lfo2Shape = shapeTriangle;
    float lfo1Rate = 1.0f, lfo2Rate = 0.25f;
    float cabBright = 0.5f, lowCut = 70.0f, highCut = 9000.0f;
};

/** An amp-designer processor of the settings: quality "1x Eco", cabinet "Off". */
std::unique_ptr<Processor> makeAmpDesigner (const ModelSettings& s)
{
    // All parameters are set before prepareToPlay, so the processor is prepared with the quality
    // and the filters the test asks for. A slot's place in the vector is its place in the matrix.
    // Parameters not named here keep their defaults, and the model reads the ones it needs back
    // from the processor.
    auto processor = std::make_unique<Processor>();
    setParameter (*processor, "quality", 0.0f);
    setParameter (*processor, "cabMode", 0.0f);
    setParameter (*processor, "cabBright", s.cabBright);
    setParameter (*processor, "lowCut", s.lowCut);
    setParameter (*processor, "highCut", s.highCut);
    setParameter (*processor, "lfo1Shape", (float) s.lfo1Shape);
    setParameter (*processor, "lfo1Rate", s.lfo1Rate);
    setParameter (*processor, "lfo2Shape", (float) s.lfo2Shape);
    setParameter (*processor, "lfo2Rate", s.lfo2Rate);
    for (size_t k = 0; k < s.slots.size(); ++k)
        setSlot (*processor, (int) k, s.slots[k]);
    processor->prepareToPlay (s.rate, s.blockSize);
    return processor;
}

/** What the processor should give for the input cut into these blocks: the amp chain, the
    "Volume" gain ramped per modulation step, the air shelf (moved by "Cab Air" with the last
    step of each chunk) and the low and high cut. The highCutHz given is used as it stands. */
std::vector<double> modelOutput (const Processor& processor, const ModelSettings& s, const std::vector<float>& input,
                                 const std::vector<int>& lengths, double highCutHz, bool runAirShelf = true)
{
    // The model's amp gets settings without any offset, and gets them only once. The model
    // therefore covers slots on "Volume" and "Cab Air" alone; tests that move "Drive" or "Bass"
    // compare two processors instead.
    const std::array<float, zarnel::numModTargets> noOffsets {};
    zarnel::AmpChain amp;
    amp.prepare (s.rate);
    amp.setParams (processor.fillAmpSettings (noOffsets.data()));

    zarnel::Lfo lfo1, lfo2;
    lfo1.prepare (s.rate);
    lfo2.prepare (s.rate);
    // Rates are read back from the processor, not taken from s, so any rounding by the parameter's
    // range enters the model too. A tiny difference in rate would grow into a phase error over the
    // render.
    lfo1.setParams (s.lfo1Shape, rawValue (processor, "lfo1Rate"));
    lfo2.setParams (s.lfo2Shape, rawValue (processor, "lfo2Rate"));
    zarnel::EnvelopeFollower envelope;
    envelope.prepare (s.rate);
    envelope.setParams (rawValue (processor, "envSens"), rawValue (processor, "envAttack"),
                        rawValue (processor, "envRelease"));

    // The depth sums the absolute amounts of the active "Volume" slots. Slots of 0.5, an Off slot
    // of 1.0 and one of -0.25 give 0.75, as the Off slot does not count.
    float depth = 0.0f;
    for (const auto& slot : s.slots)
        if (slot.source != sourceOff && slot.target == targetVolume)
            depth += std::abs (slot.amount);

    const double air = rawValue (processor, "cabBright");
    const auto* airParameter = processor.parameters.getParameter ("cabBright");
    ModelBiquad airShelf, lowCut, highCut;
    designPass (lowCut, s.rate, rawValue (processor, "lowCut"), 0.707, true);
    designPass (highCut, s.rate, highCutHz, 0.707, false);

    std::vector<double> output (input.size());
    std::vector<float> work (input.begin(), input.end());
    // Gain, filter states, LFO phases and envelope are created once, outside the loops, and carry
    // over steps, chunks and blocks alike. Starting any of them again at a block boundary would
    // make the model depend on the cutting in ways the processor does not.
    float gain = 1.0f;
    size_t blockStart = 0;

    for (int length : lengths)
    {
        // A host block longer than blockSize is cut into chunks: 700 samples with blockSize 512
        // become 512 and 188. The next host block starts a new chunk even if the last one was
        // short.
        for (int chunkStart = 0; chunkStart < length; chunkStart += s.blockSize)
        {
            const int n = std::min (s.blockSize, length - chunkStart);
            const size_t first = blockStart + (size_t) chunkStart;
            float airOffset = 0.0f;

            // Steps count from the start of the chunk, so the last one may be short. A block of
            // 250 with blockSize 100 gives chunks of 100, 100 and 50, with steps 32, 32, 32, 4,
            // again 32, 32, 32, 4, and then 32, 18.
            for (int offset = 0; offset < n; offset += 32)
            {
                const int m = std::min (32, n - offset);
                float* samples = work.data() + first + (size_t) offset;

                // The envelope has to read the step before amp.process overwrites the same
                // samples, since it follows the dry input. Only its value after the step's last
                // sample is used.
                float env = 0.0f;
                for (int i = 0; i < m; ++i)
                    env = envelope.process (samples[i]);
                // Both LFOs advance by the true length of the step, also when no slot uses them,
                // so their phase follows the samples played and not the number of steps.
                const float l1 = lfo1.advance (m);
                const float l2 = lfo2.advance (m);

                float volumeOffset = 0.0f;
                // Cleared at every step but declared outside the step loop, so after the loop it
                // holds the sum of the chunk's last step, the one that sets the air shelf.
                airOffset = 0.0f;
                for (const auto& slot : s.slots)
                {
                    const float v = slot.source == sourceLfo1 ? l1 : slot.source == sourceLfo2 ? l2
                                  : slot.source == sourceEnvelope ? env : 0.0f;
                    if (slot.target == targetVolume)
                        volumeOffset += v * slot.amount;
                    else if (slot.target == targetCabAir)
                        airOffset += v * slot.amount;
                }

                amp.process (samples, m);

                // Taking the depth off first makes "Volume" slots only lower the level for sources
                // between -1 and +1. One slot of 1.0 gives 1 + 0.5 * (1 - 1) = 1 at +1 and 1 + 0.5
                // * (-1 - 1) = 0 at -1; a slot of 0.5 goes down to 0.5. Without such slots the
                // target stays 1.
                const float target = juce::jlimit (0.0f, 1.0f, 1.0f + 0.5f * (volumeOffset - depth));
                // A straight ramp over the step. The gain moves before each multiplication, so the
                // first sample is already one increment along and the last one reaches the target;
                // m is at least 1 here.
                const float step = (target - gain) / (float) m;
                for (int i = 0; i < m; ++i)
                {
                    gain += step;
                    samples[i] *= gain;
                }
                // Sets the exact target, so that rounding from up to 32 additions does not pile up
                // from step to step.
                gain = target;
            }

            // The parameter's own conversions, which keep the result on its 0.001 grid.
            const double chunkAir = airOffset != 0.0f
                                        ? (double) airParameter->convertFrom0to1 (airParameter->convertTo0to1 ((float) air) + airOffset)
                                        : air;
            // The shelf is designed once per chunk, after the chunk's steps have been run. An air
            // value of 1.0 gives +8 dB, 0.5 gives 0 dB and 0.0 gives -8 dB. The corner is 3500 Hz
            // at 48 kHz but 0.4 * 8000 = 3200 Hz at 8 kHz.
            designHighShelf (airShelf, s.rate, std::min (0.4 * s.rate, 3500.0), (chunkAir - 0.5) * 16.0, 0.7);

            for (int i = 0; i < n; ++i)
            {
                double y = work[first + (size_t) i];
                // Leaving the shelf out serves the counter-checks: it shows that a set shelf
                // matters, and that a flat one does nothing.
                if (runAirShelf)
                    y = airShelf.process (y);
                y = highCut.process (lowCut.process (y));
                output[first + (size_t) i] = y;
            }
        }

        blockStart += (size_t) length;
    }

    return output;
}

/** The largest difference from the model after the first `from` samples, relative to the
    model's peak there. */
double relativeError (const std::vector<float>& actual, const std::vector<double>& model, size_t from)
{
    // Both maxima are taken over the same range, so the result is the worst error as a share of
    // the loudest model sample and not a per-sample ratio, which would blow up near zero
    // crossings.
    double largest = 0.0, modelPeak = 0.0;
    for (size_t i = from; i < model.size(); ++i)
    {
        const double difference = std::abs ((double) actual[i] - model[i]);
        // NaN has to be caught here, because std::max below would pass over it and let a broken
        // output look like a perfect match.
        if (! std::isfinite (difference))
            return std::numeric_limits<double>::infinity();
        largest = std::max (largest, difference);
        modelPeak = std::max (modelPeak, std::abs (model[i]));
    }
    // A silent model, or a `from` beyond its end, gives 1.0. That is far above the tolerance, so a
    // comparison with nothing to compare cannot count as a match.
    return modelPeak > 0.0 ? largest / modelPeak : 1.0;
}

// Compares two models. The first is rounded to float beforehand, so it carries the same output
// rounding as a real render.
double relativeError (const std::vector<double>& a, const std::vector<double>& b, size_t from)
{
    std::vector<float> af (a.begin(), a.end());
    return relativeError (af, b, from);
}

/** The first samples are left out of every comparison: a fresh processor fades its output out
    and back in while the engine takes over the chain order of its state (about 12 ms). The
    fade scales the output only, so everything after it must match the model. */
size_t settledFrom (double rate)
{
    // This leaves out 2400 samples at 48 kHz and 400 at 8 kHz, roughly four times the length of
    // the fade.
    return (size_t) (0.05 * rate);
}

// Relative to the model's peak this is about -74 dB. It allows for rounding between the processor
// and the double-precision model; comparisons between two processors are exact and do not use it.
constexpr double modelTolerance = 2.0e-4;

//==============================================================================
// Tone filters.

TEST (ProcessorToneFilterTest, MatchCookbookFiltersAfterTheAmp)
{
    // Each case sets the three filters at one sample rate. effectiveHighCut is nonzero only where
    // the wanted cutoff lies above 0.45 times the rate: 20000 Hz is held at 19845 Hz for 44.1 kHz,
    // and 15000 Hz at 9922.5 Hz for 22.05 kHz. At 48 kHz the bound is 21600 Hz and 20000 Hz
    // passes.
    struct Case
    {
        const char* what;
        double rate;
        float cabBright, lowCut, highCut;
        double effectiveHighCut; // 0: the parameter's value
    };

    const Case cases[] = {
        { "defaults: flat air shelf", 48000.0, 0.5f, 70.0f, 9000.0f, 0.0 },
        { "air +8 dB, widest cuts", 48000.0, 1.0f, 20.0f, 20000.0f, 0.0 },
        { "air -8 dB, narrowest cuts", 48000.0, 0.0f, 400.0f, 2000.0f, 0.0 },
        { "high cut held at 0.45 fs (44.1 kHz)", 44100.0, 0.5f, 100.0f, 20000.0f, 0.45 * 44100.0 },
        { "high cut held at 0.45 fs (22.05 kHz)", 22050.0, 0.75f, 70.0f, 15000.0f, 0.45 * 22050.0 },
        { "air corner at 0.4 fs (8 kHz)", 8000.0, 1.0f, 70.0f, 3000.0f, 0.0 },
    };

    // Declared ahead of the loop, so it exists before the first processor is built and is
    // destroyed only after the last one.
    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModelSettings s;
        s.rate = c.rate;
        s.blockSize = 256;
        s.cabBright = c.cabBright;
        s.lowCut = c.lowCut;
        s.highCut = c.highCut;

        auto processor = makeAmpDesigner (s);
        // 0.2 seconds, of which the comparison uses the last three quarters: at 48 kHz 9600
        // samples are rendered and those from 2400 on are compared.
        const int total = (int) (0.2 * c.rate);
        const auto input = makeInput (total, c.rate, 17);
        const auto lengths = blockLengths ({ 256 }, total);
        const auto output = render (*processor, input, lengths);

        // modelOutput does not limit the cutoff itself. Passing it in lets the same model run once
        // with the held value and once with the unheld one.
        const double highCutHz = c.effectiveHighCut > 0.0 ? c.effectiveHighCut : (double) rawValue (*processor, "highCut");
        const auto model = modelOutput (*processor, s, input, lengths, highCutHz);
        const auto from = settledFrom (c.rate);

        EXPECT_LT (relativeError (output[0], model, from), modelTolerance);
        // The amp designer works on one mono signal, so the second channel must be a bit-exact
        // copy of the first, fade included.
        EXPECT_EQ (firstDifference (output[1], output[0]), -1);

        if (c.effectiveHighCut > 0.0)
        {
            // The clamp is audible: the filter at the parameter's own value would differ.
            const auto unclamped = modelOutput (*processor, s, input, lengths, (double) rawValue (*processor, "highCut"));
            // The difference must exceed the tolerance twentyfold. Otherwise the match above would
            // also hold for a processor that did not limit the cutoff, and would prove nothing.
            EXPECT_GT (relativeError (unclamped, model, from), 20.0 * modelTolerance);
        }

        // Skipped at 0.5, where the shelf is flat and leaving it out changes nothing.
        if (c.cabBright != 0.5f)
        {
            // So is the shelf.
            const auto withoutShelf = modelOutput (*processor, s, input, lengths, highCutHz, false);
            EXPECT_GT (relativeError (withoutShelf, model, from), 20.0 * modelTolerance);
        }
    }
}

TEST (ProcessorToneFilterTest, FlatAirShelfPassesTheSamplesUnchanged)
{
    // With A = 1 the shelf's numerator equals its denominator, so raising "cabBright" from 0.5
    // by a step changes the output while 0.5 itself equals the model without any shelf.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    // The default settings already hold cabBright at 0.5, so the shelf is flat without further
    // setup.
    ModelSettings s;
    auto processor = makeAmpDesigner (s);
    const int total = 9600;
    const auto input = makeInput (total, s.rate, 5);
    const auto lengths = blockLengths ({ 512 }, total);
    const auto output = render (*processor, input, lengths);
    // The last argument takes the shelf out of the model altogether, so a match means that the
    // processor's own flat shelf adds nothing measurable.
    const auto model = modelOutput (*processor, s, input, lengths, rawValue (*processor, "highCut"), false);
    EXPECT_LT (relativeError (output[0], model, settledFrom (s.rate)), modelTolerance);
}

//==============================================================================
// Chunks, modulation steps and the "Volume" and "Cab Air" targets.

struct ModulationCase
{
    const char* what;
    // blockSize is what the processor is prepared with and pattern is what the host sends. A
    // pattern entry larger than blockSize forces chunk cutting, a smaller one gives a short chunk.
    int blockSize;
    std::vector<int> pattern;
    std::vector<Slot> slots;
    int lfo1Shape;
    float lfo1Rate;
    int lfo2Shape;
    float lfo2Rate;
    double seconds;
};

TEST (ProcessorModulationTest, ChunksStepsAndVolumeGainFollowTheModel)
{
    // The first case shows both levels of cutting: the chunk of 512 holds 16 full steps, the chunk
    // of 188 five steps of 32 and one of 28. With blockSize 1 each step is a single sample, so the
    // gain ramp lands on its target at once.
    const ModulationCase cases[] = {
        { "700-sample blocks, blockSize 512 (chunks of 512 and 188)", 512, { 700 },
          { { sourceLfo1, targetVolume, 1.0f } }, shapeSine, 20.0f, shapeTriangle, 0.25f, 0.25 },
        { "blockSize 100: steps restart at every chunk", 100, { 250 },
          { { sourceLfo1, targetVolume, -0.6f } }, shapeSine, 20.0f, shapeTriangle, 0.25f, 0.25 },
        { "blockSize 1: one step of one sample per chunk", 1, { 5, 3 },
          { { sourceLfo2, targetVolume, 0.8f } }, shapeSine, 1.0f, shapeTriangle, 20.0f, 0.1 },
        { "uneven blocks, two slots and an Off slot", 512, { 512, 188, 33, 1 },
          { { sourceLfo1, targetVolume, 0.5f }, { sourceOff, targetVolume, 1.0f }, { sourceLfo2, targetVolume, -0.25f } },
          shapeSaw, 13.0f, shapeSquare, 11.0f, 0.25 },
        { "envelope on Volume", 256, { 256, 97 },
          { { sourceEnvelope, targetVolume, 0.7f } }, shapeSine, 1.0f, shapeTriangle, 0.25f, 0.25 },
        { "Cab Air follows the last step of each chunk", 128, { 300 },
          { { sourceLfo1, targetCabAir, 0.5f } }, shapeSine, 20.0f, shapeTriangle, 0.25f, 0.25 },
        { "Cab Air and Volume together", 64, { 1000 },
          { { sourceLfo2, targetCabAir, -1.0f }, { sourceLfo1, targetVolume, 0.9f } }, shapeTriangle, 17.0f, shapeSine, 9.0f, 0.25 },
    };

    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModelSettings s;
        s.blockSize = c.blockSize;
        s.slots = c.slots;
        s.lfo1Shape = c.lfo1Shape;
        s.lfo1Rate = c.lfo1Rate;
        s.lfo2Shape = c.lfo2Shape;
        s.lfo2Rate = c.lfo2Rate;

        auto processor = makeAmpDesigner (s);
        const int total = (int) (c.seconds * s.rate);
        const auto input = makeInput (total, s.rate, 23);
        const auto lengths = blockLengths (c.pattern, total);
        const auto output = render (*processor, input, lengths);
        const auto model = modelOutput (*processor, s, input, lengths, rawValue (*processor, "highCut"));
        const auto from = settledFrom (s.rate);

        EXPECT_LT (relativeError (output[0], model, from), modelTolerance);
        EXPECT_EQ (firstDifference (output[1], output[0]), -1);

        // The cutting matters: steps of 32 running straight through would give another curve.
        auto uncut = s;
        // Only the model's cutting changes here; the processor's output is not rendered again. A
        // chunk of 4096 is exactly 128 steps of 32, so no short step occurs until the end of the
        // input, and "Cab Air" is taken far less often.
        uncut.blockSize = 4096;
        const auto other = modelOutput (*processor, uncut, input, blockLengths ({ 4096 }, total),
                                        rawValue (*processor, "highCut"));
        // The margin is only threefold because moving the step boundaries changes the curve much
        // less than leaving out a filter does.
        EXPECT_GT (relativeError (other, model, from), 3.0 * modelTolerance);
    }
}

TEST (ProcessorModulationTest, OneLongBlockEqualsItsChunksAsSeparateBlocks)
{
    // With blockSize 512 a block of 700 is rendered as 512 + 188, exactly as two host blocks.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    ModelSettings s;
    // The "Drive" slot is outside what modelOutput covers, so two processors are compared here,
    // exactly and without a tolerance.
    s.slots = { { sourceLfo1, targetVolume, 0.8f }, { sourceEnvelope, targetDrive, 0.5f }, { sourceLfo2, targetCabAir, 0.4f } };
    s.lfo1Rate = 20.0f;
    s.lfo2Rate = 7.0f;

    auto whole = makeAmpDesigner (s);
    auto split = makeAmpDesigner (s);
    // Twenty blocks of 700 samples. As 512 + 188 is 700, both cuttings meet again at every
    // multiple of 700 and the input ends on a whole block in both.
    const auto input = makeInput (700 * 20, s.rate, 3);

    const auto a = render (*whole, input, blockLengths ({ 700 }, (int) input.size()));
    const auto b = render (*split, input, blockLengths ({ 512, 188 }, (int) input.size()));

    // The chain-order fade of a fresh processor follows the host's blocks, so the comparison
    // starts after it.
    EXPECT_EQ (firstDifference (a[0], b[0], settledFrom (s.rate)), -1);
    EXPECT_EQ (firstDifference (a[1], b[1], settledFrom (s.rate)), -1);
    // Two silent outputs would be equal as well; this makes sure that there was sound to compare.
    EXPECT_GT (peak (a[0], settledFrom (s.rate)), 1.0e-3f);
}

TEST (ProcessorModulationTest, SlotsThatMoveNothingLeaveTheSoundAlone)
{
    // Each case pairs a processor with slots against a plain one whose knobs already stand where
    // the offsets should lead. "Bass" at 0.2 with +0.5 must sound exactly like "Bass" at 0.7, and
    // offsets beyond the range like the knob at its end.
    struct Case
    {
        const char* what;
        std::vector<Slot> slots;
        float bass, cabBright;   // of the modulated processor
        float plainBass, plainCabBright;
    };

    // LFO 1 is a square at 0.05 Hz: +1 for the first ten seconds.
    const Case cases[] = {
        { "source Off on Volume (and it adds no depth)", { { sourceOff, targetVolume, 1.0f } }, 0.5f, 0.5f, 0.5f, 0.5f },
        { "target None", { { sourceLfo1, targetNone, 1.0f } }, 0.5f, 0.5f, 0.5f, 0.5f },
        { "amount 0 on Volume", { { sourceLfo1, targetVolume, 0.0f } }, 0.5f, 0.5f, 0.5f, 0.5f },
        { "Volume with the LFO at +1 keeps the full level", { { sourceLfo1, targetVolume, 1.0f } }, 0.5f, 0.5f, 0.5f, 0.5f },
        { "Off on Bass", { { sourceOff, targetBass, 1.0f } }, 0.3f, 0.5f, 0.3f, 0.5f },
        { "two slots of +1 on Bass give its maximum", { { sourceLfo1, targetBass, 1.0f }, { sourceLfo1, targetBass, 1.0f } },
          0.5f, 0.5f, 1.0f, 0.5f },
        { "+0.5 on Bass from 0.2", { { sourceLfo1, targetBass, 0.5f } }, 0.2f, 0.5f, 0.7f, 0.5f },
        { "-1 on Bass gives its minimum", { { sourceLfo1, targetBass, -1.0f } }, 0.6f, 0.5f, 0.0f, 0.5f },
        { "Cab Air +0.5 from 0.5", { { sourceLfo1, targetCabAir, 0.5f } }, 0.5f, 0.5f, 0.5f, 1.0f },
        { "Cab Air -1 and -1 from 0.7", { { sourceLfo1, targetCabAir, -1.0f }, { sourceLfo1, targetCabAir, -1.0f } },
          0.5f, 0.7f, 0.5f, 0.0f },
    };

    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModelSettings s;
        s.lfo1Shape = shapeSquare;
        s.lfo1Rate = 0.05f;
        s.slots = c.slots;
        s.cabBright = c.cabBright;
        auto modulated = makeAmpDesigner (s);
        // "bass" is not part of ModelSettings, so it is set after the processor is made, on both
        // processors and before their first block.
        setParameter (*modulated, "bass", c.bass);

        ModelSettings plainSettings;
        plainSettings.cabBright = c.plainCabBright;
        auto plain = makeAmpDesigner (plainSettings);
        setParameter (*plain, "bass", c.plainBass);

        // 8192 samples are about 0.17 seconds, far inside the LFO's first half period, so the
        // source stays at +1 throughout and the offset is constant.
        const auto input = makeInput (8192, s.rate, 41);
        const auto lengths = blockLengths ({ 512 }, (int) input.size());
        const auto a = render (*modulated, input, lengths);
        const auto b = render (*plain, input, lengths);
        // Compared from the first sample on: both processors get the same block lengths, so their
        // opening fades coincide and need not be left out.
        EXPECT_EQ (firstDifference (a[0], b[0]), -1);
        EXPECT_GT (peak (a[0], settledFrom (s.rate)), 1.0e-3f);
    }
}

TEST (ProcessorModulationTest, SlotSwitchedOffLeavesNoOffsetInAnyLaterStep)
{
    // LFO 1 is a square at 0.05 Hz: +1 for the first ten seconds. One 512-sample chunk fills
    // 16 steps; after the slot is switched off a short block and then a long one must find
    // every one of their steps without an offset, including steps only the first block used.
    const zarnel::test::ScopedBuildProduct build ("strovane");
    ModelSettings s;
    s.lfo1Shape = shapeSquare;
    s.lfo1Rate = 0.05f;
    s.slots = { { sourceLfo1, targetBass, 1.0f } };
    auto processor = makeAmpDesigner (s);
    const auto input = makeInput (512, s.rate, 5);
    // A reference to the processor's own per-step storage, so each later read sees what the latest
    // render left there. Entries beyond the steps of the latest block keep older contents, which
    // is what this test is about.
    const auto& frames = zarnel::test::ProcessorInternals::modulationFrames (*processor);

    // Sums absolute values over all targets, so offsets of opposite sign cannot cancel and an
    // offset under a wrong target is found too.
    auto offsetsIn = [&frames] (int steps)
    {
        float sum = 0.0f;
        for (int k = 0; k < steps; ++k)
            for (float offset : frames[(size_t) k].offsets)
                sum += std::abs (offset);
        return sum;
    };

    render (*processor, input, { 512 });
    // An assertion and not an expectation, because offsetsIn (16) would read past the end of a
    // shorter vector.
    ASSERT_GE (frames.size(), 16u);
    // Sixteen steps with one offset each of +1 times the amount 1.0.
    EXPECT_FLOAT_EQ (offsetsIn (16), 16.0f);

    // Only the source changes; target and amount stay, so a slot judged by its amount alone would
    // still move "Bass".
    setSlot (*processor, 0, { sourceOff, targetBass, 1.0f });
    // 64 samples use steps 0 and 1 only. Steps 2 to 15 are not needed by this block and may still
    // hold what the first render wrote.
    render (*processor, input, { 64 });
    EXPECT_EQ (offsetsIn (2), 0.0f);
    // The long block uses steps 2 to 15 for the first time since the slot went off. An offset left
    // from the first render would show up in this sum.
    render (*processor, input, { 512 });
    EXPECT_EQ (offsetsIn (16), 0.0f);

    // Switched on again, the slot's offset comes back in every step.
    setSlot (*processor, 0, { sourceLfo1, targetBass, 1.0f });
    render (*processor, input, { 512 });
    EXPECT_FLOAT_EQ (offsetsIn (16), 16.0f);
}

TEST (ProcessorModulationTest, ModulatedValueAddsInNormalisedUnitsAndClamps)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    // Never prepared for playing, as only the conversion of values is tested and no audio runs.
    Processor processor;

    struct Case
    {
        const char* what;
        int target;
        // raw is in the parameter's own units, offset in normalised ones. For the skewed
        // "delayTime" the difference shows: 0.1 moves the value a tenth of the way along the
        // knob's travel and is not added to 350.
        float raw, offset;
        const char* paramId; // "" : the raw value comes back
    };

    const Case cases[] = {
        { "two slots of +1 on Bass", targetBass, 0.5f, 2.0f, "bass" },
        { "below the minimum", targetBass, 0.5f, -3.0f, "bass" },
        { "inside the range", targetDrive, 0.4f, 0.25f, "drive" },
        { "offset 0 leaves even an odd raw value", targetDrive, 0.4321f, 0.0f, "" },
        { "Cab Air", targetCabAir, 0.5f, 0.5f, "cabBright" },
        { "a skewed range (Delay Time)", 12, 350.0f, 0.1f, "delayTime" },
        { "Volume names no parameter", targetVolume, 0.25f, 0.5f, "" },
        { "None names no parameter", targetNone, 0.25f, 0.5f, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::array<float, zarnel::numModTargets> frame {};
        frame[(size_t) c.target] = c.offset;

        float expected = c.raw;
        if (juce::String (c.paramId).isNotEmpty())
        {
            auto* parameter = processor.parameters.getParameter (c.paramId);
            ASSERT_NE (parameter, nullptr);
            // The sum is clamped in normalised units before it is converted back. Clamping or
            // adding in the parameter's units would agree for a plain 0 to 1 range but not for a
            // skewed one.
            expected = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (c.raw) + c.offset));
        }

        EXPECT_FLOAT_EQ (processor.modulatedValue (c.target, c.raw, frame.data()), expected);
    }

    // The loop above computes its expectations with the parameter's conversions; these two checks
    // use plain numbers: 0.5 + 2 ends at 1 and 0.5 - 2 ends at 0.
    std::array<float, zarnel::numModTargets> frame {};
    frame[targetBass] = 2.0f;
    EXPECT_FLOAT_EQ (processor.modulatedValue (targetBass, 0.5f, frame.data()), 1.0f);
    frame[targetBass] = -2.0f;
    EXPECT_FLOAT_EQ (processor.modulatedValue (targetBass, 0.5f, frame.data()), 0.0f);
}

TEST (ProcessorModulationTest, FillAmpSettingsMovesEachTargetItsOwnField)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    const std::array<float, zarnel::numModTargets> none {};
    // The settings without any offset, against which every field that should stay put is compared.
    const auto base = processor.fillAmpSettings (none.data());

    using Settings = zarnel::AmpChain::Settings;
    struct Case
    {
        int target;
        const char* paramId;
        // A pointer to member lets one table drive all comparisons, so each case can look at its
        // own field and at the fields of all the other cases.
        float Settings::*field;
    };

    const Case cases[] = {
        { 1, "drive", &Settings::drive },         { 2, "boostDrive", &Settings::boostDrive },
        { 3, "filterCutoff", &Settings::filterCutoff }, { 4, "filterReso", &Settings::filterReso },
        { 5, "clip", &Settings::clip },           { 6, "bass", &Settings::bass },
        { 7, "mid", &Settings::mid },             { 8, "midFreq", &Settings::midFreq },
        { 9, "treble", &Settings::treble },       { 10, "presence", &Settings::presence },
    };

    // "cabMode" keeps its default in this test, and the amp settings must still come with the
    // speaker off. The master level is checked only here, as no target in the table moves it.
    EXPECT_FALSE (base.speakerOn);
    EXPECT_FLOAT_EQ (base.master, rawValue (processor, "master"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paramId);
        EXPECT_FLOAT_EQ (base.*(c.field), rawValue (processor, c.paramId));

        std::array<float, zarnel::numModTargets> frame {};
        // 0.125 has an exact binary form, so it adds almost no rounding. Expecting the raw value
        // plus 0.125 requires that these parameters run linearly over a range of length 1 and that
        // their defaults leave room for the offset.
        frame[(size_t) c.target] = 0.125f;
        const auto moved = processor.fillAmpSettings (frame.data());

        // Checks all ten fields for each target: the named one has to move and the other nine have
        // to stay. Two swapped targets would therefore fail on both fields.
        for (const auto& other : cases)
        {
            const float expected = other.target == c.target ? rawValue (processor, c.paramId) + 0.125f
                                                            : base.*(other.field);
            EXPECT_NEAR (moved.*(other.field), expected, 1.0e-6f) << other.paramId;
        }
    }
}

//==============================================================================
// Stereo input.

/** Creates processors as JUCE's standalone wrapper does while it lives. */
struct ScopedWrapperType
{
    // JUCE hands this type to processors as they are constructed, so the scope must be open before
    // a processor is made. A processor keeps its type after the scope has closed.
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// Here the two sides differ, unlike in render. Every block reads n whole samples, so the length
// must be a multiple of n and the right side at least as long as the left.
std::array<std::vector<float>, 2> renderStereo (Processor& processor, const std::vector<float>& left,
                                                const std::vector<float>& right, int n)
{
    std::array<std::vector<float>, 2> output;
    juce::MidiBuffer midi;

    for (size_t start = 0; start < left.size(); start += (size_t) n)
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.copyFrom (0, 0, left.data() + start, n);
        buffer.copyFrom (1, 0, right.data() + start, n);
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(), buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + n);
    }

    return output;
}

TEST (ProcessorStereoInputTest, PluginHearsTheMonoSumAndStandaloneTheLeftChannel)
{
    const zarnel::test::ScopedBuildProduct build ("hub");
    constexpr int n = 256;
    const auto left = makeInput (n * 24, 48000.0, 1);
    const auto right = makeInput (n * 24, 48000.0, 2);
    // Formed beforehand so that a twin can be fed the sum on both sides. Summing two equal samples
    // and halving gives the same float back, so the twin's own input sum does not alter it.
    std::vector<float> sum (left.size());
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = (left[i] + right[i]) * 0.5f;

    const ModelSettings s;
    auto plugin = makeAmpDesigner (s);
    auto pluginFedTheSum = makeAmpDesigner (s);
    ASSERT_NE (plugin->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    // Declared outside the inner scope, so the processors outlive the wrapper type under which
    // they were made.
    std::unique_ptr<Processor> standalone, standaloneFedTheLeft;
    {
        const ScopedWrapperType wrapper (juce::AudioProcessor::wrapperType_Standalone);
        standalone = makeAmpDesigner (s);
        standaloneFedTheLeft = makeAmpDesigner (s);
    }
    ASSERT_EQ (standalone->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    const auto a = renderStereo (*plugin, left, right, n);
    const auto b = renderStereo (*pluginFedTheSum, sum, sum, n);
    EXPECT_EQ (firstDifference (a[0], b[0]), -1);
    EXPECT_EQ (firstDifference (a[1], b[1]), -1);

    // The right side is real noise here. If any of it reached the standalone's sound, the output
    // would differ from that of the twin, which hears the left side twice.
    const auto c = renderStereo (*standalone, left, right, n);
    const auto d = renderStereo (*standaloneFedTheLeft, left, left, n);
    EXPECT_EQ (firstDifference (c[0], d[0]), -1);
    EXPECT_EQ (firstDifference (c[1], d[1]), -1);

    // The two really differ.
    EXPECT_NE (firstDifference (a[0], c[0]), -1);
    EXPECT_GT (peak (a[0], settledFrom (48000.0)), 1.0e-3f);
}

//==============================================================================
// The repeated-block guard of the standalone program.

TEST (ProcessorRepeatGuardTest, RepeatOfOneOfTheLast1024BlocksIsMuted)
{
    // A repeat after k other blocks lies k + 1 blocks back, so 1023 blocks between give distance
    // 1024, the last one that is muted, and 1024 blocks between give 1025, which is played.
    struct Case
    {
        const char* what;
        int othersBetween;   // distinct blocks between the first and the repeat
        // If silent blocks were recorded, 1023 noise blocks and 7 silent ones would put the first
        // block 1031 back, out of reach. The case expects the repeat to be muted all the same.
        int silentBetween;   // all-zero blocks between them
        bool standalone;
        bool muted;
    };

    const Case cases[] = {
        { "immediate repeat", 0, 0, true, true },
        { "repeat after 1023 other blocks (distance 1024)", 1023, 0, true, true },
        { "repeat after 1024 other blocks (distance 1025)", 1024, 0, true, false },
        { "silent blocks are not recorded", 1023, 7, true, true },
        { "plug-in: no guard", 0, 0, false, false },
        { "plug-in: no guard after many blocks", 1023, 0, false, false },
    };

    // A muted block must sound exactly as silent input to a twin without the guard; any other
    // block exactly as the block itself.
    constexpr int n = 16;
    const zarnel::test::ScopedBuildProduct build ("comp");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor guarded, twin;
        for (auto* p : { &guarded, &twin })
            p->prepareToPlay (48000.0, n);
        // Set directly on the finished processor. Guarded and twin are thus built and prepared
        // alike and differ in this flag only.
        guarded.runningStandalone = c.standalone;

        juce::MidiBuffer midi;
        long block = 0;
        // Plays one block on both processors and tells whether the guarded one behaved as
        // expected. Both have to receive every block, or their inner states would drift apart and
        // later comparisons would fail for the wrong reason.
        auto play = [&] (const std::vector<float>& input, bool expectMuted)
        {
            const std::vector<float> twinInput = expectMuted ? std::vector<float> (input.size(), 0.0f) : input;
            std::vector<float> outputs[2];
            int k = 0;
            for (auto* p : { &guarded, &twin })
            {
                const auto& x = p == &guarded ? input : twinInput;
                const int length = (int) x.size();
                juce::AudioBuffer<float> buffer (2, length);
                buffer.copyFrom (0, 0, x.data(), length);
                buffer.copyFrom (1, 0, x.data(), length);
                p->processBlock (buffer, midi);
                outputs[k++].assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
            }
            // Counts the blocks played so far, so the failure message of the long loop tells where
            // it stopped.
            ++block;
            // Matching the twin is not enough for a muted block: the output also has to be exactly
            // zero.
            return firstDifference (outputs[0], outputs[1]) == -1 && (! expectMuted || peak (outputs[0]) == 0.0f);
        };

        // Each case starts from the same seed, so all cases play the same noise blocks and differ
        // only in how many there are.
        juce::Random random (77);
        const auto first = noiseBlock (random, n);
        EXPECT_TRUE (play (first, false));

        // An assertion ends the test at the first bad block, where an expectation could report a
        // thousand.
        for (int i = 0; i < c.othersBetween; ++i)
            ASSERT_TRUE (play (noiseBlock (random, n), false)) << "block " << block;

        // The silent blocks alternate between +0 and -0. Both must count as silence although their
        // bits differ.
        for (int i = 0; i < c.silentBetween; ++i)
            ASSERT_TRUE (play (std::vector<float> ((size_t) n, i % 2 == 0 ? 0.0f : -0.0f), false));

        EXPECT_TRUE (play (first, c.muted)) << "the repeat";

        // The same samples in a block of another length are another block.
        auto longer = first;
        // 17 samples, the first 16 of them the block just played. It must sound, so a match of the
        // leading samples alone is no repeat. It is also one sample longer than the prepared block
        // size.
        longer.push_back (0.5f);
        EXPECT_TRUE (play (longer, false));
    }
}

TEST (ProcessorRepeatGuardTest, AmpDesignerPlaysARepeatAsSilentInput)
{
    const zarnel::test::ScopedBuildProduct build ("hub");
    const ModelSettings s;
    // The amp designer can still sound after its input stops, so a muted block cannot be checked
    // for zero output here. It is compared with a processor that really receives silence.
    auto guarded = makeAmpDesigner (s);
    auto plain = makeAmpDesigner (s);
    guarded->runningStandalone = true;

    constexpr int n = 512;
    juce::Random random (8);
    std::vector<std::vector<float>> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back (noiseBlock (random, n));

    // Blocks 0..5, then 2 and 5 again; the unguarded processor gets silence there instead.
    const std::vector<int> order { 0, 1, 2, 3, 4, 5, 2, 5, 1 };
    const std::vector<float> silence ((size_t) n, 0.0f);

    juce::MidiBuffer midi;
    for (size_t k = 0; k < order.size(); ++k)
    {
        SCOPED_TRACE ("block " + juce::String ((int) k));
        // Positions 6, 7 and 8 play blocks 2, 5 and 1 again, which were heard 4, 2 and 7 blocks
        // before.
        const bool repeat = k >= 6;
        const auto& input = blocks[(size_t) order[k]];
        const auto& plainInput = repeat ? silence : input;

        juce::AudioBuffer<float> a (2, n), b (2, n);
        for (int channel = 0; channel < 2; ++channel)
        {
            a.copyFrom (channel, 0, input.data(), n);
            b.copyFrom (channel, 0, plainInput.data(), n);
        }

        guarded->processBlock (a, midi);
        plain->processBlock (b, midi);

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (firstDifference (std::vector<float> (a.getReadPointer (channel), a.getReadPointer (channel) + n),
                                        std::vector<float> (b.getReadPointer (channel), b.getReadPointer (channel) + n)),
                       -1);
    }
}

//==============================================================================
// Non-finite samples.

TEST (ProcessorNonFiniteTest, BlockAfterANonFiniteOneStartsFromCleanState)
{
    // The bad sample is put in either channel, and at the start, at the end of the first step of
    // 32 (sample 31) and further inside the block, so a check of one channel or of the first
    // samples alone would not do.
    struct Case
    {
        const char* what;
        int channel, sample;
        float value;
    };

    const Case cases[] = {
        { "NaN in channel 0", 0, 0, std::numeric_limits<float>::quiet_NaN() },
        { "NaN in channel 1", 1, 200, std::numeric_limits<float>::quiet_NaN() },
        { "infinity", 0, 31, std::numeric_limits<float>::infinity() },
        { "minus infinity", 1, 100, -std::numeric_limits<float>::infinity() },
    };

    // The envelope follows the input; the LFO and the volume gain carry state from block to
    // block. None of them may keep anything from the bad block.
    ModelSettings s;
    s.blockSize = 256;
    s.lfo1Rate = 5.0f;
    s.slots = { { sourceEnvelope, targetVolume, 0.6f }, { sourceLfo1, targetVolume, 0.3f },
                { sourceEnvelope, targetDrive, 0.4f }, { sourceLfo1, targetCabAir, 0.5f } };

    constexpr int n = 256;
    const zarnel::test::ScopedBuildProduct build ("strovane");

    // All three qualities are run because the oversampling of the higher ones holds filter state
    // of its own, which has to be cleared as well.
    for (int quality : { 0, 1, 2 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + ", quality " + juce::String (quality));
            auto hit = makeAmpDesigner (s);
            auto twin = makeAmpDesigner (s);
            for (auto* p : { hit.get(), twin.get() })
            {
                setParameter (*p, "quality", (float) quality);
                // makeAmpDesigner has already prepared the processor at quality 0. Preparing again
                // makes the new quality part of the start, so that no quality change falls into
                // the first block.
                p->prepareToPlay (s.rate, n);
            }

            juce::Random random (12);
            juce::MidiBuffer midi;

            // A history that leaves every state somewhere.
            for (int block = 0; block < 12; ++block)
            {
                const auto x = noiseBlock (random, n);
                for (auto* p : { hit.get(), twin.get() })
                {
                    juce::AudioBuffer<float> buffer (2, n);
                    buffer.copyFrom (0, 0, x.data(), n);
                    buffer.copyFrom (1, 0, x.data(), n);
                    p->processBlock (buffer, midi);
                }
            }

            // The bad block gives silence; the twin is prepared afresh instead.
            {
                // Ordinary noise with a single bad sample. The whole block has to come out silent
                // on both channels, also on the one whose input was finite.
                const auto x = noiseBlock (random, n);
                juce::AudioBuffer<float> buffer (2, n);
                buffer.copyFrom (0, 0, x.data(), n);
                buffer.copyFrom (1, 0, x.data(), n);
                buffer.setSample (c.channel, c.sample, c.value);
                hit->processBlock (buffer, midi);
                EXPECT_EQ (buffer.getMagnitude (0, 0, n), 0.0f);
                EXPECT_EQ (buffer.getMagnitude (1, 0, n), 0.0f);
                // The twin never sees the bad block. Being prepared here, it shows what a clean
                // start sounds like, and the other processor must reach the same state on its own.
                twin->prepareToPlay (s.rate, n);
            }

            // From here both sound, alike to the last bit.
            for (int block = 0; block < 4; ++block)
            {
                SCOPED_TRACE ("block " + juce::String (block) + " after");
                // One draw serves both processors, so any difference in the output comes from
                // their state.
                const auto x = noiseBlock (random, n);
                std::vector<float> outputs[2];
                int k = 0;
                for (auto* p : { hit.get(), twin.get() })
                {
                    juce::AudioBuffer<float> buffer (2, n);
                    buffer.copyFrom (0, 0, x.data(), n);
                    buffer.copyFrom (1, 0, x.data(), n);
                    p->processBlock (buffer, midi);
                    outputs[k++].assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
                }

                EXPECT_TRUE (allFinite (outputs[0]));
                // Sound is required from the first block after the bad one, so a processor that
                // stayed silent after the error fails even if its twin did the same.
                EXPECT_GT (peak (outputs[0]), 1.0e-3f);
                EXPECT_EQ (firstDifference (outputs[0], outputs[1]), -1);
            }
        }
    }
}

//==============================================================================
// Quality.

TEST (ProcessorQualityTest, SwitchingEveryBlockKeepsSounding)
{
    const zarnel::test::ScopedBuildProduct build ("strovane");
    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::Random random (4);
    juce::MidiBuffer midi;

    // Sixty blocks go through the three qualities twenty times, with a change before every block
    // and no new prepareToPlay in between.
    for (int block = 0; block < 60; ++block)
    {
        const int quality = block % 3;
        SCOPED_TRACE ("block " + juce::String (block) + ", quality " + juce::String (quality));
        setParameter (processor, "quality", (float) quality);

        const auto x = noiseBlock (random, 256, 1.0f);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.copyFrom (0, 0, x.data(), 256);
        buffer.copyFrom (1, 0, x.data(), 256);
        processor.processBlock (buffer, midi);

        const std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        // Finiteness is checked on its own, because the two peak checks below would pass over a
        // NaN.
        EXPECT_TRUE (allFinite (out));
        EXPECT_LT (peak (out), 15.848932f); // +24 dBFS
        // The first six blocks, 1536 samples or 32 ms, may be quiet, which leaves room for the
        // opening fade. From then on a block without sound fails.
        if (block >= 6)
            EXPECT_GT (peak (out), 1.0e-3f);
    }
}

TEST (ProcessorQualityTest, ReportedLatencyIsTheOversamplers)
{
    // Builds the same kind of JUCE oversampler the processor is expected to use and asks it for
    // its latency, so no figure is written into the test. The exponent is a power of two: 1 means
    // 2x and 2 means 4x. The last flag asks for a whole number of samples, so rounding only
    // removes float error.
    auto oversamplerLatency = [] (size_t exponent)
    {
        juce::dsp::Oversampling<float> oversampler (1, exponent,
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                    true, true);
        oversampler.initProcessing (32);
        return (int) std::lround (oversampler.getLatencyInSamples());
    };

    const zarnel::test::ScopedBuildProduct build ("strovane");

    for (int quality : { 0, 1, 2 })
    {
        SCOPED_TRACE (quality);
        Processor processor;
        // Set before prepareToPlay, so the latency is already that of the chosen quality when it
        // is read.
        setParameter (processor, "quality", (float) quality);
        processor.prepareToPlay (44100.0, 512);

        // Quality 0 runs without oversampling and must report no delay; qualities 1 and 2 serve
        // directly as the exponent.
        const int expected = quality == 0 ? 0 : oversamplerLatency ((size_t) quality);
        EXPECT_EQ (processor.getLatencySamples(), expected);
        // The latency reported to the host and the processor's own figure per quality are both
        // checked, as one could change without the other.
        EXPECT_EQ (processor.getOversamplerLatency (quality), expected);
    }
}

} // namespace
