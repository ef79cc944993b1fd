// What a careless or hostile host may hand the instance: broken atom sequences, unconnected
// ports, empty blocks and output buffers too small for the messages. None of it may crash or
// touch memory outside a buffer (the sanitizer tree runs these too), and the instance keeps
// working afterwards.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <cstring>

#include "lilv_host.h"

namespace lv2test {
namespace {

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plug);
        plug.control("fourteen_bit") = 1;
        plug.control("x_level") = 65536;
    }

    // Still ticking at 120 beats a minute afterwards: fine-controller messages 250 frames apart.
    void expect_still_ticking() {
        const size_t before = plug.midi().size();
        plug.run_frames(1000);
        std::vector<uint64_t> frames;
        for (size_t i = before; i < plug.midi().size(); ++i)
            if (plug.midi()[i].controller == 16) frames.push_back(plug.midi()[i].frame);
        ASSERT_EQ(frames.size(), 4u);
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 250u);
    }

    uint32_t urid(const char* uri) { return host.urids().map(uri); }

    LilvHost host;
    Instance plug{host};
};

TEST_F(BadInputTest, MalformedSequencesEndTheWalkSafely) {
    const uint8_t midi[3] = {0x90, 60, 100};
    // An event claiming more bytes than the sequence holds.
    plug.input().raw(0, urid(LV2_MIDI__MidiEvent), midi, 3);
    reinterpret_cast<LV2_Atom_Event*>(plug.input().words().data() + 2)->body.size = 1u << 30;
    plug.run(256);
    // A sequence whose size is not a whole event, and one smaller than its own body header.
    plug.input().raw(0, urid(LV2_MIDI__MidiEvent), midi, 3);
    plug.input().mutable_sequence()->atom.size -= 13;
    plug.run(256);
    plug.input().mutable_sequence()->atom.size = 3;
    plug.run(256);
    // Unknown event types, a bare number, an object of another type, an empty object.
    plug.input().raw(10, urid("urn:ostrowin:test#unknown"), midi, 3);
    const float tempo = 60;
    plug.input().raw(20, urid(LV2_ATOM__Float), &tempo, 4);
    const LV2_Atom_Object_Body other{0, urid("urn:ostrowin:test#other")};
    plug.input().raw(30, urid(LV2_ATOM__Object), &other, sizeof other);
    plug.input().raw(40, urid(LV2_ATOM__Object), nullptr, 0);
    plug.run(256);
    expect_still_ticking();
}

TEST_F(BadInputTest, MalformedPositionsAreIgnored) {
    // A tempo property whose value claims to be larger than the object, and one too short for its type.
    plug.input().position(0, 60.0);
    auto* event = reinterpret_cast<LV2_Atom_Event*>(plug.input().words().data() + 2);
    auto* property = reinterpret_cast<LV2_Atom_Property_Body*>(reinterpret_cast<uint8_t*>(event + 1) +
                                                               sizeof(LV2_Atom_Object_Body));
    property->value.size = 4096;
    plug.run(256);
    plug.input().position(0, 60.0, LV2_ATOM__Double);
    event = reinterpret_cast<LV2_Atom_Event*>(plug.input().words().data() + 2);
    property = reinterpret_cast<LV2_Atom_Property_Body*>(reinterpret_cast<uint8_t*>(event + 1) +
                                                         sizeof(LV2_Atom_Object_Body));
    property->value.size = 2;
    plug.run(256);
    // The tempo as a string.
    plug.input().position(0, 60.0);
    event = reinterpret_cast<LV2_Atom_Event*>(plug.input().words().data() + 2);
    property = reinterpret_cast<LV2_Atom_Property_Body*>(reinterpret_cast<uint8_t*>(event + 1) +
                                                         sizeof(LV2_Atom_Object_Body));
    property->value.type = urid(LV2_ATOM__String);
    plug.run(256);
    expect_still_ticking();
}

TEST_F(BadInputTest, EventTimesOutOfOrderOrOutsideTheBlock) {
    plug.input().position(200, 240.0);
    plug.input().position(-5, 480.0);      // before the last one: taken at frame 200
    plug.input().position(1 << 20, 120.0); // beyond the block: at its end
    plug.run(256);
    expect_still_ticking();
}

TEST_F(BadInputTest, EmptyBlocks) {
    for (int i = 0; i < 3; ++i) plug.run(0);
    EXPECT_TRUE(plug.midi().empty());
    plug.input().position(0, 60.0);
    plug.run(0); // a tempo in an empty block still counts from the next
    plug.run_frames(1500);
    std::vector<uint64_t> frames;
    for (const MidiEvent& e : plug.midi())
        if (e.controller == 16) frames.push_back(e.frame);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0], 0u);
    EXPECT_EQ(frames[1], 500u);
    EXPECT_EQ(frames[2], 1000u);
}

TEST_F(BadInputTest, OutputBuffersTooSmall) {
    // No room even for the sequence header, room for the header only, and for one message: a
    // 14-bit pair needs two, so nothing goes out until the room is back.
    for (uint32_t capacity : {0u, 4u, 8u, 32u}) {
        plug.set_midi_capacity(capacity);
        plug.run(256);
        EXPECT_TRUE(plug.midi().empty()) << capacity;
    }
    plug.set_midi_capacity(Instance::MidiCapacity);
    plug.run(256);
    ASSERT_EQ(plug.midi().size(), 4u); // the pairs that waited, at the next tick
    EXPECT_EQ(plug.midi()[0].frame, 1250u);
}

TEST(BadInputHostTest, UnconnectedPorts) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    LilvInstance* instance = lilv_plugin_instantiate(host.plugin(), SampleRate, host.features());
    ASSERT_NE(instance, nullptr);
    lilv_instance_activate(instance);
    lilv_instance_run(instance, 256);
    lilv_instance_run(instance, 0);
    // Connected, then disconnected again.
    float value = 65536;
    lilv_instance_connect_port(instance, 0, &value);
    lilv_instance_run(instance, 512);
    for (uint32_t port = 0; port < 40; ++port) lilv_instance_connect_port(instance, port, nullptr);
    lilv_instance_run(instance, 512);
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

TEST(BadInputHostTest, AHostWithoutUridMapGetsNoInstance) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    const LV2_Feature* none[] = {nullptr};
    EXPECT_EQ(lilv_plugin_instantiate(host.plugin(), SampleRate, none), nullptr);
}

} // namespace
} // namespace lv2test
