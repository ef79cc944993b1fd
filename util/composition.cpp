/*
 * Passes composition calls on to the bound service and answers false or NotImplemented while there
 * is none.
 */
#include "util/composition.h"

#include <atomic>

namespace {

// Nothing binds a service yet: the window system cannot tell whether a compositor runs.
std::atomic<TCompositionService*> g_service{nullptr};

} // namespace

void BindCompositionService(TCompositionService* Service) {
    g_service.store(Service);
}

bool IsCompositionEnabled() {
    // Loaded once, so the pointer tested is the one called even if another thread rebinds
    // meanwhile.
    TCompositionService* s = g_service.load();
    return s && s->IsEnabled();
}

TCompositionResult EnableBlurBehind(std::uintptr_t Window, bool Enable, bool TransitionOnMaximize,
                                    std::uintptr_t Region) {
    TCompositionService* s = g_service.load();
    return s ? s->EnableBlurBehind(Window, Enable, TransitionOnMaximize, Region)
             : TCompositionResult::NotImplemented;
}

TCompositionResult ExtendFrame(std::uintptr_t Window, const TMargins& Margins) {
    TCompositionService* s = g_service.load();
    return s ? s->ExtendFrame(Window, Margins) : TCompositionResult::NotImplemented;
}
