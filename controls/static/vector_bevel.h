// Plain, framed or rounded panels and shadow splits, drawn in Color.
#pragma once

#include "controls/base/quick_graphic_control.h"

#include <cstdint>

enum TVectorBevelStyle : std::uint8_t {
    VB_Single,
    VB_OpaqueSingle,
    VB_Plain,
    VB_ShadowSplit_Up,
    VB_ShadowSplit_Down,
    VB_PlainRounded,
    VB_OpaqueDouble,
    VB_OpaqueDoubleRounded,
    VB_OpaqueSingleRounded,
    VB_PlainRoundedTop,
    VB_PlainRoundedBottom,
    VB_PlainRoundedGradient,
};
inline constexpr int VectorBevelStyleCount = VB_PlainRoundedGradient + 1;

class TVectorBevel : public TQuickGraphicControl {
public:
    explicit TVectorBevel(TComponent* AOwner);

    TVectorBevelStyle Style() const { return FStyle; }
    // Every style but VB_Plain lets what is behind it show through.
    void SetStyle(TVectorBevelStyle style);

    void Paint() override;

private:
    TVectorBevelStyle FStyle = VB_OpaqueSingle;
};

// The drawing of a bevel into a bitmap over the rectangle, with the whole-pixel line unit u.
void PaintVectorBevel(TDIB& dib, const TRect& rect, TVectorBevelStyle style, TColor colour, int u);
