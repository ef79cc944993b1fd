// The paint list of a windowed quick control: for every descendant the control paints, the part
// of it that is really visible once everything in front of it has been taken away.
//
// Entries are kept front to back. The list is built by the paint-root code (paint_root.cpp):
// Clear, then Add from the front-most control to the back-most, each Add cutting what the new
// entry covers out of the region that is still visible. Painting walks the entries back to
// front; invalidation looks a control's entry up to learn what of it can be seen.
#pragma once

#include "util/geometry.h"
#include "winsys/region.h"

#include <cstdint>
#include <memory>
#include <vector>

class TControl;

struct TQuickPaintEntry {
    TControl* Control = nullptr;         // not owned
    TPoint Offset;                       // the control's origin in the owner's coordinates
    TRect Bounds;                        // bounding box of the visible part, owner's coordinates
    std::unique_ptr<winsys::Region> Rgn; // the visible part, when it is not exactly the rectangle
    std::uint32_t Flags = 0;             // pe* bits
};

class TQuickPaintList {
public:
    TQuickPaintList() = default;

    bool Valid() const { return FValid != 0; }
    void SetValid(bool valid) { FValid = valid ? 1 : 0; }
    // While locked the list is not used for invalidation (whole rectangles are invalidated).
    std::uint16_t LockCount() const { return FLockCount; }
    void Lock() { ++FLockCount; }
    void Unlock() {
        if (FLockCount > 0) --FLockCount;
    }

    // What of the owner the root may paint at all (minus foreign child windows); none when the
    // whole rectangle may be painted.
    const winsys::Region* Exclusion() const { return FExclusion.get(); }
    winsys::Region* Exclusion() { return FExclusion.get(); }
    void SetExclusion(std::unique_ptr<winsys::Region> region) { FExclusion = std::move(region); }

    int Count() const { return static_cast<int>(FEntries.size()); }
    const TQuickPaintEntry& Items(int index) const { return FEntries[static_cast<std::size_t>(index)]; }
    const std::vector<TQuickPaintEntry>& Entries() const { return FEntries; }

    // Drops every entry and the exclusion region.
    void Clear();

    // Adds control with its rectangle (owner's coordinates) if any of it lies in `visible`, and
    // unless the flags contain peWindowed or peNoOcclusion removes `opaque` (owner's coordinates;
    // clipped to the rectangle here) from `visible`. Returns the new entry, or nullptr.
    const TQuickPaintEntry* Add(TControl* control, TPoint offset, const TRect& rect, winsys::Region& visible,
                                std::uint32_t flags, const TRect& opaque);

    // The entry of a control (the first one: an overlay entry comes before the background).
    const TQuickPaintEntry* Find(const TControl* control, std::uint32_t flagsMask = 0,
                                 std::uint32_t flags = 0) const;

private:
    std::vector<TQuickPaintEntry> FEntries;
    std::unique_ptr<winsys::Region> FExclusion;
    std::uint8_t FValid = 0;
    std::uint16_t FLockCount = 0;
};
