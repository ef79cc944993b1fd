/*
 * Two controls keep the text, name or value they were last given and draw it straight into the
 * bitmap behind their canvas. Setters store and invalidate; Paint alone draws, from the stored
 * fields, and does nothing while there is no bitmap. Both put their text out through DrawLine,
 * which centres it vertically and cuts it to its column.
 */
#include "joystick/joy_readout.h"

#include <algorithm>

#include "render/dib.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "util/utf.h"

namespace {

constexpr TPixelColor TextColour = 0xFFE6E8EE;
constexpr TPixelColor DimColour = 0xFF7C8190;
constexpr TPixelColor TrackColour = 0xFF2A2E3B;
constexpr TPixelColor BarColour = 0xFF6FA8DC;
constexpr TPixelColor CentreColour = 0xFF9AA0B0;

void DrawLine(TDIB& dib, TQuickFont& font, const std::u16string& text, double left, double right,
              double height, std::uint32_t align, TPixelColor colour) {
    TQuickTextRect r{left, 0, right, height};
    DrawQuickText(dib, font, text, r, align | GLY_VCENTER | GLY_END_ELLIPSIS | GLY_CLIP, colour, 256);
}

} // namespace

TJoyTextLine::TJoyTextLine(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    SetTransparent(true);
}

void TJoyTextLine::SetText(const std::u16string& Text) {
    if (Text == FText) return;
    FText = Text;
    Invalidate();
}

void TJoyTextLine::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib || FText.empty()) return;
    DrawLine(*dib, *QuickFont(), FText, 0, Width(), Height(), GLY_LEFT, TextColour);
}

TJoyAxisMeter::TJoyAxisMeter(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
    SetTransparent(true);
}

void TJoyAxisMeter::SetAxisName(const std::u16string& Name) {
    if (Name == FAxisName) return;
    FAxisName = Name;
    Invalidate();
}

void TJoyAxisMeter::SetValue(int32_t Value) {
    if (Value == FValue) return;
    FValue = Value;
    Invalidate();
}

void TJoyAxisMeter::SetPresent(bool Present) {
    if (Present == FPresent) return;
    FPresent = Present;
    Invalidate();
}

void TJoyAxisMeter::Paint() {
    TDIB* dib = QuickCanvas()->DIB;
    if (!dib) return;
    // Name, bar and value share the width: 40 %, 40 % and the rest.
    const int w = Width(), h = Height();
    // At a width of 296 the bar runs from 118 to 236, with its centre at 177.
    const int barLeft = w * 2 / 5, barRight = w * 4 / 5;
    DrawLine(*dib, *QuickFont(), FAxisName, 0, barLeft - 4, h, GLY_LEFT, FPresent ? TextColour : DimColour);
    const int top = h / 2 - 3, bottom = top + 6;
    dib->FillRectAlpha(TRect{barLeft, top, barRight, bottom}, TrackColour);
    const int centre = (barLeft + barRight) / 2;
    if (FPresent) {
        const int half = (barRight - barLeft) / 2;
        // Only the bar is clamped; the number beside it shows the value as it is. With a half
        // width of 59, 5000 ends the bar at 177 + 29 = 206. The product is taken in 64 bits so
        // that it cannot overflow.
        const int end =
            centre + static_cast<int>(static_cast<int64_t>(std::clamp(FValue, -10000, 10000)) * half / 10000);
        // A negative value ends left of the centre, so the edges are put in order: -5000 fills 148
        // to 177.
        dib->FillRectAlpha(TRect{std::min(centre, end), top, std::max(centre, end), bottom}, BarColour);
        DrawLine(*dib, *QuickFont(), utf8_to_utf16(std::to_string(FValue)), barRight, w, h, GLY_RIGHT,
                 TextColour);
    }
    // Drawn last to stay visible over the bar, and for absent axes too.
    dib->FillRectAlpha(TRect{centre, top - 2, centre + 1, bottom + 2}, CentreColour);
}
