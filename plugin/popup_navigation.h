// Turns the host's navigation command (control code, amount) into the key an open popup menu
// receives.
#pragma once

#include <cstdint>

enum class TNavKey { None, Up, Down, Left, Right, Enter, Escape };

struct TNavResult {
    bool Listed; // the code is one the plug-in answers (with 1 while a popup menu is open)
    TNavKey Key; // None when the amount does not ask for a key
};

TNavResult PopupNavigationKey(int32_t ControlCode, intptr_t Amount);
