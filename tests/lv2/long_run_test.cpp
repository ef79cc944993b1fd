// Long runs as hosts give them: tempo changes at odd frames, block sizes from 1 to 4096, the
// common sample rates, 14-bit pairs, channel 16 and controllers at the ends of their ranges. The
// MIDI is compared event by event with the plug-in ticked directly, each tick placed on the frame
// where the tick count at the host's tempo reaches it, computed exactly in integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lilv_host.h"
#include "reference.h"

namespace lv2test {
namespace {

struct TempoAt {
    uint64_t frame;
    int64_t bpm;
};

// The frame of each of the first `count` ticks: 96 ticks a quarter note, so a tick lasts
// rate·60 / (bpm·96) = 5·rate / (8·bpm) frames; the count runs on continuously across a tempo
// change, and a tick falls on the frame that holds its moment. Counts are kept in units of
// 1 / (5·rate) ticks, so all of it is exact.
std::vector<uint64_t> ExactTickFrames(int64_t rate, const std::vector<TempoAt>& tempi, size_t count) {
    std::vector<uint64_t> frames;
    const int64_t unit = 5 * int64_t{rate};
    int64_t counted = 0; // ticks counted at the start of the segment, times `unit`
    for (size_t s = 0; s < tempi.size() && frames.size() < count; ++s) {
        const int64_t start = tempi[s].frame, per = 8 * int64_t{tempi[s].bpm};
        const bool last = s + 1 == tempi.size();
        const int64_t end = last ? 0 : tempi[s + 1].frame;
        for (int64_t k = (counted + unit - 1) / unit; frames.size() < count; ++k) {
            // The moment of tick k: start + (k·unit − counted) / per, in frames.
            const int64_t offset = k * unit - counted;
            if (!last && start * per + offset >= end * per) break;
            frames.push_back(static_cast<uint64_t>(start + offset / per));
        }
        if (!last) counted += (end - start) * per;
    }
    return frames;
}

struct LongRun {
    int64_t rate;
    uint32_t block;
    bool fine;
    int channel, x_controller, y_controller;
};

class LongRunTest : public ::testing::TestWithParam<LongRun> {};

TEST_P(LongRunTest, MidiMatchesThePlugInTickedAtTheExactFrames) {
    const LongRun c = GetParam();
    // Tempo changes at frames that fall inside blocks and inside ticks, scaled with the rate.
    std::vector<TempoAt> tempi = {{0, 137}, {30011, 61}, {71234, 200}, {150001, 97}, {190000, 97}};
    for (TempoAt& t : tempi) t.frame = t.frame * static_cast<uint64_t>(c.rate) / 48000;
    const uint64_t total = 300000 * static_cast<uint64_t>(c.rate) / 48000;

    LilvHost host;
    Instance plug(host, static_cast<double>(c.rate));
    ASSERT_TRUE(plug);
    const std::vector<std::pair<int32_t, int32_t>> params = {{0, 65536}, {4, 12345}, {8, 1400}, {9, 700}};
    for (const auto& [index, value] : params)
        plug.control(index == 0   ? "x_level"
                     : index == 4 ? "y_level"
                     : index == 8 ? "speed"
                                  : "acceleration") = static_cast<float>(value);
    plug.control("fourteen_bit") = c.fine ? 1.0f : 0.0f;
    plug.control("channel") = static_cast<float>(c.channel);
    plug.control("x_controller") = static_cast<float>(c.x_controller);
    plug.control("y_controller") = static_cast<float>(c.y_controller);

    size_t next_tempo = 0;
    for (uint64_t done = 0; done < total;) {
        const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(c.block, total - done));
        for (; next_tempo < tempi.size() && tempi[next_tempo].frame < done + frames; ++next_tempo)
            plug.input().position(static_cast<int64_t>(tempi[next_tempo].frame - done),
                                  static_cast<double>(tempi[next_tempo].bpm));
        plug.run(frames);
        done += frames;
    }

    std::vector<uint64_t> ticks = ExactTickFrames(c.rate, tempi, 1 << 20);
    while (!ticks.empty() && ticks.back() >= total) ticks.pop_back();
    const auto reference = ReferenceOutputs(params, static_cast<int>(ticks.size()));
    ASSERT_EQ(reference.size(), ticks.size());

    const uint8_t status = static_cast<uint8_t>(0xB0 | (c.channel - 1));
    std::vector<MidiEvent> expected;
    int32_t last[2] = {-1, -1};
    for (size_t k = 0; k < ticks.size(); ++k)
        for (int axis = 0; axis < 2; ++axis) {
            const int controller = axis == 0 ? c.x_controller : c.y_controller;
            const bool fine = c.fine && controller < 32;
            const int32_t v = Scaled(axis == 0 ? reference[k].first : reference[k].second, fine);
            if (v == last[axis]) continue;
            last[axis] = v;
            const auto number = static_cast<uint8_t>(controller);
            if (fine) {
                expected.push_back({ticks[k], status, number, static_cast<uint8_t>(v >> 7)});
                expected.push_back(
                    {ticks[k], status, static_cast<uint8_t>(number + 32), static_cast<uint8_t>(v & 0x7F)});
            } else {
                expected.push_back({ticks[k], status, number, static_cast<uint8_t>(v)});
            }
        }

    const auto& got = plug.midi();
    ASSERT_GT(expected.size(), 100u);
    size_t first_difference = 0;
    while (first_difference < std::min(got.size(), expected.size()) &&
           got[first_difference].frame == expected[first_difference].frame &&
           got[first_difference].status == expected[first_difference].status &&
           got[first_difference].controller == expected[first_difference].controller &&
           got[first_difference].value == expected[first_difference].value)
        ++first_difference;
    EXPECT_EQ(got.size(), expected.size());
    if (first_difference < std::min(got.size(), expected.size())) {
        const MidiEvent &g = got[first_difference], &e = expected[first_difference];
        ADD_FAILURE() << "event " << first_difference << ": frame " << g.frame << " (expected " << e.frame
                      << "), bytes " << int(g.status) << " " << int(g.controller) << " " << int(g.value)
                      << " (expected " << int(e.status) << " " << int(e.controller) << " " << int(e.value)
                      << ")";
    }
    EXPECT_EQ(plug.control("x_out"), static_cast<float>(reference.back().first));
    EXPECT_EQ(plug.control("y_out"), static_cast<float>(reference.back().second));
}

// Rates, block sizes, both modes, channel 16 and controller numbers at the ends of their ranges
// (0 and 31 for pairs, 119 with no fine half).
INSTANTIATE_TEST_SUITE_P(
    RatesBlocksAndMappings, LongRunTest,
    ::testing::Values(LongRun{48000, 256, false, 1, 16, 17}, LongRun{48000, 1, true, 16, 0, 31},
                      LongRun{48000, 7, false, 16, 119, 0}, LongRun{48000, 4096, true, 1, 31, 119},
                      LongRun{44100, 7, true, 16, 0, 31}, LongRun{44100, 4096, false, 1, 16, 17},
                      LongRun{96000, 256, true, 16, 0, 31}, LongRun{96000, 1, false, 16, 119, 0}));

// Tempi that are not whole numbers cannot be counted exactly, but where the host's blocks begin
// still changes nothing: the same MIDI on the same frames in blocks of 1, 7, 256 and 4096.
TEST(LongRunBlocksTest, FractionalTempiGiveTheSameTicksInAnyBlockSize) {
    const struct {
        uint64_t frame;
        double bpm;
    } tempi[] = {{0, 133.7}, {20011, 88.88}, {61235, 171.25}, {99999, 120.01}};
    LilvHost host;
    std::vector<MidiEvent> first;
    for (uint32_t block : {256u, 1u, 7u, 4096u}) {
        Instance plug(host, 44100.0);
        ASSERT_TRUE(plug);
        plug.control("fourteen_bit") = 1;
        plug.control("x_level") = 65536;
        plug.control("speed") = 1400;
        plug.control("acceleration") = 700;
        size_t next = 0;
        for (uint64_t done = 0; done < 150000; done += block) {
            const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(block, 150000 - done));
            for (; next < std::size(tempi) && tempi[next].frame < done + frames; ++next)
                plug.input().position(static_cast<int64_t>(tempi[next].frame - done), tempi[next].bpm,
                                      LV2_ATOM__Double);
            plug.run(frames);
        }
        if (first.empty()) {
            first = plug.midi();
            ASSERT_GT(first.size(), 1000u);
            continue;
        }
        ASSERT_EQ(plug.midi().size(), first.size()) << block;
        for (size_t i = 0; i < first.size(); ++i) {
            ASSERT_EQ(plug.midi()[i].frame, first[i].frame) << "block " << block << ", event " << i;
            ASSERT_EQ(plug.midi()[i].value, first[i].value) << "block " << block << ", event " << i;
        }
    }
}

} // namespace
} // namespace lv2test
