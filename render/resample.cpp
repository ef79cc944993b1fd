/*
 * Scales an image by computing, for each output column and row, which source pixels contribute and
 * with what weight. BuildWeights makes one such table per axis; HorizontalPass applies the first
 * to every source row and keeps the result as floats, and Resample then sums those rows with the
 * second table and rounds to bytes at the very end. Keeping floats between the passes avoids
 * rounding twice and preserves Lanczos values outside 0..255 until StoreBytes saturates them.
 * Nearest needs no weights and copies pixels directly.
 */
#include "render/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace resample {
namespace {

// Weights of one output coordinate: source indices first..first+count-1.
struct TContribution {
    std::int32_t First = 0;
    std::int32_t Count = 0;
    std::int32_t Offset = 0; // into the weight table
};

// All weights of an axis lie in one flat vector, and a tap entry finds its own through Offset.
// Weights of one output coordinate sum to 1, apart from float rounding.
struct TWeights {
    std::vector<TContribution> Taps;
    std::vector<float> Weights;
};

double Sinc(double x) {
    // Takes the limit at zero, where the quotient would be 0 / 0.
    if (std::abs(x) < 1e-9) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Needs srcLen of at least 1 and a positive factor, which Resample checks. The factor is output
// size per source size, so its inverse is the step in source pixels between neighbouring outputs.
TWeights BuildWeights(std::int32_t srcLen, std::int32_t dstLen, double factor, TKernel kernel, double lobes) {
    TWeights w;
    w.Taps.resize(static_cast<std::size_t>(dstLen));
    const double inv = 1.0 / factor;
    std::vector<double> tmp;
    for (std::int32_t i = 0; i < dstLen; ++i) {
        TContribution& c = w.Taps[static_cast<std::size_t>(i)];
        // Recorded before this coordinate's weights are appended, so it points at the first of
        // them.
        c.Offset = static_cast<std::int32_t>(w.Weights.size());
        tmp.clear();
        if (kernel == TKernel::Area) {
            // Footprint of the output pixel in source space, clamped to the image.
            double a = i * inv;
            double b = (i + 1) * inv;
            a = std::clamp(a, 0.0, static_cast<double>(srcLen));
            b = std::clamp(b, 0.0, static_cast<double>(srcLen));
            // An output pixel whose footprint lies wholly outside the source takes the nearest
            // edge pixel with full weight.
            if (b - a < 1e-9) {
                c.First = std::clamp(static_cast<std::int32_t>(a), 0, srcLen - 1);
                tmp.push_back(1.0);
            } else {
                c.First = std::clamp(static_cast<std::int32_t>(std::floor(a)), 0, srcLen - 1);
                // The end b is exclusive. With factor 0.4 the step is 2.5, so output 1 covers 2.5
                // to 5: First is 2, last is 4, and the overlaps 0.5, 1, 1 become the weights 0.2,
                // 0.4, 0.4.
                const std::int32_t last =
                    std::clamp(static_cast<std::int32_t>(std::ceil(b)) - 1, c.First, srcLen - 1);
                for (std::int32_t s = c.First; s <= last; ++s)
                    tmp.push_back(std::max(0.0, std::min<double>(b, s + 1) - std::max<double>(a, s)));
            }
        } else {
            // Lanczos, stretched when shrinking so that it also filters.
            const double scale = std::max(inv, 1.0);
            // Halving an image gives a scale of 2, so three lobes reach 6 source pixels to each
            // side; when enlarging, the scale stays 1.
            const double support = lobes * scale;
            // The halves align pixel centres. At factor 2, output 0 sits at source -0.25, and with
            // three lobes its taps run from -3 to 2.
            const double centre = (i + 0.5) * inv - 0.5;
            const std::int32_t lo = static_cast<std::int32_t>(std::floor(centre - support)) + 1;
            const std::int32_t hi = static_cast<std::int32_t>(std::floor(centre + support));
            // The tap range is cut to the image and holds at least one pixel, so front() and
            // back() below have an element to add to.
            c.First = std::clamp(lo, 0, srcLen - 1);
            const std::int32_t last = std::clamp(hi, c.First, srcLen - 1);
            for (std::int32_t s = c.First; s <= last; ++s) {
                const double x = (s - centre) / scale;
                tmp.push_back(std::abs(x) < lobes ? Sinc(x) * Sinc(x / lobes) : 0.0);
            }
            // Taps that fell off the image edges are folded into the nearest edge pixel.
            for (std::int32_t s = lo; s < c.First; ++s) {
                const double x = (s - centre) / scale;
                // Besides the kernel's own bounds, this test keeps out indices past hi that the
                // loop visits when the whole kernel lies left of the image.
                if (std::abs(x) < lobes) tmp.front() += Sinc(x) * Sinc(x / lobes);
            }
            for (std::int32_t s = last + 1; s <= hi; ++s) {
                const double x = (s - centre) / scale;
                if (std::abs(x) < lobes) tmp.back() += Sinc(x) * Sinc(x / lobes);
            }
        }
        double sum = 0;
        for (double v : tmp) sum += v;
        // Weights that cancel out cannot be normalised, so the pixel at First is taken alone.
        if (std::abs(sum) < 1e-12) {
            tmp.assign(1, 1.0);
            sum = 1;
        }
        // Dividing by the sum keeps a flat area at its value, whatever the kernel's raw sum is.
        for (double v : tmp) w.Weights.push_back(static_cast<float>(v / sum));
        c.Count = static_cast<std::int32_t>(tmp.size());
    }
    return w;
}

inline std::uint8_t ToByte(float v) {
    // In the default rounding mode halves go to even, as in the vector conversion of StoreBytes,
    // so both loops there agree.
    v = std::nearbyint(v);
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Source columns are worked out once and reused for every row. At factor 2, outputs 0 and 1 map to
// 0.25 and 0.75, both column 0, and output 2 maps to column 1.
void Nearest(const TImageView& src, const TImageView& dst, int channels, double fx, double fy) {
    std::vector<std::int32_t> xs(static_cast<std::size_t>(dst.Width));
    for (std::int32_t x = 0; x < dst.Width; ++x)
        xs[static_cast<std::size_t>(x)] =
            std::clamp(static_cast<std::int32_t>(std::floor((x + 0.5) / fx)), 0, src.Width - 1);
    for (std::int32_t y = 0; y < dst.Height; ++y) {
        const std::int32_t sy =
            std::clamp(static_cast<std::int32_t>(std::floor((y + 0.5) / fy)), 0, src.Height - 1);
        const std::uint8_t* s = src.Bits + sy * src.Stride;
        std::uint8_t* d = dst.Bits + y * dst.Stride;
        for (std::int32_t x = 0; x < dst.Width; ++x)
            for (int c = 0; c < channels; ++c)
                d[x * channels + c] = s[xs[static_cast<std::size_t>(x)] * channels + c];
    }
}

// acc[i] += w * t[i], four floats a step.
void AddScaled(float* acc, const float* t, float w, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 vw = _mm_set1_ps(w);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(acc + i, _mm_add_ps(_mm_loadu_ps(acc + i), _mm_mul_ps(vw, _mm_loadu_ps(t + i))));
#endif
    // Finishes the last one to three floats, or the entire row without SSE2.
    for (; i < n; ++i) acc[i] += w * t[i];
}

// Rounded (halves to even) and saturated to bytes.
void StoreBytes(std::uint8_t* d, const float* v, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_cvtps_epi32(_mm_loadu_ps(v + i));
        const __m128i b = _mm_cvtps_epi32(_mm_loadu_ps(v + i + 4));
        const __m128i c = _mm_cvtps_epi32(_mm_loadu_ps(v + i + 8));
        const __m128i e = _mm_cvtps_epi32(_mm_loadu_ps(v + i + 12));
        // Packing narrows in two saturating steps, first to signed 16 bits and then to unsigned
        // bytes, so 300 ends as 255 and -20 as 0. The order of the values is kept.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e)));
    }
#endif
    for (; i < n; ++i) d[i] = ToByte(v[i]);
}

// The channel count is a template parameter so that the inner loops have a fixed length. Output
// rows follow each other without padding, one for each source row.
template <int C>
void HorizontalPass(const TImageView& src, std::int32_t dstWidth, const TWeights& wx, float* out) {
    const std::size_t rowFloats = static_cast<std::size_t>(dstWidth) * C;
    for (std::int32_t y = 0; y < src.Height; ++y) {
        const std::uint8_t* s = src.Bits + y * src.Stride;
        float* t = out + rowFloats * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < dstWidth; ++x) {
            const TContribution& c = wx.Taps[static_cast<std::size_t>(x)];
            const float* w = wx.Weights.data() + c.Offset;
            const std::uint8_t* p = s + static_cast<std::int64_t>(c.First) * C;
#if defined(__SSE2__)
            if constexpr (C == 4) {
                // One pixel's four channels in one register.
                const __m128i zero = _mm_setzero_si128();
                __m128 acc = _mm_setzero_ps();
                for (std::int32_t k = 0; k < c.Count; ++k, p += 4) {
                    std::int32_t bits;
                    // The copy reads four bytes without asking for alignment of the source.
                    std::memcpy(&bits, p, 4);
                    const __m128i px =
                        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bits), zero), zero);
                    acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_cvtepi32_ps(px)));
                }
                _mm_storeu_ps(t + x * 4, acc);
                continue;
            }
#endif
            float acc[C] = {};
            for (std::int32_t k = 0; k < c.Count; ++k, p += C)
                for (int ch = 0; ch < C; ++ch) acc[ch] += w[k] * p[ch];
            for (int ch = 0; ch < C; ++ch) t[x * C + ch] = acc[ch];
        }
    }
}

} // namespace

void Resample(const TImageView& src, const TImageView& dst, int channels, double fx, double fy,
              TKernel kernel, std::uint32_t extra) {
    // Later code divides by the factors and clamps to size - 1, so sizes and factors must be
    // positive; otherwise dst is left untouched.
    if (src.Width <= 0 || src.Height <= 0 || dst.Width <= 0 || dst.Height <= 0 || fx <= 0 || fy <= 0) return;
    if (kernel == TKernel::Nearest) {
        Nearest(src, dst, channels, fx, fy);
        return;
    }
    // If both bits are set, 0x10000 wins; with neither, Lanczos uses three lobes.
    const double lobes = (extra & 0x10000) ? 2.0 : (extra & 0x20000) ? 4.0 : 3.0;
    const TWeights wx = BuildWeights(src.Width, dst.Width, fx, kernel, lobes);
    const TWeights wy = BuildWeights(src.Height, dst.Height, fy, kernel, lobes);
    // Horizontal pass into floats, then the vertical pass into bytes.
    const std::size_t rowFloats = static_cast<std::size_t>(dst.Width) * channels;
    // Holds every source row at the output width, so its size grows with the source height, not
    // the output height.
    std::vector<float> tmp(rowFloats * static_cast<std::size_t>(src.Height));
    switch (channels) {
    case 4:
        HorizontalPass<4>(src, dst.Width, wx, tmp.data());
        break;
    case 3:
        HorizontalPass<3>(src, dst.Width, wx, tmp.data());
        break;
    case 2:
        HorizontalPass<2>(src, dst.Width, wx, tmp.data());
        break;
    default:
        HorizontalPass<1>(src, dst.Width, wx, tmp.data());
        break;
    }
    std::vector<float> acc(rowFloats);
    for (std::int32_t y = 0; y < dst.Height; ++y) {
        const TContribution& c = wy.Taps[static_cast<std::size_t>(y)];
        const float* w = wy.Weights.data() + c.Offset;
        std::fill(acc.begin(), acc.end(), 0.0f);
        // Whole rows are added at a time instead of walking down columns, which keeps memory
        // access sequential and lets AddScaled work on four floats at once.
        for (std::int32_t k = 0; k < c.Count; ++k) {
            const float* t = tmp.data() + rowFloats * static_cast<std::size_t>(c.First + k);
            AddScaled(acc.data(), t, w[k], rowFloats);
        }
        StoreBytes(dst.Bits + y * dst.Stride, acc.data(), rowFloats);
    }
}

} // namespace resample
