// The device's properties panel on the headless back end: the followed pad's axes and held buttons
// follow each poll, without a device the attached pads are listed, the host's window owns it,
// and closing it leaves every registration as it was. Writes gallery/joystick_properties.png.
#include "joystick/joy_properties.h"

#include "joystick/joy_readout.h"
#include "render/dib.h"
#include "tests/joystick/joy_fixture.h"
#include "text/font_aliases.h"
#include "winsys/headless/headless.h"
#include "winsys/host_api.h"
#include "winsys/window.h"

namespace {

struct Instance {
    int polls = 0;
    void Handle(const joyinput::ExtendedState&) { ++polls; }
    TJoyEvent Event() { return TJoyEvent(this, &Instance::Handle); }
};

class JoyProperties : public JoyEngineFixture {
protected:
    static void SetUpTestSuite() { InitFontAliases(); }
    void SetUp() override {
        JoyEngineFixture::SetUp();
        owner = winsys_create_host_window(40, 40, 400, 300, "Host");
        ASSERT_NE(owner, 0u);
    }
    void TearDown() override {
        if (panel) TComponent::Free(panel);
        winsys_destroy_window(owner);
        JoyEngineFixture::TearDown();
    }
    // Closes the panel as its window's close box does; it is freed from the message loop.
    void ClosePanel() {
        panel->Close();
        Pump();
        panel = nullptr;
    }

    joytest::VirtualPad pad{"Vornex test pad", 6};
    uintptr_t owner = 0;
    TJoyPropertiesForm* panel = nullptr;
};

TEST_F(JoyProperties, ShowsTheFollowedPadsAxesAndHeldButtonsLive) {
    panel = ShowJoyProperties(*engine, 0, owner);
    ASSERT_TRUE(panel->ShowsDevice());
    EXPECT_EQ(winsys::owner_window(panel->WindowHandle()), owner);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->Title().Text(), u"Vornex test pad");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(panel->Axis(i).AxisName(), u"Axis " + std::u16string(1, char16_t(u'1' + i))) << i;
        EXPECT_EQ(panel->Axis(i).Present(), i < 6) << i;
    }
    EXPECT_EQ(panel->Buttons().Text(), u"Buttons held: none");

    pad.Axis(0, 32767);
    pad.Axis(1, -16384);
    pad.Button(2, true);
    pad.Button(11, true);
    Poll();
    EXPECT_EQ(panel->Axis(0).Value(), 10000);
    EXPECT_EQ(panel->Axis(1).Value(), -4444);
    EXPECT_EQ(panel->Buttons().Text(), u"Buttons held: 3 12");
    pad.Button(2, false);
    Poll();
    EXPECT_EQ(panel->Buttons().Text(), u"Buttons held: 12");

    // For a person to look at: the panel as painted.
    Pump();
    const auto pixels = winsys::headless::window_pixels(panel->WindowHandle());
    const int w = panel->Width(), h = panel->Height();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    TDIB shot(w, h, 32, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *reinterpret_cast<std::uint32_t*>(shot.PixelAddress(x, y)) =
                pixels[static_cast<size_t>(y * w + x)];
    shot.SaveToFile(std::string(VORNEX_GALLERY_DIR) + "/joystick_properties.png");
    // The bar of axis 1 is drawn right of the centre, that of axis 2 left of it.
    EXPECT_NE(pixels, std::vector<std::uint32_t>(pixels.size(), pixels[0]));
}

TEST_F(JoyProperties, ClosingChangesNothingForTheInstance) {
    Instance instance;
    ASSERT_TRUE(engine->AddJoyCallback(0, instance.Event()));
    panel = ShowJoyProperties(*engine, 0, owner);
    EXPECT_EQ(engine->CallbackCount(), 2);
    Poll();
    ClosePanel();
    EXPECT_EQ(engine->CallbackCount(), 1);
    EXPECT_EQ(engine->FindJoyCallback(instance.Event()), 0);
    EXPECT_TRUE(timer->Enabled());
    Poll();
    EXPECT_EQ(instance.polls, 2);
}

TEST_F(JoyProperties, WithoutADeviceItListsTheAttachedPadsAndLetsGoWhenClosed) {
    joytest::VirtualPad second("Second pad");
    panel = ShowJoyProperties(*engine, -1, owner);
    EXPECT_FALSE(panel->ShowsDevice());
    EXPECT_EQ(panel->Title().Text(), u"Attached game controllers");
    EXPECT_EQ(panel->ListLine(0).Text(), u"0   Vornex test pad");
    EXPECT_EQ(panel->ListLine(1).Text(), u"1   Second pad");
    EXPECT_EQ(panel->ListLine(2).Text(), u"");
    // Pads plugged in and out show at the poll rate.
    second.Unplug();
    Poll();
    EXPECT_EQ(panel->ListLine(1).Text(), u"");
    pad.Unplug();
    Poll();
    EXPECT_EQ(panel->ListLine(0).Text(), u"No game controller is attached.");
    // The engine was never touched, and the panel's own hold goes with it.
    EXPECT_FALSE(engine->HasInput());
    ClosePanel();
    EXPECT_EQ(joyinput::Input::live_count(), 0);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(JoyProperties, ADeviceThatDoesNotOpenShowsTheList) {
    pad.Unplug();
    panel = ShowJoyProperties(*engine, 0, owner);
    EXPECT_FALSE(panel->ShowsDevice());
    EXPECT_EQ(panel->ListLine(0).Text(), u"No game controller is attached.");
}

} // namespace
