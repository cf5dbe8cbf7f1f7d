// Prints what a direct processor instance of one build presents to a host, one fact per line,
// so that the host test can compare a loaded bundle with it:
//   name <text>
//   param <vst3 id> <automatable 0|1> <default 0..1> <id>
//   range <vst3 id> <start> <end> <interval> <skew> <symmetric 0|1>
//   latency <rate> <samples>
//   tail <seconds>
//   inputs <bus count>
//   quality <index> <samples>   latency at 48 kHz with "quality" set to each choice (amp designer)
//   enable <id>          the enable switch of the effect a single-product build runs
//   shifted <semitones> <samples>   latency at 48 kHz with the shift moved (transpose build)

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <cstring>
#include <iomanip>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: zarnel_describe <product id>\n";
        return 2;
    }

    const zarnel::test::ScopedBuildProduct product (argv[1]);
    const juce::ScopedJuceInitialiser_GUI juce;

    StrovaneAudioProcessor processor;
    std::cout << "name " << processor.getName() << "\n";

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // JUCE's VST3 wrapper numbers a parameter by the hash of its id, sign bit cleared.
        const auto vstId = (juce::uint32) ranged->getParameterID().hashCode() & 0x7fffffffu;
        std::cout << "param " << vstId << " " << (ranged->isAutomatable() ? 1 : 0) << " "
                  << ranged->getDefaultValue() << " " << ranged->getParameterID() << "\n";

        const auto& range = ranged->getNormalisableRange();
        std::cout << std::setprecision (9) << "range " << vstId << " " << range.start << " " << range.end << " "
                  << range.interval << " " << range.skew << " " << (range.symmetricSkew ? 1 : 0) << "\n"
                  << std::setprecision (6);
    }

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        processor.prepareToPlay (rate, 512);
        std::cout << "latency " << rate << " " << processor.computeLatencySamples() << "\n";
    }

    std::cout << "tail " << processor.getTailLengthSeconds() << "\n";

    if (! StrovaneAudioProcessor::isSingleProductBuild())
    {
        auto* quality = processor.parameters.getParameter ("quality");
        for (int index = 0; index < 3 && quality != nullptr; ++index)
        {
            quality->setValueNotifyingHost (quality->convertTo0to1 ((float) index));
            processor.prepareToPlay (48000.0, 512);
            std::cout << "quality " << index << " " << processor.computeLatencySamples() << "\n";
        }
    }
    std::cout << "inputs " << processor.getBusCount (true) << "\n";

    if (std::strcmp (StrovaneAudioProcessor::getEngineProductId(), "transpose") == 0)
    {
        auto* shift = processor.parameters.getParameter ("transposeShift");
        shift->setValueNotifyingHost (shift->convertTo0to1 (12.0f));
        processor.prepareToPlay (48000.0, 512);
        std::cout << "shifted 12 " << processor.computeLatencySamples() << "\n";
    }

    if (StrovaneAudioProcessor::isSingleProductBuild())
    {
        const int index = zarnel::fx::findEffectIndex (StrovaneAudioProcessor::getEngineProductId());
        if (index >= 0)
            std::cout << "enable " << zarnel::fx::getEffectCatalogue()[(size_t) index].enableParamId << "\n";
    }
    return 0;
}
