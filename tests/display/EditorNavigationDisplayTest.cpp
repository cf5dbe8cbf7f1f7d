// The standalone editor on a real (virtual) desktop: clicks travel through the window's peer, so a
// product view that sends the editor home deletes itself in the middle of JUCE's own dispatch.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/EffectCatalogue.h"

#include "tests/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using zarnel::test::EditorHolder;
using zarnel::test::ProductProcessor;

/** A press and release at a point of the component, sent to its peer as the window system would. */
void clickThroughPeer (juce::Component& target, juce::Point<int> local, bool dragOnTheWay)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->getComponent().getLocalPoint (&target, local).toFloat();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    auto time = juce::Time::getMillisecondCounter();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    peer->handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time++);
    peer->handleMouseEvent (source, at, left, juce::MouseInputSource::defaultPressure, 0.0f, time++);
    if (dragOnTheWay)
    {
        peer->handleMouseEvent (source, at.translated (40.0f, 12.0f), left, juce::MouseInputSource::defaultPressure, 0.0f, time++);
        peer->handleMouseEvent (source, at, left, juce::MouseInputSource::defaultPressure, 0.0f, time++);
    }
    peer->handleMouseEvent (source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time++);
}
} // namespace

TEST (EditorNavigationOnScreen, ProductLogoReturnsHomeThroughTheWindowsOwnDispatch)
{
    ProductProcessor product ("hub");
    EditorHolder holder (*product.processor);
    auto& editor = dynamic_cast<StrovaneAudioProcessorEditor&> (*holder.editor);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);

    for (const char* id : { "chorus", "eq3", "delay" })
    {
        editor.openProduct (id);
        auto* view = editor.getPedalView();
        ASSERT_NE (view, nullptr) << id;
        const auto logo = view->getLogoArea().getCentre();

        clickThroughPeer (*view, logo, true);
        EXPECT_EQ (editor.getPedalView(), view) << id << ": a press-drag-release stays";

        clickThroughPeer (*view, logo, false);
        EXPECT_EQ (editor.getPedalView(), nullptr) << id;
        EXPECT_TRUE (editor.getHome()->isVisible()) << id;
        EXPECT_EQ (product.processor->productIndex.load(), -1) << id;
    }

    // The footswitch of a pedal opened from home answers real clicks too.
    editor.openProduct ("od");
    auto& face = editor.getPedalView()->getFace();
    const bool before = face.isOn();
    clickThroughPeer (face, face.getFootswitchBounds().getCentre(), false);
    EXPECT_NE (face.isOn(), before);

    editor.removeFromDesktop();
}
