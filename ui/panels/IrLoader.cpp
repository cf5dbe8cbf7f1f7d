/*
 * Shows which impulse response is in use and passes the user's clicks to its owner; it opens no
 * files itself. The owner reports results back through setLoadedName and setMissingPath, and those
 * two strings decide the status text, while either one enables the clear button. They are
 * independent: setting one leaves the other alone, and a missing path hides the loaded name until
 * it is set to empty again.
 */
#include "ui/panels/IrLoader.h"

#include "ui/look/LookAndFeel.h"
#include "ui/widgets/WidgetStyle.h"

namespace zarnel::ui
{

namespace
{
// Shared by the constructor and setMissingPath, which puts it back once no file is missing.
const char* const loadTooltip = "Load a cabinet impulse response (.wav / .aif)";
}

IrLoader::IrLoader()
{
    setName ("User IR");
    styleCaption (caption, "Impulse Response");
    addAndMakeVisible (caption);
    addAndMakeVisible (loadButton);
    addAndMakeVisible (clearButton);
    // The callback is tested at the time of the click, so the owner may set or replace it after
    // construction, and a click without one does nothing.
    loadButton.onClick = [this] { if (onLoad) onLoad(); };
    clearButton.onClick = [this] { if (onClear) onClear(); };
    loadButton.setTooltip (loadTooltip);
    clearButton.setEnabled (false);
}

void IrLoader::updateClearButton()
{
    // A missing file counts as well, so the user can drop the reference without having to locate
    // the file first.
    clearButton.setEnabled (loadedName.isNotEmpty() || missingPath.isNotEmpty());
}

void IrLoader::setLoadedName (const juce::String& name)
{
    // Repeating the current name costs no repaint; an empty name always goes through.
    if (name == loadedName && loadedName.isNotEmpty())
        return;
    loadedName = name;
    updateClearButton();
    repaint();
}

void IrLoader::setMissingPath (const juce::String& path)
{
    if (path == missingPath)
        return;
    missingPath = path;
    // The load button follows the path: it offers to locate the file while one is missing and
    // returns to its normal text and tooltip when the path is emptied.
    const bool missing = path.isNotEmpty();
    loadButton.setButtonText (missing ? "Locate..." : "Load IR");
    loadButton.setTooltip (missing ? "Find " + path + " (it was moved or deleted)" : juce::String (loadTooltip));
    updateClearButton();
    repaint();
}

void IrLoader::paint (juce::Graphics& g)
{
    const auto box = statusArea.toFloat();
    const juce::Rectangle<float> frame (box.getX() + 0.5f, box.getY() + 0.5f,
                                        juce::jmax (box.getWidth() - 1.0f, 0.0f), juce::jmax (box.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    juce::String text;
    // A missing file takes precedence over a loaded name, so the problem is what the user sees
    // when both are set.
    if (missingPath.isNotEmpty())
    {
        text = "IR not found: " + missingPath;
        g.setColour (Palette::danger);
    }
    else if (loadedName.isNotEmpty())
    {
        text = loadedName;
        g.setColour (Palette::text);
    }
    else
    {
        text = "No IR loaded";
        g.setColour (Palette::textDim);
    }

    g.setFont (makeFont (12.5f, false));
    g.drawFittedText (text, juce::Rectangle<int> (statusArea.getX() + 8, statusArea.getY(),
                                                  juce::jmax (statusArea.getWidth() - 16, 0), statusArea.getHeight()),
                      juce::Justification::centredLeft, 1, 0.8f);
}

// Centres the block vertically and places the 58-high group, a box of 26, a gap of 6 and buttons
// of 26, below the caption. For 200 x 120: iw = 184, d = 60, block = 94, top = 13, sy = 30, so the
// box spans 30 to 56 and the buttons 62 to 88.
void IrLoader::resized()
{
    const int w = getWidth(), h = getHeight();
    const int iw = juce::jmax (w - 16, 0);
    const int s = juce::jmin (h - 40, iw);
    const int d = juce::jlimit (16, 60, s);
    const int block = juce::jmax (juce::jmin (d + 34, h), 0);
    const int top = (h - block) / 2;
    const int ch = juce::jmin (block, 16);

    caption.setBounds (8, top, iw, ch);
    const int sy = top + ch + (juce::jmin (block - ch, d) - 58) / 2;
    statusArea = { 8, sy, iw, 26 };
    const int half = iw / 2;
    // The buttons share the width with a gap of 6: for iw = 184 both are 89 wide, at x = 8 and x =
    // 103.
    loadButton.setBounds (8, sy + 32, half >= 4 ? half - 3 : 0, 26);
    clearButton.setBounds (8 + half + 3, sy + 32, juce::jmax (iw - half - 3, 0), 26);
}

} // namespace zarnel::ui
