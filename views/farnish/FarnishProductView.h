#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/Farnish.h"
#include "ui/widgets/LcdChoice.h"
#include "ui/widgets/LcdList.h"

#include <functional>
#include <memory>

class StrovaneAudioProcessor;

namespace zarnel::ui
{

/** The screen of the seven-band equaliser: a header with the band summary and five switches,
    the response display with analyser, curves, nodes and range handles, and a bottom panel with
    the band tabs, the selected band's controls, the dynamic box, presets and the output meter.

    Every curve comes from two private instances of the equaliser's own DSP class, rebuilt from
    the parameter tree before each use; they never process audio. */
class FarnishProductView : public juce::Component,
                           public juce::TooltipClient,
                           private juce::Timer
{
public:
    /** One band as the view sees it; q is the 0..1 control, not the real Q. */
    struct Band
    {
        int type = 0;
        float freq = 1000.0f;
        float gain = 0.0f;
        float q = 0.5f;
        int slope = 0;
        bool dynamic = false;
        float threshold = -30.0f;
        float range = -6.0f;
    };

    static constexpr int numBands = 7;
    static constexpr int offType = 7;

    /** The editor's view: the processor's tree, with the processor attached. In the standalone
        program the product is switched on first. */
    explicit FarnishProductView (StrovaneAudioProcessor& processor);
    /** The general form; the processor may be null (a picture only). */
    FarnishProductView (juce::AudioProcessorValueTreeState& tree, StrovaneAudioProcessor* processor);
    ~FarnishProductView() override;

    /** Called on a click on the brand mark. */
    std::function<void()> onLogoClicked;

    /** A picture of the screen from the tree's values with fixed preview bands, header cut off. */
    static juce::Image renderThumbnail (juce::AudioProcessorValueTreeState& tree, float scale);

    //==============================================================================
    // Band model
    Band readBand (int band) const;
    void syncModels();
    static juce::Colour bandColour (int band);
    static juce::String typeName (int type);
    static juce::String frequencyText (float hz);
    static juce::String signedDbText (float db);
    static bool isGainType (int type);
    static bool isPassType (int type) { return type == 3 || type == 4; }
    static bool isShelfType (int type) { return type == 1 || type == 2; }
    bool isActiveDynamic (int band) const;

    // Header actions
    void toggleOn();
    void cycleAnalyserMode();
    void cycleChannelMode();
    void toggleAutoGain();
    void cyclePlotRange();

    /** The summary of the selected band that the header shows in this width (empty when none). */
    juce::String bandSummary (int availableWidth) const;
    static int panelHeight (int width) { return width < 1170 ? 248 : 150; }

    // Band operations
    void selectBand (int band);
    void setBandType (int band, int type);
    void toggleBypass (int band);
    void resetBand (int band);
    void setSoloBand (int band);
    void setListenBand (int band);
    void resetAll();
    void showBandMenu (int band);
    /** What a band menu result does (0 and results for a vanished view do nothing). */
    void handleBandMenuResult (int band, int result);
    void bindBandEditor();
    void refreshBandEditor();
    juce::Rectangle<float> tabArea (int band) const;

    // Display geometry
    juce::Rectangle<float> graphArea() const;
    float freqToX (float hz) const;
    float xToFreq (float x) const;
    float gainToY (float db) const;
    float yToGain (float y) const;
    float nodeDisplayGain (int band) const;
    juce::Point<float> nodePosition (int band) const;
    juce::Point<float> rangeHandlePosition (int band) const;
    int hitRangeHandle (juce::Point<float> p) const;
    int hitNode (juce::Point<float> p) const;
    /** The frequencies a curve is sampled at, for a display of this width. */
    std::vector<float> sampleFrequencies() const;
    void endDrag();

    //==============================================================================
    // State, readable by tests and the editor
    const zarnel::Farnish& getCurveModel() const noexcept { return curveModel; }
    const zarnel::Farnish& getRangeModel() const noexcept { return rangeModel; }
    int getSelectedBand() const noexcept { return selectedBand; }
    int getHoveredBand() const noexcept { return hoveredBand; }
    int getSoloBand() const noexcept { return soloBand; }
    int getListenBand() const noexcept { return listenBand; }
    int getAnalyserMode() const noexcept { return analyserMode; }
    float getPlotRange() const noexcept { return plotRange; }
    void setPlotRange (float range) noexcept { plotRange = range; }
    bool getIsOn() const noexcept { return isOn; }
    float getMeterDb() const noexcept { return meterDb; }
    bool isClipped() const noexcept { return clipped; }
    float getDynamicGain (int band) const noexcept { return dynamicGains[juce::jlimit (0, numBands - 1, band)]; }
    float getSpectrumHold (int bin) const noexcept { return spectrumHold[juce::jlimit (0, 95, bin)]; }
    int getDragBand() const noexcept { return dragBand; }
    bool isEndPending() const noexcept { return endPending; }
    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }
    juce::Rectangle<int> getMeterArea() const noexcept { return meterArea; }
    juce::Rectangle<int> getDynamicArea() const noexcept { return dynamicArea; }
    juce::Rectangle<int> getDynamicMeterArea() const noexcept { return dynamicMeterArea; }

    /** One tick of the 30 Hz timer. */
    void tick() { timerCallback(); }

    //==============================================================================
    juce::String getTooltip() override;
    /** The tooltip for a point of the view. */
    juce::String tooltipAt (juce::Point<int> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    //==============================================================================
    // The bottom panel's controls
    LcdList presetList;
    LcdChoice typeChoice;
    LcdChoice slopeChoice;
    juce::Slider freqKnob, gainKnob, qKnob, outputKnob;
    juce::Label freqCaption, gainCaption, qCaption, outputCaption;
    juce::TextButton dynamicButton;
    juce::Slider thresholdKnob, rangeKnob, attackKnob, releaseKnob;
    juce::Label thresholdCaption, rangeCaption, attackCaption, releaseCaption, dynamicCaption, presetCaption;
    juce::TextButton bypassButton { "Bypass" }, soloButton { "Solo" }, auditionButton { "Audition" }, resetButton { "Reset" };

private:
    void timerCallback() override;

    // parameters
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    static juce::String bandId (int band, const char* suffix);
    float readValue (const juce::String& id, float fallback) const;
    void writeValue (const juce::String& id, float value);
    void writeInGesture (const juce::String& id, float value);
    bool readSwitch (const juce::String& id, bool fallback) const;

    // header
    void paintHeader (juce::Graphics&);
    void paintPill (juce::Graphics&, juce::Rectangle<float>, const juce::String& text, bool active, juce::Colour);
    int headerSwitchAt (juce::Point<int>) const;

    // display
    void paintGraph (juce::Graphics&);
    void paintSpectrum (juce::Graphics&, juce::Rectangle<float>);
    void paintRangeHandle (juce::Graphics&, int band);
    void paintNode (juce::Graphics&, int band);
    void paintReadout (juce::Graphics&, int band);
    juce::Point<float> drawnNode (int band) const;
    juce::Point<float> drawnRangeHandle (int band) const;
    bool isDimmed (int band) const { return soloBand >= 0 && soloBand != band; }
    void pressInGraph (const juce::MouseEvent&);
    void startDrag (int band, bool range, juce::Point<float> p, const juce::MouseEvent&);
    void applyDrag (juce::Point<float> p, bool fine, bool ctrl);
    void restoreBandAt (juce::Point<float> p);

    // bottom panel
    void setUpControls();
    void paintBandTabs (juce::Graphics&);
    static void paintTypeIcon (juce::Graphics&, juce::Rectangle<float> box, int type, juce::Colour);
    void paintOutputMeter (juce::Graphics&);
    void paintDynamicBox (juce::Graphics&);
    void installTextFunctions();
    void installQTextFunctions (int type);

    juce::AudioProcessorValueTreeState& tree;
    StrovaneAudioProcessor* processor = nullptr;
    bool usePreview = false;
    Band previewBands[numBands];
    zarnel::Farnish curveModel, rangeModel;
    float dynamicGains[numBands] {};
    float spectrum[96], spectrumHold[96];
    int analyserMode = 1;
    float plotRange = 12.0f;
    bool isOn = true;
    int selectedBand = 3;
    int hoveredBand = -1, soloBand = -1, listenBand = -1;
    int savedTypes[numBands] {};

    // drag state
    int dragBand = -1;
    bool rangeDrag = false, dragMoved = false, endPending = false;
    juce::Point<float> dragAnchor, dragStart, dragOffset, dragPoint;
    float qAtAnchor = 0.5f, gainAtStart = 0.0f;
    bool fineAtAnchor = false, ctrlAtAnchor = false;

    juce::Rectangle<int> logoArea, dynamicArea, dynamicMeterArea, meterArea;
    float meterDb = -60.0f;
    bool clipped = false;

    // band editor
    int boundBand = -1;
    bool suppressPresetChange = false;
    int qTextType = -1;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> freqAttachment, gainAttachment, qAttachment,
        outputAttachment, thresholdAttachment, rangeAttachment, attackAttachment, releaseAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> dynamicAttachment;

    friend class FarnishThumbnailAccess;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FarnishProductView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarnishProductView)
};

} // namespace zarnel::ui
