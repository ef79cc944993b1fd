// The frame painter of the button family. Given a style, a rectangle, colours, four corner shapes,
// a border set and the fade amount, it draws a button's background frame into a 32-bit surface
// and reports the rectangle left for the content.
//
// Use:
//   1. fill a TBtnFrameDesc (colours are framework colours with system colours resolved; Amount is
//      0 at rest, 1 down or fully on, in between while fading: see BtnFrameAmount);
//   2. the older styles (below FS_VectorTransparent) draw on whole pixels: PaintOldBorder for the
//      tbBorder border, then PaintOldFrame with the shade record of the button colour;
//   3. the vector styles (FS_Sober and later) go through PaintBtnFrame, which draws through the
//      surface's vector engine and writes the content rectangle back into desc.Rect;
//   4. BtnFrameContentEdges and BtnFrameHitTest answer questions about the same shape.
#pragma once

#include "controls/frames/border_style.h"
#include "render/round_rect_path.h"
#include "util/colour.h"
#include "util/geometry.h"

#include <array>
#include <cstdint>

class TDIB;
class TDispMetrics;

enum TBtnFrameStyle : std::uint8_t {
    FS_Bitmap,
    FS_Transparent,
    FS_Gol3D,
    FS_Gol3D2,
    FS_GolFlat,
    FS_GolFlat2,
    FS_GolGradient,
    FS_Raised,
    FS_Engraved,
    FS_Plain,
    FS_FlatBorder,
    FS_Glass,
    FS_Glass2,
    FS_GolFlatOld,
    FS_VectorTransparent,
    FS_Sober,
    FS_SoberCombo,
    FS_SoberDarkBottom,
    FS_SoberFlat,
    FS_SoberLight,
    FS_SoberLightFill,
    FS_SoberGlass,
    FS_SoberPlain,
    FS_Pad,
    FS_TitleBar,
    FS_DigiWheel,
    FS_SoberSunken,
    FS_SoberOutline,
    FS_SoberOutlineColor,
    FS_SoberOutlineTransparent,
    FS_SoberOutlineSwitch,
    FS_SoberOutlineFill,
    FS_SoberPlainFadeIn,
    FS_Channel,
    FS_PanelTab,
    FS_DistinctArrow,
    FS_ColorBtn,
    FS_Pad2Color,
};
inline constexpr int BtnFrameStyleCount = FS_Pad2Color + 1;

constexpr bool IsVectorFrameStyle(TBtnFrameStyle s) {
    return s >= FS_VectorTransparent && s < BtnFrameStyleCount;
}
constexpr bool IsOutlineFrameStyle(TBtnFrameStyle s) {
    return s >= FS_SoberOutline && s <= FS_SoberOutlineFill;
}

enum TBtnCornerStyle : std::uint8_t {
    BC_Square,
    BC_Rounded_Light,
    BC_Rounded_Medium,
    BC_Rounded_Full,
    BC_Rounded_Full_MoreRoom,
    BC_Rounded_Full_H,
    BC_Rounded_Full_V,
    BC_Rounded_Rel_Light,
    BC_Balloon_Light,
    BC_Balloon_Medium,
    BC_Balloon_Full,
    BC_CRT,
    BC_Pad_Soft,
    BC_Pad_Light,
    BC_Pad_Medium,
    BC_Pad_Full,
    BC_Pad_Cut,
    BC_Bulge_H,
    BC_Bulge_V,
    BC_Drop_H,
    BC_Drop_V,
    BC_Bean,
    BC_Bean_H,
    BC_Bean_V,
    BC_Bean_Alt_H,
    BC_Cushion_Light_H,
    BC_Cushion_Medium_H,
    BC_Drop_In_H,
    BC_Arrow_In_H,
    BC_Arrow_In_V,
    BC_Arrow_Out_H,
    BC_Arrow_Out_V,
    BC_Skew_H,
    BC_Skew_V,
    BC_AltSkew_H,
    BC_AltSkew_V,
    BC_SharpSkew_H,
    BC_SharpSkew_V,
};
inline constexpr int BtnCornerStyleCount = BC_SharpSkew_V + 1;

// Corners in the order top-left, top-right, bottom-right, bottom-left.
using TBtnCorners = std::array<TBtnCornerStyle, 4>;
inline constexpr TBtnCorners SquareCorners{BC_Square, BC_Square, BC_Square, BC_Square};

struct TBtnFrameRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
};

// What the caller hands to the frame painter; the painter writes the content rectangle back.
struct TBtnFrameDesc {
    TColor Color = clBlack;     // base colour
    TColor BackColor = clBlack; // what lies behind the control (the parent's background)
    TColor ExtraColor = 0;      // second colour
    float Amount = 0;           // 0 up, 1 down or fully on
    float Reserved = 0;
    float Flash = 0; // flash level 0..1
    TBtnFrameRect Rect;
    TBtnCorners Corners = SquareCorners;
    TBtnFrameStyle Style = FS_Sober;
    TQuickBorderStyleEx Border = 0;
    const TDispMetrics* Metrics = nullptr; // null: the main display's
};

// The fade amount a button hands over: the normalised fade position (0..12288) for a blending fade,
// else 1 when down and 0 when up.
float BtnFrameAmount(int fadePosition, bool blendFade, bool down);

// ---- Corner geometry --------------------------------------------------------------------------

// The corner path record for a rectangle: radii, tension and kind per corner. "In" corners whose
// radius is negative move the rectangle's side in by the flare, so the shape stays inside it.
RoundRectShape BtnCornerShape(const TBtnFrameRect& rect, const TBtnCorners& corners, float scale);

// How far the content stays inside the frame at each corner: horizontal and vertical amounts.
struct TCornerInset {
    float X = 0, Y = 0;
};
TCornerInset BtnCornerInset(const TBtnFrameRect& rect, TBtnCornerStyle corner);
// The rectangle shrunk by the corner insets of its four corners (each side by the larger of its two
// corners, plus 1/65536).
TBtnFrameRect BtnContentRect(const TBtnFrameRect& rect, const TBtnCorners& corners);

// Left and right x of the content at the top edge (which = 1) or the bottom edge (otherwise).
struct TContentEdges {
    float Left = 0, Right = 0;
};
TContentEdges BtnFrameContentEdges(const TBtnFrameDesc& desc, int which);

// True when the point lies inside the frame's outline (asks the surface's vector engine).
bool BtnFrameHitTest(const TBtnFrameDesc& desc, TDIB& surface, float x, float y);

// ---- Painters ---------------------------------------------------------------------------------

// Draws a vector style (FS_Sober and later) and sets desc.Rect to the content rectangle.
void PaintBtnFrame(TBtnFrameDesc& desc, TDIB& surface);

// Draws an older style on whole pixels; FS_Bitmap and FS_Transparent draw nothing.
void PaintOldFrame(TBtnFrameStyle style, TDIB& surface, const TRect& rect, const TShadeRecord& shade,
                   bool down);
// The tbBorder border of the older styles in the shade of the background (amount 86); the
// rectangle shrinks by the border's width.
void PaintOldBorder(TQuickBorderStyle border, TDIB& surface, TRect& rect, const TShadeRecord& shade);

// Flags of PaintArrow.
inline constexpr std::uint32_t paStroke = 1;    // stroked with line width f instead of filled
inline constexpr std::uint32_t paHalfSize = 2;  // length v/2, back at -v/4 (else whole pixels)
inline constexpr std::uint32_t paKeepColor = 4; // the engine's colour is left as it is

// The drop-down arrow centred on (x, y): size v, height factor k, stem factor f, angle in radians
// (3*pi/2 points down), colour a pixel colour.
void PaintArrow(TDIB& surface, float x, float y, float size, float k, float f, float angle,
                TPixelColor colour, std::uint32_t flags);
