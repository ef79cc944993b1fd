/*
 * Keeps the lists of live and shown instances and runs the window-side services while they are
 * needed. Add lists an instance and starts the services; releasing its entry takes it off and
 * stops them once the live list is empty. While an editor is shown, the animation clock drives
 * WatchHint, which gives the application the hint of the control under the mouse. The
 * application's OnHint event leads back to RouteHint, which passes the text to one open instance.
 */
#include "plugin/plug_helper.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>

#include "display/cursors.h"
#include "display/display_setup.h"
#include "forms/application.h"
#include "forms/control.h"
#include "plugin/binary_interface.h"
#include "plugin/native_vornex_plug.h"
#include "text/font_aliases.h"
#include "timers/anim_timer.h"
#include "util/utf.h"
#include "winsys/cursor.h"

namespace {

// dladdr is given this function's own address, so it names the file that holds this code and not
// the host's executable. "/opt/x/lib.so" gives "/opt/x/"; a failed lookup or a path without a
// slash gives an empty string.
std::u16string OwnLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnLibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::u16string() : utf8_to_utf16(path.substr(0, slash + 1));
}

// Lives from library load to unload. The registry holds plain data only, so its construction and
// destruction are safe inside the loader; the services start with the first instance.
std::unique_ptr<TPlugHelper> Library = std::make_unique<TPlugHelper>(OwnLibraryFolder());

} // namespace

TPlugHelper& PlugHelper() {
    return *Library;
}

TPlugHelper::TLiveEntry::TLiveEntry(TLiveEntry&& Other) noexcept
    : FHelper(Other.FHelper), FPlug(Other.FPlug) {
    Other.FHelper = nullptr;
    Other.FPlug = nullptr;
}

TPlugHelper::TLiveEntry& TPlugHelper::TLiveEntry::operator=(TLiveEntry&& Other) noexcept {
    if (this != &Other) {
        // Release gives up the place held so far and leaves both fields null, so the swaps hand
        // those nulls to Other.
        Release();
        std::swap(FHelper, Other.FHelper);
        std::swap(FPlug, Other.FPlug);
    }
    return *this;
}

void TPlugHelper::TLiveEntry::Leave() {
    // FHelper stays set, so that Release can still stop the services later.
    if (FHelper && FPlug) FHelper->Leave(FPlug);
    FPlug = nullptr;
}

void TPlugHelper::TLiveEntry::Release() noexcept {
    if (!FHelper) return;
    if (FPlug) FHelper->Leave(FPlug);
    if (FHelper->FLive.empty()) FHelper->StopServices();
    FHelper = nullptr;
    FPlug = nullptr;
}

TPlugHelper::TLiveEntry TPlugHelper::Add(TNativeVornexPlug* Plug) {
    FLive.push_back(Plug);
    // The entry exists before the start, so an exception from there unlists the instance as the
    // stack unwinds.
    TLiveEntry entry(this, Plug);
    StartServices();
    return entry;
}

void TPlugHelper::Leave(TNativeVornexPlug* Plug) {
    // The open list goes first; a pointer left there would let RouteHint call an instance that is
    // gone.
    EditorShown(Plug, false);
    std::erase(FLive, Plug);
}

void TPlugHelper::EditorShown(TNativeVornexPlug* Plug, bool Shown) {
    const TNotifyEvent watcher(this, &TPlugHelper::WatchHint);
    if (Shown) {
        // Tested before the push, so only the first shown editor registers the watcher.
        if (FOpen.empty()) AnimAddCallback(watcher);
        if (std::find(FOpen.begin(), FOpen.end(), Plug) == FOpen.end()) FOpen.push_back(Plug);
    } else {
        std::erase(FOpen, Plug);
        if (FOpen.empty()) AnimRemoveCallback(watcher);
    }
}

void TPlugHelper::StartServices() {
    if (FServicesRunning) return;
    // Marked first: a start cut short by an exception is undone like a finished one.
    FServicesRunning = true;
    DisplayStartup();
    InitFontAliases();
    InstallCursors();
}

void TPlugHelper::StopServices() noexcept {
    if (!FServicesRunning) return;
    FServicesRunning = false;
    // The hooks go first, then the services in the reverse of their starting order.
    UnhookApplication();
    RemoveCursors();
    ReleaseAnimClock();
    FreeFontAliases();
    DisplayShutdown();
}

void TPlugHelper::AdoptHostWindows(uintptr_t HostMainWindow, winsys::Wnd AppWindow) {
    FHostMainWindow = HostMainWindow;
    if (!Application) return;
    Application->OnGetMainFormHandle = TGetHandleEvent(this, &TPlugHelper::MainWindowQuery);
    Application->OnHint = TNotifyEvent(this, &TPlugHelper::RouteHint);
    Application->OnIdle = TIdleEvent(this, &TPlugHelper::ApplicationIdle);
    Application->SetHandle(AppWindow);
}

void TPlugHelper::UnhookApplication() {
    // Only what is still ours goes.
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
    // Set before the hint, because RouteHint reads the mouse control to choose its instance.
    Application->SetMouseControl(control);
    Application->SetHint(control->Hint());
}

void TPlugHelper::RouteHint(TObject*) {
    if (!Application || FOpen.empty()) return;
    TNativeVornexPlug* target = nullptr;
    if (const TControl* control = Application->MouseControl())
        for (auto it = FOpen.rbegin(); it != FOpen.rend() && !target; ++it)
            if ((*it)->EditorContains(control)) target = *it;
    // The search above runs from the latest shown editor back; this fallback is the earliest.
    if (!target) target = FOpen.front();
    target->ShowHintText(GetLongHint(Application->Hint()));
}

void TPlugHelper::ApplicationIdle(TObject*, bool&) {
    if (FLive.empty()) return;
    // One idle step reaches one host object, that of the oldest live instance, however many
    // instances exist.
    const TNativeVornexPlug* first = FLive.front();
    if (first->FHost) first->FHost->HostDispatch(first->FHostTag, hdIdle, 0, 0);
}

void TPlugHelper::MainWindowQuery(winsys::Wnd& Handle) {
    Handle = static_cast<winsys::Wnd>(FHostMainWindow);
}
