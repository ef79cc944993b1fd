#include "plugin/native_vornex_plug.h"

#include <cmath>

#include "plugin/plug_helper.h"
#include "plugin/popup_navigation.h"
#include "util/utf.h"

namespace {

void RemoveFrom(TQuickList& List, TNativeVornexPlug* Plug) {
    for (int32_t i = List.IndexOf(Plug); i >= 0; i = List.IndexOf(Plug)) List.Delete(i);
}

} // namespace

TNativeVornexPlug::TNativeVornexPlug(TVornexHost* Host, intptr_t Tag) {
    FHostTag = Tag;
    FHost = Host;
    Dispatch(hdCreated, 0, 0);

    TPlugHelper& helper = PlugHelper();
    helper.FLiveList.Add(this);
    // The application's main-window and hint hooks come with the window layer; the handle is
    // kept here for them and for the joystick's owner window.
    helper.FHostMainWindow = static_cast<uintptr_t>(Dispatch(hdMainWindow, 0, 0));

    FSampleRateContext = std::make_unique<TAudioRenderer>(44100);
    FPathManager = std::make_unique<TPathManagerWrapper>(Dispatch(hdPathManager, 0, 0));
    if (const auto* text = reinterpret_cast<const char*>(Dispatch(hdHostText, 0, 0)))
        FHostText = utf8_to_utf16(text);
    FKeepIdle = false;
    FSideList0 = std::make_unique<TRegisteredSideIOList>(this, 0);
    FSideList1 = std::make_unique<TRegisteredSideIOList>(this, 1);
}

TNativeVornexPlug::~TNativeVornexPlug() {
    // Clock callbacks bound to the instance go with the animation clock's glue. The live list goes
    // before the owned objects so nothing reaches a half-freed instance through it.
    TPlugHelper& helper = PlugHelper();
    RemoveFrom(helper.FOpenList, this);
    RemoveFrom(helper.FLiveList, this);
    FSampleRateContext.reset();
    FMemoryBlock.reset();
    FMemoryBlockSize = 0;
    FPathManager.reset();
    FSideList0.reset();
    FSideList1.reset();
}

void TNativeVornexPlug::DestroyPlugin() noexcept {
    delete this;
}

intptr_t TNativeVornexPlug::HostCommand(int32_t Code, intptr_t Index, intptr_t Value) noexcept {
    return GuardHostEntry<intptr_t>(0, [&] { return FrameworkCommand(Code, Index, Value); });
}

intptr_t TNativeVornexPlug::HostEvent(int32_t Event, int32_t Value) noexcept {
    if (Event == 1) FEventValue = Value;
    return 0;
}

intptr_t TNativeVornexPlug::FrameworkCommand(int32_t Code, intptr_t Index, intptr_t Value) {
    switch (Code) {
    case hcEditor:
        EditorShown(Value != 0);
        return 0;
    case hcPopupNavigation: {
        const TNavResult nav = PopupNavigationKey(static_cast<int32_t>(Index), Value);
        // The key goes to the open popup menu once popup menus exist.
        return nav.Listed && PopupMenuOpen() ? 1 : 0;
    }
    case hcPreview:
        // Rendering the editor into the host's buffer needs a shown editor; until one set the
        // handle, the request is declined like any other that does not qualify.
        return 0;
    default:
        return 0;
    }
}

void TNativeVornexPlug::EditorShown(bool Shown) {
    // Embedding the panel, the hint watcher and GuiIdle on the animation clock come with the
    // editor; the open list is kept here already.
    TPlugHelper& helper = PlugHelper();
    if (Shown) {
        if (helper.FOpenList.IndexOf(this) < 0) helper.FOpenList.Add(this);
    } else {
        RemoveFrom(helper.FOpenList, this);
    }
}

bool TNativeVornexPlug::PopupMenuOpen() const {
    return false;
}

void TNativeVornexPlug::ShowHintText(const std::u16string& Text) {
    if (!FHost) return;
    const std::string utf8 = utf16_to_utf8(Text);
    FHost->HintMessage(FHostTag, utf8.c_str());
}

std::u16string TNativeVornexPlug::NameFolder() {
    std::u16string name = FInfo && FInfo->LongName ? utf8_to_utf16(FInfo->LongName) : std::u16string();
    return name + u"\\";
}

void TNativeVornexPlug::GuiIdle() {}

void TNativeVornexPlug::ShowParamValueHint(int32_t Value, int32_t Maximum) {
    const double percent = std::nearbyint(static_cast<double>(Value) / Maximum * 100.0);
    const std::string text = std::to_string(static_cast<long long>(percent)) + "%";
    ShowHintText(utf8_to_utf16(text));
}
