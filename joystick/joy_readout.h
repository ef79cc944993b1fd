// The readouts of the joystick's properties panel, quick controls that draw into their paint
// root's bitmap: a line of text, and an axis meter (the axis's name, a bar from the centre to its
// value and the value in -10000..10000). Setters repaint only on a change.
#pragma once

#include <cstdint>
#include <string>

#include "controls/base/quick_graphic_control.h"

class TJoyTextLine : public TQuickGraphicControl {
public:
    explicit TJoyTextLine(TComponent* AOwner);

    const std::u16string& Text() const { return FText; }
    void SetText(const std::u16string& Text);

    void Paint() override;

private:
    std::u16string FText;
};

class TJoyAxisMeter : public TQuickGraphicControl {
public:
    explicit TJoyAxisMeter(TComponent* AOwner);

    const std::u16string& AxisName() const { return FAxisName; }
    void SetAxisName(const std::u16string& Name);
    int32_t Value() const { return FValue; }
    void SetValue(int32_t Value);
    // An axis the device does not have shows its name dimmed and no value.
    bool Present() const { return FPresent; }
    void SetPresent(bool Present);

    void Paint() override;

private:
    std::u16string FAxisName;
    int32_t FValue = 0;
    bool FPresent = false;
};
