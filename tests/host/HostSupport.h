// Helpers the host tests share: finding and loading a built bundle through JUCE's VST3 hosting,
// telling the processor's own parameters from those the wrapper adds.
#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostBuilds.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zarnel::host
{
/** The bundle folder of a build, Name.vst3 in the build's VST3 output folder. */
juce::File bundleFor (const HostBuild& build);

bool isMidiControllerParameter (juce::AudioProcessorParameter& parameter);

/** The program-change parameter that JUCE's wrapper adds for a plug-in with several programs. */
bool isProgramParameter (juce::AudioProcessorParameter& parameter);

/** Parameters the wrapper adds, which are no parameters of the processor. */
bool isAddedByTheWrapper (juce::AudioProcessorParameter& parameter);

/** The hosted parameters that stand for the processor's own, without bypass and wrapper additions. */
std::vector<juce::AudioProcessorParameter*> processorParameters (juce::AudioPluginInstance& instance);

/** True when the parameter has a fixed number of steps (choices, switches, whole numbers). */
bool isDiscrete (const juce::AudioProcessorParameter& parameter);

/** The VST3 parameter id as text, or the name when the host gives no id. */
juce::String idOf (juce::AudioProcessorParameter& parameter);

/** Enough channels for every input (side chain included) and output of the instance. */
int channelsFor (const juce::AudioPluginInstance& instance);

/** Scans one bundle and creates instances of the plug-in it holds. */
class PluginLoader
{
public:
    /** Finds the one plug-in in the build's bundle; false with a reason in `error` otherwise. */
    bool scan (const HostBuild& build, juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int block, juce::String& error);

    const juce::PluginDescription& getDescription() const { return description; }

private:
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

/** A test over every built bundle: scans the build's bundle first and creates instances of it. */
class HostBuildTest : public ::testing::TestWithParam<HostBuild>
{
protected:
    void SetUp() override;

    /** A new instance, or null with a test failure saying why. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate = 44100.0, int block = 512);

    /** A new instance prepared for this rate and block size, or null with a test failure. */
    std::unique_ptr<juce::AudioPluginInstance> instantiatePrepared (double rate, int block);

    /** Prepares the instance afresh, as a host does when the rate or the block size changes. */
    static void prepare (juce::AudioPluginInstance& instance, double rate, int maxBlock);

    PluginLoader loader;
};

/** The test-name suffix of a build: its product id. */
std::string buildName (const ::testing::TestParamInfo<HostBuild>& info);
} // namespace zarnel::host

void PrintTo (const HostBuild& build, std::ostream* os);
