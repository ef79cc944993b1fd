/*
 * Holds a font description whose setters ignore unchanged values and otherwise raise OnChange once
 * through Changed. Height is the stored measure; Size and SetSize convert it to and from points
 * using the density.
 */
#include "forms/font.h"

#include <cmath>

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::SetName(const std::u16string& value) {
    if (value.empty() || value == name_) return;
    name_ = value;
    Changed();
}

void TFont::SetHeight(int value) {
    if (value == height_) return;
    height_ = value;
    Changed();
}

// The sign flips because character heights are negative: -11 at 96 per inch gives 8.25, shown as
// 8, and SetSize(8) gives 10.67, stored as -11.
int TFont::Size() const {
    // Round half away from zero, as a point size is shown to people.
    return -static_cast<int>(std::lround(height_ * 72.0 / pixels_per_inch_));
}

void TFont::SetSize(int points) {
    SetHeight(-static_cast<int>(std::lround(points * static_cast<double>(pixels_per_inch_) / 72.0)));
}

void TFont::SetStyle(TFontStyles value) {
    if (value == style_) return;
    style_ = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void TFont::SetOrientation(int tenths_of_degree) {
    if (tenths_of_degree == orientation_) return;
    orientation_ = tenths_of_degree;
    Changed();
}

void TFont::SetPixelsPerInch(int value) {
    // Zero must stay out because Size divides by this value.
    if (value > 0) pixels_per_inch_ = value;
}

// Density is not compared, and Assign does not copy it either.
bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
           color_ == other.color_ && orientation_ == other.orientation_;
}

bool TFont::Assign(const TPersistent* source) {
    auto* other = dynamic_cast<const TFont*>(source);
    if (!other) return false;
    // Equal fonts count as assigned, but raise no OnChange.
    if (other == this || SameAs(*other)) return true;
    name_ = other->name_;
    height_ = other->height_;
    style_ = other->style_;
    color_ = other->color_;
    orientation_ = other->orientation_;
    Changed();
    return true;
}
