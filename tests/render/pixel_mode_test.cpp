// Every primitive goes through the surface's pixel operations: drawn in add mode over black it
// must leave exactly what copy mode leaves, subtract mode the complement from white, and the
// single-channel mode only its own byte.
#include "render/disc_aa.h"
#include "render/line_aa.h"
#include "render/rect_aa.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

struct Primitive {
    const char* name;
    std::function<void(TDIB&)> draw;
};

// Each entry draws White at some coverage. Over a surface of zeros that is meant to leave the same
// coverage in every byte, which lets the test below compare whole pixels and not single channels.
const Primitive Primitives[] = {
    {"disc estimate", [](TDIB& d) { DiscAA(d, 20.3f, 19.6f, 0, 10, White, 0.8f); }},
    {"disc exact", [](TDIB& d) { DiscAA(d, 20, 20, 0, 19, White, 1); }},
    {"ring", [](TDIB& d) { DiscAA(d, 20, 20, 6, 12, White, 1); }},
    {"glow", [](TDIB& d) { GlowRing(d, 20, 20, 5, 18, White, 1, 4); }},
    {"ramp ring", [](TDIB& d) { RadialRampRing(d, 20, 20, 5, 18, White, 1, false); }},
    {"pattern", [](TDIB& d) { RadialPattern(d, 20, 20, 10, 18, White, 1, rpSegments, 12, 0, 0, 0, 0); }},
    {"line", [](TDIB& d) { LineAA(d, 1.3f, 2.1f, 37.7f, 30.4f, 1, White); }},
    {"three-pixel line", [](TDIB& d) { LineAA(d, 1.3f, 32.1f, 37.7f, 4.4f, 2, White); }},
    {"thick line", [](TDIB& d) { ThickLine(d, 4, 6, 34, 30, 5, White, 0, 1); }},
    {"fractional rect",
     [](TDIB& d) {
         FillRectF(d, TRectF{3.3f, 4.6f, 30.2f, 20.9f}, White, 200, 2);
     }},
    {"round rect",
     [](TDIB& d) {
         FillRoundRect(d, TRect{2, 3, 38, 35}, 9, White, 256, true, true, true, true);
     }},
    {"frame",
     [](TDIB& d) {
         FrameRoundRect(d, TRect{2, 3, 38, 35}, 9, 3, White, 256, true, false, true, true);
     }},
};

TEST(PixelModes, EveryPrimitiveUsesTheSurfacePixelOperations) {
    for (const Primitive& p : Primitives) {
        auto copy = BlackSurface(40, 40);
        p.draw(*copy);
        // A primitive that draws nothing would pass the three comparisons below, since zero equals
        // zero and the white ground stays the complement of black, so an empty copy stops the test
        // here.
        ASSERT_GT(CountNonZero(*copy), 0) << p.name;

        auto add = BlackSurface(40, 40);
        add->SetPixelMode(pmAdd);
        p.draw(*add);
        EXPECT_TRUE(SamePixels(*copy, *add)) << p.name;

        auto sub = BlackSurface(40, 40);
        // The ground is laid while the surface still has its initial mode. The expected ~c holds
        // only if all 32 bits start set.
        sub->FillRectAlpha(sub->Bounds(), White, 256);
        sub->SetPixelMode(pmSubtract);
        p.draw(*sub);
        auto channel = BlackSurface(40, 40);
        channel->SetPixelMode(pmChannel, 1);
        p.draw(*channel);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const TPixelColor c = copy->Pixels(x, y);
                // Inverting the bits is 255 minus each byte: where copy mode left 0x40404040,
                // subtract mode must leave 0xBFBFBFBF and channel 1 must leave 0x00004000. The
                // mask also requires the top byte to stay zero.
                ASSERT_EQ(sub->Pixels(x, y), ~c) << p.name << " at " << x << "," << y;
                ASSERT_EQ(channel->Pixels(x, y), c & 0x0000FF00u) << p.name << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
