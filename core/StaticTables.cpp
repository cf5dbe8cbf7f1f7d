#include "StaticTables.h"

#include <limits>

namespace zarnel
{

const juce::StringArray micTypeChoices              { "Dynamic", "Ribbon", "Condenser" };
const juce::StringArray cabSourceChoices            { "Off", "Designer", "User IR" };
const juce::StringArray filterTypeChoices           { "Low Pass", "Band Pass", "High Pass" };
const juce::StringArray filterPositionChoices       { "Pre Amp", "Post Amp" };
const juce::StringArray lfoShapeChoices             { "Sine", "Triangle", "Saw", "Square", "S&H" };
const juce::StringArray metronomeSoundChoices       { "Beep", "Wood", "Tick" };
const juce::StringArray metronomeSubdivisionChoices { "Off", "8ths", "Triplets", "16ths" };
const juce::StringArray modSourceChoices            { "Off", "LFO 1", "LFO 2", "Envelope" };
const juce::StringArray qualityChoices              { "1x Eco", "2x", "4x HQ" };
const juce::StringArray ampVoiceChoices             { "Clean", "Crunch", "Lead", "Metal" };

namespace fx
{
const juce::StringArray wahModeChoices { "Manual", "Auto", "LFO" };
} // namespace fx

namespace ui
{

const juce::String pedalDragPrefix { "pedal:" };

int parsePedalDragDescription (const juce::String& description)
{
    if (! description.startsWith (pedalDragPrefix))
        return -1;

    auto p = description.getCharPointer() + pedalDragPrefix.length();

    auto isAsciiDigit = [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; };

    if (! isAsciiDigit (*p))
        return -1;

    juce::int64 value = 0;

    while (isAsciiDigit (*p))
    {
        value = value * 10 + (juce::int64) (*p - '0');

        if (value > std::numeric_limits<int>::max())
            return -1;

        ++p;
    }

    return (int) value;
}

} // namespace ui

} // namespace zarnel
