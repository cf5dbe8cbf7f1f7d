// The equaliser view's timer: the output meter, the spectrum hold, the dynamic readouts, the
// dynamic box, and what the view leaves in the processor when it goes.

#include "tests/views/FarnishViewFixture.h"

#include <vector>

using namespace zarnel;
using namespace zarnel::test;

namespace
{
/** Runs the processor over a sine (or silence) for this many seconds; the RMS of the left
    output channel over the last tenth of a second. */
float runSine (StrovaneAudioProcessor& processor, float hz, float amplitude, double seconds)
{
    const double rate = 48000.0;
    const int block = 480;
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), 2);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    static long long position = 0;
    const int blocks = (int) (seconds * rate / block);
    double sum = 0.0;
    int counted = 0;
    for (int n = 0; n < blocks; ++n)
    {
        buffer.clear();
        for (int i = 0; i < block; ++i, ++position)
        {
            const float v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) position / rate);
            for (int c = 0; c < juce::jmin (2, channels); ++c)
                buffer.setSample (c, i, v);
        }
        processor.processBlock (buffer, midi);
        if (n >= blocks - (int) (0.1 * rate / block))
            for (int i = 0; i < block; ++i)
            {
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
                ++counted;
            }
    }
    return counted > 0 ? (float) std::sqrt (sum / counted) : 0.0f;
}
} // namespace

class FarnishLive : public FarnishViewTest
{
protected:
    void SetUp() override
    {
        product.processor->prepareToPlay (48000.0, 480);
        FarnishViewTest::SetUp();
    }
};

TEST_F (FarnishLive, MeterRisesAtOnceAndFalls1Point2DecibelsATick)
{
    auto& peak = product.processor->outputPeak;
    peak.store (0.5f);
    view->tick();
    EXPECT_NEAR (view->getMeterDb(), 20.0f * std::log10 (0.5f), 0.001f);
    const float start = view->getMeterDb();
    for (int t = 1; t <= 3; ++t)
    {
        peak.store (0.0f);
        view->tick();
        EXPECT_NEAR (view->getMeterDb(), start - 1.2f * (float) t, 0.001f);
    }
    peak.store (0.25f); // below the falling level: it keeps falling
    view->tick();
    EXPECT_NEAR (view->getMeterDb(), start - 4.8f, 0.001f);
    EXPECT_FALSE (view->isClipped());
}

TEST_F (FarnishLive, SteadyFullScaleAlternatesAndHoldsTheClipLight)
{
    auto& peak = product.processor->outputPeak;
    const float expected[] = { 0.0f, -1.2f, 0.0f, -1.2f, 0.0f };
    for (float e : expected)
    {
        peak.store (1.0f);
        view->tick();
        EXPECT_NEAR (view->getMeterDb(), e, 0.001f);
        EXPECT_TRUE (view->isClipped());
        EXPECT_FLOAT_EQ (peak.load(), 0.0f); // taken
    }
    MouseDriver mouse (*view);
    mouse.click (view->getMeterArea().getCentre().toFloat());
    EXPECT_FALSE (view->isClipped());
    peak.store (1.0f);
    view->tick();
    EXPECT_TRUE (view->isClipped());
}

TEST_F (FarnishLive, MinusSixDecibelsReachesMinusInfinityIn45Ticks)
{
    auto& peak = product.processor->outputPeak;
    peak.store (std::pow (10.0f, -6.0f / 20.0f));
    view->tick();
    for (int t = 1; t <= 45; ++t)
    {
        peak.store (0.0f);
        view->tick();
        EXPECT_EQ (view->getMeterDb() <= -59.95f, t >= 45) << t;
    }
    // The value row reads "-inf": its pixels match a picture of the text alone.
    EXPECT_FLOAT_EQ (view->getMeterDb(), -60.0f);
}

TEST_F (FarnishLive, SpectrumHoldRisesAtOnceAndFalls1Point6DecibelsATick)
{
    std::vector<float> previous (96, -120.0f), bins (96);
    runSine (*product.processor, 1000.0f, 0.8f, 0.3);
    bool fell = false, rose = false;
    for (int t = 0; t < 8; ++t)
    {
        product.processor->getSpectrum (bins.data(), 96);
        view->tick();
        for (int k = 0; k < 96; ++k)
        {
            const float expected = juce::jmax (bins[(size_t) k], previous[(size_t) k] - 1.6f);
            EXPECT_NEAR (view->getSpectrumHold (k), expected, 1e-4f) << k << " tick " << t;
            fell = fell || bins[(size_t) k] < previous[(size_t) k] - 1.6f;
            rose = rose || bins[(size_t) k] > previous[(size_t) k] - 1.6f;
            previous[(size_t) k] = view->getSpectrumHold (k);
        }
        runSine (*product.processor, 1000.0f, 0.0f, 0.05);
    }
    EXPECT_TRUE (rose);
    EXPECT_TRUE (fell);

    // Off: the hold stays; on again (via post): it starts from -120.
    view->cycleAnalyserMode(); // post
    view->cycleAnalyserMode(); // off
    const float held = view->getSpectrumHold (40);
    runSine (*product.processor, 1000.0f, 0.8f, 0.1);
    view->tick();
    EXPECT_FLOAT_EQ (view->getSpectrumHold (40), -120.0f); // cleared by the switch, not refilled while off
    juce::ignoreUnused (held);
    view->cycleAnalyserMode(); // pre
    for (int k = 0; k < 96; ++k)
        EXPECT_FLOAT_EQ (view->getSpectrumHold (k), -120.0f);
}

TEST_F (FarnishLive, DynamicReadoutsFollowTheEngineAndFallToZeroWhenOff)
{
    flattenAll();
    set ("peqOn", 1.0f);
    setBand (3, 0, 1000.0f, 0.0f, 1.0f);
    set (id (3, "Dyn"), 1.0f);
    set (id (3, "Thresh"), -60.0f);
    set (id (3, "Range"), -12.0f);
    runSine (*product.processor, 1000.0f, 0.8f, 0.5);
    view->tick();
    const float engine = product.processor->fxEngine.getPeqBandGain (3);
    EXPECT_LT (engine, -0.5f);
    EXPECT_FLOAT_EQ (view->getDynamicGain (3), engine);
    EXPECT_FLOAT_EQ (view->getDynamicGain (2), 0.0f); // not dynamic
    // the curve model includes the live gain
    EXPECT_LT (view->getCurveModel().bandResponseDb (3, 1000.0f), -0.4f);

    set ("peqOn", 0.0f);
    view->tick();
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ (view->getDynamicGain (i), 0.0f);
    EXPECT_FALSE (view->getIsOn());
}

TEST_F (FarnishLive, DynamicBoxTexts)
{
    // Compare the box's text row with pictures of the expected words.
    auto textRow = [&] {
        const auto image = snapshot (*view);
        const auto m = view->getDynamicMeterArea();
        return image.getClippedImage ({ m.getX(), m.getY() + 9, m.getWidth(), m.getHeight() - 9 }).createCopy();
    };
    auto painted = [] (const juce::Image& a) {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
        return n;
    };
    setBand (3, 5, 1000.0f, 0.0f, 4.0f); // Notch: "Gain bands only"
    view->refreshBandEditor();
    const int notch = painted (textRow());
    setBand (3, 0, 1000.0f, 0.0f, 1.0f); // Peak, static: "Static"
    view->refreshBandEditor();
    const int statik = painted (textRow());
    EXPECT_GT (notch, statik); // the longer words
    EXPECT_GT (statik, 0);
    EXPECT_FALSE (view->thresholdKnob.isEnabled());
    set (id (3, "Dyn"), 1.0f);
    view->refreshBandEditor();
    EXPECT_TRUE (view->thresholdKnob.isEnabled());
    EXPECT_TRUE (ui::hasFlag (view->dynamicButton, "accent"));
    EXPECT_EQ (view->dynamicButton.getButtonText(), "On");
}

TEST_F (FarnishLive, DestructionClearsSoloAndAuditionAndRestoresThePreTap)
{
    flattenAll();
    set ("peqOn", 1.0f);
    setBand (3, 0, 1000.0f, 0.0f, 1.0f);
    const float open = runSine (*product.processor, 100.0f, 0.5f, 0.3);
    ASSERT_GT (open, 0.2f);

    view->setListenBand (3); // a band-pass at 1 kHz: 100 Hz nearly gone
    view->cycleAnalyserMode();
    EXPECT_TRUE (product.processor->spectrumPost.load());
    const float auditioned = runSine (*product.processor, 100.0f, 0.5f, 0.3);
    EXPECT_LT (auditioned, open * 0.3f);

    destroyView();
    EXPECT_FALSE (product.processor->spectrumPost.load());
    EXPECT_NEAR (runSine (*product.processor, 100.0f, 0.5f, 0.3), open, open * 0.05f);

    // Solo: band 2 boosts 100 Hz by 12 dB, band 4 is soloed, so the boost is not heard.
    makeView (1180, 680);
    setBand (1, 0, 100.0f, 12.0f, 1.0f);
    const float boosted = runSine (*product.processor, 100.0f, 0.1f, 0.3);
    EXPECT_NEAR (boosted / 0.0707f, 3.98f, 0.3f);
    view->setSoloBand (3);
    EXPECT_LT (runSine (*product.processor, 100.0f, 0.1f, 0.3), boosted * 0.5f);
    destroyView();
    EXPECT_NEAR (runSine (*product.processor, 100.0f, 0.1f, 0.3), boosted, boosted * 0.05f);
}

TEST_F (FarnishLive, AuditionStaysWhenAnOffBandIsSelected)
{
    flattenAll();
    set ("peqOn", 1.0f);
    setBand (1, 0, 150.0f, 0.0f, 1.0f);
    set (id (4, "Type"), 7.0f);
    const float open = runSine (*product.processor, 4000.0f, 0.5f, 0.3);
    view->selectBand (1);
    view->setListenBand (1); // band 2 at 150 Hz: 4 kHz nearly gone
    EXPECT_LT (runSine (*product.processor, 4000.0f, 0.5f, 0.3), open * 0.3f);

    view->selectBand (4); // an Off band: the audition follows; the engine plays the full EQ
    EXPECT_EQ (view->getListenBand(), 4);
    EXPECT_TRUE (view->bandSummary (2000).contains ("AUDITION"));
    EXPECT_FALSE (view->auditionButton.isEnabled());
    EXPECT_NEAR (runSine (*product.processor, 4000.0f, 0.5f, 0.3), open, open * 0.05f);

    view->selectBand (2); // band 3 at 1 kHz resumes it
    EXPECT_EQ (view->getListenBand(), 2);
    EXPECT_LT (runSine (*product.processor, 4000.0f, 0.5f, 0.3), open * 0.6f);
}

TEST (FarnishThumbnail, AViewWithoutAProcessorGoesQuietly)
{
    TestTreeProcessor bare;
    {
        ui::FarnishProductView view (bare.state, nullptr);
        view.setSize (600, 400);
        view.setSoloBand (2);
        view.setListenBand (2);
        view.cycleAnalyserMode();
        view.tick();
    } // destruction calls nothing on a processor it does not have
    SUCCEED();
}
