/*
 * Keeps a list of distinct colour tables and hands out counted handles to them. Acquire searches
 * the list and adds a copy of the table only if no equal one is there, so each successful Acquire
 * needs one matching Release.
 */
#include "render/palette_manager.h"

#include <algorithm>

// Rotating before each XOR makes the order count: entries 1, 2 give 2082, but 2, 1 give 2113.
std::uint32_t TPaletteManager::Checksum(const std::uint32_t* entries, std::int32_t count) {
    std::uint32_t sum = static_cast<std::uint32_t>(count);
    for (std::int32_t i = 0; i < count; ++i) sum = (sum << 5 | sum >> 27) ^ entries[i];
    return sum;
}

std::uintptr_t TPaletteManager::Acquire(const std::uint32_t* entries, std::int32_t count) {
    count = std::clamp(count, 0, 256);
    const std::uint32_t sum = Checksum(entries, count);
    for (auto& item : FItems) {
        // Different tables can share a checksum, so the entries decide; the cheaper comparisons
        // come first.
        if (item->Checksum == sum && item->Count == count &&
            std::equal(entries, entries + count, item->Entries.begin())) {
            ++item->UseCount;
            return item->Handle;
        }
    }
    auto item = std::make_unique<TPaletteItem>();
    item->Checksum = sum;
    item->Count = count;
    std::copy(entries, entries + count, item->Entries.begin());
    // Counting starts at 1 and a released number is not handed out again, so 0 does not denote a
    // palette.
    item->Handle = FNextHandle++;
    item->UseCount = 1;
    FItems.push_back(std::move(item));
    return FItems.back()->Handle;
}

void TPaletteManager::Release(std::uintptr_t handle) {
    auto it =
        std::find_if(FItems.begin(), FItems.end(), [handle](const auto& i) { return i->Handle == handle; });
    if (it == FItems.end()) return;
    if (--(*it)->UseCount <= 0) FItems.erase(it);
}

std::int32_t TPaletteManager::UseCount(std::uintptr_t handle) const {
    for (const auto& item : FItems)
        if (item->Handle == handle) return item->UseCount;
    return 0;
}

// Never destroyed: images held by static objects may release their handles after every other
// static object is gone.
TPaletteManager& PaletteManager() {
    static TPaletteManager* manager = new TPaletteManager;
    return *manager;
}
