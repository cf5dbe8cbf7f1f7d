/*
 * Binds key presses and MIDI messages to four action indices and keeps the bindings in a settings
 * file. The constructor loads the file, each setter changes the arrays and then saves the whole
 * set, and the two lookups walk the actions in index order, so the lowest matching index wins.
 * Keys are plain objects with no lock, so they must stay on one thread. MIDI triggers are packed
 * into one atomic int per action, which lets the audio thread read them while a setter runs.
 */
#include "core/Bindings.h"

#include "core/SettingsFolder.h"

namespace zarnel::controls
{

namespace
{
juce::String keyName (int action) { return "key" + juce::String (action); }
juce::String midiName (int action) { return "midi" + juce::String (action); }

/** A trigger as the audio thread reads it: a type above 2 has been clamped to a note. */
bool firesOn (const MidiTrigger& trigger, const juce::MidiMessage& message) noexcept
{
    // A trigger on channel 0 accepts every channel, so only a non-zero channel is compared.
    if (trigger.channel != 0 && trigger.channel != message.getChannel())
        return false;

    // Values 64 to 127 count as pressed. There is no edge detection, so a knob sending 70 and then
    // 80 fires twice.
    if (trigger.type == 1)
        return message.isController() && message.getControllerNumber() == trigger.number
               && message.getControllerValue() >= 64;

    if (trigger.type >= 2)
        return message.isNoteOn() && message.getVelocity() > 0 && message.getNoteNumber() == trigger.number;

    return false;
}
} // namespace

//==============================================================================
MidiTrigger MidiTrigger::unpack (int packed) noexcept
{
    // For example, 0x010207 unpacks to type 1, channel 2, number 7. The masks keep each field
    // non-negative whatever int the settings file held.
    MidiTrigger trigger;
    trigger.type = juce::jmin (2, (packed >> 16) & 0xff);
    trigger.channel = juce::jmin (16, (packed >> 8) & 0xff);
    trigger.number = packed & 0x7f;
    return trigger;
}

juce::String MidiTrigger::describe() const
{
    // The last argument makes middle C octave 3, so note 60 reads "C3".
    juce::String text;

    if (type == 1)
        text = "CC " + juce::String (number);
    else if (type == 2)
        text = "Note " + juce::MidiMessage::getMidiNoteName (number, true, true, 3);
    else
        return "None";

    if (channel != 0)
        text << " (Ch " << channel << ")";

    return text;
}

bool MidiTrigger::matches (const juce::MidiMessage& message) const noexcept
{
    // An unpacked type is at most 2, but a caller can fill in this struct by hand. Type 3 is
    // refused here, whereas firesOn would treat it as a note.
    if (type != 1 && type != 2)
        return false;

    return firesOn (*this, message);
}

MidiTrigger MidiTrigger::fromMessage (const juce::MidiMessage& message) noexcept
{
    // The threshold equals the one in firesOn, so a taught controller message also fires its
    // trigger, and the release at value 0 teaches nothing.
    if (message.isController() && message.getControllerValue() >= 64)
        return { 1, message.getControllerNumber(), 0 };

    if (message.isNoteOn() && message.getVelocity() > 0)
        return { 2, message.getNoteNumber(), 0 };

    return {};
}

//==============================================================================
Bindings::Bindings()
{
    load();
}

std::shared_ptr<Bindings> Bindings::getShared()
{
    // The lock stops two simultaneous callers from each making an instance. Making one reads the
    // settings file while the lock is held, so keep this call off the audio thread.
    static juce::SpinLock lock;
    static std::weak_ptr<Bindings> shared;

    const juce::SpinLock::ScopedLockType scoped (lock);

    // The static pointer is weak, so it does not keep the instance alive; once the last owner lets
    // go, this yields null and a fresh instance is loaded below.
    if (auto live = shared.lock())
        return live;

    auto made = std::make_shared<Bindings>();
    shared = made;
    return made;
}

juce::PropertiesFile::Options Bindings::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zarnel Controls";
    options.folderName = "Zarnel";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    return zarnel::settings::placeInSettingsFolder (options);
}

void Bindings::load()
{
    juce::PropertiesFile file (settingsOptions());

    for (int action = 0; action < numActions; ++action)
    {
        // A missing entry gets the default key, but an entry saved as empty text stays unbound.
        // That is why presence is tested instead of the text.
        const auto name = keyName (action);
        keys[(size_t) action] = file.containsKey (name) ? juce::KeyPress::createFromDescription (file.getValue (name))
                                                        : defaultKey (action);
        // The number is stored as read; unpack clamps it on each use.
        midi[(size_t) action].store (file.getIntValue (midiName (action), 0));
    }
}

void Bindings::save()
{
    juce::PropertiesFile file (settingsOptions());

    for (int action = 0; action < numActions; ++action)
    {
        const auto& key = keys[(size_t) action];
        // An unbound key is written as empty text, not left out, or the next load would bring its
        // default back.
        file.setValue (keyName (action), key.getKeyCode() != 0 ? key.getTextDescription() : juce::String());
        file.setValue (midiName (action), midi[(size_t) action].load());
    }

    file.saveIfNeeded();
}

juce::KeyPress Bindings::defaultKey (int action)
{
    switch (action)
    {
        case 0:  return juce::KeyPress ('T', juce::ModifierKeys(), 0);
        case 1:  return juce::KeyPress ('K', juce::ModifierKeys(), 0);
        case 2:  return juce::KeyPress ('=', juce::ModifierKeys(), '=');
        case 3:  return juce::KeyPress ('-', juce::ModifierKeys(), '-');
        default: return {};
    }
}

juce::KeyPress Bindings::getKey (int action) const
{
    return keys[(size_t) action];
}

void Bindings::setKey (int action, const juce::KeyPress& key)
{
    // The sweep also covers this action's own slot, so it must run before the assignment or it
    // would erase the new key. An empty key just unbinds this action. Giving 'T' to action 1
    // leaves action 0 unbound.
    if (key.getKeyCode() != 0)
        for (auto& held : keys)
            if (keysMatch (held, key))
                held = juce::KeyPress();

    keys[(size_t) action] = key;
    save();
}

MidiTrigger Bindings::getMidiTrigger (int action) const noexcept
{
    // One atomic load fetches type, channel and number together, so they cannot come from two
    // different triggers.
    return MidiTrigger::unpack (midi[(size_t) action].load());
}

void Bindings::setMidiTrigger (int action, const MidiTrigger& trigger)
{
    const int packed = trigger.pack();

    // Only an exact match is taken away: CC 7 on any channel (0x010007) and CC 7 on channel 1
    // (0x010107) can both stay, and the lower action index then wins. Clearing before storing
    // means the audio thread may briefly find no action, but not two holding this trigger.
    if (trigger.type != 0)
        for (auto& held : midi)
            if (MidiTrigger::unpack (held.load()).pack() == packed)
                held.exchange (0);

    midi[(size_t) action].exchange (packed);
    save();
}

void Bindings::resetToDefaults()
{
    for (int action = 0; action < numActions; ++action)
    {
        keys[(size_t) action] = defaultKey (action);
        midi[(size_t) action].exchange (0);
    }

    save();
}

int Bindings::actionForKey (const juce::KeyPress& key) const
{
    for (int action = 0; action < numActions; ++action)
        if (keysMatch (keys[(size_t) action], key))
            return action;

    return -1;
}

int Bindings::actionForMidi (const juce::MidiMessage& message) const noexcept
{
    for (int action = 0; action < numActions; ++action)
        if (firesOn (MidiTrigger::unpack (midi[(size_t) action].load()), message))
            return action;

    return -1;
}

bool Bindings::keysMatch (const juce::KeyPress& a, const juce::KeyPress& b)
{
    // An unset key equals nothing, not even another unset key, so unbound actions are skipped in
    // lookups and sweeps.
    if (a.getKeyCode() == 0 || b.getKeyCode() == 0)
        return false;

    // Mouse buttons are dropped so that a key pressed during a mouse drag still matches.
    const auto keyFlags = [] (const juce::KeyPress& key)
    { return key.getModifiers().withoutMouseButtons().getRawFlags(); };

    if (keyFlags (a) != keyFlags (b))
        return false;

    if (a.getKeyCode() == b.getKeyCode())
        return true;

    // Letters match in either case, such as 'T' (84) and 't' (116). Codes from 256 up are left out
    // because they are not plain characters.
    if (a.getKeyCode() < 256 && b.getKeyCode() < 256
        && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) a.getKeyCode())
               == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) b.getKeyCode()))
        return true;

    // Last, keys with different codes match if they type the same character. Zero means no
    // character and must not match.
    return a.getTextCharacter() != 0 && a.getTextCharacter() == b.getTextCharacter();
}

juce::String Bindings::keyText (const juce::KeyPress& key)
{
    if (key.getKeyCode() == 0)
        return "None";

    const auto modifiers = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown()
        && ! modifiers.isAltDown())
        return "Space";

    return key.getTextDescription().toUpperCase();
}

} // namespace zarnel::controls
