// The rotary knob drawn with anti-aliased vector primitives straight into the shared bitmap of
// its paint root. TBaseVectorWheel holds the ruler (its ticks, and the pauses derived from them),
// the rail colours and the vector options; TVectorWheel adds the geometry and the five layers
// (pause marks, rail, gear, cap, pointer) in their many styles, the measured outside rectangle,
// the precise hit test and click-to-set.
//
// Frame of reference: R = min(W, H) / 2, centre (W / 2, R); an angle a at radius r is the point
// (cx + r cos a, cy - r sin a). The displayed position p maps to A(p) = StartAngle - p * sweep with
// sweep = 2 pi - EndAngle + StartAngle: clockwise over the top from StartAngle to EndAngle - 2 pi.
#pragma once

#include "controls/wheels/custom_wheel.h"

#include "render/dib.h"

#include <cstdint>
#include <memory>
#include <vector>

using TVectorWheelOptions = std::uint16_t;
inline constexpr TVectorWheelOptions vwPointerOnCap = 1u << 0;
inline constexpr TVectorWheelOptions vwFillRuler = 1u << 1;
inline constexpr TVectorWheelOptions vwReflection = 1u << 2;
inline constexpr TVectorWheelOptions vwSnapRuler = 1u << 3;
inline constexpr TVectorWheelOptions vwSnapHandle = 1u << 4;
inline constexpr TVectorWheelOptions vwFillRail = 1u << 5;
inline constexpr TVectorWheelOptions vwAutoRailColor = 1u << 6;
inline constexpr TVectorWheelOptions vwAutoGearOutColor = 1u << 7;
inline constexpr TVectorWheelOptions vwRaiseCap = 1u << 8;
inline constexpr TVectorWheelOptions vwAltRulerPan = 1u << 9;
inline constexpr TVectorWheelOptions vwPointerWithGearColor = 1u << 10;

struct TRulerStep {
    float Position; // 0..1
    float Length;   // negative for a big step
};

struct TParams_VectorWheel {
    std::uint32_t Color; // the fill colour about to be used
};
using TOnAdjustParams_VectorWheel = TEvent<void(TObject* Sender, TParams_VectorWheel& Params)>;
using TOnGhostVectorCircle = TEvent<void(TObject* Sender, TColor& Color, float& sa, float& ea, float& a)>;

enum class TVectorWheelRailStyle : std::uint8_t {
    VWR_None,
    VWR_RulerIn,
    VWR_RulerOut,
    VWR_InterFillIn,
    VWR_InterFill,
    VWR_SolidRulerIn,
    VWR_SolidRulerOut,
    VWR_Gauge,
    VWR_FlatGauge,
    VWR_Line,
    VWR_RulerInLumet
};
using enum TVectorWheelRailStyle;
enum class TVectorWheelCapStyle : std::uint8_t {
    VWC_None,
    VWC_Nothing,
    VWC_SoftBump,
    VWC_SoftBump2,
    VWC_GearBumpIn,
    VWC_GearBumpOut,
    VWC_GearHole,
    VWC_GearChrome,
    VWC_SofterBump,
    VWC_Bevelled,
    VWC_GearGlow,
    VWC_GearGlass,
    VWC_GearOutline,
    VWC_Chrome,
    VWC_Chrome2,
    VWC_Chrome3,
    VWC_Chrome4,
    VWC_Chrome5,
    VWC_Chrome6,
    VWC_ColorRing,
    VWC_LEDRing,
    VWC_BevelledLumet,
    VWC_Flat
};
using enum TVectorWheelCapStyle;
enum class TVectorWheelPointerStyle : std::uint8_t {
    VWP_None,
    VWP_Dot,
    VWP_GlowDot,
    VWP_ShortLine,
    VWP_LongLine,
    VWP_LongestLine,
    VWP_BevelledLine,
    VWP_Hole,
    VWP_LongLineLumet
};
using enum TVectorWheelPointerStyle;
enum class TVectorWheelGearStyle : std::uint8_t { VWG_None, VWG_Smooth, VWG_Cog, VWG_Dented };
using enum TVectorWheelGearStyle;
enum class TVectorWheelGearTexture : std::uint8_t {
    VWGT_Glossy,
    VWGT_AltGlossy,
    VWGT_BrightGlossy,
    VWGT_HardGlossy,
    VWGT_SmoothGlossy,
    VWGT_MidGlossy,
    VWGT_LinearGlossy,
    VWGT_UnderColor,
    VWGT_Glass,
    VWGT_Glow,
    VWGT_Plain,
    VWGT_BevelledGlossy
};
using enum TVectorWheelGearTexture;
enum class TVectorWheelPauseStepStyle : std::uint8_t {
    VWPS_InRuler,
    VWPS_None,
    VWPS_Dot,
    VWPS_Arc,
    VWPS_Arrow,
    VWPS_Ruler
};
using enum TVectorWheelPauseStepStyle;
using TVectorWheelDentCount = std::uint8_t;

class TBaseVectorWheel : public TCustomWheel {
public:
    explicit TBaseVectorWheel(TComponent* AOwner);

    TVectorWheelOptions VectorOptions() const { return FVectorOptions; }
    void SetVectorOptions(TVectorWheelOptions options);
    bool HasVectorOption(TVectorWheelOptions o) const { return (FVectorOptions & o) != 0; }
    std::int32_t RulerBigSteps() const { return FRulerBigSteps; }
    std::int32_t RulerSmallSteps() const { return FRulerSmallSteps; }
    void SetRulerBigSteps(std::int32_t v) { SetRulerSteps(0, v); }
    void SetRulerSmallSteps(std::int32_t v) { SetRulerSteps(1, v); }
    // index 0 the big steps, 1 the small steps.
    void SetRulerSteps(int index, std::int32_t value);
    const std::vector<TRulerStep>& Ruler() const { return FRuler; }
    void SetRuler(std::vector<TRulerStep> ruler);
    TColor RailColor() const { return FRailColor; }
    TColor RailRingColor() const { return FRailRingColor; }

    TOnAdjustParams_VectorWheel OnAdjustParams;

    virtual void SetRailColor(TColor color);
    virtual void SetRailRingColor(TColor color);
    // Derives the pause list from the ruler (wwRulerPauses, wwRulerPauses_Small).
    virtual void RebuildPauses();
    virtual void RandomizeLook(std::uint32_t seed) = 0;
    // Measures what the knob paints beyond its bounds; nothing here.
    virtual void UpdateOutsideRect() {}

    void SetOptions(TWheelOptions options) override;
    void Loaded() override;

protected:
    void RangeChanged() override;
    void RebuildRuler();

    TVectorWheelOptions FVectorOptions = 0;
    std::int32_t FRulerBigSteps = 8;
    std::int32_t FRulerSmallSteps = 4;
    TColor FRailColor = 5064767;
    TColor FRailRingColor = clNone;
    std::vector<TRulerStep> FRuler;
};

class TVectorWheel : public TBaseVectorWheel {
public:
    explicit TVectorWheel(TComponent* AOwner);
    ~TVectorWheel() override;

    TVectorWheelPauseStepStyle PauseStepStyle() const { return FPauseStepStyle; }
    TVectorWheelRailStyle RailStyle() const { return FRailStyle; }
    TVectorWheelGearStyle GearStyle() const { return FGearStyle; }
    TVectorWheelGearTexture GearTexture() const { return FGearTexture; }
    TVectorWheelCapStyle CapStyle() const { return FCapStyle; }
    TVectorWheelPointerStyle PointerStyle() const { return FPointerStyle; }
    void SetPauseStepStyle(TVectorWheelPauseStepStyle v);
    void SetRailStyle(TVectorWheelRailStyle v);
    void SetGearStyle(TVectorWheelGearStyle v);
    void SetGearTexture(TVectorWheelGearTexture v);
    void SetCapStyle(TVectorWheelCapStyle v);
    void SetPointerStyle(TVectorWheelPointerStyle v);

    TColor FillColor() const { return FFillColor; }
    TColor FillPressedColor() const { return FFillPressedColor; }
    TColor GearColor() const { return FGearColor; }
    TColor CapColor() const { return FCapColor; }
    TColor CapPressedColor() const { return FCapPressedColor; }
    TColor GearOutColor() const { return FGearOutColor; }
    TColor GearHighlightColor() const { return FGearHighlight; }
    void SetFillColor(TColor c);
    void SetFillPressedColor(TColor c);
    void SetGearColor(TColor c);
    void SetCapColor(TColor c);
    void SetCapPressedColor(TColor c);
    // Color reads CapColor; setting it sets the rail, gear and cap colours.
    TColor KnobColor() const { return FCapColor; }
    void SetKnobColor(TColor c);

    float GearSize() const { return FGearSize; }
    float CapSize() const { return FCapSize; }
    float DentSize() const { return FDentSize; }
    float PointerDentSize() const { return FPointerDentSize; }
    float DentGap() const { return FDentGap; }
    float GearShadowSize() const { return FGearShadowSize; }
    float CapShadowSize() const { return FCapShadowSize; }
    TVectorWheelDentCount DentCount() const { return FDentCount; }
    float StartAngle() const { return FStartAngle; }
    float EndAngle() const { return FEndAngle; }
    void SetGearSize(float v);
    void SetCapSize(float v);
    void SetDentSize(float v);
    void SetPointerDentSize(float v);
    void SetDentGap(float v);
    void SetGearShadowSize(float v);
    void SetCapShadowSize(float v);
    void SetDentCount(TVectorWheelDentCount v);
    void SetStartAngle(float v);
    void SetEndAngle(float v);

    bool PreciseHitTest() const { return (QuickFlags() & qfPreciseHitTest) != 0; }
    void SetPreciseHitTest(bool v) { SetQuickFlag(qfPreciseHitTest, v); }

    TOnGhostVectorCircle OnGhostVectorCircle;

    // Geometry.
    float Radius() const { return std::min(Width(), Height()) * 0.5f; }
    float CentreX() const { return Width() * 0.5f; }
    float CentreY() const { return Radius(); }
    float Sweep() const;
    float AngleAt(double p) const;
    // Whether the point (own coordinates) hits the knob.
    bool HitsKnob(int x, int y) const;
    // The colours of this paint.
    TPixelColor PaintFillColor() const;
    TColor DarkRailColor() const;
    TColor PaintCapColor() const;

    void Paint() override;
    TRect GetRect_Outside() const override { return FOutside; }
    int PauseMarkLevel() const override;
    void SetPressed(bool pressed) override;
    int IncModeStep(int y) const override;
    int ValueAtPoint(int x, int y, std::int32_t& value) const override;
    void SetRailColor(TColor color) override;
    void UpdateOutsideRect() override;
    void RandomizeLook(std::uint32_t seed) override;
    void SetPauses(std::vector<std::int32_t> pauses) override;
    void SetBounds(int left, int top, int width, int height) override;
    void ChangeScale(int M, int D) override;
    void Loaded() override;

protected:
    void WndProc(TMessage& message) override;
    void CMParentColorChanged(TMessage& m) override;

private:
    friend struct TVectorWheelPainter;
    void StyleChanged();
    void UpdateAutoColors();
    void DeriveGearColors();

    TRect FOutside;
    bool FMeasuring = false;
    TVectorWheelPauseStepStyle FPauseStepStyle = VWPS_Dot;
    TVectorWheelRailStyle FRailStyle = VWR_Gauge;
    TVectorWheelGearStyle FGearStyle = VWG_None;
    TVectorWheelGearTexture FGearTexture = VWGT_Glossy;
    TVectorWheelCapStyle FCapStyle = VWC_SoftBump;
    TVectorWheelPointerStyle FPointerStyle = VWP_Dot;
    TColor FFillColor = 3188991;
    TColor FFillPressedColor = 3188991;
    TColor FGearColor = 5064767;
    TColor FCapColor = 5064767;
    TColor FCapPressedColor = clNone;
    TColor FGearOutColor = 0;
    float FGearSize = 0.9f;
    float FCapSize = 1;
    float FDentSize = 0.1f;
    float FPointerDentSize = 0;
    float FDentGap = 0;
    float FGearShadowSize = 0.1f;
    float FCapShadowSize = 0.2f;
    TVectorWheelDentCount FDentCount = 7;
    float FStartAngle;
    float FEndAngle;
    TColor FGearHighlight = 0;
    // The cap drawn once and copied while the FX level rests at 0 or 1 (its look does not
    // depend on the value); remade when anything it shows changes.
    mutable std::unique_ptr<TDIB> FCapCache;
    mutable std::uint64_t FCapCacheKey = 0;
};
