// Feeds arbitrary bytes to the bitmap readers (file and packed clipboard form); each must load
// or raise the invalid-graphic error, and what it loaded must lie in the surface's memory.
#include "fuzz/render/image_check.h"
#include "render/dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDIB file;
    try {
        file.LoadFromMemory(data, size);
        fuzzcheck::CheckImage(file);
    } catch (const EInvalidGraphic&) {}
    // The packed form is the same data without the 14-byte file header.
    TDIB packed;
    const std::size_t skip = size >= 14 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
    try {
        packed.LoadFromClipboardFormat(data + skip, size - skip);
        fuzzcheck::CheckImage(packed);
    } catch (const EInvalidGraphic&) {}
    return 0;
}
