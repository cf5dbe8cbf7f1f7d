// Opens each built plug-in's editor through its own VST3 factory, on a virtual display, and
// checks that it opens on its own screen at that screen's size. The display tests' main runs it
// (X errors ignored, a temporary home folder).

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostSupport.h"

#include <cstring>

namespace
{
using zarnel::host::buildName;

struct ScreenSize
{
    int width, height;
};

/** The size each plug-in's editor opens at. */
ScreenSize expectedSize (const char* id)
{
    const auto is = [id] (std::initializer_list<const char*> ids)
    {
        for (const char* candidate : ids)
            if (std::strcmp (id, candidate) == 0)
                return true;
        return false;
    };

    if (is ({ "swell", "od", "vibe" })) return { 700, 640 };
    if (is ({ "eq3" })) return { 700, 896 };
    if (is ({ "eq" })) return { 920, 560 };
    if (is ({ "roruz" })) return { 1080, 640 };
    if (is ({ "peq" })) return { 1180, 680 };
    if (is ({ "strovane" })) return { 1180, 620 };
    return { 700, 696 };
}

class HostEditorTest : public ::testing::TestWithParam<HostBuild>
{
};

TEST_P (HostEditorTest, OpensAtItsScreensSize)
{
    const auto& build = GetParam();
    zarnel::host::PluginLoader loader;
    juce::String error;
    ASSERT_TRUE (loader.scan (build, error)) << error;
    auto instance = loader.instantiate (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("host", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (false);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    const auto size = expectedSize (build.id);
    EXPECT_EQ (editor->getWidth(), size.width);
    EXPECT_EQ (editor->getHeight(), size.height);

    window.clearContentComponent();
    window.setVisible (false);
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

INSTANTIATE_TEST_SUITE_P (AllPlugins, HostEditorTest, ::testing::ValuesIn (hostBuilds), buildName);

} // namespace
