/*
 * Checks how cursor numbers become drawn cursors: number to glyph code, density to pixel size,
 * glyph to image with a hot spot, and finally the screen's table of cursors. The image tests look
 * either at the raw pixels of RenderCursorImage or at what the window system reports for a handle
 * from MakeCursor. Settings, Screen and the headless screen's configuration are shared by the
 * whole process, so a test that changes them puts them back before it ends. A handle made with
 * kNoCursorNumber belongs to the test, which destroys it; handles held by the screen's table are
 * freed by a rebuild or by RemoveCursors.
 */
#include "display/cursors.h"
#include "display/gui_settings.h"
#include "forms/application.h"
#include "forms/screen.h"
#include "text/font_aliases.h"
#include "text/quick_font.h"
#include "winsys/cursor.h"
#include "winsys/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Code 0 means that there is no glyph for the number. The last three rows lie just outside the two
// ranges -22..0 and 200..213 and give 0 as well.
TEST(Cursors, GlyphTable) {
    struct Case {
        std::int32_t Number, Code;
    };
    const Case cases[] = {{0, 90},    {-1, 0},    {-2, 90},   {-3, 65},  {-4, 0},    {-5, 0},    {-6, 78},
                          {-7, 72},   {-8, 79},   {-9, 71},   {-10, 80}, {-11, 0},   {-12, 110}, {-13, 113},
                          {-14, 73},  {-15, 74},  {-16, 115}, {-17, 0},  {-18, 108}, {-19, 0},   {-20, 82},
                          {-21, 85},  {-22, 77},  {200, 67},  {201, 68}, {202, 69},  {203, 70},  {204, 0},
                          {205, 86},  {206, 109}, {207, 87},  {208, 81}, {209, 82},  {210, 80},  {211, 116},
                          {212, 117}, {213, 118}, {-23, 0},   {1, 0},    {214, 0}};
    for (const Case& c : cases) EXPECT_EQ(CursorGlyphCode(c.Number), c.Code) << c.Number;
    GuiSettings().InputDeviceType = 2;
    EXPECT_EQ(CursorGlyphCode(0), 117); // touch or pen: the default cursor changes
    // Number -2 asks for the arrow by name and keeps its glyph; of the two numbers that share code
    // 90, only the default follows the input device.
    EXPECT_EQ(CursorGlyphCode(-2), 90);
    GuiSettings().InputDeviceType = 0;
}

// From 96 PPI the size is 32 * PPI / 96, so 144 gives 48 and 192 gives 64, and a platform size of
// 24 is overruled at 96. Below that, as with 95 or an unset 0, the platform's size is used as it
// is.
TEST(Cursors, Size) {
    struct Case {
        std::int32_t PPI, Platform, Expect;
    };
    for (const Case& c :
         {Case{144, 32, 48}, Case{0, 32, 32}, Case{96, 24, 32}, Case{95, 24, 24}, Case{192, 32, 64}})
        EXPECT_EQ(ComputeCursorSize(c.PPI, c.Platform), c.Expect) << c.PPI;
}

class CursorImages : public ::testing::Test {
protected:
    // Runs once, before the first glyph is rendered; the number and size tests above need no
    // fonts.
    static void SetUpTestSuite() { InitFontAliases(); }
};

TEST_F(CursorImages, ArrowHasAnOutlinedBodyAndItsTipAtTheHotSpot) {
    const winsys::Cursor arrow = MakeCursor(90, kNoCursorNumber, 0xFFFFFFFF, nullptr);
    ASSERT_NE(arrow, 0u);
    const auto info = winsys::cursor_info(arrow);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->width % 16, 0);
    EXPECT_EQ(info->width, info->height);
    EXPECT_GE(info->width, 16);
    // The tip is the top-left of the drawing: nothing is drawn above or left of the hot spot
    // beyond the outline.
    EXPECT_GE(info->hot_spot.X, 1);
    // The lower bound of 1 leaves room for the outline beside the tip, the upper one keeps the tip
    // near the corner.
    EXPECT_LE(info->hot_spot.X, 3);
    EXPECT_GE(info->hot_spot.Y, 1);
    EXPECT_LE(info->hot_spot.Y, 4);
    winsys::destroy_cursor(arrow);
}

TEST_F(CursorImages, WhiteBodyInsideABlackOutline) {
    const TCursorImage img = RenderCursorImage(90, 0xFFFFFFFF, nullptr);
    ASSERT_GT(img.Size, 0);
    int white = 0, black = 0, partial = 0;
    for (std::uint32_t p : img.Pixels) {
        // Pixels are ARGB with alpha in the top byte. Body and outline are white and black, so the
        // lowest channel alone tells them apart; what is neither but not fully transparent counts
        // as an edge pixel.
        if (p == 0xFFFFFFFFu)
            ++white;
        else if ((p >> 24) >= 128 && (p & 0xFF) < 0x40)
            ++black; // dark outline
        else if (p >> 24)
            ++partial;
    }
    EXPECT_GT(white, 40);
    EXPECT_GT(black, 20);
    EXPECT_GT(partial, 0); // anti-aliased edges
    // Along the row through the middle of the arrow, the first drawn pixel is outline, not body.
    const int y = img.HotSpot.Y + 8;
    for (int x = 0; x < img.Size; ++x) {
        const std::uint32_t p = img.Pixels[static_cast<std::size_t>(y) * img.Size + x];
        // Faint edge pixels are skipped; the first one at least half opaque decides, and the loop
        // ends there.
        if ((p >> 24) < 128) continue;
        EXPECT_LT(p & 0xFF, 128u) << x;
        break;
    }
    // The tip: the pixel at the hot spot is drawn.
    EXPECT_GT(img.Pixels[static_cast<std::size_t>(img.HotSpot.Y) * img.Size + img.HotSpot.X] >> 24, 0u);
    // Another colour for the body.
    const TCursorImage red = RenderCursorImage(90, 0x0000FF, nullptr);
    // The body colour is given with red in its low byte, while the pixels hold red above green and
    // blue: 0x0000FF comes out as 0xFFFF0000.
    EXPECT_NE(std::count(red.Pixels.begin(), red.Pixels.end(), 0xFFFF0000u), 0);
}

TEST_F(CursorImages, InstallingFillsTheScreensNonZeroEntriesAndRemovingRestoresThem) {
    using S = winsys::StandardCursor;
    // These are the numbers with a non-zero code in the GlyphTable test; a glyph added there
    // belongs here too.
    const std::int32_t drawn[] = {-22, -21, -20, -18, -16, -15, -14, -13, -12, -10, -9,  -8,  -7,  -6,  -3,
                                  -2,  0,   200, 201, 202, 203, 205, 206, 207, 208, 209, 210, 211, 212, 213};
    // An entry of code 0 keeps whatever the screen has, a replacement of someone else included.
    const std::uint32_t pixels[4] = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
    const winsys::Cursor theirs = winsys::create_argb_cursor(pixels, 2, 2, 8, {0, 0});
    Screen->SetCursors(crIBeam, theirs);
    struct Kept {
        std::int32_t Number;
        winsys::Cursor Shape;
    };
    // The code 0 entries. They are compared both after installing and after removing, so neither
    // step may touch them, the foreign cursor at -4 included.
    const Kept kept[] = {{-1, 0},
                         {-4, theirs},
                         {-5, winsys::standard_cursor(S::Arrow)},
                         {-11, winsys::standard_cursor(S::Wait)},
                         {-17, winsys::standard_cursor(S::Arrow)},
                         {-19, winsys::standard_cursor(S::AppStarting)},
                         {204, winsys::standard_cursor(S::Arrow)}};
    const auto expectKept = [&] {
        for (const Kept& k : kept)
            EXPECT_EQ(Screen->Cursors(static_cast<TCursor>(k.Number)), k.Shape) << k.Number;
    };

    InstallCursors();
    std::vector<winsys::Cursor> installed;
    for (std::int32_t n : drawn) {
        const winsys::Cursor c = Screen->Cursors(static_cast<TCursor>(n));
        const auto info = winsys::cursor_info(c);
        // Must stop the test on failure, because the next line dereferences the info.
        ASSERT_TRUE(info.has_value()) << n;
        EXPECT_FALSE(info->standard) << n;
        // Remembered so that the end of the test can ask whether each handle was really freed.
        installed.push_back(c);
    }
    expectKept();
    // The arrow is the drawn one: the same picture as glyph 90 made on its own.
    const winsys::Cursor reference = MakeCursor(90, kNoCursorNumber, 0xFFFFFFFF, nullptr);
    // Two handles never compare equal for separately made cursors, so size and hot spot stand for
    // the picture.
    const auto arrowInfo = winsys::cursor_info(Screen->Cursors(crArrow));
    const auto referenceInfo = winsys::cursor_info(reference);
    ASSERT_TRUE(arrowInfo && referenceInfo);
    EXPECT_EQ(arrowInfo->width, referenceInfo->width);
    EXPECT_EQ(arrowInfo->hot_spot, referenceInfo->hot_spot);
    winsys::destroy_cursor(reference);

    // Rebuilding with a touch device switches the default cursor's glyph; the old one is freed.
    const winsys::Cursor mouseDefault = Screen->Cursors(crDefault);
    GuiSettings().InputDeviceType = 1;
    // Given a real cursor number, MakeCursor also puts the result into the screen's entry and
    // frees the one it replaces. The glyph code is looked up while the device type is still 1;
    // setting the type back afterwards does not rebuild the entry.
    const winsys::Cursor touchDefault = MakeCursor(CursorGlyphCode(0), 0, 0xFFFFFFFF, nullptr);
    GuiSettings().InputDeviceType = 0;
    EXPECT_EQ(Screen->Cursors(crDefault), touchDefault);
    EXPECT_FALSE(winsys::cursor_info(mouseDefault).has_value());
    const auto touchInfo = winsys::cursor_info(touchDefault);
    ASSERT_TRUE(touchInfo);
    EXPECT_LE(touchInfo->height, arrowInfo->height);
    // The screen holds this one, so it is not destroyed here but expected to go with
    // RemoveCursors. The old default is still in the list and already gone, which suits the same
    // check.
    installed.push_back(touchDefault);

    RemoveCursors();
    EXPECT_EQ(Screen->Cursors(crArrow), winsys::standard_cursor(S::Arrow));
    EXPECT_EQ(Screen->Cursors(crDefault), winsys::standard_cursor(S::Arrow));
    EXPECT_EQ(Screen->Cursors(crSizeAll), winsys::standard_cursor(S::SizeAll));
    EXPECT_EQ(Screen->Cursors(crHandPoint), winsys::standard_cursor(S::Hand));
    EXPECT_EQ(Screen->Cursors(200), winsys::standard_cursor(S::Arrow));
    for (winsys::Cursor c : installed) EXPECT_FALSE(winsys::cursor_info(c).has_value()) << c;
    expectKept();
    // Takes the test's own cursor out of the shared table.
    Screen->SetCursors(crIBeam, 0);
}

TEST_F(CursorImages, CentredCursorsPutTheHotSpotInTheMiddle) {
    for (std::int32_t code : {65, 77, 108}) { // cross, size all, not allowed
        const winsys::Cursor c = MakeCursor(code, kNoCursorNumber, 0xFFFFFFFF, nullptr);
        const auto info = winsys::cursor_info(c);
        ASSERT_TRUE(info.has_value()) << code;
        // The arrow's hot spot lies at most at (3, 4), so more than 5 on both axes rules out a
        // corner hot spot.
        EXPECT_GT(info->hot_spot.X, 5) << code;
        EXPECT_GT(info->hot_spot.Y, 5) << code;
        winsys::destroy_cursor(c);
    }
}

TEST_F(CursorImages, ShadowMakesTheImageLarger) {
    winsys::headless::ScreenConfig config;
    // The shadow setting is read when a cursor is made, so the screen is configured before each
    // MakeCursor. The plain cursor keeps its hot spot after the switch, which lets both be
    // compared at the end.
    config.cursor_shadow = false;
    winsys::headless::configure_screen(config);
    const winsys::Cursor plain = MakeCursor(90, kNoCursorNumber, 0xFFFFFFFF, nullptr);
    config.cursor_shadow = true;
    winsys::headless::configure_screen(config);
    const winsys::Cursor shadowed = MakeCursor(90, kNoCursorNumber, 0xFFFFFFFF, nullptr);
    config.cursor_shadow = false;
    winsys::headless::configure_screen(config);
    const auto a = winsys::cursor_info(plain), b = winsys::cursor_info(shadowed);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->hot_spot.X, a->hot_spot.X + 1);
    EXPECT_EQ(b->hot_spot.Y, a->hot_spot.Y + 1);
    winsys::destroy_cursor(plain);
    winsys::destroy_cursor(shadowed);
}

} // namespace
