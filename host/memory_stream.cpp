/*
 * Implements the plug-in's stream interface over a byte vector. Reads and writes share one
 * position, so data just written can be read back only after a rewind.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {
constexpr int32_t S_Ok = 0;
constexpr int32_t S_False = 1;
constexpr int32_t E_NoInterface = static_cast<int32_t>(0x80004002u);
} // namespace

int32_t MemoryStream::QueryInterface(const void*, void** object) {
    if (object) *object = nullptr;
    return E_NoInterface;
}

uint32_t MemoryStream::AddRef() {
    return ++references_;
}

// The count never drops below one and nothing is deleted here.
uint32_t MemoryStream::Release() {
    return references_ > 1 ? --references_ : references_;
}

int32_t MemoryStream::Read(void* buffer, uint32_t count, uint32_t* bytes_read) {
    // The min keeps the subtraction from wrapping if the position lies past the end.
    const size_t available = bytes_.size() - std::min(position_, bytes_.size());
    const size_t n = std::min<size_t>(count, available);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (bytes_read) *bytes_read = static_cast<uint32_t>(n);
    // With 10 bytes and the position at 8, a read of 4 copies 2 and returns S_False.
    return n == count ? S_Ok : S_False;
}

int32_t MemoryStream::Write(const void* buffer, uint32_t count, uint32_t* bytes_written) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
    std::copy(p, p + count, bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += count;
    if (bytes_written) *bytes_written = count;
    return S_Ok;
}

} // namespace host
