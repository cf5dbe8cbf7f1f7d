// The editor's tab strip and pages: tab buttons, page switching, the strip's give-way layout and
// the rows of panels on each page.

#include "ui/editor/StrovaneAudioProcessorEditor.h"

#include "core/StrovaneAudioProcessor.h"

#include <cmath>

namespace
{
/** The wanted widths of the strip's parts and the order in which they give way. */
struct StripWidths
{
    // One tab's width is stored and total() counts it four times. With neither chip nor tuner the
    // wanted sum is 4 * 116 + 392 = 856.
    int tab = 116, metronome = 392, chip = 0, tuner = 0;
    int chipGap = 0, tunerGap = 0;

    int total() const { return 4 * tab + metronome + chip + tuner + chipGap + tunerGap; }
};

/** Takes what it may from the value, down to the floor and at most the excess, and lowers the excess by that. */
void giveWay (int& value, int floor, int& excess)
{
    // Once an earlier step has used up the excess, the later steps in stripWidths change nothing,
    // so their order decides who shrinks first.
    if (excess <= 0)
        return;
    const int taken = juce::jmin (excess, juce::jmax (value - floor, 0));
    value -= taken;
    excess -= taken;
}

/** The tabs give way together: t of the excess, each tab losing a quarter of it. */
void tabsGiveWay (int& tab, int limit, int& excess)
{
    if (excess <= 0)
        return;
    const int t = juce::jmin (excess, juce::jmax (limit, 0));
    // Whole pixels only: t = 31 takes 7 from each tab, 28 in all, yet the excess drops by 31. The
    // last step of stripWidths makes up the difference.
    tab -= t / 4;
    excess -= t;
}

// Starts from the wanted widths and narrows the parts in rounds until they fit. With enough excess
// the metronome goes 392, 342, 300, 220, 160, each tab 116, 104, 72, 48, the chip 214, 180, 120,
// 64, an open tuner 248, 196, 176 and a closed one 72, 64. The gaps keep their size.
StripWidths stripWidths (int available, bool hasChip, bool tunerShown, bool tunerOpen)
{
    StripWidths s;
    s.chip = hasChip ? 214 : 0;
    s.tuner = tunerOpen ? 248 : tunerShown ? 72 : 0;
    s.chipGap = hasChip ? 8 : 0;
    s.tunerGap = tunerShown ? 8 : 0;

    int e = s.total() - available;
    const int tunerFirst = tunerOpen ? 196 : 64, tunerSecond = tunerOpen ? 176 : 64;

    giveWay (s.metronome, s.metronome - 50, e);
    tabsGiveWay (s.tab, 48, e);
    if (hasChip)
        giveWay (s.chip, 180, e);
    if (tunerShown)
        giveWay (s.tuner, tunerFirst, e);
    giveWay (s.metronome, 300, e);
    tabsGiveWay (s.tab, 4 * (s.tab - 72), e);
    if (hasChip)
        giveWay (s.chip, 120, e);
    if (tunerShown)
        giveWay (s.tuner, tunerSecond, e);
    giveWay (s.metronome, 220, e);
    tabsGiveWay (s.tab, 4 * juce::jmax (s.tab - 48, 0), e);
    if (hasChip)
        giveWay (s.chip, 64, e);
    giveWay (s.metronome, 160, e);

    // Catches tab rounding and strips too narrow for all the floors. With 775 available and no
    // chip or tuner, the tabs end at 109 and the metronome at 342, 778 in all, so the metronome
    // drops to 339.
    if (s.total() > available)
        s.metronome = juce::jmax (120, available - (s.total() - s.metronome));
    return s;
}
} // namespace

//==============================================================================
void StrovaneAudioProcessorEditor::setVisiblePage (int page)
{
    // Leaves the tab buttons alone: on a click the button has already toggled itself.
    for (int i = 0; i < 4; ++i)
        pages[(size_t) i].setVisible (i == page);
}

void StrovaneAudioProcessorEditor::showTab (int page)
{
    if (! juce::isPositiveAndBelow (page, 4))
        return;
    // The silent toggle does not run the button's onClick, so the page has to be switched
    // separately.
    tabButtons[(size_t) page].setToggleState (true, juce::dontSendNotification);
    setVisiblePage (page);
}

void StrovaneAudioProcessorEditor::layoutTabStrip (juce::Rectangle<int> strip)
{
    const int x = strip.getX(), y = strip.getY(), W = strip.getWidth(), H = strip.getHeight();

    const bool tunerShown = tunerBar != nullptr && ! isViewShowing();
    const bool tunerOpen = tunerShown && tunerBar->isOpen();
    // Visibility is settled here on each layout; timerCallback calls resized() when it no longer
    // fits the view state. A tuner hidden by a view also counts as closed for the processor.
    if (tunerBar != nullptr)
    {
        tunerBar->setVisible (tunerShown);
        processor.tunerOn.store (tunerOpen);
    }

    const auto widths = stripWidths (W, filePlayerPanel != nullptr, tunerShown, tunerOpen);

    static const char* const longTexts[] = { "AMP", "CAB", "EFFECTS", "MODULATION" };
    static const char* const shortTexts[] = { "AMP", "CAB", "FX", "MOD" };
    int left = W, cx = x;
    for (int i = 0; i < 4; ++i)
    {
        auto& button = tabButtons[(size_t) i];
        // The first round of narrowing stops at 104, so the short texts appear only once the
        // second round cuts into the tabs.
        const juce::String text (widths.tab >= 100 ? longTexts[i] : shortTexts[i]);
        if (button.getButtonText() != text)
            button.setButtonText (text);
        // left is the room not yet given out. Clamping to it keeps the parts inside the strip even
        // when the widths add up to more.
        const int tw = juce::jmax (juce::jmin (widths.tab, left), 0);
        button.setBounds (cx, y, tw, H);
        cx += tw;
        left -= tw;
    }
    const int tabsEnd = cx;

    // The metronome is pinned to the right end; the chip and then the tuner are placed leftwards
    // from it.
    const int mw = juce::jmax (juce::jmin (widths.metronome, left), 0);
    metronomeBar.setBounds (x + W - mw, y + 4, mw, juce::jmax (H - 8, 0));
    left -= mw;
    int rightEdge = x + W - mw;

    // The gap is taken before the width. With 300 left and 214 wanted, the gap is 8, the width
    // 214, and 78 remain.
    const auto placeBefore = [&] (juce::Component& component, int wanted)
    {
        const int gap = juce::jmax (juce::jmin (8, left), 0);
        const int width = juce::jmax (juce::jmin (wanted, left - gap), 0);
        component.setBounds (rightEdge - gap - width, y + 4, width, juce::jmax (H - 8, 0));
        rightEdge -= gap + width;
        left -= gap + width;
    };

    if (filePlayerPanel != nullptr)
        placeBefore (filePlayerPanel->getChip(), widths.chip);
    if (tunerShown)
        placeBefore (*tunerBar, widths.tuner);

    // The caption gets what is left in the middle, 8 pixels clear on both sides. It may end up
    // empty, and paint() then draws no caption.
    chainCaptionArea = { tabsEnd + 8, y, juce::jmax (left - 16, 0), juce::jmax (H, 0) };
}

void StrovaneAudioProcessorEditor::layoutTabPage (int page)
{
    if (! juce::isPositiveAndBelow (page, 4))
        return;

    auto& p = pages[(size_t) page];
    auto area = p.getLocalBounds();
    area = area.withTrimmedLeft (juce::jmin (14, area.getWidth())).withTrimmedRight (14);
    area = area.withTrimmedTop (juce::jmin (12, area.getHeight())).withTrimmedBottom (12);

    // The pedalboard fills its page, so the rows of that page are not laid out.
    if (page == 2 && pedalboard != nullptr)
    {
        pedalboard->setBounds (area);
        return;
    }

    const auto& rows = tabRows[(size_t) page];
    const int n = (int) rows.size();
    if (n == 0)
        return;
    // Three rows in a height of 400 get (400 - 20) / 3 = 126 each; the 2 spare pixels stay at the
    // bottom.
    const int rowHeight = (area.getHeight() - 10 * (n - 1)) / n;

    for (const auto& row : rows)
    {
        auto rowArea = area.removeFromTop (juce::jmax (juce::jmin (rowHeight, area.getHeight()), 0));
        area.removeFromTop (juce::jmin (10, area.getHeight()));

        // Hidden panels take no share, so their neighbours widen. A row with no visible panel
        // still keeps its height, which was cut off above.
        std::vector<zarnel::ui::Panel*> visible;
        for (auto* panel : row)
            if (panel->isVisible())
                visible.push_back (panel);
        if (visible.empty())
            continue;

        // The added 0.4 evens out the weights. Weights 1 and 2 in a row of 610 give T = 600 and
        // shares = 3.8, so the first panel gets 1.4 * 600 / 3.8, rounded to 221.
        float shares = 0.0f;
        for (auto* panel : visible)
            shares += (float) panel->getWeight() + 0.4f;
        const float T = (float) (rowArea.getWidth() - 10 * ((int) visible.size() - 1));

        for (size_t k = 0; k < visible.size(); ++k)
        {
            const int leftWidth = rowArea.getWidth();
            // The last panel takes the remainder, so rounding leaves no hole at the right edge:
            // 610 - 221 - 10 = 379 in the example above.
            int width = k + 1 == visible.size()
                            ? leftWidth
                            : (int) std::nearbyint (((float) visible[k]->getWeight() + 0.4f) * T / shares);
            width = juce::jmax (juce::jmin (width, leftWidth), 0);
            visible[k]->setBounds (rowArea.removeFromLeft (width));
            rowArea.removeFromLeft (juce::jmin (10, rowArea.getWidth()));
        }
    }
}
