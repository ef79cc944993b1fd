/*
 * Manages growable arrays of pointers in which the slots below the count are items and those from
 * the count up to the capacity are spares. Adding takes the next spare slot and reallocates only
 * when there is none. Every reallocation goes through the virtual SetCapacity, so Grow and Clear
 * in the base reach the TBufList override, which frees blocks before their slots disappear.
 */
#include "util/quick_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

void TCustomQuickList::SetCapacity(std::int32_t NewCapacity) {
    NewCapacity = std::max(NewCapacity, 0);
    if (NewCapacity == FCapacity) return;
    std::unique_ptr<void*[]> items;
    if (NewCapacity > 0) {
        items = std::make_unique<void*[]>(static_cast<std::size_t>(NewCapacity)); // zero-filled
        std::copy_n(FItems.get(), std::min(FCapacity, NewCapacity), items.get());
    }
    FItems = std::move(items);
    FCapacity = NewCapacity;
    FCount = std::min(FCount, FCapacity);
}

void TCustomQuickList::SetCount(std::int32_t NewCount) {
    NewCount = std::max(NewCount, 0);
    if (NewCount > FCapacity) SetCapacity(NewCount);
    FCount = NewCount;
}

void TCustomQuickList::Grow() {
    // From empty, the capacities run 16, 32, 48, 64, 80, 100, 125.
    SetCapacity(FCapacity <= 64 ? FCapacity + 16 : FCapacity + FCapacity / 4);
}

void TCustomQuickList::Delete(std::int32_t Index) {
    if (Index < 0 || Index >= FCount) return;
    void** items = FItems.get();
    const std::int32_t last = FCount - 1;
    void* removed = items[Index];
    if (FOrdered) {
        std::memmove(items + Index, items + Index + 1,
                     sizeof(void*) * static_cast<std::size_t>(last - Index));
    } else {
        items[Index] = items[last];
    }
    // Parking the pointer keeps a TBufList block owned and ready for reuse; overwriting it would
    // leak the block. Deleting index 1 of A B C D leaves A C D B when ordered, A D C B otherwise.
    items[last] = removed;
    FCount = last;
}

std::int32_t TCustomQuickList::IndexOf(const void* Item) const {
    for (std::int32_t i = 0; i < FCount; ++i)
        if (FItems[i] == Item) return i;
    return -1;
}

void TCustomQuickList::Clear() {
    SetCount(0);
    SetCapacity(0);
}

std::int32_t TQuickList::Add(void* Item) {
    if (FCount == FCapacity) Grow();
    FItems[FCount] = Item;
    return FCount++;
}

TBufList::TBufList(std::int32_t BufferSize, bool Ordered)
    : TCustomQuickList(Ordered), FBufferSize(std::max(BufferSize, 0)) {}

TBufList::~TBufList() {
    FreeBlocks(0);
}

void* TBufList::NewBlock() const {
    // Never a null block, even for size 0: null marks an empty slot.
    void* block = std::calloc(1, static_cast<std::size_t>(std::max(FBufferSize, 1)));
    if (!block) throw std::bad_alloc();
    return block;
}

void TBufList::FreeBlocks(std::int32_t From) {
    // Runs to the capacity, not the count, because spare slots can own blocks too; free ignores
    // null slots.
    for (std::int32_t i = std::max(From, 0); i < FCapacity; ++i) {
        std::free(FItems[i]);
        FItems[i] = nullptr;
    }
}

void TBufList::SetCapacity(std::int32_t NewCapacity) {
    // Must come first: the base drops the slots, and with them the last pointers to these blocks.
    FreeBlocks(NewCapacity);
    TCustomQuickList::SetCapacity(NewCapacity);
}

void TBufList::SetCount(std::int32_t NewCount) {
    NewCount = std::max(NewCount, 0);
    if (NewCount > FCapacity) SetCapacity(NewCount);
    for (std::int32_t i = FCount; i < NewCount; ++i)
        if (!FItems[i]) FItems[i] = NewBlock();
    FCount = NewCount;
}

void* TBufList::Add() {
    if (FCount == FCapacity) Grow();
    void*& slot = FItems[FCount];
    if (!slot) slot = NewBlock();
    ++FCount;
    return slot;
}

void* TBufList::Insert(std::int32_t Index) {
    if (Index < 0 || Index > FCount) return nullptr;
    if (FCount == FCapacity) Grow();
    void** items = FItems.get();
    // Taken before the memmove, which for an Index below FCount overwrites this slot with the last
    // item.
    void* block = items[FCount] ? items[FCount] : NewBlock();
    std::memmove(items + Index + 1, items + Index, sizeof(void*) * static_cast<std::size_t>(FCount - Index));
    items[Index] = block;
    ++FCount;
    return block;
}
