#pragma once

// Helpers for the interface tests: processors of a chosen build, a small parameter tree of known
// shape, pictures of components, pixel comparison against palette colours, synthesised mouse
// events through the main mouse source, and a listener that counts change gestures.

#include "core/StrovaneAudioProcessor.h"
#include "tests/support/LayoutHostProcessor.h"
#include "tests/support/TestBuildIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace zarnel::test
{

//==============================================================================
/** A processor built as the build of this product id; the id stays in force while it lives. */
struct ProductProcessor
{
    explicit ProductProcessor (const std::string& productId)
        : build (productId), processor (std::make_unique<StrovaneAudioProcessor>())
    {
    }

    juce::AudioProcessorValueTreeState& state() { return processor->parameters; }

    ScopedBuildProduct build;
    std::unique_ptr<StrovaneAudioProcessor> processor;
};

/** An editor of the processor, deleted the way a host deletes it. */
struct EditorHolder
{
    explicit EditorHolder (juce::AudioProcessor& p) : processor (p), editor (p.createEditor()) {}

    ~EditorHolder()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

//==============================================================================
/** A bare processor with a parameter tree of known shape, for widget tests:
    "five" a choice of five ("One" .. "Five"), "single" a choice of one, "blank" a choice whose
    texts are empty, "level" a float -12..12 dB (default 3), "switch" a bool (default off). */
class TestTreeProcessor : public LayoutHostProcessor
{
public:
    TestTreeProcessor() : LayoutHostProcessor (makeLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "five", 1 }, "Five Way",
                                                                  juce::StringArray { "One", "Two", "Three", "Four", "Five" }, 0));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "single", 1 }, "Single",
                                                                  juce::StringArray { "Only" }, 0));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "blank", 1 }, "Blank",
                                                                  juce::StringArray { "", "" }, 0));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Output Level",
                                                                 juce::NormalisableRange<float> (-12.0f, 12.0f), 3.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "switch", 1 }, "Switch", false));
        return layout;
    }
};

//==============================================================================
/** A picture of the component and its children at this scale. */
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Paints into a fresh ARGB image of this size, cleared to a colour (transparent by default). */
template <typename Painter>
juce::Image paintImage (int width, int height, Painter&& painter, juce::Colour clear = juce::Colour (0x00000000))
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        if (! clear.isTransparent())
            g.fillAll (clear);
        painter (g);
    }
    return image;
}

inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

/** The colour seen when `over` is painted on an opaque `under`. */
inline juce::Colour composite (juce::Colour over, juce::Colour under)
{
    return under.overlaidWith (over);
}

/** True when every channel (alpha included) differs by at most the tolerance. */
inline bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

inline std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

#define EXPECT_COLOUR_NEAR(actual, expected, tolerance)                                           \
    EXPECT_TRUE (::zarnel::test::coloursClose ((actual), (expected), (tolerance)))                \
        << "got " << ::zarnel::test::describe (actual) << ", wanted " << ::zarnel::test::describe (expected)

/** True when both images have the same size and the same pixels. */
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** The number of pixels with any alpha. */
inline int countPaintedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

/** The number of pixels within the tolerance of a colour inside a rectangle of the picture. */
inline int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 6)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursClose (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return count;
}

/** The smallest rectangle holding every pixel with any alpha (empty when none). */
inline juce::Rectangle<int> paintedBounds (const juce::Image& image)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

//==============================================================================
/** Mouse events on a component, as the main mouse source would deliver them. Positions are in
    the component's own coordinates. */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target) : component (target) {}

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, int clicks = 1, bool dragged = false) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downPosition, now, clicks, dragged);
    }

    void down (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        downPosition = p;
        component.mouseDown (event (p, mods));
    }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        component.mouseDrag (event (p, mods, 1, true));
    }
    void up (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        component.mouseUp (event (p, mods));
    }
    void move (juce::Point<float> p) { component.mouseMove (event (p, {})); }
    void exit (juce::Point<float> p) { component.mouseExit (event (p, {})); }
    void doubleClick (juce::Point<float> p)
    {
        downPosition = p;
        component.mouseDoubleClick (event (p, juce::ModifierKeys::leftButtonModifier, 2));
    }
    void wheel (juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        component.mouseWheelMove (event (p, {}), details);
    }
    /** A left click: press and release at one point. */
    void click (juce::Point<float> p, juce::ModifierKeys extra = {})
    {
        const auto mods = extra.withFlags (juce::ModifierKeys::leftButtonModifier);
        down (p, mods);
        up (p, extra);
    }

private:
    juce::Component& component;
    juce::Point<float> downPosition;
};

//==============================================================================
/** Counts a parameter's value changes and its change gestures while it lives. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    int begins = 0, ends = 0, changes = 0;
    bool open() const noexcept { return begins > ends; }

private:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
};

} // namespace zarnel::test
