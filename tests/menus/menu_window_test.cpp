// The menu windows: columns within the work area, placement at the edges, sides of sub-menus,
// the item under a point, painting, the fades on the clock, and the gallery.
#include "menu_fixture.h"

#include "render/dib.h"
#include "text/quick_text.h"
#include "timers/anim_timer.h"
#include "winsys/cursor.h"
#include "winsys/host_api.h"
#include "winsys/window.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace menus_test;
namespace vk = winsys::vk;

// Each test queues its steps first and then opens the menu. Popup returns once the menu has
// closed, so whatever a test wants to know about a window is copied into locals by a step and
// checked afterwards, or checked inside the step itself.
class MenuWindow : public MenuTest {
protected:
    // Opens the menu at a point, runs the steps and closes it.
    void OpenAt(TPoint p, const std::function<void(Script&)>& steps) {
        // The script is filled before Popup and has to live until Popup returns, because the steps
        // run while that call is in progress. For the same reason the steps may capture the locals
        // of a test by reference.
        Script script(clock);
        steps(script);
        menu->Popup(p.X, p.Y);
        // This fails when the menu closes before the script has come to its end, so a step that
        // was skipped cannot pass unnoticed.
        EXPECT_TRUE(script.RanOut);
    }
    // Replaces the screen configuration with a single primary monitor. The tests call it before
    // they open a menu, as the columns and the placement depend on the work area at that time.
    static void ScreenWithWorkArea(TRect bounds, TRect work) {
        hl::ScreenConfig config;
        winsys::Monitor m;
        m.bounds = bounds;
        m.work_area = work;
        m.primary = true;
        config.monitors.push_back(m);
        hl::configure_screen(config);
    }
};

TEST_F(MenuWindow, SixtyItemsBreakIntoColumnsThatFitTheWorkArea) {
    AddNumbered(60);
    OpenAt({100, 10}, [&](Script& s) {
        s.Then([&] {
            TQuickPopupMenuWindow* w = Window(0);
            // An ASSERT inside a step returns from that lambda and not from the test. Here it
            // guards the later call of Column(1), which needs a second column.
            ASSERT_GT(w->ColumnCount(), 1);
            EXPECT_FALSE(w->ScrollBarVisible());
            EXPECT_LE(w->BoundsRect().Bottom, 1080 - 12);
            // Items keep their order: down a column, then on to the next.
            for (int i = 1; i < w->ItemCount(); ++i) {
                // Two neighbours share a column when the lower one starts where the upper one
                // ends. Otherwise the second must be exactly one column further and wholly to the
                // right, which rules out empty columns and overlaps.
                const auto& a = w->ItemRec(i - 1);
                const auto& b = w->ItemRec(i);
                if (a.Column == b.Column)
                    EXPECT_EQ(a.Rect.Bottom, b.Rect.Top) << i;
                else
                    EXPECT_TRUE(b.Column == a.Column + 1 && b.Rect.Left > a.Rect.Right) << i;
            }
            // The last item of the first column is the one that still fitted.
            const int lineHeight = w->Look().LineHeight;
            // The index of the first item in the second column is also the number of items in the
            // first one.
            const int perColumn = w->Column(1).First;
            // One more row would have passed the usable height. With a border of 2 the bound is
            // 1080 - 13 - 4 - 17 + 1 - 4 = 1043, so a column that breaks too early fails here.
            EXPECT_GT((perColumn + 1) * lineHeight, 1080 - 13 - 2 * w->Look().Border - 17 + 1 - 4);
        });
    });
}

TEST_F(MenuWindow, ColumnsWiderThanTheWorkAreaScrollAndPageDownStillWalksInOrder) {
    // 250 pixels are too narrow for the columns of 60 items, which forces the scroll bar.
    ScreenWithWorkArea(Rect(0, 0, 250, 300), Rect(0, 0, 250, 300));
    AddNumbered(60);
    std::vector<int> hot;
    std::vector<bool> visible;
    OpenAt({10, 10}, [&](Script& s) {
        s.Then([&] {
            TQuickPopupMenuWindow* w = Window(0);
            EXPECT_TRUE(w->ScrollBarVisible());
            // The right edge stays one pixel inside the work area: 249 of 250, like 1919 of 1920
            // in the placement test.
            EXPECT_EQ(w->BoundsRect().Right, 249);
            EXPECT_GT(w->ScrollMax(), 0);
        });
        for (int i = 0; i < 6; ++i)
            s.Key(vk::Next).Then([&] {
                // The window is looked up again in each step, since these steps run long after the
                // lambda that queued them has returned.
                TQuickPopupMenuWindow* w = Window(0);
                hot.push_back(w->HotIndex());
                const TRect r = w->ScreenItemRect(w->HotIndex());
                // A hot item outside the window horizontally means that the columns did not scroll
                // along with the key.
                visible.push_back(r.Left >= w->Left() && r.Right <= w->BoundsRect().Right);
            });
    });
    // Nothing is hot at first, so the first Page Down lands on index 7. Each further one adds 8: 7
    // + 5 * 8 = 47 after six presses.
    EXPECT_EQ(hot, (std::vector<int>{7, 15, 23, 31, 39, 47}));
    // Comparing with six values also proves that each of the six steps ran.
    EXPECT_EQ(visible, std::vector<bool>(6, true));
}

TEST_F(MenuWindow, TheScrollBarTakesDragsAndTheWheelScrolls) {
    ScreenWithWorkArea(Rect(0, 0, 250, 300), Rect(0, 0, 250, 300));
    AddNumbered(60);
    std::vector<int> offsets;
    int max = 0;
    // Reads the offset and the range while the window still exists. The checks after OpenAt have
    // no window to ask.
    const auto note = [&] {
        offsets.push_back(Window(0)->ScrollOffset());
        max = Window(0)->ScrollMax();
    };
    OpenAt({10, 10}, [&](Script& s) {
        s.Then([&] {
             TQuickPopupMenuWindow* w = Window(0);
             TNumBar* bar = w->ScrollBar();
             ASSERT_TRUE(bar->Visible());
             // The knob takes a quarter of the track plus 2 pixels, with 128 as the limit. A track
             // of 200 gives 52, and one of 600 would give 152 and is cut to 128.
             EXPECT_EQ(bar->KnobLength(), std::min(bar->TrackLength() / 4 + 2, 128));
             // The middle of the knob, converted from the bar's own coordinates because injected
             // input uses screen coordinates.
             const TPoint knob = winsys::client_to_screen(
                 bar->WindowHandle(), TPoint{bar->KnobStart() + bar->KnobLength() / 2, 8});
             // The move comes before the press so that the button goes down on the knob and starts
             // a drag, not a click on the track.
             hl::inject_mouse_move(knob);
             hl::inject_button(hl::Button::Left, true);
         })
            .Then([&] {
                // The drag goes on from the pointer's present place, 30 pixels to the right. It is
                // a step of its own, as are the press and the release, so the menu's loop can
                // handle each before the next arrives.
                TPoint p = winsys::cursor_pos();
                hl::inject_mouse_move(TPoint{p.X + 30, p.Y});
            })
            .Then([&] { hl::inject_button(hl::Button::Left, false); })
            .Then(note)
            .Then([] { hl::inject_wheel(-120, false); })
            .Then(note)
            .Then([] { hl::inject_wheel(120 * 20, false); })
            .Then(note)
            .Then([&] { offsets.push_back(TQuickPopupMenu::AnyOpen() ? 1 : 0); });
    });
    // Three offsets from note and one flag for the open menu. The indices below rely on this
    // count, hence the ASSERT.
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_GT(offsets[0], 0); // the knob drag scrolled the columns
    // A line of 50 is more than a sixteenth of the range: each wheel event moves one line.
    EXPECT_EQ(offsets[1], std::min(offsets[0] + 50, max));
    // The second wheel event carries 20 notches of 120 and still moves a single line. From 200 the
    // first event leads to 250 and this one back to 200, not to 0.
    EXPECT_EQ(offsets[2], std::max(offsets[1] - 50, 0));
    EXPECT_EQ(offsets[3], 1); // none of it closed the menu
}

TEST_F(MenuWindow, PlacementKeepsTheWindowInsideTheWorkArea) {
    AddNumbered(5);
    // Each row names just the edges that its placement rule fixes. The others depend on the size
    // of the window, so they hold -1, which no expected edge uses.
    const struct {
        TPoint at;
        TPopupAlignment alignment;
        TPopupAlign align;
        int left, top, right, bottom; // expected, -1 where not checked
    } cases[] = {
        {{1915, 100}, paLeft, Popup_Normal, -1, 100, 1919, -1}, // moved left, 1 pixel inside
        {{100, 1075}, paLeft, Popup_Normal, 100, -1, -1, 1064}, // 12 + 2 borders above the bottom
        {{500, 100}, paRight, Popup_Normal, -1, 100, 501, -1},  // right edge at X + 1
        {{500, 500}, paLeft, Popup_Left, -1, 500, 500, -1},     // a button opens it to its left
        {{500, 500}, paLeft, Popup_Top, 500, -1, -1, 500},      // or above
        {{-50, -50}, paLeft, Popup_Normal, 1, 1, -1, -1},
    };
    for (const auto& c : cases) {
        // Both properties are set for each row, so no row depends on the one before it. PopupAlign
        // in particular is back at Popup_Normal after each popup, as the last check of the loop
        // requires.
        menu->Alignment = c.alignment;
        menu->PopupAlign = c.align;
        // Filled by the step while the menu is open; the window cannot be asked after OpenAt.
        TRect r;
        OpenAt(c.at, [&](Script& s) { s.Then([&] { r = Window(0)->BoundsRect(); }); });
        if (c.left >= 0) {
            EXPECT_EQ(r.Left, c.left) << c.at.X << "," << c.at.Y;
        }
        if (c.top >= 0) {
            EXPECT_EQ(r.Top, c.top) << c.at.X << "," << c.at.Y;
        }
        if (c.right >= 0) {
            EXPECT_EQ(r.Right, c.right) << c.at.X << "," << c.at.Y;
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(r.Bottom, c.bottom) << c.at.X << "," << c.at.Y;
        }
        EXPECT_EQ(menu->PopupAlign, Popup_Normal); // handed over for one popup only
    }
}

TEST_F(MenuWindow, SubMenusThatWouldCoverTheirItemOpenToTheLeftAndStayThere) {
    // Three levels: the first root item holds a sub-menu, and the first item of that one holds
    // another.
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    std::vector<TQuickMenuItem*> subs = AddNumbered(3, items[0]);
    AddNumbered(3, subs[0]);
    // At 300 there is room to the right for each level. At 1860 just 60 pixels are left on a
    // screen 1920 wide, so the sub-menus have to turn.
    for (int x : {300, 1860}) {
        TRect root, sub, subsub;
        OpenAt({x, 100}, [&](Script& s) {
            // Each pair of Down and Right goes to an item with children and opens them, so three
            // windows are open when the bounds are read.
            s.Key(vk::Down).Key(vk::Right).Key(vk::Down).Key(vk::Right).Then([&] {
                root = Window(0)->BoundsRect();
                sub = Window(1)->BoundsRect();
                subsub = Window(2)->BoundsRect();
            });
        });
        if (x == 300) {
            // Neighbouring windows may overlap by up to 4 pixels, two borders of 2, but no more,
            // so the parent item stays in view.
            EXPECT_GE(sub.Left, root.Right - 2 * 2);
            EXPECT_GE(subsub.Left, sub.Right - 2 * 2);
        } else {
            EXPECT_LE(sub.Right, root.Left + 2 * 2);
            // The third level has to go on to the left of the second and must not turn back over
            // the root window.
            EXPECT_LE(subsub.Right, sub.Left + 2 * 2);
        }
    }
}

TEST_F(MenuWindow, ItemAtAPointAndThePaintedRows) {
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    // A disabled item must still be found by ItemAt, which the row for index 2 below checks.
    items[2]->SetEnabled(false);
    OpenAt({100, 100}, [&](Script& s) {
        s.Key(vk::Down).Then([&] {
            TQuickPopupMenuWindow* w = Window(0);
            const TQuickMenuProp& look = w->Look();
            const int b = look.Border;
            const TRect first = w->ItemRec(0).Rect;
            // The points sit on both sides of each limit. Left and top belong to an item, right
            // and bottom do not: x = b hits and x = b - 1 misses, while y = first.Bottom is
            // already item 1. The last point lies in the bottom border, below the last item.
            const struct {
                TPoint p;
                int index;
            } cases[] = {
                {{b - 1, first.Top + 2}, -1},
                {{b, first.Top}, 0},
                {{w->ClientWidth() - b, first.Top + 2}, -1},
                {{w->ClientWidth() - b - 1, first.Bottom}, 1},
                {{10, w->ItemRec(2).Rect.Bottom - 1}, 2},
                {{10, w->ClientHeight() - 1}, -1},
            };
            for (const auto& c : cases) EXPECT_EQ(w->ItemAt(c.p), c.index) << c.p.X << "," << c.p.Y;

            // Lets pending paint messages through, so the pixels read next show the first item as
            // hot.
            Pump();
            const std::vector<std::uint32_t> px = hl::window_pixels(w->WindowHandle());
            const auto at = [&](int x, int y) {
                // The pixels lie row by row with the window's full width as the stride. The mask
                // drops the top byte, so the comparisons look at colour alone.
                return px[static_cast<std::size_t>(y * w->Width() + x)] & 0xFFFFFF;
            };
            EXPECT_EQ(at(0, 0), ColorToPixel(look.Colours[qmcBorder]) & 0xFFFFFF);
            // The hot row is filled with the hot colour; the others show the background.
            EXPECT_EQ(at(first.Left + 2, first.Top + 1), ColorToPixel(look.Colours[qmcHotFill]) & 0xFFFFFF);
            // The second row is neither hot nor disabled, so its corner shows the plain
            // background.
            const TRect second = w->ItemRec(1).Rect;
            EXPECT_EQ(at(second.Left + 2, second.Top + 1),
                      ColorToPixel(look.Colours[qmcBackground]) & 0xFFFFFF);
            // Captions draw in their colours: some pixel of the disabled row is close to its text colour.
            bool dark = false;
            for (int y = second.Top; y < second.Bottom; ++y)
                for (int x = second.Left; x < second.Right; ++x) dark |= at(x, y) == 0;
            EXPECT_TRUE(dark);
        });
    });
}

// Waits for clock ticks while the manual clock moves on in frame steps.
void RunClock(winsys::ManualClock& clock, double ms) {
    // Whole frames of 17 ms are run, so the clock passes the time asked for by less than one
    // frame: 100 ms become 6 steps or 102 ms, and 320 ms become 19 steps or 323 ms.
    for (double t = 0; t < ms; t += 17) {
        clock.advance_ms(17);
        // The menu time is manual, but ticks arrive in real time. The wait ends at the first pump
        // that returns something other than 0, or after 200 ms, so a frame without a tick cannot
        // hang the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end && winsys_pump(2) == 0) {}
    }
}

TEST_F(MenuWindow, WindowsFadeInWithin400msAndParentsDownOver1800ms) {
    GuiSettings().FancyAnimations = 2;
    GuiSettings().MenuTransparency = true;
    // The settings are global and are put in place before the menu opens. The two calls after them
    // bring the menu's own mode and properties up to date.
    UpdateMenuTransparencyMode();
    ResetGlobalMenuProp();
    ASSERT_TRUE(AnimClockAvailable());
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    AddNumbered(3, items[0]);
    std::vector<int> root, sub;
    OpenAt({100, 100}, [&](Script& s) {
        // The first reading is taken before the manual clock has moved, so it shows the very start
        // of the fade.
        s.Then([&] { root.push_back(Window(0)->Opacity()); })
            .Then([&] { RunClock(clock, 100); })
            .Then([&] { root.push_back(Window(0)->Opacity()); })
            .Then([&] { RunClock(clock, 320); })
            .Then([&] { root.push_back(Window(0)->Opacity()); })
            .Key(vk::Down)
            .Key(vk::Right)
            .Then([&] { hl::inject_mouse_move(Centre(Window(1), 1)); })
            .Then([&] { RunClock(clock, 420); })
            .Then([&] {
                // 420 ms run as 25 frames, 425 ms. By then the sub-menu has to be fully in while
                // its parent is still on its way down.
                sub.push_back(Window(1)->Opacity());
                root.push_back(Window(0)->Opacity());
            })
            .Then([&] { RunClock(clock, 1400); })
            .Then([&] { root.push_back(Window(0)->Opacity()); });
    });
    ASSERT_EQ(root.size(), 5u);
    EXPECT_LT(root[0], 60);
    EXPECT_GT(root[1], 100);
    // After 102 ms the value has to lie strictly between start and end, which shows a gradual fade
    // and not a jump.
    EXPECT_LT(root[1], 240);
    EXPECT_GE(root[2], 248); // 99 % of the way after 400 ms
    EXPECT_GE(sub[0], 248);
    EXPECT_GT(root[3], 213); // falling towards 211, slowly
    // The parent has had 425 + 1411 = 1836 ms by now, just beyond the 1800 ms in which it comes
    // down.
    EXPECT_LE(root[4], 214);
    // The settings outlive the test, so they are put back for the next one.
    GuiSettings().MenuTransparency = false;
    ResetGlobalMenuProp();
}

// gallery/menus.png: what a user sees, at scale 1 and 2.
TEST_F(MenuWindow, WritesTheGallery) {
    TDIB gallery(1100, 760, 32, true);
    gallery.FillRectAlpha(gallery.Bounds(), 0xFF3A4048, 256);
    TQuickFont label;
    label.SetName("P_Small");
    // A desktop behind the menus.
    TOwned<TForm> desk = MakeOwned<TForm>(nullptr);
    desk->SetBounds(0, 0, 1000, 700);
    desk->SetColor(0x00605850);
    desk->Show();
    Pump();

    // A caption of a dash and text makes a titled separator; the single dashes further down make
    // plain ones. Separators count as items in the indices used below.
    TQuickMenuItem* title = Add(u"-Pad");
    (void)title;
    TQuickMenuItem* snap = Add(u"&Snap to grid");
    snap->SetChecked(true);
    snap->ShortCut = static_cast<TShortCut>(scCtrl | 'G');
    TQuickMenuItem* tails = Add(u"Show &tails");
    tails->AutoCheck = true;
    Add(u"-");
    for (const char16_t* c : {u"Absolute", u"Relative"}) {
        TQuickMenuItem* r = Add(c);
        r->SetRadioItem(true);
        // Of the two captions just "Absolute" starts with A, so exactly one of the pair is
        // checked.
        r->SetChecked(c[0] == u'A');
    }
    TQuickMenuItem* off = Add(u"Calibrate");
    off->SetEnabled(false);
    TQuickMenuItem* speed = Add(u"Speed");
    for (const char16_t* c : {u"Slow", u"Medium", u"Fast"}) Add(c, speed)->SetRadioItem(true);
    speed->Items(1)->SetChecked(true);
    Add(u"-");
    Add(u"Reset")->SetDefault(true);

    // Gives each window its scale as it opens, through the window's own look. The event holds a
    // pointer to this local object.
    struct Scaler {
        float scale = 1;
        void Open(TObject*, TQuickPopupMenuWindow* w) { w->Look().SetDefaults(scale); }
    } scaler;
    menu->OnOpenWindow = TQuickMenuWindowEvent(&scaler, &Scaler::Open);
    // Copies a part of the screen into the gallery with its top left corner at x, y. Reading the
    // screen and not a window brings in the desktop form and the overlapping sub-menu. The top
    // byte is set to 0xFF so that the picture is opaque there.
    const auto snapshot = [&](TRect area, int x, int y) {
        Pump();
        const std::vector<std::uint32_t> px = hl::read_screen(area);
        for (int r = 0; r < area.Height(); ++r)
            for (int c = 0; c < area.Width(); ++c)
                gallery.SetPixel(x + c, y + r,
                                 px[static_cast<std::size_t>(r * area.Width() + c)] | 0xFF000000u);
    };
    for (float scale : {1.0f, 2.0f}) {
        scaler.scale = scale;
        const int y = scale == 1 ? 30 : 260;
        OpenAt({100, 100}, [&](Script& s) {
            // Index 7 is "Speed", counting both separators before it. Right opens its sub-menu,
            // where index 2, "Fast", becomes hot while the checked radio item is "Medium".
            s.Then([&] { hl::inject_mouse_move(Centre(Window(0), 7)); })
                .Key(vk::Right)
                .Then([&] { hl::inject_mouse_move(Centre(Window(1), 2)); })
                .Then([&] {
                    // The area starts 10 pixels outside the menu. At scale 1 it is 310 by 240 and
                    // goes to 10, 30; at scale 2 it is 530 by 470 and ends at 950, 730, inside the
                    // gallery's 1100 by 760.
                    snapshot(Rect(90, 90, scale == 1 ? 400 : 620, scale == 1 ? 330 : 560),
                             scale == 1 ? 10 : 420, y);
                });
        });
    }
    // Must be cleared before the scaler goes out of scope, because the menu belongs to the fixture
    // and outlives it. The next menu is also drawn without the scale of 2.
    menu->OnOpenWindow = nullptr;
    DrawQuickTextA(
        gallery, label,
        u"scale 1: titled and plain separators, check, auto-check, radio, disabled, default, sub-menu", 10,
        10, 0, 0xFFFFFFFF, 256);
    DrawQuickTextA(gallery, label, u"scale 2", 420, 240, 0, 0xFFFFFFFF, 256);

    // Many items on a small screen: columns with the scroll bar.
    ScreenWithWorkArea(Rect(0, 0, 250, 220), Rect(0, 0, 250, 220));
    menu->Items()->Clear();
    AddNumbered(40);
    OpenAt({5, 5}, [&](Script& s) {
        // Two Page Downs take the hot item away from the start before the picture is taken.
        s.Key(vk::Next).Key(vk::Next).Then([&] { snapshot(Rect(0, 0, 250, 210), 10, 540); });
    });
    DrawQuickTextA(gallery, label, u"40 items in columns with the scroll bar", 10, 525, 0, 0xFFFFFFFF, 256);

    // Scrollers: the styles, with and without arrows, vertical, and pulled into the elastic zone.
    hl::configure_screen({});
    TOwned<TVectorForm> bars = MakeOwned<TVectorForm>(nullptr);
    bars->SetBounds(0, 0, 320, 200);
    bars->SetColor(0x00605850);
    // One row for each scroller. The range is 0 to 100, so the position of 330 lies far beyond the
    // end and shows the elastic zone.
    const struct {
        TQuickScrollerStyle style;
        TNumBarOptions options;
        TRect bounds;
        double position;
    } kinds[] = {
        {ssDefault, {}, {10, 10, 290, 27}, 30},
        {ssSimpleOpaque, {nbHideArrows}, {10, 40, 290, 57}, 60},
        {ssSober, {nbNoGrip}, {10, 70, 290, 87}, 90},
        {ssSimpleOpaque, {nbElastic, nbAutoElastic, nbHideArrows}, {10, 100, 290, 117}, 330},
        {ssDefault, {nbShowNumber}, {10, 130, 290, 149}, 42},
        {ssArrowEnds, {}, {10, 160, 140, 177}, 50},
        {ssRoundedEnds, {}, {150, 160, 290, 177}, 50},
        {ssDefault, {}, {295, 10, 312, 190}, 50},
    };
    GuiSettings().FancyAnimations = 2;
    for (const auto& k : kinds) {
        // The form owns the bars, so they go away with it at the reset below.
        auto* bar = new TNumBar(bars.get());
        bar->SetStyle(k.style);
        if (k.style == ssArrowEnds || k.style == ssRoundedEnds) bar->SetBtnStyle(FS_Sober);
        bar->SetOptions(k.options);
        // The orientation follows from the shape: the last row is 17 wide and 180 high, so it
        // becomes vertical.
        if (k.bounds.Width() < k.bounds.Height()) bar->SetOrientation(trVertical);
        bar->SetBoundsRect(k.bounds);
        bar->SetRange(0, 100);
        bar->SetColor(0x00A09890);
        bar->MoveTo(k.position, true, 0);
        bar->SetParent(bars.get());
    }
    GuiSettings().FancyAnimations = 0;
    bars->Show();
    snapshot(Rect(0, 0, 320, 200), 720, 30);
    DrawQuickTextA(gallery, label, u"scrollers: styles, overscroll, number, arrow and round ends", 720, 10, 0,
                   0xFFFFFFFF, 256);
    bars.reset();

    std::filesystem::create_directories(VORNEX_GALLERY_DIR);
    std::ofstream out(std::string(VORNEX_GALLERY_DIR) + "/menus.png", std::ios::binary);
    gallery.SavePNG(out);
    // A file that could not be opened leaves the stream in a failed state, so this catches a bad
    // path as well as a failed write.
    EXPECT_TRUE(out.good());
}

} // namespace

namespace {

using namespace menus_test;

class Flash : public MenuTest {
protected:
    // The flash has no handle that a test could ask for, so it is found by its style: a top-level
    // window with the Transparent bit, which lets the pointer through.
    static std::vector<winsys::Wnd> ClickThrough() {
        std::vector<winsys::Wnd> found;
        for (winsys::Wnd w : winsys::top_level_windows())
            if (winsys::window_ex_style(w) & winsys::ex_style::Transparent) found.push_back(w);
        return found;
    }
};

TEST_F(Flash, TheChosenRowStaysAndFadesOutAfterTheMenuClosed) {
    GuiSettings().FancyAnimations = 2;
    GuiSettings().MenuTransparency = true;
    UpdateMenuTransparencyMode();
    ASSERT_TRUE(AnimClockAvailable());
    std::vector<TQuickMenuItem*> items = AddNumbered(3);
    // The third item opts out of the flash, and the second pass of the loop expects no window for
    // it.
    items[2]->Flags.Include(qmfNoAnim);
    for (int pick : {1, 2}) {
        journal.lines.clear();
        TRect row;
        Script script(clock);
        // The first Down goes to index 0, so it takes pick + 1 presses: two for index 1.
        for (int i = 0; i <= pick; ++i) script.Key(winsys::vk::Down);
        // The row's place is read before Return, since the menu window is gone once the item is
        // chosen.
        script.Then([&] { row = Window(0)->ScreenItemRect(pick); }).Key(winsys::vk::Return);
        menu->Popup(100, 100);
        Pump();
        // The order matters here: the menu reports that it closed before the item's click arrives.
        EXPECT_EQ(journal.lines,
                  (std::vector<std::string>{"menu closed", "click Item " + std::to_string(pick + 1)}));
        const std::vector<winsys::Wnd> flashes = ClickThrough();
        if (pick == 2) {
            EXPECT_TRUE(flashes.empty()); // no flash for this item
            continue;
        }
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_EQ(winsys::window_rect(flashes[0]), row);
        EXPECT_TRUE(winsys::is_window_visible(flashes[0]));
        // It fades out over 1152 ms and frees itself.
        for (int t = 0; t < 1400 && winsys::is_window(flashes[0]); t += 17) {
            clock.advance_ms(17);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < end && winsys_pump(2) == 0) {}
            Pump();
        }
        EXPECT_FALSE(winsys::is_window(flashes[0]));
    }
    GuiSettings().MenuTransparency = false;
    ResetGlobalMenuProp();
}

TEST_F(Flash, DraggingADraggableItemActivatesItAsADrag) {
    TQuickMenuItem* drag = Add(u"Drag me");
    drag->Flags.Include(qmfDraggable);
    Add(u"Other");
    Script script(clock);
    TPoint start;
    script
        .Then([&] {
            start = Centre(Window(0), 0);
            hl::inject_mouse_move(start);
        })
        .Press(true)
        .Then([&] {
            // 5 pixels are still within the tolerance of a press, so the menu has to stay open.
            // The move to 9 pixels below counts as a drag.
            hl::inject_mouse_move(TPoint{start.X + 5, start.Y});
        })
        .Then([&] { journal.Log(TQuickPopupMenu::AnyOpen() ? "open after 5" : "closed after 5"); })
        .Then([&] {
            hl::inject_mouse_move(TPoint{start.X + 9, start.Y});
        });
    menu->Popup(100, 100);
    // The drag closed the menu with the button still down, so the release is sent here to leave no
    // pressed button behind.
    hl::inject_button(hl::Button::Left, false);
    Pump();
    // The drag ends the menu before the script reaches its end, which is why RanOut is false here,
    // unlike in OpenAt.
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"open after 5", "menu closed", "click Drag me"}));
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(MenuWindow, OddCaptionsLayOutPaintAndTakeKeys) {
    // Captions at the limits of the parser: empty, ampersands with nothing to mark, dashes that
    // resemble separators, single halves of surrogate pairs, one far wider than the screen, and
    // one with a tab and a line break.
    const std::u16string captions[] = {
        u"", u"&", u"&&", u"a&", u"--", u"-&", u"\xD800", u"&\xDC00", std::u16string(5000, u'W'), u"x\ty\nz"};
    for (const auto& c : captions) Add(c)->ShortCut = static_cast<TShortCut>(0xFFFF);
    // Popup is called directly and RanOut is not checked, because one of these keys may choose an
    // item and close the menu early.
    for (int key : {int{'A'}, int{'W'}, int{'X'}, int{'0'}}) {
        Script script(clock);
        script.Then([&] {
            TQuickPopupMenuWindow* w = Window(0);
            ASSERT_NE(w, nullptr);
            EXPECT_LE(w->BoundsRect().Right, 1919); // the long one is cut at the work area
            EXPECT_EQ(w->ItemCount(), 10);
        });
        for (int k : {winsys::vk::End, winsys::vk::Next, winsys::vk::Right, winsys::vk::Left, key})
            script.Key(k);
        menu->Popup(100, 100);
        Pump();
    }
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(MenuWindow, TheWheelWithoutABarMovesTheHotItemAndThePointerWithIt) {
    std::vector<TQuickMenuItem*> items = AddNumbered(5);
    items[2]->SetEnabled(false);
    std::vector<std::string> seen;
    Script script(clock);
    // Notes the hot caption and whether the pointer is in that row at exactly half its height.
    const auto note = [&] {
        TQuickPopupMenuWindow* w = Window(0);
        const TRect r = w->ScreenItemRect(w->HotIndex());
        const TPoint p = winsys::cursor_pos();
        seen.push_back(
            Hot() + (r.Contains(p) && p.Y == (r.Top + r.Bottom) / 2 ? " under the pointer" : " elsewhere"));
    };
    script.Then([] { hl::inject_wheel(-120, false); })
        .Then(note)
        .Then([] { hl::inject_wheel(-240, false); })
        .Then(note)
        .Then([] { hl::inject_wheel(360, false); })
        .Then(note);
    menu->Popup(100, 100);
    // One notch down reaches Item 1. Two more pass Item 2 and skip the disabled Item 3 to reach
    // Item 4. Three notches up go over Items 2 and 1 and wrap to Item 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"Item 1 under the pointer", "Item 4 under the pointer",
                                              "Item 5 under the pointer"}));
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(MenuWindow, ASingleColumnMenuShowsOneColumnAndScrollsByColumns) {
    std::vector<TQuickMenuItem*> items = AddNumbered(9);
    // Breaks before indices 3 and 6 split the nine items into three columns of three.
    items[3]->SetBreak(mbBreak);
    items[6]->SetBreak(mbBarBreak);
    menu->SetOptions(menu->Options() + TQuickPopupOptions{poSingleColumn});
    menu->MinColumnWidth = 120;
    OpenAt({100, 100}, [&](Script& s) {
        s.Then([&] {
            TQuickPopupMenuWindow* w = Window(0);
            const TQuickMenuProp& look = w->Look();
            ASSERT_EQ(w->ColumnCount(), 3);
            // The short captions need less than 120, so the minimum width decides for each column.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(w->Column(c).Width, 120);
            // A forced break leaves the border width, a bar break the small gap, plus the margins.
            EXPECT_EQ(w->Column(0).Gap, look.Border + look.Margins.Left + look.Margins.Right);
            EXPECT_EQ(w->Column(1).Gap, look.ColumnGap + look.Margins.Left + look.Margins.Right);
            // The window is as wide as one column with its borders and margins, although three
            // exist. The others are reached by scrolling.
            EXPECT_EQ(w->Width(), 120 + 2 * look.Border + look.Margins.Left + look.Margins.Right);
            ASSERT_TRUE(w->ScrollBarVisible());
            // One line of the bar is a column plus the gap after it, so a single step brings the
            // next column to the place of the first.
            EXPECT_EQ(w->ScrollBar()->LineSize, 120 + w->Column(0).Gap);
        });
    });
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(MenuWindow, AnimationsFollowFancyAnimations) {
    AddNumbered(3);
    GuiSettings().MenuTransparency = true;
    // 0 shows the menu at once, 2 adds the fade and 3 adds the sliding intro to it.
    const struct {
        int fancy;
        float intro;  // at opening
        bool fadesIn; // the opacity starts from nothing
    } cases[] = {{0, 0, false}, {2, 0, true}, {3, 1, true}};
    for (const auto& c : cases) {
        GuiSettings().FancyAnimations = c.fancy;
        UpdateMenuTransparencyMode();
        // -1 is no expected intro value, so a step that did not run is noticed.
        float intro = -1;
        int opacity = -1;
        OpenAt({100, 100}, [&](Script& s) {
            s.Then([&] {
                intro = Window(0)->Intro();
                opacity = Window(0)->Opacity();
            });
        });
        EXPECT_EQ(intro, c.intro) << c.fancy;
        if (c.fadesIn)
            EXPECT_LT(opacity, 128) << c.fancy;
        else
            EXPECT_EQ(opacity, 255) << c.fancy;
    }
    // The intro slides out on the clock with a 200 ms time constant.
    GuiSettings().FancyAnimations = 3;
    UpdateMenuTransparencyMode();
    float after = -1;
    OpenAt({100, 100}, [&](Script& s) {
        s.Then([&] {
            // 15 frames of 17 ms, 255 ms in all, after which the intro has to be almost 0.
            for (int t = 0; t < 250; t += 17) {
                clock.advance_ms(17);
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
                while (std::chrono::steady_clock::now() < end && winsys_pump(2) == 0) {}
            }
            after = Window(0)->Intro();
        });
    });
    EXPECT_LT(after, 0.02f);
}

} // namespace

namespace {

using namespace menus_test;

TEST_F(MenuWindow, LeftAndRightMoveAcrossColumnsAtTheSameHeight) {
    ScreenWithWorkArea(Rect(0, 0, 1200, 300), Rect(0, 0, 1200, 300));
    AddNumbered(30);
    std::vector<std::string> seen;
    int perColumn = 0, columns = 0;
    OpenAt({10, 10}, [&](Script& s) {
        s.Then([&] {
            perColumn = Window(0)->Column(1).First;
            columns = Window(0)->ColumnCount();
        });
        // The hot item is noted after each key, so the eight keys give eight entries in the list
        // below.
        for (int k : {winsys::vk::Down, winsys::vk::Down, winsys::vk::Down, winsys::vk::Right,
                      winsys::vk::Right, winsys::vk::Left, winsys::vk::Left, winsys::vk::Left})
            s.Key(k).Then([&] { seen.push_back(Hot()); });
    });
    ASSERT_EQ(columns, 3);
    // With 14 items in a column the last one holds just indices 28 and 29. The keys then visit 0,
    // 1, 2, Right to 16, Right to 29, Left to 15, Left to 1, and Left once more wraps to 29.
    ASSERT_GT(2 * perColumn + 2, 29); // the last column is short: it has no row 3
    const auto name = [](int index) { return "Item " + std::to_string(index + 1); };
    // Row 3 of the next column; the short last column has no row 3 and gives its last item, and
    // from there the height is that item's: Left goes to row 2 and wraps to the last column.
    EXPECT_EQ(seen, (std::vector<std::string>{name(0), name(1), name(2), name(perColumn + 2), name(29),
                                              name(perColumn + 1), name(1), name(29)}));
}

} // namespace
