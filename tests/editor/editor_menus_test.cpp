// The shared menus with the editors' controls: the wheel menu with the host's items, reset, the
// skin menu, the axis menu without a joystick and the device menu's "(none)", each acting on the
// instance whose editor owns the control the menu opened on.
#include <gtest/gtest.h>

#include <string>

#include "controls/buttons/quick_btn.h"
#include "controls/buttons/vector_check_box.h"
#include "controls/static/quick_paint_box.h"
#include "controls/wheels/custom_wheel.h"
#include "editor/synth_skins.h"
#include "forms/menu_item.h"
#include "tests/editor/editor_fixture.h"
#include "winsys/keys.h"

namespace {

using editor_test::EditorTest;

struct HostItem {
    const char* Caption;
    int32_t Flags;
};

class EditorMenusTest : public EditorTest {
protected:
    TSynthResModule& Module() { return *SynthResModule(); }
    // What opening the menu on a control runs before the menu shows: its popup handler.
    void Open(TPopupMenu* menu, TComponent* on) {
        menu->SetPopupComponent(on);
        if (menu->OnPopup) menu->OnPopup(menu);
    }
    // A left click that opens a menu, which Escape closes again without a choice. All of it is
    // queued first: an open menu runs its own loop until it closes.
    void ClickAndDismiss(TPoint at) {
        winsys_inject_mouse(at.X, at.Y, 0, 0);
        Pump();
        winsys_inject_mouse(at.X, at.Y, 1, 0);
        winsys_inject_mouse(at.X, at.Y, 0, 0);
        winsys::headless::inject_key(winsys::vk::Escape, true);
        winsys::headless::inject_key(winsys::vk::Escape, false);
        Pump();
    }
    std::vector<std::u16string> Captions(TPopupMenu* menu) {
        std::vector<std::u16string> c;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Visible())
                c.push_back(StripHotkey(menu->Items()->Items(i)->Caption()));
        return c;
    }
};

TEST_F(EditorMenusTest, TheWheelMenuShowsTheHostsItemsAndSendsTheChosenOne) {
    const HostItem items[] = {{"Link to controller", 2}, {"Unlink \xE2\x80\x93 all", 1}};
    instance.HostAnswer = [&](int32_t code, intptr_t, intptr_t n) -> intptr_t {
        return code == 18 && n < 2 ? reinterpret_cast<intptr_t>(&items[n]) : 0;
    };
    TCustomWheel* min = editor->AxisWheel(1);
    EXPECT_EQ(min->PopupMenu(), Module().WheelMenu);
    Open(Module().WheelMenu, min);
    TMenuItem* root = Module().WheelMenu->Items();
    EXPECT_EQ(root->Tag, 1);
    ASSERT_EQ(root->Count(), 4);
    EXPECT_EQ(Captions(Module().WheelMenu),
              (std::vector<std::u16string>{u"Reset", u"-", u"Link to controller", u"Unlink \u2013 all"}));
    EXPECT_TRUE(root->Items(2)->Checked());
    EXPECT_TRUE(root->Items(2)->Enabled());
    EXPECT_FALSE(root->Items(3)->Checked());
    EXPECT_FALSE(root->Items(3)->Enabled());
    ASSERT_EQ(instance.Dispatches.size(), 3u); // n = 0, 1 and the null that ends the list
    EXPECT_EQ(instance.Dispatches[2], std::make_tuple(18, intptr_t{1}, intptr_t{2}));
    instance.Dispatches.clear();
    root->Items(3)->Click(); // disabled
    root->Items(2)->Click();
    ASSERT_EQ(instance.Dispatches.size(), 1u);
    EXPECT_EQ(instance.Dispatches[0], std::make_tuple(0, intptr_t{1}, intptr_t{0}));

    // Opened again on another page's wheel: the old items go, the parameter number follows.
    editor->ShowPage(1);
    Open(Module().WheelMenu, min);
    EXPECT_EQ(root->Tag, 5);
    EXPECT_EQ(root->Count(), 4);
}

TEST_F(EditorMenusTest, AHostWithoutItemsLeavesResetAlone) {
    instance.HostAnswer = [](int32_t, intptr_t, intptr_t) -> intptr_t { return 0; };
    Open(Module().WheelMenu, editor->AxisWheel(0));
    EXPECT_EQ(Captions(Module().WheelMenu), std::vector<std::u16string>{u"Reset"});
}

TEST_F(EditorMenusTest, ResetSetsTheWheelsDefaultThroughItsParameter) {
    TCustomWheel* max = editor->AxisWheel(2);
    max->SetValue(1000);
    Open(Module().WheelMenu, max);
    Module().ResetMenu->Click();
    EXPECT_EQ(max->Value(), 65536);
    ASSERT_FALSE(instance.WheelChanges.empty());
    EXPECT_EQ(instance.WheelChanges.back(), std::make_pair(2, 65536));
}

TEST_F(EditorMenusTest, TheSkinMenuListsTheSixSkinsAndSetsTheChosenOne) {
    EXPECT_EQ(editor->Pad()->PopupMenu(), Module().SkinMenu);
    const auto captions = Captions(Module().SkinMenu);
    ASSERT_EQ(captions.size(), static_cast<size_t>(SkinCount));
    for (int i = 0; i < SkinCount; ++i) EXPECT_EQ(captions[i], Skins[i].Name);
    Open(Module().SkinMenu, editor->Pad());
    Module().SkinMenu->Items()->Items(4)->Click();
    EXPECT_EQ(editor->SkinName(), u"No Grid");
    EXPECT_EQ(editor->SkinNumber(), 4);
}

TEST_F(EditorMenusTest, WithoutAJoystickTheAxisMenuShowsTheDefaultCaptionsDisabled) {
    instance.Joy[2] = 5;
    // A left click on the Y axis button opens the menu below it.
    ClickAndDismiss(editor->AxisButton(1)->ClientToScreen(TPoint{8, 8}));
    EXPECT_EQ(Module().CurrentInstance(), &instance);
    EXPECT_EQ(Module().AxisPair(), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(StripHotkey(Module().AxisMenus[i]->Caption()), AxisDefaultCaptions[i]) << i;
        EXPECT_FALSE(Module().AxisMenus[i]->Enabled()) << i;
        EXPECT_EQ(Module().AxisMenus[i]->Checked(), i == 5) << i;
    }
    EXPECT_FALSE(Module().JoyAbsMenu->Checked());
    // The choices go to the pair the menu opened for (as if the device named the axis).
    Module().AxisMenus[2]->SetEnabled(true);
    Module().AxisMenus[2]->Click();
    EXPECT_EQ(instance.Joy[2], 2);
    Module().JoyAbsMenu->Click();
    EXPECT_EQ(instance.Joy[3], 1);
    EXPECT_EQ(instance.Joy[1], 0);
}

TEST_F(EditorMenusTest, NoneInTheDeviceMenuReleasesTheJoystick) {
    TComponent* checkBox = editor->JoystickCheckBox();
    instance.Device = 0;
    Open(Module().DeviceMenu, checkBox);
    EXPECT_EQ(Module().CurrentInstance(), &instance);
    EXPECT_FALSE(Module().DevNoneMenu->Checked());
    Module().DevNoneMenu->Click();
    EXPECT_EQ(instance.Selected, std::vector<int32_t>{-1});
    Open(Module().DeviceMenu, checkBox);
    EXPECT_TRUE(Module().DevNoneMenu->Checked());
    EXPECT_FALSE(Module().DevPropMenu->Enabled());
    // The editor goes: the menus forget its instance.
    editor.reset();
    EXPECT_EQ(Module().CurrentInstance(), nullptr);
    Module().DevNoneMenu->Click();
    EXPECT_EQ(instance.Selected.size(), 1u);
}

TEST_F(EditorMenusTest, CheckingTheJoystickBoxWithoutADeviceOpensTheDeviceMenu) {
    TVectorCheckBox* box = editor->JoystickCheckBox();
    EXPECT_EQ(box->PopupMenu(), Module().DeviceMenu);
    const TPoint at = box->ClientToScreen(TPoint{11, 7});
    ClickAndDismiss(at);
    // The menu opened for this instance; nothing was chosen, so the box is unchecked again.
    EXPECT_EQ(Module().CurrentInstance(), &instance);
    EXPECT_EQ(Module().DeviceMenu->PopupComponent(), box);
    EXPECT_FALSE(box->Down());
    EXPECT_TRUE(instance.Selected.empty());
    // With a device followed, unchecking lets it go.
    instance.Device = 0;
    editor->ShowJoystickSelected(true);
    Mouse(at, 1);
    Mouse(at, 0);
    EXPECT_FALSE(box->Down());
    EXPECT_EQ(instance.Selected, std::vector<int32_t>{-1});
}

TEST_F(EditorMenusTest, ResetOnADownButtonSetsItUpWithItsClick) {
    TQuickBtn* page = editor->PageButton();
    editor->ShowPage(1);
    ASSERT_TRUE(page->Down());
    Open(Module().WheelMenu, page);
    Module().ResetMenu->Click();
    EXPECT_FALSE(page->Down());
    EXPECT_EQ(instance.Page, 0);
    EXPECT_EQ(editor->AxisWheel(0)->Hint(), u"|^b^aX Level");
}

} // namespace
