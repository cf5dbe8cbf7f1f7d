#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace zarnel
{

/** Registers the formats the track player reads: WAV (the default), AIFF, FLAC, Ogg Vorbis,
    MP3 and Opus. The player's format manager and clip loading use this one set, so the open
    dialog's filter, the drop test and the reader agree. */
void registerTrackFormats (juce::AudioFormatManager& manager);

/** The drop test: true when at least one of the paths ends in an extension of the manager's
    formats (case ignored), whether or not the file exists. */
bool hasTrackFormatFile (const juce::StringArray& paths, const juce::AudioFormatManager& manager);

} // namespace zarnel
