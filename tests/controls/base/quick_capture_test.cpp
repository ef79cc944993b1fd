// The mouse capture of quick controls, driven as a user drives it: real injected clicks on every
// windowed kind, and captures that move inside the framework or are taken from it.
#include "controls/base/quick_capture.h"
#include "controls/panels/wp_control.h"
#include "tests/controls/controls_fixture.h"
#include "winsys/input.h"
#include "winsys/window.h"

#include <functional>
#include <string>
#include <utility>

namespace {

using namespace controls_test;
using winsys::headless::Button;

// What a control heard: its clicks and the positions of its left-button ups.
struct Heard {
    std::vector<TPoint> ups;
    int clicks = 0;
};

template <class Base>
struct Recorder : Base, Heard {
    explicit Recorder(TComponent* owner) : Base(owner) {}
    void Click() override {
        ++clicks;
        Base::Click();
    }

protected:
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) ups.push_back(TPoint{x, y});
        Base::MouseUp(button, shift, x, y);
    }
};

class Capture : public QuickTest {
protected:
    void SetUp() override {
        QuickTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        form->Show();
        Pump();
    }
    void TearDown() override {
        form.reset();
        QuickTest::TearDown();
    }
    template <class Control>
    Recorder<Control>* Make(TWinControl* parent, TRect bounds) {
        auto* c = new Recorder<Control>(form.get());
        c->SetBoundsRect(bounds);
        c->SetParent(parent);
        return c;
    }
    // A left click at a client point of the form.
    void Click(TPoint client) {
        clock.advance_ms(1000); // never a double click
        winsys::headless::inject_mouse_move(TPoint{100 + client.X, 100 + client.Y});
        winsys::headless::inject_button(Button::Left, true);
        winsys::headless::inject_button(Button::Left, false);
        Pump();
    }
    TOwned<TForm> form;
};

// A click on any windowed kind is one click and one up where the button went up; the framework's
// own release of the capture is no reason to end a drag.
TEST_F(Capture, AClickIsOneClickAndOneUpOnEveryWindowedKind) {
    struct Case {
        const char* name;
        std::function<std::pair<TControl*, Heard*>()> make;
    };
    const TRect at = Bounds(10, 10, 100, 100);
    auto make = [&]<class Control>() {
        Recorder<Control>* c = Make<Control>(form.get(), at);
        return std::pair<TControl*, Heard*>{c, c};
    };
    const Case cases[] = {
        {"framework control", [&] { return make.operator()<TCustomControl>(); }},
        {"quick custom control", [&] { return make.operator()<TQuickCustomControl>(); }},
        {"panel", [&] { return make.operator()<TWPControl>(); }},
        {"panel that is a paint root", [&] { return make.operator()<TWPControlForm>(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto [control, heard] = k.make();
        Pump();
        Click(TPoint{50, 50});
        const std::vector<TPoint> ups = heard->ups;
        const int clicks = heard->clicks;
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(ups, (std::vector<TPoint>{TPoint{40, 40}}));
        EXPECT_EQ(GetCaptureControl(), nullptr);
        delete control;
        Pump();
    }
}

TEST_F(Capture, AClickOnAWindowlessControlOfAPanelReachesOnlyThatControl) {
    auto* panel = Make<TWPControlForm>(form.get(), Bounds(10, 10, 200, 150));
    auto* box = Make<TQuickGraphicControl>(panel, Bounds(20, 20, 60, 60));
    Pump();
    Click(TPoint{50, 50});
    EXPECT_EQ(box->clicks, 1);
    EXPECT_EQ(box->ups, (std::vector<TPoint>{TPoint{20, 20}}));
    EXPECT_EQ(panel->clicks, 0);
    EXPECT_TRUE(panel->ups.empty());
}

// A drag that leaves the panel ends where the button goes up, with no click; a window that takes
// the capture in the middle of a drag ends it once, and the release that follows is nobody's.
TEST_F(Capture, UserDragsEndWhereTheyEnd) {
    auto* panel = Make<TWPControlForm>(form.get(), Bounds(10, 10, 200, 150));
    auto* box = Make<TQuickGraphicControl>(panel, Bounds(20, 20, 40, 40));
    Pump();
    const auto move = [&](int x, int y) {
        winsys::headless::inject_mouse_move(TPoint{100 + x, 100 + y});
        Pump();
    };
    const auto button = [&](bool down) {
        winsys::headless::inject_button(Button::Left, down);
        Pump();
    };
    move(50, 50);
    button(true);
    EXPECT_EQ(GetCaptureControl(), box);
    move(250, 190); // off the panel
    button(false);
    EXPECT_EQ(box->clicks, 0);
    EXPECT_EQ(box->ups, (std::vector<TPoint>{TPoint{220, 160}}));
    EXPECT_TRUE(panel->ups.empty());
    EXPECT_EQ(GetCaptureControl(), nullptr);

    winsys::register_class({u"CapturePopup", &winsys::default_window_proc, 0, 0});
    winsys::CreateParams params;
    params.class_name = u"CapturePopup";
    params.style = winsys::style::Visible;
    params.bounds = Bounds(700, 700, 30, 30);
    const winsys::Wnd popup = winsys::create_window(params);
    clock.advance_ms(1000);
    move(150, 100);
    button(true);
    EXPECT_EQ(GetCaptureControl(), panel);
    winsys::set_capture(popup);
    Pump();
    EXPECT_EQ(panel->ups, (std::vector<TPoint>{TPoint{-1, -1}}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    button(false);
    EXPECT_EQ(panel->ups.size(), 1u);
    EXPECT_EQ(panel->clicks, 0);
    winsys::release_capture();
    winsys::destroy_window(popup);
}

// Each case moves the capture in one way; the table says who hears an up at (-1, -1) and who
// holds the capture afterwards.
TEST_F(Capture, ADragEndsOnlyWhenTheCaptureIsTakenFromIt) {
    struct Controls {
        Recorder<TWPControlForm>* panel;
        Recorder<TQuickCustomControl>* other;
        Recorder<TQuickGraphicControl>* box;
        winsys::Wnd foreign;
    };
    struct Case {
        const char* name;
        std::function<void(Controls&)> run;
        std::vector<std::string> endedDrags; // controls that got an up at (-1, -1)
        std::string holder;                  // "" for none
    };
    const Case cases[] = {
        {"quick capture, then its release",
         [](Controls& c) {
             SetQuickCapture(c.panel);
             ReleaseQuickCapture(c.panel);
         },
         {},
         ""},
        {"framework capture, then its release",
         [](Controls& c) {
             c.other->SetMouseCapture(true);
             c.other->SetMouseCapture(false);
         },
         {},
         ""},
        {"a release by a control that does not hold it",
         [](Controls& c) {
             SetQuickCapture(c.panel);
             ReleaseQuickCapture(c.other);
         },
         {},
         "panel"},
        {"moved on to another quick control",
         [](Controls& c) {
             SetQuickCapture(c.panel);
             SetQuickCapture(c.other);
         },
         {},
         "other"},
        {"taken by a window outside the framework",
         [](Controls& c) {
             SetQuickCapture(c.panel);
             winsys::set_capture(c.foreign);
         },
         {"panel"},
         ""},
        {"dropped outside the framework",
         [](Controls& c) {
             SetQuickCapture(c.other);
             winsys::release_capture();
         },
         {"other"},
         ""},
        {"a window-less holder, taken from outside",
         [](Controls& c) {
             SetQuickCapture(c.box);
             winsys::set_capture(c.foreign);
         },
         {"box"},
         ""},
        // The lost capture leaves no record behind: a later drag of another control that loses
        // the capture to the first one's window still ends.
        {"a lost capture, then another drag taken by the first one's window",
         [](Controls& c) {
             SetQuickCapture(c.panel);
             winsys::set_capture(c.foreign);
             c.other->SetMouseCapture(true);
             winsys::set_capture(c.panel->Handle());
         },
         {"panel", "other"},
         ""},
    };
    winsys::register_class({u"CaptureTestWindow", &winsys::default_window_proc, 0, 0});
    winsys::CreateParams params;
    params.class_name = u"CaptureTestWindow";
    params.style = winsys::style::Visible;
    params.bounds = Bounds(600, 600, 20, 20);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controls c{Make<TWPControlForm>(form.get(), Bounds(0, 0, 150, 150)),
                   Make<TQuickCustomControl>(form.get(), Bounds(160, 0, 100, 100)), nullptr,
                   winsys::create_window(params)};
        c.box = Make<TQuickGraphicControl>(c.panel, Bounds(10, 10, 40, 40));
        Pump();
        k.run(c);
        Pump();
        std::vector<std::string> ended;
        const TPoint outside{-1, -1};
        auto count = [&](const std::vector<TPoint>& ups, const char* name) {
            for (const TPoint& p : ups)
                if (p == outside) ended.push_back(name);
        };
        count(c.panel->ups, "panel");
        count(c.other->ups, "other");
        count(c.box->ups, "box");
        EXPECT_EQ(ended, k.endedDrags);
        const TControl* holder = GetCaptureControl();
        EXPECT_EQ(holder == c.panel ? "panel" : holder == c.other ? "other" : holder ? "?" : "", k.holder);
        EXPECT_EQ(QuickCaptureControl(), GetCaptureControl());
        ReleaseQuickCapture(GetCaptureControl());
        winsys::release_capture();
        winsys::destroy_window(c.foreign);
        delete c.panel;
        delete c.other;
        Pump();
    }
}

} // namespace
