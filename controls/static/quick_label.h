// Text in a QuickFont. The label sizes itself to its text (loAutoSize, loAutoWidth) keeping the
// edge its alignment names, fills its background unless transparent, and can draw the engraved
// look (loShowDisabled). Its outside rectangle covers the text where it overflows the bounds.
#pragma once

#include "controls/base/quick_graphic_control.h"

#include <cstdint>

enum TQuickLabelStyle : std::uint8_t {
    QL_Square,
    QL_Rounded,
    QL_RoundedTop,
    QL_RoundedBottom,
    QL_RoundedSubtle
};
enum TLabelAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

using TQuickLabelOptions = std::uint16_t;
inline constexpr TQuickLabelOptions loAutoSize = 1 << 0;
inline constexpr TQuickLabelOptions loAutoWidth = 1 << 1;
inline constexpr TQuickLabelOptions loKeepInside = 1 << 2;
inline constexpr TQuickLabelOptions loVCenter = 1 << 3;
inline constexpr TQuickLabelOptions loVCenterUpper = 1 << 4;
inline constexpr TQuickLabelOptions loWordWrap = 1 << 5;
inline constexpr TQuickLabelOptions loEndEllipsis = 1 << 6;
inline constexpr TQuickLabelOptions loPathEllipsis = 1 << 7;
inline constexpr TQuickLabelOptions loTransparent = 1 << 8;
inline constexpr TQuickLabelOptions loNoFlicker = 1 << 9;
inline constexpr TQuickLabelOptions loNoClicks = 1 << 10;
inline constexpr TQuickLabelOptions loShowDisabled = 1 << 11;
inline constexpr TQuickLabelOptions loNoMoveUp = 1 << 12;
inline constexpr TQuickLabelOptions loHCenter = 1 << 13;

class TQuickLabel : public TQuickGraphicControl {
public:
    explicit TQuickLabel(TComponent* AOwner);

    TQuickLabelStyle Style() const { return FStyle; }
    void SetStyle(TQuickLabelStyle style);
    TQuickLabelOptions Options() const { return FOptions; }
    void SetOptions(TQuickLabelOptions options);
    // loHCenter forces taCenter.
    TLabelAlignment Alignment() const { return (FOptions & loHCenter) ? taCenter : FAlignment; }
    void SetAlignment(TLabelAlignment alignment);
    // Only invalidates: the vertical placement comes from loVCenter and loVCenterUpper.
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout layout);
    float TextOffset() const { return FTextOffset; }
    void SetTextOffset(float offset);
    // The font's layout flags that the options and the alignment make.
    std::uint32_t TextFormat() const;

    void SetQuickFont(const TQuickFont* font) override;
    void SetBounds(int left, int top, int width, int height) override;
    void ChangeScale(int M, int D) override;
    void Loaded() override;
    void Paint() override;
    TRect GetRect_Outside() const override { return FOutside; }

protected:
    void CMTextChanged(TMessage& m) override;

private:
    // Sizes the label to its text and recomputes the outside rectangle.
    void AdjustLayout();
    void UpdateOutside();

    TQuickLabelStyle FStyle = QL_Square;
    TQuickLabelOptions FOptions = loAutoSize;
    TLabelAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    float FTextOffset = 0;
    TRect FOutside;
    bool FAdjusting = false;
    bool FScaling = false;
};
