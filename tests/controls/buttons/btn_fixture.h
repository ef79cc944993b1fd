// Headless fixtures for the buttons: a paint-root form holding buttons, injected mouse and time,
// and a journal of the clicks with the button's Down state at each.
#pragma once

#include "controls/buttons/quick_btn.h"
#include "controls/buttons/vector_check_box.h"
#include "display/gui_settings.h"
#include "forms/popup_menu.h"
#include "tests/controls/pointer_fixture.h"
#include "timers/anim_timer.h"
#include "winsys/host_api.h"

#include <algorithm>
#include <chrono>

#include <vector>

namespace buttons_test {

using namespace controls_test;
using winsys::headless::Button;

struct Clicks {
    std::vector<bool> DownAtClick;
    int Count() const { return static_cast<int>(DownAtClick.size()); }
    void Click(TObject* sender) { DownAtClick.push_back(static_cast<TCustomQuickBtn*>(sender)->Down()); }
    void Watch(TCustomQuickBtn* b) { b->OnClick = TNotifyEvent(this, &Clicks::Click); }
};

// A menu that records how the button looked while it was open instead of showing a window.
class ProbeMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int X, int Y) override {
        ++Opened;
        At = TPoint{X, Y};
        if (auto* b = static_cast<TCustomQuickBtn*>(PopupComponent())) {
            DownWhileOpen = b->Down();
            CornersWhileOpen = b->Corners();
            WhenWhileOpen = b->FXWhen();
            Track = TrackButton;
        }
    }
    int Opened = 0;
    TPoint At;
    bool DownWhileOpen = false;
    TBtnCorners CornersWhileOpen{};
    TFXWhen WhenWhileOpen = FX_OnPress;
    TTrackButton Track = tbRightButton;
};

// A button whose fade can be placed for a picture.
template <class Btn>
class Posed : public Btn {
public:
    using Btn::Btn;
    void Pose(std::int32_t position) {
        this->FFade.Position = position;
        this->FFade.Rising = position > 0;
    }
};

class ButtonTest : public PointerFormTest {
protected:
    void TearDown() override {
        GuiSettings().FancyAnimations = 2;
        GuiSettings().HighVisibility = false;
        RootFormTest::TearDown();
    }
    template <class Btn = TQuickBtn>
    Btn* AddButton(int x = 50, int y = 50, int w = 40, int h = 24) {
        auto* b = new Btn(form.get());
        b->SetBounds(x, y, w, h);
        b->SetParent(root);
        clicks.Watch(b);
        return b;
    }
    void ClickOn(TControl* c, Button b = Button::Left) {
        MoveTo(Centre(c));
        Press(b, true);
        Press(b, false);
        Later();
    }
    // Well apart in time from the gesture before, so no double click is made.
    void Later() {
        clock.advance_ms(1000);
        Pump();
    }
    // Advances the injected time by ms in frames of the clock's interval, each frame waiting until
    // the clock (which ticks on its own thread) has delivered a tick.
    void Frames(int ms) {
        if (!AnimClockAvailable()) {
            clock.advance_ms(ms);
            Pump();
            return;
        }
        const TNotifyEvent probe(&ticks, &TickProbe::Tick);
        const bool added = AnimAddCallback(probe) == 1;
        const int interval = std::max(AnimInterval(), 1);
        AwaitTick();
        for (int t = 0; t < ms; t += interval) {
            clock.advance_ms(std::min(interval, ms - t));
            AwaitTick();
        }
        if (added) AnimRemoveCallback(probe);
    }
    void AwaitTick() {
        const int before = ticks.Ticks;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ticks.Ticks == before && std::chrono::steady_clock::now() < end) winsys_pump(5);
    }
    struct TickProbe {
        int Ticks = 0;
        void Tick(TObject*) { ++Ticks; }
    } ticks;
    Clicks clicks;
};

} // namespace buttons_test
