// The host's navigation command (23) steering an open quick menu through the plug-in's binary
// interface, from the window thread and from another thread.
#include "menu_fixture.h"

#include "host/host_object.h"
#include "plugin/xy_controller.h"

#include <thread>

namespace {

using namespace menus_test;

class HostNavigation : public MenuTest {
protected:
    void SetUp() override {
        plug = NewXYController(&host, 7);
        ASSERT_NE(plug, nullptr);
        MenuTest::SetUp();
    }
    void TearDown() override {
        MenuTest::TearDown();
        plug->DestroyPlugin();
    }
    // Through the binary interface, as the host calls it.
    intptr_t Navigate(intptr_t code, intptr_t amount) { return plug->HostCommand(23, code, amount); }

    host::HostObject host;
    TVornexPlug* plug = nullptr;
};

TEST_F(HostNavigation, CodesMoveChooseAndCloseAnOpenMenu) {
    AddNumbered(3);
    EXPECT_EQ(Navigate(14, 1), 0); // no menu open
    std::vector<std::string> seen;
    Script script(clock);
    const auto step = [&](intptr_t code, intptr_t amount) {
        script.Then([&, code, amount] {
            const intptr_t answer = Navigate(code, amount);
            seen.push_back(std::to_string(answer) + " " + Hot());
        });
    };
    step(14, 1);                       // down
    step(0, -1);                       // up, wrapping from the first item
    step((intptr_t{1} << 32) | 14, 1); // not a listed code: nothing
    step(12, 1);                       // not listed either
    step(41, 0);                       // listed, but the amount asks for nothing
    step(1, 2);                        // down again, wrapping
    script.Then([&] {
        // From another thread the key is posted to the menu's loop.
        std::thread other([&] { seen.push_back("thread " + std::to_string(Navigate(41, 1))); });
        other.join();
    });
    script.Then([&] { seen.push_back("then " + Hot()); });
    step(10, 1); // Enter
    menu->Popup(100, 100);
    Pump();
    EXPECT_FALSE(script.RanOut);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 Item 1", "1 Item 3", "0 Item 3", "0 Item 3", "1 Item 3",
                                              "1 Item 1", "thread 1", "then Item 2", "1 (closed)"}));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"menu closed", "click Item 2"}));
    EXPECT_EQ(Navigate(11, 1), 0);
}

TEST_F(HostNavigation, EscapeClosesTheDeepestWindowFirst) {
    std::vector<TQuickMenuItem*> items = AddNumbered(2);
    AddNumbered(2, items[0]);
    std::vector<int> windows;
    Script script(clock);
    for (intptr_t code : {14, 43, 11, 11})
        script.Then([&, code] {
            Navigate(code, 1);
            windows.push_back(menu->WindowCount());
        });
    menu->Popup(100, 100);
    EXPECT_EQ(windows, (std::vector<int>{1, 2, 1, 0}));
}

} // namespace
