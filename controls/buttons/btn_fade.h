// The fade of a button: a position from 0 (off) to FadeFull (on) moving towards its direction by
// the attack (rising) or release (falling) speed in units per millisecond. At an end a blinking or
// pulsing fade turns round; a pulse turns round once, at the top.
#pragma once

#include "controls/buttons/btn_types.h"

#include <cstdint>

struct TBtnFade {
    std::int32_t Position = 0;
    bool Rising = false;
    bool Pulse = false;
};

// Why a fade at an end turns round instead of finishing (the pulse flag counts as well).
struct TBtnFadeBlink {
    bool WhileDown = false; // FX_BlinkOnPress on a down button
    bool WhileHot = false;  // FX_BlinkOnOver on a hot button
};

// One tick of elapsedMs; true when the fade has finished (it rests at its end).
bool StepBtnFade(TBtnFade& fade, double elapsedMs, TFXSpeed attack, TFXSpeed release, TBtnFadeBlink blink);

// A flash level after elapsedMs when it falls to 1 % in timeConstantMs; 0 once at or below 1/4096.
float DecayFlash(float level, double elapsedMs, double timeConstantMs);
