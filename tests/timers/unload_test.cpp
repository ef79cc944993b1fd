// Runs in its own process: what is still running when the program ends is torn down at exit.
#include "timers/quick_timer.h"

#include "forms/application.h"
#include "forms/data_module.h"
#include "forms/popup_menu.h"

#include <gtest/gtest.h>

namespace {

struct Handler {
    int ticks = 0;
    void Tick(TObject*) { ++ticks; }
} handler;

TEST(TimerUnload, SharedControlTimerStillRunningAtExitIsFreedCleanly) {
    StartControlTimer(10, TNotifyEvent(&handler, &Handler::Tick));
    ASSERT_TRUE(ControlTimer()->Enabled());
    ASSERT_TRUE(ControlTimer()->Running());
    // Left running: freeing it at exit must stop its timer-queue timer while that queue exists.
}

TEST(TimerUnload, ModuleOwnedByTheApplicationGoesWithItAtExit) {
    // A module shared by the whole library, with its menus and timers, freed with the
    // application when the program ends.
    auto* module = new TDataModule(Application);
    auto* menu = new TPopupMenu(module);
    auto* item = new TMenuItem(menu);
    menu->Items()->Add(item);
    auto* timer = new TQuickTimer(module);
    timer->SetInterval(25);
    timer->SetEnabled(true);
    timer->SetEnabled(false);
    EXPECT_TRUE(TPopupMenu::PostClick(item));
}

} // namespace
