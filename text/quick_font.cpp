/*
 * Keeps a font's properties and measures text with the cached-font object they describe. Property
 * changes go through Set, which marks that object stale and reports to OnChange, at once or, while
 * FUpdating is above zero, when the outermost hold ends. CachedFont replaces a stale object on the
 * next use, and the measuring methods fall back to estimates from the height when it returns none.
 */
#include "text/quick_font.h"

#include "forms/font.h"
#include "loader/glyphorra_binding.h"
#include "text/font_aliases.h"
#include "text/font_files.h"

#include <algorithm>
#include <cmath>

#include "util/utf.h"

namespace {

constexpr double kMeasureBox = 1048576;

// The sign is dropped, so -13 and 13 give the same font; 0 becomes 1, 5000 becomes 1000, and NaN
// or infinity becomes the default 16.
float LimitedHeight(float value) {
    if (!std::isfinite(value)) return 16;
    return std::clamp(std::fabs(value), 1.0f, 1000.0f);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

TQuickFont::TQuickFont() {
    // The outer hold makes Reset leave its pending change behind, which is then dropped. FChanged
    // stays true, so the first CachedFont call acquires an object.
    ++FUpdating;
    Reset();
    --FUpdating;
    FPendingChange = false;
}

TQuickFont::~TQuickFont() {
    ReleaseCached();
}

void TQuickFont::ReleaseCached() {
    if (FCached) FCached->Release();
    FCached = nullptr;
}

void TQuickFont::Changed() {
    // Marked even during a hold: only the notification waits, so CachedFont called in the middle
    // of an update already sees the new values.
    FChanged = true;
    if (FUpdating > 0) {
        FPendingChange = true;
        return;
    }
    if (OnChange) OnChange(*this);
}

void TQuickFont::Reset() {
    ++FUpdating;
    // The name is written without Set, so a new name that resolves to the same file is no change
    // by itself.
    FName = "arial";
    Set(FFileName, ResolveFontFile("arial"));
    Set(FParams.Height, 16.0f);
    Set(FParams.Aspect, 1.0f);
    Set(FParams.Weight, 0.0f);
    Set(FParams.WeightAspect, 0.0f);
    Set(FParams.Italic, 0.0f);
    Set(FParams.Sharpness, 1.0f);
    // Set deduces one type from both arguments, so the enumerator must be converted to the field's
    // type.
    Set(FParams.Filter, std::int32_t{QFF_Default});
    Set(FParams.Hinting, std::int32_t{QFH_Default});
    Set(FParams.Options, 0u);
    Set(FXSpacing, 0.0);
    Set(FYSpacing, 1.0);
    Set(FMaxXSpacing, 8.0);
    Set(FYOffset, 0.0);
    Set(FColor, qfCallerColor);
    --FUpdating;
    // Inside another hold the pending flag is left for the outer one. It is cleared before the
    // call so that a handler changing the font again does not meet the old flag.
    if (FUpdating == 0 && FPendingChange) {
        FPendingChange = false;
        if (OnChange) OnChange(*this);
    }
}

// OnChange and the cached object stay this font's own. The file is copied as already resolved,
// without a new lookup.
void TQuickFont::Assign(const TQuickFont& s) {
    if (&s == this) return;
    ++FUpdating;
    Set(FName, s.FName);
    Set(FFileName, s.FFileName);
    Set(FParams.Height, s.FParams.Height);
    Set(FParams.Aspect, s.FParams.Aspect);
    Set(FParams.Weight, s.FParams.Weight);
    Set(FParams.WeightAspect, s.FParams.WeightAspect);
    Set(FParams.Italic, s.FParams.Italic);
    Set(FParams.Sharpness, s.FParams.Sharpness);
    Set(FParams.Filter, s.FParams.Filter);
    Set(FParams.Hinting, s.FParams.Hinting);
    Set(FParams.Options, s.FParams.Options);
    Set(FXSpacing, s.FXSpacing);
    Set(FYSpacing, s.FYSpacing);
    Set(FMaxXSpacing, s.FMaxXSpacing);
    Set(FYOffset, s.FYOffset);
    Set(FColor, s.FColor);
    --FUpdating;
    if (FUpdating == 0 && FPendingChange) {
        FPendingChange = false;
        if (OnChange) OnChange(*this);
    }
}

// An alias overwrites every property, colour and spacing included, so set the name before
// adjusting anything else. A prototype given its own name skips the copy and resolves the name as
// a file.
void TQuickFont::SetName(const std::string& value) {
    if (const TQuickFont* alias = FindFontAlias(value); alias && alias != this) {
        Assign(*alias);
        return;
    }
    FName = value;
    Set(FFileName, ResolveFontFile(value));
}

void TQuickFont::SetHeight(float value) {
    Set(FParams.Height, LimitedHeight(value));
}
void TQuickFont::SetAspect(float value) {
    Set(FParams.Aspect, value);
}
void TQuickFont::SetWeight(float value) {
    Set(FParams.Weight, value);
}
void TQuickFont::SetWeightAspect(float value) {
    Set(FParams.WeightAspect, value);
}
void TQuickFont::SetItalic(float value) {
    Set(FParams.Italic, value);
}
void TQuickFont::SetSharpness(float value) {
    Set(FParams.Sharpness, value);
}
void TQuickFont::SetFilter(TQFFilter value) {
    Set(FParams.Filter, static_cast<std::int32_t>(value));
}
void TQuickFont::SetHinting(TQFHinting value) {
    Set(FParams.Hinting, static_cast<std::int32_t>(value));
}
void TQuickFont::SetXSpacing(double value) {
    Set(FXSpacing, value);
}
void TQuickFont::SetYSpacing(double value) {
    Set(FYSpacing, value);
}
void TQuickFont::SetMaxXSpacing(double value) {
    Set(FMaxXSpacing, value);
}
void TQuickFont::SetYOffset(double value) {
    Set(FYOffset, value);
}
void TQuickFont::SetColor(TColor value) {
    Set(FColor, value);
}
void TQuickFont::SetOptions(std::uint32_t value) {
    Set(FParams.Options, value);
}

void TQuickFont::AssignFont(const TPlatformFontInfo& font) {
    // The result depends on the framework font alone: the conversion starts from the defaults,
    // and this font then takes it over, firing OnChange once when anything differs.
    TQuickFont converted;
    converted.ConvertFrom(font);
    Assign(converted);
}

// Picks an alias for small classic GUI fonts, else converts property by property. A nonzero Height
// wins over Size: Tahoma with Size 8 and Height 0 gives 10.67, rounded to 11, hence "P_Normal".
// The tests run from narrow to wide, so bold Tahoma at 9 must be checked before the general limit
// of 10.
void TQuickFont::ConvertFrom(const TPlatformFontInfo& font) {
    const std::string name = Lower(font.Name);
    const float height = font.Height != 0 ? std::fabs(font.Height) : std::fabs(font.Size) * 4.0f / 3.0f;
    const float h = std::round(height);
    std::string alias;
    if (name == "tahoma" && h == 9 && font.Bold)
        alias = "P_SmallBold";
    else if (name == "tahoma" && h <= 10)
        alias = "P_Small";
    else if ((name == "tahoma" && h <= 12) || name == "ms sans serif")
        alias = "P_Normal";
    else if (name == "arial" && h <= 12 && font.Bold)
        alias = "P_NormalBold";
    // An alias that is not registered falls through to the plain conversion. Otherwise the
    // prototype decides everything except the colour.
    if (!alias.empty() && FindFontAlias(alias)) {
        SetName(alias);
        SetColor(font.Color);
        return;
    }
    SetName(name == "segoe ui" ? std::string("segoeui") : font.Name);
    SetSize(font.Size);
    SetHeight(height);
    // These tests use the rounded height, while other sizes keep their fraction: Size 9 gives 12
    // and becomes 13.
    if (name == "segoe ui" && h == 10) SetHeight(9);
    if (name == "segoe ui" && h == 12) SetHeight(13);
    if (font.Bold)
        SetWeight(0.33333334f);
    else
        SetAspect(0.96f);
    if (font.Italic) SetItalic(0.5f);
    SetColor(font.Color);
}

void TQuickFont::AssignFont(const TFont& font) {
    TPlatformFontInfo info;
    info.Name = utf16_to_utf8(font.Name());
    info.Size = static_cast<float>(font.Size());
    info.Height = static_cast<float>(font.Height());
    info.Bold = font.Style().Contains(fsBold);
    info.Italic = font.Style().Contains(fsItalic);
    info.Color = font.Color();
    AssignFont(info);
}

// The font keeps ownership of the returned object: after a change, the next call releases it, so
// callers should fetch it anew rather than store it. A failed acquisition leaves FCached null, and
// the next call tries again.
GlyCachedFont* TQuickFont::CachedFont() {
    if (!FChanged && FCached) return FCached;
    ReleaseCached();
    FChanged = false;
    const TGlyphorraApi* api = Glyphorra();
    if (!api) return nullptr;
    FCached = api->AcquireFont(FFileName.c_str(), &FParams);
    if (!FCached) { // a missing or damaged file falls back to the default face
        const std::string fallback = ResolveFontFile("arial");
        FCached = api->AcquireFont(fallback.c_str(), &FParams);
    }
    return FCached;
}

void TQuickFont::MeasureText(const std::u16string& text, double& width, double& height, std::uint32_t flags,
                             std::uint32_t options) {
    if (!(flags & GLY_MEASURE_MASK)) flags |= GLY_MEASURE;
    flags |= GLY_MEASURE_LINES;
    flags &= ~std::uint32_t{0x2DFB};
    GlyCachedFont* font = CachedFont();
    if (!font) {
        EstimateExtent(text, width, height);
        return;
    }
    GlyTextRequest req{};
    req.Left = 0, req.Top = 0, req.Right = kMeasureBox, req.Bottom = kMeasureBox;
    req.Text = text.c_str();
    req.Flags = flags;
    req.Colour = 0xFF000000;
    req.Alpha = 256;
    req.XSpacing = FXSpacing, req.YSpacing = FYSpacing, req.MaxXSpacing = FMaxXSpacing;
    if (!font->Render(&req)) {
        width = height = 0;
        return;
    }
    // Render writes the extent back into the request. Bit 0 of options measures from the box edge
    // instead of the text's left edge: with Left 3 and Right 50 the width is 50 rather than 47.
    width = (options & 1) ? req.Right : req.Right - req.Left;
    height = req.Bottom - req.Top;
}

void TQuickFont::MeasureTextInt(const std::u16string& text, std::int32_t& width, std::int32_t& height,
                                std::uint32_t flags) {
    double w = 0, h = 0;
    MeasureText(text, w, h, flags);
    width = static_cast<std::int32_t>(std::ceil(w));
    height = static_cast<std::int32_t>(std::nearbyint(h));
}

void TQuickFont::EstimateExtent(const std::u16string& text, double& width, double& height) const {
    // Every UTF-16 unit counts towards the width, line breaks too, rather than the longest line.
    // At height 16 and aspect 1, "ab\ncd" gives 5 * 8 = 40 wide and 2 * 19.2 = 38.4 high.
    const double lines = 1 + static_cast<double>(std::count(text.begin(), text.end(), u'\n'));
    width = static_cast<double>(text.size()) * FParams.Height * 0.5 * FParams.Aspect;
    height = lines * FParams.Height * 1.2;
}

float TQuickFont::LineHeight() {
    GlyCachedFont* font = CachedFont();
    if (!font) return FParams.Height * 1.2f;
    // Zeroed first, so a metric that is not filled in reads as 0.
    float m[GLY_METRIC_COUNT] = {};
    font->Metrics(m, GLY_METRIC_COUNT);
    return m[GLY_METRIC_LINE_HEIGHT];
}

std::int32_t TQuickFont::LineStep(double factor) {
    const double h = LineHeight();
    const auto a = static_cast<std::int32_t>(std::nearbyint(h));
    const auto r = static_cast<std::int32_t>(std::nearbyint(h * 2.5 * factor));
    // Setting the lowest bit makes the distance from the rounded line height odd, hence never
    // zero. With a height of 16 and factor 0.5, a is 16 and r is 20; the difference 4 becomes 5
    // and the step 21.
    return a + ((r - a) | 1);
}
