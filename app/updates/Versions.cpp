/*
 * Compares release versions as numbers and finds the daily cutoff time. Both comparisons end in
 * isNewerVersion, which relies on parseVersion to strip the prefix and pad to three numbers.
 */
#include "app/updates/Versions.h"

namespace zarnel::updates
{

juce::String stripVersionPrefix (const juce::String& text)
{
    return text.trim().trimCharactersAtStart ("vV");
}

juce::Array<int> parseVersion (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (stripVersionPrefix (text), ".", {});

    juce::Array<int> numbers;
    for (const auto& piece : pieces)
        numbers.add (piece.getIntValue());

    while (numbers.size() < 3)
        numbers.add (0);

    return numbers;
}

bool isNewerVersion (const juce::String& a, int buildA, const juce::String& b, int buildB)
{
    const auto numbersA = parseVersion (a);
    const auto numbersB = parseVersion (b);

    // The first differing number decides: 1.10.0 is newer than 1.9.0 because 10 > 9, although it
    // sorts earlier as text.
    for (int i = 0; i < 3; ++i)
        if (numbersA[i] != numbersB[i])
            return numbersA[i] > numbersB[i];

    return buildA > buildB;
}

bool isNewerVersionNumber (const juce::String& a, const juce::String& b)
{
    // Equal builds never break a tie, so equal numbers give false.
    return isNewerVersion (a, 0, b, 0);
}

juce::String formatVersionForDisplay (const juce::String& text)
{
    auto version = stripVersionPrefix (text);
    if (version.endsWith (".0"))
        version = version.dropLastCharacters (2);
    return version;
}

juce::Time getDailyCutoff (juce::Time now, int hour)
{
    const auto atHourOf = [hour] (juce::Time day)
    {
        return juce::Time (day.getYear(), day.getMonth(), day.getDayOfMonth(), hour, 0, 0, 0, true);
    };

    // With hour 4, a call at 03:00 finds today's 04:00 still ahead and takes yesterday's.
    const auto today = atHourOf (now);
    if (today <= now)
        return today;

    return atHourOf (now - juce::RelativeTime::days (1));
}

} // namespace zarnel::updates
