// Copy-on-write: after B.Assign(&A) the two share one image, and whatever draws on B must leave A
// as it was, whichever entry point it goes through (fills, copies, blends, the pixel slots, the
// anti-aliased primitives, engine paths).
#include "render/disc_aa.h"
#include "render/line_aa.h"
#include "render/rect_aa.h"
#include "render/round_rect_path.h"
#include "render/vector_engine.h"

#include "tests/render/surface_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TPixelColor White = 0xFFFFFFFF;

// Half-transparent premultiplied colours inside an empty two-pixel border, so that every
// operation (premultiply, trim, blur ...) has something to change.
std::unique_ptr<TDIB> Pattern() {
    // Filling with colour 0 at full strength clears the opaque black too, which leaves the border
    // fully transparent.
    auto dib = BlackSurface(40, 40);
    dib->FillRectAlpha(dib->Bounds(), 0, 256);
    // Green and blue are masked to 0x7F and red is 0x40, so no channel exceeds the alpha of 0x80
    // and the colours are valid premultiplied ones. Pixel (5, 5), for example, is 0x80400F0F.
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 38; ++x)
            dib->SetPixel(x, y,
                          0x80400000u | static_cast<TPixelColor>((y * 3) & 0x7F) << 8 |
                              static_cast<TPixelColor>((x * 3) & 0x7F));
    return dib;
}

// Opaque white differs from the half-transparent pattern in each channel, so whichever part of it
// is copied or blended in leaves a visible change.
std::unique_ptr<TDIB> WhiteSource() {
    auto dib = BlackSurface(16, 16);
    dib->FillRectAlpha(dib->Bounds(), White, 256);
    return dib;
}

// The function receives only the surface that may change; the one sharing its image stays with the
// test.
struct EntryPoint {
    const char* name;
    std::function<void(TDIB&)> draw;
};

// Each row must really alter the pattern, because the test also fails when nothing was drawn. A
// new drawing function is covered by adding a row here.
const EntryPoint EntryPoints[] = {
    {"SetPixel", [](TDIB& d) { d.SetPixel(5, 5, White); }},
    {"BlendPixel", [](TDIB& d) { d.BlendPixel(5, 5, White, 100); }},
    {"FillRectAlpha",
     [](TDIB& d) {
         d.FillRectAlpha(TRect{4, 4, 20, 20}, White, 256);
     }},
    {"FillRectAlpha translucent",
     [](TDIB& d) {
         // A strength below 256 has to read the old pixels and mix them with the colour, where the
         // row above simply replaces them.
         d.FillRectAlpha(TRect{4, 4, 20, 20}, White, 100);
     }},
    {"GradientRect",
     [](TDIB& d) {
         d.GradientRect(TRect{4, 4, 30, 30}, White, 0xFF000080u);
     }},
    {"DitherRow",
     [](TDIB& d) {
         const float c[4] = {200, 100, 50, 255};
         d.DitherRow(3, 30, 6, c, 256);
     }},
    {"FrameRect",
     [](TDIB& d) {
         d.FrameRect(TRect{4, 4, 30, 30}, White, 0xFF102030u);
     }},
    {"FillBorder",
     [](TDIB& d) {
         d.FillBorder(TRect{4, 4, 30, 30}, White, 256, 3);
     }},
    {"FillFramed",
     [](TDIB& d) {
         d.FillFramed(TRect{4, 4, 30, 30}, White, 0xFF102030u, 256, 2);
     }},
    {"Darken", [](TDIB& d) { d.Darken(d.Bounds(), 20); }},
    {"Lighten", [](TDIB& d) { d.Lighten(d.Bounds(), 20); }},
    {"MultiplyRect", [](TDIB& d) { d.MultiplyRect(d.Bounds(), 0.5f); }},
    {"PremultiplyRect", [](TDIB& d) { d.PremultiplyRect(d.Bounds()); }},
    {"Unpremultiply", [](TDIB& d) { d.Unpremultiply(d.Bounds()); }},
    {"BoxBlur", [](TDIB& d) { d.BoxBlur(d.Bounds(), 2, 2); }},
    {"Trim", [](TDIB& d) { d.Trim(); }},
    {"Grow", [](TDIB& d) { d.Grow(2, 2, 2, 2, 1, 0); }},
    {"Rescale", [](TDIB& d) { d.Rescale(0.5, 0.5, 0); }},
    {"CopyTo",
     [](TDIB& d) {
         // The temporary source lives until the end of the statement, so it outlasts the copy.
         WhiteSource()->CopyTo(d, 3, 3, TRect{0, 0, 16, 16});
     }},
    {"CopyTo itself",
     [](TDIB& d) {
         // Source and target are the same surface and the areas overlap: columns 2 to 29 and rows
         // 2 to 19 move to columns 6 to 33 and rows 9 to 26. The image being read is thus also the
         // shared one that must not be written.
         d.CopyTo(d, 6, 9, TRect{2, 2, 30, 20});
     }},
    {"CopyChannelTo",
     [](TDIB& d) {
         // All channels of the source hold 255 and those of the pattern at most 0x80, so copying a
         // single channel is enough to show.
         WhiteSource()->CopyChannelTo(d, 3, 3, TRect{0, 0, 16, 16}, 1);
     }},
    {"BlendTo",
     [](TDIB& d) {
         WhiteSource()->BlendTo(d, 3, 3, TRect{0, 0, 16, 16}, 128);
     }},
    {"AlphaBlendTo",
     [](TDIB& d) {
         WhiteSource()->AlphaBlendTo(d, 3, 3, TRect{0, 0, 16, 16});
     }},
    {"StretchTo",
     [](TDIB& d) {
         // The roles are the reverse of CopyTo: the surface written to is the object itself and
         // the source is the argument.
         d.StretchTo(*WhiteSource(), TRect{0, 0, 32, 32}, TRect{0, 0, 16, 16}, 2, 2, rsNearest);
     }},
    {"LineAA", [](TDIB& d) { LineAA(d, 1.3f, 2.1f, 37.7f, 30.4f, 1, White); }},
    {"LineAA three pixels", [](TDIB& d) { LineAA(d, 1.3f, 32.1f, 37.7f, 4.4f, 2, White); }},
    {"ThickLine", [](TDIB& d) { ThickLine(d, 4, 6, 34, 30, 5, White, 0, 1); }},
    {"ThickLineRGB", [](TDIB& d) { ThickLineRGB(d, 4, 6, 34, 30, 5, White, 0, 1); }},
    {"DiscAA estimate", [](TDIB& d) { DiscAA(d, 20.3f, 19.6f, 0, 10, White, 0.8f); }},
    {"DiscAA exact", [](TDIB& d) { DiscAA(d, 20, 20, 0, 40, White, 1); }},
    {"DiscAA ring", [](TDIB& d) { DiscAA(d, 20, 20, 6, 12, White, 1); }},
    {"GlowRing", [](TDIB& d) { GlowRing(d, 20, 20, 5, 18, White, 1, 4); }},
    {"RadialRampRing", [](TDIB& d) { RadialRampRing(d, 20, 20, 5, 18, White, 1, true); }},
    {"RadialPattern",
     [](TDIB& d) { RadialPattern(d, 20, 20, 10, 18, White, 1, rpSegments, 12, 0, 0, 0, 0); }},
    {"FillRectF",
     [](TDIB& d) {
         FillRectF(d, TRectF{3.3f, 4.6f, 30.2f, 20.9f}, White, 200, 2);
     }},
    {"FillRoundRect",
     [](TDIB& d) {
         FillRoundRect(d, TRect{2, 3, 38, 35}, 9, White, 256, true, true, true, true);
     }},
    {"FillRoundRectGradient",
     [](TDIB& d) {
         FillRoundRectGradient(d, TRect{2, 3, 38, 35}, 9, White, 0xFF000080u, 256, true, true, true, true);
     }},
    {"FrameRoundRect",
     [](TDIB& d) {
         FrameRoundRect(d, TRect{2, 3, 38, 35}, 9, 3, White, 256, true, false, true, true);
     }},
    {"engine path",
     [](TDIB& d) {
         RoundRectShape shape{4, 4, 36, 30, {6, 6, 6, 6}, {6, 6, 6, 6}, {1, 1, 1, 1}, {1, 1, 1, 1}};
         // A failed ASSERT in a lambda leaves only the lambda; the pixel comparisons in the test
         // still run afterwards.
         ASSERT_TRUE(RoundRectPath(d, shape));
         // The path is already in the engine at this point; the colour must be set before DrawPath
         // fills it.
         Engine(d)->FillColor(White);
         Engine(d)->DrawPath(vexaline::DrawFill);
     }},
    {"RingAA",
     [](TDIB& d) {
         // The engine pointer is checked before it is used below. RingAA takes no colours of its
         // own, so they are set on the engine first.
         ASSERT_NE(Engine(d), nullptr);
         Engine(d)->FillColor(White);
         Engine(d)->LineColor(0xFF808080u);
         RingAA(d, 20, 20, 8, 3);
     }},
};

TEST(CopyOnWrite, DrawingOnASharingSurfaceLeavesTheOtherAlone) {
    // The last rows of the table draw through the engine, so without it the test stops here.
    ASSERT_TRUE(VectorEngineAvailable());
    for (const EntryPoint& e : EntryPoints) {
        auto a = Pattern();
        // Built separately instead of assigned from the first, so that it shares no image and
        // stays a true reference.
        auto before = Pattern();
        TDIB b;
        b.Assign(a.get());
        // Without this check the test could pass for the wrong reason: two separate images never
        // disturb each other.
        ASSERT_TRUE(b.SharesImageWith(*a));
        e.draw(b);
        EXPECT_TRUE(SamePixels(*a, *before)) << e.name << " changed the surface it shared with";
        // Guards against a row that draws outside the surface or with no effect, which would leave
        // the first surface alone without proving anything.
        EXPECT_FALSE(SamePixels(b, *before)) << e.name << " drew nothing";
    }
}

} // namespace
