// The framework font: a description (face name, height, style, colour) that controls hand to
// their canvases and children. Height is in pixels (negative: character height without the
// internal leading); Size is the same height in points at PixelsPerInch.
#pragma once

#include "forms/events.h"
#include "forms/object.h"
#include "forms/set.h"
#include "util/colour.h"

#include <string>

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
using enum TFontStyle;

class TFont : public TPersistent {
public:
    TFont() = default;

    const std::u16string& Name() const { return name_; }
    void SetName(const std::u16string& value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Orientation() const { return orientation_; }
    void SetOrientation(int tenths_of_degree);
    int PixelsPerInch() const { return pixels_per_inch_; }
    // Changes the density that Size refers to; Height stays.
    void SetPixelsPerInch(int value);

    bool Assign(const TPersistent* source) override;
    bool SameAs(const TFont& other) const;

    TNotifyEvent OnChange;

private:
    void Changed();

    std::u16string name_ = u"Arial";
    int height_ = -11;
    TFontStyles style_;
    TColor color_ = clBlack;
    int orientation_ = 0;
    int pixels_per_inch_ = 96;
};
