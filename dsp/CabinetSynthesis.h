#pragma once

#include <vector>

namespace zarnel::cab
{

/** One designer cabinet: speaker layout and the shape of its magnitude model. */
struct CabinetModel
{
    const char* name = "";      // also the choice text of the cabinet model parameter
    int speakers = 1;
    float openBack = 0.0f;      // 0 closed .. 1 fully open
    float resonanceHz = 100.0f;
    float resonanceQ = 1.0f;
    float presenceHz = 2500.0f;
    float presenceDb = 0.0f;
    float lowPassHz = 5000.0f;
    float midHz = 700.0f;
    float midDb = 0.0f;
    float speakerSpacing = 0.0f; // metres between speaker centres
    int seed = 0;               // seeds the model's random resonances
};

/** The seven cabinet models; index = value of the cabinet model parameter.
    Built once on first use, read-only afterwards. */
const std::vector<CabinetModel>& models();

} // namespace zarnel::cab
