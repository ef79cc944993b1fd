/*
 * Builds one set of popup menus and one joystick engine, and routes each menu choice to the
 * instance whose editor opened the menu. The constructor creates the fixed items, and the popup
 * handlers then refresh marks, captions and the variable entries just before a menu shows. Wheel
 * and skin clicks look the editor up again from the popup component. Device and axis clicks use
 * FCurrent instead, so they depend on their popup handler having run first.
 */
#include "editor/synth_res_module.h"

#include <cstring>
#include <string>

#include "controls/buttons/custom_quick_btn.h"
#include "controls/wheels/custom_selector.h"
#include "editor/synth_editor_form.h"
#include "editor/synth_instance.h"
#include "editor/synth_skins.h"
#include "forms/application.h"
#include "forms/menu_item.h"
#include "joystick/joy_engine.h"
#include "joystick/joy_properties.h"
#include "menus/quick_menu_prop.h"
#include "timers/quick_timer.h"
#include "util/colour.h"
#include "util/utf.h"

namespace {

// Set by EnsureSynthResModule and cleared in BeforeDestruction, so no stale pointer remains after
// the application frees the module.
TSynthResModule* Module = nullptr;

// What the host answers to a request for a menu item: a caption (UTF-8) and flags.
struct THostMenuItem {
    // May be null, which gives an item with an empty caption. The record is copied bytewise from
    // host memory, so the order and sizes of these fields must match what the host writes.
    const char* Caption;
    int32_t Flags; // bit 0 disabled, bit 1 checked
};

constexpr TColor MenuTint = 7237475;
// Sent with the wheel's Tag and a running item number. The answer is the address of a
// THostMenuItem, or 0 at the end of the list.
constexpr int32_t HostMenuItemRequest = 18;
// Sent with the same Tag and item number when the user picks a host item.
constexpr int32_t HostMenuItemPicked = 0;

} // namespace

// Indexed by axis number, in step with AxisMenus and the engine's AxisNames.
const std::u16string_view AxisDefaultCaptions[8] = {
    u"X",
    u"Y",
    u"Z (throttle)",
    u"X rotation",
    u"Y rotation",
    u"Z rotation (rudder)",
    u"U (slider 1)",
    u"V (slider 2)",
};

TSynthResModule::TSynthResModule(TComponent* AOwner) : TDataModule(AOwner) {
    BeginLoading();
    SetName(u"SynthResModule");
    JoyTimer = new TQuickTimer(this);
    JoyTimer->SetName(u"JoyTimer");
    JoyTimer->SetInterval(25);
    JoyTimer->SetResolution(-1);
    JoyTimer->NoOverflow = true;
    // The engine is given the timer by reference, so the timer has to be created first and
    // destroyed later.
    FJoy = std::make_unique<TJoyEngine>(*JoyTimer);
    BuildMenus();
    EndLoading();
    // SynthResModuleCreate: the other skins join the skin menu, and the shared menu look takes the
    // hue of the editor's panels.
    for (int i = 1; i < SkinCount; ++i)
        NewItem(SkinMenu->Items(), Skins[i].Name, TNotifyEvent(this, &TSynthResModule::DefMenuClick));
    // The shared colours are rewritten in place, so this belongs in the one-time construction and
    // not in a popup handler.
    for (TColor& colour : GlobalMenuProp().Colours) colour = Tint(colour, MenuTint, 1.0);
}

// Within a destructor the call resolves to this class's own version. Its resets do no harm when
// repeated, since the pointers are already null by then.
TSynthResModule::~TSynthResModule() {
    BeforeDestruction();
}

void TSynthResModule::BeforeDestruction() {
    // The engine goes while its timer still exists.
    FJoy.reset();
    FCurrent = nullptr;
    FCurrentEditor = nullptr;
    // The test keeps a module that is not the registered one from clearing the shared pointer.
    if (Module == this) Module = nullptr;
    TDataModule::BeforeDestruction();
}

// The module owns the item while Parent lists it. Items are appended, so the order of calls is the
// order on screen.
TSynthMenuItem* TSynthResModule::NewItem(TMenuItem* Parent, std::u16string_view Caption,
                                         TNotifyEvent OnClick) {
    auto* item = new TSynthMenuItem(this);
    item->SetCaption(Caption);
    item->OnClick = OnClick;
    Parent->Add(item);
    return item;
}

// The popup handlers depend on this layout: Reset and N19 stay the first two wheel items, and
// DevNoneMenu marks the end of the device list.
void TSynthResModule::BuildMenus() {
    const TNotifyEvent none;
    WheelMenu = new TSynthMenu(this);
    WheelMenu->SetName(u"WheelMenu");
    WheelMenu->OnPopup = TNotifyEvent(this, &TSynthResModule::WheelMenuPopup);
    ResetMenu = NewItem(WheelMenu->Items(), u"&Reset", TNotifyEvent(this, &TSynthResModule::ResetMenuClick));
    N19 = NewItem(WheelMenu->Items(), u"-", none);

    SkinMenu = new TSynthMenu(this);
    SkinMenu->SetName(u"SkinMenu");
    DefMenu = NewItem(SkinMenu->Items(), Skins[0].Name, TNotifyEvent(this, &TSynthResModule::DefMenuClick));

    AxisMenu = new TSynthMenu(this);
    AxisMenu->SetName(u"AxisMenu");
    AxisMenu->OnPopup = TNotifyEvent(this, &TSynthResModule::AxisMenuPopup);
    DevicesSepMenu = NewItem(AxisMenu->Items(), u"-", none);
    for (int i = 0; i < 8; ++i) {
        // The captions 1 to 8 are placeholders that AxisMenuPopup replaces before the menu shows.
        TSynthMenuItem* item = NewItem(AxisMenu->Items(), utf8_to_utf16(std::to_string(i + 1)),
                                       TNotifyEvent(this, &TSynthResModule::AxisClick));
        item->SetRadioItem(true);
        // The axes form one radio group. JoyAbsMenu has another group number, so its mark is
        // independent of theirs.
        item->SetGroupIndex(1);
        item->AutoCheck = true;
        // The zero-based axis that AxisClick stores: the item first captioned 3 carries 2.
        item->Tag = i;
        AxisMenus[i] = item;
    }
    N1 = NewItem(AxisMenu->Items(), u"-", none);
    JoyAbsMenu =
        NewItem(AxisMenu->Items(), u"Absolute", TNotifyEvent(this, &TSynthResModule::JoyAbsMenuClick));
    JoyAbsMenu->SetGroupIndex(2);
    JoyAbsMenu->AutoCheck = true;
    JoyAbsMenu->Hint = u"Absolute / relative mode";

    DeviceMenu = new TSynthMenu(this);
    DeviceMenu->SetName(u"DeviceMenu");
    DeviceMenu->OnPopup = TNotifyEvent(this, &TSynthResModule::DeviceMenuPopup);
    DevNoneMenu =
        NewItem(DeviceMenu->Items(), u"(none)", TNotifyEvent(this, &TSynthResModule::DevNoneMenuClick));
    // Equals the value SelectedDevice gives for no device, so marking and clicking treat this item
    // like any device entry.
    DevNoneMenu->Tag = -1;
    MenuItem1 = NewItem(DeviceMenu->Items(), u"-", none);
    DevPropMenu =
        NewItem(DeviceMenu->Items(), u"Properties", TNotifyEvent(this, &TSynthResModule::DevPropMenuClick));
}

// Checks the direct owner only, not owners further up. A null menu, no popup component or an owner
// of another type gives null, and callers must test for it.
TSynthEditorForm* TSynthResModule::PopupEditor(const TPopupMenu* Menu) const {
    TComponent* component = Menu ? Menu->PopupComponent() : nullptr;
    return component ? dynamic_cast<TSynthEditorForm*>(component->Owner()) : nullptr;
}

void TSynthResModule::EditorGone(const TSynthEditorForm* Editor) {
    // Closing some other editor must not disturb the instance the menus currently serve.
    if (Editor != FCurrentEditor) return;
    FCurrent = nullptr;
    FCurrentEditor = nullptr;
}

void TSynthResModule::WheelMenuPopup(TObject*) {
    TComponent* wheel = WheelMenu->PopupComponent();
    TSynthEditorForm* editor = PopupEditor(WheelMenu);
    if (!wheel || !editor) return;
    TMenuItem* root = WheelMenu->Items();
    root->Tag = wheel->Tag;
    // Hides the separator, then removes the previous popup's host items from the end, leaving
    // items 0 and 1 in place.
    if (N19->IsLine()) N19->SetVisible(false);
    while (root->Count() > 2) TComponent::Free(root->Items(root->Count() - 1));
    // A host that never ends its list would keep the menu growing; it is cut at a limit.
    for (std::size_t n = 0; n < HostItemLimit; ++n) {
        const intptr_t answer =
            editor->Instance().EditorDispatch(HostMenuItemRequest, wheel->Tag, static_cast<intptr_t>(n));
        if (answer == 0) break;
        THostMenuItem record;
        // Copying the record avoids assuming its alignment. The caption pointer inside still
        // refers to host memory, so the text is converted at once.
        std::memcpy(&record, reinterpret_cast<const void*>(answer), sizeof record);
        // The host's items follow the separator, which shows again once there are some.
        N19->SetVisible(true);
        TSynthMenuItem* item =
            NewItem(root, record.Caption ? utf8_to_utf16(record.Caption) : std::u16string(),
                    TNotifyEvent(this, &TSynthResModule::EditEventsMenuClick));
        // The host's own item number, handed back by EditEventsMenuClick.
        item->Tag = static_cast<intptr_t>(n);
        // The two bits are independent: Flags of 3 gives an item that is both checked and
        // disabled.
        item->SetChecked((record.Flags & 2) != 0);
        item->SetEnabled((record.Flags & 1) == 0);
    }
}

// Takes the wheel from the menu again, so the host gets the same pair of wheel Tag and item number
// that it was asked about.
void TSynthResModule::EditEventsMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TComponent* wheel = WheelMenu->PopupComponent();
    TSynthEditorForm* editor = PopupEditor(WheelMenu);
    if (!item || !wheel || !editor) return;
    editor->Instance().EditorDispatch(HostMenuItemPicked, wheel->Tag, item->Tag);
}

void TSynthResModule::ResetMenuClick(TObject*) {
    TComponent* component = WheelMenu->PopupComponent();
    // A button that is down goes up and its click runs; any other selector takes its default.
    if (auto* button = dynamic_cast<TCustomQuickBtn*>(component)) {
        if (button->Down()) button->SetDownNotify(false, true);
    } else if (auto* selector = dynamic_cast<TCustomSelector*>(component)) {
        selector->ResetToDefault();
    }
}

// Serves all the skin items. The skin is chosen by caption, so the captions have to stay equal to
// the names in Skins.
void TSynthResModule::DefMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TSynthEditorForm* editor = PopupEditor(SkinMenu);
    // The caption may carry the automatic hotkey of the menu.
    if (item && editor) editor->SetSkin(StripHotkey(item->Caption()));
}

void TSynthResModule::DeviceMenuPopup(TObject*) {
    TSynthEditorForm* editor = PopupEditor(DeviceMenu);
    // Set together with FCurrent, so that EditorGone can tell whose instance to forget.
    FCurrentEditor = editor;
    FCurrent = editor ? &editor->Instance() : nullptr;
    // Entries above DevNoneMenu are left from the last popup. Freeing the first one until
    // DevNoneMenu reaches index 0 spares the fixed items below.
    TMenuItem* root = DeviceMenu->Items();
    while (root->IndexOf(DevNoneMenu) > 0) TComponent::Free(root->Items(0));
    if (FJoy->EnsureDevices()) {
        const auto& devices = FJoy->Devices();
        for (std::size_t i = 0; i < devices.size(); ++i) {
            auto* item = new TSynthMenuItem(this);
            item->SetCaption(devices[i].product_name);
            item->Tag = static_cast<intptr_t>(i);
            item->OnClick = TNotifyEvent(this, &TSynthResModule::DevNoneMenuClick);
            // Inserting just before DevNoneMenu keeps the engine's order: of two devices the first
            // lands at 0, the second at 1, and DevNoneMenu moves to 2.
            root->Insert(root->IndexOf(DevNoneMenu), item);
        }
    }
    // Without an instance this is -1, which puts the mark on DevNoneMenu.
    const int32_t selected = FCurrent ? FCurrent->SelectedDevice() : -1;
    // The range includes DevNoneMenu but stops before the separator and Properties, whose Tags are
    // no device numbers.
    for (int i = 0; i <= root->IndexOf(DevNoneMenu); ++i)
        root->Items(i)->SetChecked(root->Items(i)->Tag == selected);
    DevPropMenu->SetEnabled(FJoy->HasInput() && selected >= 0);
}

// Handles the device entries as well as DevNoneMenu; the Tag is the device index, or -1 to
// deselect.
void TSynthResModule::DevNoneMenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item && FCurrent) FCurrent->SelectJoystick(static_cast<int32_t>(item->Tag));
}

void TSynthResModule::DevPropMenuClick(TObject*) {
    if (FCurrent)
        ShowJoyProperties(*FJoy, FCurrent->SelectedDevice(),
                          static_cast<winsys::Wnd>(FCurrent->HostMainWindow()));
}

void TSynthResModule::AxisMenuPopup(TObject*) {
    TSynthEditorForm* editor = PopupEditor(AxisMenu);
    FCurrentEditor = editor;
    FCurrent = editor ? &editor->Instance() : nullptr;
    TComponent* button = AxisMenu->PopupComponent();
    // A Tag of -2 means the Y pair; any other Tag, or no button, means X.
    FAxisPair = button && button->Tag == -2 ? 1 : 0;
    const int32_t r = FCurrent ? FJoy->FindJoyCallback(FCurrent->JoyHandlerEvent()) : -1;
    // Settings alternate axis and absolute flag, so pair 0 uses 0 and 1, and pair 1 uses 2 and 3.
    const int32_t axis = FCurrent ? FCurrent->JoySetting(2 * FAxisPair) : -1;
    for (int i = 0; i < 8; ++i) {
        const std::u16string* name = r >= 0 ? &FJoy->Callback(r).AxisNames[i] : nullptr;
        // With no callback, or an empty name, the axis shows its default caption and is disabled.
        const bool named = name && !name->empty();
        AxisMenus[i]->SetCaption(named ? std::u16string_view(*name) : AxisDefaultCaptions[i]);
        AxisMenus[i]->SetEnabled(named);
        // An axis of -1 matches no item and leaves them all unchecked.
        AxisMenus[i]->SetChecked(i == axis);
    }
    JoyAbsMenu->SetChecked(FCurrent && FCurrent->JoySetting(2 * FAxisPair + 1) > 0);
}

void TSynthResModule::AxisClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item && FCurrent) FCurrent->SetJoySetting(2 * FAxisPair, static_cast<int32_t>(item->Tag));
}

void TSynthResModule::JoyAbsMenuClick(TObject*) {
    // AutoCheck changes the mark, so the handler only stores it: for the Y pair, in setting 3.
    if (FCurrent) FCurrent->SetJoySetting(2 * FAxisPair + 1, JoyAbsMenu->Checked() ? 1 : 0);
}

TSynthResModule* SynthResModule() {
    return Module;
}

TSynthResModule& EnsureSynthResModule() {
    // Module is assigned after the constructor returns, so SynthResModule() still gives null while
    // the module is being built.
    if (!Module) Module = new TSynthResModule(Application);
    return *Module;
}
