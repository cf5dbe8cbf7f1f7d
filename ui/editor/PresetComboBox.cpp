/*
 * Keeps the preset lines twice, once as the combo box's own items and once as entries that also
 * know headings, dividers and user presets. The add methods and clearEntries() change both, so the
 * lines must go through them to stay in step. showPopup() builds a fresh menu from the entries and
 * turns the chosen row into a selected id, which reaches the box's listeners asynchronously. User
 * presets get a row component of their own that either triggers the item or, on its cross, closes
 * the menu and posts a removal request to onRemoveUserPreset.
 */
#include "ui/editor/PresetComboBox.h"

#include "ui/look/LookAndFeel.h"

using Palette = zarnel::ui::Palette;

void PresetComboBox::clearEntries()
{
    entries.clear();
    // Emptying the box sends no change message, so a rebuild of the list is not taken for a choice
    // by the user.
    clear (juce::dontSendNotification);
}

void PresetComboBox::addPresetItem (const juce::String& text, int id, bool isUserPreset)
{
    // The box's own item lets setSelectedId() find the id and show its text. The id must not be 0,
    // which a ComboBox uses for no selection.
    addItem (text, id);
    entries.push_back ({ id, text, false, false, isUserPreset });
}

void PresetComboBox::addHeading (const juce::String& text)
{
    addSectionHeading (text);
    entries.push_back ({ 0, text, true, false, false });
}

void PresetComboBox::addDivider()
{
    addSeparator();
    entries.push_back ({ 0, {}, false, true, false });
}

juce::PopupMenu PresetComboBox::buildMenu()
{
    // A box showing a text of its own has no selected id, so the mark falls back to the preset
    // last loaded.
    int current = getSelectedId();
    if (current <= 0)
        current = currentPresetId;

    juce::PopupMenu menu;
    for (const auto& entry : entries)
    {
        if (entry.isDivider)
            menu.addSeparator();
        else if (entry.isHeading)
            menu.addSectionHeader (entry.text);
        else if (entry.isUserPreset)
        {
            // The removal goes through a safe pointer: the box may be gone before the posted
            // request runs.
            juce::Component::SafePointer<PresetComboBox> safe (this);
            // User presets are numbered from 1000: id 1003 is index 3.
            const int index = entry.id - 1000;
            auto remove = [safe, index]
            {
                if (safe != nullptr && safe->onRemoveUserPreset)
                    safe->onRemoveUserPreset (index);
            };
            juce::PopupMenu::Item item (entry.text);
            item.itemID = entry.id;
            // The menu item holds the row by reference count, so it is not deleted here.
            item.customComponent = new UserPresetItem (entry.text, entry.id == current, remove);
            menu.addItem (item);
        }
        else
        {
            menu.addItem (entry.id, entry.text, true, entry.id == current);
        }
    }
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void PresetComboBox::showPopup()
{
    if (! isEnabled())
        return;

    int current = getSelectedId();
    if (current <= 0)
        current = currentPresetId;

    auto menu = buildMenu();
    juce::Component::SafePointer<PresetComboBox> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withItemThatMustBeVisible (current)
                            .withInitiallySelectedItem (current)
                            .withMinimumWidth (getWidth())
                            .withMaximumNumColumns (1)
                            .withStandardItemHeight (28),
                        [safe] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            // An own showPopup() has to report the end of the menu itself; without
                            // this the box would go on treating its pop-up as open.
                            safe->hidePopup();
                            // A result of 0 means the menu was closed without a choice.
                            if (result > 0)
                                safe->setSelectedId (result, juce::sendNotificationAsync);
                        });
}

//==============================================================================
UserPresetItem::UserPresetItem (const juce::String& n, bool current, std::function<void()> remove)
    : juce::PopupMenu::CustomComponent (false), name (n), isCurrent (current), onRemove (std::move (remove))
{
}

void UserPresetItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 240;
    idealHeight = 28;
}

juce::Rectangle<int> UserPresetItem::getCrossArea() const
{
    // Painting and the mouse handlers share this area, so the drawn cross and the clickable one
    // stay together. It covers the full row height.
    const int aw = juce::jmin (getWidth(), 28);
    return { getWidth() - aw, 0, aw, getHeight() };
}

void UserPresetItem::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (isItemHighlighted())
    {
        g.setColour (Palette::accentDim.withAlpha (0.45f));
        g.fillRect (getLocalBounds());
    }
    if (isCurrent)
    {
        g.setColour (Palette::accent);
        g.fillEllipse (11.5f, (float) h / 2.0f - 2.5f, 5.0f, 5.0f);
    }
    g.setColour (Palette::text);
    g.setFont (zarnel::ui::makeFont (14.0f, false));
    // The width leaves 26 pixels for the dot on the left and 28 for the cross on the right: 186 in
    // a row of 240.
    g.drawText (name, juce::Rectangle<int> (26, 0, w - 54, h), juce::Justification::centredLeft, true);

    const auto area = getCrossArea();
    const float x0 = (float) area.getX() + 9.0f, y0 = 9.0f;
    // With 9 pixels clear on each side, the 28 pixel square leaves a cross of 10 by 10. The lower
    // bound of 0 stops it from turning inside out in a tiny row.
    const float dx = (float) juce::jmax (area.getWidth() - 18, 0), dy = (float) juce::jmax (h - 18, 0);
    g.setColour (crossHovered ? Palette::danger : Palette::textDim);
    g.drawLine (x0, y0, x0 + dx, y0 + dy, 1.4f);
    g.drawLine (x0, y0 + dy, x0 + dx, y0, 1.4f);
}

void UserPresetItem::mouseMove (const juce::MouseEvent& e)
{
    const bool over = getCrossArea().contains (e.getPosition());
    // Repaints only when the pointer crosses the edge of the cross area, not on each move.
    if (over == crossHovered)
        return;
    crossHovered = over;
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void UserPresetItem::mouseExit (const juce::MouseEvent&)
{
    if (! crossHovered)
        return;
    crossHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void UserPresetItem::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    if (! getCrossArea().contains (e.getPosition()))
    {
        // The base class was told not to trigger the row automatically, so a click on the name has
        // to do it here.
        triggerMenuItem();
        return;
    }
    // Dismissing the menus can delete this row, so the callback is copied first and no member is
    // used afterwards. Posting it lets the menu close before the preset list changes.
    auto remove = onRemove;
    juce::PopupMenu::dismissAllActiveMenus();
    if (remove)
        juce::MessageManager::callAsync (remove);
}
