// The per-user preset folder shared by every deliverable: where it is, the one-time copy of an
// older brand's presets, listing, and reading and writing preset documents safely.

#include "core/UserPresets.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zarnel
{
const char* const presetFileExtension = ".gwpreset";

namespace
{
/** A sound is "PARAMS" holding "PARAM" elements; anything much deeper is not a preset. */
constexpr int maxPresetNesting = 16;

/** Walks the markup of a document and checks that elements nest at most maxPresetNesting deep
    and that it declares no document type. The XML parser descends once per nested element, so
    a small file of nothing but opening tags would otherwise exhaust the stack; entity
    declarations are never part of a preset. */
bool hasPresetShape (const juce::String& text)
{
    // Byte by byte: every mark looked for is ASCII, and no byte of a multi-byte UTF-8 sequence
    // is ASCII, so this reads exactly what a character scan would, and never past the end.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    size_t p = 0;
    int depth = 0;

    const auto skipPast = [&bytes, &p] (std::string_view terminator)
    {
        const auto found = bytes.find (terminator, p);

        if (found == std::string_view::npos)
            return false;

        p = found + terminator.size();
        return true;
    };

    while (p < bytes.size())
    {
        if (bytes[p] != '<')
        {
            ++p;
            continue;
        }

        const auto rest = bytes.substr (p);
        const char next = rest.size() > 1 ? rest[1] : '\0';

        if (rest.substr (0, 4) == "<!--")
        {
            if (! skipPast ("-->"))
                return false;
        }
        else if (rest.substr (0, 9) == "<![CDATA[")
        {
            if (! skipPast ("]]>"))
                return false;
        }
        else if (next == '!')
        {
            return false; // a document type or other declaration
        }
        else if (next == '?')
        {
            if (! skipPast ("?>"))
                return false;
        }
        else if (next == '/')
        {
            --depth;
            if (! skipPast (">"))
                return false;
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            ++p;
            char quote = 0, previous = 0;

            for (;;)
            {
                if (p >= bytes.size())
                    return false;

                const char c = bytes[p++];

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (previous != '/' && ++depth > maxPresetNesting)
                return false;
        }
    }

    return true;
}
} // namespace

//==============================================================================
juce::File getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getUserPresetFolder()
{
    const auto zarnelFolder = getUserDocumentsFolder().getChildFile ("Zarnel");
    const auto current = zarnelFolder.getChildFile ("Presets");
    const auto older = zarnelFolder.getChildFile ("Strovane").getChildFile ("Presets");

    return current.isDirectory() || ! older.isDirectory() ? current : older;
}

void migrateLegacyPresets (const juce::File& folder)
{
    const auto legacy = getUserDocumentsFolder().getChildFile ("Brelk").getChildFile ("Presets");

    if (folder.isDirectory() || ! legacy.isDirectory())
        return;

    // Once the folder exists the copy never runs again, whatever became of it.
    folder.createDirectory();

    for (const auto& file : legacy.findChildFiles (juce::File::findFiles, false, "*.blp"))
        file.copyFileTo (folder.getChildFile (file.getFileNameWithoutExtension() + presetFileExtension));
}

juce::Array<juce::File> listUserPresets()
{
    const auto folder = getUserPresetFolder();
    migrateLegacyPresets (folder);

    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compare (b.getFullPathName()) < 0; });
    return files;
}

bool writeXmlFileSafely (const juce::XmlElement& xml, const juce::File& target)
{
    // JUCE's default text format: an XML declaration and UTF-8.
    const auto document = xml.toString();
    const auto numBytes = document.getNumBytesAsUTF8();

    // The scratch file's own extension keeps it out of the preset list while it exists.
    const auto scratchFile = target.getSiblingFile (target.getFileName() + "."
                                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                    + ".partial")
                                 .getNonexistentSibling (false);
    const juce::TemporaryFile scratch (target, scratchFile);

    {
        juce::FileOutputStream out (scratch.getFile());

        if (! out.openedOk())
            return false;

        const bool written = out.write (document.toRawUTF8(), numBytes);
        out.flush();

        if (! written || out.getStatus().failed())
            return false;
    }

    // A short write (a full disk, a size limit) is not always reported by the stream; the
    // length on disk tells.
    if (scratch.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return scratch.overwriteTargetFileWithTemporary();
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    // Read one byte past the limit, so that a file that grew since the size check is refused.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxPresetFileBytes + 1);

    if (data.isEmpty() || (juce::int64) data.getSize() > maxPresetFileBytes)
        return {};

    // Takes care of byte-order marks and UTF-16.
    juce::MemoryInputStream text (data, false);
    const auto document = text.readEntireStreamAsString();

    return parseSoundXml (document);
}

std::unique_ptr<juce::XmlElement> parseSoundXml (const juce::String& document)
{
    // juce::String keeps invalid UTF-8 bytes as they are, and stepping over a lead byte at the
    // very end would walk past the terminator: such text is no sound.
    if (! juce::CharPointer_UTF8::isValidString (document.toRawUTF8(), (int) document.getNumBytesAsUTF8()))
        return {};

    if (! hasPresetShape (document))
        return {};

    return juce::XmlDocument::parse (document);
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // JUCE's wrapper: a magic number, the text's byte count, then the UTF-8 text.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return {};

    const auto stored = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    const int length = juce::jmin (sizeInBytes - 8, juce::jmax (0, stored));

    return parseSoundXml (juce::String::fromUTF8 (bytes + 8, length));
}

} // namespace zarnel
