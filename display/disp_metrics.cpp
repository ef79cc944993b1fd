/*
 * Derives scale factors and line widths from a pixel density and keeps the shared instances.
 * SetPPI fills an instance in one go, and the scaling methods then only multiply by the stored
 * factors.
 */
#include "display/disp_metrics.h"

#include "display/gui_settings.h"

#include <algorithm>
#include <cmath>

namespace DispMetrics {
TDispMetrics Base;
TDispMetrics Main;
TDispMetrics Popups;
TDispMetrics Toolbars;
TDispMetrics Rounded;
TDispMetricsDictionary Dictionary;
std::int32_t TwoTruePixels = 2;
} // namespace DispMetrics

// Acts as rounding down: 2.99 gives 2 and 3 gives 3. Subtracting slightly less than a half keeps
// whole numbers off the tie, where 3 would become 2.5 and go to the even 2.
std::int32_t RoundScaled(double x) {
    return static_cast<std::int32_t>(std::nearbyint(x - 0.49999997));
}

void TDispMetrics::SetPPI(std::int32_t ppi, std::int32_t truePPI) {
    ppi = std::clamp(ppi, 96, 384);
    double s = ppi / 96.0;
    // A density of 110 is 1.146, which becomes 1.25, and PPI is then stored as 120, not 110.
    s = s < 2 ? std::nearbyint(s * 4) * 0.25 : std::nearbyint(s * 2) * 0.5;
    Scale = static_cast<float>(s);
    PPI = static_cast<std::int32_t>(std::nearbyint(s * 96));
    InvScale = static_cast<float>(1.0 / s);
    TruePPI = truePPI;
    TrueScale = static_cast<float>(truePPI / 96.0);
    double l;
    if (PPI == 96)
        l = 1;
    else if (GuiSettings().PPIFlags & 1)
        l = s;
    else
        l = std::max(1.0, s * 0.5);
    LineScale = static_cast<float>(l);
    ThickLine = RoundScaled(l);
    ThinLine = std::max(1, RoundScaled(l * 0.55));
    ThickLine2 = ThickLine;
    ThinLine2 = ThinLine;
    HalfLineScale = static_cast<float>(std::max(1.0, l * 0.5));
    IntScale = RoundScaled(s);
    DispMetrics::TwoTruePixels = TrueScaleInt(2);
}

std::int32_t TDispMetrics::ScaleInt(float x) const {
    return RoundScaled(static_cast<double>(x) * Scale);
}

std::int32_t TDispMetrics::TrueScaleInt(float x) const {
    return RoundScaled(static_cast<double>(x) * TrueScale);
}

TDispMetrics* TDispMetricsDictionary::Find(std::int32_t key) const {
    auto it = FItems.find(key);
    return it == FItems.end() ? nullptr : it->second.get();
}

TDispMetrics& TDispMetricsDictionary::Get(std::int32_t key) {
    // The map holds pointers, so a returned reference stays valid while other keys are added,
    // until Clear.
    std::unique_ptr<TDispMetrics>& slot = FItems[key];
    if (!slot) slot = std::make_unique<TDispMetrics>();
    return *slot;
}
