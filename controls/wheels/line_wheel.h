// Two light wheels that draw one stroke into the shared bitmap: TLineWheel, a knob shown only as
// its pointer line, and TTensionWheel, which shows its value as a curve bent up or down.
#pragma once

#include "controls/wheels/custom_wheel.h"

using TOnAdjustColor = TEvent<void(TObject* Sender, TColor& Color)>;

class TLineWheel : public TCustomWheel {
public:
    explicit TLineWheel(TComponent* AOwner);

    float StartOffset() const { return FStartOffset; }
    void SetStartOffset(float v);
    TColor LineColor() const { return FLineColor; }
    TColor LinePressedColor() const { return FLinePressedColor; }
    void SetLineColor(TColor c);
    void SetLinePressedColor(TColor c);
    // Not read by the drawing: the width follows the display scale.
    std::int32_t LineThickness() const { return FLineThickness; }
    void SetLineThickness(std::int32_t v) { FLineThickness = v; }

    TOnAdjustColor OnAdjustColor;

    // The colour of this paint: pressed or not, then OnAdjustColor; a pixel colour, opaque.
    TPixelColor PaintColor();
    void SetPressed(bool pressed) override;
    void Paint() override;

protected:
    float DisplayScaleF() const;

private:
    float FStartOffset = 0;
    TColor FLineColor = 0;
    TColor FLinePressedColor = 0;
    std::int32_t FLineThickness = 2;
};

class TTensionWheel : public TLineWheel {
public:
    using TLineWheel::TLineWheel;
    void Paint() override;
};
