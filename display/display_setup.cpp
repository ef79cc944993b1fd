#include "display/display_setup.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "render/dib.h"

#include <algorithm>

namespace {

TScreenInfo NoScreenService() {
    return TScreenInfo{};
}

TScreenInfoProvider gScreenProvider = &NoScreenService;
TInputDeviceHandler gInputDeviceHandler = nullptr;
std::int32_t gMeasuredTruePPI = 0;
std::u16string gClipMessage;

constexpr char16_t kClipText[] = u"The GUI scaling factor has been clipped for safety on this desktop.";

} // namespace

void SetScreenInfoProvider(TScreenInfoProvider provider) {
    gScreenProvider = provider ? provider : &NoScreenService;
}

TScreenInfo CurrentScreenInfo() {
    return gScreenProvider();
}

void SetInputDeviceHandler(TInputDeviceHandler handler) {
    gInputDeviceHandler = handler;
}

std::int32_t MeasureTruePPI(const TScreenInfo& screen) {
    if (!screen.HasDensityService || screen.MonitorDensities.empty()) return 0;
    const auto [x, y] = screen.MonitorDensities.front();
    const std::int32_t ppi = x + y > 193 ? (x + y) / 2 : 96;
    return std::min(ppi, 400);
}

std::int32_t MeasuredTruePPI() {
    return gMeasuredTruePPI;
}

const std::u16string& ScaleClipMessage() {
    return gClipMessage;
}

void ApplyPPI(std::int32_t mainPPI, std::int32_t popupsPPI, std::int32_t toolbarsPPI, std::int32_t roundedPPI,
              std::int32_t truePPI) {
    const TScreenInfo screen = CurrentScreenInfo();
    if (mainPPI < 96) mainPPI = std::max(screen.LogicalPPI, 96);
    if (popupsPPI < 96) popupsPPI = mainPPI;
    if (toolbarsPPI < 96) toolbarsPPI = mainPPI;
    // The GUI must keep at least 512 scaled pixels of height on the desktop.
    if (screen.DesktopHeight > 0) {
        const std::int32_t cap = screen.DesktopHeight * 96 / 512;
        bool clipped = false;
        for (std::int32_t* v : {&mainPPI, &popupsPPI, &toolbarsPPI})
            if (*v > cap) {
                *v = cap;
                clipped = true;
            }
        if (clipped) gClipMessage = kClipText;
    }
    if (truePPI < 96) truePPI = gMeasuredTruePPI > 0 ? gMeasuredTruePPI : mainPPI;
    if (roundedPPI < 96) roundedPPI = mainPPI;
    roundedPPI = (roundedPPI + 48) / 96 * 96;

    DispMetrics::Main.SetPPI(mainPPI, truePPI);
    DispMetrics::Popups.SetPPI(popupsPPI, truePPI);
    DispMetrics::Toolbars.SetPPI(toolbarsPPI, truePPI);
    DispMetrics::Rounded.SetPPI(roundedPPI, truePPI);

    const TSharedGuiSettings& settings = GuiSettings();
    if (gInputDeviceHandler) gInputDeviceHandler(settings.InputDeviceType, settings.InputDeviceFromSettings);
    // Scratch surfaces come back at the new sizes on demand.
    TDIB::FreeScratchPool();
}

void DisplayStartup() {
    DispMetrics::Base.SetPPI(96, 96);
    const TScreenInfo screen = CurrentScreenInfo();
    if (screen.DensityAware) {
        gMeasuredTruePPI = MeasureTruePPI(screen);
        ApplyPPI(0, 0, 0, 0, 0);
    }
    TSharedGuiSettings& settings = GuiSettings();
    settings = ReadGuiSettings(settings.InputDeviceType);
    ApplyPPI(settings.MainPPI, settings.PopupsPPI, settings.ToolbarsPPI, settings.RoundedPPI,
             settings.TruePPI);
}

void DisplayShutdown() {
    DispMetrics::Dictionary.Clear();
    gClipMessage.clear();
    TDIB::FreeScratchPool();
}
