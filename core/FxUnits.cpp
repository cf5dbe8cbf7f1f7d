// The unit factory: asks each family of effects for the catalogue id in turn.

#include "core/FxAdapter.h"

namespace zarnel::fx
{

std::unique_ptr<FxEngine::Unit> createUnit (const juce::String& catalogueId)
{
    using Family = std::unique_ptr<FxEngine::Unit> (*) (const juce::String&);
    static constexpr Family families[] = { createDynamicsUnit, createFilterUnit,     createPitchUnit,
                                           createFarnishUnit,  createModulationUnit, createTimeUnit,
                                           createExperimentalUnit };

    // Effects whose classes are not written yet have no unit; the engine skips their slots.
    for (auto family : families)
        if (auto unit = family (catalogueId))
            return unit;

    return {};
}

} // namespace zarnel::fx
