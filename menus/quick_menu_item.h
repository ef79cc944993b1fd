// The item of a quick popup menu: the framework's menu item with a few flags that the menu
// window and the modal loop read. An item is activatable when it is visible, enabled and not a
// line; a caption of exactly "-" is a line, a longer one that starts with "-" a titled separator.
#pragma once

#include "forms/menu_item.h"

#include <cstdint>

enum class TQuickMenuItemFlag : std::uint8_t {
    qmfNormalCaption,    // never a separator, never an accelerator source
    qmfStartEllipsis,    // titles cut at the start
    qmfEndEllipsis,      // titles cut at the end
    qmfClickIfInvisible, // may be triggered (shortcuts) while invisible
    qmfNoAnim,           // no flash when chosen
    qmfHideIfChild,      // shown in the root window only
    qmfDraggable,        // may be dragged out of the menu
    qmfNoClick,          // Enter and mouse release do not activate it
    qmfNoClose           // a right-button, touch or pen activation keeps the menu open
};
using enum TQuickMenuItemFlag;
using TQuickMenuItemFlags = TSet<TQuickMenuItemFlag>;

class TQuickMenuItem : public TMenuItem {
public:
    explicit TQuickMenuItem(TComponent* AOwner);

    TQuickMenuItemFlags Flags;

    // A radio item that is checked already ignores the click.
    void Click() override;
    bool IsLine() const override;
    bool IsShortCutTarget() const override;
};

// Flags of any item (none for a plain framework item).
TQuickMenuItemFlags QuickItemFlags(const TMenuItem* item);
// Visible, enabled, and neither a line nor a title.
bool IsActivatable(const TMenuItem* item);
// A caption that starts with "-" and is longer, on an item that is a line source.
bool IsTitledSeparator(const TMenuItem* item);
// Whether any sub-item is visible.
bool HasVisibleSubItems(const TMenuItem* item);
