// Fast lists without bounds checks on access and without notifications.
//
// TQuickList holds pointers it does not own. TBufList owns a heap block of a fixed size per item
// and keeps the blocks of removed items behind the count, so a list that shrinks and grows again
// (touch points, per-frame records) stops allocating once it has reached its largest size.
// Items(i) is unchecked, like an array; Delete and Insert ignore an index out of range.
#pragma once

#include <cstdint>
#include <memory>

class TCustomQuickList {
public:
    explicit TCustomQuickList(bool Ordered = false) : FOrdered(Ordered) {}
    TCustomQuickList(const TCustomQuickList&) = delete;
    TCustomQuickList& operator=(const TCustomQuickList&) = delete;

    // Slot order matters to code that walks the table: SetCapacity, SetCount, then the destructor.
    virtual void SetCapacity(std::int32_t NewCapacity);
    virtual void SetCount(std::int32_t NewCount);
    virtual ~TCustomQuickList() = default;

    std::int32_t Count() const { return FCount; }
    std::int32_t Capacity() const { return FCapacity; }
    bool Ordered() const { return FOrdered; }
    void SetOrdered(bool Ordered) { FOrdered = Ordered; }

    void* Items(std::int32_t Index) const { return FItems[Index]; }
    void* const* List() const { return FItems.get(); }

    // Ordered: the items behind Index move down by one and the removed slot goes to the end (just
    // behind the new count). Unordered: the removed slot and the last one swap places.
    void Delete(std::int32_t Index);
    std::int32_t IndexOf(const void* Item) const;
    // Count 0, then capacity 0.
    void Clear();

protected:
    // Capacity + 16 up to a capacity of 64, then capacity + capacity / 4.
    void Grow();

    std::unique_ptr<void*[]> FItems;
    std::int32_t FCount = 0;
    std::int32_t FCapacity = 0;
    bool FOrdered = false;
};

class TQuickList : public TCustomQuickList {
public:
    explicit TQuickList(bool Ordered = false) : TCustomQuickList(Ordered) {}

    // The index of the new item.
    std::int32_t Add(void* Item);
    void*& operator[](std::int32_t Index) { return FItems[Index]; }
    void* operator[](std::int32_t Index) const { return FItems[Index]; }
};

class TBufList : public TCustomQuickList {
public:
    // Blocks are BufferSize bytes, zero-filled when first allocated; a reused block keeps what it held.
    explicit TBufList(std::int32_t BufferSize, bool Ordered = false);
    ~TBufList() override;

    // Frees the blocks of the slots beyond the new capacity.
    void SetCapacity(std::int32_t NewCapacity) override;
    // Gives every slot below the new count a block.
    void SetCount(std::int32_t NewCount) override;

    std::int32_t BufferSize() const { return FBufferSize; }

    // A block for a new last item: the spare one behind the count, or a new one.
    void* Add();
    // A block at Index (0..Count), the items from Index on moving up by one; nullptr for a bad index.
    void* Insert(std::int32_t Index);

private:
    void* NewBlock() const;
    void FreeBlocks(std::int32_t From);

    std::int32_t FBufferSize;
};
