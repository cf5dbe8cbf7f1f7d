#pragma once

// A seven-band equaliser view on a processor of the "peq" build, with helpers to set bands by
// their real values, read parameters back and compute responses with an independent model.

#include "dsp/Farnish.h"
#include "ui/look/LookAndFeel.h"
#include "views/farnish/FarnishProductView.h"
#include "views/pedals/FilterPresets.h"

#include "tests/support/MessagePump.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zarnel::test
{

class FarnishViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::ModifierKeys::currentModifiers = {};
        makeView (1180, 680);
    }

    void TearDown() override
    {
        destroyView();
        juce::ModifierKeys::currentModifiers = {};
    }

    void makeView (int width, int height)
    {
        destroyView();
        view = std::make_unique<ui::FarnishProductView> (*product.processor);
        view->setLookAndFeel (&look);
        view->setSize (width, height);
    }

    void destroyView()
    {
        if (view != nullptr)
            view->setLookAndFeel (nullptr);
        view.reset();
    }

    juce::AudioProcessorValueTreeState& state() { return product.state(); }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = state().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    void set (const juce::String& id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }

    static juce::String id (int bandIndex, const char* suffix) { return "peq" + juce::String (bandIndex + 1) + suffix; }

    /** Sets band 0..6 by its real values (q the real Q, or a shelf's slope). */
    void setBand (int bandIndex, int type, float freq, float gain, float q, int slope = 0)
    {
        ui::FilterBand b;
        b.type = type;
        b.frequency = freq;
        b.gain = gain;
        b.q = q;
        b.slope = slope;
        ui::setFilterBand (state(), bandIndex + 1, b);
    }

    float realQ (int bandIndex) { return zarnel::Farnish::qFromNormalised ((int) std::lround (value (id (bandIndex, "Type"))), value (id (bandIndex, "Q"))); }

    /** Every band made inaudible: Peaks at 0 dB. */
    void flattenAll()
    {
        for (int i = 0; i < 7; ++i)
            setBand (i, 0, 1000.0f, 0.0f, 1.0f);
    }

    ProductProcessor product { "peq" };
    ui::LookAndFeel look;
    std::unique_ptr<ui::FarnishProductView> view;
};

/** The mean row of the pixels near the summed curve's colour in one column, -1 when none. */
inline float curveRowAt (const juce::Image& image, int x, int top, int bottom, juce::Colour colour = juce::Colour (0xfff4f4f2))
{
    double sum = 0.0;
    int count = 0;
    for (int y = juce::jmax (0, top); y < juce::jmin (bottom, image.getHeight()); ++y)
        if (coloursClose (image.getPixelAt (x, y), colour, 24))
        {
            sum += y;
            ++count;
        }
    return count > 0 ? (float) (sum / count) + 0.5f : -1.0f;
}

} // namespace zarnel::test
