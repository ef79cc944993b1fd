/*
 * Turns cursor numbers into glyph codes, draws the glyphs from the cursor font into pixel images
 * and hands those to the window system as cursors. Installing sends each number that has a code
 * through MakeCursor and RenderCursorImage into the screen's table; removing walks the same
 * numbers and sets their entries to 0. The cursor size and the font are computed once, at first
 * use, so the settings have to be in place before the first cursor is drawn.
 */
#include "display/cursors.h"

#include "display/gui_settings.h"
#include "forms/application.h"
#include "forms/screen.h"
#include "render/dib.h"
#include "text/quick_font.h"
#include "text/quick_text.h"
#include "util/int_math.h"
#include "winsys/cursor.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Codes for the standard numbers 0, -1, ..., -22.
constexpr std::int32_t kStandardCodes[23] = {90,  0,   90, 65, 0,   0, 78,  72, 79, 71, 80, 0,
                                             110, 113, 73, 74, 115, 0, 108, 0,  82, 85, 77};
// Codes for the system's cursors 200..213.
constexpr std::int32_t kOwnCodes[14] = {67, 68, 69, 70, 0, 86, 109, 87, 81, 82, 80, 116, 117, 118};

// Numbers the screen's table cannot hold are left to the caller, like kNoCursorNumber.
bool InstallsUnder(std::int32_t number) {
    return Screen && number >= std::numeric_limits<TCursor>::min() &&
           number <= std::numeric_limits<TCursor>::max();
}

} // namespace

std::int32_t CursorGlyphCode(std::int32_t n) {
    if (n <= 0 && n >= -22) {
        // Number 0 gives 117 instead of 90 when the input device type is not 0. Both codes are
        // non-zero, so RemoveCursors covers number 0 whichever one was installed.
        if (n == 0 && GuiSettings().InputDeviceType != 0) return 117;
        return kStandardCodes[-n];
    }
    if (n >= 200 && n <= 213) return kOwnCodes[n - 200];
    return 0;
}

// Below 96, zero included, the platform's size is used. The division drops the fraction: 144 gives
// 48, 100 gives 33.
std::int32_t ComputeCursorSize(std::int32_t cursorsPPI, std::int32_t platformSize) {
    return cursorsPPI >= 96 ? cursorsPPI * 32 / 96 : platformSize;
}

std::int32_t CursorSize() {
    static const std::int32_t size = [] {
        const TSize platform = winsys::standard_cursor_size();
        return ComputeCursorSize(GuiSettings().CursorsPPI, std::max<std::int32_t>(platform.cx, 16));
    }();
    return size;
}

TQuickFont& CursorFont() {
    static std::unique_ptr<TQuickFont> font = [] {
        auto f = std::make_unique<TQuickFont>();
        f->SetName("OWCursors.owfont");
        f->SetWeightAspect(1);
        // The glyphs are designed at 16 pixels for 32-pixel cursors.
        f->SetHeight(16.0f * static_cast<float>(CursorSize()) / 32.0f);
        f->SetHinting(QFH_Internal);
        f->SetOptions(GLY_OPT_EXACT);
        return f;
    }();
    return *font;
}

TCursorImage RenderCursorImage(std::int32_t code, TColor colour, TQuickFont* font) {
    // The upper bound keeps the cast to char16_t from cutting the code. The empty image has Size
    // 0, which MakeCursor takes as failure.
    if (code <= 0 || code > 0xFFFF) return {};
    TQuickFont& f = font ? *font : CursorFont();
    const std::u16string glyph(1, static_cast<char16_t>(code));
    const bool shadow = winsys::cursor_shadow();
    const std::int32_t s = shadow ? 1 : 0;

    // The font is shared between calls and the last one left it at weight 0 with the sharper
    // filter, so both are set again here. Measuring at the heavier outline weight makes the box
    // large enough for the body as well.
    f.SetWeight(1.25f);
    f.SetFilter(QFF_None);
    TDIB probe(1, 1, 32, true);
    TQuickTextRect box{0, 0, 1048576, 1048576};
    DrawQuickText(probe, f, glyph, box, GLY_MEASURE, 0xFF000000, 256);
    if (box.Right <= box.Left || !f.CachedFont()) return {};
    // The origin moves right and down by the part of the glyph that lies left of and above it,
    // plus one pixel when there is a shadow. The 4 * s below leaves room at the right and bottom
    // for the shadow's offset and blur.
    const std::int32_t x0 = Round(-box.Left + 0.5) + s;
    const std::int32_t y0 = Round(-box.Top + 0.5) + s;
    const std::int32_t w = Round(box.Right + 0.5) + x0 + 4 * s;
    const std::int32_t h = Round(box.Bottom + 0.5) + y0 + 4 * s;
    // Rounds the longer side up to a multiple of 16: 32 stays 32, 33 becomes 48.
    const std::int32_t n = (std::max(w, h) + 15) / 16 * 16;
    if (n <= 0 || n > 1024) return {};

    const TScratchLease dib = TDIB::ScratchSurface(n, n, true);
    dib->ResetClip();
    dib->Unshare();
    // The whole image is cleared: scratch surfaces keep what was drawn before.
    for (std::int32_t y = 0; y < n; ++y) std::memset(dib->ScanLine(y), 0, static_cast<std::size_t>(n) * 4);
    const TRect all{0, 0, n, n};
    // The shadow comes first because the blur works on the whole surface; drawn later, it would
    // soften the outline and the body too.
    if (shadow) {
        DrawQuickTextA(*dib, f, glyph, x0, y0, 0, 0xFF000000, 64);
        DrawQuickTextA(*dib, f, glyph, x0 + 2, y0 + 1, 0, 0xFF000000, 64);
        dib->BoxBlur(all, 1, 1);
        dib->BoxBlur(all, 1, 1);
    }
    DrawQuickTextA(*dib, f, glyph, x0, y0, 0, 0xFF000000, 256);
    f.SetWeight(0);
    f.SetFilter(QFF_Sharper);
    const TPixelColor body = colour == 0xFFFFFFFF ? 0xFFFFFFFF : TextPixelColor(colour);
    DrawQuickTextA(*dib, f, glyph, x0, y0, 0, body, 256);

    TCursorImage image;
    image.Size = n;
    // The hot spot follows the glyph's origin, one row below it, so it stays right whatever
    // margins were added.
    image.HotSpot = TPoint{x0, y0 + 1};
    image.Pixels.resize(static_cast<std::size_t>(n) * n);
    // Rows are copied one at a time into a packed array, matching the stride of Size * 4 that
    // MakeCursor passes on.
    for (std::int32_t y = 0; y < n; ++y)
        std::memcpy(&image.Pixels[static_cast<std::size_t>(y) * n], dib->ScanLine(y),
                    static_cast<std::size_t>(n) * 4);
    return image;
}

winsys::Cursor MakeCursor(std::int32_t code, std::int32_t cursorNumber, TColor colour, TQuickFont* font) {
    const TCursorImage image = RenderCursorImage(code, colour, font);
    if (image.Size == 0) return 0;
    // The window system takes premultiplied pixels, as drawn.
    const winsys::Cursor cursor = winsys::create_argb_cursor(image.Pixels.data(), image.Size, image.Size,
                                                             image.Size * 4, image.HotSpot);
    if (cursor && InstallsUnder(cursorNumber)) Screen->SetCursors(static_cast<TCursor>(cursorNumber), cursor);
    return cursor;
}

void InstallCursors() {
    // The screen exists while the framework is loaded; without it nothing could show them.
    if (!Screen) return;
    // A glyph that cannot be drawn leaves its table entry untouched, since MakeCursor returns
    // before it reaches the screen.
    for (std::int32_t n = 200; n <= 213; ++n)
        if (const std::int32_t code = CursorGlyphCode(n)) MakeCursor(code, n, 0xFFFFFFFF, nullptr);
    for (std::int32_t n = -22; n <= 0; ++n)
        if (const std::int32_t code = CursorGlyphCode(n)) MakeCursor(code, n, 0xFFFFFFFF, nullptr);
}

void RemoveCursors() {
    if (!Screen) return; // gone with every cursor it held
    for (std::int32_t n = 200; n <= 213; ++n)
        if (CursorGlyphCode(n)) Screen->SetCursors(static_cast<TCursor>(n), 0);
    for (std::int32_t n = -22; n <= 0; ++n)
        if (CursorGlyphCode(n)) Screen->SetCursors(static_cast<TCursor>(n), 0);
}
