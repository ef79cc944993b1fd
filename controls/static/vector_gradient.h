// A soft spot light: Color blended into the shared bitmap with a coverage that falls off with the
// distance from a centre on the top edge, with ordered dithering. Large areas are drawn in bands of
// rows on the font library's worker bank; the pixels are the same either way.
#pragma once

#include "controls/base/quick_graphic_control.h"

#include <cstdint>

class GlyThreadBank;

enum TVectorGradientStyle : std::uint8_t { VG_SpotLight };

struct TSpotLight {
    float XOffset = 0, YOffset = 0;
    float Radius = 1, Aspect = 1;
    float Lightness = 0.7f;
    TColor Color = 0xA0A0A0A0; // alpha in the high byte
};

// Draws the spot light of a client rectangle into the bitmap's clip. With a bank, an area above
// 199 x 199 pixels is split into bands of rows that the bank draws in parallel.
void PaintSpotLight(TDIB& dib, const TRect& client, const TSpotLight& light, GlyThreadBank* bank);
// How many bands an area of that size is split into on a bank of that many threads (1: one pass).
int SpotLightBands(int width, int height, int threads);

class TVectorGradient : public TQuickGraphicControl {
public:
    explicit TVectorGradient(TComponent* AOwner);
    ~TVectorGradient() override;

    TVectorGradientStyle Style() const { return FStyle; }
    void SetStyle(TVectorGradientStyle style);
    const TSpotLight& Light() const { return FLight; }
    void SetXOffset(float v) { Set(FLight.XOffset, v); }
    void SetYOffset(float v) { Set(FLight.YOffset, v); }
    void SetRadius(float v) { Set(FLight.Radius, v); }
    void SetAspect(float v) { Set(FLight.Aspect, v); }
    void SetLightness(float v) { Set(FLight.Lightness, v); }
    void SetColor(TColor c);
    // Stored for the form data only.
    float Tension() const { return FTension; }
    void SetTension(float v) { FTension = v; }

    void Paint() override;

private:
    void Set(float& field, float value);

    TVectorGradientStyle FStyle = VG_SpotLight;
    TSpotLight FLight;
    float FTension = 0.333333f;
    GlyThreadBank* FBank = nullptr; // the shared bank, held while the gradient lives
};
