// A button in a real window on an X server (VORNEX_TEST_DISPLAY), clicked with real input: its
// click fires once.
#include "controls/base/quick_custom_control.h"
#include "controls/buttons/quick_btn.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/support/x11_session.h"
#include "winsys/host_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace x11_session;

class Root : public TQuickCustomControl {
public:
    using TQuickCustomControl::TQuickCustomControl;
};

struct Counter {
    int Clicks = 0;
    void Click(TObject*) { ++Clicks; }
};

TEST(ButtonX11, ARealClickFiresTheClickOnce) {
    (void)display_set;
    // This check precedes the backend assertion and the first form, so a machine without the
    // display variable skips the test instead of failing it.
    if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    ASSERT_EQ(winsys_backend(), 1);
    auto form = MakeOwned<TForm>(nullptr);
    form->SetBounds(100, 100, 200, 120);
    auto* root = new Root(form.get());
    root->SetBounds(0, 0, 200, 120);
    root->SetParent(form.get());
    root->SetPaintRoot(true);
    auto* button = new TQuickBtn(form.get());
    button->SetStyle(FS_Sober);
    button->SetBounds(60, 40, 60, 24);
    button->SetCaption(u"Go");
    button->SetParent(root);
    Counter counter;
    button->OnClick = TNotifyEvent(&counter, &Counter::Click);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    // The predicate is never true, so the call keeps processing messages until its time limit: a
    // delay that still lets the window handle its events.
    PumpUntil([] { return false; }, 300); // mapped and painted
    // 30, 12 is the middle of the 60 x 24 button. The conversion comes after the form shows,
    // because a window manager may place it elsewhere than SetBounds asked.
    const TPoint p = button->ClientToScreen(TPoint{30, 12});
    Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
    PumpUntil([] { return false; }, 100);
    Xdotool("click 1");
    // This wait ends at the first click, so it cannot notice a second one. The further pumping
    // below gives a duplicate time to arrive before the count is compared with 1.
    EXPECT_TRUE(PumpUntil([&] { return counter.Clicks > 0; }));
    PumpUntil([] { return false; }, 300); // nothing more arrives
    EXPECT_EQ(counter.Clicks, 1);
    EXPECT_TRUE(button->Down()) << "a default button toggles";
}

} // namespace
