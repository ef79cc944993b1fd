// TQuickFont: a scalable outline font with the rendering parameters of the font cache, bound to a
// font file by alias name ("P_Normal"), face name or file name. The cached-font object is acquired
// lazily, on the first use after a change, from the font-cache library.
#pragma once

#include "companions/glyphorra/glyphorra.h"
#include "util/colour.h"

#include <cstdint>
#include <functional>
#include <string>

enum TQFFilter : std::int32_t {
    QFF_None = GLY_FILTER_NONE,
    QFF_Default = GLY_FILTER_DEFAULT,
    QFF_Sharper = GLY_FILTER_SHARPER,
    QFF_Smoother = GLY_FILTER_SMOOTHER,
    QFF_Greyscale = GLY_FILTER_GREYSCALE,
    QFF_Blur = GLY_FILTER_BLUR,
    QFF_LightShadow = GLY_FILTER_LIGHT_SHADOW,
    QFF_StrongShadow = GLY_FILTER_STRONG_SHADOW,
    QFF_Glow = GLY_FILTER_GLOW,
    QFF_OutGlow = GLY_FILTER_OUT_GLOW,
};

enum TQFHinting : std::int32_t {
    QFH_None = GLY_HINT_NONE,
    QFH_Default = GLY_HINT_DEFAULT,
    QFH_Light = GLY_HINT_LIGHT,
    QFH_Internal = GLY_HINT_INTERNAL,
    QFH_LCD = GLY_HINT_LCD,
};

class TFont;

// What AssignFont reads of a framework font.
struct TPlatformFontInfo {
    std::string Name;
    float Size = 8;
    float Height = 0; // pixels; negative for character height as the framework keeps it
    bool Bold = false;
    bool Italic = false;
    TColor Color = clBlack;
};

// The colour value that means "use the caller's colour".
constexpr TColor qfCallerColor = 0xFFFFFFFF;

class TQuickFont {
public:
    TQuickFont();
    ~TQuickFont();
    TQuickFont(const TQuickFont&) = delete;
    TQuickFont& operator=(const TQuickFont&) = delete;

    void Reset();
    // Copies every property and the file; fires OnChange once when anything differs.
    void Assign(const TQuickFont& source);
    // Converts a framework font (classic GUI fonts become aliases); nothing the font held
    // before survives the conversion.
    void AssignFont(const TPlatformFontInfo& font);
    void AssignFont(const TFont& font);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& value);
    float Height() const { return FParams.Height; }
    void SetHeight(float value);
    float Size() const { return FParams.Height * 0.75f; }
    void SetSize(float value) { SetHeight(value * 4.0f / 3.0f); }
    float Aspect() const { return FParams.Aspect; }
    void SetAspect(float value);
    float Weight() const { return FParams.Weight; }
    void SetWeight(float value);
    float WeightAspect() const { return FParams.WeightAspect; }
    void SetWeightAspect(float value);
    float Italic() const { return FParams.Italic; }
    void SetItalic(float value);
    float Sharpness() const { return FParams.Sharpness; }
    void SetSharpness(float value);
    TQFFilter Filter() const { return static_cast<TQFFilter>(FParams.Filter); }
    void SetFilter(TQFFilter value);
    TQFHinting Hinting() const { return static_cast<TQFHinting>(FParams.Hinting); }
    void SetHinting(TQFHinting value);
    double XSpacing() const { return FXSpacing; }
    void SetXSpacing(double value);
    double YSpacing() const { return FYSpacing; }
    void SetYSpacing(double value);
    double MaxXSpacing() const { return FMaxXSpacing; }
    void SetMaxXSpacing(double value);
    double YOffset() const { return FYOffset; }
    void SetYOffset(double value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Extra rendering option bits of the font cache (GLY_OPT_*).
    std::uint32_t Options() const { return FParams.Options; }
    void SetOptions(std::uint32_t value);

    std::function<void(TQuickFont&)> OnChange;

    const std::string& FileName() const { return FFileName; }
    const GlyFontParams& Params() const { return FParams; }

    // The cached-font object for the current properties; nullptr without the font-cache library or
    // when neither the file nor the default font loads.
    GlyCachedFont* CachedFont();

    // Layout against a 1048576-pixel box, forced to measuring.
    void MeasureText(const std::u16string& text, double& width, double& height, std::uint32_t flags,
                     std::uint32_t options = 0);
    // The width rounded up to whole pixels, the height to the nearest.
    void MeasureTextInt(const std::u16string& text, std::int32_t& width, std::int32_t& height,
                        std::uint32_t flags);
    float LineHeight();
    // Without the font cache: a size from the character count and the height, so that layouts
    // stay usable.
    void EstimateExtent(const std::u16string& text, double& width, double& height) const;
    std::int32_t LineStep(double factor);

    // Sets the name without resolving a file (alias prototypes carry their own name).
    void Rename(const std::string& name) { FName = name; }

private:
    // AssignFont's conversion, applied to a font that has the defaults.
    void ConvertFrom(const TPlatformFontInfo& font);
    void Changed();
    void ReleaseCached();
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed();
    }

    std::string FName;
    std::string FFileName;
    GlyFontParams FParams{};
    double FXSpacing = 0, FYSpacing = 1, FMaxXSpacing = 8, FYOffset = 0;
    TColor FColor = qfCallerColor;
    GlyCachedFont* FCached = nullptr; // owned reference of the font-cache library
    bool FChanged = true;
    int FUpdating = 0;
    bool FPendingChange = false;
};
