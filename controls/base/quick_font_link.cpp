/*
 * Keeps one control's QuickFont and passes its changes on. Changes reported by the font go through
 * Changed(), which tells and repaints the owner each time but runs the user callback only while
 * FCopying is off. FollowParent and Scale switch that flag on around their own writes, so these do
 * not count as the user's choice.
 */
#include "controls/base/quick_font_link.h"

#include "controls/base/quick_control.h"
#include "forms/win_control.h"
#include "text/quick_font.h"

#include <algorithm>
#include <cmath>

TQuickFontLink::TQuickFontLink(TControl* owner, std::function<void()> userChanged)
    : FOwner(owner), FUserChanged(std::move(userChanged)) {}

TQuickFontLink::~TQuickFontLink() = default;

TQuickFont* TQuickFontLink::Font() {
    if (!FFont) {
        FFont = std::make_unique<TQuickFont>();
        FFont->OnChange = [this](TQuickFont&) { Changed(); };
    }
    return FFont.get();
}

void TQuickFontLink::Changed() {
    if (!FCopying && FUserChanged) FUserChanged();
    FOwner->Perform(CM_FONTCHANGED);
    FOwner->Invalidate();
}

void TQuickFontLink::Assign(const TQuickFont* source) {
    if (source) Font()->Assign(*source);
}

void TQuickFontLink::FollowParent() {
    if (!FOwner->ParentFont()) return;
    const TQuickFont* parent = QuickFontOf(FOwner->Parent());
    if (!parent) return;
    FCopying = true;
    Font()->Assign(*parent);
    FCopying = false;
}

void TQuickFontLink::Scale(int M, int D) {
    if (!FFont || FOwner->ParentFont() || D == 0) return;
    // The sign is dropped before the limits apply: a height of -12 with M = 3 and D = 2 gives 18,
    // and 0 is raised to 1.
    const float h =
        std::clamp(std::fabs(FFont->Height() * static_cast<float>(M) / static_cast<float>(D)), 1.0f, 1000.0f);
    FCopying = true; // scaling is not a choice of the user
    FFont->SetHeight(h);
    FCopying = false;
}

TQuickFont* QuickFontOf(const TControl* control) {
    const TQuickControl* quick = QuickOf(control);
    return quick ? quick->QuickFontIfAny() : nullptr;
}
