/*
 * Finds a built VST3 bundle, loads it through JUCE's hosting classes and sorts the parameters a
 * host sees. PluginLoader::scan must succeed before instantiate, because it stores the description
 * that new instances are created from. HostBuildTest::SetUp does that scan for each test, so test
 * bodies can go straight to the instantiate helpers. processorParameters drops the bypass
 * parameter and whatever isAddedByTheWrapper recognises by name prefix or by id.
 */
#include "HostSupport.h"

namespace zarnel::host
{
juce::File bundleFor (const HostBuild& build)
{
    return juce::File (ZARNEL_VST3_DIR).getChildFile (juce::String (build.name) + ".vst3");
}

bool isMidiControllerParameter (juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (64).startsWith ("MIDI CC ");
}

bool isProgramParameter (juce::AudioProcessorParameter& parameter)
{
    constexpr juce::uint32 wrapperProgramId = 0x70727374; // 'prst'
    auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
    // The hosted id is decimal text, so the constant is compared as "1886548852" and not as its
    // four letters.
    return withId != nullptr && withId->getParameterID() == juce::String (wrapperProgramId);
}

bool isAddedByTheWrapper (juce::AudioProcessorParameter& parameter)
{
    return isMidiControllerParameter (parameter) || isProgramParameter (parameter);
}

std::vector<juce::AudioProcessorParameter*> processorParameters (juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    auto* bypass = instance.getBypassParameter();

    // A null bypass matches no entry, so the loop also works for a plug-in without one.
    for (auto* parameter : instance.getParameters())
        if (parameter != bypass && ! isAddedByTheWrapper (*parameter))
            result.push_back (parameter);

    return result;
}

bool isDiscrete (const juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    // JUCE reports its large default step count for continuous parameters, so 2 steps count as
    // discrete and the default does not.
    return steps > 1 && steps != juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return withId->getParameterID();
    return parameter.getName (64);
}

int channelsFor (const juce::AudioPluginInstance& instance)
{
    return juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
}

bool PluginLoader::scan (const HostBuild& build, juce::String& error)
{
    const auto bundle = bundleFor (build);

    if (! bundle.isDirectory())
    {
        error = "no bundle at " + bundle.getFullPathName();
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    // Zero plug-ins and several are both failures; the description keeps its earlier value then.
    if (found.size() != 1)
    {
        error = juce::String (found.size()) + " plug-ins in " + bundle.getFullPathName();
        return false;
    }

    description = *found[0];
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::instantiate (double rate, int block, juce::String& error)
{
    return format.createInstanceFromDescription (description, rate, block, error);
}

void HostBuildTest::SetUp()
{
    juce::String error;
    ASSERT_TRUE (loader.scan (GetParam(), error)) << error;
}

std::unique_ptr<juce::AudioPluginInstance> HostBuildTest::instantiate (double rate, int block)
{
    juce::String error;
    auto instance = loader.instantiate (rate, block, error);
    // ASSERT_NE cannot be used in a function that returns a value, so callers still have to handle
    // null.
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> HostBuildTest::instantiatePrepared (double rate, int block)
{
    auto instance = instantiate (rate, block);
    if (instance != nullptr)
        prepare (*instance, rate, block);
    return instance;
}

void HostBuildTest::prepare (juce::AudioPluginInstance& instance, double rate, int maxBlock)
{
    // Releasing first lets an instance that is already prepared be prepared again with other
    // settings.
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails (rate, maxBlock);
    instance.prepareToPlay (rate, maxBlock);
}

std::string buildName (const ::testing::TestParamInfo<HostBuild>& info)
{
    return info.param.id;
}
} // namespace zarnel::host

void PrintTo (const HostBuild& build, std::ostream* os)
{
    *os << build.id;
}
