// Feeds arbitrary bytes to the bitmap readers (file and packed clipboard form); each must load
// or raise the invalid-graphic error.
#include "render/dib.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadAll(const TDIB& dib) {
    volatile std::uint32_t sink = 0;
    for (std::int32_t y = 0; y < dib.Height(); ++y)
        for (std::int32_t x = 0; x < dib.Width(); ++x) sink = sink + dib.GetPixel(x, y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDIB file;
    try {
        file.LoadFromMemory(data, size);
        ReadAll(file);
    } catch (const EInvalidGraphic&) {}
    TDIB packed;
    try {
        packed.LoadFromClipboardFormat(data, size);
        ReadAll(packed);
    } catch (const EInvalidGraphic&) {}
    return 0;
}
