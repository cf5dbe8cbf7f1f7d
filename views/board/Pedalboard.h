#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zarnel::ui
{

class PedalFace;

/** The amp designer's pedal chain editor: a header with the add button over a dark board that
    scrolls sideways and shows the chain as tiles. Every edit ends in onChainChanged with the new
    chain (catalogue indices, -1 for the amp and cabinet). */
class Pedalboard : public juce::Component,
                   public juce::DragAndDropContainer
{
public:
    class Tile;
    class Content;

    explicit Pedalboard (juce::AudioProcessorValueTreeState& tree);
    ~Pedalboard() override;

    std::function<void (const std::vector<int>&)> onChainChanged;
    std::function<void (int)> onSelect;
    std::function<void (int)> onShowAmpPage;

    /** Takes a chain from outside, dropping entries that may not stand on the board. */
    void setChain (const std::vector<int>& newChain);
    /** Selects a catalogue index, -1 the amp tile, -2 nothing. */
    void select (int index);
    /** Repaints the tiles when a value they show has changed. */
    void refreshIfChanged();

    void addPedal (int index);
    void removePedal (int index);
    void togglePedal (int index);
    void movePedal (int fromSlot, int toSlot);
    /** Rebuilds the tiles for the chain held and reports the chain. */
    void chainChanged();

    /** Opens the add-effect menu under the add button. */
    void showAddMenu();
    /** The add-effect menu: categories 0..8 with their in-chain entries, id = catalogue index + 1. */
    juce::PopupMenu makeAddMenu() const;

    bool isPedalOn (int index) const;

    /** The order in which a new pedal joins its section, by effect category code. */
    static int categoryRank (int category);

    const std::vector<int>& getChain() const noexcept { return chain; }
    int getSelected() const noexcept { return selected; }
    Content& getContent() noexcept { return *content; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::AudioProcessorValueTreeState& getTree() noexcept { return tree; }
    /** How often the tiles were repainted because the shown values changed. */
    int getValueRepaintCount() const noexcept { return valueRepaints; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setEnable (int index, float value);
    void rebuildTiles();

    juce::AudioProcessorValueTreeState& tree;
    std::vector<int> chain;
    int selected = -2;
    juce::String signature;
    juce::TextButton addButton { "+ Add Effect" };
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    int valueRepaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pedalboard)
};

//==============================================================================
/** One chain entry on the board: a live pedal face, or the amp head with its AMP and CAB buttons. */
class Pedalboard::Tile : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    Tile (Pedalboard& owner, int catalogueIndex, int slot);
    ~Tile() override;

    /** Lets only the selected pedal's face take clicks; shows the amp buttons on the selected amp. */
    void refreshInteractivity();
    void updateHover (const juce::MouseEvent&);

    /** The tile's context menu: "Bypass" / "Turn On" and "Remove" for pedals, then "Add Effect...". */
    juce::PopupMenu makeContextMenu() const;
    /** Runs a result of the context menu (0 does nothing). */
    void handleMenuResult (int result);

    /** The remove cross of a pedal tile. */
    juce::Rectangle<int> getRemoveCross() const noexcept { return { getWidth() - 28, 8, 20, 20 }; }

    int getCatalogueIndex() const noexcept { return catalogueIndex; }
    int getSlot() const noexcept { return slot; }
    bool isAmp() const noexcept { return catalogueIndex < 0; }
    PedalFace* getFace() const noexcept { return face.get(); }
    juce::TextButton& getAmpButton() noexcept { return ampButton; }
    juce::TextButton& getCabButton() noexcept { return cabButton; }
    bool isHovered() const noexcept { return hovered; }

    /** The amp head drawn into an area. */
    static void drawAmpBlock (juce::Graphics&, juce::Rectangle<float> area, const juce::String& voiceText);
    static void drawAmpScrew (juce::Graphics&, float cx, float cy, float radius);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    Pedalboard& owner;
    const int catalogueIndex;
    const int slot;
    bool hovered = false;
    juce::Point<int> lastMouse;
    bool noDrag = false;
    std::unique_ptr<PedalFace> face;
    juce::TextButton ampButton { "AMP" }, cabButton { "CAB" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tile)
};

//==============================================================================
/** The row of tiles inside the board's viewport, with jacks, cables and captions; the drop
    target that turns a dragged tile into a new chain order. */
class Pedalboard::Content : public juce::Component,
                            public juce::DragAndDropTarget
{
public:
    explicit Content (Pedalboard& owner);
    ~Content() override;

    /** Replaces every tile for a chain and a visible height. */
    void rebuild (const std::vector<int>& chain, int viewHeight);

    int getNumTiles() const noexcept { return (int) tiles.size(); }
    Tile* getTile (int index) const noexcept;
    int getInsertionSlot() const noexcept { return insertionSlot; }
    /** How often the tiles were rebuilt. */
    int getRebuildCount() const noexcept { return rebuilds; }

    /** The slot a drag at this x would land in. */
    int slotForPosition (int x) const;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    Pedalboard& owner;
    std::vector<std::unique_ptr<Tile>> tiles;
    int insertionSlot = -1;
    int rebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
};

} // namespace zarnel::ui
