#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zarnel
{

/** The text formats of the float parameters. Every format works on the parameter's
    real (not normalised) value.
*/
enum class ValueTextFormat
{
    Tenths,          ///< 0..1 shown as 0.0 .. 10.0, no unit
    Decibels,        ///< "-6.0 dB"
    Frequency,       ///< "70 Hz", "9.00 kHz"
    Rate,            ///< "0.25 Hz", "12.5 Hz"
    Time,            ///< "2.5 ms", "150 ms", "1.50 s"
    LogCutoff,       ///< 0..1 shown as the frequency 20 Hz * 1000^v
    Percent,         ///< "50%"
    SignedPercent,   ///< "+25%", "0%", "-50%"
    Semitones,       ///< "+12 st", "0 st", "-7 st"
    FineSemitones,   ///< "+0.50 st", "0.00 st", "-0.25 st"
    Cents,           ///< "-7.5 ct"
    Bits             ///< "8.0 bit"
};

/** The two conversions in the shape that juce::AudioParameterFloatAttributes takes.
    The maximum-length argument is ignored: texts are never shortened.
*/
using ValueToTextFunction = std::function<juce::String (float, int)>;
using TextToValueFunction = std::function<float (const juce::String&)>;

ValueToTextFunction getValueToTextFunction (ValueTextFormat format);
TextToValueFunction getTextToValueFunction (ValueTextFormat format);

/** Dispatches to the format's own conversion below. */
juce::String valueToText (ValueTextFormat format, float value);
float textToValue (ValueTextFormat format, const juce::String& text);

/** The conversions of each format. "The number in the text" is juce::String::getFloatValue:
    the leading number with its sign, trailing words ignored, 0 when there is none.
    Rounding to integers uses juce::roundToInt, which takes halves to the even neighbour.
    Text-to-value results are not limited here; the parameter limits them to its range.
*/
namespace valuetext
{
    juce::String tenthsToText (float value);
    float tenthsFromText (const juce::String& text);

    juce::String decibelsToText (float value);
    float decibelsFromText (const juce::String& text);

    juce::String frequencyToText (float hertz);
    float frequencyFromText (const juce::String& text);

    juce::String rateToText (float hertz);
    float rateFromText (const juce::String& text);

    juce::String timeToText (float milliseconds);
    float timeFromText (const juce::String& text);

    juce::String logCutoffToText (float normalised);
    float logCutoffFromText (const juce::String& text);

    juce::String percentToText (float value);
    float percentFromText (const juce::String& text);

    juce::String signedPercentToText (float value);
    float signedPercentFromText (const juce::String& text);

    juce::String semitonesToText (float semitones);
    float semitonesFromText (const juce::String& text);

    juce::String fineSemitonesToText (float semitones);
    float fineSemitonesFromText (const juce::String& text);

    juce::String centsToText (float cents);
    float centsFromText (const juce::String& text);

    juce::String bitsToText (float bits);
    float bitsFromText (const juce::String& text);
} // namespace valuetext

} // namespace zarnel
