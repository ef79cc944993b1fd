// Headless fixtures for the wheels: a paint-root form holding wheels, injected mouse, keys,
// touch and time, and a journal of the OnChange and OnRelease events.
#pragma once

#include "controls/wheels/custom_wheel.h"
#include "display/gui_settings.h"
#include "tests/controls/pointer_fixture.h"
#include "winsys/cursor.h"
#include "winsys/keys.h"

#include <string>
#include <vector>

namespace wheels_test {

using namespace controls_test;
using winsys::headless::Button;

// Counts the events of one wheel.
struct Journal {
    int Changes = 0;
    int Releases = 0;
    void Change(TObject*) { ++Changes; }
    void Release(TObject*) { ++Releases; }
    void Watch(TCustomSelector* s) {
        s->OnChange = TNotifyEvent(this, &Journal::Change);
        s->OnRelease = TNotifyEvent(this, &Journal::Release);
    }
};

class WheelTest : public PointerFormTest {
protected:
    // A wheel at (x, y) on the root, shown; the journal watches it.
    template <class Wheel = TCustomWheel>
    Wheel* AddWheel(int x, int y, int w = 36, int h = 36) {
        auto* wheel = new Wheel(form.get());
        wheel->SetBounds(x, y, w, h);
        wheel->SetParent(root);
        journal.Watch(wheel);
        return wheel;
    }
    void Key(int vk, bool down) {
        winsys::headless::inject_key(vk, down);
        Pump();
    }
    // Well apart in time from the gesture before, so no double click is made.
    void Later() { clock.advance_ms(1000); }
    // The wheel message as the window system sends it to the control under the pointer.
    void Notch(TControl* c, int delta, winsys::WParam keys = 0) {
        const TPoint p = Centre(c);
        c->Perform(winsys::msg::MouseWheel,
                   keys | (static_cast<winsys::WParam>(static_cast<std::uint16_t>(delta)) << 16),
                   winsys::make_point_param(p.X, p.Y));
    }
    Journal journal;
};

} // namespace wheels_test
