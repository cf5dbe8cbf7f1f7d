#include "tools/track/TrackFormats.h"

#include "tools/track/OpusAudioFormat.h"

namespace zarnel
{

void registerTrackFormats (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    manager.registerFormat (new OpusAudioFormat(), false);
}

bool hasTrackFormatFile (const juce::StringArray& paths, const juce::AudioFormatManager& manager)
{
    // "*.wav;*.aiff;..." without its stars is the list of extensions that File understands.
    const auto extensions = manager.getWildcardForAllFormats().removeCharacters ("*");

    for (const auto& path : paths)
        if (juce::File::createFileWithoutCheckingPath (path).hasFileExtension (extensions))
            return true;

    return false;
}

} // namespace zarnel
