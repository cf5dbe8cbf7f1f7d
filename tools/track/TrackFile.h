#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <optional>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The track file of an audio file: beside it, named like it with the extension ".zarneltrack". */
juce::File trackFileFor (const juce::File& audioFile);

/** The track file's document: root "ZARNELTRACK" with "version" 1, "audio" "dry", "looping",
    "loopStart" and "loopEnd" (seconds), and the settings tree as its only child. Null when the
    settings give no XML. */
std::unique_ptr<juce::XmlElement> makeTrackDocument (const juce::ValueTree& trackSettings, bool looping,
                                                     double loopStartSeconds, double loopEndSeconds);

/** What a usable track file holds. The chain in the settings keeps only entries that may stand
    in the chain; a loop bound that is absent or not a finite number is empty. */
struct TrackFileContents
{
    juce::ValueTree settings;
    bool looping = false;
    std::optional<double> loopStart, loopEnd;
};

/** Largest track file that is read; anything bigger is not a track file of ours. */
constexpr juce::int64 maxTrackFileBytes = 4 * 1024 * 1024;

/** Reads a track file; empty when it is missing, too big, not XML, not "ZARNELTRACK", or its
    first child is not a valid "PARAMS" tree. */
std::optional<TrackFileContents> readTrackFile (const juce::File& trackFile);

/** Gives the track the settings and loop stored beside an audio file that the player has just
    loaded: the flat flag is cleared, the settings become the track's, showTrackSettings is
    called (the panel makes the track the edit target there, without a toast; without a callback
    the processor's edit target is set), and, when the clip has a length, the loop switch and
    range are set (clamped and ordered by the player). Returns "Restored Track settings from "
    and the track file's name, or an empty text when there is no usable track file and nothing
    changed. Message thread. */
juce::String restoreTrackSettings (StrovaneAudioProcessor& processor, const juce::File& audioFile,
                                   const std::function<void()>& showTrackSettings = {});

} // namespace zarnel::ui
