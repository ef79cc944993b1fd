// Menu items: a tree of captions with check marks, radio groups, shortcuts and a command
// identifier each. A parent item frees its sub-items; an item freed on its own leaves its parent.
// The click runs auto-check first (a radio item becomes checked and unchecks the radio items of
// its group in the same parent), then OnClick.
#pragma once

#include "forms/component.h"
#include "forms/set.h"
#include "util/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class TCanvas;
class TMenu;
class TMenuItem;

using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };
using enum TMenuBreak;

enum class TMenuAutoFlag { maAutomatic, maManual, maParent };
using enum TMenuAutoFlag;

enum class TOwnerDrawStateFlag {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

using TMenuDrawItemEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = TEvent<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

constexpr char16_t cHotkeyPrefix = u'&';
inline const std::u16string cLineCaption = u"-";

// The caption without its "&" markers ("&&" stands for one "&").
std::u16string StripHotkey(std::u16string_view caption);
// The accelerator character (the one after a single "&"), or 0.
char16_t GetHotkey(std::u16string_view caption);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    void BeforeDestruction() override;

    // The tree.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    int IndexOf(const TMenuItem* item) const;
    int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index); // detaches without freeing
    void Clear();           // frees every sub-item
    TMenuItem* Find(std::u16string_view caption) const;
    // The menu at the root of this item's tree, if any.
    TMenu* GetParentMenu() const;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool RadioItem() const { return radio_item_; }
    void SetRadioItem(bool value);
    std::uint8_t GroupIndex() const { return group_index_; }
    void SetGroupIndex(std::uint8_t value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool Default() const { return default_; }
    void SetDefault(bool value);
    TMenuBreak Break() const { return break_; }
    void SetBreak(TMenuBreak value);

    bool AutoCheck = false;
    std::u16string Hint;
    TShortCut ShortCut = scNone;
    int ImageIndex = -1;
    int HelpContext = 0;
    TMenuAutoFlag AutoHotkeys = maParent;
    TMenuAutoFlag AutoLineReduction = maParent;

    // Unique in the process while the item lives; posted menu commands carry it.
    std::uint16_t Command() const { return command_; }

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

    virtual void Click();
    virtual bool IsLine() const { return caption_ == cLineCaption; }
    // Whether the item answers shortcut dispatch.
    virtual bool IsShortCutTarget() const { return visible_ && enabled_; }
    virtual void DrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state);
    virtual void MeasureItem(TCanvas* canvas, int& width, int& height);

    // Hotkey and separator upkeep for this level when the effective settings are automatic;
    // each returns whether anything changed.
    bool RethinkHotkeys();
    bool RethinkLines();
    bool IsAutoHotkeys() const;
    bool IsAutoLineReduction() const;

private:
    friend class TMenu;
    void TurnSiblingsOff();
    void Changed();

    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr; // set on a menu's root item
    std::u16string caption_;
    bool checked_ = false;
    bool radio_item_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    std::uint8_t group_index_ = 0;
    TMenuBreak break_ = mbNone;
    std::uint16_t command_ = 0;
    // Hidden by line reduction, not by the program: only such a line is shown again.
    bool reduced_ = false;
};
