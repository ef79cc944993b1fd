#include "plugin/plug_framework.h"

#include "display/cursors.h"
#include "display/display_setup.h"
#include "plugin/plug_helper.h"
#include "text/font_aliases.h"
#include "timers/anim_timer.h"

namespace {

bool Running = false;

} // namespace

void StartPlugFramework() {
    if (Running) return;
    // Marked first: a start cut short by an exception is still undone by the last instance.
    Running = true;
    DisplayStartup();
    InitFontAliases();
    InstallCursors();
}

void StopPlugFramework() {
    if (!Running) return;
    Running = false;
    PlugHelper().UnhookApplication();
    RemoveCursors();
    ReleaseAnimClock();
    FreeFontAliases();
    DisplayShutdown();
}

bool PlugFrameworkRunning() {
    return Running;
}
