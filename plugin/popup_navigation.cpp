/*
 * Maps a control code and an amount to a menu key and keeps no state. An unknown code comes back
 * unlisted, while a known one may be listed without a key.
 */
#include "plugin/popup_navigation.h"

TNavResult PopupNavigationKey(int32_t ControlCode, intptr_t Amount) {
    const auto onPositive = [&](TNavKey key) { return TNavResult{true, Amount > 0 ? key : TNavKey::None}; };
    switch (ControlCode) {
    case 0:
    case 1:
    case 3:
    case 7:
        // The sign gives the direction: 3 is Down, -3 is Up.
        return {true, Amount > 0 ? TNavKey::Down : Amount < 0 ? TNavKey::Up : TNavKey::None};
    case 10:
        return onPositive(TNavKey::Enter);
    case 11:
        return onPositive(TNavKey::Escape);
    case 13:
    case 40:
        return onPositive(TNavKey::Up);
    case 14:
    case 41:
        return onPositive(TNavKey::Down);
    case 42:
        return onPositive(TNavKey::Left);
    case 43:
        return onPositive(TNavKey::Right);
    default:
        return {false, TNavKey::None};
    }
}
