#pragma once

// Helpers for the tests of the metronome bar, the tuner bar and the controls panel: a prepared
// processor of a chosen build and wrapper type, a host transport, blocks run through the
// processor, and the items of a pop-up menu.

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/TestBuildIdentity.h"
#include "ui/look/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>

namespace zarnel::test
{

constexpr double practiceRate = 48000.0;
constexpr int practiceBlock = 480;

/** Publishes a reading from the tuner as its audio thread would. */
struct TunerInternals
{
    static void publish (zarnel::Tuner& tuner, bool valid, float frequency)
    {
        tuner.published.publish ({ valid, frequency });
    }
};

/** A host transport set field by field. */
class SettablePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

/** A prepared processor made as this build and wrapper (JUCE's VST3 or standalone wrapper). */
struct PracticeProcessor
{
    explicit PracticeProcessor (const std::string& productId,
                                juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        : build (productId)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = std::make_unique<StrovaneAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->prepareToPlay (practiceRate, practiceBlock);
    }

    ~PracticeProcessor() { processor->setPlayHead (nullptr); }

    /** Runs blocks of this input (silence by default) for at least this many samples; the MIDI
        goes into the first block. Returns the samples run. */
    int run (int samples, const juce::MidiBuffer& firstMidi = {},
             const std::function<float (int)>& input = nullptr)
    {
        int done = 0;
        bool first = true;
        while (done < samples)
        {
            juce::AudioBuffer<float> buffer (2, practiceBlock);
            for (int i = 0; i < practiceBlock; ++i)
            {
                const float x = input != nullptr ? input (done + i) : 0.0f;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            juce::MidiBuffer midi;
            if (first)
                midi = firstMidi;
            first = false;
            processor->processBlock (buffer, midi);
            done += practiceBlock;
        }
        return done;
    }

    StrovaneAudioProcessor& operator*() noexcept { return *processor; }
    StrovaneAudioProcessor* operator->() noexcept { return processor.get(); }

    ScopedBuildProduct build;
    std::unique_ptr<StrovaneAudioProcessor> processor;
};

/** A component of the house look, sized, released before the look goes. */
template <typename ComponentType>
struct Styled
{
    template <typename... Args>
    explicit Styled (int width, int height, Args&&... args) : component (std::forward<Args> (args)...)
    {
        component.setLookAndFeel (&lookAndFeel);
        component.setSize (width, height);
    }
    ~Styled() { component.setLookAndFeel (nullptr); }

    ComponentType* operator->() noexcept { return &component; }
    ComponentType& operator*() noexcept { return component; }

    ui::LookAndFeel lookAndFeel;
    ComponentType component;
};

/** One item of a pop-up menu, with the name of the submenu holding it. */
struct MenuEntry
{
    juce::String text, submenu;
    bool ticked = false, enabled = true;
};

/** The items of a menu and its submenus by id; section headers under id 0 are left out. */
inline std::map<int, MenuEntry> menuEntries (const juce::PopupMenu& menu, const juce::String& submenu = {})
{
    std::map<int, MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            entries.merge (menuEntries (*item.subMenu, item.text));
        else if (item.itemID != 0)
            entries[item.itemID] = { item.text, submenu, item.isTicked, item.isEnabled };
    }
    return entries;
}

/** The texts of the section headers of a menu (not its submenus). */
inline juce::StringArray menuHeaders (const juce::PopupMenu& menu)
{
    juce::StringArray headers;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isSectionHeader)
            headers.add (it.getItem().text);
    return headers;
}

} // namespace zarnel::test
