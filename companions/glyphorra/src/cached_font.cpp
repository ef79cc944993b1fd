/*
 * Keeps one font object per file and parameter set, and fills its glyph and kerning caches on
 * demand. Acquire looks the font up in a process-wide registry or opens the face; Render then
 * locks the font and hands it to the text layout code. A glyph missing from the cache goes through
 * Rasterise, which loads, slants, emboldens and renders the outline, and ApplyFilter, which shapes
 * the coverage and builds any shadow or glow. The registry mutex is taken before a font's mutex or
 * the library mutex, and that order must be kept to avoid deadlock.
 */
#include "companions/glyphorra/src/cached_font.h"

#include "companions/glyphorra/src/text_layout.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace glyphorra {

namespace {

// Glyph memory above which a font drops its table before adding more.
constexpr std::int64_t kCacheBudget = 48 << 20;

// Holds plain pointers without owning a reference: a font removes its own entry when its last
// reference goes.
struct Registry {
    std::mutex Mutex;
    std::map<std::string, CachedFont*> Fonts;
};

Registry& Fonts() {
    static auto* r = new Registry; // lives as long as the process: fonts may be released late
    return *r;
}

// Cannot clash with a stored value, since Kerning puts only amounts below 500 pixels, 32000 in
// 1/64 units, into the small table.
constexpr std::int16_t kUnknownKerning = INT16_MIN;

// Totals over all fonts, atomic because each font changes them under its own mutex and Stats reads
// them under none of those.
std::atomic<std::int64_t> gGlyphs{0}, gBytes{0}, gHits{0}, gMisses{0};

float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Brings the parameters into range before they become part of the key, so requests that end up
// equal share one font: heights -24 and 24 both give 24. NaN has to be replaced first, as clamping
// does not remove it.
GlyFontParams Sanitised(const GlyFontParams& p) {
    GlyFontParams s = p;
    s.Height = std::clamp(std::fabs(Finite(p.Height, 16)), 1.0f, 1000.0f);
    s.Aspect = std::clamp(Finite(p.Aspect, 1), 0.05f, 20.0f);
    s.Weight = std::clamp(Finite(p.Weight, 0), -4.0f, 8.0f);
    s.WeightAspect = std::clamp(Finite(p.WeightAspect, 0), 0.0f, 4.0f);
    s.Italic = std::clamp(Finite(p.Italic, 0), -4.0f, 4.0f);
    s.Sharpness = std::clamp(Finite(p.Sharpness, 1), 0.1f, 10.0f);
    if (s.Filter < 0 || s.Filter >= GLY_FILTER_COUNT) s.Filter = GLY_FILTER_DEFAULT;
    if (s.Hinting < 0 || s.Hinting >= GLY_HINT_COUNT) s.Hinting = GLY_HINT_DEFAULT;
    return s;
}

// The parameter block goes in as raw bytes. Its nine four-byte fields leave no padding, and its
// fixed size marks where the path begins, so no separator is needed.
std::string KeyOf(const std::string& path, const GlyFontParams& p) {
    std::string key(reinterpret_cast<const char*>(&p), sizeof p);
    return key + path;
}

std::int32_t LoadFlagsFor(std::int32_t hinting) {
    constexpr std::int32_t base = FT_LOAD_NO_BITMAP;
    switch (hinting) {
    case GLY_HINT_NONE:
        return base | FT_LOAD_NO_HINTING;
    case GLY_HINT_LIGHT:
        return base | FT_LOAD_TARGET_LIGHT;
    case GLY_HINT_INTERNAL:
        return base | FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_AUTOHINT;
    case GLY_HINT_LCD:
        return base | FT_LOAD_TARGET_LCD;
    default:
        return base | FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT;
    }
}

} // namespace

// The registry stays locked while the file is read and the face opened, so two threads asking for
// the same new font cannot both create it. Returns null, and registers nothing, when the file, the
// face or the size fails.
CachedFont* CachedFont::Acquire(const std::string& path, const GlyFontParams& raw) {
    const GlyFontParams params = Sanitised(raw);
    const std::string key = KeyOf(path, params);
    Registry& reg = Fonts();
    std::lock_guard lock(reg.Mutex);
    if (auto it = reg.Fonts.find(key); it != reg.Fonts.end()) {
        it->second->AddRef();
        return it->second;
    }
    FontBytes bytes = ReadFontFile(path);
    if (!bytes) return nullptr;
    FT_Face face = nullptr;
    {
        std::lock_guard lib(LibraryMutex());
        face = OpenFace(bytes);
        // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: height 16 becomes 1024, an em
        // of 16 pixels.
        if (face && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(params.Height * 64)), 72,
                                     72) != 0) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    if (!face) return nullptr;
    auto* font = new CachedFont(key, std::move(bytes), face, params);
    reg.Fonts[key] = font;
    return font;
}

CachedFont::CachedFont(std::string key, FontBytes bytes, FT_Face face, const GlyFontParams& params)
    : key_(std::move(key)), bytes_(std::move(bytes)), face_(face), params_(params) {
    fastChars_.fill(-1);
    loadFlags_ = LoadFlagsFor(params_.Hinting);
    const bool snapped = params_.Hinting == GLY_HINT_DEFAULT || params_.Hinting == GLY_HINT_INTERNAL;
    // Hinting that snaps stems to whole pixels gets one horizontal position per glyph; the other
    // modes get four, a quarter pixel apart.
    phases_ = snapped ? 1 : 4;
    const bool exact = (params_.Options & GLY_OPT_EXACT) != 0;
    CoverageCurve curve = GammaCurve(1.0f);
    // The exact option drops the filter's curve only; a sharpness other than 1 still applies
    // below.
    if (!exact) {
        if (params_.Filter == GLY_FILTER_GREYSCALE)
            curve = GammaCurve(1.45f);
        else if (params_.Filter != GLY_FILTER_NONE)
            curve = GammaCurve(0.8f);
    }
    if (params_.Sharpness != 1.0f) curve = Compose(curve, SharpnessCurve(params_.Sharpness));
    curve_ = curve;
    // When the final curve equals the gamma 1 table, ApplyFilter skips the curve pass.
    useCurve_ = curve_ != GammaCurve(1.0f);
    switch (params_.Filter) {
    case GLY_FILTER_LIGHT_SHADOW:
        effect_ = {false, 110};
        break;
    case GLY_FILTER_STRONG_SHADOW:
        effect_ = {false, 230};
        break;
    case GLY_FILTER_GLOW:
        effect_ = {true, 150};
        break;
    case GLY_FILTER_OUT_GLOW:
        effect_ = {false, 190};
        break;
    default:
        break;
    }
    SetUpMetrics();
}

// Clearing first takes this font's share out of the process totals. The face is closed in the
// body, while the member holding the file bytes still exists.
CachedFont::~CachedFont() {
    ClearGlyphs();
    std::lock_guard lib(LibraryMutex());
    FT_Done_Face(face_);
}

void CachedFont::AddRef() {
    refs_.fetch_add(1, std::memory_order_relaxed);
}

// The count drops under the same mutex that Acquire holds while it finds a font and adds a
// reference, so a font that has reached zero cannot be handed out again. The lock belongs to the
// registry, not to the font, and so outlives the delete.
void CachedFont::Release() {
    Registry& reg = Fonts();
    std::lock_guard lock(reg.Mutex);
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    reg.Fonts.erase(key_);
    delete this;
}

// Frees images and kerning but keeps the fonts themselves, which refill on their next use. Taking
// each font's mutex waits for a Render in progress, whose glyph references would otherwise dangle.
void CachedFont::CleanUpAll() {
    Registry& reg = Fonts();
    std::lock_guard lock(reg.Mutex);
    for (auto& [key, font] : reg.Fonts) {
        std::lock_guard fl(font->mutex_);
        font->ClearGlyphs();
    }
}

void CachedFont::Stats(GlyCacheStats& out) {
    Registry& reg = Fonts();
    {
        std::lock_guard lock(reg.Mutex);
        out.Fonts = static_cast<std::int64_t>(reg.Fonts.size());
    }
    out.Glyphs = gGlyphs.load();
    out.Bytes = gBytes.load();
    out.Hits = gHits.load();
    out.Misses = gMisses.load();
}

// Takes no lock: the caller holds mutex_ or, in the destructor, is the last user. The fast table
// points into glyphs_, so both must be emptied together, and references returned by Glyph end
// here.
void CachedFont::ClearGlyphs() {
    gGlyphs -= static_cast<std::int64_t>(glyphs_.size());
    gBytes -= static_cast<std::int64_t>(bytesHeld_);
    glyphs_.clear();
    kerning_.clear();
    fastGlyphs_.clear();
    fastKerning_.clear();
    bytesHeld_ = 0;
}

// Works from the face's design units, so the results are unhinted fractions: at height 16 with
// 2048 units per em, an ascender of 1900 becomes 14.84 pixels. Values the font does not supply are
// measured from a letter, or else estimated from other metrics.
void CachedFont::SetUpMetrics() {
    const double scale = params_.Height / face_->units_per_EM;
    FontMetrics& m = metrics_;
    m.Ascent = face_->ascender * scale;
    // The face gives the descender as negative below the baseline; here it is kept as a positive
    // depth.
    m.Descent = -face_->descender * scale;
    m.LineHeight = std::max(face_->height * scale, m.Ascent + m.Descent);
    if (m.LineHeight <= 0) {
        m.Ascent = params_.Height * 0.8;
        m.Descent = params_.Height * 0.2;
        m.LineHeight = params_.Height;
    }
    m.MaxAdvance = face_->max_advance_width * scale * params_.Aspect;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
        if (os2->version >= 2 && os2->sCapHeight > 0) m.CapHeight = os2->sCapHeight * scale;
        if (os2->version >= 2 && os2->sxHeight > 0) m.XHeight = os2->sxHeight * scale;
        if (os2->xAvgCharWidth > 0) m.AvgWidth = os2->xAvgCharWidth * scale * params_.Aspect;
    }
    // Returns 0 when the letter is absent or has no outline, which sends the caller on to the
    // fixed ratio. An ascent of 14 then gives a cap height of 9.8 and an x-height of 6.86.
    auto heightOf = [&](char32_t ch) {
        const FT_UInt gi = FT_Get_Char_Index(face_, ch);
        if (gi == 0 || FT_Load_Glyph(face_, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return 0.0;
        if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0.0;
        FT_BBox box;
        FT_Outline_Get_CBox(&face_->glyph->outline, &box);
        return box.yMax * scale;
    };
    if (m.CapHeight <= 0) m.CapHeight = heightOf(U'H');
    if (m.CapHeight <= 0) m.CapHeight = m.Ascent * 0.7;
    if (m.XHeight <= 0) m.XHeight = heightOf(U'x');
    if (m.XHeight <= 0) m.XHeight = m.CapHeight * 0.7;
    if (m.AvgWidth <= 0) m.AvgWidth = params_.Height * 0.5 * params_.Aspect;
}

void CachedFont::Metrics(float* out, std::int32_t n) {
    if (!out || n <= 0) return;
    const FontMetrics& m = metrics_;
    const float values[GLY_METRIC_COUNT] = {
        static_cast<float>(m.Ascent),     static_cast<float>(m.Descent),   params_.Height,
        static_cast<float>(m.LineHeight), static_cast<float>(m.CapHeight), static_cast<float>(m.XHeight),
        static_cast<float>(m.AvgWidth),   static_cast<float>(m.MaxAdvance)};
    // A caller asking for more elements than exist keeps its extra ones unchanged.
    std::copy_n(values, std::min<std::int32_t>(n, GLY_METRIC_COUNT), out);
}

// In the fast array -1 means not looked up yet, while 0 is a remembered answer, the missing glyph,
// so absent characters are not searched for again.
std::uint32_t CachedFont::GlyphIndex(char32_t ch) {
    if (ch < kFastChars && fastChars_[ch] >= 0) return static_cast<std::uint32_t>(fastChars_[ch]);
    if (auto it = charToGlyph_.find(ch); it != charToGlyph_.end()) return it->second;
    std::uint32_t gi = FT_Get_Char_Index(face_, ch);
    // Symbol fonts map their characters into the private area.
    if (gi == 0 && face_->charmap && face_->charmap->encoding == FT_ENCODING_MS_SYMBOL && ch < 0x100)
        gi = FT_Get_Char_Index(face_, 0xF000 + ch);
    if (ch < kFastChars)
        fastChars_[ch] = static_cast<std::int32_t>(gi);
    else
        charToGlyph_[ch] = gi;
    return gi;
}

// Pairs of low glyph numbers use a flat table in 1/64 pixel, 1.5 being stored as 96; other pairs,
// and amounts too large for the table, go to the map. The table is created on first need, and
// again after ClearGlyphs.
double CachedFont::Kerning(std::uint32_t left, std::uint32_t right) {
    if (!FT_HAS_KERNING(face_) || left == 0 || right == 0) return 0;
    const bool fast = left < kFastKerning && right < kFastKerning;
    std::int16_t* slot = nullptr;
    if (fast) {
        if (fastKerning_.empty()) fastKerning_.assign(kFastKerning * kFastKerning, kUnknownKerning);
        slot = &fastKerning_[left * kFastKerning + right];
        if (*slot != kUnknownKerning) return *slot / 64.0;
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    FT_Vector k{0, 0};
    double value = 0;
    if (FT_Get_Kerning(face_, left, right, phases_ > 1 ? FT_KERNING_UNFITTED : FT_KERNING_DEFAULT, &k) == 0)
        value = k.x / 64.0 * params_.Aspect;
    // Scaling by the aspect can leave a fraction, which whole-pixel positioning must not
    // accumulate.
    if (phases_ == 1) value = std::round(value);
    if (slot && std::fabs(value) < 500) {
        *slot = static_cast<std::int16_t>(std::lround(value * 64));
        // Returns the stored, rounded amount so that the first call agrees with later ones.
        return *slot / 64.0;
    }
    kerning_[key] = value;
    return value;
}

// The key packs the quarter-pixel phase into the low two bits: glyph 10 at phase 3 is 43. Images
// are held by pointer, so a returned reference survives growth of the map and lasts until
// ClearGlyphs. A glyph that fails to load is stored as an empty image and not tried again.
const GlyphImage& CachedFont::Glyph(std::uint32_t index, int phase) {
    phase &= 3;
    const bool fast = index < kFastGlyphs;
    if (fast) {
        if (fastGlyphs_.size() <= index)
            fastGlyphs_.resize(std::min<std::size_t>(kFastGlyphs, std::max<std::size_t>(index + 1, 256)), {});
        if (const GlyphImage* g = fastGlyphs_[index][static_cast<std::size_t>(phase)]) {
            gHits.fetch_add(1, std::memory_order_relaxed);
            return *g;
        }
    }
    const std::uint32_t key = index * 4u + static_cast<std::uint32_t>(phase);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        gHits.fetch_add(1, std::memory_order_relaxed);
        return *it->second;
    }
    gMisses.fetch_add(1, std::memory_order_relaxed);
    auto image = std::make_unique<GlyphImage>(Rasterise(index, phase));
    const std::size_t bytes = image->Body.Bytes() + image->Effect.Bytes() + sizeof(GlyphImage);
    bytesHeld_ += bytes;
    gBytes += static_cast<std::int64_t>(bytes);
    gGlyphs += 1;
    const GlyphImage* stored = glyphs_.emplace(key, std::move(image)).first->second.get();
    if (fast) fastGlyphs_[index][static_cast<std::size_t>(phase)] = stored;
    return *stored;
}

// The matrix is 16.16 fixed point and scales only the width, as height is already in the face
// size. Italic 1 shears by 0.3, moving a point 10 pixels above the baseline 3 pixels right. Phase
// 3 shifts the outline by 48/64, three quarters of a pixel.
GlyphImage CachedFont::Rasterise(std::uint32_t index, int phase) {
    GlyphImage g;
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(std::lround(params_.Aspect * 65536.0));
    m.xy = static_cast<FT_Fixed>(std::lround(params_.Italic * 0.3 * 65536.0));
    m.yx = 0;
    m.yy = 0x10000;
    FT_Vector delta{static_cast<FT_Pos>(phase * 16), 0};
    FT_Set_Transform(face_, &m, &delta);
    // Damaged hinting tables should cost the hints, not the glyph.
    const bool loaded = FT_Load_Glyph(face_, index, loadFlags_) == 0 ||
                        FT_Load_Glyph(face_, index, loadFlags_ | FT_LOAD_NO_HINTING) == 0;
    // The transform is state of the face and would otherwise stay in force for later loads.
    FT_Set_Transform(face_, nullptr, nullptr);
    if (!loaded) return g;
    FT_GlyphSlot slot = face_->glyph;
    // The linear advance is not touched by the transform, so the aspect is applied here; the
    // hinted advance has already been through the matrix.
    g.Advance = phases_ > 1 ? slot->linearHoriAdvance / 65536.0 * params_.Aspect : slot->advance.x / 64.0;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    if (params_.Weight != 0) {
        const double unit = std::max(1.0, params_.Height / 12.0) * 64.0;
        const auto xs = static_cast<FT_Pos>(std::lround(params_.Weight * unit));
        const auto ys = static_cast<FT_Pos>(std::lround(params_.Weight * params_.WeightAspect * unit));
        // Emboldening grows the outline right and up, so half of it is shifted back to keep the
        // glyph centred. At height 24, weight 1 adds 2 pixels across. The advance was read before
        // and does not change with weight.
        FT_Outline_EmboldenXY(&slot->outline, xs, ys);
        FT_Outline_Translate(&slot->outline, -xs / 2, -ys / 2);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
    Coverage& c = g.Body;
    c.Left = slot->bitmap_left;
    // FreeType measures the top upwards from the baseline, while coverage rows run downwards: 12
    // above becomes -12.
    c.Top = -slot->bitmap_top;
    c.Width = static_cast<int>(bm.width);
    c.Height = static_cast<int>(bm.rows);
    c.Alpha.resize(static_cast<std::size_t>(c.Width) * c.Height);
    for (int y = 0; y < c.Height; ++y) {
        // A negative pitch means the bottom row comes first in memory. Rows may also be padded,
        // hence a copy per row.
        const unsigned char* row =
            bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch
                          : bm.buffer + static_cast<std::ptrdiff_t>(c.Height - 1 - y) * -bm.pitch;
        std::memcpy(&c.Alpha[static_cast<std::size_t>(y) * c.Width], row, static_cast<std::size_t>(c.Width));
    }
    ApplyFilter(g);
    return g;
}

void CachedFont::ApplyFilter(GlyphImage& g) const {
    Coverage& body = g.Body;
    // Blur and shadow sizes grow with the text: heights up to 16 give a unit of 1, height 32 gives
    // 2, so a strong shadow there lies 4 pixels right and down.
    const int unit = std::max(1, static_cast<int>(std::lround(params_.Height / 16.0)));
    switch (params_.Filter) {
    case GLY_FILTER_SHARPER:
        body = Padded(body, 1);
        Sharpen(body, 0.6f);
        break;
    case GLY_FILTER_SMOOTHER:
        body = Padded(body, 1);
        Soften(body, 0.5f);
        break;
    case GLY_FILTER_BLUR:
        body = Padded(body, 2 * unit);
        for (int i = 0; i < 2 * unit; ++i) Blur121(body);
        break;
    default:
        break;
    }
    if (useCurve_) ApplyCurve(body, curve_);
    Trim(body);
    // The effect is made from the finished body, after filter and curve, so it follows the shape
    // actually drawn.
    if (effect_.Opacity == 0 || body.Empty()) return;
    Coverage e;
    int dx = 0, dy = 0;
    switch (params_.Filter) {
    case GLY_FILTER_LIGHT_SHADOW:
        e = Padded(body, unit);
        for (int i = 0; i < unit; ++i) Blur121(e);
        dx = dy = unit;
        break;
    case GLY_FILTER_STRONG_SHADOW:
        e = Padded(body, 3 * unit);
        Dilate(e);
        for (int i = 0; i < 2 * unit; ++i) Blur121(e);
        dx = dy = 2 * unit;
        break;
    case GLY_FILTER_GLOW:
        e = Padded(body, 3 * unit);
        Dilate(e);
        for (int i = 0; i < 3 * unit; ++i) Blur121(e);
        break;
    default: // out glow: a dark halo hugging the outline
        e = Padded(body, 3 * unit);
        for (int i = 0; i < unit + 1; ++i) Dilate(e);
        for (int i = 0; i < 2 * unit; ++i) Blur121(e);
        break;
    }
    Trim(e);
    e.Left += dx;
    e.Top += dy;
    g.Effect = std::move(e);
}

// Exceptions stop here instead of crossing the library's interface, and the lock is released on
// every way out.
std::int32_t CachedFont::Render(GlyTextRequest* req) {
    if (!req || !req->Text) return 0;
    std::lock_guard lock(mutex_);
    // Dropped only between requests: a request holds references to its glyphs.
    if (gBytes.load(std::memory_order_relaxed) > kCacheBudget) ClearGlyphs();
    try {
        return RenderText(*this, *req) ? 1 : 0;
    } catch (...) { // out of memory: the text is not drawn, the caller goes on
        return 0;
    }
}

} // namespace glyphorra
