/*
 * Tests TQuickList, which stores plain pointers, and TBufList, which allocates and owns a
 * fixed-size block per item, both built on TCustomQuickList. Slots between the count and the
 * capacity keep their contents, and much of the behaviour follows from that: a block dropped by a
 * delete waits there and is handed out by the next add or insert. Other tests fix the memory
 * layout, the order of the virtual functions and the growth steps, so changing any of these breaks
 * them.
 */
#include "util/quick_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Turns small numbers into distinct pointer values. They are compared but not dereferenced, so
// they need not point at anything.
void* P(std::uintptr_t v) {
    return reinterpret_cast<void*>(v);
}

// Copies just the counted items; slots beyond the count are left out.
std::vector<void*> Contents(const TCustomQuickList& list) {
    return std::vector<void*>(list.List(), list.List() + list.Count());
}

// Exposes the fields to check where they sit.
struct LayoutProbe : TQuickList {
    static std::ptrdiff_t Offset(const LayoutProbe& p, const void* field) {
        return static_cast<const char*>(field) - reinterpret_cast<const char*>(&p);
    }
    // These offsets assume 8-byte pointers: the virtual table pointer fills bytes 0 to 7, the item
    // pointer 8 to 15, then two 4-byte integers and the flag. Adding or reordering members moves
    // them.
    void Check() const {
        EXPECT_EQ(Offset(*this, &FItems), 8);
        EXPECT_EQ(Offset(*this, &FCount), 16);
        EXPECT_EQ(Offset(*this, &FCapacity), 20);
        EXPECT_EQ(Offset(*this, &FOrdered), 24);
    }
};

TEST(QuickList, FieldsAndVirtualSlotsInOrder) {
    LayoutProbe().Check();

    // Slot 0 sets the capacity, slot 1 the count, whatever the class overrides.
    using Slot = void (*)(TCustomQuickList*, std::int32_t);
    TQuickList plain;
    TBufList buffers(8);
    for (TCustomQuickList* list :
         {static_cast<TCustomQuickList*>(&plain), static_cast<TCustomQuickList*>(&buffers)}) {
        // Reads the virtual table pointer from the start of the object and calls the slots as
        // plain functions with the object as first argument. This depends on the platform's C++
        // ABI, and declaring a new virtual function ahead of these two would shift the slots.
        Slot* table = *reinterpret_cast<Slot**>(list);
        table[0](list, 40);
        EXPECT_EQ(list->Capacity(), 40);
        table[1](list, 5);
        EXPECT_EQ(list->Count(), 5);
    }
    EXPECT_NE(buffers.Items(4), nullptr) << "the override ran and gave the new items blocks";
}

TEST(QuickList, GrowthSteps) {
    // The steps fit adding a quarter of the capacity, but at least 16: 64 + 16 = 80, 80 + 20 =
    // 100, 125 + 31 = 156, 156 + 39 = 195. The loop adds 195 items, which fills the last step
    // without causing another.
    const std::vector<std::int32_t> expected = {16, 32, 48, 64, 80, 100, 125, 156, 195};
    TQuickList plain;
    TBufList buffers(4);
    for (TCustomQuickList* list :
         {static_cast<TCustomQuickList*>(&plain), static_cast<TCustomQuickList*>(&buffers)}) {
        std::vector<std::int32_t> steps;
        for (int i = 0; i < 195; ++i) {
            if (list == &plain)
                plain.Add(P(i + 1));
            else
                buffers.Add();
            // Notes the capacity only when it changes, leaving one entry per reallocation.
            if (steps.empty() || steps.back() != list->Capacity()) steps.push_back(list->Capacity());
        }
        EXPECT_EQ(steps, expected);
    }
}

// An ordered list closes the gap by moving the later items down. An unordered one puts the last
// item in the gap, so deleting index 1 of 1 2 3 4 5 leaves 1 5 3 4. An index of -1 or one equal to
// the count changes nothing.
TEST(QuickList, DeleteOrderedAndUnordered) {
    struct Case {
        bool ordered;
        std::int32_t index;
        std::vector<std::uintptr_t> after;
    };
    const Case cases[] = {
        {true, 1, {1, 3, 4, 5}},     {false, 1, {1, 5, 3, 4}},    {true, 0, {2, 3, 4, 5}},
        {false, 0, {5, 2, 3, 4}},    {true, 4, {1, 2, 3, 4}},     {false, 4, {1, 2, 3, 4}},
        {true, -1, {1, 2, 3, 4, 5}}, {false, 5, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ordered " << c.ordered << " index " << c.index);
        TQuickList list(c.ordered);
        for (std::uintptr_t v = 1; v <= 5; ++v) list.Add(P(v));
        list.Delete(c.index);
        std::vector<void*> want;
        for (std::uintptr_t v : c.after) want.push_back(P(v));
        EXPECT_EQ(Contents(list), want);
        EXPECT_EQ(list.Capacity(), 16);
    }
}

TEST(QuickList, IndexOfCountAndClear) {
    TQuickList list;
    for (std::uintptr_t v : {7, 8, 7}) list.Add(P(v));
    EXPECT_EQ(list.IndexOf(P(7)), 0);
    EXPECT_EQ(list.IndexOf(P(8)), 1);
    EXPECT_EQ(list.IndexOf(P(9)), -1);
    list[1] = P(9);
    EXPECT_EQ(list.IndexOf(P(9)), 1);

    // Slots behind the count keep what they held.
    list.SetCount(1);
    // The search stops at the count, so the 9 still stored in slot 1 is not found until the count
    // is raised again.
    EXPECT_EQ(list.IndexOf(P(9)), -1);
    list.SetCount(3);
    EXPECT_EQ(list.Items(1), P(9));

    list.SetCount(40);
    // Setting the count directly allocates exactly what is asked for, not the next growth step of
    // 48.
    EXPECT_EQ(list.Capacity(), 40);
    // A capacity below the count cuts the count down with it.
    list.SetCapacity(2);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.List(), nullptr);
    EXPECT_EQ(list.Add(P(1)), 0);
}

TEST(BufList, DeletedBlocksAreReused) {
    for (bool ordered : {true, false}) {
        SCOPED_TRACE(ordered);
        TBufList list(16, ordered);
        void* a = list.Add();
        void* b = list.Add();
        void* c = list.Add();
        std::memset(a, 0xA, 16);
        list.Delete(0);
        EXPECT_EQ(Contents(list), ordered ? (std::vector<void*>{b, c}) : (std::vector<void*>{c, b}));
        // Deleting moves the block just past the last counted item instead of freeing it, so the
        // next Add returns the same address. Callers must not expect a reused block to be zeroed.
        EXPECT_EQ(list.Add(), a);
        EXPECT_EQ(static_cast<unsigned char*>(a)[15], 0xA) << "a reused block keeps its bytes";
    }
}

TEST(BufList, InsertTakesTheSpareBlock) {
    TBufList list(8, true);
    void* a = list.Add();
    void* b = list.Add();
    void* spare = list.Add();
    list.Delete(2);
    // The parked block is taken from behind the count and moved to the front, shifting a and b up
    // by one without a new allocation.
    EXPECT_EQ(list.Insert(0), spare);
    EXPECT_EQ(Contents(list), (std::vector<void*>{spare, a, b}));
    // An index equal to the count is valid and appends. Beyond it, or below 0, the result is null
    // and the list stays as it was.
    void* end = list.Insert(3);
    EXPECT_EQ(Contents(list), (std::vector<void*>{spare, a, b, end}));
    EXPECT_EQ(list.Insert(-1), nullptr);
    EXPECT_EQ(list.Insert(5), nullptr);
    EXPECT_EQ(list.Count(), 4);

    // Inserting into a full list grows it first.
    TBufList full(8);
    // 16 items fill the first growth step exactly, leaving no slot free for the insertion.
    for (int i = 0; i < 16; ++i) full.Add();
    void* first = full.Items(0);
    void* inserted = full.Insert(0);
    EXPECT_EQ(full.Capacity(), 32);
    EXPECT_EQ(full.Items(0), inserted);
    EXPECT_EQ(full.Items(1), first);
}

TEST(BufList, BlocksAreWholeZeroedAndDistinct) {
    // Size 0 is included because even empty blocks must be non-null and have different addresses.
    for (std::int32_t size : {0, 1, 24}) {
        SCOPED_TRACE(size);
        TBufList list(size);
        list.SetCount(20);
        std::vector<void*> seen;
        for (std::int32_t i = 0; i < list.Count(); ++i) {
            auto* bytes = static_cast<unsigned char*>(list.Items(i));
            ASSERT_NE(bytes, nullptr);
            for (std::int32_t k = 0; k < size; ++k) EXPECT_EQ(bytes[k], 0);
            // Filling each block after checking it makes overlaps visible: a later block sharing
            // any bytes would no longer read as zero.
            std::memset(bytes, 0xFF, static_cast<std::size_t>(size));
            for (void* other : seen) EXPECT_NE(other, bytes);
            seen.push_back(bytes);
        }
    }
}

TEST(BufList, ShrinkingCapacityAndClearFreeBlocks) {
    // Freed blocks show up under the address sanitizer as leaks or double frees if this goes wrong.
    TBufList list(32);
    list.SetCount(30);
    void* kept = list.Items(3);
    list.SetCount(10);
    // Ten items are counted, but the blocks from the earlier count of 30 are still held behind
    // them. Shrinking to 5 has to release the spare blocks as well as the counted ones that no
    // longer fit, and keep the first five in place.
    list.SetCapacity(5);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Items(3), kept);
    // Growing again must allocate blocks for items 5 to 7, since theirs were freed.
    list.SetCount(8);
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_NE(list.Items(i), nullptr);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_NE(list.Add(), nullptr);
}

} // namespace
