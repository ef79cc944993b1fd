// The instance as a host runs it: ticks at the host's tempo on their own frames, and the glide of
// the outputs as MIDI controller messages, checked against the plug-in ticked directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lilv_host.h"
#include "reference.h"

namespace lv2test {
namespace {

// At 120 beats a minute and 96 ticks a quarter note, 48 kHz gives a tick every 250 frames.
constexpr uint64_t FramesPerTick = 250;

class GlideTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plug) << "the plug-in was not found or did not instantiate"; }

    // The MIDI of one controller.
    std::vector<MidiEvent> on(uint8_t controller) const {
        std::vector<MidiEvent> events;
        for (const MidiEvent& e : plug.midi())
            if (e.controller == controller) events.push_back(e);
        return events;
    }

    LilvHost host;
    Instance plug{host};
};

TEST_F(GlideTest, SevenBitControllersFollowTheGlideTickByTick) {
    plug.control("x_level") = 65536;
    plug.control("y_level") = 49152;
    plug.input().position(0, 120.0);
    plug.run_frames(48000);

    const auto reference = ReferenceOutputs({{0, 65536}, {4, 49152}}, 192);
    ASSERT_EQ(reference.size(), 192u);
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<MidiEvent> expected;
        int32_t last = -1;
        for (size_t k = 0; k < reference.size(); ++k) {
            const int32_t v = Scaled(axis == 0 ? reference[k].first : reference[k].second, false);
            if (v == last) continue;
            expected.push_back(
                {k * FramesPerTick, 0xB0, static_cast<uint8_t>(16 + axis), static_cast<uint8_t>(v)});
            last = v;
        }
        const auto got = on(static_cast<uint8_t>(16 + axis));
        ASSERT_EQ(got.size(), expected.size()) << "axis " << axis;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].frame, expected[i].frame) << "axis " << axis << " event " << i;
            EXPECT_EQ(got[i].status, 0xB0);
            EXPECT_EQ(got[i].value, expected[i].value) << "axis " << axis << " event " << i;
        }
    }
    EXPECT_EQ(plug.midi().front().frame, 0u); // the first tick falls on the first frame
    EXPECT_EQ(plug.control("x_out"), static_cast<float>(reference.back().first));
    EXPECT_EQ(plug.control("y_out"), static_cast<float>(reference.back().second));
}

TEST_F(GlideTest, FourteenBitPairsCarryTheFineValue) {
    plug.control("fourteen_bit") = 0.25f; // a switch: on above zero
    plug.control("x_level") = 65536;
    plug.run_frames(FramesPerTick * 100);
    const auto reference = ReferenceOutputs({{0, 65536}}, 100);

    const auto coarse = on(16), fine = on(48);
    ASSERT_EQ(coarse.size(), fine.size());
    ASSERT_GT(coarse.size(), 90u); // the fine scale changes on nearly every tick
    int32_t last = -1;
    size_t pair = 0;
    for (size_t k = 0; k < reference.size(); ++k) {
        const int32_t v = Scaled(reference[k].first, true);
        if (v == last) continue;
        last = v;
        ASSERT_LT(pair, coarse.size());
        EXPECT_EQ(coarse[pair].frame, k * FramesPerTick);
        EXPECT_EQ(fine[pair].frame, k * FramesPerTick);
        EXPECT_EQ(coarse[pair].value << 7 | fine[pair].value, v) << "tick " << k;
        ++pair;
    }
    EXPECT_EQ(pair, coarse.size());
    // Each pair is coarse first, then fine, at the same frame.
    for (size_t i = 0; i + 1 < plug.midi().size(); i += 2) {
        if (plug.midi()[i].controller != 16) continue;
        EXPECT_EQ(plug.midi()[i + 1].controller, 48);
    }
}

TEST_F(GlideTest, ChannelAndControllerNumbersComeFromTheirPorts) {
    plug.control("channel") = 5;
    plug.control("x_controller") = 1;
    plug.control("y_controller") = 74; // no fine half above 31: stays 7-bit
    plug.control("fourteen_bit") = 1;
    plug.control("x_level") = 0;
    plug.control("y_level") = 65536;
    plug.run_frames(FramesPerTick * 600);
    ASSERT_FALSE(plug.midi().empty());
    for (const MidiEvent& e : plug.midi()) {
        EXPECT_EQ(e.status, 0xB4);
        EXPECT_TRUE(e.controller == 1 || e.controller == 33 || e.controller == 74) << int(e.controller);
        EXPECT_LE(e.value, 127);
    }
    // X sits at 0: its value went out once, as a pair.
    EXPECT_EQ(on(1).size(), 1u);
    EXPECT_EQ(on(33).size(), 1u);
    EXPECT_EQ(on(74).back().value, 127);

    // A new controller number sends the current value again on it.
    plug.control("x_controller") = 2;
    plug.run(256);
    EXPECT_EQ(on(2).size(), 1u);
    EXPECT_EQ(on(34).size(), 1u);
}

// Frames of the ticks, seen as the fine controller's messages while the point glides slowly.
std::vector<uint64_t> TickFrames(Instance& plug, uint64_t frames) {
    plug.control("fourteen_bit") = 1;
    plug.control("x_level") = 65536;
    plug.run_frames(frames);
    std::vector<uint64_t> ticks;
    for (const MidiEvent& e : plug.midi())
        if (e.controller == 16) ticks.push_back(e.frame);
    return ticks;
}

TEST_F(GlideTest, TicksFollowTheHostTempoAndIgnoreNonsense) {
    const struct {
        double bpm;
        const char* type;
        uint64_t period; // frames per tick that follow
    } cases[] = {
        {240, LV2_ATOM__Float, 125},
        {60, LV2_ATOM__Double, 500},
        {150, LV2_ATOM__Int, 200},
        {75, LV2_ATOM__Long, 400},
        {0, LV2_ATOM__Float, 250},                                        // ignored: 120 stays
        {std::numeric_limits<double>::quiet_NaN(), LV2_ATOM__Float, 250}, // ignored
        {-90, LV2_ATOM__Double, 250},                                     // ignored
        {1e9, LV2_ATOM__Double, 30},                                      // held at 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " as " << c.type);
        Instance fresh(host);
        ASSERT_TRUE(fresh);
        fresh.input().position(0, c.bpm, c.type);
        // Only the first block carries the tempo: hosts send it when it changes.
        const auto ticks = TickFrames(fresh, 4000);
        ASSERT_GE(ticks.size(), 6u);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ticks[i], i * c.period) << i;
    }
}

TEST_F(GlideTest, ATempoChangeMidBlockKeepsThePartOfTheTickAlreadyDone) {
    plug.input().position(0, 120.0);
    plug.input().position(100, 240.0); // 100 of 250 frames done: the other 150 become 75
    const auto ticks = TickFrames(plug, 1000);
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 0u);
    EXPECT_EQ(ticks[1], 175u);
    EXPECT_EQ(ticks[2], 300u);
    EXPECT_EQ(ticks[3], 425u);
}

TEST_F(GlideTest, BlockSizesDoNotMoveTheTicks) {
    // The same glide in blocks of 1, 64 and 4096 frames: the same MIDI at the same frames.
    std::vector<MidiEvent> first;
    for (uint32_t block : {256u, 1u, 64u, 4096u}) {
        Instance fresh(host);
        fresh.control("x_level") = 65536;
        fresh.run_frames(12000, block);
        if (first.empty()) {
            first = fresh.midi();
            ASSERT_FALSE(first.empty());
            continue;
        }
        ASSERT_EQ(fresh.midi().size(), first.size()) << block;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(fresh.midi()[i].frame, first[i].frame) << block;
            EXPECT_EQ(fresh.midi()[i].value, first[i].value) << block;
        }
    }
}

TEST_F(GlideTest, BuffersFourBytesOffAnEightByteBoundary) {
    // The same tempo change and glide through buffers placed as jalv and Ardour place theirs.
    std::vector<MidiEvent> aligned;
    for (bool misaligned : {false, true}) {
        Instance fresh(host);
        fresh.set_misaligned(misaligned);
        fresh.input().position(0, 240.0, LV2_ATOM__Double);
        fresh.control("fourteen_bit") = 1;
        fresh.control("x_level") = 65536;
        fresh.run_frames(4000);
        if (!misaligned) {
            aligned = fresh.midi();
            continue;
        }
        ASSERT_EQ(fresh.midi().size(), aligned.size());
        for (size_t i = 0; i < aligned.size(); ++i) {
            EXPECT_EQ(fresh.midi()[i].frame, aligned[i].frame);
            EXPECT_EQ(fresh.midi()[i].value, aligned[i].value);
        }
    }
    // The tempo was read: X's second pair comes 125 frames after its first.
    std::vector<uint64_t> x_frames;
    for (const MidiEvent& e : aligned)
        if (e.controller == 16) x_frames.push_back(e.frame);
    ASSERT_GE(x_frames.size(), 2u);
    EXPECT_EQ(x_frames[1], 125u);
}

TEST_F(GlideTest, ParameterPortsReachThePlugIn) {
    plug.control("x_level") = 65536;
    plug.control("speed") = 2048; // one tick covers the whole way
    plug.control("x_min") = 16384;
    plug.control("x_max") = 49152;
    plug.run(256);
    EXPECT_EQ(plug.control("x_out"), 49152.0f);
    EXPECT_EQ(plug.saved_params()[1], 16384);
    // Values outside a port's range are held at its ends; a value that is not a number is ignored.
    plug.control("x_tension") = 1e9f;
    plug.control("y_tension") = -std::numeric_limits<float>::infinity();
    plug.control("x_min") = std::numeric_limits<float>::quiet_NaN();
    plug.control("acceleration") = 300.4f;
    plug.run(256);
    const auto params = plug.saved_params();
    EXPECT_EQ(params[3], 128);
    EXPECT_EQ(params[7], -128);
    EXPECT_EQ(params[1], 16384);
    EXPECT_EQ(params[9], 300);
}

} // namespace
} // namespace lv2test
