// The amp designer's four pages (AMP, CAB, EFFECTS, MODULATION) and the chain caption of the
// tab strip.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/EffectCatalogue.h"
#include "core/StrovaneAudioProcessor.h"
#include "ui/widgets/ModSlot.h"
#include "ui/widgets/Toggle.h"

#include <map>

namespace
{
/** One control of a panel table: caption, parameter id, widget kind and weight. */
struct ControlRow
{
    const char* caption;
    // Doubles as the key under which buildPanels returns the finished control.
    const char* id;
    char kind; // 'k' knob, 'c' LCD choice, 't' toggle, 'b' bipolar knob
    int weight;
};

struct PanelRow
{
    // Position in the page's list of rows, counted from 0; panels with the same number share a row
    // in table order.
    int row;
    const char* title;
    const char* powerSwitch; // null when the panel has none
    std::vector<ControlRow> controls;
};
} // namespace

// Creates a panel on one page and files it under a row. ownedComponents holds the only owning
// pointer; the page, tabRows and panels all keep the raw one, so the panel must stay in
// ownedComponents for as long as they refer to it.
zarnel::ui::Panel* StrovaneAudioProcessorEditor::addPanel (int tab, int row, const juce::String& title)
{
    auto panel = std::make_unique<zarnel::ui::Panel> (title);
    auto* raw = panel.get();
    ownedComponents.push_back (std::move (panel));
    pages[(size_t) tab].addAndMakeVisible (*raw);

    auto& rows = tabRows[(size_t) tab];
    // Rows appear on demand: asking for row 1 while the list is empty resizes it to 2 and leaves
    // row 0 empty. An existing row is never cut off, since the list only grows.
    if ((int) rows.size() < row + 1)
        rows.resize ((size_t) row + 1);
    rows[(size_t) row].push_back (raw);
    panels.push_back (raw);
    return raw;
}

namespace
{
// Constructs a component, hands it to the owner list and returns a raw pointer that stays valid
// while the list keeps the entry. The pointer is taken before the move, which empties the
// unique_ptr. The component has no parent yet; the caller still has to add it to a panel.
template <typename Type, typename... Args>
Type* own (std::vector<std::unique_ptr<juce::Component>>& owner, Args&&... args)
{
    auto component = std::make_unique<Type> (std::forward<Args> (args)...);
    auto* raw = component.get();
    owner.push_back (std::move (component));
    return raw;
}
} // namespace

zarnel::ui::Knob* StrovaneAudioProcessorEditor::makeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                                        const juce::String& caption)
{
    // The final false makes an ordinary knob; buildPanels passes true there for the bipolar kind
    // 'b'.
    return own<zarnel::ui::Knob> (ownedComponents, state, id, caption, false);
}

zarnel::ui::LcdChoice* StrovaneAudioProcessorEditor::makeLcdChoice (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                                                  const juce::String& caption)
{
    return own<zarnel::ui::LcdChoice> (ownedComponents, state, id, caption);
}

namespace
{
/** Builds the panels of a table on a page; returns the controls by parameter id. */
template <typename Editor>
std::map<juce::String, juce::Component*> buildPanels (Editor& editor, std::vector<std::unique_ptr<juce::Component>>& owned,
                                                      juce::AudioProcessorValueTreeState& state, int tab,
                                                      const std::vector<PanelRow>& table)
{
    // Looked up by parameter id, so an id used twice in one table would keep the later control
    // here, though both would still sit in their panels.
    std::map<juce::String, juce::Component*> made;
    for (const auto& row : table)
    {
        auto* panel = editor.addPanel (tab, row.row, row.title);
        // The switch's parameter id is optional; a null leaves the panel without one, as with
        // "Preamp" or "Tone Stack".
        if (row.powerSwitch != nullptr)
            panel->addPowerSwitch (state, row.powerSwitch);
        for (const auto& control : row.controls)
        {
            juce::Component* component = nullptr;
            switch (control.kind)
            {
                case 'c': component = editor.makeLcdChoice (state, control.id, control.caption); break;
                case 't': component = own<zarnel::ui::Toggle> (owned, state, control.id, control.caption); break;
                case 'b': component = own<zarnel::ui::Knob> (owned, state, control.id, control.caption, true); break;
                // Any letter other than 'c', 't' or 'b' ends up here, so a mistyped kind gives a
                // knob rather than an error.
                default: component = editor.makeKnob (state, control.id, control.caption); break;
            }
            // The panel gets a raw pointer; the component itself is already held by the editor's
            // ownedComponents, whichever case made it.
            panel->addControl (component, control.weight);
            made[control.id] = component;
        }
    }
    return made;
}
} // namespace

// Fills page 0 from a table. The returned map is dropped because nothing here needs to reach a
// single control again.
void StrovaneAudioProcessorEditor::buildAmpTab (juce::AudioProcessorValueTreeState& state)
{
    const std::vector<PanelRow> table {
        { 0, "Input / Gate", "gateOn", { { "Input", "input", 'k', 1 }, { "Gate", "gate", 'k', 1 } } },
        { 0, "Boost", "boostOn", { { "Drive", "boostDrive", 'k', 1 }, { "Tone", "boostTone", 'k', 1 }, { "Level", "boostLevel", 'k', 1 } } },
        { 0, "Preamp", nullptr, { { "Voice", "voice", 'c', 2 }, { "Stages", "stages", 'k', 1 }, { "Gain", "drive", 'k', 1 },
                                  { "Clip", "clip", 'k', 1 }, { "Bias", "bias", 'k', 1 }, { "Tight", "tight", 'k', 1 },
                                  { "Bright", "bright", 't', 1 } } },
        { 1, "Filter", "filterOn", { { "Mode", "filterMode", 'c', 2 }, { "Position", "filterPos", 'c', 2 },
                                     { "Cutoff", "filterCutoff", 'k', 1 }, { "Reso", "filterReso", 'k', 1 } } },
        { 1, "Tone Stack", nullptr, { { "Bass", "bass", 'k', 1 }, { "Mid", "mid", 'k', 1 }, { "Mid Freq", "midFreq", 'k', 1 },
                                      { "Treble", "treble", 'k', 1 } } },
        { 1, "Power Amp", nullptr, { { "Presence", "presence", 'k', 1 }, { "Depth", "depth", 'k', 1 }, { "Power", "power", 'k', 1 },
                                     { "Sag", "sag", 'k', 1 }, { "Master", "master", 'k', 1 } } },
    };
    buildPanels (*this, ownedComponents, state, 0, table);
}

// Fills page 1. The calls run in the order the panels take within their rows: "Cabinet" before
// "User IR" in row 0, "Cab EQ" before "Cab Response" in row 1. That is why the page uses two
// tables with hand-built panels between them.
void StrovaneAudioProcessorEditor::buildCabTab (juce::AudioProcessorValueTreeState& state)
{
    const std::vector<PanelRow> cabinet {
        { 0, "Cabinet", nullptr, { { "Mode", "cabMode", 'c', 2 }, { "Model", "cabModel", 'c', 3 }, { "Mic", "cabMic", 'c', 2 },
                                   { "Position", "cabMicPos", 'k', 1 }, { "Distance", "cabMicDist", 'k', 1 }, { "Size", "cabSize", 'k', 1 } } },
    };
    auto made = buildPanels (*this, ownedComponents, state, 1, cabinet);
    // These ids must match the table above. operator[] inserts a null pointer for an id it does
    // not find, and that null would go into cabinetDesignerControls. "cabMode" is left out of the
    // group on purpose of the list: it is the one control of the panel not collected here.
    for (const char* id : { "cabModel", "cabMic", "cabMicPos", "cabMicDist", "cabSize" })
        cabinetDesignerControls.push_back (made[id]);

    userIrPanel = addPanel (1, 0, "User IR");
    irLoader = own<zarnel::ui::IrLoader> (ownedComponents);
    userIrPanel->addControl (irLoader, 2);
    // Starts hidden, although it already has its place in row 0 and its loader is fully wired.
    userIrPanel->setVisible (false);
    irLoader->onLoad = [this] { showIrChooser(); };
    irLoader->onClear = [this] { processor.clearUserIr(); };

    const std::vector<PanelRow> tone {
        { 1, "Cab EQ", nullptr, { { "Air", "cabBright", 'b', 1 }, { "Low Cut", "lowCut", 'k', 1 }, { "High Cut", "highCut", 'k', 1 } } },
    };
    buildPanels (*this, ownedComponents, state, 1, tone);

    auto* graphPanel = addPanel (1, 1, "Cab Response");
    responseGraph = own<zarnel::ui::ResponseGraph> (ownedComponents);
    graphPanel->addControl (responseGraph, 6);
}

// Fills page 2 with the pedalboard, which has its own owning member instead of a place in
// ownedComponents, and adds no panel rows. The board and the processor each hold a chain: edits go
// out through onChainChanged, and the processor's chain is copied in once at the end.
void StrovaneAudioProcessorEditor::buildEffectsTab (juce::AudioProcessorValueTreeState& state)
{
    pedalboard = std::make_unique<zarnel::ui::Pedalboard> (state);
    pages[2].addAndMakeVisible (*pedalboard);
    pedalboard->onChainChanged = [this] (const std::vector<int>& chain)
    {
        // The processor is updated first because the two lines below depend on it: the version is
        // read after the write so that it is not older than this edit, and the repainted caption
        // takes its text from processor.getFxChain().
        processor.setFxChain (chain);
        lastChainVersion = processor.chainVersion.load();
        repaint (chainCaptionArea);
    };
    pedalboard->onShowAmpPage = [this] (int page) { showTab (page); };
    // Gives the new board the chain the processor already has, then notes the version that goes
    // with it.
    pedalboard->setChain (processor.getFxChain());
    lastChainVersion = processor.chainVersion.load();
}

void StrovaneAudioProcessorEditor::buildModulationTab (juce::AudioProcessorValueTreeState& state)
{
    const std::vector<PanelRow> table {
        { 0, "LFO 1", nullptr, { { "Shape", "lfo1Shape", 'c', 2 }, { "Rate", "lfo1Rate", 'k', 1 } } },
        { 0, "LFO 2", nullptr, { { "Shape", "lfo2Shape", 'c', 2 }, { "Rate", "lfo2Rate", 'k', 1 } } },
        { 0, "Envelope Follower", nullptr, { { "Sensitivity", "envSens", 'k', 1 }, { "Attack", "envAttack", 'k', 1 },
                                             { "Release", "envRelease", 'k', 1 } } },
    };
    buildPanels (*this, ownedComponents, state, 3, table);

    auto* matrix = addPanel (3, 1, "Mod Matrix");
    // Slots are numbered 0 to 3, and the number is what tells one ModSlot from another, as all
    // four share the same state.
    for (int slot = 0; slot < 4; ++slot)
        matrix->addControl (own<zarnel::ui::ModSlot> (ownedComponents, state, slot), 3);
}

// Builds the caption from the processor's chain, not the pedalboard's. A chain of { 2, -1, 5 }
// reads as the name of effect 2, AMP, CAB, then the name of effect 5, in capitals.
juce::String StrovaneAudioProcessorEditor::chainCaptionText() const
{
    const auto chain = processor.getFxChain();
    const auto& catalogue = zarnel::fx::getEffectCatalogue();

    juce::StringArray words;
    if (chain.size() >= 2)
    {
        for (const int entry : chain)
        {
            // A negative entry stands for the amp and cabinet together and so yields two words. An
            // index past the end of the catalogue is skipped, which keeps the lookup in range.
            if (entry < 0)
                words.addArray (juce::StringArray { "AMP", "CAB" });
            else if (entry < (int) catalogue.size())
                words.add (juce::String (catalogue[(size_t) entry].name).toUpperCase());
        }
    }
    else
    {
        // With fewer than two entries the caption lists fixed stages instead of effects.
        words = { "GATE", "BOOST", "FILTER", "PREAMP", "TONE", "POWER", "CAB" };
    }
    // The separator is written as UTF-8 bytes and needs fromUTF8, since juce::String's plain char
    // constructor is meant for ASCII text.
    return words.joinIntoString ("  " + juce::String::fromUTF8 ("\xe2\x80\xba") + "  ");
}
