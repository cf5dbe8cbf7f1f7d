// Each plug-in's identity as a host sees it (name, vendor, version, VST3 category and the class
// id that carries the manufacturer and plug-in codes) against a table written by hand, and the
// build rows against the same table.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include "ExpectedDeliverables.h"
#include "HostSupport.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace zarnel::host
{
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExpectedDeliverable; without it a failing parameter would be printed as raw bytes.
void PrintTo (const ExpectedDeliverable& plugin, std::ostream* os)
{
    *os << plugin.id;
}
} // namespace zarnel::host

namespace
{
using zarnel::host::ExpectedDeliverable;
using zarnel::host::expectedPlugins;

// Compares the text of the ids, since equal ids from two tables need not share a pointer. The
// result points into hostBuilds, or is null when no row has the id.
const HostBuild* builtRow (const char* id)
{
    const auto found = std::find_if (std::begin (hostBuilds), std::end (hostBuilds),
                                     [id] (const HostBuild& b) { return std::strcmp (b.id, id) == 0; });
    return found == std::end (hostBuilds) ? nullptr : found;
}

TEST (DeliverableRowsTest, EveryPluginRowMatchesTheExpectedIdentity)
{
    // The loop below only looks up expected rows, so this count is what catches a build row that
    // the table lacks.
    EXPECT_EQ (std::size (hostBuilds), std::size (expectedPlugins));

    for (const auto& expected : expectedPlugins)
    {
        const auto* row = builtRow (expected.id);
        // Must be fatal, since the row is dereferenced next; it also ends the test for the
        // plug-ins after this one.
        ASSERT_NE (row, nullptr) << expected.id << " is not built";
        EXPECT_STREQ (row->name, expected.name) << expected.id;
        EXPECT_STREQ (row->category, expected.category) << expected.id;
        EXPECT_STREQ (row->code, expected.code) << expected.id;
    }
}

/** The four 32-bit words of a class id as the VST3 factory lists it (first byte highest). */
std::array<std::uint32_t, 4> wordsOf (const Steinberg::TUID cid)
{
    std::array<std::uint32_t, 4> words {};
    // TUID holds plain chars, which are signed on x86, so each byte passes through unsigned char
    // first. Bytes 12 34 AB CD give 0x1234ABCD; sign-extended, AB would become 0xFFFFFFAB and
    // overwrite the bits above it.
    for (size_t w = 0; w < 4; ++w)
        for (size_t b = 0; b < 4; ++b)
            words[w] = (words[w] << 8) | (std::uint32_t) (unsigned char) cid[w * 4 + b];
    return words;
}

/** The class ids of the audio processor components that a bundle's factory lists. */
std::vector<std::array<std::uint32_t, 4>> listedComponents (const juce::File& bundle, juce::String& error)
{
    // The binary carries the bundle's own base name: Name.vst3 holds
    // Contents/x86_64-linux/Name.so.
    const auto module = bundle.getChildFile ("Contents/x86_64-linux")
                            .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    juce::DynamicLibrary library;
    std::vector<std::array<std::uint32_t, 4>> ids;

    if (! library.open (module.getFullPathName()))
    {
        error = "cannot open " + module.getFullPathName();
        return ids;
    }

    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto entry = (Entry) library.getFunction ("ModuleEntry");
    auto exit = (Exit) library.getFunction ("ModuleExit");
    auto getFactory = (GetFactory) library.getFunction ("GetPluginFactory");

    // The order matters: ModuleEntry runs only once all three symbols are found, and it must
    // succeed before the factory is asked for.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
    {
        error = "no VST3 module entry points in " + module.getFullPathName();
        return ids;
    }

    if (auto* factory = getFactory())
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};
            // A factory may also list edit controllers, which have class ids of their own; the
            // category keeps only the processors.
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                ids.push_back (wordsOf (info.cid));
        }

        // The factory's code lives in the module, so the reference goes back before ModuleExit and
        // before the library closes on return. The ids are plain copies and outlive both.
        factory->release();
    }
    else
    {
        error = "no factory";
    }

    exit();
    return ids;
}

class HostIdentityTest : public ::testing::TestWithParam<ExpectedDeliverable>
{
};

TEST_P (HostIdentityTest, PresentsItsNameCategoryAndClassId)
{
    const auto& expected = GetParam();
    const auto bundle = juce::File (ZARNEL_VST3_DIR).getChildFile (juce::String (expected.name) + ".vst3");
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    // Guards found[0] below, and fails on a bundle that presents a second type.
    ASSERT_EQ (found.size(), 1);

    const auto& description = *found[0];
    EXPECT_EQ (description.name, juce::String (expected.name));
    EXPECT_EQ (description.manufacturerName, juce::String (zarnel::host::expectedVendor));
    EXPECT_EQ (description.version, juce::String (zarnel::host::expectedVersion));
    EXPECT_EQ (description.category, juce::String (expected.category));

    juce::String error;
    const auto ids = listedComponents (bundle, error);
    // An empty list stops here, before ids[0] is read; the error text is blank if the factory
    // simply listed no processor.
    ASSERT_EQ (ids.size(), 1u) << error;
    EXPECT_EQ (ids[0], zarnel::host::expectedClassId (expected))
        << std::hex << ids[0][0] << " " << ids[0][1] << " " << ids[0][2] << " " << ids[0][3];
}

// The id becomes the last part of the test's name, so ids must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P (AllPlugins, HostIdentityTest, ::testing::ValuesIn (expectedPlugins),
                          [] (const ::testing::TestParamInfo<ExpectedDeliverable>& info)
                          { return std::string (info.param.id); });
} // namespace
