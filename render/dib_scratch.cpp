// The pool of scratch surfaces for temporary drawing. A surface is free while the left edge of
// its clip holds the largest 32-bit integer; the pool owns every surface it lends. Each freeing
// of the whole pool starts a new generation, so that a lease from before returns nothing.
#include "render/dib.h"

#include <limits>
#include <memory>
#include <vector>

struct TDIBScratchPool {
    struct TEntry {
        std::unique_ptr<TDIB> Surface;
        bool MemoryOnly = false;
    };
    std::vector<TEntry> Entries;
    std::uint64_t Generation = 0;

    static TDIBScratchPool& Instance() {
        static TDIBScratchPool pool;
        return pool;
    }
    static bool IsFree(const TDIB& dib) { return dib.FClip.Left == std::numeric_limits<std::int32_t>::max(); }
    static void MarkFree(TDIB& dib) { dib.FClip.Left = std::numeric_limits<std::int32_t>::max(); }

    TDIB* Take(std::int32_t width, std::int32_t height, bool memoryOnly) {
        for (TEntry& e : Entries) {
            TDIB& dib = *e.Surface;
            // A memory-only request never takes a surface that blits to windows.
            if (!IsFree(dib) || (memoryOnly && !e.MemoryOnly)) continue;
            if (dib.GetEmpty() || dib.Width() < width || dib.Height() < height ||
                e.MemoryOnly != memoryOnly) {
                dib.FExternal = false;
                dib.AttachImage(TDIB::NewImage(width, height, 32, memoryOnly));
                e.MemoryOnly = memoryOnly;
            }
            Prepare(dib, width, height);
            return &dib;
        }
        Entries.push_back({std::make_unique<TDIB>(width, height, 32, memoryOnly), memoryOnly});
        return Entries.back().Surface.get();
    }

    static void Prepare(TDIB& dib, std::int32_t width, std::int32_t height) {
        // Drawing starts from the image corner again whatever the last user did.
        dib.FClip = TRect{0, 0, 0, 0};
        dib.MoveOrigin(-dib.FOriginX, -dib.FOriginY);
        dib.SetPixelMode(pmCopy);
        dib.SetClip(TRect{0, 0, width, height});
    }

    void Release(TDIB* dib, std::uint64_t generation) {
        if (generation != Generation) return;
        for (TEntry& e : Entries) {
            if (e.Surface.get() != dib) continue;
            if (e.MemoryOnly) dib->AttachImage(TDIB::EmptyImage());
            MarkFree(*dib);
            return;
        }
    }
};

TScratchLease TDIB::ScratchSurface(std::int32_t width, std::int32_t height, bool memoryOnly) {
    if (width < 1 || height < 1) throw EInvalidGraphic("Invalid DIB");
    TDIBScratchPool& pool = TDIBScratchPool::Instance();
    try {
        return TScratchLease(pool.Take(width, height, memoryOnly), pool.Generation);
    } catch (const EOutOfResources&) {
        throw EInvalidGraphic("Invalid DIB");
    }
}

void TScratchLease::Release() noexcept {
    if (FSurface) TDIBScratchPool::Instance().Release(FSurface, FGeneration);
    FSurface = nullptr;
}

void TDIB::FreeScratchPool() {
    TDIBScratchPool& pool = TDIBScratchPool::Instance();
    pool.Entries.clear();
    ++pool.Generation;
}

std::size_t TDIB::ScratchPoolSize() {
    return TDIBScratchPool::Instance().Entries.size();
}
