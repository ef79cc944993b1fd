// A COM-style sequential stream over a byte buffer in memory: what the host hands the plug-in for
// saving and loading state. Reads stop at the end of the buffer and report how much they gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/binary_interface.h"

namespace host {

class MemoryStream final : public TPlugStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    MemoryStream(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    ~MemoryStream() = default;

    int32_t QueryInterface(const void* iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    // S_OK (0) when all was read or written, S_FALSE (1) when a read hit the end.
    int32_t Read(void* buffer, uint32_t count, uint32_t* bytes_read) override;
    int32_t Write(const void* buffer, uint32_t count, uint32_t* bytes_written) override;

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t position() const { return position_; }
    void rewind() { position_ = 0; }

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    uint32_t references_ = 1; // owned by the host, never freed through Release
};

} // namespace host
