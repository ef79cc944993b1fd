// The popup menu a button opens beside itself: corners flattened on the menu's side, the button
// shown down while the menu is open, an FX_OnOver button lit as if pressed, and the anchor point
// on the side the menu opens to.
#include "controls/buttons/custom_quick_btn.h"

#include "display/disp_metrics.h"
#include "forms/canvas.h"
#include "forms/popup_menu.h"
#include "forms/win_control.h"
#include "winsys/cursor.h"
#include "winsys/input.h"

#include <algorithm>
#include <cmath>

namespace {

// Corners that already meet a menu edge as well as a square one.
bool KeepsCornerOnPopup(TBtnCornerStyle c) {
    return c == BC_Square || c == BC_Bulge_H || c == BC_Arrow_Out_H;
}

} // namespace

TPoint TCustomQuickBtn::PopupAnchor() const {
    int border = HasOption(tbBorder) ? BorderWidthOf(FBorderStyleEx) : 0;
    if (IsVectorFrameStyle(FStyle)) border *= Metrics().ThickLine;
    const TBtnFrameRect client{0, 0, float(Width()), float(Height())};
    const int inset = static_cast<int>(std::lround(BtnContentRect(client, FCorners).Left));
    if (FPopupAlign == Popup_Right) return TPoint{Width() - border, inset};
    int x = inset;
    if (const TPopupMenu* menu = PopupMenu()) {
        if (menu->Alignment == paRight) x = Width() - 1;
        if (menu->Alignment == paCenter) x = Width() / 2;
    }
    return TPoint{x, FPopupAlign == Popup_Top ? border : Height() - border};
}

void TCustomQuickBtn::DoPopup() {
    TPopupMenu* menu = PopupMenu();
    TPoint p = PopupAnchor();
    if (!menu) {
        if (BeforePopup) BeforePopup(this, p);
        return;
    }
    // 1. Corners on the menu's side go square for the time of the popup.
    const TBtnCorners savedCorners = FCorners;
    if (HasOption(tbFlatCornersOnPopup)) {
        auto flatten = [&](int a, int b) {
            for (int i : {a, b})
                if (!KeepsCornerOnPopup(FCorners[i])) FCorners[i] = BC_Square;
        };
        if (FPopupAlign == Popup_Right) flatten(1, 2);
        if (FPopupAlign == Popup_Bottom) flatten(2, 3);
        if (FPopupAlign == Popup_Top) flatten(0, 1);
        if (FCorners != savedCorners) Invalidate();
    }
    // 2. Down while the menu is open.
    const bool savedDown = FDown;
    const bool showDown = !(FOptions2 & tbKeepStateOnPopup);
    if (showDown) SetDown(true);
    // 4. A hover fade holds on while the menu is open.
    const TFXWhen savedWhen = FFXWhen;
    const TFXBlink savedBlink = FFXBlink;
    const bool hoverFade = FFXWhen == FX_OnOver;
    if (hoverFade) {
        FFXWhen = FX_OnPress;
        FFXBlink = FX_NoBlink;
        StartFade(true, false);
    }
    // 5. The handler may move the point or rebuild the menu.
    if (BeforePopup) BeforePopup(this, p);
    const TPoint screen = ClientToScreen(p);
    // 6. The menu runs until it closes.
    const TTrackButton savedTrack = menu->TrackButton;
    menu->SetPopupComponent(this);
    menu->TrackButton = FPopupButton == mbLeft ? tbLeftButton : tbRightButton;
    FInPopup = true;
    HandOverPopup(*menu, screen);
    FInPopup = false;
    menu->TrackButton = savedTrack;
    if (hoverFade) {
        FFXWhen = savedWhen;
        FFXBlink = savedBlink;
        StartFade(false, false);
        // The pointer may have come back over the button, or left it, while the menu was open.
        SetHot(ClientRect().Contains(ScreenToClient(winsys::cursor_pos())));
    }
    if (showDown) SetDown(savedDown);
    if (FCorners != savedCorners) {
        FCorners = savedCorners;
        Invalidate();
    }
}

TBtnPopupColours TCustomQuickBtn::PopupColours() {
    TBtnPopupColours c;
    c.Base = AddBrightness(ColorToRGB(Color()), 128);
    THSL text = RGBToHSL(AddBrightness(FontColour(), -48));
    text.S = std::min(text.S * 2, 1.0);
    c.Text = HSLToRGB(text);
    c.Faded = FShowDisabled;
    return c;
}

// The framework's menus take the point only; the quick popup menu, when it comes, takes the
// alignment and, with tbOwnPopupProp, PopupColours for its window.
void TCustomQuickBtn::HandOverPopup(TPopupMenu& menu, TPoint screen) {
    menu.Popup(screen.X, screen.Y);
}
