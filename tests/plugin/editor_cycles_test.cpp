// A thousand editors: instances created, shown in the host's window, hidden and destroyed, and one
// instance's editor shown and hidden a thousand times. The sanitizer tree's leak check covers what
// is not freed; here the process's resident memory may not grow beyond noise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "tests/plugin/plug_fixture.h"
#include "winsys/host_api.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class EditorCycles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlugLibrary().is_open()) << PlugLibrary().error();
        window = winsys_create_host_window(50, 50, 400, 400, "cycles");
        ASSERT_NE(window, 0u);
    }
    void TearDown() override { winsys_destroy_window(window); }
    void Cycle() {
        host::HostObject host;
        host::PluginInstance plug = PlugLibrary().create(host, 7);
        ASSERT_TRUE(plug);
        plug.host_command(0, 0, static_cast<intptr_t>(window));
        PlugLibrary().pump(0);
        plug.tick_step();
        plug.host_command(0, 0, 0);
        PlugLibrary().pump(0);
    }
    uintptr_t window = 0;
};

TEST_F(EditorCycles, AThousandInstancesWithTheirEditorsLeaveNothingBehind) {
    for (int i = 0; i < 50; ++i) Cycle(); // caches, pools and the first-use allocations
    const long before = ResidentKb();
    for (int i = 0; i < 1000; ++i) Cycle();
    const long grown = ResidentKb() - before;
    if (!Sanitized) {
        EXPECT_LT(grown, 2048) << "kB";
    }
}

TEST_F(EditorCycles, AThousandShowsAndHidesOfOneEditorLeaveNothingBehind) {
    host::HostObject host;
    host::PluginInstance plug = PlugLibrary().create(host, 8);
    ASSERT_TRUE(plug);
    const auto cycle = [&] {
        plug.host_command(0, 0, static_cast<intptr_t>(window));
        PlugLibrary().pump(0);
        plug.host_command(0, 0, 0);
        PlugLibrary().pump(0);
    };
    for (int i = 0; i < 50; ++i) cycle();
    const long before = ResidentKb();
    for (int i = 0; i < 1000; ++i) cycle();
    const long grown = ResidentKb() - before;
    if (!Sanitized) {
        EXPECT_LT(grown, 1024) << "kB";
    }
}

} // namespace
