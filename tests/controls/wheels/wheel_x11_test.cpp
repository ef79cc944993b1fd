// A wheel in a real window on an X server (VORNEX_TEST_DISPLAY), dragged with real input: the value
// changes, also over a drag longer than the screen, and the pointer ends where the drag started.
#include "controls/base/quick_custom_control.h"
#include "controls/wheels/vector_wheel.h"
#include "forms/application.h"
#include "forms/form.h"
#include "tests/support/x11_session.h"
#include "winsys/host_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace x11_session;

TPoint PointerNow() {
    TPoint p{-1, -1};
    if (FILE* f = popen("xdotool getmouselocation", "r")) {
        if (std::fscanf(f, "x:%d y:%d", &p.X, &p.Y) != 2) p = TPoint{-1, -1};
        pclose(f);
    }
    return p;
}

class Root : public TQuickCustomControl {
public:
    using TQuickCustomControl::TQuickCustomControl;
};

// A form whose paint root holds one vector wheel, not yet shown.
struct WheelForm {
    TOwned<TForm> form = MakeOwned<TForm>(nullptr);
    TVectorWheel* wheel = nullptr;
    WheelForm() {
        form->SetBounds(100, 100, 200, 200);
        auto* root = new Root(form.get());
        root->SetBounds(0, 0, 200, 200);
        root->SetParent(form.get());
        root->SetPaintRoot(true);
        wheel = new TVectorWheel(form.get());
        wheel->SetBounds(80, 80, 36, 36);
        wheel->SetParent(root);
    }
};

TEST(WheelX11, ARealDragChangesTheValueAndPutsThePointerBack) {
    (void)display_set;
    if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    ASSERT_EQ(winsys_backend(), 1);
    WheelForm made;
    auto& form = made.form;
    auto* wheel = made.wheel;
    wheel->SetMax(1000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(100);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    PumpUntil([] { return false; }, 300); // mapped and painted
    const TPoint start = wheel->ClientToScreen(TPoint{18, 18});
    Xdotool("mousemove " + std::to_string(start.X) + " " + std::to_string(start.Y));
    PumpUntil([] { return false; }, 100);
    Xdotool("mousedown 1");
    PumpUntil([&] { return wheel->Tracking() == wtDragging; });
    for (int i = 1; i <= 5; ++i) {
        Xdotool("mousemove " + std::to_string(start.X) + " " + std::to_string(start.Y - 10 * i));
        PumpUntil([] { return false; }, 40);
    }
    Xdotool("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return wheel->Tracking() == wtIdle; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_GT(wheel->Value(), 100 + 40) << "50 pixels up, one value a pixel";
    EXPECT_EQ(PointerNow(), start);
}

TEST(WheelX11, ADragLongerThanTheScreenKeepsChangingTheValue) {
    if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    ASSERT_EQ(winsys_backend(), 1);
    WheelForm made;
    auto& form = made.form;
    auto* wheel = made.wheel;
    wheel->SetMax(100000);
    wheel->SetMoveSpeed(16);
    wheel->SetValue(0);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    PumpUntil([] { return false; }, 300);
    const TPoint start = wheel->ClientToScreen(TPoint{18, 18});
    Xdotool("mousemove " + std::to_string(start.X) + " " + std::to_string(start.Y));
    PumpUntil([] { return false; }, 100);
    Xdotool("mousedown 1");
    PumpUntil([&] { return wheel->Tracking() == wtDragging; });
    // Upwards in steps of 50 pixels, three times the screen's height: the pointer is wrapped to the
    // bottom whenever it leaves the top of the confinement.
    for (int i = 0; i < 60; ++i) {
        Xdotool("mousemove_relative -- 0 -50");
        PumpUntil([] { return false; }, 30);
        const TPoint p = PointerNow();
        EXPECT_GE(p.Y, 32 - 50) << "kept on the screen";
    }
    PumpUntil([] { return false; }, 100);
    Xdotool("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return wheel->Tracking() == wtIdle; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_GT(wheel->Value(), 2900) << "60 moves of 50 pixels, one value a pixel";
    EXPECT_EQ(PointerNow(), start);
}

} // namespace
