// The pedalboard: its chain model and edits, the header with the add button and the board frame.

#include "views/board/Pedalboard.h"

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "views/pedals/PedalFace.h"

#include <algorithm>
#include <cmath>

namespace zarnel::ui
{
namespace
{
const std::vector<fx::EffectInfo>& catalogue()
{
    return fx::getEffectCatalogue();
}

// Also screens out the amp's -1 and the -2 for no selection, so callers may index the catalogue
// after it.
bool inCatalogue (int index)
{
    return juce::isPositiveAndBelow (index, (int) catalogue().size());
}

/** Sets a parameter inside its own change gesture; a missing parameter is skipped. */
void writeParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float normalised)
{
    if (auto* parameter = tree.getParameter (id))
    {
        // The gesture pair lets the host take the write as one complete user edit, for example
        // when recording automation.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}
} // namespace

Pedalboard::Pedalboard (juce::AudioProcessorValueTreeState& t) : tree (t)
{
    addButton.getProperties().set ("accent", true);
    addButton.setTooltip ("Add a pedal to the chain");
    addButton.onClick = [this] { showAddMenu(); };
    addAndMakeVisible (addButton);

    content = std::make_unique<Content> (*this);
    viewport.setViewedComponent (content.get(), false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (8);
    addAndMakeVisible (viewport);
}

Pedalboard::~Pedalboard()
{
    // The content is declared after the viewport and is destroyed first, so it is detached while
    // both still exist.
    viewport.setViewedComponent (nullptr, false);
}

// A lower rank stands nearer the input within its section. Category 4 and codes not listed share
// the middle rank 5.
int Pedalboard::categoryRank (int category)
{
    switch (category)
    {
        case 9: return 0;
        case 0: return 1;
        case 2: return 2;
        case 3: return 3;
        case 1: return 4;
        case 5: return 6;
        case 8: return 7;
        case 6: return 8;
        case 7: return 9;
        default: return 5;
    }
}

bool Pedalboard::isPedalOn (int index) const
{
    if (! inCatalogue (index))
        return false;
    auto* value = tree.getRawParameterValue (catalogue()[(size_t) index].enableParamId);
    return value != nullptr && value->load() >= 0.5f;
}

void Pedalboard::setEnable (int index, float value)
{
    if (inCatalogue (index))
        writeParameter (tree, catalogue()[(size_t) index].enableParamId, value);
}

void Pedalboard::rebuildTiles()
{
    // The viewport's view height is cut to the content's own height, so the room it offers is
    // asked for; a row that brings the scroll bar in is built again for the smaller room.
    const int height = viewport.getMaximumVisibleHeight();
    content->rebuild (chain, height);
    if (viewport.getMaximumVisibleHeight() != height)
        content->rebuild (chain, viewport.getMaximumVisibleHeight());
    // The next refreshIfChanged then finds a difference and repaints, unless its own text is empty
    // too: no chain entries and no "voice" parameter.
    signature.clear();
}

//==============================================================================
void Pedalboard::setChain (const std::vector<int>& incoming)
{
    std::vector<int> cleaned;
    bool dropped = false;
    for (const int entry : incoming)
    {
        // Negative entries are kept as they are. An index beyond the catalogue just disappears,
        // while a known effect barred from the chain also sets dropped, so that the owner hears of
        // the shortened chain.
        if (entry < 0)
            cleaned.push_back (entry);
        else if (inCatalogue (entry))
        {
            if (catalogue()[(size_t) entry].inChain)
                cleaned.push_back (entry);
            else
                dropped = true;
        }
    }

    // An unchanged chain keeps its tiles. After a change the rebuild comes first, so a select that
    // clears a vanished entry refreshes the new tiles.
    if (cleaned != chain)
    {
        chain = cleaned;
        rebuildTiles();
        if (selected != -2 && std::find (chain.begin(), chain.end(), selected) == chain.end())
            select (-2);
    }

    if (dropped && onChainChanged)
        onChainChanged (chain);
}

void Pedalboard::select (int index)
{
    if (index == selected)
        return;
    // Stored before the tiles are refreshed, because each compares its own index with getSelected.
    selected = index;
    for (int i = 0; i < content->getNumTiles(); ++i)
        content->getTile (i)->refreshInteractivity();
    if (onSelect)
        onSelect (index);
}

// Packs the displayed state into one string and repaints only if it differs from the last. A pedal
// that is on with values 0.25 and 0.5 gives "1,50,100"; 0.5 moving to 0.502 still rounds to 100
// and repaints nothing.
void Pedalboard::refreshIfChanged()
{
    juce::String text;
    for (const int entry : chain)
    {
        if (! inCatalogue (entry))
        {
            text << "0";
            continue;
        }
        text << (isPedalOn (entry) ? "1" : "0");
        for (const auto& param : catalogue()[(size_t) entry].params)
            if (auto* value = tree.getRawParameterValue (param.id))
                text << "," << juce::roundToInt (value->load() * 200.0f);
    }
    if (auto* voice = tree.getRawParameterValue ("voice"))
        text << juce::roundToInt (voice->load());

    if (text == signature)
        return;
    signature = text;
    ++valueRepaints;
    for (int i = 0; i < content->getNumTiles(); ++i)
        content->getTile (i)->repaint();
}

void Pedalboard::chainChanged()
{
    rebuildTiles();
    if (onChainChanged)
        onChainChanged (chain);
}

void Pedalboard::addPedal (int index)
{
    // A catalogue index may be added only once, since removal and selection find a pedal by its
    // index alone.
    if (! inCatalogue (index) || ! catalogue()[(size_t) index].inChain
        || std::find (chain.begin(), chain.end(), index) != chain.end())
        return;

    const auto& entry = catalogue()[(size_t) index];
    // getDefaultValue is already normalised, as writeParameter expects. Switching on comes last,
    // so nothing in the reset can leave the new pedal off.
    for (const auto& param : entry.params)
        if (auto* parameter = tree.getParameter (param.id))
            writeParameter (tree, param.id, parameter->getDefaultValue());
    setEnable (index, 1.0f);

    // With the amp at slot 2 of 5, a preAmp effect gets the section [0, 2) and others get [3, 5).
    // Without an amp, a preAmp effect may use the whole row and others go to its end.
    const auto ampAt = std::find (chain.begin(), chain.end(), -1);
    const int length = (int) chain.size();
    int first = 0, last = length; // the section is [first, last)
    if (ampAt != chain.end())
    {
        const int a = (int) (ampAt - chain.begin());
        if (entry.preAmp)
            last = a;
        else
            first = a + 1;
    }
    else if (! entry.preAmp)
    {
        first = last = length;
    }

    const int rank = categoryRank ((int) entry.category);
    // Lands behind the last section entry of equal or lower rank. For ranks 1 and 4 in slots 0 and
    // 1, a newcomer of rank 2 takes slot 1, between them; with no such entry it goes to the
    // section's start.
    int position = first;
    for (int p = first; p < last; ++p)
        if (inCatalogue (chain[(size_t) p]) && categoryRank ((int) catalogue()[(size_t) chain[(size_t) p]].category) <= rank)
            position = p + 1;

    chain.insert (chain.begin() + position, index);
    rebuildTiles();
    if (onChainChanged)
        onChainChanged (chain);
    select (index);

    if (auto* tile = content->getTile (position))
    {
        const int maxX = juce::jmax (content->getWidth() - viewport.getWidth(), 0);
        // Centres the new tile as far as the row allows: a 200 wide tile at 700 in a 600 wide view
        // asks for 500, which a 1000 wide content limits to 400.
        const int x = tile->getX() + tile->getWidth() / 2 - viewport.getWidth() / 2;
        viewport.setViewPosition (juce::jlimit (0, maxX, x), 0);
    }
}

// Takes the pedal off the board and switches it off, as its parameters outlive the tile. The amp
// is refused. chainChanged destroys the pedal's tile, so a tile calling this must not use itself
// afterwards.
void Pedalboard::removePedal (int index)
{
    const auto at = std::find (chain.begin(), chain.end(), index);
    if (index < 0 || at == chain.end())
        return;
    chain.erase (at);
    setEnable (index, 0.0f);
    if (selected == index)
        select (-2);
    chainChanged();
}

// The target is an insertion slot counted before the removal, so from and from + 1 both mean no
// move. Moving slot 0 to 3 in {4, -1, 7, 2} erases the 4, lowers the target to 2 and gives {-1, 7,
// 4, 2}.
void Pedalboard::movePedal (int from, int to)
{
    const int length = (int) chain.size();
    if (! juce::isPositiveAndBelow (from, length) || to == from || to == from + 1)
        return;
    const int entry = chain[(size_t) from];
    chain.erase (chain.begin() + from);
    if (to > from)
        --to;
    to = juce::jlimit (0, length - 1, to);
    chain.insert (chain.begin() + to, entry);
    chainChanged();
}

void Pedalboard::togglePedal (int index)
{
    if (! inCatalogue (index))
        return;
    setEnable (index, isPedalOn (index) ? 0.0f : 1.0f);
    refreshIfChanged();
}

//==============================================================================
juce::PopupMenu Pedalboard::makeAddMenu() const
{
    juce::PopupMenu menu;
    for (int category = 0; category <= 8; ++category)
    {
        bool headed = false;
        for (int i = 0; i < (int) catalogue().size(); ++i)
        {
            const auto& entry = catalogue()[(size_t) i];
            if ((int) entry.category != category || ! entry.inChain)
                continue;
            if (! headed)
            {
                menu.addSectionHeader (fx::categoryName (category));
                headed = true;
            }
            const bool present = std::find (chain.begin(), chain.end(), i) != chain.end();
            juce::PopupMenu::Item item (entry.name);
            // A menu returns 0 when dismissed, so index 0 needs the id 1.
            item.itemID = i + 1;
            item.isTicked = present;
            item.isEnabled = ! present;
            item.colour = present ? Palette::textDim : PedalFace::categoryColour (category).brighter (0.3f);
            menu.addItem (item);
        }
    }
    return menu;
}

void Pedalboard::showAddMenu()
{
    auto menu = makeAddMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu outlasts this call, and the board may be gone when an answer arrives.
    juce::Component::SafePointer<Pedalboard> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&addButton).withMinimumWidth (200),
                        [safe] (int result)
                        {
                            if (safe != nullptr && result > 0)
                                safe->addPedal (result - 1);
                        });
}

//==============================================================================
void Pedalboard::resized()
{
    const int W = getWidth(), H = getHeight();
    const int strip = juce::jmin (H, 30);
    const int bx = W >= 126 ? W - 126 : (W - 126) / 2;
    addButton.setBounds (bx, (strip - 28) / 2, 126, 28);

    const int rest = H - strip;
    const int gap = juce::jmin (rest, 6);
    // Two pixels inside the board frame that paint draws: at height 300 it runs from y 38 to 298.
    viewport.setBounds (2, strip + gap + 2, juce::jmax (W - 4, 0), juce::jmax (rest - gap - 4, 0));
    rebuildTiles();
}

void Pedalboard::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int strip = juce::jmin (H, 30), left = juce::jmin (W, 110);

    g.setColour (Palette::accent);
    g.setFont (makeFont (11.0f, true).withExtraKerningFactor (0.14f));
    g.drawText ("PEDALBOARD", juce::Rectangle<int> (4, 0, juce::jmax (left - 4, 0), strip), juce::Justification::centredLeft, false);

    const auto dot = juce::String::fromUTF8 ("\xc2\xb7");
    const juce::String hint = "Click a pedal to select it  " + dot + "  then use its knobs and footswitch  " + dot
                              + "  drag the body to reorder";
    g.setColour (Palette::textDim);
    g.setFont (makeFont (11.5f, false));
    g.drawText (hint, juce::Rectangle<int> (left, 0, juce::jmax (W - left - 140, 0), strip), juce::Justification::centredLeft, true);

    // The half pixel offset puts the one pixel outline on pixel centres.
    const juce::Rectangle<float> board (0.5f, 36.5f, (float) juce::jmax (W - 1, 0),
                                        (float) juce::jmax (juce::jmax (H - 36, 0) - 1, 0));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a1c20), board.getY(), juce::Colour (0xff101215), board.getBottom()));
    g.fillRoundedRectangle (board, 8.0f);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (board.toNearestInt());
        g.setColour (juce::Colour (0xff2a2e34).withAlpha (0.35f));
        for (float y = board.getY() + 3.0f; y < board.getBottom(); y += 4.0f)
        {
            const float start = board.getX() + 3.0f + (((int) y) % 2 != 0 ? 2.0f : 0.0f);
            for (float x = start; x < board.getRight(); x += 4.0f)
                g.fillRect (x, y, 1.2f, 1.2f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.drawRoundedRectangle (board.getX() + 3.0f, board.getY() + 3.0f, juce::jmax (board.getWidth() - 6.0f, 0.0f),
                                juce::jmax (board.getHeight() - 6.0f, 0.0f), 6.0f, 2.0f);
    }

    g.setColour (Palette::outline);
    g.drawRoundedRectangle (board, 8.0f, 1.0f);
}

} // namespace zarnel::ui
