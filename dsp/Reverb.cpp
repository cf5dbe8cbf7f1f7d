/*
 * Adds reverberation to a stereo signal with one of two engines: a tank of allpasses and delays in
 * two cross-fed halves, or a pair of spring loops. process sums the input to mono, delays it, runs
 * the current engine, smooths the tone and mixes the result with the dry input. setParams derives
 * the engine settings, while a type change during playback is left for process to fade out and
 * switch. prepare must come first, since it allocates the lines; later type changes only
 * reconfigure and clear them.
 */
#include "dsp/Reverb.h"

#include <algorithm>
#include <cmath>

namespace zarnel
{

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // One row per reverb type, indexed by the type number. The decay is decayBase + decaySlope *
    // size, capped by decayLimit: at size 1 the first row gives 0.75 and the second 0.98.
    struct TypeConstants
    {
        float lengthScale;
        float excursionScale;
        float decayBase;
        float decaySlope;
        float decayLimit;
        float dampingMultiplier;
        float bandwidth;
        float wetGain;
    };

    // Room, Hall, Plate, Spring (its decay row is the loop feedback), Shimmer.
    constexpr TypeConstants typeConstants[Reverb::numTypes] = {
        { 0.42f, 0.5f, 0.2f,  0.55f, 0.985f, 1.0f,  0.6f,  1.1f  },
        { 1.45f, 1.6f, 0.45f, 0.53f, 0.985f, 0.85f, 0.85f, 0.8f  },
        { 1.0f,  1.0f, 0.3f,  0.66f, 0.985f, 0.85f, 0.85f, 0.8f  },
        { 1.0f,  1.0f, 0.45f, 0.5f,  0.97f,  0.85f, 0.85f, 0.55f },
        { 1.2f,  1.2f, 0.5f,  0.45f, 0.985f, 0.85f, 0.85f, 0.45f },
    };

    // Indexed like tankLengths, so a change in the order of the lines must be made in both tables.
    constexpr float tankCoefficients[Reverb::numTankLines] = {
        0.75f, 0.75f, 0.625f, 0.625f, 0.7f, 0.7f, -0.5f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f
    };

    constexpr float springDispersion = 0.65f;
    constexpr float springBaseDelayMs[2] = { 36.0f, 43.5f };

    /** Clamps a value to lo..hi; a NaN becomes lo. */
    float clampValue (float value, float lo, float hi) noexcept
    {
        // A NaN fails every comparison, so the negated test sends it to the lower limit.
        if (! (value >= lo))
            return lo;

        return value > hi ? hi : value;
    }

    /** 1 - exp (-2 pi f / rate), with f limited to 0.49 of the rate. */
    float onePoleCoefficient (double frequency, double rate) noexcept
    {
        // At a low sample rate the wanted frequency may lie above half the rate; 4200 Hz at a rate
        // of 8000 is limited to 3920 Hz.
        const double f = std::min (frequency, 0.49 * rate);
        return (float) (1.0 - std::exp (-twoPi * f / rate));
    }

    /** A length at the reference rate in samples at the given rate and length scale. */
    int scaledLength (int length, double rate, float scale) noexcept
    {
        // At the reference rate a length of 142 with scale 0.42 gives 59.64, rounded to 60.
        const double samples = std::round (rate * (double) length / Reverb::referenceRate * (double) scale);
        // At least 1, because the delay helpers read at delay - 1 and must not reach a negative
        // index.
        return std::max (1, (int) samples);
    }

    /** Allpass without modulation: the value written delay samples ago feeds back. */
    float allpass (DelayLine& line, int delay, float coefficient, float x) noexcept
    {
        // The read comes before the write, so index delay - 1 is the value written delay samples
        // ago. After the write it would be one sample newer.
        const float d = line.read (delay - 1);
        const float v = x + coefficient * d;
        line.write (v);
        return d - coefficient * v;
    }

    /** Allpass read modulation samples further back, linearly interpolated. */
    float modulatedAllpass (DelayLine& line, int delay, float coefficient, float modulation, float x) noexcept
    {
        // The limit keeps position + 1, which the interpolation also reads, inside the line.
        const float upper = (float) std::max (0, line.getMask() - 4);
        const float position = clampValue ((float) (delay - 1) + modulation, 0.0f, upper);
        const int i = (int) position;
        const float fraction = position - (float) i;
        const float a = line.read (i);
        const float d = a + (line.read (i + 1) - a) * fraction;
        const float v = x + coefficient * d;
        line.write (v);
        return d - coefficient * v;
    }

    /** Plain delay: writes first, then reads delay - 1 samples back. */
    float plainDelay (DelayLine& line, int delay, float x) noexcept
    {
        // Because the write comes first, a delay of 1 returns x itself.
        line.write (x);
        return line.read (delay - 1);
    }
}

const std::array<int, Reverb::numTankLines> Reverb::tankLengths = {
    142, 107, 379, 277, 672, 908, 1800, 2656, 4453, 3720, 4217, 3163
};

const std::array<int, Reverb::numTaps> Reverb::leftTaps  = { 266, 2974, 1913, 1996, 1990, 187, 1066 };
const std::array<int, Reverb::numTaps> Reverb::rightTaps = { 353, 3627, 1228, 2673, 2111, 335, 121 };

// prepare uses these two tables to size the lines, while processTank names the lines directly in
// its output sums. Both must list the same lines in the same tap order, or a tap could reach past
// the end of its line.
const std::array<int, Reverb::numTaps> Reverb::leftTapLines = {
    leftDelay1, leftDelay1, leftAllpass, leftDelay2, rightDelay1, rightAllpass, rightDelay2
};

const std::array<int, Reverb::numTaps> Reverb::rightTapLines = {
    rightDelay1, rightDelay1, rightAllpass, rightDelay2, leftDelay1, leftAllpass, leftDelay2
};

// Allocates no lines; until prepare has run, process returns with the buffers untouched.
Reverb::Reverb()
{
    params = Params {};
    springFeedback = clampValue (0.45f + 0.5f * params.size, 0.0f, 0.97f);
}

//==============================================================================
void Reverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // A NaN equals nothing, so the setParams call below designs the tone filter for the new rate
    // even if the brightness is unchanged.
    toneDesignedFor = std::numeric_limits<float>::quiet_NaN();
    const double r = sampleRate / referenceRate;

    // Each line holds its longest delay at the largest length scale plus the modulation
    // excursion, and every output tap that reads it: the left tap on the 1800 allpass line
    // (1913) is longer than the line itself.
    for (int i = 0; i < numTankLines; ++i)
    {
        int longest = tankLengths[(size_t) i];

        for (int k = 0; k < numTaps; ++k)
        {
            if (leftTapLines[(size_t) k] == i)
                longest = std::max (longest, leftTaps[(size_t) k]);

            if (rightTapLines[(size_t) k] == i)
                longest = std::max (longest, rightTaps[(size_t) k]);
        }

        // The 32 r term covers the widest modulation in the type table, 16 r * 1.6 = 25.6 r.
        // Sizing for the largest scale lets configureTank change type without allocating.
        const int needed = 16 + (int) (32.0 * r) + (int) ((double) largestLengthScale * r * (double) longest);
        tank.lines[(size_t) i].line.prepare (std::max (1, needed) + 8);
    }

    // The dispersion delay grows with the rate, so the chirp keeps about the same pitch: 6 samples
    // at 48 kHz, 12 at 96 kHz, if the cap allows.
    springStretch = std::clamp ((int) std::round (sampleRate / 8000.0), 1, maxSpringStretch);

    for (int c = 0; c < 2; ++c)
    {
        auto& channel = springChannels[(size_t) c];
        // The loops differ in length, 1728 and 2088 samples at 48 kHz, so the two outputs do not
        // repeat in step.
        channel.baseDelay = (float) ((double) springBaseDelayMs[c] * 0.001 * sampleRate);
        // The extra tenth and the 64 samples leave room for the random movement of the delay.
        channel.loop.prepare (std::max (1, 64 + (int) (1.1 * (double) channel.baseDelay)) + 8);
    }

    springInputCoefficient = onePoleCoefficient (180.0, sampleRate);
    springLoopLowCoefficient = onePoleCoefficient (4200.0, sampleRate);
    springLoopHighCoefficient = onePoleCoefficient (40.0, sampleRate);
    springNoiseCoefficient = onePoleCoefficient (3.0, sampleRate);

    // prepare sets a window of at most 50 ms, so the 90 ms window is set afterwards, within the
    // 120 ms the history was sized for. The ratio of 2 is an octave up.
    shifter.prepare (sampleRate, 120.0f);
    shifter.setWindowMs (90.0f);
    shifter.ratio = 2.0f;
    shimmerHighPassCoefficient = onePoleCoefficient (350.0, sampleRate);

    // Room for 300 ms, above the 250 ms that setParams allows.
    preDelayLine.prepare ((int) (0.3 * sampleRate) + 16);

    currentType = plate;
    // The tank is configured here because the setParams call below finds the type unchanged and
    // skips it.
    configureTank (plate);
    mixSmoother.coefficient = (float) (1.0 - std::exp (-1.0 / (0.015 * sampleRate)));
    // The type fade is a straight line of 6 ms, 288 steps at 48 kHz.
    fadeStep = (float) (1.0 / (0.006 * sampleRate));
    firstBlock = true;
    pendingTypeChange = false;

    setParams (Params { plate, 0.5f, 0.5f, 10.0f, 0.25f });

    clearEngines();
    preDelayLine.clear();
    shimmerAmount = 0.0f;
    mixSmoother.initialised = false;
    fadeGain = 1.0f;
}

// Clears the sound but keeps the settings and the allocated lines. With firstBlock raised again,
// the next setParams call switches to a differing type at once instead of fading.
void Reverb::reset() noexcept
{
    clearEngines();
    preDelayLine.clear();
    shimmerAmount = 0.0f;
    mixSmoother.initialised = false;
    pendingTypeChange = false;
    firstBlock = true;
    fadeGain = 1.0f;
}

void Reverb::setParams (Params newParams) noexcept
{
    newParams.type = std::clamp (newParams.type, 0, numTypes - 1);
    newParams.size = clampValue (newParams.size, 0.0f, 1.0f);
    newParams.brightness = clampValue (newParams.brightness, 0.0f, 1.0f);
    newParams.preDelayMs = clampValue (newParams.preDelayMs, 0.0f, 250.0f);
    newParams.mix = clampValue (newParams.mix, 0.0f, 1.0f);
    params = newParams;

    if (params.type != currentType)
    {
        // Nothing has sounded since prepare or reset, so the engine can change at once without a
        // click.
        if (firstBlock)
        {
            currentType = params.type;
            configureTank (currentType);
            clearEngines();
        }
        else
        {
            // The old engine keeps running while process fades it out; switchType then makes the
            // change.
            pendingTypeChange = true;
        }
    }

    mixSmoother.setTarget (params.mix);

    // Taken from currentType, not params.type: while a change is waiting, the engine still
    // sounding keeps its own constants. switchType calls setParams again to load the new ones.
    const auto& constants = typeConstants[currentType];
    const float decay = clampValue (constants.decayBase + constants.decaySlope * params.size, 0.0f, constants.decayLimit);

    if (currentType == spring)
        springFeedback = decay;
    else
        tank.decay = decay;

    // Brightness 0 with a multiplier of 0.85 gives 0.638, brightness 1 gives 0.0005. The upper
    // limit stays below 1, where the damping filter would stop following its input.
    tank.damping = clampValue ((1.0f - params.brightness) * 0.75f * constants.dampingMultiplier + 0.0005f, 0.0f, 0.95f);
    tank.bandwidth = constants.bandwidth;

    shimmerAmount = 0.35f + 0.25f * params.size;

    // The engine passes the settings every block: the tone filter is designed again only
    // when the brightness moved.
    if (! (params.brightness == toneDesignedFor))
    {
        toneDesignedFor = params.brightness;
        // The cutoff rises from 2500 Hz at brightness 0 through about 6124 Hz at 0.5 to 15000 Hz
        // at 1, below 0.49 of the rate.
        const double cutoff = std::clamp (2500.0 * std::pow (6.0, (double) params.brightness), 1.0, 0.49 * sampleRate);
        toneCoefficient = (float) (1.0 - std::exp (-twoPi * cutoff / sampleRate));
    }

    preDelaySamples = (float) ((double) params.preDelayMs * 0.001 * sampleRate);
}

//==============================================================================
void Reverb::configureTank (int type) noexcept
{
    const auto& constants = typeConstants[type];
    const double r = sampleRate / referenceRate;

    tank.lengthScale = constants.lengthScale;

    for (int i = 0; i < numTankLines; ++i)
    {
        auto& line = tank.lines[(size_t) i];
        line.delay = scaledLength (tankLengths[(size_t) i], sampleRate, constants.lengthScale);
        line.coefficient = tankCoefficients[i];
    }

    for (int k = 0; k < numTaps; ++k)
    {
        tank.leftTaps[(size_t) k] = scaledLength (leftTaps[(size_t) k], sampleRate, constants.lengthScale);
        tank.rightTaps[(size_t) k] = scaledLength (rightTaps[(size_t) k], sampleRate, constants.lengthScale);
    }

    // The modulation depth scales with the sample rate, so it lasts the same time at any rate; the
    // LFO runs at 0.9 Hz.
    tank.excursion = (float) (16.0 * r * (double) constants.excursionScale);
    tank.lfoIncrement = (float) (0.9 / sampleRate);
}

void Reverb::clearTank() noexcept
{
    for (auto& line : tank.lines)
        line.line.clear();

    tank.lfoPhase = 0.0f;
    tank.bandwidthState = 0.0f;
    tank.dampLeft = tank.dampRight = 0.0f;
    tank.loopEndLeft = tank.loopEndRight = 0.0f;
}

void Reverb::clearSpring() noexcept
{
    for (auto& channel : springChannels)
    {
        for (auto& stage : channel.stages)
        {
            stage.inputs.fill (0.0f);
            stage.outputs.fill (0.0f);
            stage.index = 0;
        }

        channel.loop.clear();
        channel.lowPass = channel.highPass = channel.noise = channel.lastOutput = 0.0f;
    }

    springInputLowPass = 0.0f;
}

// Leaves the pre-delay line alone: after a type switch the input still waiting there feeds the new
// engine. prepare and reset clear that line themselves.
void Reverb::clearEngines() noexcept
{
    clearTank();
    clearSpring();
    shifter.reset();
    shimmerHighPassState = 0.0f;
    feedbackSample = 0.0f;
    toneLeft = toneRight = 0.0f;
}

void Reverb::switchType() noexcept
{
    // The flag goes down with the switch; left raised, the fade would keep falling and the
    // wet signal would stay silent.
    pendingTypeChange = false;
    // Must be set before setParams below, which picks its constants by currentType and would
    // otherwise find the types different and raise the flag again.
    currentType = params.type;
    configureTank (currentType);
    clearEngines();
    setParams (params);
    // The new engine starts silent, and process raises the gain again from the next sample on.
    fadeGain = 0.0f;
}

float Reverb::wetGainFor (int type) noexcept
{
    return typeConstants[std::clamp (type, 0, numTypes - 1)].wetGain;
}

//==============================================================================
void Reverb::processTank (float x, float& outLeft, float& outRight) noexcept
{
    auto& l = tank.lines;

    tank.bandwidthState += tank.bandwidth * (x - tank.bandwidthState);

    float diffused = tank.bandwidthState;

    for (int i = diffuser1; i <= diffuser4; ++i)
        diffused = allpass (l[(size_t) i].line, l[(size_t) i].delay, l[(size_t) i].coefficient, diffused);

    tank.lfoPhase += tank.lfoIncrement;
    // Subtracting the floor keeps the phase in one cycle, so float precision does not fade over a
    // long run.
    tank.lfoPhase -= std::floor (tank.lfoPhase);
    const float theta = (float) twoPi * tank.lfoPhase;
    const float h = tank.excursion * 0.5f;

    // Left half.
    float left = diffused + tank.decay * tank.loopEndRight;
    // The extra delay moves between 0.01 and excursion + 0.01 samples, so it never goes below the
    // nominal delay. The right half uses the cosine, a quarter of a cycle apart.
    left = modulatedAllpass (l[leftModAllpass].line, l[leftModAllpass].delay, l[leftModAllpass].coefficient,
                             (std::sin (theta) + 1.0f) * h + 0.01f, left);
    const float d1 = plainDelay (l[leftDelay1].line, l[leftDelay1].delay, left);
    // A higher damping keeps more of the old state, so high frequencies die away faster on each
    // pass round the loop.
    tank.dampLeft = (1.0f - tank.damping) * d1 + tank.damping * tank.dampLeft;
    left = allpass (l[leftAllpass].line, l[leftAllpass].delay, l[leftAllpass].coefficient, tank.dampLeft * tank.decay);
    const float newLoopEndLeft = plainDelay (l[leftDelay2].line, l[leftDelay2].delay, left);

    // Right half, fed by the left loop end of the previous sample.
    float right = diffused + tank.decay * tank.loopEndLeft;
    right = modulatedAllpass (l[rightModAllpass].line, l[rightModAllpass].delay, l[rightModAllpass].coefficient,
                              (std::cos (theta) + 1.0f) * h + 0.01f, right);
    const float d2 = plainDelay (l[rightDelay1].line, l[rightDelay1].delay, right);
    tank.dampRight = (1.0f - tank.damping) * d2 + tank.damping * tank.dampRight;
    right = allpass (l[rightAllpass].line, l[rightAllpass].delay, l[rightAllpass].coefficient, tank.dampRight * tank.decay);
    const float newLoopEndRight = plainDelay (l[rightDelay2].line, l[rightDelay2].delay, right);

    // Stored only after both halves have run, so each half sees the other's end from the previous
    // sample and neither gets a shorter loop.
    tank.loopEndLeft = newLoopEndLeft;
    tank.loopEndRight = newLoopEndRight;

    const auto& a = l[leftDelay1].line;
    const auto& b = l[leftAllpass].line;
    const auto& c = l[leftDelay2].line;
    const auto& d = l[rightDelay1].line;
    const auto& e = l[rightAllpass].line;
    const auto& f = l[rightDelay2].line;
    const auto& lt = tank.leftTaps;
    const auto& rt = tank.rightTaps;

    // Four taps come from the channel's own half and three from the other. The mixed signs keep
    // the two outputs different although the tank input is mono.
    outLeft = 0.6f * (a.read (lt[0]) + a.read (lt[1]) - b.read (lt[2]) + c.read (lt[3])
                      - d.read (lt[4]) - e.read (lt[5]) - f.read (lt[6]));
    outRight = 0.6f * (d.read (rt[0]) + d.read (rt[1]) - e.read (rt[2]) + f.read (rt[3])
                       - a.read (rt[4]) - b.read (rt[5]) - c.read (rt[6]));
}

// Runs one sample of a spring: a delayed read, a low-pass, feedback plus input, a high-pass and
// the dispersing allpass stages, whose result is both the output and the next loop input.
float Reverb::processSpringChannel (SpringChannel& channel, float x) noexcept
{
    // Smoothing the random values with a 3 Hz low-pass turns them into a slow drift of the loop
    // delay; a value of 1 would lengthen it by 4 ms.
    channel.noise += springNoiseCoefficient * (random.nextSigned() - channel.noise);

    const float upper = (float) std::max (0, channel.loop.getMask() - 4);
    const float delay = clampValue (channel.noise * 0.004f * (float) sampleRate + channel.baseDelay, 0.0f, upper);
    const int i = (int) delay;
    const float fraction = delay - (float) i;
    const float older = channel.loop.read (i);
    const float read = older + (channel.loop.read (i + 1) - older) * fraction;

    channel.lowPass += springLoopLowCoefficient * (read - channel.lowPass);
    float v = channel.lowPass * springFeedback + x;
    // Subtracting the slow average removes the offset and rumble below about 40 Hz, which would
    // otherwise build up in the loop.
    channel.highPass += springLoopHighCoefficient * (v - channel.highPass);
    v -= channel.highPass;

    const int stretch = springStretch;

    // Each ring slot holds the values written stretch samples ago until they are replaced here, so
    // they must be read first. The stage passes all frequencies at equal level but delays them
    // differently, which smears a click into a chirp.
    for (auto& stage : channel.stages)
    {
        const int k = stage.index;
        const float out = springDispersion * v + stage.inputs[(size_t) k] - springDispersion * stage.outputs[(size_t) k];
        stage.inputs[(size_t) k] = v;
        stage.outputs[(size_t) k] = out;
        stage.index = k + 1 >= stretch ? 0 : k + 1;
        v = out;
    }

    channel.loop.write (v);
    channel.lastOutput = v;
    return v;
}

void Reverb::process (float* left, float* right, int count) noexcept
{
    if (left == nullptr || right == nullptr || count <= 0 || preDelayLine.getSize() == 0)
        return;

    // From here on a type change has to fade instead of switching at once.
    firstBlock = false;

    for (int n = 0; n < count; ++n)
    {
        if (pendingTypeChange)
        {
            // The fade is checked per sample, so the switch can fall in the middle of a block. It
            // happens only once the wet gain has reached zero, when clearing the engines is not
            // heard.
            fadeGain -= fadeStep;

            if (fadeGain <= 0.0f)
                switchType();
        }
        else
        {
            fadeGain = std::min (1.0f, fadeGain + fadeStep);
        }

        // Kept before the output is written, since the buffers are processed in place.
        const float dryLeft = left[n];
        const float dryRight = right[n];

        preDelayLine.write ((dryLeft + dryRight) * 0.5f);
        float x;

        // 10 ms at 48 kHz reads 480 samples back. Below one sample the newest value is used and
        // the input passes without delay.
        if (preDelaySamples >= 1.0f)
        {
            const float delay = std::min (preDelaySamples, (float) (preDelayLine.getMask() - 4));
            const int i = (int) delay;
            const float fraction = delay - (float) i;
            const float a = preDelayLine.read (i);
            x = a + (preDelayLine.read (i + 1) - a) * fraction;
        }
        else
        {
            x = preDelayLine.read (0);
        }

        float wetLeft = 0.0f, wetRight = 0.0f;

        if (currentType == spring)
        {
            springInputLowPass += springInputCoefficient * (x - springInputLowPass);
            // Taking away the part below 180 Hz leaves a high-pass, so the springs are not driven
            // by bass.
            const float hp = x - springInputLowPass;
            wetLeft = processSpringChannel (springChannels[0], hp);
            wetRight = processSpringChannel (springChannels[1], hp);
        }
        else
        {
            if (currentType == shimmer)
            {
                // The previous wet sample is raised an octave, stripped of its lows and added to
                // the tank input, so repeated passes climb in pitch. tanh keeps the added signal
                // within -1 and 1, which bounds this loop.
                float s = shifter.process (feedbackSample);
                shimmerHighPassState += shimmerHighPassCoefficient * (s - shimmerHighPassState);
                s -= shimmerHighPassState;
                x += std::tanh (s * shimmerAmount);
            }

            processTank (x, wetLeft, wetRight);
            feedbackSample = (wetLeft + wetRight) * 0.5f;
        }

        const float mix = mixSmoother.next();

        // The tone filter shapes only the wet signal, so the dry part keeps its full range.
        toneLeft += toneCoefficient * (wetLeft - toneLeft);
        toneRight += toneCoefficient * (wetRight - toneRight);

        // The type fade scales only the wet part. At mix 1 the dry signal is still present at half
        // level, and at mix 0 it passes at full level.
        const float wetScale = typeConstants[currentType].wetGain * fadeGain * mix;
        const float dryScale = 1.0f - 0.5f * mix;

        left[n] = dryScale * dryLeft + wetScale * toneLeft;
        right[n] = dryScale * dryRight + wetScale * toneRight;
    }
}

//==============================================================================
int Reverb::getTankDelay (int line) const noexcept
{
    // An index outside the tank gives 0 instead of reading past the array.
    return line >= 0 && line < numTankLines ? tank.lines[(size_t) line].delay : 0;
}

int Reverb::getTankLineSize (int line) const noexcept
{
    return line >= 0 && line < numTankLines ? tank.lines[(size_t) line].line.getSize() : 0;
}

int Reverb::getOutputTap (int channel, int index) const noexcept
{
    if (index < 0 || index >= numTaps)
        return 0;

    // Channel 0 is left; any other number counts as right.
    return channel == 0 ? tank.leftTaps[(size_t) index] : tank.rightTaps[(size_t) index];
}

int Reverb::getSpringLoopLineSize (int channel) const noexcept
{
    return springChannels[channel == 0 ? 0 : 1].loop.getSize();
}

} // namespace zarnel
