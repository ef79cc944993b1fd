// The library's shared resource module: made by the first X-Y controller instance, owned by the
// application and so kept until the library unloads, shared by every instance and editor. It holds
// the popup menus of the editors' controls (the wheel menu with the host's items, the pad's skin
// menu, the joystick's axis and device menus), and the joystick engine with its poll timer
// JoyTimer (25 ms, merging, initially disabled).
//
// The menus are shared, so each popup handler first finds the instance it serves: the popup
// component's owner is an editor form, whose instance is the one. The device and axis menus keep
// that instance as their current instance until the next popup (or until its editor goes).
#pragma once

#include <memory>
#include <string_view>

#include "forms/data_module.h"
#include "menus/quick_popup_menu.h"

class TJoyEngine;
class TMenuItem;
class TQuickTimer;
class TSynthEditorForm;
class TSynthInstance;

// The menus' classes.
using TSynthMenu = TQuickPopupMenu;
using TSynthMenuItem = TQuickMenuItem;

class TSynthResModule : public TDataModule {
public:
    static constexpr std::size_t HostItemLimit = 1024;

    explicit TSynthResModule(TComponent* AOwner);
    ~TSynthResModule() override;
    void BeforeDestruction() override;

    TQuickTimer* JoyTimer = nullptr;
    TJoyEngine& Joy() const { return *FJoy; }

    TSynthMenu* WheelMenu = nullptr;
    TSynthMenuItem* ResetMenu = nullptr;
    TSynthMenuItem* N19 = nullptr;
    TSynthMenu* SkinMenu = nullptr;
    TSynthMenuItem* DefMenu = nullptr;
    TSynthMenu* AxisMenu = nullptr;
    TSynthMenuItem* DevicesSepMenu = nullptr;
    TSynthMenuItem* AxisMenus[8] = {};
    TSynthMenuItem* N1 = nullptr;
    TSynthMenuItem* JoyAbsMenu = nullptr;
    TSynthMenu* DeviceMenu = nullptr;
    TSynthMenuItem* DevNoneMenu = nullptr;
    TSynthMenuItem* MenuItem1 = nullptr;
    TSynthMenuItem* DevPropMenu = nullptr;

    void WheelMenuPopup(TObject* Sender);
    void ResetMenuClick(TObject* Sender);
    void EditEventsMenuClick(TObject* Sender);
    void DefMenuClick(TObject* Sender);
    void DeviceMenuPopup(TObject* Sender);
    void DevNoneMenuClick(TObject* Sender);
    void DevPropMenuClick(TObject* Sender);
    void AxisMenuPopup(TObject* Sender);
    void AxisClick(TObject* Sender);
    void JoyAbsMenuClick(TObject* Sender);

    // The instance the device and axis menus act on, and the axis pair (0 X, 1 Y) being edited.
    TSynthInstance* CurrentInstance() const { return FCurrent; }
    int AxisPair() const { return FAxisPair; }
    // An editor goes: the menus forget its instance.
    void EditorGone(const TSynthEditorForm* Editor);

private:
    void BuildMenus();
    TSynthMenuItem* NewItem(TMenuItem* Parent, std::u16string_view Caption, TNotifyEvent OnClick);
    // The editor that owns the menu's popup component, or none.
    TSynthEditorForm* PopupEditor(const TPopupMenu* Menu) const;

    std::unique_ptr<TJoyEngine> FJoy;
    TSynthInstance* FCurrent = nullptr;
    const TSynthEditorForm* FCurrentEditor = nullptr;
    int FAxisPair = 0;
};

// The module, or none before the first instance made it and after it was freed.
TSynthResModule* SynthResModule();
// Makes the module when it does not exist yet.
TSynthResModule& EnsureSynthResModule();

// The default captions of the eight axes, for devices that do not name one.
extern const std::u16string_view AxisDefaultCaptions[8];
