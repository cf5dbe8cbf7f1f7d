#pragma once

#include <memory>

namespace zarnel::controls
{

/** The four metronome control actions (tap tempo, metronome on/off, tempo up, tempo down) with
    their key and MIDI triggers; one shared instance per loaded deliverable. */
class Bindings
{
public:
    Bindings() = default;

    /** The live shared instance, or a new one that lives as long as its last shared owner. */
    static std::shared_ptr<Bindings> getShared();
};

} // namespace zarnel::controls
