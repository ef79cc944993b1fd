// Start-up of the display metrics: measuring the monitor, reading the shared settings and
// applying densities to the global instances (see disp_metrics.h). Use:
//   1. DisplayStartup() once at library load, before any control exists;
//   2. ApplyPPI(...) whenever the densities change (it also drops the scratch surfaces);
//   3. DisplayShutdown() at unload.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the window system tells about the screen.
struct TScreenInfo {
    std::int32_t LogicalPPI = 96;
    std::int32_t DesktopHeight = 0; // pixels; 0 when unknown (then nothing is capped)
    bool HasDensityService = false; // raw per-monitor densities can be asked for
    std::vector<std::pair<std::int32_t, std::int32_t>> MonitorDensities; // raw x, y; first monitor first
    bool DensityAware = true;
};

// Where the screen facts come from: the window system's monitors unless a test installs its
// own (nullptr restores the window system).
using TScreenInfoProvider = TScreenInfo (*)();
void SetScreenInfoProvider(TScreenInfoProvider provider);
TScreenInfo CurrentScreenInfo();

// Receives the input device type after every ApplyPPI (the touch and input layer).
using TInputDeviceHandler = void (*)(std::int32_t type, bool fromSettings);
void SetInputDeviceHandler(TInputDeviceHandler handler);

// Dependants (controls, fonts, cursors) hear every ApplyPPI once the instances are set.
// Returns an id for removal.
std::int32_t AddPPIChangeHandler(std::function<void()> handler);
void RemovePPIChangeHandler(std::int32_t id);

// Physical density of the first monitor: (x + y) div 2 when x + y > 193, else 96, at most 400;
// 0 without a density service or monitor.
std::int32_t MeasureTruePPI(const TScreenInfo& screen);
std::int32_t MeasuredTruePPI();

// Sets Main, Popups, Toolbars and Rounded (values below 96 mean automatic).
void ApplyPPI(std::int32_t mainPPI, std::int32_t popupsPPI, std::int32_t toolbarsPPI, std::int32_t roundedPPI,
              std::int32_t truePPI);

// "The GUI scaling factor has been clipped for safety on this desktop." once a cap applied,
// empty otherwise; for the application to show.
const std::u16string& ScaleClipMessage();

void DisplayStartup();
void DisplayShutdown();
