/*
 * Checks the conversion between parameter values and their display texts in both directions, and
 * the logarithmic frequency mapping that the LogCutoff format shares. Two tables hold the expected
 * pairs, and one loop per direction runs each row through the direct function and through the
 * function object made for the same format, so both routes must agree. A third loop feeds the
 * produced text back into the parser and allows only the error that the shown digits cause. The
 * rounding rule behind the integer formats is tested on its own, and the last two tests compare
 * the frequency mapping with its formula and its limits.
 */
#include <gtest/gtest.h>

#include "../core/ValueTexts.h"
#include "../dsp/LogFrequency.h"

#include <cmath>
#include <vector>

namespace
{

using zarnel::ValueTextFormat;

// One row of the value-to-text direction. The value is in the parameter's own unit, not the
// displayed one: Percent takes 0.5 for "50%", Time takes milliseconds and LogCutoff takes a
// position from 0 to 1.
struct TextCase
{
    ValueTextFormat format;
    float value;
    const char* expected;
};

// One row of the opposite direction. The text is kept exactly as typed, blanks included, because
// blanks can decide how a suffix is read.
struct ValueCase
{
    ValueTextFormat format;
    const char* text;
    float expected;
};

// Lets a failed expectation name its row. The format appears as its enumerator number, so a
// message has to be matched against the order of the enum.
std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << "format " << (int) c.format << ", value " << c.value;
}

// The quotes make an empty text or a trailing blank, as in "3.5 ", visible in the failure message.
std::ostream& operator<< (std::ostream& os, const ValueCase& c)
{
    return os << "format " << (int) c.format << ", text '" << c.text << "'";
}

const std::vector<TextCase> valueToTextCases {
    { ValueTextFormat::Tenths, 0.35f, "3.5" },
    { ValueTextFormat::Tenths, 0.0f, "0.0" },
    { ValueTextFormat::Tenths, 1.0f, "10.0" },

    { ValueTextFormat::Decibels, -6.0f, "-6.0 dB" },
    { ValueTextFormat::Decibels, 0.0f, "0.0 dB" },
    { ValueTextFormat::Decibels, 11.96f, "12.0 dB" },

    { ValueTextFormat::Frequency, 70.0f, "70 Hz" },
    { ValueTextFormat::Frequency, 999.6f, "1000 Hz" },   // rounded, still below the kHz threshold
    { ValueTextFormat::Frequency, 1000.0f, "1.00 kHz" },
    { ValueTextFormat::Frequency, 9000.0f, "9.00 kHz" },
    { ValueTextFormat::Frequency, 20.5f, "20 Hz" },      // halves to even
    { ValueTextFormat::Frequency, 21.5f, "22 Hz" },

    { ValueTextFormat::Rate, 0.25f, "0.25 Hz" },
    { ValueTextFormat::Rate, 12.5f, "12.5 Hz" },
    { ValueTextFormat::Rate, 9.999f, "10.00 Hz" },
    { ValueTextFormat::Rate, 10.0f, "10.0 Hz" },

    { ValueTextFormat::Time, 2.5f, "2.5 ms" },
    { ValueTextFormat::Time, 9.96f, "10.0 ms" },
    { ValueTextFormat::Time, 10.0f, "10 ms" },
    { ValueTextFormat::Time, 150.0f, "150 ms" },
    { ValueTextFormat::Time, 12.5f, "12 ms" },           // halves to even
    { ValueTextFormat::Time, 13.5f, "14 ms" },
    { ValueTextFormat::Time, 1000.0f, "1.00 s" },
    { ValueTextFormat::Time, 1500.0f, "1.50 s" },

    { ValueTextFormat::LogCutoff, 0.0f, "20 Hz" },
    { ValueTextFormat::LogCutoff, 0.5f, "632 Hz" },
    { ValueTextFormat::LogCutoff, 1.0f, "20.00 kHz" },
    { ValueTextFormat::LogCutoff, -0.5f, "20 Hz" },      // clamped to 0..1
    { ValueTextFormat::LogCutoff, 1.5f, "20.00 kHz" },

    { ValueTextFormat::Percent, 0.5f, "50%" },
    { ValueTextFormat::Percent, 0.0f, "0%" },
    { ValueTextFormat::Percent, 0.125f, "12%" },         // 12.5 -> 12
    { ValueTextFormat::Percent, 0.375f, "38%" },         // 37.5 -> 38

    { ValueTextFormat::SignedPercent, 0.25f, "+25%" },
    { ValueTextFormat::SignedPercent, 0.0f, "0%" },
    { ValueTextFormat::SignedPercent, -0.5f, "-50%" },
    { ValueTextFormat::SignedPercent, 0.004f, "0%" },
    { ValueTextFormat::SignedPercent, 0.006f, "+1%" },
    { ValueTextFormat::SignedPercent, -0.004f, "0%" },
    { ValueTextFormat::SignedPercent, 0.125f, "+12%" },
    { ValueTextFormat::SignedPercent, -0.125f, "-12%" },

    { ValueTextFormat::Semitones, 12.0f, "+12 st" },
    { ValueTextFormat::Semitones, 0.0f, "0 st" },
    { ValueTextFormat::Semitones, -7.0f, "-7 st" },
    { ValueTextFormat::Semitones, 0.5f, "0 st" },        // halves to even
    { ValueTextFormat::Semitones, 1.5f, "+2 st" },
    { ValueTextFormat::Semitones, 2.5f, "+2 st" },
    { ValueTextFormat::Semitones, -0.5f, "0 st" },
    { ValueTextFormat::Semitones, -1.5f, "-2 st" },

    { ValueTextFormat::FineSemitones, 0.5f, "+0.50 st" },
    { ValueTextFormat::FineSemitones, 0.0f, "0.00 st" },
    { ValueTextFormat::FineSemitones, -0.25f, "-0.25 st" },
    { ValueTextFormat::FineSemitones, 0.004f, "0.00 st" },
    { ValueTextFormat::FineSemitones, 0.006f, "+0.01 st" },

    { ValueTextFormat::Cents, -7.5f, "-7.5 ct" },
    { ValueTextFormat::Cents, 7.5f, "7.5 ct" },          // no plus sign

    { ValueTextFormat::Bits, 8.0f, "8.0 bit" },
    { ValueTextFormat::Bits, 12.5f, "12.5 bit" },
};

// Text without a number, or with nothing in it, reads as 0. A bare number is taken in the base
// unit of the format: Hz, ms, or percent for the percent formats. The k multiplies by 1000 in
// either case and with or without a blank. LogCutoff texts are read as a frequency and then turned
// into a position: "200 Hz" gives log (200 / 20) / log (1000) = 1/3, and frequencies outside 20 Hz
// to 20 kHz end at 0 or 1.
const std::vector<ValueCase> textToValueCases {
    { ValueTextFormat::Tenths, "7", 0.7f },
    { ValueTextFormat::Tenths, "3.5 ", 0.35f },
    { ValueTextFormat::Tenths, "loud", 0.0f },

    { ValueTextFormat::Decibels, "-6 dB", -6.0f },
    { ValueTextFormat::Decibels, "+3.5dB", 3.5f },
    { ValueTextFormat::Decibels, "", 0.0f },

    { ValueTextFormat::Frequency, "2k", 2000.0f },
    { ValueTextFormat::Frequency, "2 kHz", 2000.0f },
    { ValueTextFormat::Frequency, "2K", 2000.0f },
    { ValueTextFormat::Frequency, "2 Hz", 2.0f },
    { ValueTextFormat::Frequency, "70", 70.0f },

    { ValueTextFormat::Rate, "3 Hz", 3.0f },
    { ValueTextFormat::Rate, "0.25", 0.25f },

    { ValueTextFormat::Time, "1.5 s ", 1500.0f },
    { ValueTextFormat::Time, "1.5 S ", 1500.0f },
    { ValueTextFormat::Time, "1.5 s", 1500.0f },
    { ValueTextFormat::Time, "1.5s", 1.5f },              // the blank belongs to the suffix
    { ValueTextFormat::Time, "200 ms", 200.0f },
    { ValueTextFormat::Time, "20", 20.0f },

    { ValueTextFormat::LogCutoff, "10", 0.0f },           // below 20 Hz
    { ValueTextFormat::LogCutoff, "20", 0.0f },
    { ValueTextFormat::LogCutoff, "50k", 1.0f },
    { ValueTextFormat::LogCutoff, "20 kHz", 1.0f },
    { ValueTextFormat::LogCutoff, "2K", (float) (std::log (100.0) / std::log (1000.0)) },
    { ValueTextFormat::LogCutoff, "200 Hz", (float) (1.0 / 3.0) },

    { ValueTextFormat::Percent, "50", 0.5f },
    { ValueTextFormat::Percent, "50%", 0.5f },

    { ValueTextFormat::SignedPercent, "-50%", -0.5f },
    { ValueTextFormat::SignedPercent, "+25", 0.25f },

    { ValueTextFormat::Semitones, "-7 st", -7.0f },
    { ValueTextFormat::Semitones, "+12", 12.0f },

    { ValueTextFormat::FineSemitones, "0.25 st", 0.25f },
    { ValueTextFormat::FineSemitones, "-0.5", -0.5f },

    { ValueTextFormat::Cents, "-7.5 ct", -7.5f },
    { ValueTextFormat::Bits, "8 bit", 8.0f },
};

} // namespace

// The pair 2.5 and 3.5 tells this rule from rounding halves away from zero, which would give 3 and
// 4 instead of 2 and 4. The value 2.5001 shows that only exact halves are treated this way.
TEST (ValueTexts, RoundToIntTakesHalvesToTheEvenNeighbour)
{
    // The integer formats rely on this; if JUCE ever changes it, their texts change.
    const struct { float value; int expected; } cases[] {
        { 0.5f, 0 }, { 1.5f, 2 }, { 2.5f, 2 }, { 3.5f, 4 }, { -0.5f, 0 }, { -1.5f, -2 }, { -2.5f, -2 }, { 2.5001f, 3 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::roundToInt (c.value), c.expected) << c.value;
}

TEST (ValueTexts, ValueToTextTable)
{
    // Whole strings are compared, so the blank before the unit, the sign and the trailing zeros
    // are part of what must not change.
    for (const auto& c : valueToTextCases)
    {
        EXPECT_EQ (zarnel::valueToText (c.format, c.value), juce::String (c.expected)) << c;

        // The attribute function gives the same text and never shortens it.
        EXPECT_EQ (zarnel::getValueToTextFunction (c.format) (c.value, 2), juce::String (c.expected)) << c;
    }
}

TEST (ValueTexts, TextToValueTable)
{
    for (const auto& c : textToValueCases)
    {
        // The tolerance is absolute. Around 2000 neighbouring floats are about 1.2e-4 apart, so
        // the kHz and second rows must match exactly; the room only helps fractions such as 1/3.
        EXPECT_NEAR (zarnel::textToValue (c.format, c.text), c.expected, 1.0e-5f) << c;
        EXPECT_NEAR (zarnel::getTextToValueFunction (c.format) (c.text), c.expected, 1.0e-5f) << c;
    }
}

// The tolerance is mostly half of the last digit shown. 2500 ms is shown in seconds with two
// decimals, a step of 10 ms, so 5 ms may be lost. LogCutoff 0.7 is 2517.9 Hz, shown as "2.52 kHz",
// which reads back as about 0.7001. A change in the number of decimals of a format needs a new
// tolerance here.
TEST (ValueTexts, TextsReadBackToTheValueWithinTheirPrecision)
{
    const struct { ValueTextFormat format; float value; float tolerance; } cases[] {
        { ValueTextFormat::Tenths, 0.73f, 0.005f },
        { ValueTextFormat::Decibels, -17.3f, 0.05f },
        { ValueTextFormat::Frequency, 440.0f, 0.5f },
        { ValueTextFormat::Frequency, 12345.0f, 5.0f },
        { ValueTextFormat::Rate, 3.33f, 0.005f },
        { ValueTextFormat::Time, 7.5f, 0.05f },
        { ValueTextFormat::Time, 2500.0f, 5.0f },
        { ValueTextFormat::LogCutoff, 0.7f, 0.001f },
        { ValueTextFormat::Percent, 0.42f, 0.005f },
        { ValueTextFormat::SignedPercent, -0.33f, 0.005f },
        { ValueTextFormat::Semitones, -5.0f, 0.0f },
        { ValueTextFormat::FineSemitones, 0.37f, 0.005f },
        { ValueTextFormat::Cents, 12.5f, 0.05f },
        { ValueTextFormat::Bits, 6.5f, 0.05f },
    };

    for (const auto& c : cases)
    {
        const auto text = zarnel::valueToText (c.format, c.value);
        // The extra 1.0e-6 covers float rounding for values that lie right at half a step, such as
        // 12345 Hz, whose two neighbouring texts are both 5 Hz away.
        EXPECT_NEAR (zarnel::textToValue (c.format, text), c.value, c.tolerance + 1.0e-6f)
            << "format " << (int) c.format << " text " << text;
    }
}

TEST (LogFrequency, MapsTheUnitRangeOntoTwentyHertzToTwentyKilohertz)
{
    const float positions[] { 0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f };

    for (auto v : positions)
    {
        // The reference is computed in double from the formula, not with the function for the
        // other direction, so two errors that cancel each other would still be found.
        const auto expected = 20.0 * std::pow (1000.0, (double) v);
        // The frequency is checked relative to its size, since it spans a factor of 1000; the
        // position below has a fixed range and gets an absolute tolerance.
        EXPECT_NEAR (zarnel::logFrequencyFromNormalised (v), expected, expected * 1.0e-5) << v;
        EXPECT_NEAR (zarnel::normalisedFromLogFrequency ((float) expected), v, 1.0e-5f) << v;
    }
}

TEST (LogFrequency, ClampsOutsideTheRange)
{
    EXPECT_FLOAT_EQ (zarnel::logFrequencyFromNormalised (-1.0f), 20.0f);
    EXPECT_FLOAT_EQ (zarnel::logFrequencyFromNormalised (2.0f), 20000.0f);
    // NaN compares false with everything, so a plain std::clamp would pass it on. Both directions
    // must turn it into the low end instead.
    EXPECT_FLOAT_EQ (zarnel::logFrequencyFromNormalised (std::nanf ("")), 20.0f);

    EXPECT_FLOAT_EQ (zarnel::normalisedFromLogFrequency (10.0f), 0.0f);
    // A negative frequency has no real logarithm, so the limit has to take effect before a NaN can
    // reach the result.
    EXPECT_FLOAT_EQ (zarnel::normalisedFromLogFrequency (-5.0f), 0.0f);
    EXPECT_FLOAT_EQ (zarnel::normalisedFromLogFrequency (20000.0f), 1.0f);
    EXPECT_FLOAT_EQ (zarnel::normalisedFromLogFrequency (96000.0f), 1.0f);
    EXPECT_FLOAT_EQ (zarnel::normalisedFromLogFrequency (std::nanf ("")), 0.0f);
}
