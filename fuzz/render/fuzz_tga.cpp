// Feeds arbitrary bytes to the Targa loader; it must load or raise the invalid-graphic error,
// and what it loaded must lie in the surface's memory.
#include "fuzz/render/image_check.h"
#include "render/dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDIB dib;
    try {
        dib.LoadTGA(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    fuzzcheck::CheckImage(dib);
    return 0;
}
