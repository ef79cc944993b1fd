// The base of a plug-in editor that lives inside a window of the host: no border, no scaling of
// its own, 96 pixels per inch. Keys it does not use go on to the host's window, the wheel goes to
// the control under the pointer, and asked for the focus without an active control it hands the
// focus to the host's window.
#pragma once

#include "controls/panels/wp_form.h"

class TPluginSupportForm : public TCustomWPForm {
public:
    explicit TPluginSupportForm(TComponent* AOwner);

    void SetFocus() override;
    void WndProc(TMessage& message) override;
};
