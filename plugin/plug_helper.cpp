#include "plugin/plug_helper.h"

#include <dlfcn.h>

#include <memory>

#include "forms/application.h"
#include "forms/control.h"
#include "plugin/native_vornex_plug.h"
#include "util/utf.h"
#include "winsys/cursor.h"

namespace {

std::u16string OwnLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnLibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::u16string() : utf8_to_utf16(path.substr(0, slash + 1));
}

// Lives from library load to unload. It holds plain data only, so its construction and
// destruction are safe inside the loader; the window duties start with the first instance.
struct TPlugLibrary {
    std::unique_ptr<TPlugHelper> Helper = std::make_unique<TPlugHelper>();
    TPlugLibrary() { Helper->FLibraryFolder = OwnLibraryFolder(); }
};

TPlugLibrary Library;

} // namespace

TPlugHelper& PlugHelper() {
    return *Library.Helper;
}

void TPlugHelper::HookApplication() {
    if (!Application) return;
    Application->OnGetMainFormHandle = TGetHandleEvent(this, &TPlugHelper::MainWindowQuery);
    Application->OnHint = TNotifyEvent(this, &TPlugHelper::RouteHint);
    Application->OnIdle = TIdleEvent(this, &TPlugHelper::ApplicationIdle);
}

void TPlugHelper::UnhookApplication() {
    if (!Application) return;
    if (Application->OnGetMainFormHandle.IsBoundTo(this)) Application->OnGetMainFormHandle = nullptr;
    if (Application->OnHint.IsBoundTo(this)) Application->OnHint = nullptr;
    if (Application->OnIdle.IsBoundTo(this)) Application->OnIdle = nullptr;
    Application->SetHandle(0);
}

void TPlugHelper::WatchHint(TObject*) {
    // While a control holds the capture the hint stays with it.
    if (!Application || GetCaptureControl()) return;
    TControl* control = FindDragTarget(winsys::cursor_pos(), true);
    if (!control) return;
    Application->SetMouseControl(control);
    Application->SetHint(control->Hint());
}

void TPlugHelper::RouteHint(TObject*) {
    if (!Application || FOpenList.Count() == 0) return;
    TNativeVornexPlug* target = nullptr;
    if (const TControl* control = Application->MouseControl())
        for (int32_t i = FOpenList.Count() - 1; i >= 0 && !target; --i)
            if (OpenInstance(i)->EditorContains(control)) target = OpenInstance(i);
    if (!target) target = OpenInstance(0);
    target->ShowHintText(GetLongHint(Application->Hint()));
}

void TPlugHelper::ApplicationIdle(TObject*, bool&) {
    if (FLiveList.Count() == 0) return;
    const TNativeVornexPlug* first = LiveInstance(0);
    if (first->FHost) first->FHost->HostDispatch(first->FHostTag, hdIdle, 0, 0);
}

void TPlugHelper::MainWindowQuery(winsys::Wnd& Handle) {
    Handle = static_cast<winsys::Wnd>(FHostMainWindow);
}
