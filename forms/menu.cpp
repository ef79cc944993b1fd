/*
 * Finds items by a depth-first walk of the tree and clicks the hit. Changes in the tree come in
 * through MenuChanged, which passes them to OnChange unless the menu is being destroyed.
 */
#include "forms/menu.h"

namespace {

// Tests each sub-item before its own sub-items, so the first match in tree order wins; the
// starting item itself is not tested.
TMenuItem* FindIn(TMenuItem* item, unsigned value, TMenu::TFindItemKind kind) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* sub = item->Items(i);
        bool hit = kind == TMenu::TFindItemKind::fkCommand
                       ? sub->Command() == value
                       : (sub->ShortCut == value && sub->IsShortCutTarget());
        if (hit) return sub;
        if (TMenuItem* deeper = FindIn(sub, value, kind)) return deeper;
    }
    return nullptr;
}

} // namespace

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {
    items_->menu_ = this;
}

TMenu::~TMenu() {
    BeforeDestruction();
}

void TMenu::BeforeDestruction() {
    if (items_) {
        TMenuItem* root = items_;
        items_ = nullptr;
        // With this link cut, items leaving the tree during the free no longer reach MenuChanged.
        root->menu_ = nullptr;
        TComponent::Free(root);
    }
    TComponent::BeforeDestruction();
}

TMenuItem* TMenu::FindItem(unsigned value, TFindItemKind kind) const {
    // Zero means no command or no shortcut, so searching for it could hit an item that merely has
    // no shortcut.
    if (!items_ || value == 0) return nullptr;
    return FindIn(items_, value, kind);
}

bool TMenu::DispatchCommand(std::uint16_t command) {
    TMenuItem* item = FindItem(command, TFindItemKind::fkCommand);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenu::IsShortCut(TShortCut shortcut) {
    TMenuItem* item = FindItem(shortcut, TFindItemKind::fkShortCut);
    if (!item) return false;
    item->Click();
    return true;
}

void TMenu::SetAutoHotkeys(TMenuAutoFlag value) {
    // A menu has no level above it to defer to, so maParent is ignored.
    if (value != maParent) auto_hotkeys_ = value;
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag value) {
    if (value != maParent) auto_line_reduction_ = value;
}

void TMenu::MenuChanged(TMenuItem* source) {
    if (OnChange && !IsDestroying()) OnChange(this, source, false);
}
