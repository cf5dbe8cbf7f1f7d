#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zarnel
{

namespace ui
{

/** The house colours shared by every view. */
struct Palette
{
    static inline const juce::Colour background     { 0xff111317 }; // window and screen background
    static inline const juce::Colour backgroundDeep { 0xff0a0b0d }; // header bars, toasts, text on accent or danger fills
    static inline const juce::Colour panel          { 0xff1a1d22 }; // panels, cards, pop-up menus, tooltips
    static inline const juce::Colour outline        { 0xff2a2f37 }; // frames, separators, edit-field outlines
    static inline const juce::Colour control        { 0xff23272e }; // control fills, meter tracks, hovered cards
    static inline const juce::Colour controlRaised  { 0xff353b45 }; // inactive value arcs, hover fills, lamps that are off
    static inline const juce::Colour accent         { 0xffe3a65a }; // value arcs, active titles, focus, highlights
    static inline const juce::Colour accentDim      { 0xffa27a47 }; // menu highlight, pressed buttons, text selection
    static inline const juce::Colour text           { 0xffe9ebee }; // main text
    static inline const juce::Colour textDim        { 0xff8a919b }; // captions and secondary text
    static inline const juce::Colour danger         { 0xffe0564a }; // record, clip and error marks
};

/** The dot-matrix displays: dark glass behind lit dots. */
struct LcdColours
{
    static inline const juce::Colour glass { 0xff121410 };
    static inline const juce::Colour dot   { 0xffc5d0bc };
};

/** The two colours of the noise-gate view that the palette lacks. */
struct RoruzColours
{
    static inline const juce::Colour key  { 0xff5aa0c8 }; // key level trace, its legend and the listen highlight
    static inline const juce::Colour open { 0xff62d36f }; // the gate-open lamp
};

/** Start of the drag description of a pedalboard tile; the tile's chain position follows. */
extern const juce::String pedalDragPrefix;

/** The chain position carried by a pedalboard drag description, or -1 when the
    description is refused: it must start with pedalDragPrefix (case-sensitive)
    and be followed by decimal digits, whose value is read up to the first non-digit. */
int parsePedalDragDescription (const juce::String& description);

} // namespace ui

// Choice texts; a text's index is the value of the choice parameter that shows it.
extern const juce::StringArray micTypeChoices;              // cabinet microphone kind
extern const juce::StringArray cabSourceChoices;            // cabinet source
extern const juce::StringArray filterTypeChoices;           // amp filter mode
extern const juce::StringArray filterPositionChoices;       // amp filter position
extern const juce::StringArray lfoShapeChoices;             // shapes of both LFOs
extern const juce::StringArray metronomeSoundChoices;       // metronome click sound
extern const juce::StringArray metronomeSubdivisionChoices; // metronome subdivision
extern const juce::StringArray modSourceChoices;            // source of a modulation slot
extern const juce::StringArray qualityChoices;              // oversampling quality
extern const juce::StringArray ampVoiceChoices;             // amp voicing

namespace fx
{
/** Sweep modes of the wah and the vowel filter. */
extern const juce::StringArray wahModeChoices;
} // namespace fx

} // namespace zarnel
