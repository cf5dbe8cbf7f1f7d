/*
 * Turns parameter values into display text and typed text back into values, with a pair of
 * conversions for each format. valueToText and textToValue choose the pair by format, and the two
 * getters wrap them in function objects that can be handed to a parameter. The conversions keep no
 * state, so they can be called in any order. Display text is rounded, so reading it back gives the
 * shown value and not the exact one: 0.123 as a percentage shows "12%" and reads as 0.12.
 */
#include "ValueTexts.h"

#include "../dsp/LogFrequency.h"

namespace zarnel
{

namespace valuetext
{

namespace
{
    juce::String withDecimals (float value, int decimals)
    {
        return juce::String (value, decimals);
    }

    juce::String rounded (float value)
    {
        return juce::String (juce::roundToInt (value));
    }

    // Only the plus has to be added, as a negative number brings its own minus; 0 stays without a
    // sign.
    juce::String signedInteger (int n)
    {
        return n > 0 ? "+" + juce::String (n) : juce::String (n);
    }

    // Units never need stripping before the call: "-7.5 ct" gives -7.5. Text without a number is
    // not reported as an error, it simply counts as 0.
    float numberIn (const juce::String& text)
    {
        return text.getFloatValue();
    }

    // Looks anywhere in the text, so "9k", "9 kHz" and "9 KHZ" all count.
    bool containsKilo (const juce::String& text)
    {
        return text.containsChar ('k') || text.containsChar ('K');
    }
} // namespace

//==============================================================================
juce::String tenthsToText (float value)         { return withDecimals (value * 10.0f, 1); }
float tenthsFromText (const juce::String& text) { return numberIn (text) / 10.0f; }

juce::String decibelsToText (float value)         { return withDecimals (value, 1) + " dB"; }
float decibelsFromText (const juce::String& text) { return numberIn (text); }

juce::String frequencyToText (float hertz)
{
    // The unit is chosen before rounding: 999.6 shows as "1000 Hz" and 1000 as "1.00 kHz", and
    // both read back as 1000.
    if (hertz >= 1000.0f)
        return withDecimals (hertz / 1000.0f, 2) + " kHz";

    return rounded (hertz) + " Hz";
}

float frequencyFromText (const juce::String& text)
{
    const auto number = numberIn (text);
    // The factor undoes the division in frequencyToText: "9.00 kHz" gives 9 * 1000 = 9000, while
    // "70 Hz" stays 70.
    return containsKilo (text) ? number * 1000.0f : number;
}

juce::String rateToText (float hertz)
{
    // Slow rates get the second decimal because it matters more there: 0.25 keeps both digits,
    // 12.5 needs one.
    return withDecimals (hertz, hertz < 10.0f ? 2 : 1) + " Hz";
}

// No kilo prefix is recognised here, as rateToText never writes one: "1 kHz" would read as 1.
float rateFromText (const juce::String& text) { return numberIn (text); }

juce::String timeToText (float milliseconds)
{
    // Three ranges, each with its own precision: 1500 gives "1.50 s", 2.5 gives "2.5 ms" and 150
    // falls through to "150 ms".
    if (milliseconds >= 1000.0f)
        return withDecimals (milliseconds / 1000.0f, 2) + " s";

    if (milliseconds < 10.0f)
        return withDecimals (milliseconds, 1) + " ms";

    return rounded (milliseconds) + " ms";
}

float timeFromText (const juce::String& text)
{
    // Seconds only with a blank before the "s": "1.5 s" is 1500 ms, "1.5s" stays 1.5 ms.
    const auto number = numberIn (text);
    // "150 ms" also ends in "s", but an "m" stands before it and not a blank, so it is not scaled.
    // Trailing blanks are trimmed first and case is ignored, so "2 S " is 2000.
    return text.trimEnd().endsWithIgnoreCase (" s") ? number * 1000.0f : number;
}

juce::String logCutoffToText (float normalised)
{
    // The parameter holds a position on a log scale, so it is mapped to hertz first: 0.5 is about
    // 632.5 Hz and shows as "632 Hz".
    return frequencyToText (logFrequencyFromNormalised (normalised));
}

float logCutoffFromText (const juce::String& text)
{
    // The kilo prefix must be resolved before the mapping, so "2 kHz" and "2000" reach the same
    // position.
    return normalisedFromLogFrequency (frequencyFromText (text));
}

// A half goes to the even neighbour: 0.125 is 12.5 and shows as "12%".
juce::String percentToText (float value)         { return rounded (value * 100.0f) + "%"; }
float percentFromText (const juce::String& text) { return numberIn (text) / 100.0f; }

// The sign is decided after rounding, so 0.004 becomes 0 and shows as "0%", not "+0%".
juce::String signedPercentToText (float value)         { return signedInteger (juce::roundToInt (value * 100.0f)) + "%"; }
float signedPercentFromText (const juce::String& text) { return numberIn (text) / 100.0f; }

juce::String semitonesToText (float semitones)     { return signedInteger (juce::roundToInt (semitones)) + " st"; }
float semitonesFromText (const juce::String& text) { return numberIn (text); }

juce::String fineSemitonesToText (float semitones)
{
    // The threshold is a float so that a stored 0.004 shows no plus before "0.00".
    return (semitones > 0.004f ? "+" : "") + withDecimals (semitones, 2) + " st";
}

float fineSemitonesFromText (const juce::String& text) { return numberIn (text); }

juce::String centsToText (float cents)         { return withDecimals (cents, 1) + " ct"; }
float centsFromText (const juce::String& text) { return numberIn (text); }

juce::String bitsToText (float bits)          { return withDecimals (bits, 1) + " bit"; }
float bitsFromText (const juce::String& text) { return numberIn (text); }

} // namespace valuetext

//==============================================================================
juce::String valueToText (ValueTextFormat format, float value)
{
    using namespace valuetext;

    // There is no default case, so a compiler that checks switches over enums can point out a
    // format added without a conversion.
    switch (format)
    {
        case ValueTextFormat::Tenths:        return tenthsToText (value);
        case ValueTextFormat::Decibels:      return decibelsToText (value);
        case ValueTextFormat::Frequency:     return frequencyToText (value);
        case ValueTextFormat::Rate:          return rateToText (value);
        case ValueTextFormat::Time:          return timeToText (value);
        case ValueTextFormat::LogCutoff:     return logCutoffToText (value);
        case ValueTextFormat::Percent:       return percentToText (value);
        case ValueTextFormat::SignedPercent: return signedPercentToText (value);
        case ValueTextFormat::Semitones:     return semitonesToText (value);
        case ValueTextFormat::FineSemitones: return fineSemitonesToText (value);
        case ValueTextFormat::Cents:         return centsToText (value);
        case ValueTextFormat::Bits:          return bitsToText (value);
    }

    // Reached only by a value that is none of the enumerators, for example one made by a cast.
    return tenthsToText (value);
}

// The format must be the one the text was written with: "50%" gives 0.5 as Percent but 5 as
// Tenths. Keep the cases in step with valueToText.
float textToValue (ValueTextFormat format, const juce::String& text)
{
    using namespace valuetext;

    switch (format)
    {
        case ValueTextFormat::Tenths:        return tenthsFromText (text);
        case ValueTextFormat::Decibels:      return decibelsFromText (text);
        case ValueTextFormat::Frequency:     return frequencyFromText (text);
        case ValueTextFormat::Rate:          return rateFromText (text);
        case ValueTextFormat::Time:          return timeFromText (text);
        case ValueTextFormat::LogCutoff:     return logCutoffFromText (text);
        case ValueTextFormat::Percent:       return percentFromText (text);
        case ValueTextFormat::SignedPercent: return signedPercentFromText (text);
        case ValueTextFormat::Semitones:     return semitonesFromText (text);
        case ValueTextFormat::FineSemitones: return fineSemitonesFromText (text);
        case ValueTextFormat::Cents:         return centsFromText (text);
        case ValueTextFormat::Bits:          return bitsFromText (text);
    }

    return tenthsFromText (text);
}

ValueToTextFunction getValueToTextFunction (ValueTextFormat format)
{
    // The format is captured by value, so the returned function stays valid after this call has
    // ended.
    return [format] (float value, int /*maximumLength*/) { return valueToText (format, value); };
}

TextToValueFunction getTextToValueFunction (ValueTextFormat format)
{
    return [format] (const juce::String& text) { return textToValue (format, text); };
}

} // namespace zarnel
