// Bounds-checked little-endian reads over a byte buffer, for the image loaders: every read
// past the end reports failure instead of touching memory outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class TByteReader {
public:
    TByteReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    std::size_t Position() const { return FPos; }
    std::size_t Size() const { return FSize; }
    std::size_t Remaining() const { return FSize - FPos; }
    const std::uint8_t* Here() const { return FData + FPos; }
    bool Seek(std::size_t pos) {
        if (pos > FSize) return false;
        FPos = pos;
        return true;
    }
    bool Skip(std::size_t n) {
        if (n > Remaining()) return false;
        FPos += n;
        return true;
    }
    bool U8(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = FData[FPos++];
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (Remaining() < 2) return false;
        v = static_cast<std::uint16_t>(FData[FPos] | FData[FPos + 1] << 8);
        FPos += 2;
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (Remaining() < 4) return false;
        v = static_cast<std::uint32_t>(FData[FPos]) | static_cast<std::uint32_t>(FData[FPos + 1]) << 8 |
            static_cast<std::uint32_t>(FData[FPos + 2]) << 16 |
            static_cast<std::uint32_t>(FData[FPos + 3]) << 24;
        FPos += 4;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Largest image a loader accepts: per side and in total pixels, checked before allocating.
constexpr std::int64_t kMaxLoadSide = 1 << 14;
constexpr std::int64_t kMaxLoadPixels = std::int64_t{1} << 24;

inline bool AcceptableSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxLoadSide && height <= kMaxLoadSide &&
           width * height <= kMaxLoadPixels;
}
