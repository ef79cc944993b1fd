/*
 * Loads the shared GUI settings from the current user's registry key and holds one process-wide
 * instance of them. ReadGuiSettings builds a fresh struct and does not touch the instance behind
 * GuiSettings, so the caller has to store the result there.
 */
#include "display/gui_settings.h"

#include "util/registry.h"

#include <optional>

namespace {

constexpr char16_t kKey[] = u"Software\\Ostrowin\\Shared\\General";

// Leaves the field as it was when the value is missing, so whatever it holds beforehand acts as
// the default.
void Read(const char16_t* name, std::int32_t& field) {
    if (std::optional<std::uint32_t> v = reg::ReadDWord(reg::Root::CurrentUser, kKey, name))
        field = static_cast<std::int32_t>(*v);
}

} // namespace

TSharedGuiSettings& GuiSettings() {
    static TSharedGuiSettings settings;
    return settings;
}

TSharedGuiSettings ReadGuiSettings(std::int32_t currentInputDeviceType) {
    TSharedGuiSettings s;
    s.InputDeviceType = currentInputDeviceType;
    if (std::optional<std::uint32_t> v = reg::ReadDWord(reg::Root::CurrentUser, kKey, u"Input device type")) {
        s.InputDeviceType = static_cast<std::int32_t>(*v);
        s.InputDeviceFromSettings = true;
    }
    Read(u"Fancy animations", s.FancyAnimations);
    Read(u"Smoothing factor", s.SmoothingFactor);
    // The registry holds a number, so it goes through an integer: a missing value keeps 1 (true),
    // and any nonzero value counts as true.
    std::int32_t transparency = 1;
    Read(u"Menu transparency", transparency);
    s.MenuTransparency = transparency != 0;
    std::int32_t highVisibility = 0;
    Read(u"High Visibility", highVisibility);
    s.HighVisibility = highVisibility != 0;
    Read(u"Main PPI", s.MainPPI);
    Read(u"Popups PPI", s.PopupsPPI);
    Read(u"Toolbars PPI", s.ToolbarsPPI);
    Read(u"Cursors PPI", s.CursorsPPI);
    Read(u"Rounded PPI", s.RoundedPPI);
    Read(u"True PPI", s.TruePPI);
    Read(u"PPI flags", s.PPIFlags);
    return s;
}
