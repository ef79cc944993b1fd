// Bytes as a font file, or as text: the first 16 bytes pick the rendering parameters, the layout
// flags and the box; with bit 7 of byte 8 the rest is UTF-16 text laid out in a shipped font,
// otherwise it is the font file and a fixed text is drawn. Loading must fail cleanly or the font
// must draw and measure inside its buffer. The seeds are small subsets of the fonts the system
// installs (TrueType and CFF outlines) and the glyph fonts it ships, each behind two sets of
// parameters.
#include "companions/glyphorra/glyphorra.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" GlyCachedFont* FontCache_AcquireFont(const char* path, const GlyFontParams* params);
extern "C" void FontCache_CleanUp(void);

namespace {

// Inputs above this size only slow the fuzzer down: the seeds (subsets of the fonts the system
// installs, and the glyph fonts it ships) are well below it.
constexpr std::size_t kMaxInput = 32 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16 || size > kMaxInput) return 0;
    static const std::string path = "/tmp/glyphorra-fuzz-" + std::to_string(getpid()) + ".ttf";
    static const std::string shipped = [] {
        const char* share = std::getenv("VORNEX_SHARE_DIR");
        return std::string(share ? share : ".") + "/Artwork/Fonts/OWGlyphsEx.owfont";
    }();
    const bool textMode = (data[8] & 0x80) != 0;
    std::u16string fuzzText;
    if (textMode) {
        for (std::size_t i = 16; i + 1 < size; i += 2)
            fuzzText.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        std::replace(fuzzText.begin(), fuzzText.end(), u'\0', u' ');
    } else if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data + 16, 1, size - 16, f);
        std::fclose(f);
    }
    GlyFontParams p{};
    // GUI text is small; the effect filters grow with the height, and a glow at 60 pixels costs a
    // hundred times what the text sizes of the controls do.
    p.Height = 4 + data[0] % 28;
    p.Aspect = 0.5f + data[1] / 128.0f;
    p.Weight = (static_cast<int>(data[2]) - 64) / 64.0f;
    p.WeightAspect = data[3] / 128.0f;
    p.Italic = (static_cast<int>(data[4]) - 128) / 128.0f;
    p.Sharpness = 0.5f + data[5] / 64.0f;
    p.Filter = data[6] % GLY_FILTER_COUNT;
    p.Hinting = data[7] % GLY_HINT_COUNT;
    p.Options = data[8] & GLY_OPT_EXACT;
    std::uint32_t flags = 0;
    std::memcpy(&flags, data + 9, 4);
    flags &= ~std::uint32_t{GLY_MEASURE_MASK};
    GlyCachedFont* font = FontCache_AcquireFont(textMode ? shipped.c_str() : path.c_str(), &p);
    if (!font) return 0;
    std::vector<std::uint32_t> pixels(64 * 32, 0xFF000000);
    const char16_t* text =
        textMode ? fuzzText.c_str() : u"Aa0 Quick\nfox \u2026 \xD83D\xDE00 \u00E9\u00DF xyz";
    for (int measure = 0; measure < 2; ++measure) {
        GlyTextRequest q{};
        q.Pixels = pixels.data();
        q.Stride = 64 * 4;
        q.ClipWidth = 64;
        q.ClipHeight = 32;
        q.Left = -3, q.Top = -2, q.Right = 10 + data[13] % 60, q.Bottom = 4 + data[14] % 40;
        q.Text = text;
        q.Flags = flags | (measure ? std::uint32_t{GLY_MEASURE} : 0u);
        q.Colour = 0xFFFFFFFF;
        q.Alpha = data[15] * 2;
        q.YSpacing = 1;
        q.MaxXSpacing = 8;
        font->Render(&q);
        float m[GLY_METRIC_COUNT];
        font->Metrics(m, GLY_METRIC_COUNT);
    }
    font->Release();
    FontCache_CleanUp();
    return 0;
}
