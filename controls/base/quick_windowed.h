// What the paint-root code needs of a windowed control that paints the quick way: its quick
// canvas (with the paint list) and its quick flags. Quick windowed controls and the vector
// forms both carry it, so either can be a paint root or a painted windowed child.
#pragma once

#include "controls/base/quick_flags.h"

class TQuickControlCanvasEx;

class TQuickWindowed {
public:
    // Null for windowed quick controls that do not paint through a quick canvas.
    virtual TQuickControlCanvasEx* QuickCanvas() const = 0;
    virtual TQuickFlags QuickFlags() const = 0;

protected:
    TQuickWindowed() = default;
    ~TQuickWindowed() = default;
};
