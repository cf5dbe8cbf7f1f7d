// A picture of the house widgets side by side, for a person to look at.

#include "ui/look/Logo.h"
#include "ui/look/LookAndFeel.h"
#include "ui/panels/IrLoader.h"
#include "ui/panels/LevelMeter.h"
#include "ui/panels/Panel.h"
#include "ui/panels/ResponseGraph.h"
#include "ui/panels/Toast.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LcdChoice.h"
#include "ui/widgets/LcdList.h"
#include "ui/widgets/PowerSwitch.h"
#include "ui/widgets/Toggle.h"

#include "tests/support/Pictures.h"
#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace zarnel::ui;
using namespace zarnel::test;

namespace
{
// Puts the widgets on one 700 by 440 component at fixed places, ready for a single snapshot. Most
// of them are bound to just three parameters, "level", "five" and "switch", so a value set in the
// tree shows in several widgets at once. The constructor fills in the states that need no
// parameter, such as meter levels, the response curve and the toast, and only then sets the size,
// which runs the layout.
class Gallery : public juce::Component
{
public:
    explicit Gallery (juce::AudioProcessorValueTreeState& state)
        : arcKnob (state, "level", "Arc", true),
          choice (state, "five", "Mode"),
          toggle (state, "switch", "Bright"),
          power (state, "switch"),
          panelKnobA (state, "level", "Drive", false),
          panelKnobB (state, "level", "Tone", false),
          panelChoice (state, "five", "Voice")
    {
        // Child components inherit this look from their parent, so it is set once here.
        setLookAndFeel (&lookAndFeel);
        for (int style = 0; style < 4; ++style)
        {
            // JUCE components can be neither copied nor moved, so the vector holds pointers to
            // them.
            knobs.push_back (std::make_unique<Knob> (state, "level", "Style " + juce::String (style), false));
            knobs.back()->setFaceStyle (style);
            addAndMakeVisible (*knobs.back());
        }
        // A new Knob carries the "pedalKnob" property with the value 0. Setting another style
        // would only change the number; removing the property is what takes the knob out of that
        // family.
        arcKnob.slider.getProperties().remove ("pedalKnob");
        list.setItems ({ "Clean", "Crunch & Lead" });
        list.setSelectedIndex (1, juce::dontSendNotification);
        record.getProperties().set ("record", true);
        record.setToggleState (true, juce::dontSendNotification);
        accent.getProperties().set ("accent", true);
        tab.getProperties().set ("tab", true);
        tab.setToggleState (true, juce::dontSendNotification);
        box.addItem ("2x", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        // The list type is written out because the pointers have different types, from which the
        // compiler could not deduce a common one.
        for (juce::Component* c : std::initializer_list<juce::Component*> { &arcKnob, &choice, &list, &toggle, &power,
                                                                            &plain, &record, &accent, &tab, &box })
            addAndMakeVisible (c);
        panel.addPowerSwitch (state, "switch");
        panel.addControl (&panelChoice, 2);
        panel.addControl (&panelKnobA, 1);
        panel.addControl (&panelKnobB, 1);
        irLoader.setMissingPath ("/home/me/IRs/Greenback 4x12.wav");
        std::vector<float> curve;
        // The curve starts at -30, peaks near +4 around i = 66 and is back at about -6 at i = 100.
        // From there one more unit is taken off per point, so it ends near -52.
        for (int i = 0; i < 128; ++i)
            curve.push_back (-30.0f + 34.0f * std::sin ((float) i / 127.0f * 3.0f) - (i > 100 ? (float) (i - 100) : 0.0f));
        graph.setResponse (curve, {});
        inMeter.setLevel (0.3f);
        outMeter.setLevel (0.95f);
        for (juce::Component* c : std::initializer_list<juce::Component*> { &panel, &irLoader, &graph, &inMeter, &outMeter })
            addAndMakeVisible (c);
        // Setting the size calls resized() at once, so the knobs must exist by now. The toast
        // comes after it and finds the parent at its final size.
        setSize (700, 440);
        toast.show (*this, "Exported Riff (Zarnel).wav", 0);
    }

    // The look is a member and dies with this object, so the component has to let go of it first;
    // JUCE asserts if a look is destroyed while still in use.
    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (Palette::background);
        // The logo is painted beneath the children, in an area that no widget's bounds cover.
        drawLogo (g, { 470.0f, 110.0f, 220.0f, 100.0f });
    }

    void resized() override
    {
        // The four knobs take x = 10 to 410, which is where the arc knob begins.
        for (int i = 0; i < (int) knobs.size(); ++i)
            knobs[(size_t) i]->setBounds (10 + i * 100, 10, 100, 80);
        arcKnob.setBounds (410, 10, 100, 80);
        choice.setBounds (520, 10, 170, 70);
        list.setBounds (10, 100, 200, 44);
        toggle.setBounds (220, 100, 80, 40);
        power.setBounds (310, 112, 16, 16);
        plain.setBounds (10, 170, 60, 30);
        record.setBounds (80, 170, 60, 30);
        accent.setBounds (150, 170, 60, 30);
        tab.setBounds (220, 160, 116, 36);
        box.setBounds (350, 170, 96, 28);
        panel.setBounds (10, 220, 400, 150);
        irLoader.setBounds (420, 220, 270, 120);
        graph.setBounds (10, 375, 300, 60);
        inMeter.setBounds (320, 380, 170, 17);
        outMeter.setBounds (320, 397, 170, 17);
    }

    // Declared first and so destroyed last, after the widgets that draw with it.
    LookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<Knob>> knobs;
    Knob arcKnob;
    LcdChoice choice;
    LcdList list;
    Toggle toggle;
    PowerSwitch power;
    juce::TextButton plain { "Load" }, record { "REC" }, accent { "Save" }, tab { "AMP" };
    juce::ComboBox box;
    Knob panelKnobA, panelKnobB;
    LcdChoice panelChoice;
    // The panel holds pointers to the three controls above. Declared after them, it is destroyed
    // before them.
    Panel panel { "Boost" };
    IrLoader irLoader;
    ResponseGraph graph;
    LevelMeter inMeter { "IN" }, outMeter { "OUT" };
    Toast toast;
};
} // namespace

TEST (WidgetGallery, WritesAPicture)
{
    // The tree must outlive the gallery, whose widgets are attached to its parameters.
    TestTreeProcessor tree;
    tree.state.getParameter ("level")->setValueNotifyingHost (0.7f);
    tree.state.getParameter ("five")->setValueNotifyingHost (0.5f);
    Gallery gallery (tree.state);
    // The scale of 2 turns the width of 700 into 1400 pixels.
    const auto image = snapshot (gallery, 2.0f);
    ASSERT_EQ (image.getWidth(), 1400);
    EXPECT_TRUE (writePicture (image, "widget-gallery"));
}
