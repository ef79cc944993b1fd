/*
 * Gives the hook and the unused slots of the virtual table bodies that do nothing or return 0. A
 * host reaches a method by its position, so these must stay virtual and keep their declared order.
 */
#include "plugin/vornex_plug.h"

void TVornexPlug::EmptyHook() noexcept {}
intptr_t TVornexPlug::Unused7() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused8() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused9() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused10() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused11() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused12() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused13() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused15() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused16() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused17() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused18() noexcept {
    return 0;
}
intptr_t TVornexPlug::Unused19() noexcept {
    return 0;
}
