// One level of an open quick popup menu: the visible sub-items of one parent item, laid out in
// columns that fit the work area, drawn into a glass form that fades in and out. The menu creates
// one per open level, feeds it pointer and keys from its modal loop and closes it; the window
// owns its layout, painting, the hover glow, the intro slide and the flash of a chosen item.
#pragma once

#include "controls/panels/wp_form.h"
#include "menus/quick_menu_item.h"
#include "menus/quick_menu_prop.h"
#include "menus/quick_scroller.h"

#include <cstdint>
#include <memory>
#include <vector>

class TQuickPopupMenu;

class TQuickPopupMenuWindow : public TBaseGlassForm {
public:
    TQuickPopupMenuWindow(TQuickPopupMenu* menu, TMenuItem* parentItem, int level,
                          const TQuickMenuProp& look);
    ~TQuickPopupMenuWindow() override;

    TQuickPopupMenu* Menu() const { return FMenu; }
    TMenuItem* ParentItem() const { return FParentItem; }
    int Level() const { return FLevel; }
    TQuickMenuProp& Look() { return *FLook; }

    // Measures the items and places the window at a screen point; alignment 0 puts the left edge
    // at X, 1 the right edge at X + 1, 2 the centre at X.
    void Layout(int X, int Y, int alignment);

    struct TItemRec {
        TMenuItem* Item = nullptr;
        TRect Rect; // client coordinates, unscrolled
        int Column = 0;
        float Flash = 0; // 0..1
        float Glow = 0;  // 0..1.75 scale
        TQuickMenuItemFlags Flags;
        bool Activatable = false;
        std::uint8_t Separator = 0; // 0 none, 1 line, 2 titled
    };
    struct TColumn {
        int First = 0;
        int Width = 0;
        int Gap = 0;
    };
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    const TItemRec& ItemRec(int index) const { return FItems[static_cast<std::size_t>(index)]; }
    TMenuItem* Item(int index) const;
    int IndexOf(const TMenuItem* item) const;
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    const TColumn& Column(int index) const { return FColumns[static_cast<std::size_t>(index)]; }
    // The item rectangle on the screen, scroll offset applied.
    TRect ScreenItemRect(int index) const;
    void RefreshActivatable(int index);

    int HotIndex() const { return FHot; }
    TMenuItem* HotItem() const { return Item(FHot); }
    // Makes an item hot (-1: none).
    void Select(int index, bool scroll, bool notify);
    // The item under a client point, -1 when none.
    int ItemAt(TPoint client) const;
    int SubMenuIndex() const { return FSubMenuIndex; }
    void SetSubMenuIndex(int index);
    int InitialHot() const { return FInitialHot; }

    bool ScrollBarVisible() const { return FScrollBarVisible; }
    TNumBar* ScrollBar() const { return FScrollBar; }
    // Handlers of the scroll bar: the columns follow its position; its knob is a quarter track.
    void ScrollBarChange(TObject* sender);
    void ScrollBarSetKnobWidth(TObject* sender, int& knobWidth);
    int ScrollOffset() const { return FScrollOffset; }
    int ScrollMax() const { return FScrollMax; }
    void SetScrollOffset(int offset);
    // Moves the hot item n items and the pointer with it.
    void ScrollByItems(int n);
    bool GutterVisible() const { return FShowGutter; }
    bool ArrowsVisible() const { return FShowArrows; }
    float Intro() const { return FIntro; }

    // Opacity the window fades to (at once unless transparency mode 2 and the clock runs).
    void SetTargetOpacity(std::uint8_t opacity);
    std::uint8_t Opacity() const { return FOpacity; }
    // Starts from nothing when the opacity is animated.
    void StartFadeIn();
    std::uint8_t TargetOpacity() const { return FTargetOpacity; }

    // The chosen-item flash: the row stays on the screen and fades out after the menu closed.
    // False when it cannot run; the window then closes with the menu.
    bool Flash(int index);
    bool Flashing() const { return FFlashing; }

    // The clock callback of the window: glow, flash, intro and opacity.
    void AnimTick(TObject* sender);
    void Paint() override;
    void PaintItem(TDIB& dib, int index);
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Measure(int index, int& width, int& height);
    void InvalidateItem(int index);
    void StartMoving(int index);
    void FlashTick();

    TQuickPopupMenu* FMenu;
    TMenuItem* FParentItem;
    int FLevel;
    std::unique_ptr<TQuickMenuProp> FLook;
    std::vector<TItemRec> FItems;
    std::vector<TColumn> FColumns;
    std::vector<int> FMoving;
    int FHot = -1;
    int FSubMenuIndex = -1;
    int FInitialHot = -1;
    int FIconWidth = 0;
    int FScrollOffset = 0;
    int FScrollMax = 0;
    TNumBar* FScrollBar = nullptr; // a child control, owned by the window
    int FScrollBarHeight = 0;
    bool FScrollBarVisible = false;
    bool FShowGutter = true;
    bool FShowArrows = true;
    float FIntro = 0;
    double FC750 = 0, FC300 = 0, FC200 = 0;
    std::uint8_t FOpacity = 255;
    std::uint8_t FTargetOpacity = 255;
    bool FOnClock = false;
    bool FFlashing = false;
    int FFlashTicks = 0;
    std::uint8_t FFlashStartOpacity = 255;
    TRect FFlashRect;
};
