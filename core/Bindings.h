#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace zarnel::controls
{

/** One MIDI binding: a controller or a note, on one channel (1..16) or any (0). */
struct MidiTrigger
{
    int type = 0;    // 0 none, 1 controller, 2 note
    int number = 0;  // controller or note number
    int channel = 0; // 1..16, or 0 for any channel

    /** type << 16 | channel << 8 | number; 0 is no trigger. Not clamped. */
    int pack() const noexcept { return (type << 16) | (channel << 8) | number; }
    /** The fields of a packed value, clamped: type at most 2, channel at most 16, number 7 bits. */
    static MidiTrigger unpack (int packed) noexcept;

    /** "CC 7", "Note C3 (Ch 1)" or "None". */
    juce::String describe() const;
    /** Whether the message fires this trigger. */
    bool matches (const juce::MidiMessage& message) const noexcept;
    /** The trigger a message would teach: a controller at value 64 or more, or a note-on, on
        any channel; {0, 0, 0} for anything else. */
    static MidiTrigger fromMessage (const juce::MidiMessage& message) noexcept;
};

/** The four metronome control actions (0 tap tempo, 1 metronome on/off, 2 tempo +1, 3 tempo −1)
    with one key and one MIDI trigger each, kept in a settings file that every deliverable shares;
    one shared instance per loaded deliverable. */
class Bindings
{
public:
    static constexpr int numActions = 4;

    /** Loads the settings file. */
    Bindings();

    /** The live shared instance, or a new one that lives as long as its last shared owner. */
    static std::shared_ptr<Bindings> getShared();

    void load();
    void save();

    static juce::KeyPress defaultKey (int action);
    juce::KeyPress getKey (int action) const;
    /** Takes the key away from every action it matches, then gives it to this one, and saves. */
    void setKey (int action, const juce::KeyPress& key);

    MidiTrigger getMidiTrigger (int action) const noexcept;
    /** Takes the trigger away from every action that holds it, then gives it to this one, and saves. */
    void setMidiTrigger (int action, const MidiTrigger& trigger);

    void resetToDefaults();

    /** The first action whose key matches, or −1. */
    int actionForKey (const juce::KeyPress& key) const;
    /** The first action whose trigger the message fires, or −1. Lock-free: audio thread. */
    int actionForMidi (const juce::MidiMessage& message) const noexcept;

    static bool keysMatch (const juce::KeyPress& a, const juce::KeyPress& b);
    static juce::String keyText (const juce::KeyPress& key);

    /** The options of the shared settings file "Zarnel Controls.settings". */
    static juce::PropertiesFile::Options settingsOptions();

private:
    std::array<juce::KeyPress, numActions> keys;
    std::array<std::atomic<int>, numActions> midi {};
};

} // namespace zarnel::controls
