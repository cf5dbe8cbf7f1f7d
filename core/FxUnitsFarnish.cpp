// Unit of the seven-band equaliser peq, the one effect with readouts, a solo and a listen band.

#include "core/ControlPositions.h"
#include "core/FxAdapter.h"

#include "dsp/Farnish.h"

#include <algorithm>

namespace zarnel::fx
{

namespace
{
constexpr int numBands = Farnish::numBands;

/** A choice value as an index clamped to 0..highest. The value is limited first so that a wild
    value cannot overflow the int conversion; inside the limits this is choiceIndex. */
int clampedChoice (float v, int highest) noexcept
{
    const float limited = v > -1.0f ? (v < (float) highest + 1.0f ? v : (float) highest + 1.0f) : -1.0f;
    return std::clamp (choiceIndex (limited), 0, highest);
}

void mapFarnish (Farnish& effect, const float* v, double)
{
    Farnish::Params p;

    for (int i = 0; i < numBands; ++i)
    {
        auto& band = p.bands[i];
        band.type = clampedChoice (v[pos::peq::type (i)], 7);
        band.freqHz = v[pos::peq::frequency (i)];
        band.gainDb = v[pos::peq::gain (i)];
        band.q = Farnish::qFromNormalised (band.type, std::clamp (v[pos::peq::q (i)], 0.0f, 1.0f));
        band.slope = clampedChoice (v[pos::peq::slope (i)], 3);
        band.dynamic = isOn (v[pos::peq::dynamic (i)]);
        band.thresholdDb = v[pos::peq::threshold (i)];
        band.rangeDb = v[pos::peq::range (i)];
        band.attackMs = v[pos::peq::attack (i)];
        band.releaseMs = v[pos::peq::release (i)];
    }

    p.outputDb = v[pos::peq::level];
    p.channelMode = clampedChoice (v[pos::peq::channels], 2);
    p.autoGain = isOn (v[pos::peq::autoGain]);
    effect.setParams (p);
}

class FarnishUnit : public Adapter<Farnish>
{
public:
    FarnishUnit() : Adapter<Farnish> (mapFarnish, ringsOut ("peq")) {}

    float getReadout (int index) const override
    {
        return (unsigned) index < (unsigned) numBands ? effect.getReadout (index) : 0.0f;
    }

    void setSoloBand (int band) override { effect.setSoloBand (band); }

    void setListenBand (int band) override
    {
        effect.listenBand.store ((unsigned) band < (unsigned) numBands ? band : -1, std::memory_order_relaxed);
    }
};
} // namespace

std::unique_ptr<FxEngine::Unit> createFarnishUnit (const juce::String& catalogueId)
{
    if (catalogueId == "peq") return std::make_unique<FarnishUnit>();
    return {};
}

} // namespace zarnel::fx
