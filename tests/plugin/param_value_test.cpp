// ParamValue: mapping, storing, reading, hints and the indices it ignores.
#include <climits>

#include "plug_fixture.h"

namespace {

// Indices 0 to 3 are level, min, max and tension of the first axis, 4 to 7 the same for the
// second, 8 is speed and 9 acceleration.
const int32_t Defaults[10] = {32768, 0, 65536, 0, 32768, 0, 65536, 0, 1536, 1024};

struct ParamCase {
    const char* what;
    // In flags, 0x01 stores the value, 0x02 reads the parameter, 0x04 shows a hint and 0x20 first
    // maps the value from 0..65536 onto the parameter's own range.
    int32_t index, value, flags;
    int32_t returned;
    int32_t stored; // the parameter afterwards (the default when nothing is stored)
};

// Acceleration runs from 256 to 1024, so 128 maps to 256 + 128 * 768 / 65536 = 257.5, giving 258,
// and 384 to 260.5, giving 260.
const ParamCase ParamCases[] = {
    {"max maps 0..65536 onto its own range", 2, 32768, 0x21, 32768, 32768},
    {"tension top of the scale", 3, 65536, 0x21, 128, 128},
    {"tension bottom of the scale", 7, 0, 0x21, -128, -128},
    {"tension middle of the scale", 3, 32768, 0x21, 0, 0},
    {"speed top of the scale", 8, 65536, 0x21, 2048, 2048},
    {"acceleration bottom of the scale", 9, 0, 0x21, 256, 256},
    {"mapping rounds 1.5 up to even", 9, 128, 0x21, 258, 258},
    {"mapping rounds 4.5 down to even", 9, 384, 0x21, 260, 260},
    {"plain set", 1, 777, 0x01, 777, 777},
    {"set wins over get", 5, 123, 0x03, 123, 123},
    {"get returns the stored value", 0, 999, 0x02, 32768, 32768},
    {"no flags returns the value unchanged", 6, 999, 0x00, 999, 65536},
    {"mapping without storing", 7, 32768, 0x20, 0, 0},
    {"values outside the range are stored as given", 0, 100000, 0x01, 100000, 100000},
};

class ParamValueTest : public PlugTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParamValueTest, ReturnsAndStores) {
    const ParamCase& c = GetParam();
    EXPECT_EQ(plug.param_value(c.index, c.value, c.flags), c.returned);
    // Checking all ten parameters also catches a value stored under the wrong index.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Get(i), i == c.index ? c.stored : Defaults[i]) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParamValueTest, ::testing::ValuesIn(ParamCases));

using ParamIndexTest = PlugTest;

TEST_F(ParamIndexTest, OutOfRangeIndicesChangeNothing) {
    // The saved block serves as a snapshot of the whole state, not just of the ten parameters.
    const auto before = Save();
    for (int32_t index : {10, 11, 1000, INT_MAX, -1, -4, -8, INT_MIN})
        for (int32_t flags : {0x01, 0x02, 0x04, 0x05, 0x11, 0x21, 0x37})
            EXPECT_EQ(plug.param_value(index, 4242, flags), 4242) << index << " " << flags;
    EXPECT_EQ(Save(), before);
    EXPECT_TRUE(host.hints().empty());
}

TEST_F(ParamIndexTest, LevelSetsTheTarget) {
    // With Speed 2048 and no inertia one tick lands on the target, so the output shows it.
    Set(9, 1024);
    Set(8, 2048);
    Set(0, 16384);
    Set(4, 57344);
    plug.tick_step();
    EXPECT_EQ(host.output(0), 16384);
    EXPECT_EQ(host.output(1), 57344);
}

// The percentage is taken of the maximum and rounded: 1 of 128 is 0.78 and shows as 1%, 98 of
// 65536 is 0.15 and shows as 0%. With 0x25 the value is mapped first, so 65536 becomes tension 128
// and reads 100%. Speed and acceleration give no hint.
TEST_F(ParamIndexTest, HintsShowPercentOfTheWheelMaximum) {
    struct {
        int32_t index, value, flags;
        const char* hint; // nullptr: no hint
    } cases[] = {
        {3, -64, 0x04, "-50%"},    {0, 32768, 0x05, "50%"},  {2, 65536, 0x04, "100%"},
        {7, 1, 0x04, "1%"},        {1, 0, 0x04, "0%"},       {5, 98, 0x04, "0%"},
        {3, 65536, 0x25, "100%"},  {8, 1536, 0x04, nullptr}, {9, 1024, 0x05, nullptr},
        {0, 32768, 0x01, nullptr},
    };
    for (const auto& c : cases) {
        host.clear_log();
        plug.param_value(c.index, c.value, c.flags);
        const auto hints = host.hints();
        if (c.hint) {
            // This must stop the test on a mismatch, since the next line reads the first hint.
            ASSERT_EQ(hints.size(), 1u) << c.index;
            EXPECT_EQ(hints[0], c.hint) << c.index << " " << c.value;
        } else {
            EXPECT_TRUE(hints.empty()) << c.index;
        }
    }
}

TEST_F(ParamIndexTest, TensionIsRecomputedUnderTheStateLock) {
    const int before = host.lock_calls();
    Set(3, 64);
    Set(7, -64);
    Set(1, 5);
    // One lock call for each tension set and none for the min at index 1.
    EXPECT_EQ(host.lock_calls(), before + 2);
    EXPECT_EQ(host.lock_depth(), 0);
}

} // namespace
