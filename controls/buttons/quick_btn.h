// The push and toggle button and the check box. Both keep the selector value at 0 or 1 with Down,
// and fetch their caption from OnGetText when Down changes.
#pragma once

#include "controls/buttons/custom_quick_btn.h"

class TQuickBtn : public TCustomQuickBtn {
public:
    explicit TQuickBtn(TComponent* AOwner);

    void SetDown(bool value) override;
};

// A check box: Checked is Down; with the default tbStayDown each click toggles it.
class TQuickCheckBox : public TCustomQuickBtn {
public:
    explicit TQuickCheckBox(TComponent* AOwner);

    bool Checked() const { return Down(); }
    void SetChecked(bool value) { SetDown(value); }
    void SetDown(bool value) override;
};
