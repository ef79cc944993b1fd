/*
 * Cuts each new control's rectangle down to what is still uncovered, stores it, and shrinks the
 * caller's region by its opaque part, so later entries get only what earlier ones left over.
 */
#include "controls/base/paint_list.h"

#include "controls/base/quick_flags.h"

void TQuickPaintList::Clear() {
    FEntries.clear();
    FExclusion.reset();
}

const TQuickPaintEntry* TQuickPaintList::Add(TControl* control, TPoint offset, const TRect& rect,
                                             winsys::Region& visible, std::uint32_t flags,
                                             const TRect& opaque) {
    if (winsys::rect_empty(rect) || !visible.intersects(rect)) return nullptr;
    winsys::Region part = visible;
    part.intersect(rect);
    if (part.empty()) return nullptr;

    TQuickPaintEntry& entry = FEntries.emplace_back();
    entry.Control = control;
    entry.Offset = offset;
    entry.Bounds = part.bounds();
    entry.Flags = flags;
    // Without Rgn, Bounds alone describes the visible part. A 10 x 10 control cut to its left 6
    // columns is still one rectangle, but keeps a region because it no longer equals rect.
    if (!(part.is_rect() && part.bounds() == rect))
        entry.Rgn = std::make_unique<winsys::Region>(std::move(part));

    if (!(flags & (peWindowed | peNoOcclusion))) {
        const TRect cover = winsys::intersect_rects(opaque, rect);
        if (!winsys::rect_empty(cover)) visible.subtract(cover);
    }
    // Good only until the next Add or Clear, which may move or drop the entries.
    return &entry;
}

const TQuickPaintEntry* TQuickPaintList::Find(const TControl* control, std::uint32_t flagsMask,
                                              std::uint32_t flags) const {
    for (const TQuickPaintEntry& entry : FEntries)
        if (entry.Control == control && (entry.Flags & flagsMask) == flags) return &entry;
    return nullptr;
}
