// Feeds arbitrary bytes to the loader; it must load or raise the invalid-graphic error.
#include "render/dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDIB dib;
    try {
        dib.LoadPNG(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    // Whatever loaded must be readable end to end.
    volatile std::uint32_t sink = 0;
    for (std::int32_t y = 0; y < dib.Height(); ++y)
        for (std::int32_t x = 0; x < dib.Width(); ++x) sink = sink + dib.GetPixel(x, y);
    return 0;
}
