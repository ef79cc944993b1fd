// The example form on a real X server (VORNEX_TEST_DISPLAY), clicked with real input.
#include "example_form.h"
#include "forms/application.h"
#include "winsys/host_api.h"
#include "winsys/queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The back end is chosen by DISPLAY at first use.
const bool display_set = [] {
    if (const char* d = std::getenv("VORNEX_TEST_DISPLAY")) setenv("DISPLAY", d, 1);
    return true;
}();

bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (done()) return true;
        winsys::wait_message(20);
    }
    Application->ProcessMessages();
    return done();
}

void Xdotool(const std::string& args) {
    int rc = std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(rc, 0) << args;
}

TEST(ExampleFormX11, ShowsAndAnswersRealClicks) {
    (void)display_set;
    if (!std::getenv("VORNEX_TEST_DISPLAY")) GTEST_SKIP() << "VORNEX_TEST_DISPLAY not set";
    ASSERT_EQ(winsys_backend(), 1);
    auto form = MakeOwned<TExampleForm>(nullptr);
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Showing(); }));
    PumpUntil([] { return false; }, 300); // let the window map and paint
    Xdotool("mousemove 140 190 click 1");
    ASSERT_TRUE(PumpUntil([&] { return form->Log.size() >= 2; }));
    Xdotool("mousemove 80 80 click 1");
    ASSERT_TRUE(PumpUntil([&] { return form->Log.size() >= 3; }));
    EXPECT_EQ(form->Log, (std::vector<std::string>{"created with 4 components", "OkButton clicked",
                                                   "ToolButton clicked"}));
}

} // namespace
