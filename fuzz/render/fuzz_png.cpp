// Feeds arbitrary bytes to the PNG loader; it must load or raise the invalid-graphic error, and
// what it loaded must lie in the surface's memory. The fuzz build compiles the loader with
// checksum errors ignored, so that mutated files reach the decoding itself. A small image that
// loaded must also come back unchanged, density included, from the PNG writer, and rescale from
// its declared density to the display's as a strip.
#include "fuzz/render/image_check.h"
#include "render/dib.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr std::int64_t kRoundTripPixels = 256 * 256;
constexpr std::int64_t kRescaledPixels = 64 * 64;

void CheckRoundTrip(const TDIB& dib) {
    std::ostringstream out;
    dib.SavePNG(out);
    const std::string bytes = out.str();
    TDIB back;
    back.SetPremultiplyOnLoad(false);
    back.LoadPNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (back.Width() != dib.Width() || back.Height() != dib.Height() || back.BitCount() != dib.BitCount() ||
        back.PPI() != dib.PPI())
        std::abort();
    for (std::int32_t y = 0; y < dib.Height(); ++y)
        for (std::int32_t x = 0; x < dib.Width(); ++x)
            if (back.GetPixel(x, y) != dib.GetPixel(x, y)) std::abort();
}

// Image strips (glyphs, skins) are rescaled from the density their file declares to the
// display's; the frame layout and the interpolation come from the input's length.
void CheckStripAtDisplayDensity(const TDIB& dib, std::size_t size) {
    TDIBmp strip;
    strip.Assign(&dib);
    strip.SetOWCount(static_cast<std::int32_t>(size % 5) - 2);
    strip.SetPPI(144, static_cast<std::uint32_t>(size / 5 % 3));
    fuzzcheck::CheckImage(strip);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDIB dib;
    // Straight alpha as stored, so that the round trip is exact.
    dib.SetPremultiplyOnLoad(false);
    try {
        dib.LoadPNG(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    fuzzcheck::CheckImage(dib);
    const std::int64_t pixels = static_cast<std::int64_t>(dib.Width()) * dib.Height();
    if (pixels <= kRoundTripPixels) CheckRoundTrip(dib);
    if (pixels <= kRescaledPixels) CheckStripAtDisplayDensity(dib, size);
    return 0;
}
