// The library's registry of instances, one per library: the live instances in creation order,
// those whose editor is shown, the host's main window, and the window-side services that serve
// them (display metrics, font aliases, cursors, the animation clock, the application's hooks and
// the hint watcher).
//
// The registry's own operations own the services: Add starts them with the first live instance,
// and the entry it hands back stops them when the last one goes; EditorShown puts the hint
// watcher on the animation clock with the first shown editor and takes it off with the last.
// Starting with the first instance and stopping with the last keeps that work on the thread that
// creates the instances and owns the windows, with the framework's own objects alive; the
// library's constructor or destructor would run it inside the loader, on whatever thread loads or
// unloads the library, before or after the framework's own statics exist.
//
// Everything here runs on the thread that owns the windows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "winsys/types.h"

class TNativeVornexPlug;
class TObject;

class TPlugHelper {
public:
    // An instance's place in the live list. Moving it hands the place on; destroying it leaves
    // both lists (if Leave did not) and, when no instance is left, stops the services.
    class TLiveEntry {
    public:
        TLiveEntry() = default;
        TLiveEntry(TLiveEntry&& Other) noexcept;
        TLiveEntry& operator=(TLiveEntry&& Other) noexcept;
        ~TLiveEntry() { Release(); }

        // Off the live and open lists now; the services stay until the entry goes, so that an
        // instance can free what it owns with them running.
        void Leave();

    private:
        friend class TPlugHelper;
        TLiveEntry(TPlugHelper* Helper, TNativeVornexPlug* Plug) : FHelper(Helper), FPlug(Plug) {}
        void Release() noexcept;

        TPlugHelper* FHelper = nullptr;
        TNativeVornexPlug* FPlug = nullptr;
    };

    explicit TPlugHelper(std::u16string LibraryFolder) : FLibraryFolder(std::move(LibraryFolder)) {}
    TPlugHelper(const TPlugHelper&) = delete;
    TPlugHelper& operator=(const TPlugHelper&) = delete;

    // Appends the instance to the live list, starting the services when it is the first. Should
    // the start throw, the returned entry's undo has already run and nothing stays listed.
    [[nodiscard]] TLiveEntry Add(TNativeVornexPlug* Plug);
    // The editor of Plug was shown or hidden: the open list (listed once) and the hint watcher.
    void EditorShown(TNativeVornexPlug* Plug, bool Shown);
    // The host's main window answers the application's main-window query; the application's
    // hint changes go to the router and its idle step to the idle handler; the application's
    // window becomes AppWindow.
    void AdoptHostWindows(uintptr_t HostMainWindow, winsys::Wnd AppWindow);

    const std::vector<TNativeVornexPlug*>& LiveInstances() const { return FLive; }
    const std::vector<TNativeVornexPlug*>& OpenInstances() const { return FOpen; }
    uintptr_t HostMainWindow() const { return FHostMainWindow; }
    // Folder of the library's own file, with a trailing "/".
    const std::u16string& LibraryFolder() const { return FLibraryFolder; }
    bool ServicesRunning() const { return FServicesRunning; }

    // Clock callback while any editor is shown: the control under the mouse sets the hint.
    void WatchHint(TObject* Sender);
    // The application's hint changed: its long part goes to the open instance whose editor holds
    // the control under the mouse, else to the first open one.
    void RouteHint(TObject* Sender);
    void ApplicationIdle(TObject* Sender, bool& Done);
    void MainWindowQuery(winsys::Wnd& Handle);

private:
    void Leave(TNativeVornexPlug* Plug);
    void StartServices();
    void StopServices() noexcept;
    void UnhookApplication();

    std::vector<TNativeVornexPlug*> FLive; // in creation order
    std::vector<TNativeVornexPlug*> FOpen; // whose editor is shown, in the order shown
    uintptr_t FHostMainWindow = 0;
    std::u16string FLibraryFolder;
    bool FServicesRunning = false;
};

// The library's one registry, from load to unload.
TPlugHelper& PlugHelper();
