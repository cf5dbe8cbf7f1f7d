#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace zarnel
{

/** The extension of a user preset file. */
extern const char* const presetFileExtension;

/** Preset files larger than this are not read. */
constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024;

/** The user's documents folder, where the preset folders live. */
juce::File getUserDocumentsFolder();

/** "Zarnel" / "Presets" in the documents folder, unless only the older "Zarnel" / "Strovane" /
    "Presets" exists; then that one. Creates nothing. */
juce::File getUserPresetFolder();

/** Copies the ".blp" presets of "Brelk" / "Presets" into the folder as ".gwpreset" files, once:
    only while the folder does not exist yet (it is created then). */
void migrateLegacyPresets (const juce::File& folder);

/** The ".gwpreset" files directly in the preset folder, sorted by full path (case-sensitive),
    after the one-time migration. */
juce::Array<juce::File> listUserPresets();

/** Writes the XML document to a temporary file beside the target and then moves it into place,
    so that a failed write leaves an existing target as it was. */
bool writeXmlFileSafely (const juce::XmlElement& xml, const juce::File& target);

/** Parses a preset file: null for a missing, empty, oversized or malformed file, and for
    documents nested deeper than any sound or carrying a document type declaration. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

/** Parses the text of a sound document with the same shape checks as a preset file; null for
    malformed text or a document nested deeper than any sound. */
std::unique_ptr<juce::XmlElement> parseSoundXml (const juce::String& document);

/** Unwraps a host state blob written by juce::AudioProcessor::copyXmlToBinary and parses it as
    a sound document; null for anything else. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

} // namespace zarnel
