/*
 * Keeps a tree of items linked both ways, with a menu link on the root of a menu's tree. Setters
 * that alter a stored value call Changed, which climbs to the root and reports to the menu found
 * there. Radio and default exclusivity is kept by writing the siblings' flags directly, so only
 * the item being set reports. The two Rethink methods rework one level in place and report once at
 * the end. Command identifiers come from a process-wide pool, taken in the constructor and given
 * back in the destructor.
 */
#include "forms/menu_item.h"

#include "forms/menu.h"

#include <algorithm>
#include <bitset>

namespace {

// Command identifiers in use; 0 is never handed out.
std::bitset<65536>& CommandPool() {
    static std::bitset<65536> pool;
    return pool;
}

// Hands out the identifiers in turn rather than the lowest free one, so that a command posted for
// an item freed meanwhile does not reach a new item that took over its identifier.
std::uint16_t UniqueCommand() {
    auto& pool = CommandPool();
    static std::size_t last = 0;
    for (std::size_t tries = 1; tries < pool.size(); ++tries) {
        // Wraps round at the end: after 65535 the first try gives 0, which is skipped, and the
        // second gives 1.
        std::size_t i = (last + tries) % pool.size();
        if (i == 0 || pool[i]) continue;
        pool[i] = true;
        last = i;
        return static_cast<std::uint16_t>(i);
    }
    // No free identifier was found. The item still works in the tree, but TMenu::FindItem rejects
    // 0, so no command reaches it.
    return 0;
}

char16_t Upper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsHotkeyChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

std::u16string StripHotkey(std::u16string_view caption) {
    std::u16string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == cHotkeyPrefix) {
            // A doubled marker yields one character and a lone one is dropped, even at the end:
            // "Save && E&xit" becomes "Save & Exit".
            if (i + 1 < caption.size() && caption[i + 1] == cHotkeyPrefix) {
                out += cHotkeyPrefix;
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

char16_t GetHotkey(std::u16string_view caption) {
    // The bound leaves out a marker in last place, which has no character after it. In "A&&B&c"
    // the pair is skipped as a whole and the result is 'C'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != cHotkeyPrefix) continue;
        if (caption[i + 1] == cHotkeyPrefix) {
            ++i;
            continue;
        }
        return Upper(caption[i + 1]);
    }
    return 0;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(UniqueCommand()) {}

TMenuItem::~TMenuItem() {
    BeforeDestruction();
    if (command_) CommandPool()[command_] = false;
}

void TMenuItem::BeforeDestruction() {
    // Runs twice for a freed item (Free, then the destructor); the second run finds nothing.
    Destroying();
    while (!items_.empty()) TComponent::Free(items_.back());
    // Leaving the parent is what shortens its items_ list, so the freeing loops in
    // BeforeDestruction and Clear depend on it to end.
    if (parent_) parent_->Remove(this);
    TComponent::BeforeDestruction();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    // A menu's root item cannot become a sub-item: the menu holds it as its own, and GetParentMenu
    // reads menu_ from the topmost item only.
    if (!item || item == this || item->menu_) return;
    // Placing an ancestor below its own descendant would make the climbs along parent_ endless.
    for (const TMenuItem* p = this; p; p = p->parent_)
        if (p == item) return; // no cycles
    // Detaching comes before the clamp because it may shorten this very list. The index therefore
    // counts without the item: moving A to 2 in A, B, C gives B, C, A.
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    // A checked radio item that arrives takes the check from its group in the new parent.
    if (item->checked_ && item->radio_item_) item->TurnSiblingsOff();
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    Delete(IndexOf(item));
}

void TMenuItem::Delete(int index) {
    // Also catches the -1 that Remove passes on for an item that is not a sub-item here.
    if (index < 0 || index >= Count()) return;
    TMenuItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    // Reported by the parent, since the detached item no longer has a path to the menu.
    Changed();
}

void TMenuItem::Clear() {
    while (!items_.empty()) TComponent::Free(items_.back());
}

// Searches this level only and ignores markers on both sides, so "Open" finds "&Open".
TMenuItem* TMenuItem::Find(std::u16string_view caption) const {
    std::u16string wanted = StripHotkey(caption);
    for (TMenuItem* item : items_)
        if (SameName(StripHotkey(item->caption_), wanted)) return item;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    return root->menu_;
}

void TMenuItem::Changed() {
    if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
}

void TMenuItem::SetCaption(std::u16string_view value) {
    if (caption_ == value) return;
    caption_ = value;
    Changed();
}

void TMenuItem::TurnSiblingsOff() {
    if (!parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radio_item_ && sibling->group_index_ == group_index_)
            sibling->checked_ = false;
}

void TMenuItem::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    if (value && radio_item_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetRadioItem(bool value) {
    if (radio_item_ == value) return;
    radio_item_ = value;
    if (checked_ && radio_item_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetGroupIndex(std::uint8_t value) {
    if (group_index_ == value) return;
    // The new group must be stored first, as TurnSiblingsOff compares against it; the check is
    // then taken from the radio items of the group joined, not of the one left.
    group_index_ = value;
    if (checked_ && radio_item_) TurnSiblingsOff();
    Changed();
}

void TMenuItem::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Changed();
}

void TMenuItem::SetVisible(bool value) {
    // Cleared even when visibility stays the same: hiding a line that reduction already hid makes
    // it the program's choice, and RethinkLines will not bring it back.
    reduced_ = false;
    if (visible_ == value) return;
    visible_ = value;
    Changed();
}

void TMenuItem::SetDefault(bool value) {
    if (default_ == value) return;
    if (value && parent_)
        for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
    default_ = value;
    Changed();
}

void TMenuItem::SetBreak(TMenuBreak value) {
    if (break_ == value) return;
    break_ = value;
    Changed();
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // Clicking a checked radio item leaves it checked, while other items toggle. OnClick then sees
    // the new state.
    if (AutoCheck) SetChecked(radio_item_ ? true : !checked_);
    if (OnClick) OnClick(this);
}

void TMenuItem::DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state) {
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(this, canvas, rect, state);
    else if (OnDrawItem)
        OnDrawItem(this, canvas, rect, state.Contains(TOwnerDrawStateFlag::odSelected));
}

// Without a handler, width and height keep the values the caller put in.
void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// The nearest item from here upwards with a setting other than maParent decides, then the menu; a
// tree without a menu counts as automatic.
bool TMenuItem::IsAutoHotkeys() const {
    for (const TMenuItem* p = this; p; p = p->parent_) {
        if (p->AutoHotkeys != maParent) return p->AutoHotkeys == maAutomatic;
        if (!p->parent_ && p->menu_) return p->menu_->AutoHotkeys() == maAutomatic;
    }
    return true;
}

bool TMenuItem::IsAutoLineReduction() const {
    for (const TMenuItem* p = this; p; p = p->parent_) {
        if (p->AutoLineReduction != maParent) return p->AutoLineReduction == maAutomatic;
        if (!p->parent_ && p->menu_) return p->menu_->AutoLineReduction() == maAutomatic;
    }
    return true;
}

bool TMenuItem::RethinkHotkeys() {
    if (!IsAutoHotkeys()) return false;
    std::u16string used;
    // Existing accelerators are gathered from the whole level first, so a new one cannot take a
    // letter that a later item already has.
    for (TMenuItem* item : items_)
        if (char16_t key = GetHotkey(item->caption_)) used += key;
    bool changed = false;
    for (TMenuItem* item : items_) {
        // Lines and titled separators ("-" first) take no accelerator.
        if (item->IsLine() || item->caption_.empty() || item->caption_[0] == u'-' ||
            GetHotkey(item->caption_))
            continue;
        const std::u16string& c = item->caption_;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == cHotkeyPrefix) {
                ++i; // "&&" is a literal ampersand
                continue;
            }
            // The first free letter or digit wins, regardless of case: "Save" and "Save As" become
            // "&Save" and "S&ave As".
            if (!IsHotkeyChar(c[i]) || used.find(Upper(c[i])) != std::u16string::npos) continue;
            used += Upper(c[i]);
            item->caption_.insert(i, 1, cHotkeyPrefix);
            changed = true;
            break;
        }
    }
    if (changed) Changed();
    return changed;
}

bool TMenuItem::RethinkLines() {
    if (!IsAutoLineReduction()) return false;
    // A separator shows only between two visible non-separator items. A separator the program
    // hid stays hidden.
    bool changed = false;
    // Writes the fields directly, because SetVisible would clear reduced_ and report each line
    // separately.
    auto set_shown = [&](TMenuItem* line, bool show) {
        if (show == line->visible_ || (show && !line->reduced_)) return;
        line->visible_ = show;
        line->reduced_ = !show;
        changed = true;
    };
    bool content_before = false;
    TMenuItem* pending_line = nullptr;
    for (TMenuItem* item : items_) {
        if (item->IsLine()) {
            if (!item->visible_ && !item->reduced_) continue;
            // A line after content is held back until a visible item follows. For line, A, line,
            // line, B, line only the second line is shown: the first has nothing before it, the
            // third follows a pending line, and the last has nothing after it.
            bool show = content_before && !pending_line;
            if (show)
                pending_line = item;
            else
                set_shown(item, false);
            continue;
        }
        if (!item->visible_) continue;
        if (pending_line) set_shown(pending_line, true);
        pending_line = nullptr;
        content_before = true;
    }
    // No visible item came after this line, so it would end the menu.
    if (pending_line) set_shown(pending_line, false);
    if (changed) Changed();
    return changed;
}
