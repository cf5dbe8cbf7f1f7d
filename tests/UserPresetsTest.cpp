// Tests of user preset files in the test process's own home folder: which folder is used, the
// one-time copy of older presets, listing, saving and loading, damaged and hostile files, and
// overwriting an existing preset when the write fails.

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "core/UserPresets.h"
#include "tests/support/ImpulseResponseFile.h"
#include "tests/support/TestBuildIdentity.h"

#include "tests/support/ParameterAccess.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{

using Processor = StrovaneAudioProcessor;

juce::File documents()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// While this folder exists it is the one in use, even when it is empty.
juce::File currentFolder() { return documents().getChildFile ("Zarnel").getChildFile ("Presets"); }
// In use only while the current folder is missing; its existence alone also keeps the legacy files
// from being copied.
juce::File olderFolder() { return documents().getChildFile ("Zarnel").getChildFile ("Strovane").getChildFile ("Presets"); }
// Source of the one-time copy: the .blp files directly in it turn up in the current folder with
// the extension .gwpreset.
juce::File legacyFolder() { return documents().getChildFile ("Brelk").getChildFile ("Presets"); }

using zarnel::test::setParameter;

float valueOf (Processor& processor, const juce::String& id)
{
    // The raw value is in the parameter's own units, not 0..1. An unknown id fails the test
    // without ending it, as a function that returns a value cannot use ASSERT; the NaN then fails
    // the caller's comparison instead of a null pointer being read.
    auto* raw = processor.parameters.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    return raw != nullptr ? raw->load() : std::nanf ("");
}

juce::String stateText (Processor& processor)
{
    // copyState first writes pending parameter values into the tree, so the text covers both
    // parameters and properties such as presetName and irPath. Two equal texts are the tests'
    // proof that a refused file changed nothing.
    return processor.parameters.copyState().toXmlString();
}

juce::File writeText (const juce::File& file, const juce::String& text)
{
    // Makes the folder on the way, so a call with a path in a preset folder can also change which
    // folder is in use.
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    return names;
}

/** Every test starts and ends without any preset folder in the temporary home. */
class UserPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Never the real home: the test runner points HOME at a temporary folder.
        const juce::String home (std::getenv ("HOME"));
        ASSERT_TRUE (home.contains ("zarnel-test-home")) << home;
        ASSERT_TRUE (documents().isAChildOf (juce::File (home))) << documents().getFullPathName();
        clean();
    }

    void TearDown() override { clean(); }

    static void clean()
    {
        // Two deletions cover three preset folders, because the current and the older one share
        // the parent removed here.
        documents().getChildFile ("Zarnel").deleteRecursively();
        documents().getChildFile ("Brelk").deleteRecursively();
    }

    // As a member it is set up before SetUp and lasts until after TearDown, so the whole test runs
    // under this product.
    zarnel::test::ScopedBuildProduct build { "strovane" };
};

//==============================================================================
// The folder and the one-time copy.

TEST_F (UserPresetsTest, CurrentFolderUnlessOnlyTheOlderOneExists)
{
    EXPECT_EQ (zarnel::getUserPresetFolder(), currentFolder());
    EXPECT_TRUE (zarnel::listUserPresets().isEmpty());
    EXPECT_FALSE (currentFolder().exists()); // listing creates nothing

    ASSERT_TRUE (olderFolder().createDirectory());
    writeText (olderFolder().getChildFile ("Old Tone.gwpreset"), "<PARAMS/>");
    EXPECT_EQ (zarnel::getUserPresetFolder(), olderFolder());
    EXPECT_EQ (namesOf (zarnel::listUserPresets()), juce::StringArray ("Old Tone.gwpreset"));

    // An empty current folder still wins: the preset in the older one drops out of the list.
    ASSERT_TRUE (currentFolder().createDirectory());
    EXPECT_EQ (zarnel::getUserPresetFolder(), currentFolder());
    EXPECT_TRUE (zarnel::listUserPresets().isEmpty());
}

TEST_F (UserPresetsTest, FirstSaveCreatesTheFolder)
{
    Processor processor;
    // Names a folder that does not exist yet; the assertion after it shows that neither this call
    // nor the constructor made it.
    const auto file = zarnel::getUserPresetFolder().getChildFile ("First.gwpreset");
    ASSERT_FALSE (currentFolder().exists());

    EXPECT_TRUE (processor.savePresetFile (file));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (namesOf (zarnel::listUserPresets()), juce::StringArray ("First.gwpreset"));
}

TEST_F (UserPresetsTest, LegacyPresetsAreCopiedOnceBeforeTheFolderExists)
{
    writeText (legacyFolder().getChildFile ("Crunchy.blp"), "<PARAMS presetName=\"x\"/>");
    writeText (legacyFolder().getChildFile ("broken.blp"), "not a preset at all");
    writeText (legacyFolder().getChildFile ("notes.txt"), "ignored");
    writeText (legacyFolder().getChildFile ("nested").getChildFile ("Deep.blp"), "<PARAMS/>");

    // This listing makes the folder and fills it. Both .blp files arrive, the broken one too,
    // since the copy goes by extension and not by content; notes.txt and the nested file stay
    // behind. Capitals sort first, so Crunchy precedes broken.
    const auto listed = zarnel::listUserPresets();
    EXPECT_TRUE (currentFolder().isDirectory());
    EXPECT_EQ (namesOf (listed), juce::StringArray ("Crunchy.gwpreset", "broken.gwpreset"));
    EXPECT_EQ (currentFolder().getChildFile ("Crunchy.gwpreset").loadFileAsString(), "<PARAMS presetName=\"x\"/>");

    // The copies are listed; the one that is no sound fails to load.
    Processor processor;
    const auto before = stateText (processor);
    EXPECT_FALSE (processor.loadPresetFile (currentFolder().getChildFile ("broken.gwpreset")));
    EXPECT_EQ (stateText (processor), before);

    // Once the folder exists nothing more is copied, even after the user deleted the copies.
    writeText (legacyFolder().getChildFile ("Later.blp"), "<PARAMS/>");
    // Deleting one copy leaves the folder in place, and the folder's existence is what stops a
    // second copy: neither Crunchy nor Later comes in.
    currentFolder().getChildFile ("Crunchy.gwpreset").deleteFile();
    EXPECT_EQ (namesOf (zarnel::listUserPresets()), juce::StringArray ("broken.gwpreset"));

    // Nor when only the older folder exists: it is the folder in use.
    clean();
    writeText (legacyFolder().getChildFile ("Crunchy.blp"), "<PARAMS/>");
    ASSERT_TRUE (olderFolder().createDirectory());
    EXPECT_TRUE (zarnel::listUserPresets().isEmpty());
    EXPECT_FALSE (currentFolder().exists());
}

TEST_F (UserPresetsTest, ListingTakesPresetFilesOnlySortedCaseSensitively)
{
    // Alpha and alpha are two files here, so the test needs a file system that tells case apart.
    for (const char* name : { "beta.gwpreset", "Zeta.gwpreset", "alpha.gwpreset", "Alpha.gwpreset", "tone.xml",
                              "tone.gwpreset.7f3a.partial", "noextension" })
        writeText (currentFolder().getChildFile (name), "<PARAMS/>");

    // A folder with the preset extension is no preset, and files in subfolders are not looked for.
    ASSERT_TRUE (currentFolder().getChildFile ("folder.gwpreset").createDirectory());
    writeText (currentFolder().getChildFile ("sub").getChildFile ("inner.gwpreset"), "<PARAMS/>");

    // Capitals come before small letters in this order; one that ignored case would put Zeta last.
    EXPECT_EQ (namesOf (zarnel::listUserPresets()),
               juce::StringArray ({ "Alpha.gwpreset", "Zeta.gwpreset", "alpha.gwpreset", "beta.gwpreset" }));
}

//==============================================================================
// Saving and loading.

TEST_F (UserPresetsTest, SaveAndLoadCarryTheWholeSound)
{
    const int fuzz = zarnel::fx::findEffectIndex ("fuzz"), chorus = zarnel::fx::findEffectIndex ("chorus");
    Processor source;
    setParameter (source, "drive", 0.83f);
    setParameter (source, "master", -17.0f);
    setParameter (source, "cabModel", 3.0f);
    setParameter (source, "fuzzOn", 1.0f);
    setParameter (source, "chorusOn", 1.0f);
    // -1 stands for the amp: this chain is stored as "fuzz,amp,chorus".
    source.setFxChain ({ fuzz, -1, chorus });
    source.parameters.state.setProperty ("irPath", "/nonexistent/zarnel/room.wav", nullptr);

    const auto file = currentFolder().getChildFile ("Big Lead.gwpreset");
    ASSERT_TRUE (source.savePresetFile (file));
    // Saving takes the name from the file name without its extension.
    EXPECT_EQ (source.getPresetName(), "Big Lead");

    // JUCE's XML text with the "PARAMS" root and no host-state children.
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Big Lead");
    EXPECT_EQ (xml->getStringAttribute ("fxChain"), "fuzz,amp,chorus");
    EXPECT_EQ (xml->getNumChildElements(), source.getParameters().size());
    EXPECT_EQ (xml->getChildByName ("METRONOME"), nullptr);

    Processor target;
    const int versionBefore = target.chainVersion.load();
    ASSERT_TRUE (target.loadPresetFile (file));
    EXPECT_NEAR (valueOf (target, "drive"), 0.83f, 1.0e-4f);
    EXPECT_NEAR (valueOf (target, "master"), -17.0f, 1.0e-4f);
    EXPECT_EQ (valueOf (target, "cabModel"), 3.0f);
    EXPECT_EQ (valueOf (target, "fuzzOn"), 1.0f);
    EXPECT_EQ (target.getFxChain(), (zarnel::fx::ChainOrder { fuzz, -1, chorus }));
    EXPECT_EQ (target.chainVersion.load(), versionBefore + 1);
    EXPECT_EQ (target.getPresetName(), "Big Lead");

    // The impulse-response path is part of the sound: a missing file is offered to be found.
    EXPECT_EQ (target.getMissingIrPath(), "/nonexistent/zarnel/room.wav");
    EXPECT_EQ (target.parameters.state.getProperty ("irPath").toString(), "/nonexistent/zarnel/room.wav");
}

TEST_F (UserPresetsTest, LoadingShowsTheFileNameAndLoadsTheNamedImpulseResponse)
{
    const auto irFile = documents().getChildFile ("Zarnel").getChildFile ("Room.wav");
    irFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (zarnel::test::writeImpulseResponseFile (irFile, 44100.0, 1200));

    Processor source;
    source.parameters.state.setProperty ("irPath", irFile.getFullPathName(), nullptr);
    const auto saved = currentFolder().getChildFile ("Saved As.gwpreset");
    ASSERT_TRUE (source.savePresetFile (saved));

    // Stored under another name: the file's name shows.
    auto xml = juce::XmlDocument::parse (saved);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("presetName", "Something Else");
    const auto renamed = currentFolder().getChildFile ("Renamed.gwpreset");
    ASSERT_TRUE (xml->writeTo (renamed));

    Processor target;
    EXPECT_EQ (target.getPresetName(), "Init");
    ASSERT_TRUE (target.loadPresetFile (renamed));
    EXPECT_EQ (target.getPresetName(), "Renamed");
    EXPECT_EQ (target.getUserIrName(), "Room");
    // An empty path means that nothing is missing: the impulse response was found at the stored
    // path.
    EXPECT_EQ (target.getMissingIrPath(), juce::String());
}

TEST_F (UserPresetsTest, APresetReplacesOnlyTheSoundBeingEdited)
{
    Processor source;
    setParameter (source, "bass", 0.1f);
    const auto file = currentFolder().getChildFile ("Dark.gwpreset");
    ASSERT_TRUE (source.savePresetFile (file));

    Processor processor;
    // Sound 0 gets 0.9 before the switch and the file holds 0.1, so the two values tell afterwards
    // which sound the load went to.
    setParameter (processor, "bass", 0.9f);
    processor.setEditTarget (1);
    // Starting from a flat track also shows that a load clears the flat mark.
    processor.resetTrackToFlat();
    ASSERT_TRUE (processor.trackIsFlat.load());

    ASSERT_TRUE (processor.loadPresetFile (file));
    EXPECT_NEAR (valueOf (processor, "bass"), 0.1f, 1.0e-4f);
    EXPECT_FALSE (processor.trackIsFlat.load());

    processor.setEditTarget (0);
    EXPECT_NEAR (valueOf (processor, "bass"), 0.9f, 1.0e-4f);
    EXPECT_EQ (processor.getPresetName(), "Init");
}

TEST_F (UserPresetsTest, MissingParametersTakeDefaultsAndForeignOnesAreIgnored)
{
    writeText (currentFolder().getChildFile ("Sparse.gwpreset"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<PARAMS fxChain=\"amp,reverb\">\n"
               "  <PARAM id=\"drive\" value=\"0.75\"/>\n"
               "  <PARAM id=\"fromANewerVersion\" value=\"12\"/>\n"
               "</PARAMS>\n");

    Processor processor;
    // Moved off its default first, so that the file's silence about bass has something to undo.
    setParameter (processor, "bass", 0.9f);
    ASSERT_TRUE (processor.loadPresetFile (currentFolder().getChildFile ("Sparse.gwpreset")));
    EXPECT_NEAR (valueOf (processor, "drive"), 0.75f, 1.0e-4f);
    // getDefaultValue is in 0..1 while valueOf is in the parameter's units, hence the conversion.
    EXPECT_NEAR (valueOf (processor, "bass"), processor.parameters.getParameter ("bass")->convertFrom0to1 (
                                                  processor.parameters.getParameter ("bass")->getDefaultValue()), 1.0e-4f);
    EXPECT_EQ (processor.getFxChain(), zarnel::fx::parseChainOrder ("amp,reverb"));
    EXPECT_EQ (processor.getPresetName(), "Sparse");
}

TEST_F (UserPresetsTest, HostStateChildrenInAPresetDoNotShadowTheRealOnes)
{
    Processor source;
    setParameter (source, "drive", 0.6f);
    const auto file = currentFolder().getChildFile ("With Extras.gwpreset");
    ASSERT_TRUE (source.savePresetFile (file));

    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // Children with the names that the host state uses for its own data. If the load kept them, a
    // later lookup by name could find these instead of the real ones.
    auto* stray = xml->createNewChildElement ("TRACKSETTINGS");
    stray->createNewChildElement ("PARAMS")->setAttribute ("presetName", "Stray Track");
    xml->createNewChildElement ("METRONOME")->setAttribute ("bpm", 61.0);
    ASSERT_TRUE (xml->writeTo (file));

    Processor processor;
    // 133 differs from the 61 in the file, so it is plain which one ends up in the saved state.
    processor.metronomeSettings.bpm = 133.0;
    ASSERT_TRUE (processor.loadPresetFile (file));
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("TRACKSETTINGS").isValid());
    EXPECT_FALSE (processor.parameters.state.getChildWithName ("METRONOME").isValid());

    // The host state saved afterwards holds no track sound and the metronome as it is.
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getChildByName ("TRACKSETTINGS"), nullptr);

    Processor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.metronomeSettings.bpm.load(), 133.0);
    EXPECT_EQ (restored.getPresetName(), "With Extras");
}

//==============================================================================
// Files that are not sounds of this processor.

TEST_F (UserPresetsTest, DamagedAndHostileFilesChangeNothing)
{
    Processor source;
    const auto good = currentFolder().getChildFile ("Good.gwpreset");
    ASSERT_TRUE (source.savePresetFile (good));
    const auto goodText = good.loadFileAsString();

    /** The good preset with its "drive" element's value attribute replaced. */
    const auto withDrive = [&goodText] (const juce::String& attribute)
    {
        // Relies on the saved text having id as the first attribute and closing the element with
        // "/>", which is kept. An empty attribute leaves an element with an id and no value.
        const auto start = goodText.indexOf ("<PARAM id=\"drive\"");
        const auto end = goodText.indexOf (start, "/>");
        return goodText.substring (0, start) + "<PARAM id=\"drive\" " + attribute + goodText.substring (end);
    };

    // 300000 open tags of three bytes each come to about 900 kB and are never closed. A parser
    // that calls itself for each level could run out of stack here.
    std::string deep = "<PARAMS>";
    for (int i = 0; i < 300000; ++i)
        deep += "<a>";

    // The padding sits in a comment after the root, so the text stays well formed and only its
    // size is wrong. The x's alone equal the limit, which puts the file over it whatever the
    // preset's length.
    std::string huge = goodText.toStdString();
    huge += "<!--" + std::string ((size_t) zarnel::maxPresetFileBytes, 'x') + "-->";

    struct Case
    {
        const char* what;
        // Raw bytes, because the binary case holds a zero byte and bytes that are not UTF-8.
        std::string bytes;
    };

    const auto text = [] (const juce::String& t) { return t.toStdString(); };

    // The binary case gives its length of 15, as a plain literal would end at its zero byte. The
    // value cases change nothing but drive, and each must make the load refuse the whole file, not
    // only that parameter.
    const Case cases[] = {
        { "empty", {} },
        { "not XML", "just some words" },
        { "binary", std::string ("\x01\x02\xff\xfe\x00<PARAMS/>\x80", 15) },
        { "cut short", text (goodText.substring (0, goodText.length() / 2)) },
        { "another root", "<?xml version=\"1.0\"?><TONE presetName=\"x\"/>" },
        { "the root in lower case", "<params presetName=\"x\"/>" },
        { "over the size limit", huge },
        { "nested far too deep", deep },
        { "a document type with entities",
          "<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]><PARAMS presetName=\"&a;\"/>" },
        { "value not a number", text (withDrive ("value=\"loud\"")) },
        { "value with trailing text", text (withDrive ("value=\"0.5dB\"")) },
        { "value missing", text (withDrive ("")) },
        { "value empty", text (withDrive ("value=\"\"")) },
        { "value infinite", text (withDrive ("value=\"inf\"")) },
        { "value not finite", text (withDrive ("value=\"nan\"")) },
        { "value above the range", text (withDrive ("value=\"5\"")) },
        { "value below the range", text (withDrive ("value=\"-0.5\"")) },
        { "parameter without id", text (goodText.replace ("<PARAM id=\"bass\"", "<PARAM ident=\"bass\"")) },
    };

    Processor processor;
    // The sound gets settings of its own before the snapshot, so that a load which applied part of
    // a file before refusing it would show.
    setParameter (processor, "drive", 0.31f);
    processor.setFxChain (zarnel::fx::parseChainOrder ("amp,chorus"));
    processor.parameters.state.setProperty ("presetName", "Mine", nullptr);
    const auto before = stateText (processor);
    const int versionBefore = processor.chainVersion.load();

    for (const auto& c : cases)
    {
        const auto file = currentFolder().getChildFile ("Bad.gwpreset");
        file.deleteFile();
        // The empty case ends with create: replaceWithData with no bytes would delete the file,
        // and the test would then check a missing file instead.
        ASSERT_TRUE (file.create()) << c.what;
        ASSERT_TRUE (c.bytes.empty() || file.replaceWithData (c.bytes.data(), c.bytes.size())) << c.what;
        ASSERT_TRUE (file.existsAsFile()) << c.what;
        ASSERT_EQ (file.getSize(), (juce::int64) c.bytes.size()) << c.what;
        EXPECT_FALSE (processor.loadPresetFile (file)) << c.what;
        EXPECT_EQ (stateText (processor), before) << c.what;
    }

    // A missing file, a folder and a File without a path are refused in the same way.
    EXPECT_FALSE (processor.loadPresetFile (currentFolder().getChildFile ("Nowhere.gwpreset")));
    EXPECT_FALSE (processor.loadPresetFile (currentFolder()));
    EXPECT_FALSE (processor.loadPresetFile (juce::File()));
    EXPECT_EQ (stateText (processor), before);
    EXPECT_EQ (processor.chainVersion.load(), versionBefore);
    EXPECT_EQ (processor.getPresetName(), "Mine");

    // The good file still loads, also as UTF-16 with a byte-order mark and with a value that
    // the text form rounded just past the end of its range.
    const auto edgeFile = currentFolder().getChildFile ("Edges.gwpreset");
    // The two true arguments write UTF-16 with its byte-order mark, and nullptr leaves the line
    // ends alone. A value 0.00000001 past the end is taken and becomes exactly 1, while the 5
    // above was refused.
    ASSERT_TRUE (edgeFile.replaceWithText (withDrive ("value=\"1.00000001\""), true, true, nullptr));
    EXPECT_TRUE (processor.loadPresetFile (edgeFile));
    EXPECT_EQ (valueOf (processor, "drive"), 1.0f);
    EXPECT_EQ (processor.getPresetName(), "Edges");
    EXPECT_TRUE (processor.loadPresetFile (good));
}

//==============================================================================
// Saving over an existing preset.

/** Limits the size of files this process may write while it lives. */
class ScopedFileSizeLimit
{
public:
    // The limit holds for every file the process writes, not just presets, so the object should
    // live only around the save being tested.
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        // Must come before the limit: by default SIGXFSZ ends the process, while with the signal
        // ignored the write just fails with an error that the code under test can report.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        // Starts from the limits in force and lowers only the soft one. The hard one stays, so the
        // destructor can raise the soft limit again without special rights.
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        // The reverse of the constructor: the limit is lifted before the old handler returns, so
        // the old signal action is not in force under the low limit.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

TEST_F (UserPresetsTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    Processor processor;
    const auto file = currentFolder().getChildFile ("Keeper.gwpreset");
    setParameter (processor, "drive", 0.2f);
    ASSERT_TRUE (processor.savePresetFile (file));
    const auto oldText = file.loadFileAsString();
    // The preset must be well over the 1024 bytes allowed below, or the save could succeed.
    ASSERT_GT (oldText.length(), 4096);

    setParameter (processor, "drive", 0.9f);

    // The disk takes only the first kilobyte of anything written.
    {
        const ScopedFileSizeLimit limit (1024);
        EXPECT_FALSE (processor.savePresetFile (file));
    }

    EXPECT_EQ (file.loadFileAsString(), oldText);
    EXPECT_EQ (currentFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1)
        << "the scratch file stayed behind";

    // The name changes all the same; the preset on disk keeps its sound.
    EXPECT_EQ (processor.getPresetName(), "Keeper");
    Processor check;
    ASSERT_TRUE (check.loadPresetFile (file));
    EXPECT_NEAR (valueOf (check, "drive"), 0.2f, 1.0e-4f);

    // A write that succeeds replaces the file and leaves nothing else.
    ASSERT_TRUE (processor.savePresetFile (file));
    ASSERT_TRUE (check.loadPresetFile (file));
    EXPECT_NEAR (valueOf (check, "drive"), 0.9f, 1.0e-4f);
    EXPECT_EQ (currentFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

TEST_F (UserPresetsTest, SavesThatCannotBeWrittenReportFalse)
{
    Processor processor;

    // The folder cannot be made: a file stands where it would be.
    writeText (documents().getChildFile ("Zarnel").getChildFile ("Blocked"), "a file");
    EXPECT_FALSE (processor.savePresetFile (documents().getChildFile ("Zarnel").getChildFile ("Blocked").getChildFile ("x.gwpreset")));

    // A folder with files in it stands where the file would be: it stays as it was.
    const auto folder = currentFolder().getChildFile ("Taken.gwpreset");
    // The file inside matters: a plain delete could take away an empty folder, but not this one.
    writeText (folder.getChildFile ("inside.txt"), "kept");
    EXPECT_FALSE (processor.savePresetFile (folder));
    EXPECT_EQ (folder.getChildFile ("inside.txt").loadFileAsString(), "kept");
    // Only the folder itself is there, so the failed save left no scratch file.
    EXPECT_EQ (currentFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
}

} // namespace
