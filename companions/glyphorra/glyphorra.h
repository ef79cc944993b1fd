// Public interface of the Glyphorra companion library: the font cache and glyph rasteriser, the
// shared animation clock and the shared worker-thread bank.
//
// Use, in order:
//  1. Load Glyphorra_x64.so and bind the exported C entries by name (the typedefs below).
//  2. FontCache_AcquireFont (file, parameters) gives a cached font; draw or measure text through
//     its Render slot with a TextRequest, read its Metrics, give it up with Release.
//  3. AcquireSharedAnimTimer gives the process-wide clock; set its host (time source and the way to
//     reach the GUI thread), then add and remove callbacks.
//  4. AcquireSharedThreadBank gives the worker pool; RunBands splits a job into bands.
//
// Objects are reached through virtual tables whose slot order is part of the interface.
#pragma once

#include <cstdint>

// Text layout flags of a TextRequest. Every caller of the text calls uses these names.
enum : std::uint32_t {
    // Horizontal alignment (bits 0..1).
    GLY_LEFT = 0x0,
    GLY_RIGHT = 0x1,
    GLY_HCENTER = 0x2,
    GLY_HALIGN_MASK = 0x3,
    // Word wrap at spaces when a line is wider than the box.
    GLY_WORDWRAP = 0x4,
    // Vertical placement (bits 3..5).
    GLY_TOP = 0x08,
    GLY_BOTTOM = 0x10,
    GLY_VCENTER = 0x18,
    GLY_VCENTER_UPPER = 0x20, // centres the part above the baseline, descenders ignored
    GLY_VCENTER_GLYPH = 0x28, // centres the drawn pixels of the text
    GLY_VALIGN_MASK = 0x38,
    // Ellipses when a line is wider than the box.
    GLY_END_ELLIPSIS = 0x40,
    GLY_START_ELLIPSIS = 0x80,
    GLY_MID_ELLIPSIS = 0x100, // keeps the start and the end, as for paths
    GLY_ELLIPSIS_MASK = 0x1C0,
    // The text block is moved into the box when it overflows (start side wins).
    GLY_KEEP_INSIDE = 0x400,
    // Stretches the character spacing so that each line fills the box width (up to MaxXSpacing).
    GLY_FILL_WIDTH = 0x2000,
    // Clipping to the box (handled by the caller around the request).
    GLY_CLIP = 0x40000,
    // With a measuring bit: the extent of the line boxes only, without the ink overhang.
    GLY_MEASURE_LINES = 0x80000,
    // Measuring: nothing is drawn; the box is overwritten with the extent of the text.
    GLY_MEASURE = 0x100000,
    // Measuring with the vertical result relative to the clip top (bits 20..21 = 2).
    GLY_MEASURE_CLIPTOP = 0x200000,
    GLY_MEASURE_MASK = 0x300000,
};

// Filters and effects (TQFFilter order).
enum : std::int32_t {
    GLY_FILTER_NONE,
    GLY_FILTER_DEFAULT,
    GLY_FILTER_SHARPER,
    GLY_FILTER_SMOOTHER,
    GLY_FILTER_GREYSCALE,
    GLY_FILTER_BLUR,
    GLY_FILTER_LIGHT_SHADOW,
    GLY_FILTER_STRONG_SHADOW,
    GLY_FILTER_GLOW,
    GLY_FILTER_OUT_GLOW,
    GLY_FILTER_COUNT
};

// Hinting modes (TQFHinting order).
enum : std::int32_t {
    GLY_HINT_NONE,
    GLY_HINT_DEFAULT,
    GLY_HINT_LIGHT,
    GLY_HINT_INTERNAL,
    GLY_HINT_LCD,
    GLY_HINT_COUNT
};

// Font option bits (GlyFontParams::Options).
enum : std::uint32_t {
    // Linear coverage: no filter curve, so stacked passes of one glyph line up exactly (cursors).
    GLY_OPT_EXACT = 0x20,
};

// Metrics elements (floats, pixels).
enum : std::int32_t {
    GLY_METRIC_ASCENT,
    GLY_METRIC_DESCENT,
    GLY_METRIC_HEIGHT, // pixel height asked for
    GLY_METRIC_LINE_HEIGHT,
    GLY_METRIC_CAP_HEIGHT,
    GLY_METRIC_X_HEIGHT,
    GLY_METRIC_AVG_WIDTH,
    GLY_METRIC_MAX_ADVANCE,
    GLY_METRIC_COUNT
};

// The font's parameter block, in the order of the font's properties.
struct GlyFontParams {
    float Height;
    float Aspect;
    float Weight;
    float WeightAspect;
    float Italic;
    float Sharpness;
    std::int32_t Filter;
    std::int32_t Hinting;
    std::uint32_t Options;
};

// One render-or-measure request. Coordinates are relative to the clip's top-left pixel.
struct GlyTextRequest {
    std::uint64_t Reserved;
    std::uint32_t* Pixels; // 32-bit premultiplied pixels, B G R A in memory, at the clip's top-left
    std::int32_t Stride;   // bytes from one row to the next
    std::int32_t ClipWidth;
    std::int32_t ClipHeight;
    double Left, Top, Right, Bottom;
    const char16_t* Text; // zero-terminated UTF-16
    std::uint32_t Flags;
    std::uint32_t Colour; // 0xAARRGGBB, not premultiplied
    std::int32_t Alpha;   // 0..256; above 256 scales coverage and clamps
    double XSpacing, YSpacing, MaxXSpacing;
};

// A cached font: a face at one set of parameters, with its glyphs in the process-wide cache.
class GlyCachedFont {
public:
    virtual void Release() = 0;                           // 0
    virtual void AddRef() = 0;                            // 1
    virtual void Reserved2() = 0;                         // 2
    virtual std::int32_t Render(GlyTextRequest* req) = 0; // 3: 1 on success
    virtual void Metrics(float* out, std::int32_t n) = 0; // 4: fills min(n, GLY_METRIC_COUNT)

protected:
    ~GlyCachedFont() = default;
};

struct GlyCacheStats {
    std::int64_t Fonts;  // live cached-font objects
    std::int64_t Glyphs; // glyph images held
    std::int64_t Bytes;  // memory of the glyph images
    std::int64_t Hits;   // lookups served from the cache
    std::int64_t Misses; // glyphs rasterised
};

// A clock callback: code and object; two are the same callback when both are equal.
struct GlyAnimMethod {
    void (*Code)(void* object);
    void* Object;
};

// What the clock needs of its host: a time source and a way to run a call on the GUI thread.
struct GlyClockHost {
    std::int64_t (*NowMs)(void* ctx);                          // monotonic milliseconds
    int (*PostToGui)(void* ctx, void (*fn)(void*), void* arg); // nonzero when queued; may be null
    void* Context;
};

// The shared animation clock. Callbacks run on the GUI thread, from Tick.
class GlyAnimTimer {
public:
    // 0 not added, 1 added, 2 already present; call-now calls it once at once unless 2.
    virtual std::int32_t AddCallback(GlyAnimMethod m, std::int32_t callNow) = 0; // 0
    virtual void RemoveCallback(GlyAnimMethod m) = 0;                            // 1
    virtual void RemoveAllOf(void* object) = 0;                                  // 2
    virtual std::int32_t ElapsedTicks() = 0;                                     // 3
    virtual std::int32_t Elapsed() = 0;                                          // 4
    virtual void SetInterval(std::int32_t ms) = 0;                               // 5
    virtual void Release() = 0;                                                  // 6
    // Beyond the fixed slots: the host, one tick on the calling (GUI) thread, queries.
    virtual void SetHost(const GlyClockHost* host) = 0; // 7
    virtual void Tick() = 0;                            // 8
    virtual std::int32_t Interval() = 0;                // 9
    virtual std::int32_t CallbackCount() = 0;           // 10

protected:
    ~GlyAnimTimer() = default;
};

// The shared worker pool: RunBands calls fn(ctx, i, count) for i in 0..count-1 and returns when
// all are done; the calling thread takes part.
class GlyThreadBank {
public:
    virtual void Release() = 0;                                                                     // 0
    virtual std::int32_t ThreadCount() = 0;                                                         // 1
    virtual void RunBands(void (*fn)(void* ctx, std::int32_t index, std::int32_t count), void* ctx, // 2
                          std::int32_t count) = 0;

protected:
    ~GlyThreadBank() = default;
};

extern "C" {
typedef GlyCachedFont* (*FontCache_AcquireFont_t)(const char* path, const GlyFontParams* params);
typedef void (*FontCache_CleanUp_t)(void);
typedef void (*FontCache_GetStats_t)(GlyCacheStats* out);
typedef std::int32_t (*FontCache_LookupFont_t)(const char* name, char* path, std::int32_t size);
typedef GlyAnimTimer* (*AcquireSharedAnimTimer_t)(void);
typedef GlyThreadBank* (*AcquireSharedThreadBank_t)(void);
}
