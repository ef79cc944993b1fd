// The QuickFont of a quick control: created on first use and owned by the control. A change made
// by the user stops the control following its parent's font and tells the control (which passes
// it on to its children); while ParentFont is set the parent's QuickFont is copied in on loading
// and on every parent-font change.
#pragma once

#include <functional>
#include <memory>

class TControl;
class TQuickFont;

class TQuickFontLink {
public:
    // `userChanged` runs after a change that did not come from the parent.
    TQuickFontLink(TControl* owner, std::function<void()> userChanged);
    ~TQuickFontLink();

    TQuickFont* Font();
    TQuickFont* FontIfAny() const { return FFont.get(); }
    void Assign(const TQuickFont* source);
    // Copies the quick parent's font when the owner follows its parent.
    void FollowParent();
    // The control's own font height becomes |height * M / D|, limited to 1..1000.
    void Scale(int M, int D);

private:
    void Changed();

    TControl* FOwner;
    std::function<void()> FUserChanged;
    std::unique_ptr<TQuickFont> FFont;
    bool FCopying = false;
};

// The QuickFont of a quick control, if it has one.
TQuickFont* QuickFontOf(const TControl* control);
