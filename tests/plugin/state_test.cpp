// The state block: its bytes, the older version, and blocks that are cut short or garbage.
#include <random>
#include <string>

#include "plug_fixture.h"
#include "tests/support/virtual_joystick.h"

namespace {

struct Block {
    int32_t version = 2;
    int32_t params[10] = {1000, 2000, 60000, -64, 40000, 100, 50000, 128, 2000, 512};
    uint8_t page = 1;
    std::string skin = "Default";
    int32_t device = 3;
    int32_t joy[5] = {2, 1, 5, 0, 90};

    // Version 1 holds the device as one byte, device + 1.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> b;
        PutInt32(b, version);
        for (int32_t p : params) PutInt32(b, p);
        b.push_back(page);
        b.push_back(static_cast<uint8_t>(skin.size()));
        b.insert(b.end(), skin.begin(), skin.begin() + static_cast<std::ptrdiff_t>(skin.size() & 0xFF));
        if (version < 2)
            b.push_back(static_cast<uint8_t>(device + 1));
        else
            PutInt32(b, device);
        for (int32_t j : joy) PutInt32(b, j);
        return b;
    }
};

// One pad is attached, so every stored device number selects a device (a number beyond the list
// follows the last one) and is kept as stored.
class StateTest : public PlugTest {
protected:
    joytest::JoystickSubsystem sdl;
    joytest::VirtualPad pad;
};

TEST_F(StateTest, NewInstanceSavesItsDefaults) {
    const auto bytes = Save();
    ASSERT_EQ(bytes.size(), 70u); // no skin chosen yet: an empty name
    EXPECT_EQ(Int32At(bytes, 0), 2);
    const int32_t params[10] = {32768, 0, 65536, 0, 32768, 0, 65536, 0, 1536, 1024};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Int32At(bytes, 4 + 4 * i), params[i]) << i;
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(bytes[45], 0);
    EXPECT_EQ(Int32At(bytes, 46), -1);
    const int32_t joy[5] = {0, 0, 1, 0, 70};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Int32At(bytes, 50 + 4 * i), joy[i]) << i;
}

TEST_F(StateTest, LoadThenSaveGivesTheSameBytes) {
    const auto bytes = Block().bytes();
    ASSERT_EQ(bytes.size(), 77u);
    Load(bytes);
    EXPECT_EQ(Save(), bytes);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Get(i), Block().params[i]);
}

TEST_F(StateTest, VersionOneDeviceByte) {
    struct {
        int32_t device;   // as version 1 stores it (byte = device + 1)
        int32_t expected; // what the instance keeps
    } cases[] = {{-1, -1}, {0, 0}, {4, 4}, {254, 254}};
    for (const auto& c : cases) {
        Block v1;
        v1.version = 1;
        v1.device = c.device;
        Load(v1.bytes());
        const auto saved = Save();
        ASSERT_EQ(saved.size(), 77u);
        EXPECT_EQ(Int32At(saved, 0), 2);
        EXPECT_EQ(Int32At(saved, 53), c.expected);
        EXPECT_EQ(Int32At(saved, 57 + 16), 90); // the joystick settings were read aligned
    }
}

TEST_F(StateTest, WithoutDevicesAStoredNumberSelectsNone) {
    pad.Unplug();
    for (int32_t version : {1, 2}) {
        Block b;
        b.version = version;
        Load(b.bytes());
        EXPECT_EQ(Int32At(Save(), 53), -1) << version; // after the 7 bytes of "Default"
    }
}

TEST_F(StateTest, PageByteMeansXOrY) {
    for (uint8_t page : {0, 1, 2, 255}) {
        Block b;
        b.page = page;
        Load(b.bytes());
        EXPECT_EQ(Save()[44], page != 0 ? 1 : 0) << int(page);
    }
}

TEST_F(StateTest, LongSkinNameKeepsTheStreamAligned) {
    Block b;
    b.skin = std::string(300, 's'); // stored with length byte 44 and 44 bytes
    const auto bytes = b.bytes();
    ASSERT_EQ(bytes.size(), 70u + 44u);
    Load(bytes);
    EXPECT_EQ(Save(), bytes);
}

TEST_F(StateTest, LoadingReappliesParametersButKeepsThePoint) {
    // Glide halfway towards the centre, then load a block with other targets and speed.
    Ticks(100);
    const auto x = host.output(0);
    ASSERT_GT(x, 5000);
    ASSERT_LT(x, 30000);
    Block b;
    b.params[0] = 0;
    b.params[1] = 0;
    b.params[2] = 65536;
    b.params[3] = 0;
    b.params[8] = 1024; // slowest
    b.params[9] = 1024;
    Load(b.bytes());
    plug.tick_step();
    // The point goes on from where it was (no jump to 0), now slowly towards the new target.
    EXPECT_NEAR(host.output(0), x, 20);
    EXPECT_LE(host.output(0), x);

    // Tension and speed took effect: command 2 puts the point at the loaded targets.
    Block t;
    t.params[0] = 32768;
    t.params[1] = 0;
    t.params[2] = 65536;
    t.params[3] = 128;
    Load(t.bytes());
    plug.host_command(2, 0, 0);
    plug.tick_step();
    EXPECT_NEAR(host.output(0), std::nearbyint((1 - (std::sqrt(101.0) - 1) / 100) * 65536), 1);
}

TEST_F(StateTest, TruncatedBlocksReadMissingBytesAsZero) {
    const auto full = Block().bytes();
    for (size_t n = 0; n <= full.size(); ++n) {
        host::HostObject h;
        auto p = PlugLibrary().create(h, 1);
        host::MemoryStream in(
            std::vector<uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        p.save_load_state(in, false);
        host::MemoryStream out;
        p.save_load_state(out, true);
        std::vector<uint8_t> expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        // Without its length byte the name is empty and the block is 70 bytes long.
        expected.resize(n <= 45 ? 70 : 77, 0);
        if (n == 0) {
            // A missing version reads as 0: the device is then one byte, 0 - 1 = none; saving
            // writes version 2.
            expected[0] = 2;
            for (size_t k = 46; k < 50; ++k) expected[k] = 0xFF;
        }
        EXPECT_EQ(out.bytes(), expected) << "cut after " << n << " bytes";
    }
}

TEST_F(StateTest, GarbageNeverBreaksTheInstance) {
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(random() % 400);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        Load(bytes);
        Ticks(3);
        plug.host_command(2, 0, 0);
        Ticks(3);
        const auto saved = Save();
        ASSERT_EQ(saved.size(), 70u + saved[45]);
        // Outputs always lie between the axis's min and max, whatever they are.
        for (int axis = 0; axis < 2; ++axis) {
            const int32_t lo = std::min(Get(4 * axis + 1), Get(4 * axis + 2));
            const int32_t hi = std::max(Get(4 * axis + 1), Get(4 * axis + 2));
            if (lo <= -1 && -1 <= hi) continue; // -1 also means "not sent yet"
            EXPECT_GE(host.output(axis), lo);
            EXPECT_LE(host.output(axis), hi);
        }
    }
}

TEST_F(StateTest, NullStreamIsIgnored) {
    const auto before = Save();
    const auto fn = reinterpret_cast<void (*)(void*, void*, int32_t)>(plug.slot_address(3));
    fn(plug.object(), nullptr, 0);
    fn(plug.object(), nullptr, 1);
    EXPECT_EQ(Save(), before);
}

} // namespace
