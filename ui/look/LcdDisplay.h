#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zarnel::ui
{

/** Where the parts of a dot-matrix display lie; all four are empty when the area is too small. */
struct LcdLayout
{
    juce::Rectangle<float> panel;     // the whole display
    juce::Rectangle<float> glass;     // the dark window inside the bezel
    juce::Rectangle<float> upArrow;   // upper step key at the right end of the glass
    juce::Rectangle<float> downArrow; // lower step key
};

/** The display's colours. */
struct LcdPalette
{
    static inline const juce::Colour panel { 0xff2a2c28 };
    static inline const juce::Colour bezel { 0xff10110e };
    static inline const juce::Colour unlitDot { 0xff121410 };
    static inline const juce::Colour litDot { 0xffc5d0bc };
    static inline const juce::Colour arrow { 0xffe7e1d4 };
};

/** The most characters a display shows; longer texts are cut. */
constexpr int lcdMaxCharacters = 18;

LcdLayout computeLcdLayout (juce::Rectangle<float> area);

/** Draws the display with its text ("---" when empty, upper-cased, at most 18 characters) and
    its step keys. Arrow numbers: 0 none, 1 up, 2 down. */
void drawLcd (juce::Graphics& g, const LcdLayout& layout, const juce::String& text, int pressedArrow, int hoveredArrow);

/** The seven rows of a character's 5 x 7 glyph (16 is the leftmost column); all zero for a
    character the display cannot show. */
const std::array<juce::uint8, 7>& lcdGlyph (juce::juce_wchar character);

/** The step key under a point of a display drawn in this area: 1 up, 2 down, 0 none (right and
    bottom edges excluded). */
int lcdArrowAt (juce::Rectangle<float> area, juce::Point<float> point);

/** The pressed and hovered step keys of a display that the user works with the mouse. */
struct LcdKeyState
{
    int pressed = 0; // 0 none, 1 up, 2 down
    int hovered = 0;

    /** A left-button press on an enabled display: the key pressed (also stored), 0 when none. */
    int press (juce::Rectangle<float> area, const juce::MouseEvent& event, juce::Component& display);

    /** The pointer moved: true when the hovered key changed. */
    bool hover (juce::Rectangle<float> area, const juce::MouseEvent& event, juce::Component& display, bool enabled);

    /** Both keys released. */
    void clear() noexcept { pressed = hovered = 0; }
};

} // namespace zarnel::ui
