// The pedalboard's tiles and the content row that places them, draws the cables and takes drops.

#include "views/board/Pedalboard.h"

#include "core/EffectCatalogue.h"
#include "ui/look/LookAndFeel.h"
#include "views/pedals/PedalFace.h"

#include <cmath>

namespace zarnel::ui
{
namespace
{
const fx::EffectInfo* entryAt (int index)
{
    const auto& list = fx::getEffectCatalogue();
    return juce::isPositiveAndBelow (index, (int) list.size()) ? &list[(size_t) index] : nullptr;
}

// Writes the flag on every component below, replacing whatever each had. Children added later are
// not covered until it runs again.
void setClicksDownTree (juce::Component& component, bool takesClicks)
{
    component.setInterceptsMouseClicks (takesClicks, takesClicks);
    for (auto* child : component.getChildren())
        setClicksDownTree (*child, takesClicks);
}

// Marks a drag as a pedal move; mouseDrag writes it in front of the slot, and the drop target
// checks and strips it.
const juce::String dragPrefix ("pedal:");
} // namespace

//==============================================================================
Pedalboard::Tile::Tile (Pedalboard& o, int index, int s) : owner (o), catalogueIndex (index), slot (s)
{
    if (isAmp())
    {
        setTooltip ("Amp + cab: drag to put pedals before or after the amp");
        addChildComponent (ampButton);
        addChildComponent (cabButton);
        ampButton.onClick = [this] { if (owner.onShowAmpPage) owner.onShowAmpPage (0); };
        cabButton.onClick = [this] { if (owner.onShowAmpPage) owner.onShowAmpPage (1); };
    }
    else
    {
        const auto* entry = entryAt (index);
        setTooltip (juce::String (entry != nullptr ? entry->name : "")
                    + ": click to select, then use its knobs and footswitch. Drag the body to move");
        face = std::make_unique<PedalFace> (owner.getTree(), index, true);
        addAndMakeVisible (*face);
        // Deep listening brings the mouse events of the face and its nested controls to the tile
        // too. They arrive in the sender's coordinates, hence the getEventRelativeTo calls in the
        // handlers.
        face->addMouseListener (this, true);
    }
    refreshInteractivity();
}

Pedalboard::Tile::~Tile()
{
    if (face != nullptr)
        face->removeMouseListener (this);
}

// Makes the first click select and only later ones operate controls: while unselected, the face
// lets clicks through to the tile; once selected, its knobs and switches receive them. The amp's
// -1 never equals the -2 for no selection.
void Pedalboard::Tile::refreshInteractivity()
{
    const bool sel = owner.getSelected() == catalogueIndex;
    if (face != nullptr)
        setClicksDownTree (*face, sel);
    ampButton.setVisible (isAmp() && sel);
    cabButton.setVisible (isAmp() && sel);
    ampButton.setInterceptsMouseClicks (sel, sel);
    cabButton.setInterceptsMouseClicks (sel, sel);
    repaint();
}

void Pedalboard::Tile::updateHover (const juce::MouseEvent& e)
{
    // Counting children keeps the hover alive when the pointer crosses from the tile onto a
    // control of the face, which sends an exit.
    const bool over = isMouseOver (true);
    const auto position = e.getEventRelativeTo (this).getPosition();
    if (over == hovered && position == lastMouse)
        return;
    hovered = over;
    lastMouse = position;
    repaint();
}

void Pedalboard::Tile::mouseMove (const juce::MouseEvent& e) { updateHover (e); }
void Pedalboard::Tile::mouseEnter (const juce::MouseEvent& e) { updateHover (e); }
void Pedalboard::Tile::mouseExit (const juce::MouseEvent& e) { updateHover (e); }

// Decides what the press may become. The cross neither selects nor drags; the footswitch, lamp and
// nested controls select but do not drag; the rest of the body does both. A right press is left to
// mouseUp.
void Pedalboard::Tile::mouseDown (const juce::MouseEvent& event)
{
    noDrag = false;
    if (event.mods.isRightButtonDown())
        return;

    const auto e = event.getEventRelativeTo (this);
    if (! isAmp() && getRemoveCross().contains (e.getPosition()))
    {
        noDrag = true;
        return;
    }

    if (face != nullptr)
    {
        if (event.eventComponent == face.get())
        {
            // The face sent this event, so its position compares with the face's rectangles
            // without conversion. On an unselected pedal the tile itself is the sender, so even a
            // press on the footswitch area can start a drag.
            const auto p = event.getPosition();
            if (face->getFootswitchBounds().contains (p) || face->getLedBounds().expanded (6).contains (p))
                noDrag = true;
        }
        else if (event.eventComponent != this && face->isParentOf (event.eventComponent))
        {
            noDrag = true;
        }
    }

    owner.select (catalogueIndex);
}

void Pedalboard::Tile::mouseDrag (const juce::MouseEvent& event)
{
    // Six pixels of travel keep an unsteady click from becoming a drag, and the active check stops
    // later drag events from starting another one.
    if (noDrag || event.mods.isRightButtonDown() || event.getDistanceFromDragStart() < 6 || owner.isDragAndDropActive())
        return;

    auto picture = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    picture.multiplyAllAlphas (0.85f);
    // Keeps the picture under the pointer where it was grabbed: a press at (40, 60) gives the
    // offset (-40, -60).
    const auto offset = -event.getEventRelativeTo (this).getMouseDownPosition();
    // The slot is the tile's index in the chain it was built from; it stays right because a chain
    // change replaces the tiles.
    owner.startDragging (dragPrefix + juce::String (slot), this, juce::ScaledImage (picture, 1.0), false, &offset);
}

// The ids 1 to 3 are matched in handleMenuResult and must change together with it.
juce::PopupMenu Pedalboard::Tile::makeContextMenu() const
{
    juce::PopupMenu menu;
    if (! isAmp())
    {
        menu.addItem (1, owner.isPedalOn (catalogueIndex) ? "Bypass" : "Turn On");
        menu.addItem (2, "Remove");
    }
    menu.addItem (3, "Add Effect...");
    return menu;
}

void Pedalboard::Tile::handleMenuResult (int result)
{
    switch (result)
    {
        case 1:
            if (! isAmp())
                owner.togglePedal (catalogueIndex);
            break;
        case 2:
            // removePedal deletes this tile through the rebuild, so nothing after the call may
            // touch a member.
            if (! isAmp())
                owner.removePedal (catalogueIndex);
            break;
        case 3: owner.showAddMenu(); break;
        default: break;
    }
}

void Pedalboard::Tile::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        auto menu = makeContextMenu();
        menu.setLookAndFeel (&getLookAndFeel());
        juce::Component::SafePointer<Tile> safe (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                            [safe] (int result)
                            {
                                if (safe != nullptr)
                                    safe->handleMenuResult (result);
                            });
        return;
    }

    const auto e = event.getEventRelativeTo (this);
    // Removal needs press and release inside the cross without a drag between, so sliding off it
    // cancels.
    if (! isAmp() && getRemoveCross().contains (e.getPosition()) && ! event.mouseWasDraggedSinceMouseDown()
        && getRemoveCross().contains (e.getMouseDownPosition()))
    {
        juce::Component::SafePointer<Pedalboard> board (&owner);
        const int index = catalogueIndex;
        // Deferred because the removal destroys this tile, which is still handling its mouse
        // event. The callback therefore carries the board and a copied index instead of the tile.
        juce::MessageManager::callAsync ([board, index]
                                         {
                                             if (board != nullptr)
                                                 board->removePedal (index);
                                         });
    }
}

void Pedalboard::Tile::resized()
{
    const int w = getWidth(), h = getHeight();
    if (face != nullptr)
    {
        // The 5 pixel margin leaves room for the selection ring, which paintOverChildren draws
        // within the outer 2.5 pixels.
        face->setBounds (5, 5, juce::jmax (w - 10, 0), juce::jmax (h - 10, 0));
        // The click flags reach only children present at the call, so they are set again after the
        // face's layout.
        refreshInteractivity();
        return;
    }

    // Two buttons share the width inside 14 pixel margins, with a 6 pixel gap: a 181 wide tile
    // leaves 153, so AMP gets 73 and CAB the remaining 74. At height 280 both span y 240 to 266.
    const int a = juce::jmax (w - 28, 0);
    const int bh = juce::jmin (juce::jmax (h - 28, 0), 26);
    const int y = juce::jmax (h - 28, 0) + 14 - bh;
    const int e = juce::jmin ((a - 6) / 2, a);
    const int g = juce::jmin (a - e, 6);
    ampButton.setBounds (14, y, e, bh);
    cabButton.setBounds (14 + e + g, y, a - e - g, bh);
}

void Pedalboard::Tile::drawAmpScrew (juce::Graphics& g, float cx, float cy, float r)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a9098), cx - r, cy - r, juce::Colour (0xff3a3e44), cx + r, cy + r, false));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 0.7f);
    g.setColour (juce::Colour (0xffc4c8ce).withAlpha (0.65f));
    g.drawLine (cx - 0.5f * r, cy, cx + 0.5f * r, cy, 1.0f);
}

void Pedalboard::Tile::drawAmpBlock (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& voiceText)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (x + 2.5f, y + 5.0f, w, h, 10.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3228), y, juce::Colour (0xff1a1612), y + h));
    g.fillRoundedRectangle (r, 10.0f);

    g.setColour (juce::Colour (0xff2a241c));
    g.fillRoundedRectangle (x, y, w, 8.0f, 4.0f);
    // Covers the lower rounded corners of the band, so only its upper ones stay round.
    g.fillRect (x, y + 4.0f, w, 6.0f);

    // Leaves 66 pixels above for the lettering and 30 below: a block 276 high gets a grille of
    // 180. Each jmax stops at 0, so a small tile yields no negative size.
    const juce::Rectangle<float> grille (x + 14.0f, y + 66.0f, juce::jmax (w - 28.0f, 0.0f),
                                         juce::jmax (juce::jmax (juce::jmax (h - 28.0f, 0.0f) - 52.0f, 0.0f) - 16.0f, 0.0f));
    g.setColour (juce::Colour (0xff0e0c0a));
    g.fillRoundedRectangle (grille, 5.0f);
    g.setColour (Palette::accent.withAlpha (0.16f));
    // Rounding down puts each line on whole pixels; steps of 3.5 from y 71 become 71, 74, 78.
    for (float ly = grille.getY() + 3.0f; ly < grille.getBottom() - 2.0f; ly += 3.5f)
        g.fillRect (juce::Rectangle<float> (grille.getX() + 3.0f, std::floor (ly), juce::jmax (grille.getWidth() - 6.0f, 0.0f), 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (grille, 5.0f, 1.0f);

    g.setColour (Palette::accent);
    g.setFont (makeFont (20.0f, true).withExtraKerningFactor (0.14f));
    g.drawText ("AMP", juce::Rectangle<float> (x, 14.0f, w, 22.0f), juce::Justification::centred, false);

    g.setColour (juce::Colour (0xffc8b89a));
    g.setFont (makeFont (10.0f, true).withExtraKerningFactor (0.1f));
    g.drawText ((voiceText + "  +  CAB").toUpperCase(), juce::Rectangle<float> (x, 36.0f, w, 14.0f), juce::Justification::centred, false);

    for (const auto& p : { juce::Point<float> (x + 12.0f, y + 12.0f), juce::Point<float> (x + w - 12.0f, y + 12.0f),
                           juce::Point<float> (x + 12.0f, y + h - 12.0f), juce::Point<float> (x + w - 12.0f, y + h - 12.0f) })
        drawAmpScrew (g, p.x, p.y, 3.4f);

    g.setColour (Palette::accentDim.withAlpha (0.45f));
    g.drawRoundedRectangle (r, 10.0f, 1.3f);
}

void Pedalboard::Tile::paint (juce::Graphics& g)
{
    if (! isAmp())
        return;
    juce::String voice;
    if (auto* parameter = owner.getTree().getParameter ("voice"))
        voice = parameter->getCurrentValueAsText();
    auto r = getLocalBounds().toFloat().reduced (2.0f);
    r.setSize (juce::jmax (r.getWidth(), 0.0f), juce::jmax (r.getHeight(), 0.0f));
    drawAmpBlock (g, r, voice);
}

// Drawn after the children, as the face would cover a ring or cross painted in paint.
void Pedalboard::Tile::paintOverChildren (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (owner.getSelected() == catalogueIndex)
    {
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawRoundedRectangle (1.5f, 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f), 12.0f, 2.0f);
    }
    if (hovered && ! isAmp())
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (w - 27.0f, 9.0f, 18.0f, 18.0f);
        g.setColour (getRemoveCross().contains (lastMouse) ? Palette::danger : juce::Colours::white.withAlpha (0.85f));
        g.setFont (makeFont (15.0f, true));
        g.drawText (juce::String::fromUTF8 ("\xc3\x97"), juce::Rectangle<float> (w - 28.0f, 8.0f, 20.0f, 20.0f),
                    juce::Justification::centred, false);
    }
}

//==============================================================================
Pedalboard::Content::Content (Pedalboard& o) : owner (o) {}

Pedalboard::Content::~Content() = default;

Pedalboard::Tile* Pedalboard::Content::getTile (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) tiles.size()) ? tiles[(size_t) index].get() : nullptr;
}

void Pedalboard::Content::rebuild (const std::vector<int>& chain, int V)
{
    ++rebuilds;
    // Deletes the old tiles, so pointers from getTile do not survive a rebuild.
    tiles.clear();

    const int avail = juce::jmax (V - 36, 1);
    // The tile height is 78 % of the space, raised to 220 and cut at 420, but not above the space
    // itself: V 400 gives avail 364 and T 284, V 200 gives avail 164 and T 164.
    const int t = juce::roundToInt (0.78 * avail);
    const int T = t >= juce::jmin (avail, 220) ? juce::jmin (t, 420) : juce::jmin (avail, 220);
    // Centres the row together with 16 pixels of caption space above it; V 400 and T 284 put it at
    // y 66.
    const int y = (V - T - 16) / 2 + 16;

    // 84 pixels hold the input jack, which ends at 50, and a cable of 34.
    int x = 84;
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const int index = chain[i];
        int width = juce::roundToInt (0.72 * T);
        if (index >= 0)
        {
            const auto preferred = PedalFace::getPreferredSize (index);
            // Scales to T at the face's own proportions: 200 by 400 becomes 142 wide at T 284. A
            // preferred height of 0 would divide by zero, so the amp's width stands in.
            width = preferred.getHeight() > 0 ? juce::roundToInt ((double) preferred.getWidth() * T / preferred.getHeight()) : width;
        }
        auto tile = std::make_unique<Tile> (owner, index, (int) i);
        tile->setBounds (x, y, width, T);
        addAndMakeVisible (*tile);
        tiles.push_back (std::move (tile));
        x += width + 28;
    }

    // x is already 28 past the last tile, so 56 more mirror the 84 on the left. Filling at least
    // the visible width lets clicks on the bare board reach this component.
    setSize (juce::jmax (x + 56, owner.getViewport().getMaximumVisibleWidth()), V);
    insertionSlot = -1;
    repaint();
}

// The first tile whose middle lies right of x gives the slot. With tiles at 84 (204 wide) and 316
// (142 wide) the middles are 186 and 387, so x 100 gives 0, 200 gives 1 and 400 gives 2, the end
// of the row.
int Pedalboard::Content::slotForPosition (int x) const
{
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i]->getX() + tiles[i]->getWidth() / 2 > x)
            return (int) i;
    return (int) tiles.size();
}

void Pedalboard::Content::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;
    if (e.mods.isRightButtonDown())
        owner.showAddMenu();
    else if (! e.mouseWasDraggedSinceMouseDown())
        owner.select (-2);
}

namespace
{
void drawJack (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label)
{
    g.setColour (juce::Colour (0xff2b3039));
    g.fillEllipse (r);
    g.setColour (Palette::controlRaised);
    g.drawEllipse (r, 1.5f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillEllipse (r.reduced (8.0f));
    g.setColour (Palette::textDim);
    g.setFont (makeFont (9.5f, true).withExtraKerningFactor (0.15f));
    g.drawText (label, juce::Rectangle<float> (r.getX() - 10.0f, r.getBottom() + 4.0f, r.getWidth() + 20.0f, 12.0f),
                juce::Justification::centred, false);
}

void drawCable (juce::Graphics& g, float v, float u, float c)
{
    juce::Path cable;
    cable.startNewSubPath (v, c);
    // Control points 6 pixels lower make the cable sag by 4.5 at its middle.
    cable.cubicTo (v + 0.35f * (u - v), c + 6.0f, u - 0.35f * (u - v), c + 6.0f, u, c);
    g.setColour (juce::Colour (0xff0c0d10));
    g.strokePath (cable, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff3d434d));
    g.strokePath (cable, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff7b828d));
    g.fillRoundedRectangle (v - 1.0f, c - 4.0f, 7.0f, 8.0f, 1.5f);
    g.fillRoundedRectangle (u - 6.0f, c - 4.0f, 7.0f, 8.0f, 1.5f);
}
} // namespace

void Pedalboard::Content::paint (juce::Graphics& g)
{
    if (tiles.empty())
        return;

    const auto& first = *tiles.front();
    const auto& last = *tiles.back();
    // All tiles share one y and height, so the first fixes the centre line for the jacks and
    // cables.
    const int c = first.getY() + first.getHeight() / 2;
    const juce::Rectangle<float> in (22.0f, (float) (c - 14), 28.0f, 28.0f);
    const juce::Rectangle<float> out ((float) (last.getRight() + 34), (float) (c - 14), 28.0f, 28.0f);

    std::vector<std::pair<float, float>> spans; // left and right edge of each piece in order
    spans.emplace_back (in.getX(), in.getRight());
    for (const auto& tile : tiles)
        spans.emplace_back ((float) tile->getX(), (float) tile->getRight());
    spans.emplace_back (out.getX(), out.getRight());
    // Joins each piece's right edge to the next one's left; two tiles and two jacks make three
    // cables.
    for (size_t i = 0; i + 1 < spans.size(); ++i)
        drawCable (g, spans[i].second, spans[i + 1].first, (float) c);

    drawJack (g, in, "IN");
    drawJack (g, out, "OUT");

    int k = -1;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i]->isAmp())
            k = (int) i;

    g.setFont (makeFont (9.5f, true).withExtraKerningFactor (0.2f));
    g.setColour (Palette::textDim.withAlpha (0.8f));
    const int captionTop = first.getY() - 18;
    // A caption needs at least one pedal on its side of the amp; k stays -1 without an amp.
    if (k > 0)
        g.drawText ("INTO THE AMP", juce::Rectangle<int>::leftTopRightBottom (first.getX(), captionTop, tiles[(size_t) k - 1]->getRight(), captionTop + 16),
                    juce::Justification::centred, false);
    if (k >= 0 && k + 1 < (int) tiles.size())
        g.drawText ("AFTER THE CAB", juce::Rectangle<int>::leftTopRightBottom (tiles[(size_t) k + 1]->getX(), captionTop, last.getRight(), captionTop + 16),
                    juce::Justification::centred, false);

    if (tiles.size() == 1)
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (12.0f, false));
        g.drawText ("Add pedals with  + Add Effect  (or right-click the board)",
                    juce::Rectangle<float> (out.getRight() + 24.0f, (float) (c - 10), 420.0f, 20.0f), juce::Justification::centredLeft, true);
    }

    if (insertionSlot >= 0)
    {
        // The marker sits in the middle of a 28 pixel gap: left of the tile in that slot, or right
        // of the last tile for the end slot.
        float X = (float) (last.getRight() + 14);
        if (insertionSlot == 0)
            X = (float) (first.getX() - 14);
        else if (insertionSlot < (int) tiles.size())
            X = (float) (tiles[(size_t) insertionSlot]->getX() - 14);
        const float top = (float) (first.getY() - 4), bottom = (float) (first.getY() + first.getHeight() + 4);
        g.setColour (Palette::accent);
        g.fillRoundedRectangle (X - 2.0f, top, 4.0f, bottom - top, 2.0f);
        juce::Path arrow;
        arrow.addTriangle (X - 6.0f, top - 8.0f, X + 6.0f, top - 8.0f, X, top - 1.0f);
        g.fillPath (arrow);
    }
}

//==============================================================================
bool Pedalboard::Content::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString().startsWith (dragPrefix);
}

void Pedalboard::Content::itemDragEnter (const SourceDetails& details)
{
    if (auto* tile = dynamic_cast<Tile*> (details.sourceComponent.get()))
        tile->setAlpha (0.3f);
    itemDragMove (details);
}

void Pedalboard::Content::itemDragMove (const SourceDetails& details)
{
    const int slot = slotForPosition (details.localPosition.x);
    if (slot != insertionSlot)
    {
        insertionSlot = slot;
        repaint();
    }
    auto& viewport = owner.getViewport();
    // autoScroll expects viewport coordinates, while the drag position is in this scrolled
    // content.
    const auto inViewport = viewport.getLocalPoint (this, details.localPosition);
    viewport.autoScroll (inViewport.x, inViewport.y, 40, 12);
}

void Pedalboard::Content::itemDragExit (const SourceDetails& details)
{
    if (auto* tile = dynamic_cast<Tile*> (details.sourceComponent.get()))
        tile->setAlpha (1.0f);
    insertionSlot = -1;
    repaint();
}

void Pedalboard::Content::itemDropped (const SourceDetails& details)
{
    const auto text = details.description.toString();
    const auto number = text.fromFirstOccurrenceOf (dragPrefix, false, false);
    const int to = insertionSlot;
    insertionSlot = -1;
    // A drop that moves nothing keeps the tile, so its opacity is restored here; a real move
    // destroys it in the rebuild.
    if (auto* tile = dynamic_cast<Tile*> (details.sourceComponent.get()))
        tile->setAlpha (1.0f);
    repaint();

    // Only "pedal:" and a slot number in decimal make a move; anything else is ignored.
    if (! text.startsWith (dragPrefix) || number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 6)
        return;
    // The slot is an insertion point, as movePedal expects: "pedal:0" dropped at 2 ends in slot 1.
    // Six digits at most keep the number within int.
    if (to >= 0)
        owner.movePedal (number.getIntValue(), to);
}

} // namespace zarnel::ui
