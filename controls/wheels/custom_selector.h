// The value model shared by every control that holds one integer: the wheels and the buttons.
//
// A selector keeps Value inside [Min, Max]. SetValueEx is the one way a value changes: it clamps,
// stores, lets the subclass update what it shows, and raises OnChange when asked to. A default
// value of kNoDefault means there is none; ResetToDefault then does nothing, otherwise it sets the
// default with notification and raises OnRelease, as the end of a gesture would.
#pragma once

#include "controls/base/quick_graphic_control.h"

#include <cstdint>

// DefaultValue when the selector has no default.
inline constexpr std::int32_t kNoDefault = 2147483647;

enum class THighVisibilityMode : std::uint8_t { HV_Off, HV_Always, HV_OnDown };
using enum THighVisibilityMode;

// When a selector's FX (a wheel's glow, a button's fade) turns on, and whether it blinks.
enum class TFXWhen : std::uint8_t { FX_OnPress, FX_OnOver, FX_OnDemand };
using enum TFXWhen;
enum class TFXBlink : std::uint8_t { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };
using enum TFXBlink;

// The library-wide "High Visibility" setting of the shared GUI settings.
bool GlobalHighVisibility();

class TCustomSelector : public TQuickGraphicControl {
public:
    explicit TCustomSelector(TComponent* AOwner);

    TNotifyEvent OnChange;
    TNotifyEvent OnRelease;

    std::int32_t Min() const { return FMin; }
    std::int32_t Max() const { return FMax; }
    std::int32_t Value() const { return FValue; }
    std::int32_t DefaultValue() const { return FDefaultValue; }
    bool HasDefault() const { return FDefaultValue != kNoDefault; }
    void SetMin(std::int32_t v) { SetRange(0, v); }
    void SetMax(std::int32_t v) { SetRange(1, v); }
    // Without notification, as loading and the host's automation set it.
    void SetValue(std::int32_t v) { SetValueEx(v, false); }
    // 1 / (Max - Min), 0 for an empty range.
    float RangeReciprocal() const { return FRangeReciprocal; }

    virtual void SetDefaultValue(std::int32_t value);
    // which 0 sets Min, anything else Max.
    virtual void SetRange(int which, std::int32_t value);
    THighVisibilityMode HighVisibility() const { return FHighVisibility; }
    virtual void SetHighVisibility(THighVisibilityMode mode);
    virtual void SetValueEx(std::int32_t value, bool notify) = 0;
    virtual void ResetToDefault();

protected:
    std::int32_t Clamped(std::int64_t value) const;
    // The range changed; subclasses recompute what depends on it.
    virtual void RangeChanged();
    void Changed() {
        if (OnChange) OnChange(this);
    }
    void Released() {
        if (OnRelease) OnRelease(this);
    }

    std::int32_t FMin = 0;
    std::int32_t FMax = 1;
    std::int32_t FValue = 0;
    std::int32_t FDefaultValue = kNoDefault;

private:
    THighVisibilityMode FHighVisibility = HV_OnDown;
    float FRangeReciprocal = 1;
};
