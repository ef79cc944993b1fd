/*
 * Both controls set Down through the base setter first and call SyncValueWithDown after it, so the
 * sync works from the new state; setting the present state again does neither.
 */
#include "controls/buttons/quick_btn.h"

TQuickBtn::TQuickBtn(TComponent* AOwner) : TCustomQuickBtn(AOwner) {}

void TQuickBtn::SetDown(bool value) {
    if (value == FDown) return;
    TCustomQuickBtn::SetDown(value);
    SyncValueWithDown();
}

TQuickCheckBox::TQuickCheckBox(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
    SetStyle(FS_Plain);
    SetTextAlign(ttaBitmapRight);
    SetSpacing(4);
    SetPopupAlign(Popup_Normal);
}

void TQuickCheckBox::SetDown(bool value) {
    if (value == FDown) return;
    TCustomQuickBtn::SetDown(value);
    SyncValueWithDown();
}
