// Loads Glyphorra_x64.so from the build's library folder and binds its entries by name, as the
// system does; a canvas of premultiplied pixels to draw into and save as PNG.
#pragma once

#include "companions/glyphorra/glyphorra.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

// Holds the library's entries as function pointers. An entry stays null when the library does not
// load or lacks that name, so tests assert the one they need before calling it.
struct GlyphorraLib {
    void* Handle = nullptr;
    FontCache_AcquireFont_t AcquireFont = nullptr;
    FontCache_CleanUp_t CleanUp = nullptr;
    FontCache_GetStats_t GetStats = nullptr;
    FontCache_LookupFont_t LookupFont = nullptr;
    AcquireSharedAnimTimer_t AcquireTimer = nullptr;
    AcquireSharedThreadBank_t AcquireBank = nullptr;

    // The local static loads the library once, on first use, and later calls share it. There is no
    // matching dlclose, so the pointers stay valid until the process ends.
    static GlyphorraLib& Get() {
        static GlyphorraLib lib;
        return lib;
    }

private:
    GlyphorraLib() {
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
        // and not at some later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // afterwards.
        Handle = dlopen(VORNEX_LIB_DIR "/Glyphorra_x64.so", RTLD_NOW | RTLD_LOCAL);
        if (!Handle) return;
        AcquireFont = reinterpret_cast<FontCache_AcquireFont_t>(dlsym(Handle, "FontCache_AcquireFont"));
        CleanUp = reinterpret_cast<FontCache_CleanUp_t>(dlsym(Handle, "FontCache_CleanUp"));
        GetStats = reinterpret_cast<FontCache_GetStats_t>(dlsym(Handle, "FontCache_GetStats"));
        LookupFont = reinterpret_cast<FontCache_LookupFont_t>(dlsym(Handle, "FontCache_LookupFont"));
        AcquireTimer = reinterpret_cast<AcquireSharedAnimTimer_t>(dlsym(Handle, "AcquireSharedAnimTimer"));
        AcquireBank = reinterpret_cast<AcquireSharedThreadBank_t>(dlsym(Handle, "AcquireSharedThreadBank"));
    }
};

// Needs the library loaded, because it calls through LookupFont directly. A result of zero or less
// yields an empty string, which callers test for.
inline std::string InstalledFont(const char* name) {
    char path[1024];
    return GlyphorraLib::Get().LookupFont(name, path, sizeof path) > 0 ? std::string(path) : std::string();
}

inline std::string ShareFont(const char* file) {
    const char* share = std::getenv("VORNEX_SHARE_DIR");
    return std::string(share ? share : "") + "/Artwork/Fonts/" + file;
}

// The initialiser is positional, so it depends on the field order of GlyFontParams: height comes
// first, filter and hinting seventh and eighth.
inline GlyFontParams Params(float height, std::int32_t filter = GLY_FILTER_DEFAULT,
                            std::int32_t hinting = GLY_HINT_DEFAULT) {
    return GlyFontParams{height, 1, 0, 0, 0, 1, filter, hinting, 0};
}

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue, stored row by row
// without padding.
struct Canvas {
    int Width, Height;
    std::vector<std::uint32_t> Pixels;
    Canvas(int w, int h, std::uint32_t fill = 0)
        : Width(w), Height(h), Pixels(static_cast<std::size_t>(w) * h, fill) {}
    // Does no range check; callers keep x and y within the canvas.
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    // The right and bottom edges are exclusive, and the rectangle is cut to the canvas. On a
    // canvas 4 wide, Fill(-3, 0, 5, 2, c) sets columns 0 to 3 of rows 0 and 1.
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(Height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(Width, x1); ++x)
                Pixels[static_cast<std::size_t>(y) * Width + x] = c;
    }

    GlyTextRequest Request(const char16_t* text, double l, double t, double r, double b, std::uint32_t flags,
                           std::uint32_t colour = 0xFFFFFFFF, std::int32_t alpha = 256) {
        GlyTextRequest q{};
        // The request only borrows the pixels and the text, so the canvas must outlive it and
        // Pixels must not be resized in between.
        q.Pixels = Pixels.data();
        // The stride is counted in bytes, four to a pixel.
        q.Stride = Width * 4;
        q.ClipWidth = Width;
        q.ClipHeight = Height;
        q.Left = l, q.Top = t, q.Right = r, q.Bottom = b;
        q.Text = text;
        q.Flags = flags;
        q.Colour = colour;
        q.Alpha = alpha;
        q.YSpacing = 1;
        q.MaxXSpacing = 8;
        return q;
    }

    // Bounding box of the pixels that differ from the fill; empty (Left > Right) when none.
    struct Ink {
        // The inverted start values let the first differing pixel set all four edges. Right stays
        // -1 when nothing was drawn, which is what the tests look for.
        int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    };
    // The fill must equal the one the canvas was made with; otherwise untouched pixels count as
    // ink.
    Ink Drawn(std::uint32_t fill = 0) const {
        Ink k;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) != fill) {
                    k.Left = std::min(k.Left, x), k.Right = std::max(k.Right, x);
                    k.Top = std::min(k.Top, y), k.Bottom = std::max(k.Bottom, y);
                }
        return k;
    }

    bool SavePng(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // On an error libpng jumps back to this point, where setjmp then returns non-zero, so
        // failures in the calls below end in this cleanup.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<unsigned char> row(static_cast<std::size_t>(Width) * 4);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t p = At(x, y);
                const unsigned a = p >> 24;
                // PNG stores colour that is not multiplied by alpha, so this divides it out again:
                // 64 at alpha 128 becomes 64 * 255 / 128 = 127. Zero alpha gives 0 instead of
                // dividing by zero, and the cap holds a channel larger than its alpha to 255.
                auto un = [&](unsigned c) {
                    return a ? static_cast<unsigned char>(std::min(255u, c * 255 / a)) : 0;
                };
                row[x * 4 + 0] = un((p >> 16) & 255), row[x * 4 + 1] = un((p >> 8) & 255);
                row[x * 4 + 2] = un(p & 255), row[x * 4 + 3] = static_cast<unsigned char>(a);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return true;
    }
};
