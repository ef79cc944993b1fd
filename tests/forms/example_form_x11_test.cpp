// The example form on a real X server (VORNEX_TEST_DISPLAY), clicked with real input.
#include "example_form.h"
#include "forms/application.h"
#include "tests/support/x11_session.h"
#include "winsys/host_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace x11_session;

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
