/*
 * Works out the densities of the GUI from the screen and the settings and spreads them to the
 * display metrics, the vector engine and the registered handlers. DisplayStartup measures the
 * screen, reads the settings and applies them; ApplyPPI does the spreading and can be called again
 * with new values. The provider, the handlers and the measured density are globals without
 * locking.
 */
#include "display/display_setup.h"

#include "display/disp_metrics.h"
#include "display/gui_settings.h"
#include "render/dib.h"
#include "render/vector_engine.h"
#include "winsys/screen.h"

#include <algorithm>

namespace {

// The window system's monitors: the primary one gives the logical density, every monitor its
// raw density, and the desktop its height.
TScreenInfo WindowSystemScreen() {
    TScreenInfo info;
    const std::vector<winsys::Monitor> monitors = winsys::monitors();
    // Without monitors LogicalPPI keeps its default, and the missing density service makes
    // MeasureTruePPI return 0.
    if (!monitors.empty()) info.LogicalPPI = monitors.front().dpi_x;
    info.DesktopHeight = winsys::desktop_rect().Height();
    info.HasDensityService = !monitors.empty();
    for (const winsys::Monitor& m : monitors) info.MonitorDensities.emplace_back(m.dpi_x, m.dpi_y);
    return info;
}

TScreenInfoProvider gScreenProvider = &WindowSystemScreen;
TInputDeviceHandler gInputDeviceHandler = nullptr;
std::int32_t gMeasuredTruePPI = 0;
std::u16string gClipMessage;
std::vector<std::pair<std::int32_t, std::function<void()>>> gChangeHandlers;
std::int32_t gNextHandlerId = 1;

constexpr char16_t kClipText[] = u"The GUI scaling factor has been clipped for safety on this desktop.";

} // namespace

void SetScreenInfoProvider(TScreenInfoProvider provider) {
    gScreenProvider = provider ? provider : &WindowSystemScreen;
}

TScreenInfo CurrentScreenInfo() {
    return gScreenProvider();
}

std::int32_t AddPPIChangeHandler(std::function<void()> handler) {
    // Ids count up from 1 and a removed one is not handed out again, so an old id cannot remove a
    // newer handler.
    gChangeHandlers.emplace_back(gNextHandlerId, std::move(handler));
    return gNextHandlerId++;
}

void RemovePPIChangeHandler(std::int32_t id) {
    std::erase_if(gChangeHandlers, [id](const auto& h) { return h.first == id; });
}

void SetInputDeviceHandler(TInputDeviceHandler handler) {
    gInputDeviceHandler = handler;
}

std::int32_t MeasureTruePPI(const TScreenInfo& screen) {
    if (!screen.HasDensityService || screen.MonitorDensities.empty()) return 0;
    const auto [x, y] = screen.MonitorDensities.front();
    // An average barely above 96 counts as 96: 96 and 97 add up to 193 and give 96, while 144 and
    // 144 give 144. The result 0 above means not measured.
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
    // Values below 96 mean "choose for me". The main density is settled first because the others
    // fall back on it.
    if (mainPPI < 96) mainPPI = std::max(screen.LogicalPPI, 96);
    if (popupsPPI < 96) popupsPPI = mainPPI;
    if (toolbarsPPI < 96) toolbarsPPI = mainPPI;
    // The GUI must keep at least 512 scaled pixels of height on the desktop.
    if (screen.DesktopHeight > 0) {
        // A desktop 768 high allows 768 * 96 / 512 = 144. On a very low desktop the cap drops
        // under 96, and SetPPI raises the value to 96 again.
        const std::int32_t cap = screen.DesktopHeight * 96 / 512;
        bool clipped = false;
        for (std::int32_t* v : {&mainPPI, &popupsPPI, &toolbarsPPI})
            if (*v > cap) {
                *v = cap;
                clipped = true;
            }
        if (clipped) gClipMessage = kClipText;
    }
    // These two fall back on the main density after clipping, so they follow the reduced value.
    if (truePPI < 96) truePPI = gMeasuredTruePPI > 0 ? gMeasuredTruePPI : mainPPI;
    if (roundedPPI < 96) roundedPPI = mainPPI;
    // Rounds to the nearest multiple of 96, halves upwards: 143 gives 96, 144 gives 192.
    roundedPPI = (roundedPPI + 48) / 96 * 96;

    DispMetrics::Main.SetPPI(mainPPI, truePPI);
    DispMetrics::Popups.SetPPI(popupsPPI, truePPI);
    DispMetrics::Toolbars.SetPPI(toolbarsPPI, truePPI);
    DispMetrics::Rounded.SetPPI(roundedPPI, truePPI);
    // Engines made from now on take their curve detail from the true density.
    SetEngineDisplayDensity(truePPI);

    const TSharedGuiSettings& settings = GuiSettings();
    if (gInputDeviceHandler) gInputDeviceHandler(settings.InputDeviceType, settings.InputDeviceFromSettings);
    // Scratch surfaces come back at the new sizes on demand.
    TDIB::FreeScratchPool();
    // A copy, so that a handler may remove itself.
    const auto handlers = gChangeHandlers;
    // Handlers run last and so find the new metrics. One added during this round waits for the
    // next change, and one removed during it by another handler is still called.
    for (const auto& h : handlers)
        if (h.second) h.second();
}

void DisplayStartup() {
    DispMetrics::Base.SetPPI(96, 96);
    const TScreenInfo screen = CurrentScreenInfo();
    if (screen.DensityAware) {
        // Has to be stored before ApplyPPI, which takes it as the true density when given 0. This
        // first pass sets the metrics from the screen alone; the second below replaces them with
        // the settings, so handlers registered by now run twice.
        gMeasuredTruePPI = MeasureTruePPI(screen);
        ApplyPPI(0, 0, 0, 0, 0);
    }
    TSharedGuiSettings& settings = GuiSettings();
    settings = ReadGuiSettings(settings.InputDeviceType);
    ApplyPPI(settings.MainPPI, settings.PopupsPPI, settings.ToolbarsPPI, settings.RoundedPPI,
             settings.TruePPI);
}

void DisplayShutdown() {
    // Destroys the metrics it owns, so references obtained from Get must not be used afterwards.
    DispMetrics::Dictionary.Clear();
    gClipMessage.clear();
    TDIB::FreeScratchPool();
}
