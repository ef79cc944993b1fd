// Border sets of buttons and bordered controls. The set (TQuickBorderStyleEx) is what the frame
// painters read; TQuickBorderStyle is a named view of it: writing a name stores the set of its row,
// reading gives the first row whose set equals the stored one (bsUnknown when none does).
#pragma once

#include <cstdint>

using TQuickBorderStyleEx = std::uint16_t;

inline constexpr TQuickBorderStyleEx bsxSingle = 1 << 0;
inline constexpr TQuickBorderStyleEx bsxDouble = 1 << 1;
inline constexpr TQuickBorderStyleEx bsxDoubleAlt = 1 << 2;
inline constexpr TQuickBorderStyleEx bsxDoubleOutline = 1 << 3;
inline constexpr TQuickBorderStyleEx bsxRoom = 1 << 4;
inline constexpr TQuickBorderStyleEx bsxOpaque = 1 << 5;
inline constexpr TQuickBorderStyleEx bsxColor = 1 << 6;
inline constexpr TQuickBorderStyleEx bsxMiter = 1 << 7;
inline constexpr TQuickBorderStyleEx bsxBlackFill = 1 << 8;
inline constexpr TQuickBorderStyleEx bsxGradient = 1 << 9;
inline constexpr TQuickBorderStyleEx bsxOldRaised = 1 << 10;
inline constexpr TQuickBorderStyleEx bsxOldFlat = 1 << 11;
inline constexpr TQuickBorderStyleEx bsxOldRounded = 1 << 12;
inline constexpr TQuickBorderStyleEx bsxAnyDouble = bsxDouble | bsxDoubleAlt | bsxDoubleOutline;

enum class TQuickBorderStyle : std::uint8_t {
    bsNone,
    bsUnknown,
    bsRaised,
    bsRounded,
    bsBlack,
    bsSingle,
    bsFlatSingle,
    bsOpaqueSingle,
    bsMiterSingle,
    bsOpaqueMiterSingle,
    bsColorSingle,
    bsColorMiterSingle,
    bsRoomSingle,
    bsDouble,
    bsFlatDouble,
    bsOpaqueDouble,
    bsMiterDouble,
    bsColorDouble,
    bsOutlineDouble,
    bsOpaqueDoubleAlt,
};
inline constexpr int QuickBorderStyleCount = int(TQuickBorderStyle::bsOpaqueDoubleAlt) + 1;
// A scoped enumeration: the form framework's own border styles share some of these names.

// The set a name stands for (TQuickBorderStyle::bsUnknown and styles outside the table: empty).
TQuickBorderStyleEx BorderSetOf(TQuickBorderStyle style);
// The first name whose set equals the given one; TQuickBorderStyle::bsUnknown when none does.
TQuickBorderStyle BorderStyleOf(TQuickBorderStyleEx set);
// Writes a name into a stored set: TQuickBorderStyle::bsUnknown (and anything outside the table) leaves it as
// it is.
void WriteBorderStyle(TQuickBorderStyleEx& set, TQuickBorderStyle style);

// Width the set implies: 1 with bsxSingle, else 2 with any double kind, else 0.
int BorderWidthOf(TQuickBorderStyleEx set);
// Width of a named style: 0, 1 or 2 (TQuickBorderStyle::bsRaised and TQuickBorderStyle::bsRounded follow
// their own drawing, not the set).
int BorderStyleWidth(TQuickBorderStyle style);
