/*
 * Builds control trees on a headless window system, injects keys, wheel turns and pointer moves,
 * and then checks pixels, paint lists, parent windows and focus. The panel tests share one nested
 * layout from their fixture, while the form tests construct what they need. Embedding tests add a
 * foreign window whose procedure logs keys into a static list, so key routing is judged by what
 * arrives there. Injected input and repaints pass through the message queue, so the tests pump it
 * before reading the results.
 */
#include "controls/base/paint_root.h"
#include "controls/panels/plugin_form.h"
#include "controls/panels/wp_control.h"
#include "controls/panels/wp_form.h"
#include "tests/controls/controls_fixture.h"
#include "winsys/input.h"
#include "winsys/keys.h"
#include "winsys/queue.h"
#include "winsys/window.h"

namespace {

using namespace controls_test;
using winsys::Region;

// A foreign window standing in for the host's: it records the key messages it receives.
struct HostWindow {
    // The window procedure is static and has no instance to reach, so the log is static as well
    // and shared by all hosts. Two hosts alive at once would mix their keys.
    static inline std::vector<std::pair<winsys::Msg, winsys::WParam>> keys;
    static winsys::LResult Proc(winsys::Wnd w, winsys::Msg m, winsys::WParam wp, winsys::LParam lp) {
        // Takes the whole numeric range between the two messages, not just its ends, and still
        // lets the message go on to the default procedure.
        if (m >= winsys::msg::KeyDown && m <= winsys::msg::SysKeyUp) keys.emplace_back(m, wp);
        if (m == winsys::msg::Paint) {
            winsys::PaintInfo info;
            winsys::begin_paint(w, info);
            winsys::end_paint(w, info);
            return 0;
        }
        return winsys::default_window_proc(w, m, wp, lp);
    }
    HostWindow() {
        winsys::register_class({u"TestHostWindow", &Proc, 0, 0});
        winsys::CreateParams p;
        p.class_name = u"TestHostWindow";
        // ClipChildren keeps the host's own painting off an embedded child, whose pixels a test
        // reads from the screen.
        p.style = winsys::style::Visible | winsys::style::ClipChildren;
        p.bounds = Bounds(400, 300, 320, 240);
        handle = winsys::create_window(p);
        // The list outlives each host, so keys left by an earlier test are dropped here; the tests
        // compare the list exactly.
        keys.clear();
    }
    ~HostWindow() { winsys::destroy_window(handle); }
    winsys::Wnd handle = 0;
};

// Lays out form, content panel and, inside the content, a patterned box with a panel over it. The
// form is passed as owner of all of them and the raw pointers are never deleted here, so they must
// not be used after TearDown.
class Panels : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        content = new TWPControlForm(form.get());
        content->SetBounds(0, 0, 240, 160);
        content->SetColor(0x00405060);
        content->SetParent(form.get());
        // Created before the lower panel, so it lies behind it. It covers 20 to 60 on both axes of
        // the content, fully within the lower panel's 10 to 110.
        behind = new TestBox(form.get(), content, Bounds(20, 20, 40, 40), 0x00A0A0);
        lower = new TWPControl(form.get());
        lower->SetBounds(10, 10, 100, 100);
        lower->SetColor(0x00FF0000);
        lower->SetParent(content);
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The form goes first, while the base fixture's setup is still in place for its windows to
        // be torn down in.
        form.reset();
        QuickTest::TearDown();
    }
    // Coordinates are relative to the control's own window. Pixels are stored row by row, so (30,
    // 35) in the 240-wide content is index 35 * 240 + 30 = 8430. There is no range check, and each
    // call reads the whole window again.
    std::uint32_t Pixel(TWinControl* c, int x, int y) {
        const auto pixels = WindowPixels(c);
        return pixels[static_cast<std::size_t>(y) * c->Width() + x];
    }
    TOwned<TForm> form;
    TWPControlForm* content = nullptr;
    TWPControl* lower = nullptr;
    TestBox* behind = nullptr;
};

// Alpha runs from 0, where nothing of the panel's fill is seen, to 256, where it is opaque.
// Returning to 0 at the end checks that the box comes back after having been hidden.
TEST_F(Panels, FillAlphaDecidesWhatShowsThroughAPanel) {
    struct Case {
        int fillAlpha;
        bool boxShows;
    };
    // Each change alone repaints what it reveals or hides.
    for (const Case& k : {Case{0, true}, Case{128, true}, Case{256, false}, Case{0, true}}) {
        SCOPED_TRACE(k.fillAlpha);
        lower->SetFillAlpha(k.fillAlpha);
        Pump();
        // The list has to be brought up to date first, since the pointer fetched next is
        // dereferenced without a null check.
        EnsurePaintList(content);
        const TQuickPaintList& list = *content->QuickCanvas()->PaintListIfAny();
        // A fully covered box is left out of the paint list altogether, not merely painted over.
        EXPECT_EQ(list.Find(behind) != nullptr, k.boxShows);
        // The box lies at (20, 20) of the content panel, under the lower panel.
        const std::uint32_t seen = Pixel(content, 30, 35);
        // Half alpha must give a blend, so the pixel may equal neither source. The exact
        // comparisons further down do not apply and are skipped.
        if (k.fillAlpha == 128) {
            EXPECT_NE(seen, Pattern(behind->Base, 10, 15));
            EXPECT_NE(seen, ColorToPixel(lower->Color()));
            continue;
        }
        if (k.boxShows)
            EXPECT_EQ(seen, Pattern(behind->Base, 10, 15));
        else
            EXPECT_EQ(seen, ColorToPixel(lower->Color()));
        // Outside the box the panel's own colour, or the content's through it.
        EXPECT_EQ(Pixel(content, 90, 90), ColorToPixel(k.fillAlpha ? lower->Color() : content->Color()));
    }
}

// The samples sit on both sides of each frame edge. The panel spans 10 to 110 in the content, so
// 11 is the last pixel of the left edge and 12 the first of the middle; 107 is the last of the
// middle and 108 the first of the right edge. The 96 pixels between hold 48 repeats of the 2-pixel
// middle.
TEST_F(Panels, WallpaperIsLaidOutAsANinePartFrame) {
    // 6 × 6 wallpaper: a 2-pixel frame of one colour around a 2 × 2 middle of another.
    TDIBmp wall;
    wall.SetSize(6, 6, 32);
    wall.FillRectAlpha(Rect(0, 0, 6, 6), 0xFF112233u, 256);
    wall.FillRectAlpha(Rect(2, 2, 4, 4), 0xFF445566u, 256);
    lower->SetWallPaper(&wall);
    lower->SetBorder(Rect(2, 2, 2, 2));
    Pump();
    struct Case {
        int x, y;
        std::uint32_t colour;
    };
    // Lower panel at (10, 10), 100 × 100: edges keep 2 pixels, the middle repeats.
    for (const Case& k :
         {Case{10, 10, 0xFF112233u}, Case{11, 60, 0xFF112233u}, Case{108, 108, 0xFF112233u},
          Case{12, 12, 0xFF445566u}, Case{60, 61, 0xFF445566u}, Case{107, 107, 0xFF445566u}}) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        EXPECT_EQ(Pixel(content, k.x, k.y), k.colour);
    }
}

TEST_F(Panels, AnEmbeddedPanelLivesInTheHostWindow) {
    HostWindow host;
    ASSERT_NE(host.handle, 0u);
    EmbedInWindow(content, host.handle);
    Pump();
    ASSERT_TRUE(content->HandleAllocated());
    EXPECT_EQ(winsys::parent_window(content->WindowHandle()), host.handle);
    EXPECT_EQ(content->Parent(), nullptr);
    EXPECT_TRUE(winsys::is_window_visible(content->WindowHandle()));
    // What the screen shows at the host's place is the panel, painted through its paint list.
    const auto screen = winsys::headless::read_screen(Bounds(400 + 200, 300 + 130, 1, 1));
    // The sampled point is (200, 130) inside the host: within the content's 240 × 160 but beyond
    // the lower panel, which ends at 110, so the content's own colour is expected.
    ASSERT_EQ(screen.size(), 1u);
    EXPECT_EQ(screen[0], ColorToPixel(content->Color()));

    // Taken away: hidden, then back in its own form.
    EmbedInWindow(content, 0);
    EXPECT_FALSE(content->Visible());
    // With a zero window handle the control given as third argument supplies the parent window.
    EmbedInControlWindow(content, 0, form.get());
    EXPECT_EQ(winsys::parent_window(content->WindowHandle()), form->Handle());
}

TEST_F(Panels, KeysNoControlUsesReachTheHostWindow) {
    HostWindow host;
    EmbedInWindow(content, host.handle);
    Pump();
    struct Used {
        // The key is passed by reference, and setting it to 0 marks it as used. Only key-down has
        // a handler, so the release of the space bar still reaches the host: four events go in and
        // three come out.
        void Down(TObject*, std::uint16_t& key, TShiftState) {
            if (key == winsys::vk::Space) key = 0;
        }
    } used;
    content->OnKeyDown = TKeyEvent(&used, &Used::Down);
    winsys::set_focus(content->WindowHandle());
    Pump();
    winsys::headless::inject_key('K', true, u'k');
    winsys::headless::inject_key('K', false);
    winsys::headless::inject_key(winsys::vk::Space, true, u' ');
    winsys::headless::inject_key(winsys::vk::Space, false);
    Pump();
    using Key = std::pair<winsys::Msg, winsys::WParam>;
    EXPECT_EQ(HostWindow::keys, (std::vector<Key>{{winsys::msg::KeyDown, 'K'},
                                                  {winsys::msg::KeyUp, 'K'},
                                                  {winsys::msg::KeyUp, winsys::vk::Space}}));
    // Destroying a window destroys its children, and the host dies at the end of this scope. The
    // panel therefore moves back to its form first.
    EmbedInControlWindow(content, 0, form.get());
}

// Counts the key-down notices it is offered and claims those of one key.
template <class Base>
class KeyClaiming : public Base {
public:
    using Base::Base;
    // Zero matches none of the injected keys, so an instance left at the default only counts.
    std::uint16_t claimed = 0;
    int notices = 0;

protected:
    // A claimed key is answered with 1 and never reaches the base class, for the press and the
    // release alike. Only presses are counted, so one full keystroke adds one notice.
    void WndProc(TMessage& m) override {
        if (m.Msg == CN_KEYDOWN || m.Msg == CN_KEYUP) {
            if (m.Msg == CN_KEYDOWN) ++notices;
            if (m.WParam == claimed) {
                m.Result = 1;
                return;
            }
        }
        Base::WndProc(m);
    }
};

TEST_F(Panels, APanelThatIsItselfTheFocusedControlGetsEachNoticeOnce) {
    auto* panel = new KeyClaiming<TWPControlForm>(form.get());
    panel->SetBounds(0, 0, 50, 50);
    panel->SetParent(content);
    std::vector<std::uint16_t> reached;
    struct Log {
        std::vector<std::uint16_t>* to;
        void Down(TObject*, std::uint16_t& key, TShiftState) { to->push_back(key); }
    } log{&reached};
    // The handler sits on the form, above both the panel and the content that holds it, so a
    // logged key has travelled up through the parents. Releases are not logged.
    form->OnKeyDown = TKeyEvent(&log, &Log::Down);
    form->SetActiveControl(panel);
    winsys::set_focus(panel->WindowHandle());
    Pump();
    winsys::headless::inject_key('K', true);
    winsys::headless::inject_key('K', false);
    Pump();
    // The key arrived at the focused panel: its notice is not handed back to it again, and the
    // unused key goes on to the window it lives in.
    EXPECT_EQ(panel->notices, 1);
    EXPECT_EQ(reached, std::vector<std::uint16_t>{'K'});
}

TEST_F(Panels, TheWheelGoesToTheControlUnderThePointer) {
    struct Wheel {
        TObject* seen = nullptr;
        void On(TObject* sender, TShiftState, int, TPoint, bool& handled) {
            seen = sender;
            handled = true;
        }
    } wheel;
    auto* knob = new TestBox(form.get(), content, Bounds(150, 20, 30, 30), 0x808080);
    knob->OnMouseWheel = TMouseWheelEvent(&wheel, &Wheel::On);
    lower->OnMouseWheel = TMouseWheelEvent(&wheel, &Wheel::On);
    lower->TabStop = true;
    // The focus is put on a panel that has a wheel handler too, so the result shows that the
    // pointer's position decides and not the focus.
    lower->SetFocus();
    Pump();
    // Less the form's origin of (100, 100) this is (160, 30), inside the knob's 150 to 180 by 20
    // to 50 and outside the lower panel.
    winsys::headless::inject_mouse_move(TPoint{100 + 160, 100 + 30});
    winsys::headless::inject_wheel(-120, false);
    Pump();
    EXPECT_EQ(wheel.seen, knob);
    // While another window drags, the wheel is swallowed.
    wheel.seen = nullptr;
    winsys::set_capture(form->Handle());
    // Sent directly to the content window, so its handling has finished when the call returns and
    // no pump is needed. The wheel distance travels in the high word, hence the shift by 16.
    winsys::send_message(content->WindowHandle(), winsys::msg::MouseWheel,
                         static_cast<winsys::WParam>(120) << 16,
                         winsys::make_point_param(100 + 160, 100 + 30));
    EXPECT_EQ(wheel.seen, nullptr);
    winsys::release_capture();
}

TEST(WPForm, NonClientHitTestFollowsBorderAndSizeLimits) {
    namespace hit = winsys::hit;
    TCustomWPForm f(nullptr);
    f.SetBounds(0, 0, 100, 80);
    f.SetWindowBorder(Rect(4, 4, 4, 4));
    // Setting the border grew the form outwards around its client area, so the bounds are set
    // again to make the test points count from a 100 × 80 form.
    f.SetBounds(0, 0, 100, 80);
    struct Case {
        const char* name;
        // Left and Top hold the smallest width and height, Right and Bottom the largest. Equal
        // values fix that dimension, and its two edges then stop answering as resize borders.
        TRect minMax;
        TPoint p;
        int expected;
    };
    const TRect free{0, 0, 8192, 8192};
    const TRect fixedWidth{100, 0, 100, 8192};
    const TRect fixedHeight{0, 80, 8192, 80};
    const Case cases[] = {
        {"left", free, {1, 40}, hit::Left},
        {"right", free, {98, 40}, hit::Right},
        {"top", free, {50, 1}, hit::Top},
        {"bottom", free, {50, 79}, hit::Bottom},
        {"top-left along the top", free, {12, 1}, hit::TopLeft},
        {"top-left along the left", free, {1, 12}, hit::TopLeft},
        {"bottom-right", free, {99, 79}, hit::BottomRight},
        {"client", free, {50, 40}, hit::Client},
        {"fixed width: no left border", fixedWidth, {1, 40}, hit::Client},
        {"fixed width: top stays", fixedWidth, {50, 1}, hit::Top},
        {"fixed height: no top border", fixedHeight, {50, 1}, hit::Client},
        {"fixed height: right stays", fixedHeight, {98, 40}, hit::Right},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The form's 100 × 80 size already satisfies each set of limits, so the points mean the
        // same in all cases.
        f.DirectMinMax(k.minMax);
        EXPECT_EQ(f.BorderHitTest(k.p), k.expected);
    }
    // The limits go back to free, so only the missing border can turn the point that was Left into
    // Client.
    f.SetBordered(false);
    f.DirectMinMax(free);
    EXPECT_EQ(f.BorderHitTest(TPoint{1, 40}), hit::Client);
}

// The border is added outside: a 200 × 100 form at (100, 100) with 4 pixels per side becomes 96 to
// 304 by 96 to 204. BorderRect is relative to the form, and its size must survive the change from
// 4 to 1.
TEST(WPForm, SettingTheBorderKeepsTheClientArea) {
    TCustomWPForm f(nullptr);
    f.SetBounds(100, 100, 200, 100);
    f.SetWindowBorder(Rect(4, 4, 4, 4));
    EXPECT_EQ(f.BoundsRect(), Rect(96, 96, 304, 204));
    EXPECT_EQ(f.BorderRect(), Rect(4, 4, 204, 104));
    f.SetWindowBorder(Rect(1, 1, 1, 1));
    EXPECT_EQ(f.BorderRect().Width(), 200);
    EXPECT_EQ(f.BorderRect().Height(), 100);
}

TEST(WPForm, MinMaxLimitsTheSize) {
    TCustomWPForm f(nullptr);
    f.SetMinMax(Rect(50, 40, 300, 200));
    f.SetBounds(0, 0, 10, 1000);
    EXPECT_EQ(f.Width(), 50);
    EXPECT_EQ(f.Height(), 200);
}

class GlassForm : public QuickTest {};

TEST_F(GlassForm, GlassAlphaScalesTheWholeSurface) {
    TOwned<TBaseGlassForm> glass = MakeOwned<TBaseGlassForm>(nullptr);
    glass->SetBounds(50, 50, 40, 30);
    glass->SetColor(0x00FFFFFF);
    glass->Show();
    Pump();
    EXPECT_EQ(WindowPixels(glass.get())[0] >> 24, 0xFFu);
    glass->SetGlassAlpha(128);
    EXPECT_FLOAT_EQ(glass->GlassFactor(), 128.0f / 255.0f);
    Pump();
    // White at alpha 128 gives 255 * 128 / 255 = 128 in the colour bytes as well as in the alpha
    // byte. The tolerance of 1 allows for rounding.
    const std::uint32_t p = WindowPixels(glass.get())[5 * 40 + 5];
    EXPECT_NEAR(static_cast<int>(p >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 1); // premultiplied
}

TEST_F(GlassForm, TheFocusedControlMayClaimAKeyBeforeTheHostWindowGetsIt) {
    HostWindow host;
    TOwned<TPluginSupportForm> plugin = MakeOwned<TPluginSupportForm>(nullptr);
    plugin->SetParentWindow(host.handle);
    plugin->SetBounds(0, 0, 100, 100);
    auto* edit = new KeyClaiming<TCustomControl>(plugin.get());
    edit->SetBounds(0, 0, 40, 20);
    edit->SetParent(plugin.get());
    edit->claimed = 'C';
    plugin->Show();
    plugin->SetActiveControl(edit);
    // The form's window takes the system focus while the edit is merely its active control, so the
    // edit sees keys as notices first. It is offered both presses, and the host gets only the
    // unclaimed key.
    winsys::set_focus(plugin->WindowHandle());
    Pump();
    ASSERT_EQ(plugin->ActiveControl(), edit);
    for (int key : {'C', 'K'}) {
        winsys::headless::inject_key(key, true);
        winsys::headless::inject_key(key, false);
    }
    Pump();
    using Key = std::pair<winsys::Msg, winsys::WParam>;
    EXPECT_EQ(edit->notices, 2);
    EXPECT_EQ(HostWindow::keys, (std::vector<Key>{{winsys::msg::KeyDown, 'K'}, {winsys::msg::KeyUp, 'K'}}));
}

TEST_F(GlassForm, PluginFormHandsTheFocusToTheHostWindow) {
    HostWindow host;
    TOwned<TPluginSupportForm> plugin = MakeOwned<TPluginSupportForm>(nullptr);
    plugin->SetParentWindow(host.handle);
    plugin->SetBounds(0, 0, 100, 100);
    plugin->Show();
    Pump();
    // The control's SetFocus passes the focus on to the host, unlike the window-level set_focus
    // call, which puts it on the given window.
    plugin->SetFocus();
    EXPECT_EQ(winsys::focus_window(), host.handle);
    EXPECT_EQ(plugin->BorderStyle(), bsNone);
    EXPECT_EQ(plugin->PixelsPerInch(), 96);
}

} // namespace
