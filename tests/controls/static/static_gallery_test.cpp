// Writes gallery/static.png: labels in every style and in the options that change their look,
// every bevel style, and the spot-light gradient with the editor's settings and two others.
#include "controls/static/quick_label.h"
#include "controls/static/vector_bevel.h"
#include "controls/static/vector_gradient.h"
#include "loader/glyphorra_binding.h"
#include "render/dib.h"
#include "text/quick_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Places 16 labels in rows of four, in cells of 150 × 44; index 5 lands at x 160, y oy + 44. With
// oy at 10 the fourth row ends at 174, and a fifth would run into the bevels that start at 200.
void Labels(TDIB& dib, int oy) {
    struct Look {
        TQuickLabelStyle style;
        TQuickLabelOptions options;
        TLabelAlignment alignment;
        const char16_t* text;
    };
    const Look looks[] = {
        {QL_Square, loVCenter, taLeftJustify, u"Square"},
        {QL_Rounded, loVCenter, taCenter, u"Rounded"},
        {QL_RoundedTop, loVCenter, taCenter, u"Rounded top"},
        {QL_RoundedBottom, loVCenter, taCenter, u"Rounded bottom"},
        {QL_RoundedSubtle, loVCenter, taRightJustify, u"Subtle, right"},
        {QL_Square, 0, taLeftJustify, u"Top, as laid out"},
        {QL_Square, loVCenterUpper, taLeftJustify, u"Centred upper"},
        {QL_Square, loHCenter, taRightJustify, u"HCenter wins"},
        {QL_Square, loEndEllipsis, taLeftJustify, u"An ellipsis at the end of a long text"},
        {QL_Square, loPathEllipsis, taLeftJustify, u"/usr/share/a/long/path/file.txt"},
        {QL_Square, loWordWrap, taLeftJustify, u"Word wrap over two lines here"},
        {QL_Square, loShowDisabled, taLeftJustify, u"ENGRAVED"},
        {QL_Square, loTransparent, taLeftJustify, u"Transparent"},
        {QL_Square, loNoMoveUp, taLeftJustify, u"Not moved up"},
        {QL_Rounded, loShowDisabled | loVCenter, taCenter, u"LEVEL"},
        {QL_Square, loKeepInside, taRightJustify, u"Kept inside"},
    };
    int i = 0;
    for (const Look& l : looks) {
        TQuickLabel label(nullptr);
        label.QuickFont()->SetName("P_Normal");
        label.QuickFont()->SetColor(l.options & loShowDisabled ? TColor(12895673)
                                                               : TColor(RGB(230, 230, 230)));
        label.SetColor(RGB(70, 76, 90));
        // Replaces the default loAutoSize, and none of the looks asks for automatic sizing, so the
        // 130 × 32 bounds survive the caption set afterwards.
        label.SetOptions(l.options);
        label.SetAlignment(l.alignment);
        label.SetStyle(l.style);
        label.SetBounds(0, 0, 130, 32);
        label.SetCaption(l.text);
        const int x = 10 + (i % 4) * 150, y = oy + (i / 4) * 44;
        label.PaintTo(dib, x, y);
        ++i;
    }
}

// Six bevels per row, so style 7 is drawn at x 110, y oy + 60. Three rows fit above y 380, but the
// third gradient starts at y 320 from x 530 and would paint over the last cell of the third row.
void Bevels(TDIB& dib, int oy) {
    for (int style = 0; style < VectorBevelStyleCount; ++style) {
        const int x = 10 + (style % 6) * 100, y = oy + (style / 6) * 60;
        PaintVectorBevel(dib, Rect(x, y, x + 86, y + 48), static_cast<TVectorBevelStyle>(style), 5987410, 1);
    }
}

// Each area is filled before the light is painted over it. The first two are 246 × 113 and take
// one pass, while the 300 × 300 third is large enough for the bank. Starting 60 above oy, it ends
// exactly at the bitmap's bottom edge of 620 when oy is 380.
void Gradients(TDIB& dib, int oy, GlyThreadBank* bank) {
    dib.FillRectAlpha(Rect(10, oy, 256, oy + 113), 0xFF464C5A, 256);
    PaintSpotLight(dib, Rect(10, oy, 256, oy + 113), TSpotLight{}, bank); // the editor's
    TSpotLight wide;
    wide.Radius = 1.6f;
    wide.Aspect = 0.6f;
    wide.Lightness = 0.5f;
    wide.Color = 0xC0FFC080;
    dib.FillRectAlpha(Rect(270, oy, 516, oy + 113), 0xFF303440, 256);
    PaintSpotLight(dib, Rect(270, oy, 516, oy + 113), wide, bank);
    TSpotLight offset;
    offset.XOffset = -60;
    offset.YOffset = 60;
    offset.Radius = 0.8f;
    offset.Lightness = 1;
    offset.Color = 0xFF60B0FF;
    dib.FillRectAlpha(Rect(530, oy - 60, 830, oy + 240), 0xFF202428, 256);
    PaintSpotLight(dib, Rect(530, oy - 60, 830, oy + 240), offset, bank);
}

TEST(StaticGallery, WritesLabelsBevelsAndGradients) {
    ASSERT_NE(Glyphorra(), nullptr);
    GlyThreadBank* bank = Glyphorra()->AcquireSharedThreadBank();
    TDIB dib(850, 620, 32, true);
    dib.FillRectAlpha(dib.Bounds(), 0xFF2A2C30, 256);
    Labels(dib, 10);
    Bevels(dib, 200);
    Gradients(dib, 380, bank);
    if (bank) bank->Release();
    const char* dir = std::getenv("VORNEX_GALLERY_DIR");
    // The environment variable, when set, overrides the folder compiled in through the macro of
    // the same name.
    const std::filesystem::path folder = dir != nullptr ? dir : VORNEX_GALLERY_DIR;
    // Creates missing parent folders as well and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    dib.SaveToFile((folder / "static.png").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "static.png"));
}

} // namespace
