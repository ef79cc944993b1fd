// Message boxes and the clipboard's bitmap format.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "winsys/types.h"

namespace winsys {

namespace mb {
inline constexpr std::uint32_t Ok = 0x0000;
inline constexpr std::uint32_t OkCancel = 0x0001;
inline constexpr std::uint32_t IconError = 0x0010;
inline constexpr std::uint32_t IconWarning = 0x0030;
inline constexpr std::uint32_t IconInformation = 0x0040;
} // namespace mb
namespace id {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
} // namespace id

// Shows a modal box with the text and an OK button (and Cancel with mb::OkCancel) and returns the
// button pressed. The headless back end records it and answers id::Ok at once.
WINSYS_API int message_box(Wnd owner, std::u16string_view text, std::u16string_view title,
                           std::uint32_t flags);

// Clipboard format number of device-independent bitmaps (header followed by the pixels).
inline constexpr std::uint32_t kClipboardDib = 8;
WINSYS_API bool clipboard_set(std::uint32_t format, const std::vector<std::uint8_t>& data);
WINSYS_API std::optional<std::vector<std::uint8_t>> clipboard_get(std::uint32_t format);
WINSYS_API bool clipboard_has(std::uint32_t format);
WINSYS_API void clipboard_clear();

} // namespace winsys
