#include "CabinetSynthesis.h"

namespace zarnel::cab
{

const std::vector<CabinetModel>& models()
{
    static const std::vector<CabinetModel> list {
        //  name               spk  openBk resHz   resQ  presHz   presDb lowPass  midHz   midDb  spacing seed
        { "1x8 Practice",      1,  0.8f,  140.0f, 0.7f, 3200.0f, 5.0f,  6000.0f, 1000.0f, 0.0f,  0.0f,   11 },
        { "1x12 Open Back",    1,  0.9f,  90.0f,  0.8f, 2600.0f, 3.0f,  5200.0f, 500.0f,  -2.0f, 0.0f,   23 },
        { "2x12 Open Back",    2,  0.8f,  95.0f,  0.9f, 2900.0f, 5.0f,  5600.0f, 800.0f,  -1.0f, 0.32f,  37 },
        { "2x12 Closed",       2,  0.0f,  105.0f, 1.2f, 2400.0f, 4.0f,  5000.0f, 600.0f,  -2.0f, 0.32f,  41 },
        { "4x10 Tweed",        4,  0.7f,  110.0f, 0.8f, 2800.0f, 3.0f,  4800.0f, 700.0f,  1.5f,  0.27f,  53 },
        { "4x12 Vintage",      4,  0.0f,  95.0f,  1.3f, 2000.0f, 3.0f,  4300.0f, 450.0f,  -1.0f, 0.32f,  67 },
        { "4x12 Modern",       4,  0.0f,  85.0f,  1.5f, 2700.0f, 6.0f,  4800.0f, 700.0f,  -4.0f, 0.32f,  79 },
    };

    return list;
}

} // namespace zarnel::cab
