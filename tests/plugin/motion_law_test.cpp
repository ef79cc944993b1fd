// The motion law and the output mapping on their own, then end to end through the host's ticks.
#include <cmath>
#include <limits>

#include "plug_fixture.h"
#include "plugin/xy_motion.h"

namespace {

// Both curves are pinned to fixed numbers, so a change to either shows at once. Speed 2048 must
// give exactly 1 and acceleration 1024 exactly 0, hence EXPECT_EQ there instead of a tolerance.
TEST(MotionCoefficients, SpeedAndDampingAt96TicksPerQuarter) {
    EXPECT_NEAR(MaxStepFor(1024, 96), 0.000136, 0.000001);
    EXPECT_NEAR(MaxStepFor(1536, 96), 0.002254, 0.000001);
    EXPECT_NEAR(MaxStepFor(2047, 96), 0.128, 0.001);
    EXPECT_EQ(MaxStepFor(2048, 96), 1.0f);
    EXPECT_EQ(MaxStepFor(2048, 192), 1.0f);
    EXPECT_NEAR(DampingFor(256, 96), 0.99538, 0.00001);
    EXPECT_NEAR(DampingFor(512, 96), 0.96936, 0.00001);
    EXPECT_NEAR(DampingFor(1023, 96), 0.00673, 0.00001);
    EXPECT_EQ(DampingFor(1024, 96), 0.0f);
}

// With twice the ticks each one must do less: 192 steps of 0.001127 cover the same way as 96 of
// 0.002254, and a damping of 0.98456 applied twice equals 0.96936 applied once.
TEST(MotionCoefficients, DoubleTickRateHalvesStepAndRootsDamping) {
    // Speed 2048 is left out because its step stays 1 at both rates. The tolerance scales with the
    // step, since the steps run from about 0.0001 to 0.1 and a fixed one would be too loose for
    // the smallest.
    for (int32_t s : {1024, 1300, 1536, 2000, 2047})
        EXPECT_NEAR(MaxStepFor(s, 192), MaxStepFor(s, 96) / 2, MaxStepFor(s, 96) * 1e-6) << s;
    for (int32_t a : {256, 400, 512, 1000, 1023})
        EXPECT_NEAR(DampingFor(a, 192), std::sqrt(DampingFor(a, 96)), 1e-6) << a;
}

// Strength holds only the size of the tension, so 128 and -128 both give 100; the direction
// travels separately as the sign, and AxisOutput takes the two together.
TEST(MotionCoefficients, TensionStrength) {
    EXPECT_NEAR(TensionStrength(128), 100.0f, 1e-3);
    EXPECT_NEAR(TensionStrength(-128), 100.0f, 1e-3);
    EXPECT_NEAR(TensionStrength(1), 0.0055, 0.0001);
    EXPECT_EQ(TensionSign(0), 0);
    EXPECT_EQ(TensionSign(-3), -1);
    EXPECT_EQ(TensionSign(3), 1);
}

// The braces of start hold position, target and velocity, in that order.
struct StepCase {
    const char* what;
    TMotionState start;
    float damping, max_step;
    float x, y;   // position after one step
    float vx, vy; // velocity after one step
};

const float NoInertia = 0.0f;

// The numbers follow velocity = damping * old velocity + (1 - damping) * step, where the step
// points at the target and is at most max_step long. With inertia far away that is 0.5 * 0.01 +
// 0.5 * 0.02 = 0.015; in the unclamped case 0.5 * 0.3 + 0.5 * 0.001 = 0.1505, added to 0.9.
const StepCase StepCases[] = {
    {"a full step lands on a near target",
     {{0.2f, 0.2f}, {0.5f, 0.6f}, {0, 0}},
     NoInertia,
     1.0f,
     0.5f,
     0.6f,
     0.3f,
     0.4f},
    {"the step is the maximum when far",
     {{0, 0}, {0.6f, 0.8f}, {0, 0}},
     NoInertia,
     0.1f,
     0.06f,
     0.08f,
     0.06f,
     0.08f},
    {"at the target the direction is +x with no step",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}},
     NoInertia,
     0.1f,
     0.5f,
     0.5f,
     0,
     0},
    {"arriving kills the inertia",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, -0.1f}},
     0.99f,
     0.1f,
     0.5f,
     0.5f,
     0,
     0},
    {"far away the inertia carries on",
     {{0, 0}, {1, 0}, {0.01f, 0}},
     0.5f,
     0.02f,
     0.015f,
     0.0f,
     0.015f,
     0.0f},
    {"the position is not clamped",
     {{0.9f, 0.5f}, {1.3f, 0.5f}, {0.3f, 0}},
     0.5f,
     0.001f,
     1.0505f,
     0.5f,
     0.1505f,
     0},
};

class StepMotionTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepMotionTest, OneStep) {
    const StepCase& c = GetParam();
    // StepMotion changes the state in place, so it gets a copy of the shared case.
    TMotionState m = c.start;
    StepMotion(m, c.damping, c.max_step);
    EXPECT_NEAR(m.Position[0], c.x, 2e-4);
    EXPECT_NEAR(m.Position[1], c.y, 2e-4);
    EXPECT_NEAR(m.Velocity[0], c.vx, 2e-4);
    EXPECT_NEAR(m.Velocity[1], c.vy, 2e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepMotionTest, ::testing::ValuesIn(StepCases));

TEST(StepMotion, InertiaFadesWithinThePointThreeRing) {
    // The damping applied to the velocity falls from its full value at distance 0.3 to nothing
    // at the target; outside the ring it is used as it stands.
    const auto carried = [](float dist) {
        // The target lies along x, the old velocity along y, and a maximum step of 0 adds nothing.
        // What is left of the y velocity, divided by 0.1, is therefore the damping in force at
        // that distance.
        TMotionState m{{0, 0}, {dist, 0}, {0, 0.1f}};
        StepMotion(m, 0.9f, 0.0f);
        return m.Velocity[1] / 0.1f;
    };
    EXPECT_NEAR(carried(0.5f), 0.9f, 1e-6);
    EXPECT_NEAR(carried(0.3f), 0.9f, 1e-6);
    // The fade is very uneven: at 0.2 the damping is only about 2e-7 below 0.9, at 0.1 about 4e-4,
    // so nearly all of the drop happens close to the target.
    EXPECT_LT(carried(0.2f), 0.9f);
    EXPECT_LT(carried(0.1f), carried(0.2f));
    EXPECT_NEAR(carried(0.0f), 0.0f, 1e-6);
    // Halfway into the ring the exponent is half of ln 10^10: d (1 - (10^5 - 1) 10^-10).
    EXPECT_NEAR(carried(0.15f), 0.9 * (1 - 99999e-10), 1e-7);
    // At a thousandth of the ring: d (1 - (10^(10 (1 - 1/300)) - 1) 10^-10).
    EXPECT_NEAR(carried(0.001f),
                0.9 * (1 - (std::pow(10.0, 10 * (1 - 0.001 * 3.3333332538604736)) - 1) * 1e-10), 1e-6);
}

struct OutputCase {
    const char* what;
    float position;
    int32_t sign;
    float strength;
    int32_t min, max;
    int32_t expected;
};

// Position 0.5 at strength 100: sqrt(101) is 101 to the power 0.5, which gives 0.0905 for the
// downward bend and its mirror 0.9095 for the upward one. On 0..65536 these round to 5931 and
// 59605.
const double Plus128 = 1 - (std::sqrt(101.0) - 1) / 100;
const double Minus128 = (std::sqrt(101.0) - 1) / 100;
// Comparisons with NaN are false, so a plain clamp can let it through to the integer conversion;
// the table fixes min as the answer.
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// A linear row is min + position * (max - min): 1000 + 0.25 * 2000 = 1500. When min is above max,
// max wins at both positions tried. In the last row the span is 2^32 - 1, too large for int32_t.
const OutputCase OutputCases[] = {
    {"linear", 0.25f, 0, 0, 0, 65536, 16384},
    {"linear within min and max", 0.25f, 0, 0, 1000, 3000, 1500},
    {"linear, halves round to even", 0.5f, 0, 0, 0, 3, 2},
    {"tension +128 bends up", 0.5f, 1, 100, 0, 65536, static_cast<int32_t>(std::nearbyint(Plus128 * 65536))},
    {"tension -128 bends down", 0.5f, -1, 100, 0, 65536,
     static_cast<int32_t>(std::nearbyint(Minus128 * 65536))},
    {"tension keeps the ends", 1.0f, 1, 100, 0, 65536, 65536},
    {"min above max gives max", 0.5f, 0, 0, 65536, 0, 0},
    {"min above max at the ends", 1.0f, 0, 0, 65536, 0, 0},
    {"below the range is raised to min", -0.5f, 0, 0, 100, 200, 100},
    {"above the range is lowered to max", 1.5f, 0, 0, 100, 200, 200},
    {"not a number gives min", NaN, 0, 0, 100, 200, 100},
    {"infinity gives max", Inf, 0, 0, 100, 200, 200},
    {"infinite strength gives min", 0.5f, 1, Inf, 100, 200, 100},
    {"extreme min and max do not overflow", 1.0f, 0, 0, INT32_MIN, INT32_MAX, INT32_MAX},
};

class AxisOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(AxisOutputTest, Maps) {
    const OutputCase& c = GetParam();
    EXPECT_EQ(AxisOutput(c.position, c.sign, c.strength, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisOutputTest, ::testing::ValuesIn(OutputCases));

// The same law through the host's interface: parameters in, output values out.
struct HostCase {
    const char* what;
    // Pairs of parameter index and value; parameters not listed keep the defaults of a new
    // instance.
    std::vector<std::pair<int32_t, int32_t>> params;
    bool reset; // command 2 before the tick: the point starts at its target
    int32_t x, y;
};

const HostCase HostCases[] = {
    {"one tick covers the distance with speed 2048 and no inertia",
     {{8, 2048}, {0, 16384}, {4, 49152}},
     false,
     16384,
     49152},
    {"tension 0 is linear in min..max",
     {{0, 16384}, {1, 1000}, {2, 3000}, {4, 65536}, {5, 0}, {6, 100}},
     true,
     1500,
     100},
    {"tension +128 and -128",
     {{3, 128}, {7, -128}},
     true,
     static_cast<int32_t>(std::nearbyint(Plus128 * 65536)),
     static_cast<int32_t>(std::nearbyint(Minus128 * 65536))},
    {"min 65536 and max 0 keep both outputs at 0", {{1, 65536}, {2, 0}, {5, 65536}, {6, 0}}, true, 0, 0},
    {"a level beyond the scale sends max", {{0, 200000}, {4, -5000}}, true, 65536, 0},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from PlugTest.
class HostMotionTest : public PlugTest, public ::testing::WithParamInterface<HostCase> {};

TEST_P(HostMotionTest, OutputsAfterOneTick) {
    const HostCase& c = GetParam();
    for (const auto& [index, value] : c.params) Set(index, value);
    // The reset has to follow the sets, because it moves the point to the targets they have just
    // defined. Without it the default speed would cover only a small part of the way in one tick.
    if (c.reset) plug.host_command(2, 0, 0);
    plug.tick_step();
    EXPECT_NEAR(host.output(0), c.x, 1);
    EXPECT_NEAR(host.output(1), c.y, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostMotionTest, ::testing::ValuesIn(HostCases));

using GlideTest = PlugTest;

TEST_F(GlideTest, NewInstanceGlidesFromTheCornerToTheCentre) {
    Ticks(1);
    const auto first = host.output(0);
    // The upper bound tells a glide from a jump: landing on the target at once would give 32768.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 1000);
    // Both axes start equally far from their targets, so the step splits evenly between them.
    EXPECT_EQ(host.output(1), first);
    intptr_t last = first;
    // Sampled over 200 ticks, the output may pause but must not move backwards.
    for (int i = 0; i < 20; ++i) {
        Ticks(10);
        EXPECT_GE(host.output(0), last);
        last = host.output(0);
    }
    Ticks(5000);
    EXPECT_NEAR(host.output(0), 32768, 1);
    EXPECT_NEAR(host.output(1), 32768, 1);
}

} // namespace
