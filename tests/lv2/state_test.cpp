// The plug-in's state block as LV2 state: a chunk saved with POD and portable flags, a round trip
// through lilv's state API and a file, and restores that must fail without touching the instance.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lilv_host.h"

namespace lv2test {
namespace {

// Checks the plug-in's saved state from both sides: the bytes it writes and the bytes it accepts
// back. gtest builds a new fixture for every test, so no test sees another's instance. Control
// values reach the plug-in when a block runs, which is why set_ports ends in run; the tests then
// compare saved_params or the whole saved_block. Restore tests edit a saved block in place:
// version in byte 0, little-endian 32-bit parameters from byte 4.
class StateTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test goes on with an instance
    // that did not load.
    void SetUp() override { ASSERT_TRUE(plug); }

    // Ports set and handed to the plug-in by one block.
    void set_ports(Instance& instance) {
        instance.control("x_level") = 1000;
        instance.control("x_min") = 2000;
        instance.control("x_tension") = -64;
        instance.control("y_max") = 50000;
        instance.control("speed") = 2000;
        instance.control("acceleration") = 512;
        instance.run(256);
    }

    // Declared before plug, whose initialiser uses it; destruction runs in reverse, so the
    // instance goes before its host.
    LilvHost host;
    Instance plug{host};
};

// User data of the two port callbacks below: the instance to read or write and the URID that tags
// its values. scratch gives a returned float an address that outlives the call.
struct PortValues {
    Instance* instance;
    LV2_URID float_type;
    float scratch = 0;
};

const void* GetPortValue(const char* symbol, void* user, uint32_t* size, uint32_t* type) {
    auto* values = static_cast<PortValues*>(user);
    values->scratch = values->instance->control(symbol);
    *size = sizeof(float);
    *type = values->float_type;
    // Holds this value until the next call, which reuses scratch.
    return &values->scratch;
}

// A value of another size or type is ignored and the port keeps what it had. The size check also
// bounds the memcpy.
void SetPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
    auto* values = static_cast<PortValues*>(user);
    if (size == sizeof(float) && type == values->float_type)
        std::memcpy(&values->instance->control(symbol), value, sizeof(float));
}

TEST_F(StateTest, SavesTheBlockAsAPortableChunk) {
    set_ports(plug);
    struct Stored {
        std::string key;
        std::string type;
        uint32_t flags = 0;
        size_t size = 0;
        int count = 0;
    } stored;
    // The store callback is a plain function pointer, so the lambda can capture nothing: it finds
    // the URID map through this static and its results through the handle.
    static UridMap* urids;
    urids = &host.urids();
    const auto store = [](LV2_State_Handle handle, uint32_t key, const void*, size_t size, uint32_t type,
                          uint32_t flags) -> LV2_State_Status {
        auto& s = *static_cast<Stored*>(handle);
        s.key = urids->unmap(key);
        s.type = urids->unmap(type);
        s.flags = flags;
        s.size = size;
        // Counted because a second property would overwrite the fields of the first.
        ++s.count;
        return LV2_STATE_SUCCESS;
    };
    ASSERT_EQ(plug.state_interface()->save(lilv_instance_get_handle(plug.lilv()), store, &stored, 0, nullptr),
              LV2_STATE_SUCCESS);
    EXPECT_EQ(stored.count, 1);
    EXPECT_EQ(stored.key, "urn:ostrowin:vornex-xy#state");
    EXPECT_EQ(stored.type, LV2_ATOM__Chunk);
    EXPECT_EQ(stored.flags, uint32_t(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(stored.size, 70u);
    // Ports that set_ports left alone show their defaults: 65536, 32768, 0 and 0 at indices 2, 4,
    // 5 and 7.
    EXPECT_EQ(plug.saved_params(),
              (std::vector<int32_t>{1000, 2000, 65536, -64, 32768, 0, 50000, 0, 2000, 512}));
}

TEST_F(StateTest, RoundTripThroughLilvAndAFile) {
    set_ports(plug);
    PortValues from{&plug, host.urids().map(LV2_ATOM__Float)};
    LilvState* state =
        lilv_state_new_from_instance(host.plugin(), plug.lilv(), host.urids().map_feature(), nullptr, nullptr,
                                     nullptr, nullptr, GetPortValue, &from, 0, host.features());
    ASSERT_NE(state, nullptr);

    // The process id keeps test processes running side by side apart; the removal clears leftovers
    // of an earlier process with the same id.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vornex-lv2-state-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(lilv_state_save(host.world(), host.urids().map_feature(), host.urids().unmap_feature(), state,
                              nullptr, dir.c_str(), "state.ttl"),
              0);
    lilv_state_free(state);
    std::ifstream file(dir / "state.ttl");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("urn:ostrowin:vornex-xy#state"), std::string::npos) << text.str();

    LilvState* loaded = lilv_state_new_from_file(host.world(), host.urids().map_feature(), nullptr,
                                                 (dir / "state.ttl").c_str());
    ASSERT_NE(loaded, nullptr);
    Instance other(host);
    ASSERT_TRUE(other);
    PortValues to{&other, host.urids().map(LV2_ATOM__Float)};
    lilv_state_restore(loaded, other.lilv(), SetPortValue, &to, 0, host.features());
    lilv_state_free(loaded);
    std::filesystem::remove_all(dir);

    // Compared before any block has run, so the match comes from the restore itself, not from
    // ports handed over by run.
    EXPECT_EQ(other.saved_block(), plug.saved_block());
    EXPECT_EQ(other.control("x_tension"), -64.0f);
    // The ports now say what the state says: running keeps the restored values.
    other.run(256);
    EXPECT_EQ(other.saved_block(), plug.saved_block());
}

TEST_F(StateTest, RestoreAcceptsPodAloneAndTheOlderVersion) {
    std::vector<uint8_t> block = plug.saved_block();
    block[4] = 0x10; // X Level 4112
    block[5] = 0x10;
    const LV2_URID chunk = host.urids().map(LV2_ATOM__Chunk);
    EXPECT_EQ(plug.restore_block(block, chunk, LV2_STATE_IS_POD), LV2_STATE_SUCCESS);
    EXPECT_EQ(plug.saved_params()[0], 4112);

    // Version 1: the device as one byte (device + 1), so three bytes shorter.
    std::vector<uint8_t> v1 = block;
    v1[0] = 1;
    // Four device bytes go and one comes back, so 70 bytes become 67. The zero means device -1.
    v1.erase(v1.begin() + 46, v1.begin() + 50);
    v1.insert(v1.begin() + 46, uint8_t{0});
    // Parameter 1 starts at byte 4 + 1 * 4 = 8. The new value shows that this restore took effect,
    // not the one before.
    v1[8] = 0x22; // X Min
    EXPECT_EQ(plug.restore_block(v1, chunk, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE), LV2_STATE_SUCCESS);
    EXPECT_EQ(plug.saved_params()[1], 0x22);
}

TEST_F(StateTest, AMissingOrDamagedBlockFailsAndLeavesTheInstanceAsItWas) {
    set_ports(plug);
    const std::vector<uint8_t> before = plug.saved_block();
    const LV2_URID chunk = host.urids().map(LV2_ATOM__Chunk);
    // Works on a fresh copy each time, so damage from one case never carries into the next.
    const auto with = [&](auto change) {
        std::vector<uint8_t> b = before;
        change(b);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t type;
        bool present;
        LV2_State_Status expected;
    } cases[] = {
        {"missing", before, chunk, false, LV2_STATE_ERR_NO_PROPERTY},
        {"not a chunk", before, host.urids().map(LV2_ATOM__String), true, LV2_STATE_ERR_BAD_TYPE},
        {"empty", {}, chunk, true, LV2_STATE_ERR_UNKNOWN},
        {"cut short", with([](auto& b) { b.pop_back(); }), chunk, true, LV2_STATE_ERR_UNKNOWN},
        {"a byte too many", with([](auto& b) { b.push_back(0); }), chunk, true, LV2_STATE_ERR_UNKNOWN},
        {"unknown version", with([](auto& b) { b[0] = 7; }), chunk, true, LV2_STATE_ERR_UNKNOWN},
        {"name longer than the block", with([](auto& b) { b[45] = 200; }), chunk, true,
         LV2_STATE_ERR_UNKNOWN},
        {"header only", std::vector<uint8_t>(before.begin(), before.begin() + 46), chunk, true,
         LV2_STATE_ERR_UNKNOWN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plug.restore_block(c.bytes, c.type, LV2_STATE_IS_POD, c.present), c.expected) << c.what;
        EXPECT_EQ(plug.saved_block(), before) << c.what;
    }
    // A restore could also leave values behind that only show once a block has run.
    plug.run(256);
    EXPECT_EQ(plug.saved_block(), before);
}

TEST_F(StateTest, PortsStayAuthoritativeAfterARestore) {
    std::vector<uint8_t> block = plug.saved_block();
    block[4] = 0xE8; // X Level 1000, while the port still shows its default
    block[5] = 0x03;
    // The bytes E8 03 00 00 read as 0x3E8 = 1000; without clearing the upper two, the old value
    // could show through.
    block[6] = block[7] = 0;
    ASSERT_EQ(plug.restore_block(block, host.urids().map(LV2_ATOM__Chunk), LV2_STATE_IS_POD),
              LV2_STATE_SUCCESS);
    plug.run(256);
    EXPECT_EQ(plug.saved_params()[0], 1000); // an unchanged port does not undo the state
    plug.control("x_level") = 5000;
    plug.run(256);
    EXPECT_EQ(plug.saved_params()[0], 5000); // a changed one is handed over
}

} // namespace
} // namespace lv2test
