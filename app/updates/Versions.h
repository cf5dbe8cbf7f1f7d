#pragma once

#include <juce_core/juce_core.h>

namespace zarnel::updates
{

/** The numbers of a version text ("v1.2" gives 1, 2, 0); at least three, missing ones are 0. */
juce::Array<int> parseVersion (const juce::String& text);

/** True when version a with build a is later than version b with build b. Only the first three
    numbers count; the builds decide when those are equal. */
bool isNewerVersion (const juce::String& a, int buildA, const juce::String& b, int buildB);

/** Compares the version numbers alone. */
bool isNewerVersionNumber (const juce::String& a, const juce::String& b);

/** The version as shown to the user: "1.1.0" gives "1.1", "2.0" gives "2". */
juce::String formatVersionForDisplay (const juce::String& text);

/** The most recent local time at hour:00 that is not after now. */
juce::Time getDailyCutoff (juce::Time now, int hour);

/** The text trimmed, with its leading "v" and "V" characters removed. */
juce::String stripVersionPrefix (const juce::String& text);

} // namespace zarnel::updates
