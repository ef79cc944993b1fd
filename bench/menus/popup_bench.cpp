// Quick menu costs on the headless screen at scale 1 with warm fonts: from Popup to the first
// painted frame of a 20-item menu (the loop goes idle only once the root window has painted),
// and one frame of the hover animation (a new hot item, its glow step and the repaint of the
// rows that moved).
//
// Run from the optimised build, headless: DISPLAY= build/bench/menus_bench
#include <benchmark/benchmark.h>

#include "display/gui_settings.h"
#include "forms/application.h"
#include "menus/quick_menu_prop.h"
#include "menus/quick_popup_menu.h"
#include "menus/quick_popup_menu_window.h"
#include "text/font_aliases.h"

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Menu {
    TOwned<TQuickPopupMenu> menu = MakeOwned<TQuickPopupMenu>(nullptr);
    Menu() {
        InitFontAliases();
        GlobalMenuProp();
        for (int i = 1; i <= 20; ++i) {
            auto* item = new TQuickMenuItem(menu.get());
            const std::string caption = "Menu item " + std::to_string(i);
            item->SetCaption(std::u16string(caption.begin(), caption.end()));
            item->SetChecked(i % 5 == 0);
            menu->Items()->Add(item);
        }
    }
};

// Runs `body` from the open menu's first idle step, then closes the menu.
struct OnFirstIdle {
    std::function<void()> body;
    void Idle(TObject*, bool& done) {
        done = false;
        if (body) body();
        TQuickPopupMenu::CloseOpenMenu();
    }
};

void BM_PopupToFirstFrame(benchmark::State& state) {
    GuiSettings().FancyAnimations = 0;
    UpdateMenuTransparencyMode();
    Menu m;
    Clock::time_point end;
    OnFirstIdle idle{[&] { end = Clock::now(); }};
    Application->OnIdle = TIdleEvent(&idle, &OnFirstIdle::Idle);
    m.menu->Popup(100, 100); // warms the fonts and glyph cache
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        m.menu->Popup(100, 100);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    Application->OnIdle = nullptr;
}
BENCHMARK(BM_PopupToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AnimationFrame(benchmark::State& state) {
    GuiSettings().FancyAnimations = 3;
    UpdateMenuTransparencyMode();
    Menu m;
    OnFirstIdle idle{[&] {
        TQuickPopupMenuWindow* w = TQuickPopupMenu::OpenMenu()->Windows(0);
        int i = 0;
        for (auto _ : state) {
            w->Select(i++ % 20, false, false);
            w->AnimTick(nullptr);
            w->Update();
        }
    }};
    Application->OnIdle = TIdleEvent(&idle, &OnFirstIdle::Idle);
    m.menu->Popup(100, 100);
    Application->OnIdle = nullptr;
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
