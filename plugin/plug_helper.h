// What all instances of the library share: the host's main window, the live instances and those
// whose editor is shown, and the application hooks that serve them (main-window query, hint
// router, idle handler, hint watcher). Lives from library load to unload; touched only on the
// thread that owns the windows.
#pragma once

#include <cstdint>
#include <string>

#include "util/quick_list.h"
#include "winsys/types.h"

class TNativeVornexPlug;
class TObject;

class TPlugHelper {
public:
    uintptr_t FHostMainWindow = 0;
    TQuickList FLiveList{true};    // TNativeVornexPlug*, in creation order
    TQuickList FOpenList{true};    // TNativeVornexPlug* whose editor is shown
    std::u16string FLibraryFolder; // folder of the library's own file, with a trailing "/"

    // The application answers its main-window query with FHostMainWindow, routes its hint
    // changes here and runs the idle handler; Unhook takes back only what is still ours.
    void HookApplication();
    void UnhookApplication();

    // Clock callback while any editor is shown: the control under the mouse sets the hint.
    void WatchHint(TObject* Sender);
    // The application's hint changed: its long part goes to the open instance whose editor holds
    // the control under the mouse, else to the first open one.
    void RouteHint(TObject* Sender);
    void ApplicationIdle(TObject* Sender, bool& Done);
    void MainWindowQuery(winsys::Wnd& Handle);

    TNativeVornexPlug* LiveInstance(int32_t Index) const {
        return static_cast<TNativeVornexPlug*>(FLiveList[Index]);
    }
    TNativeVornexPlug* OpenInstance(int32_t Index) const {
        return static_cast<TNativeVornexPlug*>(FOpenList[Index]);
    }
};

TPlugHelper& PlugHelper();
