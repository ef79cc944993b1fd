// A short hostile PNG file must not make the reader allocate what its chunks claim: a chunk
// header at the very end with a length of gigabytes, or a compressed chunk that inflates far
// beyond anything the surface uses. The largest single allocation during each load is watched
// (through the sanitizer's allocation hook where there is one, else by wrapping malloc).
#include "render/dib.h"
#include "tests/render/png_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_WATCH_WITH_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_WATCH_WITH_SANITIZER 1
#endif

namespace {

std::atomic<bool> gWatching{false};
std::atomic<std::size_t> gLargest{0};

void Note(std::size_t size) {
    if (!gWatching.load(std::memory_order_relaxed)) return;
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {}
}

} // namespace

#ifdef VX_WATCH_WITH_SANITIZER
#include <sanitizer/allocator_interface.h>
namespace {
void OnMalloc(const volatile void*, std::size_t size) {
    Note(size);
}
void OnFree(const volatile void*) {}
const int gHooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
} // namespace
#else
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    Note(size);
    return __libc_malloc(size);
}
#endif

namespace {

using namespace pngbuilder;

// The largest allocation made while loading; whether the load succeeded does not matter.
std::size_t LargestAllocationLoading(const Bytes& file) {
    gLargest = 0;
    gWatching = true;
    TDIB dib;
    try {
        dib.LoadPNG(file.data(), file.size());
    } catch (const EInvalidGraphic&) {}
    gWatching = false;
    return gLargest;
}

TEST(DibPngMemory, HostileChunkLengthsAllocateNothingLarge) {
    const Bytes image = Png(1, 8, 2, {1, 2, 3});
    const Bytes headerOnly(image.begin(), image.begin() + 8 + 25); // signature and IHDR
    auto claiming = [&](std::uint32_t length, std::size_t bytesOfHeader) {
        Bytes b = headerOnly;
        Bytes header;
        PutBig32(header, length);
        header.insert(header.end(), {'t', 'E', 'X', 't', 'x', 'x', 'x', 'x'});
        b.insert(b.end(), header.begin(), header.begin() + static_cast<std::ptrdiff_t>(bytesOfHeader));
        return b;
    };
    Bytes inflating = Png(1, 8, 2, {1, 2, 3}, {{"zTXt", {}}});
    {
        // 64 MiB of text in a few kilobytes.
        const std::vector<std::uint8_t> text(64u << 20, 'a');
        uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
        Bytes packed(packedSize);
        compress2(packed.data(), &packedSize, text.data(), static_cast<uLong>(text.size()), 9);
        packed.resize(packedSize);
        Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        data.insert(data.end(), packed.begin(), packed.end());
        inflating = Png(1, 8, 2, {1, 2, 3}, {{"zTXt", data}});
    }
    struct Case {
        const char* Name;
        Bytes File;
    };
    const Case cases[] = {
        {"last chunk header without its checksum", claiming(0x7FFFFFF0u, 8)},
        {"last chunk header and a few bytes", claiming(0x48444154u, 10)},
        {"text inflating to 64 MiB", inflating},
    };
    for (const Case& c : cases) EXPECT_LT(LargestAllocationLoading(c.File), 4u << 20) << c.Name;
    // The watch itself sees the surface of a large image.
    Bytes wide = Png(4096, 8, 6, Bytes(4096 * 4, 7));
    EXPECT_GE(LargestAllocationLoading(wide), 4096u * 4);
}

} // namespace
