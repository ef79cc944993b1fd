// The shared GUI settings of every product of the family, read once from the current user's
// registry key "Software\Ostrowin\Shared\General"; missing values keep their defaults.
#pragma once

#include <cstdint>

struct TSharedGuiSettings {
    std::int32_t InputDeviceType = 0;
    bool InputDeviceFromSettings = false; // "Input device type" was present
    std::int32_t FancyAnimations = 2;
    std::int32_t SmoothingFactor = 128;
    bool MenuTransparency = true;
    bool HighVisibility = false; // "High Visibility": buttons show their state more strongly
    std::int32_t MainPPI = 0;    // below 96: automatic
    std::int32_t PopupsPPI = 0;
    std::int32_t ToolbarsPPI = 0;
    std::int32_t CursorsPPI = 0;
    std::int32_t RoundedPPI = 0;
    std::int32_t TruePPI = 0;  // below 96: measured
    std::int32_t PPIFlags = 1; // bit 0: line widths follow the full scale
};

// The process's settings.
TSharedGuiSettings& GuiSettings();

// Reads the registry values into settings (defaults for what is missing).
TSharedGuiSettings ReadGuiSettings(std::int32_t currentInputDeviceType);
