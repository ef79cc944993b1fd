// Loads build/lib/vornex_xy.so once per test program, as a host does, and gives each test a fresh
// instance on its own host object.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host_object.h"
#include "host/memory_stream.h"
#include "host/plugin_library.h"

inline host::PluginLibrary& PlugLibrary() {
    static host::PluginLibrary library;
    if (!library.is_open()) library.open(std::string(VORNEX_LIB_DIR) + "/vornex_xy.so");
    return library;
}

class PlugTest : public ::testing::Test {
protected:
    static constexpr intptr_t Tag = 0x5a17;

    void SetUp() override {
        ASSERT_TRUE(PlugLibrary().is_open()) << PlugLibrary().error();
        plug = PlugLibrary().create(host, Tag);
        ASSERT_TRUE(plug);
    }

    int32_t Get(int32_t index) const { return plug.param_value(index, 0, 0x02); }
    void Set(int32_t index, int32_t value) const { plug.param_value(index, value, 0x01); }

    std::vector<uint8_t> Save() const {
        host::MemoryStream stream;
        plug.save_load_state(stream, true);
        return stream.bytes();
    }
    void Load(std::vector<uint8_t> bytes) const {
        host::MemoryStream stream(std::move(bytes));
        plug.save_load_state(stream, false);
    }
    void Ticks(int n) const {
        for (int i = 0; i < n; ++i) plug.tick_step();
    }

    host::HostObject host; // outlives the instance
    host::PluginInstance plug;
};

// Little-endian helpers for building and reading state blocks.
inline void PutInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}
