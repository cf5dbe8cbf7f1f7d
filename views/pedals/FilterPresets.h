#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** Selects a family of tone presets for the seven-band "peq" parameters. */
using FilterPresetKind = int;

/** The presets of the three-knob pedal (bands 2, 4 and 6 only, the others made inaudible). */
inline constexpr FilterPresetKind nolvanePresetKind = 1;
/** The presets of the full band equaliser screen (the default bands with a few changes). */
inline constexpr FilterPresetKind farnishPresetKind = 2;

/** One band setting; q is the real Q (or a shelf's slope), not the 0..1 control. */
struct FilterBand
{
    int type = 0;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 1.0f;
    int slope = 0;
};

/** The default (flat) layout of band number 1..7; band 4's layout for any other number. */
FilterBand defaultFilterBand (int bandNumber);

/** Clears the box without notification, then adds each menu group of the family as a section
    heading followed by its presets, with the presets' ids. An unknown family leaves it empty. */
void fillFilterPresetMenu (juce::ComboBox& box, FilterPresetKind kind);

/** The family's preset names in id order (empty for an unknown family). */
juce::StringArray filterPresetNames (FilterPresetKind kind);

/** Writes the preset's seven bands and output level; an id outside the family does nothing. */
void applyFilterPreset (juce::AudioProcessorValueTreeState& state, FilterPresetKind kind, int presetId);

/** Writes the seven default bands and an output level of 0 dB (the same for both families,
    and for an unknown family). */
void resetFilterBands (juce::AudioProcessorValueTreeState& state, FilterPresetKind kind);

/** Writes the default of one band, by index 0..6; any other index does nothing. */
void resetPeqBand (juce::AudioProcessorValueTreeState& state, int bandIndex);

/** Writes one band, by number 1..7: type, frequency, gain, Q (as the type's 0..1 control),
    slope, and the dynamic section back at its defaults. Any other number does nothing; a
    parameter the tree lacks is skipped. No change gesture is opened. */
void setFilterBand (juce::AudioProcessorValueTreeState& state, int bandNumber, const FilterBand& band);

} // namespace zarnel::ui
