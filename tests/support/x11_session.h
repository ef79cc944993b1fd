// What the tests on a real X server (VORNEX_TEST_DISPLAY) share: DISPLAY set from it before the
// back end is chosen, a message pump that waits for a condition, and real input through xdotool.
#pragma once

#include "forms/application.h"
#include "winsys/queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace x11_session {

// The back end is chosen by DISPLAY at first use.
inline const bool display_set = [] {
    if (const char* d = std::getenv("VORNEX_TEST_DISPLAY")) setenv("DISPLAY", d, 1);
    return true;
}();

// Processes messages until done() holds or ms have passed; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        if (done()) return true;
        winsys::wait_message(20);
    }
    Application->ProcessMessages();
    return done();
}

// Runs xdotool with args; the test fails if it does.
inline void Xdotool(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
}

} // namespace x11_session
