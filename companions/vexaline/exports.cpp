// The library's exported entry points. Everything else stays hidden (see exports.map).
#include "companions/vexaline/scanline_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using std::uint8_t;

extern "C" {

// Running out of memory for the object gives null instead of an exception, so callers have to test
// the result.
__attribute__((visibility("default"))) vexaline::Engine* AggCreateInstance() {
    return new (std::nothrow) vexaline::ScanlineEngine();
}

// Works element by element, so in and out may be the same array. A count of zero or less does
// nothing, and negative inputs give NaN.
__attribute__((visibility("default"))) void vxlVecSqrt(const float* in, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = std::sqrt(in[i]);
}

// Inputs above roughly 88.7 exceed the float range and become infinity.
__attribute__((visibility("default"))) void vxlVecExp(const float* in, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = std::exp(in[i]);
}

// Zero gives minus infinity and negative inputs give NaN.
__attribute__((visibility("default"))) void vxlVecLn(const float* in, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = std::log(in[i]);
}

// Computes the length directly from the squares, so 3 and 4 give 5.
__attribute__((visibility("default"))) void vxlVecHypot(const float* x, const float* y, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = std::sqrt(x[i] * x[i] + y[i] * y[i]);
}

__attribute__((visibility("default"))) void vxlVecMulC(const float* in, float c, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = in[i] * c;
}

__attribute__((visibility("default"))) void vxlVecAddC(const float* in, float c, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = in[i] + c;
}

__attribute__((visibility("default"))) void vxlImgCopy(const uint8_t* src, int srcStride, uint8_t* dst,
                                                       int dstStride, int width, int height) {
    // A negative width would turn into a huge size_t in the byte count below.
    if (width <= 0) return;
    for (int y = 0; y < height; ++y) {
        // Strides are in bytes. The offset is computed as ptrdiff_t because row times stride can
        // exceed an int in a large image. memmove allows a row to overlap its own destination.
        std::memmove(dst + std::ptrdiff_t(y) * dstStride, src + std::ptrdiff_t(y) * srcStride,
                     std::size_t(width) * 4);
    }
}

// Copies the first three bytes of a pixel and leaves the destination's fourth, the alpha, as it
// was.
__attribute__((visibility("default"))) void vxlImgCopyNoAlpha(const uint8_t* src, int srcStride, uint8_t* dst,
                                                              int dstStride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + std::ptrdiff_t(y) * srcStride;
        uint8_t* d = dst + std::ptrdiff_t(y) * dstStride;
        for (int x = 0; x < width * 4; x += 4) {
            d[x] = s[x];
            d[x + 1] = s[x + 1];
            d[x + 2] = s[x + 2];
        }
    }
}

__attribute__((visibility("default"))) void vxlImgAddC(uint8_t* img, int stride, int width, int height,
                                                       std::uint32_t value) {
    // The lowest byte of value belongs to the first byte of a pixel: 0x01020304 adds 4, 3, 2 and 1
    // in memory order.
    const uint8_t v[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img + std::ptrdiff_t(y) * stride;
        // x & 3 picks the channel. The sum is made in int and capped, so 250 + 10 gives 255
        // instead of wrapping to 4.
        for (int x = 0; x < width * 4; ++x) row[x] = uint8_t(std::min(255, row[x] + v[x & 3]));
    }
}

__attribute__((visibility("default"))) void vxlImgSubC(uint8_t* img, int stride, int width, int height,
                                                       std::uint32_t value) {
    const uint8_t v[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img + std::ptrdiff_t(y) * stride;
        // Stops at zero, so 5 - 10 gives 0 and not 251.
        for (int x = 0; x < width * 4; ++x) row[x] = uint8_t(std::max(0, row[x] - v[x & 3]));
    }
}

__attribute__((visibility("default"))) void vxlImgMulC(uint8_t* img, int stride, int width, int height,
                                                       int factor256) {
    // A factor of 256 leaves the image unchanged and 128 halves it; negative factors count as 0.
    // Alpha is scaled along with the colours.
    const int f = std::max(0, factor256);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width * 4; ++x) row[x] = uint8_t(std::min(255, (row[x] * f) >> 8));
    }
}

__attribute__((visibility("default"))) void vxlImgPremultiply(uint8_t* img, int stride, int width,
                                                              int height) {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = img + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width * 4; x += 4) {
            const int a = row[x + 3];
            // Adding 127 rounds to nearest: 3 at alpha 128 gives 511 / 255 = 2, where plain
            // division gives 1. Alpha itself stays, and an opaque pixel keeps its colours.
            for (int c = 0; c < 3; ++c) row[x + c] = uint8_t((row[x + c] * a + 127) / 255);
        }
    }
}

__attribute__((visibility("default"))) void vxlImgBlendC(const uint8_t* src, int srcStride, uint8_t* dst,
                                                         int dstStride, int width, int height, int alpha255) {
    const int a = std::clamp(alpha255, 0, 255);
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = src + std::ptrdiff_t(y) * srcStride;
        uint8_t* d = dst + std::ptrdiff_t(y) * dstStride;
        // Mixes the four channels alike, alpha included, and rounds down. Alpha 0 keeps dst and
        // 255 copies src; at 128, 200 over 100 gives 38300 / 255 = 150.
        for (int x = 0; x < width * 4; ++x) d[x] = uint8_t((s[x] * a + d[x] * (255 - a)) / 255);
    }
}

} // extern "C"
