/*
 * Keeps the range, default value and high-visibility mode of a one-integer control, and recomputes
 * the reciprocal of the span whenever an end moves. How a value is stored and shown is left to the
 * subclass through SetValueEx.
 */
#include "controls/wheels/custom_selector.h"

#include "display/gui_settings.h"

#include <algorithm>

bool GlobalHighVisibility() {
    return GuiSettings().HighVisibility;
}

TCustomSelector::TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    // Inside this constructor the call reaches this class's version, not an override.
    RangeChanged();
}

void TCustomSelector::SetDefaultValue(std::int32_t value) {
    FDefaultValue = value;
}

void TCustomSelector::SetRange(int which, std::int32_t value) {
    std::int32_t& end = which == 0 ? FMin : FMax;
    if (end == value) return;
    end = value;
    RangeChanged();
}

void TCustomSelector::RangeChanged() {
    // Widened before subtracting: -2147483648 to 2147483647 spans more than 32 bits hold.
    const std::int64_t span = static_cast<std::int64_t>(FMax) - FMin;
    FRangeReciprocal = span != 0 ? static_cast<float>(1.0 / static_cast<double>(span)) : 0.0f;
}

void TCustomSelector::SetHighVisibility(THighVisibilityMode mode) {
    if (FHighVisibility == mode) return;
    FHighVisibility = mode;
    Invalidate();
}

void TCustomSelector::ResetToDefault() {
    if (!HasDefault()) return;
    SetValueEx(FDefaultValue, true);
    Released();
}

std::int32_t TCustomSelector::Clamped(std::int64_t value) const {
    // An inverted range holds nothing but Min.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, FMin, std::max(FMin, FMax)));
}
