/*
 * Saves a clip's track settings and loop as a small XML document and restores them later. Saving
 * wraps the settings tree in a root element that carries the loop as attributes. Restoring finds
 * the file beside the clip, checks its size and tags, filters the effect chain, then hands the
 * result to the processor and its player. Reading gives a complete result or none, so the
 * processor is not touched until the checks have passed.
 */
#include "tools/track/TrackFile.h"

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"

#include <cmath>

namespace zarnel::ui
{

namespace
{
const juce::Identifier rootTag ("ZARNELTRACK");
const juce::Identifier settingsType ("PARAMS");
const juce::Identifier chainProperty ("fxChain");

/** A loop bound: empty when absent or not a finite number (JUCE reads "nan" and "inf"). */
std::optional<double> finiteAttribute (const juce::XmlElement& xml, const char* name)
{
    // Absence is tested first because getDoubleAttribute would return 0.0 for a missing attribute,
    // which looks like a real bound at the clip's start.
    if (! xml.hasAttribute (name))
        return {};

    const double value = xml.getDoubleAttribute (name);
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

/** Drops the entries that name an effect that may not stand in the chain; the amp stays. */
void keepChainableEntries (juce::ValueTree& settings)
{
    // Going on without the property would add one to a tree that never had a chain.
    if (! settings.hasProperty (chainProperty))
        return;

    const auto& catalogue = zarnel::fx::getEffectCatalogue();
    zarnel::fx::ChainOrder kept;

    // Negative entries are kept without a catalogue lookup. For the others the size test comes
    // before the subscript: with 10 entries, index 10 is dropped and index 3 stays if its inChain
    // is set. The order is kept.
    for (const int index : zarnel::fx::parseChainOrder (settings[chainProperty].toString()))
        if (index < 0 || (index < (int) catalogue.size() && catalogue[(size_t) index].inChain))
            kept.push_back (index);

    settings.setProperty (chainProperty, zarnel::fx::formatChainOrder (kept), nullptr);
}
} // namespace

juce::File trackFileFor (const juce::File& audioFile)
{
    return audioFile.getSiblingFile (audioFile.getFileNameWithoutExtension() + ".zarneltrack");
}

std::unique_ptr<juce::XmlElement> makeTrackDocument (const juce::ValueTree& trackSettings, bool looping,
                                                     double loopStartSeconds, double loopEndSeconds)
{
    auto settings = trackSettings.createXml();

    if (settings == nullptr)
        return {};

    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("version", 1);
    root->setAttribute ("audio", "dry");
    root->setAttribute ("looping", looping ? 1 : 0);
    root->setAttribute ("loopStart", loopStartSeconds);
    root->setAttribute ("loopEnd", loopEndSeconds);
    // The root takes ownership of the released element and deletes it with itself.
    root->addChildElement (settings.release());
    return root;
}

std::optional<TrackFileContents> readTrackFile (const juce::File& trackFile)
{
    // The size is checked before loading, so an oversized file is never read into memory. A file
    // of exactly 4194304 bytes still passes.
    if (! trackFile.existsAsFile() || trackFile.getSize() > maxTrackFileBytes)
        return {};

    // Parsed from text, so the document can't pull in other files.
    const auto xml = juce::parseXML (trackFile.loadFileAsString());

    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return {};

    // Later children of the root are ignored.
    const auto* child = xml->getFirstChildElement();

    if (child == nullptr || ! child->hasTagName (settingsType))
        return {};

    TrackFileContents contents;
    contents.settings = juce::ValueTree::fromXml (*child);

    if (! contents.settings.isValid() || ! contents.settings.hasType (settingsType))
        return {};

    keepChainableEntries (contents.settings);
    contents.looping = xml->getIntAttribute ("looping", 0) != 0;
    contents.loopStart = finiteAttribute (*xml, "loopStart");
    contents.loopEnd = finiteAttribute (*xml, "loopEnd");
    return contents;
}

juce::String restoreTrackSettings (StrovaneAudioProcessor& processor, const juce::File& audioFile,
                                   const std::function<void()>& showTrackSettings)
{
    const auto trackFile = trackFileFor (audioFile);
    const auto contents = readTrackFile (trackFile);

    if (! contents.has_value())
        return {};

    processor.trackIsFlat = false;
    processor.setTrackSettings (contents->settings);

    if (showTrackSettings != nullptr)
        showTrackSettings();
    else
        processor.setEditTarget (1);

    // Cleared a second time so that the flag ends up false whatever the callback or the edit
    // target switch did to it.
    processor.trackIsFlat = false;

    auto& player = processor.filePlayer;
    const double length = player.getLength();

    // Without a length there is no end to fall back on, so the player keeps its loop as it is.
    if (length > 0.0)
    {
        player.looping = contents->looping;
        // Missing bounds widen the loop to the clip: in a 30 second clip, a file with only a
        // loopStart of 4 gives 4 to 30.
        player.setLoopRange (contents->loopStart.value_or (0.0), contents->loopEnd.value_or (length));
    }

    return "Restored Track settings from " + trackFile.getFileName();
}

} // namespace zarnel::ui
