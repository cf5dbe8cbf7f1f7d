#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zarnel::ui
{

/** The user impulse-response control: a caption, a status box naming the loaded response (or
    the missing file) and the "Load IR" / "Clear" buttons. */
class IrLoader : public juce::Component
{
public:
    IrLoader();

    /** Called by the load button ("Load IR" or "Locate...") and by the clear button. */
    std::function<void()> onLoad, onClear;

    void setLoadedName (const juce::String& name);
    void setMissingPath (const juce::String& path);

    const juce::String& getLoadedName() const noexcept { return loadedName; }
    const juce::String& getMissingPath() const noexcept { return missingPath; }
    juce::Rectangle<int> getStatusArea() const noexcept { return statusArea; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label caption;
    juce::TextButton loadButton { "Load IR" }, clearButton { "Clear" };

private:
    void updateClearButton();

    juce::String loadedName, missingPath;
    juce::Rectangle<int> statusArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IrLoader)
};

} // namespace zarnel::ui
