// Desktop composition (blur behind a window, frame extended into the client area). The window
// system binds a service here when it can tell whether a compositor runs; until then every call
// answers "not available".
#pragma once

#include <cstdint>

struct TMargins {
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
};

enum class TCompositionResult { Done, Failed, NotImplemented };

// Window and region are window-system handles.
class TCompositionService {
public:
    virtual bool IsEnabled() = 0;
    virtual TCompositionResult EnableBlurBehind(std::uintptr_t Window, bool Enable, bool TransitionOnMaximize,
                                                std::uintptr_t Region) = 0;
    virtual TCompositionResult ExtendFrame(std::uintptr_t Window, const TMargins& Margins) = 0;

protected:
    ~TCompositionService() = default;
};

// The service lives as long as it is bound; nullptr unbinds.
void BindCompositionService(TCompositionService* Service);

bool IsCompositionEnabled();
TCompositionResult EnableBlurBehind(std::uintptr_t Window, bool Enable, bool TransitionOnMaximize,
                                    std::uintptr_t Region);
TCompositionResult ExtendFrame(std::uintptr_t Window, const TMargins& Margins);
