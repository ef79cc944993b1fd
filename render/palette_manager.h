// One palette handle per distinct colour table: equal tables (same checksum, count and entries)
// share a handle, counted by use; the last release frees it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct TPaletteItem {
    std::uint32_t Checksum = 0;
    std::int32_t Count = 0;
    std::array<std::uint32_t, 256> Entries{};
    std::uintptr_t Handle = 0;
    std::int32_t UseCount = 0;
};

class TPaletteManager {
public:
    // Handle for the table (count clamped to 0..256); raises the use count of an equal table.
    std::uintptr_t Acquire(const std::uint32_t* entries, std::int32_t count);
    // Lowers the use count; the item goes at zero. Unknown handles are ignored.
    void Release(std::uintptr_t handle);
    std::size_t ItemCount() const { return FItems.size(); }
    std::int32_t UseCount(std::uintptr_t handle) const;

    static std::uint32_t Checksum(const std::uint32_t* entries, std::int32_t count);

private:
    std::vector<std::unique_ptr<TPaletteItem>> FItems;
    std::uintptr_t FNextHandle = 1;
};

// The process's palette manager.
TPaletteManager& PaletteManager();
