/*
 * Draws a menu bar that mirrors the visible top-level items of a popup menu and runs their
 * sub-menus. Rebuild() measures the captions and fills two parallel lists, items and rectangles,
 * which hit-testing and painting share by index. A left click leads to OpenItem(), which stays in
 * a loop while the popup is open; SwitchAt(), called during that time, leaves the next index for
 * the loop to pick up. The items belong to the mirrored menu, so the lists are emptied when it
 * goes.
 */
#include "menus/new_menu.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "menus/quick_popup_menu.h"
#include "render/dib.h"
#include "text/quick_text.h"

#include <algorithm>

TNewMenu::TNewMenu(TComponent* AOwner)
    : TQuickCustomControl(AOwner), FPopup(std::make_unique<TQuickPopupMenu>(nullptr)) {
    SetColor(13091513);
    QuickFont.SetName("P_Normal");
}

TNewMenu::~TNewMenu() {
    // Frees the popup while the item lists still exist; left to the members' own order, the lists
    // would go first.
    FPopup.reset();
}

void TNewMenu::SetMirrorMenu(TPopupMenu* menu) {
    if (menu == FMirror) return;
    FMirror = menu;
    // Asks for a Notification() when the menu is destroyed. A notice from a menu mirrored earlier
    // no longer equals FMirror and is ignored.
    if (menu) menu->FreeNotification(this);
    Rebuild();
}

void TNewMenu::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == FMirror) {
        FMirror = nullptr;
        FItems.clear();
        FRects.clear();
    }
    TQuickCustomControl::Notification(component, operation);
}

void TNewMenu::SetBounds(int left, int top, int width, int height) {
    // Compared before the base call, which changes Width() and Height(). A mere move skips the
    // rebuild and OnResize.
    const bool resized = width != Width() || height != Height();
    TQuickCustomControl::SetBounds(left, top, width, height);
    if (!resized) return;
    Rebuild(); // the items are as high as the bar
    if (OnResize) OnResize(this);
}

void TNewMenu::SetStyle(TNewMenuStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    SetTransparent(value == CS_Transparent);
    Invalidate();
}

TMenuItem* TNewMenu::Item(int index) const {
    return index >= 0 && index < ItemCount() ? FItems[static_cast<std::size_t>(index)] : nullptr;
}

TRect TNewMenu::ItemRect(int index) const {
    return index >= 0 && index < ItemCount() ? FRects[static_cast<std::size_t>(index)] : TRect{};
}

// The right edge is exclusive, so neighbours never share a pixel: with rectangles 0 to 46 and 46
// to 102, X = 46 belongs to the second item.
int TNewMenu::ItemAt(TPoint client) const {
    if (client.Y < 0 || client.Y >= Height()) return -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (client.X >= FRects[static_cast<std::size_t>(i)].Left &&
            client.X < FRects[static_cast<std::size_t>(i)].Right)
            return i;
    return -1;
}

// Hidden items and lines are left out, so an index in the bar can differ from the index in the
// menu. With a padding of 8, captions 30 and 40 wide give 0 to 46 and 46 to 102.
void TNewMenu::Rebuild() {
    FItems.clear();
    FRects.clear();
    if (!FMirror) return;
    const int pad = DispMetrics::Main.ScaleInt(8);
    int x = 0;
    for (int i = 0; i < FMirror->Items()->Count(); ++i) {
        TMenuItem* item = FMirror->Items()->Items(i);
        if (!item->Visible() || item->IsLine()) continue;
        std::int32_t w = 0, h = 0;
        QuickFont.MeasureTextInt(StripHotkey(item->Caption()), w, h, GLY_LEFT | GLY_TOP);
        FItems.push_back(item);
        FRects.push_back(TRect{x, 0, x + w + 2 * pad, Height()});
        x += w + 2 * pad;
    }
    Invalidate();
}

void TNewMenu::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TQuickCustomControl::MouseDown(button, shift, x, y);
    if (button == mbLeft) OpenItem(ItemAt(TPoint{x, y}));
}

void TNewMenu::OpenItem(int index) {
    // The menu's captions or visibility may have changed since the last build, so the lists are
    // renewed before the index is used.
    Rebuild();
    // PopupItem() returns when the menu has closed. If SwitchAt() stored 2 meanwhile, the loop
    // goes on with item 2; otherwise FSwitchTo is still -1, Item() gives null and the loop ends. A
    // click beside the items arrives as -1 and opens nothing.
    while (TMenuItem* item = Item(index)) {
        FOpen = index;
        FSwitchTo = -1;
        Invalidate();
        if (OnPopup) OnPopup(item);
        const TRect r = ItemRect(index);
        const TPoint below = ClientToScreen(TPoint{r.Left, Height()});
        // A click on the bar only closes the menu.
        FPopup->SetPopupComponent(this);
        FPopup->PopupItem(item, below.X, below.Y, this);
        index = FSwitchTo;
    }
    FOpen = -1;
    Invalidate();
}

// Only records the wish: the loop in OpenItem() reads it after the current menu has closed, so on
// true the caller has to see that it closes.
bool TNewMenu::SwitchAt(TPoint screen) {
    const int index = ItemAt(ScreenToClient(screen));
    if (index < 0 || index == FOpen) return false;
    FSwitchTo = index;
    return true;
}

void TNewMenu::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    if (FStyle == CS_OwnerDraw) {
        if (OnPaint) OnPaint(this);
        return;
    }
    TRect all = Rect(0, 0, Width(), Height());
    if (FStyle != CS_Transparent && dib->ClipRect(all)) dib->FillRectAlpha(all, ColorToPixel(Color()), 256);
    if (FStyle == CS_Sober) {
        TRect line{0, Height() - 1, Width(), Height()};
        if (dib->ClipRect(line)) dib->FillRectAlpha(line, ColorToPixel(AddBrightness(Color(), -64)), 256);
    }
    for (int i = 0; i < ItemCount(); ++i) {
        TRect r = FRects[static_cast<std::size_t>(i)];
        const bool open = i == FOpen;
        if (open && dib->ClipRect(r)) dib->FillRectAlpha(r, ColorToPixel(ExtraColor), 256);
        // ClipRect may have cut r to the visible part, so the full rectangle is fetched again;
        // otherwise the caption would be centred in the cut one.
        r = FRects[static_cast<std::size_t>(i)];
        TQuickTextRect tr{static_cast<double>(r.Left), 0, static_cast<double>(r.Right),
                          static_cast<double>(Height())};
        // The open item's text uses the same brightening of 136 as the hot text of the popup's
        // scheme. The others are black, or grey when disabled.
        const TColor text = open ? AddBrightness(ExtraColor, 136)
                                 : (FItems[static_cast<std::size_t>(i)]->Enabled() ? 0 : 0x808080);
        DrawQuickText(*dib, QuickFont, StripHotkey(FItems[static_cast<std::size_t>(i)]->Caption()), tr,
                      GLY_HCENTER | GLY_VCENTER | GLY_CLIP, TextPixelColor(text), 256);
    }
}
