#include "tools/track/TrackFormats.h"

#include "tools/track/OpusAudioFormat.h"

namespace zarnel
{

void registerTrackFormats (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    manager.registerFormat (new OpusAudioFormat(), false);
}

} // namespace zarnel
