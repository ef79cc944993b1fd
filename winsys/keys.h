// Virtual key codes (the values the control library's key handling expects).
#pragma once

namespace winsys::vk {
// These are codes, not bits to combine: LButton | RButton would be 3, which is Cancel. The button
// flags in a mouse message's wparam are the separate mk:: set, where MButton is 0x10, the code of
// Shift here.
inline constexpr int LButton = 0x01;
inline constexpr int RButton = 0x02;
inline constexpr int Cancel = 0x03;
inline constexpr int MButton = 0x04;
inline constexpr int XButton1 = 0x05;
inline constexpr int XButton2 = 0x06;
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21; // Page Up
inline constexpr int Next = 0x22;  // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Help = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr int LWin = 0x5B;
inline constexpr int RWin = 0x5C;
inline constexpr int Apps = 0x5D;
// The key for digit n is Numpad0 + n, so numpad 7 is 0x67.
inline constexpr int Numpad0 = 0x60; // .. Numpad9 = 0x69
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
// Fn is F1 + n - 1, so F5 is 0x74.
inline constexpr int F1 = 0x70; // .. F24 = 0x87
inline constexpr int NumLock = 0x90;
inline constexpr int Scroll = 0x91;
// Left and right pairs follow the order Shift, Control, Menu, so the plain code is Shift + (code -
// LShift) / 2: RControl gives 0x10 + 3 / 2 = 0x11, Control.
inline constexpr int LShift = 0xA0;
inline constexpr int RShift = 0xA1;
inline constexpr int LControl = 0xA2;
inline constexpr int RControl = 0xA3;
inline constexpr int LMenu = 0xA4;
inline constexpr int RMenu = 0xA5;
} // namespace winsys::vk
