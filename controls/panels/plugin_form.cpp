/*
 * Lets RouteToHost see every message before the base form does, and falls back to the base
 * SetFocus when a control is active or there is no parent window.
 */
#include "controls/panels/plugin_form.h"

#include "controls/panels/host_routing.h"
#include "winsys/input.h"

TPluginSupportForm::TPluginSupportForm(TComponent* AOwner) : TCustomWPForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBordered(false);
    Scaled = false;
    SetPixelsPerInch(96);
    OldCreateOrder = false;
}

void TPluginSupportForm::SetFocus() {
    if (ParentWindow() && !ActiveControl()) {
        winsys::set_focus(ParentWindow());
        return;
    }
    TCustomWPForm::SetFocus();
}

void TPluginSupportForm::WndProc(TMessage& m) {
    if (RouteToHost(this, m)) return;
    TCustomWPForm::WndProc(m);
}
