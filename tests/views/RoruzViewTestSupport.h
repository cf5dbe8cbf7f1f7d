#pragma once

// A "roruz" processor with the gate's screen in the house look, audio fed between timer ticks.

#include "views/roruz/RoruzProductView.h"

#include "tests/support/UiTestSupport.h"
#include "ui/look/LookAndFeel.h"

#include <cmath>
#include <memory>

namespace zarnel::test
{

/** What a click on a button does, at once: a toggling button flips its state, then onClick. */
inline void clickButton (juce::Button& button)
{
    if (button.getClickingTogglesState())
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    if (button.onClick)
        button.onClick();
}

class RoruzRig
{
public:
    explicit RoruzRig (int width = 1180, int height = 620) : product ("roruz")
    {
        product.processor->prepareToPlay (sampleRate, blockSize);
        makeView (width, height);
    }

    ~RoruzRig()
    {
        if (viewPtr != nullptr)
            viewPtr->setLookAndFeel (nullptr);
    }

    void makeView (int width = 1180, int height = 620)
    {
        if (viewPtr != nullptr)
            viewPtr->setLookAndFeel (nullptr);
        viewPtr = std::make_unique<zarnel::ui::RoruzProductView> (*product.processor);
        viewPtr->setLookAndFeel (&lookAndFeel);
        viewPtr->setSize (width, height);
    }

    zarnel::ui::RoruzProductView& view() { return *viewPtr; }
    std::unique_ptr<zarnel::ui::RoruzProductView>& viewHolder() { return viewPtr; }
    StrovaneAudioProcessor& processor() { return *product.processor; }
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *product.state().getParameter (id); }

    float value (const juce::String& id) { return product.state().getRawParameterValue (id)->load(); }
    float defaultValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }

    /** Switches the gate on and lets the view see it. */
    void onAndTick()
    {
        parameter ("roruzOn").setValueNotifyingHost (1.0f);
        view().timerCallback();
    }

    /** Feeds a 1 kHz sine peaking at this level (whole periods hit the peak exactly at 48 kHz),
        or silence below -200 dB, for this many samples, in blocks. */
    void feed (float peakDb, int samples)
    {
        const int channels = juce::jmax (product.processor->getTotalNumInputChannels(),
                                         product.processor->getTotalNumOutputChannels(), 2);
        const float amplitude = peakDb < -200.0f ? 0.0f : std::pow (10.0f, peakDb / 20.0f);
        juce::MidiBuffer midi;
        while (samples > 0)
        {
            const int n = juce::jmin (samples, blockSize);
            juce::AudioBuffer<float> buffer (channels, n);
            buffer.clear();
            for (int i = 0; i < n; ++i, ++position)
            {
                const auto s = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * (double) (position % 48) / 48.0));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            product.processor->processBlock (buffer, midi);
            samples -= n;
        }
    }

    /** Feeds one tick's worth of frames (240 samples each) and ticks. */
    void feedAndTick (float peakDb, int frames)
    {
        feed (peakDb, frames * 240);
        view().timerCallback();
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;
    static constexpr float silence = -1000.0f;

    zarnel::ui::LookAndFeel lookAndFeel;
    ProductProcessor product;

private:
    std::unique_ptr<zarnel::ui::RoruzProductView> viewPtr;
    long long position = 0;
};

} // namespace zarnel::test
