/*
 * Decides how a menu item behaves from its caption, its state and its flags. The free functions
 * take any framework item, and one that is not a quick item simply has no flags.
 */
#include "menus/quick_menu_item.h"

TQuickMenuItem::TQuickMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}

void TQuickMenuItem::Click() {
    if (RadioItem() && Checked()) return;
    TMenuItem::Click();
}

// With qmfNormalCaption even a caption of "-" is an ordinary item.
bool TQuickMenuItem::IsLine() const {
    return !Flags.Contains(qmfNormalCaption) && TMenuItem::IsLine();
}

bool TQuickMenuItem::IsShortCutTarget() const {
    // An enabled item with qmfClickIfInvisible stays reachable by shortcut whatever the base class
    // says.
    return TMenuItem::IsShortCutTarget() || (Enabled() && Flags.Contains(qmfClickIfInvisible));
}

TQuickMenuItemFlags QuickItemFlags(const TMenuItem* item) {
    const auto* quick = dynamic_cast<const TQuickMenuItem*>(item);
    return quick ? quick->Flags : TQuickMenuItemFlags{};
}

bool IsActivatable(const TMenuItem* item) {
    return item && item->Visible() && item->Enabled() && !item->IsLine() && !IsTitledSeparator(item);
}

bool IsTitledSeparator(const TMenuItem* item) {
    if (!item || QuickItemFlags(item).Contains(qmfNormalCaption)) return false;
    const std::u16string& caption = item->Caption();
    // "-" alone is a line, so the length test leaves it out; "-Tools" is a title.
    return caption.size() > 1 && caption[0] == u'-';
}

bool HasVisibleSubItems(const TMenuItem* item) {
    if (!item) return false;
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible()) return true;
    return false;
}
