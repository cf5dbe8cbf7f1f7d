// Every control of every catalogue effect, followed from the engine's value list into the effect:
// the unit made by the real factory must sound exactly like the effect class set up by hand with
// the record that the control's meaning asks for. A table per effect says, by control id, which
// record field each control sets and how its value is converted; a second test holds the position
// names the mappings use against the catalogue's control ids.

#include "core/ControlPositions.h"
#include "core/EffectCatalogue.h"
#include "core/FxEngine.h"

#include "dsp/BitCrusher.h"
#include "dsp/Chorus.h"
#include "dsp/Compressor.h"
#include "dsp/Farnish.h"
#include "dsp/Flanger.h"
#include "dsp/Freeze.h"
#include "dsp/Fuzz.h"
#include "dsp/Glitch.h"
#include "dsp/Harmonizer.h"
#include "dsp/Octaver.h"
#include "dsp/Orrisk.h"
#include "dsp/Overdrive.h"
#include "dsp/Phaser.h"
#include "dsp/Quendle.h"
#include "dsp/Reverb.h"
#include "dsp/Roruz.h"
#include "dsp/Skellow.h"
#include "dsp/StereoDelay.h"
#include "dsp/TapeWear.h"
#include "dsp/Tavrin.h"
#include "dsp/Transpose.h"
#include "dsp/Tremolo.h"
#include "dsp/Wah.h"
#include "dsp/Yelvast.h"

#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

using namespace zarnel;
using namespace zarnel::fx;
using effecttest::Stereo;

// Shared by the unit and the class renders; a difference in rate between them would show up as a
// difference in sound.
constexpr double rate = 48000.0;
// Both renders hand over settings once per sub-block of this many samples, so a change lands on
// the same sample in each. One second at this rate is exactly 1500 sub-blocks.
constexpr int subBlock = 32;
// Reaches a unit with every setParams call, and the Glitch class through setTempo.
constexpr double tempo = 120.0;

// The conversions a control's value goes through on its way into a record.
int choice (float v) { return (int) (v + 0.5f); }
// The middle counts as on, so 0.5 itself switches.
bool on (float v) { return v >= 0.5f; }
// Rounds to the nearest on both sides of zero: -3.2 becomes -3. The cast in choice cuts towards
// zero and would make it -2, so choice suits values from zero up.
float semitones (float v) { return std::round (v); }

/** Three decaying chords with a little noise, different on the two channels, over a faint hiss:
    onsets for the envelope effects, decays through the gate's thresholds, room for echoes. */
const Stereo& testSignal()
{
    // Built once, on the first call, and copied by each render, so processing in place never
    // alters the source.
    static const Stereo signal = []
    {
        const int length = (int) rate;
        Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
        const auto hissLeft = effecttest::noise (length, 5u, 0.05f);
        const auto hissRight = effecttest::noise (length, 17u, 0.05f);
        const float floor = 0.01f; // the hiss's share that stays when the chords have gone: -66 dB
        constexpr double twoPi = 6.283185307179586;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            // The time since the last onset: chords start at 0, 0.25 and 0.5 s. From 0.75 s on the
            // envelope is zero and a quarter second of faint hiss remains.
            const double local = std::fmod (t, 0.25);
            const double envelope = t < 0.75 ? 0.6 * std::exp (-local / 0.05) : 0.0;
            const double l = std::sin (twoPi * 196.0 * t) + 0.5 * std::sin (twoPi * 393.0 * t)
                           + 0.25 * std::sin (twoPi * 1180.0 * t);
            const double r = std::sin (twoPi * 247.0 * t) + 0.4 * std::sin (twoPi * 740.0 * t);
            // 1.75 is the sum of the three partials' amplitudes and 1.4 that of the right
            // channel's two, which keeps each chord within 0.6. The envelope over 0.6 runs down
            // from 1 at each onset, so the hiss decays with the chord to its floor.
            s.left[(size_t) i] = (float) (envelope * l / 1.75) + hissLeft[(size_t) i] * ((float) (envelope / 0.6) + floor);
            s.right[(size_t) i] = (float) (envelope * r / 1.4) + hissRight[(size_t) i] * ((float) (envelope / 0.6) + floor);
        }

        return s;
    }();

    return signal;
}

/** The position of a control id in its entry, or -1. */
int positionOf (const EffectInfo& entry, const std::string& controlId)
{
    // Compares the text of the ids, and the first match wins.
    for (size_t i = 0; i < entry.params.size(); ++i)
        if (controlId == entry.params[i].id)
            return (int) i;

    return -1;
}

/** What one effect's table says about one control. */
struct ControlRow
{
    // Checked against the id by EveryPositionNameHoldsItsControlId. The renders find a row's
    // control by its id instead, so a misplaced name shows up there and not as a strange sound.
    int position;          // the name the mapping uses for it
    std::string id;        // the catalogue's control id
    bool reachesEffect;    // false: the engine folds it into another control, the effect never sees it
    std::vector<std::pair<int, float>> context; // other controls set first, so that this one is heard
    bool movedWhileRunning = false; // moved at switchTime, for a control that acts on its change
};

/** When a control that acts on its change is moved, inside the last chord. */
constexpr double switchTime = 0.55;

/** One effect's table, type-erased: its rows and the sound of its class for a list of values. */
struct EffectWiring
{
    const char* effectId;
    std::vector<ControlRow> rows;
    // Written into the base values before a row's own context, so the row wins where both set the
    // same control.
    std::vector<std::pair<int, float>> context; // set for every row of the effect
    // The class, set up by the table from the values (from `later` on at switchTime, when given).
    std::function<Stereo (const std::vector<float>& values, const std::vector<float>* later)> renderDirect;
    // Starts from a default-constructed record and applies no control values, which gives the
    // reference for the defaults test.
    std::function<Stereo()> renderClassDefaults; // the class with its untouched record
    // Pairs of position and value that turn the catalogue's defaults into the class's before the
    // two are compared.
    std::vector<std::pair<int, float>> classDefaults; // controls whose catalogue default is not the class's
};

/** The gate's sidechain key: silence, so that an external key is heard as a closed gate. */
const std::vector<float>& silentKey()
{
    // As long as the test signal, so that one block offset serves both the signal and the key.
    static const std::vector<float> key (testSignal().left.size(), 0.0f);
    return key;
}

// Rounded down to the start of a sub-block, where settings are handed over. 0.55 s is sample
// 26400, which is 825 blocks of 32, so nothing is lost here.
size_t switchSample() { return (size_t) (switchTime * rate) / subBlock * subBlock; }

// The reference side: drives the class itself in the same steps as renderUnit, namely prepare,
// reset, then settings and process for every sub-block. The steps must stay alike in both, or the
// sounds differ for reasons other than the wiring. The later record is read during the call and
// may be null.
template <typename Effect>
Stereo renderRecord (const typename Effect::Params& record, const typename Effect::Params* later = nullptr)
{
    Effect effect;
    effect.prepare (rate);
    effect.reset();
    Stereo s = testSignal();

    for (size_t start = 0; start < s.left.size(); start += subBlock)
    {
        const int n = (int) std::min<size_t> (subBlock, s.left.size() - start);

        // Glitch gets its tempo by a call of its own, before its settings, because the tempo is
        // not set through the record here.
        if constexpr (std::is_same_v<Effect, Glitch>)
            effect.setTempo (tempo);

        // Settings are passed again for each block even when they have not changed, as in
        // renderUnit. The later record takes over at the switch sample.
        effect.setParams (later != nullptr && start >= switchSample() ? *later : record);

        // Roruz takes a key for both channels besides the signal, the same silence that renderUnit
        // hands to its units. The branch is chosen at compile time, so the five-argument call is
        // not instantiated for the other effects.
        if constexpr (std::is_same_v<Effect, Roruz>)
            effect.process (s.left.data() + start, s.right.data() + start, n,
                            silentKey().data() + start, silentKey().data() + start);
        else
            effect.process (s.left.data() + start, s.right.data() + start, n);
    }

    return s;
}

// The engine's side: the unit gets the full list of values in catalogue order and does its own
// mapping to a record. That mapping is what the comparison with renderRecord puts to the test.
Stereo renderUnit (const char* effectId, const std::vector<float>& values, const std::vector<float>* later = nullptr)
{
    auto unit = createUnit (effectId);
    if (unit == nullptr)
    {
        ADD_FAILURE() << "the factory makes no unit for " << effectId;
        // Returns no samples at all. sameSound compares the lengths, so a render of the class
        // cannot pass as equal to this.
        return {};
    }

    unit->prepare (rate);
    unit->reset();
    Stereo s = testSignal();

    for (size_t start = 0; start < s.left.size(); start += subBlock)
    {
        // Each unit gets the key, whether its effect listens to one or not, so the loop needs no
        // special case. The pointers move along with the block.
        unit->setKey (silentKey().data() + start, silentKey().data() + start);
        unit->setParams ((later != nullptr && start >= switchSample() ? *later : values).data(), tempo);
        unit->process (s.left.data() + start, s.right.data() + start,
                       (int) std::min<size_t> (subBlock, s.left.size() - start));
    }

    return s;
}

/** Builder of one effect's table: each control with the record field it sets. */
template <typename Effect>
struct Table
{
    using Params = typename Effect::Params;
    using Setter = std::function<void (Params&, float)>;

    const char* effectId;
    std::vector<ControlRow> rows;
    // Runs parallel to the rows: the setter at an index belongs to the row at that index. Add to
    // both together, as set does.
    std::vector<Setter> setters;
    std::vector<std::pair<int, float>> context;
    std::vector<std::pair<int, float>> classDefaults;

    // Returns the table itself so that calls can be chained. The context in the last argument
    // lists the controls that must be set for this one to be heard.
    Table& set (int position, std::string id, Setter setter, std::vector<std::pair<int, float>> when = {})
    {
        // The check for a null setter has to come before the setter is moved away in the next
        // statement.
        rows.push_back ({ position, std::move (id), setter != nullptr, std::move (when) });
        setters.push_back (std::move (setter));
        return *this;
    }

    // Keeps the control in the table, so that the coverage test counts it, while no field of the
    // record is set from it. The test then expects the unit to sound the same when it moves.
    Table& unused (int position, std::string id) { return set (position, std::move (id), nullptr); }

    // Replaces the whole list, so a second call drops the values of the first.
    Table& always (std::vector<std::pair<int, float>> values)
    {
        context = std::move (values);
        return *this;
    }

    /** The last control acts when it changes: it is moved while running. */
    Table& switched()
    {
        // Marks the row added last, so the call must directly follow the set it belongs to.
        rows.back().movedWhileRunning = true;
        return *this;
    }

    /** The class's own default of a control, where the catalogue starts it elsewhere. */
    Table& classDefault (int position, float value)
    {
        classDefaults.push_back ({ position, value });
        return *this;
    }

    // Lets a finished chain be pushed straight into the list of wirings. The effect's type lives
    // on inside the two render functions, which makes tables of different effects fit in one
    // vector.
    operator EffectWiring() const
    {
        // Copies, because the table is often a temporary that ends with its push_back statement,
        // while the functions below live as long as the wiring list.
        const auto copiedRows = rows;
        const auto copiedSetters = setters;
        const std::string id = effectId;

        auto recordOf = [copiedRows, copiedSetters, id] (const std::vector<float>& values)
        {
            // The values are in catalogue order, the setters in table order, so the entry is
            // needed to find each row's value by its id.
            const auto& entry = getEffectCatalogue()[(size_t) findEffectIndex (id)];
            // Starts from the class's own defaults; a field that no setter touches keeps them.
            Params record;

            // In table order, so that a band's type is in the record before its Q.
            for (size_t i = 0; i < copiedRows.size(); ++i)
                if (copiedSetters[i] != nullptr)
                    copiedSetters[i] (record, values[(size_t) positionOf (entry, copiedRows[i].id)]);

            return record;
        };

        auto direct = [recordOf] (const std::vector<float>& values, const std::vector<float>* later)
        {
            const Params first = recordOf (values);
            if (later == nullptr)
                return renderRecord<Effect> (first);

            // The record after the switch is built from a full list of values, not by changing the
            // first record.
            const Params second = recordOf (*later);
            return renderRecord<Effect> (first, &second);
        };

        return { effectId, rows, context, direct, [] { return renderRecord<Effect> (Params {}); }, classDefaults };
    }
};

template <typename Effect>
Table<Effect> table (const char* effectId)
{
    return Table<Effect> { effectId, {}, {}, {}, {} };
}

// Every band brings several controls, so the rows are written in loops. Rows may come in another
// order than the catalogue's, since values are found by id, but a band's type row must stay ahead
// of its Q row.
Table<Farnish> farnishTable()
{
    namespace p = pos::peq;
    using R = Farnish::Params;
    auto t = table<Farnish> ("peq");

    for (int b = 0; b < p::numBands; ++b)
    {
        // Bands count from 0 in the code and from 1 in the ids: band 0 is "peq1".
        const std::string n = "peq" + std::to_string (b + 1);
        // A band's gain is heard on a peak.
        t.set (p::type (b), n + "Type", [b] (R& r, float v) { r.bands[b].type = choice (v); });
        // The band number is captured by value, because the setter runs long after the loop has
        // ended.
        t.set (p::frequency (b), n + "Freq", [b] (R& r, float v) { r.bands[b].freqHz = v; });
        t.set (p::gain (b), n + "Gain", [b] (R& r, float v) { r.bands[b].gainDb = v; }, { { p::type (b), 0.0f } });
        // The control's value is converted with the band's type, which is read from the record
        // being built. With the type still at its default, the Q could be worked out for the wrong
        // kind of band.
        t.set (p::q (b), n + "Q", [b] (R& r, float v) { r.bands[b].q = Farnish::qFromNormalised (r.bands[b].type, v); });
    }

    t.set (p::level, "peqLevel", [] (R& r, float v) { r.outputDb = v; });

    // A slope is heard on a high pass.
    for (int b = 0; b < p::numBands; ++b)
        t.set (p::slope (b), "peq" + std::to_string (b + 1) + "Slope",
               [b] (R& r, float v) { r.bands[b].slope = choice (v); }, { { p::type (b), 4.0f } });

    for (int b = 0; b < p::numBands; ++b)
    {
        const std::string n = "peq" + std::to_string (b + 1);
        // The dynamic part is heard on a peak where the chords have their energy.
        const std::vector<std::pair<int, float>> peak { { p::type (b), 0.0f }, { p::frequency (b), 400.0f } };
        // The dynamic controls also need the switch on to be heard. The switch's own row gets the
        // plain peak context, so that its base value remains the catalogue's and the move flips
        // it.
        auto dynamicOn = peak;
        dynamicOn.push_back ({ p::dynamic (b), 1.0f });
        t.set (p::dynamic (b), n + "Dyn", [b] (R& r, float v) { r.bands[b].dynamic = on (v); }, peak);
        t.set (p::threshold (b), n + "Thresh", [b] (R& r, float v) { r.bands[b].thresholdDb = v; }, dynamicOn);
        t.set (p::range (b), n + "Range", [b] (R& r, float v) { r.bands[b].rangeDb = v; }, dynamicOn);
        t.set (p::attack (b), n + "Attack", [b] (R& r, float v) { r.bands[b].attackMs = v; }, dynamicOn);
        t.set (p::release (b), n + "Release", [b] (R& r, float v) { r.bands[b].releaseMs = v; }, dynamicOn);
    }

    t.set (p::channels, "peqChan", [] (R& r, float v) { r.channelMode = choice (v); });
    t.set (p::autoGain, "peqAutoGain", [] (R& r, float v) { r.autoGain = on (v); });

    // Every band boosted a little, so that its frequency and Q are heard.
    std::vector<std::pair<int, float>> boosted;
    // The boost also becomes the base for the gain rows: a band's gain moves away from 6 dB, not
    // from its catalogue default.
    for (int b = 0; b < p::numBands; ++b)
        boosted.push_back ({ p::gain (b), 6.0f });
    t.always (boosted);
    return t;
}

// The band gains reach the record unconverted, in dB. As with the other equaliser, ids count from
// 1 and the code from 0.
Table<Tavrin> tavrinTable()
{
    auto t = table<Tavrin> ("eq");
    for (int b = 0; b < pos::eq::numBands; ++b)
        t.set (pos::eq::band (b), "eqBand" + std::to_string (b + 1),
               [b] (Tavrin::Params& r, float v) { r.bandGainDb[b] = v; });
    t.set (pos::eq::level, "eqLevel", [] (Tavrin::Params& r, float v) { r.levelDb = v; });
    return t;
}

// Built on the first call and then shared by the tests. The order of the effects carries no
// meaning, since each entry is looked up by its effect id.
const std::vector<EffectWiring>& wiring()
{
    static const std::vector<EffectWiring> all = []
    {
        namespace p = pos;
        std::vector<EffectWiring> t;

        // The plainest case: each control has a field of its own and its value is stored as it
        // stands.
        t.push_back (table<Compressor> ("comp")
            .set (p::comp::sustain, "compSustain", [] (auto& r, float v) { r.sustain = v; })
            .set (p::comp::attack, "compAttack", [] (auto& r, float v) { r.attackMs = v; })
            .set (p::comp::release, "compRelease", [] (auto& r, float v) { r.releaseMs = v; })
            .set (p::comp::level, "compLevel", [] (auto& r, float v) { r.levelDb = v; })
            .set (p::comp::blend, "compBlend", [] (auto& r, float v) { r.blend = v; }));

        t.push_back (table<Quendle> ("swell")
            .set (p::swell::rise, "swellRise", [] (auto& r, float v) { r.riseMs = v; })
            .set (p::swell::threshold, "swellThresh", [] (auto& r, float v) { r.thresholdDb = v; }));

        t.push_back (table<Overdrive> ("od")
            .set (p::od::drive, "odDrive", [] (auto& r, float v) { r.drive = v; })
            .set (p::od::tone, "odTone", [] (auto& r, float v) { r.tone = v; })
            .set (p::od::level, "odLevel", [] (auto& r, float v) { r.levelDb = v; }));

        t.push_back (table<Fuzz> ("fuzz")
            .set (p::fuzz::amount, "fuzzAmount", [] (auto& r, float v) { r.amount = v; })
            .set (p::fuzz::tone, "fuzzTone", [] (auto& r, float v) { r.tone = v; })
            .set (p::fuzz::bias, "fuzzBias", [] (auto& r, float v) { r.bias = v; })
            .set (p::fuzz::level, "fuzzLevel", [] (auto& r, float v) { r.levelDb = v; }));

        // Sensitivity is tried in mode 1 and rate in mode 2, because a control the current mode
        // does not use would move without a change in sound and fail the audibility check.
        t.push_back (table<Wah> ("wah")
            .set (p::wah::mode, "wahMode", [] (auto& r, float v) { r.mode = choice (v); })
            .set (p::wah::position, "wahPos", [] (auto& r, float v) { r.position = v; })
            .set (p::wah::resonance, "wahReso", [] (auto& r, float v) { r.resonance = v; })
            .set (p::wah::sensitivity, "wahSens", [] (auto& r, float v) { r.sensitivity = v; }, { { p::wah::mode, 1.0f } })
            .set (p::wah::rate, "wahRate", [] (auto& r, float v) { r.rateHz = v; }, { { p::wah::mode, 2.0f } }));

        // Follows the pattern of the wah: mode 1 for the sensitivity row, mode 2 for the rate row.
        t.push_back (table<Yelvast> ("talk")
            .set (p::talk::mode, "talkMode", [] (auto& r, float v) { r.mode = choice (v); })
            .set (p::talk::vowel, "talkVowel", [] (auto& r, float v) { r.vowel = v; })
            .set (p::talk::resonance, "talkReso", [] (auto& r, float v) { r.resonance = v; })
            .set (p::talk::sensitivity, "talkSens", [] (auto& r, float v) { r.sensitivity = v; }, { { p::talk::mode, 1.0f } })
            .set (p::talk::rate, "talkRate", [] (auto& r, float v) { r.rateHz = v; }, { { p::talk::mode, 2.0f } })
            .set (p::talk::mix, "talkMix", [] (auto& r, float v) { r.mix = v; }));

        t.push_back (table<Octaver> ("octave")
            .set (p::octave::sub1, "octSub1", [] (auto& r, float v) { r.sub1 = v; })
            .set (p::octave::sub2, "octSub2", [] (auto& r, float v) { r.sub2 = v; })
            .set (p::octave::up, "octUp", [] (auto& r, float v) { r.up = v; })
            .set (p::octave::dry, "octDry", [] (auto& r, float v) { r.dry = v; }));

        // The voices are rounded to whole semitones. The second voice is tried with its level at
        // 0.8, so that its interval is audible.
        t.push_back (table<Harmonizer> ("harm")
            .set (p::harm::voice1, "harmVoice1", [] (auto& r, float v) { r.voice1 = semitones (v); })
            .set (p::harm::voice2, "harmVoice2", [] (auto& r, float v) { r.voice2 = semitones (v); },
                  { { p::harm::voice2Level, 0.8f } })
            .set (p::harm::voice2Level, "harmVoice2Level", [] (auto& r, float v) { r.voice2Level = v; })
            .set (p::harm::detune, "harmDetune", [] (auto& r, float v) { r.detune = v; })
            .set (p::harm::bend, "harmBend", [] (auto& r, float v) { r.bend = v; })
            .set (p::harm::mix, "harmMix", [] (auto& r, float v) { r.mix = v; }));

        t.push_back (table<Transpose> ("transpose")
            .set (p::transpose::shift, "transposeShift", [] (auto& r, float v) { r.shift = semitones (v); })
            .set (p::transpose::mix, "transposeMix", [] (auto& r, float v) { r.mix = v; })
            .set (p::transpose::tone, "transposeTone", [] (auto& r, float v) { r.tone = v; })
            .set (p::transpose::level, "transposeLevel", [] (auto& r, float v) { r.level = v; }));

        t.push_back (tavrinTable());
        t.push_back (farnishTable());

        t.push_back (table<Chorus> ("chorus")
            .set (p::chorus::rate, "chorusRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::chorus::depth, "chorusDepth", [] (auto& r, float v) { r.depth = v; })
            .set (p::chorus::mix, "chorusMix", [] (auto& r, float v) { r.mix = v; })
            .set (p::chorus::width, "chorusWidth", [] (auto& r, float v) { r.width = v; }));

        t.push_back (table<Flanger> ("flanger")
            .set (p::flanger::rate, "flangerRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::flanger::depth, "flangerDepth", [] (auto& r, float v) { r.depth = v; })
            .set (p::flanger::feedback, "flangerFeedback", [] (auto& r, float v) { r.feedback = v; })
            .set (p::flanger::manual, "flangerManual", [] (auto& r, float v) { r.manual = v; })
            .set (p::flanger::mix, "flangerMix", [] (auto& r, float v) { r.mix = v; }));

        t.push_back (table<Phaser> ("phaser")
            .set (p::phaser::rate, "phaserRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::phaser::depth, "phaserDepth", [] (auto& r, float v) { r.depth = v; })
            .set (p::phaser::feedback, "phaserFeedback", [] (auto& r, float v) { r.feedback = v; })
            .set (p::phaser::stages, "phaserStages", [] (auto& r, float v)
                  {
                      // The control holds an index, the record a number of stages: position 3
                      // means 8 stages. The clamp keeps the index inside the five entries.
                      const int counts[] = { 2, 4, 6, 8, 12 };
                      r.stages = counts[std::clamp (choice (v), 0, 4)];
                  })
            .set (p::phaser::mix, "phaserMix", [] (auto& r, float v) { r.mix = v; }));

        // The mode is a choice in the catalogue but a flag in the record: position 1 sets vibrato
        // and any other clears it.
        t.push_back (table<Orrisk> ("vibe")
            .set (p::vibe::rate, "vibeRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::vibe::intensity, "vibeIntensity", [] (auto& r, float v) { r.intensity = v; })
            .set (p::vibe::mode, "vibeMode", [] (auto& r, float v) { r.vibrato = choice (v) == 1; }));

        t.push_back (table<Tremolo> ("trem")
            .set (p::trem::shape, "tremShape", [] (auto& r, float v) { r.shape = choice (v); })
            .set (p::trem::rate, "tremRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::trem::depth, "tremDepth", [] (auto& r, float v) { r.depth = v; })
            .set (p::trem::stereo, "tremStereo", [] (auto& r, float v) { r.stereo = v; }));

        // Sync and division have no field in the class's record, so they are listed as unused.
        // Feedback and mix are set to the class's values for the defaults test alone.
        t.push_back (table<StereoDelay> ("delay")
            .set (p::delay::type, "delayType", [] (auto& r, float v) { r.type = choice (v); })
            .set (p::delay::time, "delayTime", [] (auto& r, float v) { r.timeMs = v; })
            .unused (p::delay::sync, "delaySync")
            .unused (p::delay::division, "delayDiv")
            .set (p::delay::feedback, "delayFeedback", [] (auto& r, float v) { r.feedback = v; })
            .set (p::delay::tone, "delayTone", [] (auto& r, float v) { r.tone = v; })
            .set (p::delay::mod, "delayMod", [] (auto& r, float v) { r.mod = v; })
            .set (p::delay::mix, "delayMix", [] (auto& r, float v) { r.mix = v; })
            .classDefault (p::delay::feedback, 0.35f)
            .classDefault (p::delay::mix, 0.3f));

        // Damping runs against the record's brightness: a damping of 0.3 is stored as a brightness
        // of 0.7.
        t.push_back (table<Reverb> ("reverb")
            .set (p::reverb::type, "reverbType", [] (auto& r, float v) { r.type = choice (v); })
            .set (p::reverb::size, "reverbSize", [] (auto& r, float v) { r.size = v; })
            .set (p::reverb::damping, "reverbDamp", [] (auto& r, float v) { r.brightness = 1.0f - v; })
            .set (p::reverb::preDelay, "reverbPreDelay", [] (auto& r, float v) { r.preDelayMs = v; })
            .set (p::reverb::mix, "reverbMix", [] (auto& r, float v) { r.mix = v; })
            .classDefault (p::reverb::type, 2.0f) // the class starts as a plate, the pedal as a hall
            .classDefault (p::reverb::mix, 0.25f));

        t.push_back (table<Pexlor> ("crush")
            .set (p::crush::bits, "crushBits", [] (auto& r, float v) { r.bits = v; })
            .set (p::crush::rate, "crushRate", [] (auto& r, float v) { r.rate = v; })
            .set (p::crush::tone, "crushTone", [] (auto& r, float v) { r.tone = v; })
            .set (p::crush::mix, "crushMix", [] (auto& r, float v) { r.mix = v; }));

        t.push_back (table<Skellow> ("ring")
            .set (p::ring::mode, "ringMode", [] (auto& r, float v) { r.mode = choice (v); })
            .set (p::ring::frequency, "ringFreq", [] (auto& r, float v) { r.freq = v; })
            .set (p::ring::feedback, "ringFeedback", [] (auto& r, float v) { r.feedback = v; })
            .set (p::ring::mix, "ringMix", [] (auto& r, float v) { r.mix = v; }));

        // Hold is switched on the running effect: the base values play until the switch sample and
        // the moved ones after it. Fade and level are tried with auto capture on, so that there is
        // frozen sound for them to shape.
        t.push_back (table<Freeze> ("freeze")
            .set (p::freeze::hold, "freezeHold", [] (auto& r, float v) { r.hold = on (v); }).switched()
            .set (p::freeze::autoCapture, "freezeAuto", [] (auto& r, float v) { r.autoCapture = on (v); })
            .set (p::freeze::fade, "freezeFade", [] (auto& r, float v) { r.fadeMs = v; }, { { p::freeze::autoCapture, 1.0f } })
            .set (p::freeze::level, "freezeLevel", [] (auto& r, float v) { r.level = v; }, { { p::freeze::autoCapture, 1.0f } })
            .set (p::freeze::dry, "freezeDry", [] (auto& r, float v) { r.dry = v; }));

        t.push_back (table<Glitch> ("glitch")
            .set (p::glitch::step, "glitchStep", [] (auto& r, float v)
                  {
                      // Step lengths in beats, picked by index: position 1 is half a beat, which
                      // lasts 250 ms at 120 beats per minute. The clamp keeps the index within the
                      // four entries.
                      const float beats[] = { 1.0f, 0.5f, 0.25f, 0.125f }; // 1/4, 1/8, 1/16, 1/32
                      r.stepBeats = beats[std::clamp (choice (v), 0, 3)];
                  })
            .set (p::glitch::chance, "glitchChance", [] (auto& r, float v) { r.chance = v; })
            .set (p::glitch::repeats, "glitchRepeats", [] (auto& r, float v) { r.repeats = v; })
            .set (p::glitch::reverse, "glitchReverse", [] (auto& r, float v) { r.reverse = v; })
            .set (p::glitch::octave, "glitchOctave", [] (auto& r, float v) { r.octave = v; })
            .set (p::glitch::mix, "glitchMix", [] (auto& r, float v) { r.mix = v; }));

        t.push_back (table<Morvess> ("lofi")
            .set (p::lofi::wow, "lofiWow", [] (auto& r, float v) { r.wow = v; })
            .set (p::lofi::flutter, "lofiFlutter", [] (auto& r, float v) { r.flutter = v; })
            .set (p::lofi::saturation, "lofiSat", [] (auto& r, float v) { r.sat = v; })
            .set (p::lofi::age, "lofiAge", [] (auto& r, float v) { r.age = v; })
            .set (p::lofi::mix, "lofiMix", [] (auto& r, float v) { r.mix = v; }));

        // The key filters are tried with listen on, where their effect can be heard. Position 1 of
        // the key control selects the external key, which is silence in both renders.
        t.push_back (table<Roruz> ("roruz")
            .set (p::roruz::threshold, "roruzThresh", [] (auto& r, float v) { r.threshold = v; })
            .set (p::roruz::hysteresis, "roruzHyst", [] (auto& r, float v) { r.hysteresis = v; })
            .set (p::roruz::range, "roruzRange", [] (auto& r, float v) { r.range = v; })
            .set (p::roruz::attack, "roruzAttack", [] (auto& r, float v) { r.attack = v; })
            .set (p::roruz::hold, "roruzHold", [] (auto& r, float v) { r.hold = v; })
            .set (p::roruz::release, "roruzRelease", [] (auto& r, float v) { r.release = v; })
            .set (p::roruz::lookahead, "roruzLook", [] (auto& r, float v) { r.lookahead = v; })
            .set (p::roruz::keyHighPass, "roruzKeyHp", [] (auto& r, float v) { r.keyHighPass = v; },
                  { { p::roruz::listen, 1.0f } })
            .set (p::roruz::keyLowPass, "roruzKeyLp", [] (auto& r, float v) { r.keyLowPass = v; },
                  { { p::roruz::listen, 1.0f } })
            .set (p::roruz::listen, "roruzListen", [] (auto& r, float v) { r.listen = on (v); })
            .set (p::roruz::mode, "roruzMode", [] (auto& r, float v) { r.mode = choice (v); })
            .set (p::roruz::key, "roruzKey", [] (auto& r, float v) { r.keyExternal = choice (v) == 1; })
            .set (p::roruz::output, "roruzOut", [] (auto& r, float v) { r.output = v; })
            .set (p::roruz::mix, "roruzMix", [] (auto& r, float v) { r.mix = v; }));

        return t;
    }();

    return all;
}

const EffectInfo& entryOf (const EffectWiring& w)
{
    const int index = findEffectIndex (w.effectId);
    // A failed expectation does not stop the test, and a function that returns a value cannot use
    // the ASSERT macros. The index is therefore raised to 0 below, which keeps the returned
    // reference valid for an unknown id.
    EXPECT_GE (index, 0) << w.effectId;
    return getEffectCatalogue()[(size_t) std::max (index, 0)];
}

// One value per control in catalogue order, so an index into the list is a control's position.
std::vector<float> catalogueDefaults (const EffectInfo& entry)
{
    std::vector<float> values;
    for (const auto& control : entry.params)
        values.push_back (control.defaultValue);
    return values;
}

/** A value well away from the current one, inside the control's range. */
float movedFrom (const ParamSpec& control, float current)
{
    // Flips the switch, with the same middle as the on conversion.
    if (control.kind == ParamKind::Toggle)
        return current >= 0.5f ? 0.0f : 1.0f;

    // One step up, or one step down from the top: with a maximum of 3, 2 becomes 3 and 3 becomes
    // 2.
    if (control.kind == ParamKind::Choice)
        return current + 1.0f <= control.maxValue ? std::round (current) + 1.0f : std::round (current) - 1.0f;

    const float middle = 0.5f * (control.minValue + control.maxValue);
    // Goes half the way to the farther end, which is at least a quarter of the range. Between 0
    // and 10, 2 moves to 6, 8 moves to 4, and the middle itself moves down to 2.5.
    const float moved = current < middle ? current + 0.5f * (control.maxValue - current)
                                         : control.minValue + 0.5f * (current - control.minValue);

    // Rounded so that the moved value is a whole semitone, as the setters would store it.
    return control.kind == ParamKind::Semitones ? std::round (moved) : moved;
}

// Looks at the samples both sounds have, so different lengths do not show here; sameSound is the
// one that tells them apart.
float largestDifference (const Stereo& a, const Stereo& b)
{
    float largest = 0.0f;
    for (size_t i = 0; i < a.left.size() && i < b.left.size(); ++i)
        largest = std::max ({ largest, std::abs (a.left[i] - b.left[i]), std::abs (a.right[i] - b.right[i]) });
    return largest;
}

// There is no tolerance: the unit is expected to run the same class with the same record, so even
// a tiny deviation points to a different setting. A NaN on both sides also counts as a difference.
bool sameSound (const Stereo& a, const Stereo& b)
{
    return a.left.size() == b.left.size() && a.left == b.left && a.right == b.right;
}

TEST (ControlWiring, EveryCatalogueEffectHasATableOfEveryControl)
{
    std::set<std::string> covered;

    for (const auto& w : wiring())
    {
        covered.insert (w.effectId);
        const auto& entry = entryOf (w);
        // Equal counts, ids that are all found and no id twice together mean that the table covers
        // the entry completely.
        EXPECT_EQ (w.rows.size(), entry.params.size()) << w.effectId;

        std::set<std::string> ids;
        for (const auto& row : w.rows)
        {
            EXPECT_GE (positionOf (entry, row.id), 0) << w.effectId << ": no control " << row.id;
            EXPECT_TRUE (ids.insert (row.id).second) << w.effectId << ": " << row.id << " twice";
        }
    }

    // The other direction: an effect added to the catalogue without a table here fails by its id.
    for (const auto& entry : getEffectCatalogue())
        EXPECT_EQ (covered.count (entry.id), 1u) << entry.id << " has no wiring table";
}

TEST (ControlWiring, EveryPositionNameHoldsItsControlId)
{
    for (const auto& w : wiring())
    {
        const auto& entry = entryOf (w);
        std::set<int> positions;

        for (const auto& row : w.rows)
        {
            // Asserted and not just expected, since the position is used as an index right after.
            ASSERT_GE (row.position, 0) << row.id;
            ASSERT_LT (row.position, (int) entry.params.size()) << row.id;
            EXPECT_EQ (std::string (entry.params[(size_t) row.position].id), row.id)
                << w.effectId << ": the name of position " << row.position;
            positions.insert (row.position);
        }

        // With every position in range, as many different positions as controls means that each is
        // named exactly once.
        EXPECT_EQ (positions.size(), entry.params.size()) << w.effectId << ": two names share a position";
    }

    // Each effect's count name is its number of controls.
    const std::pair<const char*, int> counts[] = {
        { "comp", pos::comp::count },       { "swell", pos::swell::count },   { "od", pos::od::count },
        { "fuzz", pos::fuzz::count },       { "wah", pos::wah::count },       { "talk", pos::talk::count },
        { "octave", pos::octave::count },   { "harm", pos::harm::count },     { "transpose", pos::transpose::count },
        { "eq", pos::eq::count },           { "peq", pos::peq::count },       { "chorus", pos::chorus::count },
        { "flanger", pos::flanger::count }, { "phaser", pos::phaser::count }, { "vibe", pos::vibe::count },
        { "trem", pos::trem::count },       { "delay", pos::delay::count },   { "reverb", pos::reverb::count },
        { "crush", pos::crush::count },     { "ring", pos::ring::count },     { "freeze", pos::freeze::count },
        { "glitch", pos::glitch::count },   { "lofi", pos::lofi::count },     { "roruz", pos::roruz::count }
    };

    // Guards the list above: an effect left out of it would otherwise go unnoticed, as the loop
    // below visits just the ones listed.
    EXPECT_EQ (std::size (counts), getEffectCatalogue().size());
    for (const auto& [id, count] : counts)
        EXPECT_EQ ((size_t) count, getEffectCatalogue()[(size_t) findEffectIndex (id)].params.size()) << id;
}

TEST (ControlWiring, CatalogueDefaultsGiveTheEffectClassDefaults)
{
    for (const auto& w : wiring())
    {
        if (std::string (w.effectId) == "peq")
            continue; // its bands start as a high pass, shelves, peaks and a low pass, not as the class's plain peaks

        // The few controls that start elsewhere than the class are set to the class's value.
        auto values = catalogueDefaults (entryOf (w));
        // These pairs address values by position name, which the position test holds against the
        // catalogue.
        for (const auto& [at, value] : w.classDefaults)
            values[(size_t) at] = value;

        // Shows that an untouched pedal sounds like an untouched class, which also catches a
        // default that was changed on one side alone.
        EXPECT_TRUE (sameSound (renderUnit (w.effectId, values), w.renderClassDefaults())) << w.effectId;
    }
}

TEST (ControlWiring, EachControlMovesItsOwnFieldAndNoOther)
{
    for (const auto& w : wiring())
    {
        const auto& entry = entryOf (w);

        for (const auto& row : w.rows)
        {
            const int position = positionOf (entry, row.id);
            ASSERT_GE (position, 0) << row.id;

            // The base is layered: catalogue defaults, then the effect's context, then the row's.
            // For a gain row of "peq" that means every band boosted by 6 dB and the tried band set
            // to a peak.
            auto base = catalogueDefaults (entry);
            for (const auto& [at, value] : w.context)
                base[(size_t) at] = value;
            for (const auto& [at, value] : row.context)
                base[(size_t) at] = value;

            auto moved = base;
            // Base and moved differ in this single value, so any change in sound comes from this
            // control.
            moved[(size_t) position] = movedFrom (entry.params[(size_t) position], base[(size_t) position]);
            SCOPED_TRACE (std::string (w.effectId) + ": " + row.id + " from " + std::to_string (base[(size_t) position])
                          + " to " + std::to_string (moved[(size_t) position]));

            // Either moved from the start, or moved while running from the base values.
            const auto& first = row.movedWhileRunning ? base : moved;
            // Points into a local list that outlives both renders. When it is null, the first list
            // is used from start to end.
            const auto* later = row.movedWhileRunning ? &moved : nullptr;
            const auto viaUnit = renderUnit (w.effectId, first, later);

            if (! row.reachesEffect)
            {
                // Folded into another control by the engine: the unit ignores it.
                EXPECT_TRUE (sameSound (viaUnit, renderUnit (w.effectId, base)));
                // The checks below need a change in the class's sound, and an unused control
                // causes none.
                continue;
            }

            // Built from the same values as the unit's render. If the engine put the value in
            // another field or converted it differently, the two sounds would part.
            const auto expected = w.renderDirect (first, later);
            EXPECT_TRUE (sameSound (viaUnit, expected))
                << "differs from the effect by up to " << largestDifference (viaUnit, expected);

            // The move itself is heard, so the comparison above can tell the fields apart.
            EXPECT_GT (largestDifference (expected, w.renderDirect (base, nullptr)), 1.0e-5f);
        }
    }
}

} // namespace
