// Units of the effects chorus, flanger, phaser, vibe, trem.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createModulationUnit (const juce::String&)
{
    return {};
}

} // namespace zarnel::fx
