// The display metrics a static control draws with: its canvas's, else the main display's.
#pragma once

#include "controls/base/quick_canvas.h"
#include "display/disp_metrics.h"

inline const TDispMetrics& StaticMetrics(const TQuickControlCanvasEx* canvas) {
    return canvas && canvas->Metrics() ? *canvas->Metrics() : DispMetrics::Main;
}
