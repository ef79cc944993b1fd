// The vexaline companion library: the anti-aliased vector engine, plain image operations on 8-bit
// four-channel images and float vector operations. This is the only header of the library that the
// rest of the system includes; it carries no template machinery.
//
// Use of the engine:
//   1. Create it with AggCreateInstance (bound by name after loading the library).
//   2. Attach it to 32-bit premultiplied memory (B, G, R, A bytes), set the clip box and transform.
//   3. Build a path (reset, move to, line to, curves, ellipses, close), set fill and line styles.
//   4. Draw the path with one of the draw modes; repeat from 3.
//   5. Destroy it with Destroy(), never with delete.
//
// The engine's operation table is a C++ virtual table whose slot order is the declaration order
// below; every slot keeps its position, so the unused positions hold placeholders that do nothing.
#pragma once

#include <cstdint>

namespace vexaline {

// One entry of a 256-entry gradient ramp: the four channels of a straight (not premultiplied) pixel
// colour, in memory order, each scaled by 128 (0..32640).
struct RampEntry {
    std::uint16_t B = 0;
    std::uint16_t G = 0;
    std::uint16_t R = 0;
    std::uint16_t A = 0;
};

constexpr int RampSize = 256;
constexpr int RampScale = 128;

// Draw modes of DrawPath.
enum DrawMode : int {
    DrawFill = 0,          // fill the path with the fill style (non-zero winding)
    DrawStroke = 1,        // stroke the path with the line style
    DrawFillWithLine = 3,  // fill the path with the line style; opposite directions cut holes
    DrawFillAndStroke = 5, // fill with the fill style, then stroke with the line style on top
};

// Which style a gradient call sets up.
enum GradientTarget : int { GradientFill = 0, GradientLine = 1 };

// Gradient spread beyond the ends of the ramp (second argument of GradientRamp).
enum GradientSpread : int { SpreadPad = 0, SpreadRepeat = 1, SpreadReflect = 2 };

enum LineJoin : int { JoinMiter = 0, JoinBevel = 1, JoinRound = 2 };
enum LineCap : int { CapButt = 0, CapSquare = 1, CapRound = 2 };

// Colours are pixel colours 0xAARRGGBB with straight alpha; the engine premultiplies them.
// Coordinates are user coordinates mapped to the attached buffer by the current transform. Path
// points and transform steps that are not finite numbers are ignored.
class Engine {
public:
    // 0: frees the engine.
    virtual void Destroy() = 0;
    // 1: renders into this buffer from now on (rows of stride bytes, top row first). Resets the clip
    // box to the whole buffer.
    virtual void Attach(std::uint8_t* pixels, int width, int height, int stride) = 0;
    virtual void Reserved02() {}
    virtual void Reserved03() {}
    virtual void Reserved04() {}
    virtual void Reserved05() {}
    virtual void Reserved06() {}
    virtual void Reserved07() {}
    virtual void Reserved08() {}
    virtual void Reserved09() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    // 26: solid fill colour; ends a fill gradient.
    virtual void FillColor(std::uint32_t color) = 0;
    // 27: no fill: fills draw nothing until the next fill colour or fill gradient.
    virtual void NoFill() = 0;
    virtual void Reserved28() {}
    // 29: solid line colour; ends a line gradient.
    virtual void LineColor(std::uint32_t color) = 0;
    virtual void Reserved30() {}
    // 31: no line: strokes draw nothing until the next line colour or line gradient.
    virtual void NoLine() = 0;
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    virtual void Reserved37() {}
    virtual void Reserved38() {}
    virtual void Reserved39() {}
    virtual void Reserved40() {}
    virtual void Reserved41() {}
    // 42: stroke width in pixels, centred on the path; ends the offsets of StrokeOffsets.
    virtual void LineWidth(double width) = 0;
    // 43: line cap of open figures (LineCap; butt by default).
    virtual void SetLineCap(int cap) = 0;
    virtual void Reserved44() {}
    virtual void Reserved45() {}
    // 46: line join (LineJoin: 0 miter, 1 bevel, 2 round; round by default).
    virtual void SetLineJoin(int join) = 0;
    virtual void Reserved47() {}
    virtual void Reserved48() {}
    virtual void Reserved49() {}
    virtual void Reserved50() {}
    virtual void Reserved51() {}
    // 52: identity transform.
    virtual void ResetTransform() = 0;
    virtual void Reserved53() {}
    virtual void Reserved54() {}
    // 55..58: each applies after the current transform (the last call acts last on a point).
    // Rotate turns by the angle in radians, counter-clockwise on the y-down screen.
    virtual void Rotate(double angle) = 0;
    virtual void Scale(double sx, double sy) = 0;
    virtual void Reserved57() {}
    virtual void Translate(double dx, double dy) = 0;
    virtual void Reserved59() {}
    virtual void Reserved60() {}
    virtual void Reserved61() {}
    virtual void Reserved62() {}
    virtual void Reserved63() {}
    virtual void Reserved64() {}
    virtual void Reserved65() {}
    virtual void Reserved66() {}
    virtual void Reserved67() {}
    virtual void Reserved68() {}
    virtual void Reserved69() {}
    virtual void Reserved70() {}
    virtual void Reserved71() {}
    virtual void Reserved72() {}
    virtual void Reserved73() {}
    virtual void Reserved74() {}
    virtual void Reserved75() {}
    virtual void Reserved76() {}
    virtual void Reserved77() {}
    virtual void Reserved78() {}
    virtual void Reserved79() {}
    virtual void Reserved80() {}
    virtual void Reserved81() {}
    // 82: empty path.
    virtual void ResetPath() = 0;
    // 83: starts a new figure.
    virtual void MoveTo(double x, double y) = 0;
    virtual void Reserved84() {}
    // 85: straight segment; starts a figure at the point when none is open.
    virtual void LineTo(double x, double y) = 0;
    virtual void Reserved86() {}
    virtual void Reserved87() {}
    virtual void Reserved88() {}
    virtual void Reserved89() {}
    virtual void Reserved90() {}
    virtual void Reserved91() {}
    virtual void Reserved92() {}
    // 93: quadratic Bezier segment.
    virtual void QuadricCurveTo(double cx, double cy, double x, double y) = 0;
    virtual void Reserved94() {}
    virtual void Reserved95() {}
    virtual void Reserved96() {}
    // 97: cubic Bezier segment.
    virtual void CubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) = 0;
    virtual void Reserved98() {}
    virtual void Reserved99() {}
    virtual void Reserved100() {}
    // 101: a closed ellipse as its own figure, starting at (cx + rx, cy); direction 1 runs clockwise
    // on the screen, 0 counter-clockwise, so that a 0 inside a 1 cuts a hole under non-zero winding.
    virtual void AddEllipse(double cx, double cy, double rx, double ry, int direction) = 0;
    // 102: closes the current figure.
    virtual void ClosePolygon() = 0;
    // 103: renders the current path (DrawMode); other modes draw nothing. The path stays.
    virtual void DrawPath(int mode) = 0;
    virtual void Reserved104() {}
    virtual void Reserved105() {}
    virtual void Reserved106() {}
    virtual void Reserved107() {}
    virtual void Reserved108() {}
    virtual void Reserved109() {}
    virtual void Reserved110() {}
    virtual void Reserved111() {}
    virtual void Reserved112() {}
    virtual void Reserved113() {}
    virtual void Reserved114() {}
    virtual void Reserved115() {}
    virtual void Reserved116() {}
    virtual void Reserved117() {}
    virtual void Reserved118() {}
    virtual void Reserved119() {}
    // 120: the 256-entry ramp of the fill (target 0) or line (target 1) gradient, for the caller to
    // fill before the gradient's geometry is set with 121 or 123. spread is a GradientSpread;
    // premultiplied is non-zero when the entries already carry premultiplied colour. Returns null
    // for an unknown target.
    virtual RampEntry* GradientRamp(int target, int spread, int premultiplied) = 0;
    // 121: linear gradient of the target's ramp: entry 0 at (x1, y1), entry 255 at (x2, y2), constant
    // across the vector; the target's style becomes this gradient. target: GradientTarget. Gradient
    // coordinates are user coordinates under the transform current at this call.
    virtual void LinearGradient(double x1, double y1, double x2, double y2, int target) = 0;
    virtual void Reserved122() {}
    // 123: radial gradient of the target's ramp around (cx, cy): entry 0 at the distance inner, entry
    // 255 at radius; ratio stretches it horizontally (x radius = ratio * radius).
    virtual void RadialGradient(double cx, double cy, double radius, double inner, double ratio,
                                int target) = 0;
    // 124: clip box in buffer pixels, right and bottom exclusive; clipped to the buffer.
    virtual void ClipBox(int x1, int y1, int x2, int y2) = 0;
    virtual void Reserved125() {}
    // 126: true when the point (user coordinates) lies inside the current path (mode 0, non-zero
    // fill area) or inside its stroke (mode 1, with the current line settings). Ignores the clip box.
    virtual bool HitTest(double x, double y, int mode) = 0;
    // 127: curve detail: segments of curves and round joins are made fine enough for the buffer
    // resolution times this factor (2 by default; smaller on dense displays whose pixels are small).
    virtual void DetailFactor(double factor) = 0;
    virtual void Reserved128() {}
    // 129: offset stroke: strokes cover the band of points whose distance from a closed figure,
    // positive outside and negative inside, lies in [outer - reach, outer]; so (w, w + 0.7) lays a
    // line of width w outside the figure that reaches 0.7 pixel under its fill. A negative reach
    // makes the band reach inwards without end (the figure grown by outer, filled). Every figure is
    // taken as closed. Ends with the next LineWidth.
    virtual void StrokeOffsets(double outer, double reach) = 0;

protected:
    ~Engine() = default;
};

using CreateInstanceFn = Engine* (*)();

} // namespace vexaline

// Exported entry points (C linkage), bound by name after loading the library.
extern "C" {
// A new engine; null when it cannot be made.
vexaline::Engine* AggCreateInstance();

// Float vector operations over n elements; out may alias an input.
void vxlVecSqrt(const float* in, float* out, int n);
void vxlVecExp(const float* in, float* out, int n);
void vxlVecLn(const float* in, float* out, int n);
void vxlVecHypot(const float* x, const float* y, float* out, int n);
void vxlVecMulC(const float* in, float c, float* out, int n);
void vxlVecAddC(const float* in, float c, float* out, int n);

// Image operations on rows of 8-bit four-channel pixels (width pixels, strides in bytes).
void vxlImgCopy(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int width,
                int height);
void vxlImgCopyNoAlpha(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int width,
                       int height);
void vxlImgAddC(std::uint8_t* img, int stride, int width, int height, std::uint32_t value);
void vxlImgSubC(std::uint8_t* img, int stride, int width, int height, std::uint32_t value);
void vxlImgMulC(std::uint8_t* img, int stride, int width, int height, int factor256);
void vxlImgPremultiply(std::uint8_t* img, int stride, int width, int height);
void vxlImgBlendC(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int width,
                  int height, int alpha255);
}
