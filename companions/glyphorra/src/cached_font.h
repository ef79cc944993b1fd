// A cached font: one face at one set of rendering parameters, with its glyph images. Identical
// requests (same file, same parameters) share one object, so the glyphs are cached once for the
// whole process. All use of the face and the glyph table happens under the font's own mutex.
#pragma once

#include "companions/glyphorra/glyphorra.h"
#include "companions/glyphorra/src/coverage.h"
#include "companions/glyphorra/src/face_source.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphorra {

struct GlyphImage {
    double Advance = 0;
    Coverage Body;
    Coverage Effect; // shadow or glow, already offset; empty for plain filters
};

struct EffectStyle {
    bool UsesTextColour = false; // glow in the text's colour, else black
    int Opacity = 0;             // 0..256 of the request's opacity
};

struct FontMetrics {
    double Ascent = 0, Descent = 0, LineHeight = 0, CapHeight = 0, XHeight = 0, AvgWidth = 0, MaxAdvance = 0;
};

class CachedFont final : public GlyCachedFont {
public:
    static CachedFont* Acquire(const std::string& path, const GlyFontParams& params);
    static void CleanUpAll();
    static void Stats(GlyCacheStats& out);

    void Release() override;
    void AddRef() override;
    void Reserved2() override {}
    std::int32_t Render(GlyTextRequest* req) override;
    void Metrics(float* out, std::int32_t n) override;

    // The rest is for the layout, with Lock() held.
    std::mutex& Lock() { return mutex_; }
    std::uint32_t GlyphIndex(char32_t ch);
    const GlyphImage& Glyph(std::uint32_t index, int phase);
    double Kerning(std::uint32_t left, std::uint32_t right);
    int Phases() const { return phases_; }
    const FontMetrics& Metrics() const { return metrics_; }
    const EffectStyle& Effect() const { return effect_; }

private:
    CachedFont(std::string key, FontBytes bytes, FT_Face face, const GlyFontParams& params);
    ~CachedFont();
    void SetUpMetrics();
    GlyphImage Rasterise(std::uint32_t index, int phase);
    void ApplyFilter(GlyphImage& g) const;
    void ClearGlyphs();

    std::string key_;
    FontBytes bytes_;
    FT_Face face_;
    GlyFontParams params_;
    std::atomic<int> refs_{1};
    std::mutex mutex_;
    std::int32_t loadFlags_ = 0;
    int phases_ = 1;
    bool linearAdvances_ = false; // unhinted advances: the layout keeps fractional pens
    FontMetrics metrics_;
    EffectStyle effect_;
    CoverageCurve curve_{};
    bool useCurve_ = false;
    // Direct tables for the common small indices in front of the maps.
    static constexpr std::uint32_t kFastGlyphs = 4096, kFastKerning = 160, kFastChars = 256;
    std::vector<std::array<const GlyphImage*, 4>> fastGlyphs_;
    std::vector<std::int16_t> fastKerning_; // 1/64 pixel; kUnknownKerning until asked
    std::array<std::int32_t, kFastChars> fastChars_;
    std::unordered_map<char32_t, std::uint32_t> charToGlyph_;
    std::unordered_map<std::uint32_t, std::unique_ptr<GlyphImage>> glyphs_;
    std::unordered_map<std::uint64_t, double> kerning_;
    std::size_t bytesHeld_ = 0;
};

} // namespace glyphorra
