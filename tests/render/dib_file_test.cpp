// Bitmap, PNG and Targa files: round trips, hand-made fixtures for the rarer encodings, and
// malformed input, which must raise the invalid-graphic error and nothing worse.
#include "render/dib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as bitmap and Targa files store numbers; bits above the sixteenth are dropped by
// the casts.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A bitmap file with a 40-byte header; the pixel offset is computed from what precedes it.
Bytes Bitmap(std::int32_t w, std::int32_t h, int bits, std::uint32_t compression,
             const std::vector<std::uint32_t>& palette, const Bytes& pixels,
             const std::vector<std::uint32_t>& masks = {}) {
    Bytes b;
    // For example, three masks and no palette put the pixels at 14 + 40 + 12 = 66.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + 40 + 4 * masks.size() + 4 * palette.size());
    Put16(b, 0x4D42);
    Put32(b, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    // The cast keeps the bit pattern, so a negative height, which marks rows stored top-down,
    // arrives in the file as a signed value would: -1 becomes four bytes of 0xFF.
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(bits));
    Put32(b, compression);
    Put32(b, static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(palette.size()));
    Put32(b, 0);
    // The order matters: the masks come straight after the header and the palette after them, just
    // as the offset was added up.
    for (std::uint32_t m : masks) Put32(b, m);
    for (std::uint32_t p : palette) Put32(b, p);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// The process id keeps test programs that run at the same time from using each other's files.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vx_render_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

std::unique_ptr<TDIB> Loaded(const Bytes& file) {
    auto dib = std::make_unique<TDIB>();
    dib->LoadFromMemory(file.data(), file.size());
    return dib;
}

TEST(DibBmp, RoundTripEveryDepth) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // A width of 13 makes the rows need padding to four bytes at all depths but 32: at 24 bits
        // 39 bytes become 40, at 1 bit 2 bytes become 4.
        TDIB dib(13, 5, bits);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 13; ++x) {
                // The largest value is 12 * 7 + 4 * 3 = 96. It is reduced below to fit the depth,
                // so palette indices stay valid and 16-bit pixels stay within their 15 colour
                // bits.
                const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 3);
                dib.SetPixel(x, y,
                             bits == 32   ? v * 0x01030507u
                             : bits == 24 ? v * 0x010305u
                                          : v % (bits < 16 ? 1u << bits : 32768u));
            }
        std::stringstream stream;
        dib.SaveToStream(stream);
        TDIB back;
        back.LoadFromStream(stream);
        // The size and depth must match before the loops read pixels by the original's
        // coordinates.
        ASSERT_EQ(back.Width(), 13);
        ASSERT_EQ(back.Height(), 5);
        ASSERT_EQ(back.BitCount(), bits);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 13; ++x)
                ASSERT_EQ(back.RawPixel(x, y), dib.RawPixel(x, y)) << x << "," << y;
        if (bits <= 8) {
            EXPECT_EQ(back.Palette(), dib.Palette());
        }
        // The clipboard form is the same without the file header.
        const Bytes packed = dib.SaveToClipboardFormat();
        TDIB clip;
        clip.LoadFromClipboardFormat(packed.data(), packed.size());
        // The far corner is a good witness: a wrong row length or pixel offset would shift it.
        EXPECT_EQ(clip.RawPixel(12, 4), dib.RawPixel(12, 4));
    }
}

TEST(DibBmp, BottomUpRowsAndOldHeader) {
    // 2 x 2 at 24 bits, bottom-up: the first stored row is the bottom one.
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    auto dib = Loaded(Bitmap(2, 2, 24, 0, {}, pixels));
    // Each stored row is 6 bytes of pixels and 2 of padding, and a pixel is stored blue first, so
    // 1, 2, 3 reads as 0x030201.
    EXPECT_EQ(dib->GetPixel(0, 1), 0x00030201u);
    EXPECT_EQ(dib->GetPixel(1, 0), 0x000C0B0Au);
    // Old 12-byte header with a three-byte palette.
    Bytes old;
    Put16(old, 0x4D42);
    Put32(old, 0);
    Put32(old, 0);
    // File header, 12-byte header and two palette entries of three bytes: the pixels start at byte
    // 32.
    Put32(old, 14 + 12 + 6);
    Put32(old, 12);
    // Width 3, height 1, one plane and 1 bit per pixel; in this header they are all 16-bit fields.
    Put16(old, 3);
    Put16(old, 1);
    Put16(old, 1);
    Put16(old, 1);
    // Palette entries are blue, green, red without a fourth byte, so the first one is 0x302010.
    old.insert(old.end(), {0x10, 0x20, 0x30, 0xA0, 0xB0, 0xC0});
    old.insert(old.end(), {0x40, 0, 0, 0}); // pixels 0 1 0
    auto o = Loaded(old);
    EXPECT_EQ(o->BitCount(), 1);
    EXPECT_EQ(o->GetPixel(0, 0), 0x00302010u);
    EXPECT_EQ(o->GetPixel(1, 0), 0x00C0B0A0u);
    EXPECT_EQ(o->GetPixel(2, 0), 0x00302010u);
}

TEST(DibBmp, RunLengthEncodings) {
    const std::vector<std::uint32_t> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
    // 8 bits, 5 x 3 bottom-up: run, absolute run with padding, end of line, delta, end.
    const Bytes rle8 = {3, 1, 0, 3, 2, 3, 1, 0, /*eol*/ 0, 0, /*delta 1,1*/ 0, 2, 1, 1, 2, 3, 0, 1};
    // The row is three 1s, then the literals 2, 3 and 1, of which the last falls beyond the width
    // of 5 and is dropped. The end of line goes to x 0 of the middle row, and the delta from there
    // to x 1 of the top row, where two 3s follow.
    auto a = Loaded(Bitmap(5, 3, 8, 1, palette, rle8));
    const std::uint8_t want8[3][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 2, 3}};
    // Row 0 of the file is the bottom row; the delta moves to x 1 of the top row... see below.
    EXPECT_EQ(a->RawPixel(0, 2), 1u);
    EXPECT_EQ(a->RawPixel(2, 2), 1u);
    EXPECT_EQ(a->RawPixel(3, 2), 2u);
    EXPECT_EQ(a->RawPixel(4, 2), 3u);
    // The delta jumps over the middle row, and pixels that no code writes stay 0.
    EXPECT_EQ(a->RawPixel(0, 1), want8[1][0]);
    EXPECT_EQ(a->RawPixel(1, 0), 3u) << "after the delta (1, 1) from the start of the second row";
    EXPECT_EQ(a->RawPixel(2, 0), 3u);
    EXPECT_EQ(a->RawPixel(3, 0), 0u);
    // 4 bits: a run alternates nibbles; an absolute run of 3 nibbles takes 2 bytes, padded.
    const Bytes rle4 = {5, 0x12, 0, 3, 0x30, 0x10, 0, 1};
    // Five nibbles from the run 0x12 give 1 2 1 2 1; the literals 3, 0, 1 fill the remaining three
    // pixels.
    auto b = Loaded(Bitmap(8, 1, 4, 2, palette, rle4));
    const std::uint32_t want4[8] = {1, 2, 1, 2, 1, 3, 0, 1};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b->RawPixel(x, 0), want4[x]) << x;
    // Runs past the right edge and rows past the top are dropped, not written.
    const Bytes wild = {255, 1, 0, 2, 255, 255, 9, 2, 0, 0, 0, 0, 0, 0, 200, 3};
    auto c = Loaded(Bitmap(4, 2, 8, 1, palette, wild));
    // Only the first 4 of the 255 ones fit the bottom row; the delta then leaves the image, and
    // nothing after it may touch this pixel.
    EXPECT_EQ(c->RawPixel(3, 1), 1u);
    // A stream that ends early keeps what was decoded.
    auto d = Loaded(Bitmap(4, 2, 8, 1, palette, {2, 3}));
    EXPECT_EQ(d->RawPixel(1, 1), 3u);
    EXPECT_EQ(d->RawPixel(2, 1), 0u);
}

TEST(DibBmp, BitFields) {
    // 16 bits 5-6-5: pure green full scale and a mid blue.
    const Bytes px = {0xE0, 0x07, 0x10, 0x00};
    auto g = Loaded(Bitmap(2, -1, 16, 3, {}, px, {0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(g->BitCount(), 16);
    // 0x07E0 sets all six green bits, and 63 of 63 must become a full 255.
    EXPECT_EQ(g->GetPixel(0, 0), 0x0000FF00u);
    // Five bits widen to eight by repeating the top ones: 16 * 8 + 16 / 4 = 132, or 0x84.
    EXPECT_EQ(g->GetPixel(1, 0), 0x00000084u) << "16 of 31 replicates to 132";
    // 32 bits with unusual masks become 8-8-8, opaque.
    const Bytes px32 = {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
    auto h = Loaded(Bitmap(2, -1, 32, 3, {}, px32, {0x000000FF, 0x0000FF00, 0x00FF0000}));
    // The masks are given as red, green, blue, so the byte that usually holds red counts as blue
    // here.
    EXPECT_EQ(h->GetPixel(0, 0), 0xFF0000FFu) << "third byte under a blue mask";
    // Fields wider than a byte give their top eight bits (10-10-10).
    const Bytes px10 = {0xFF, 0x00, 0xF8, 0x3F};
    auto ten = Loaded(Bitmap(1, 1, 32, 3, {}, px10, {0x3FF00000, 0x000FFC00, 0x000003FF}));
    // The pixel is 0x3FF800FF. Dropping the two low bits of each field turns 1023, 512 and 255
    // into 255, 128 and 63.
    EXPECT_EQ(ten->GetPixel(0, 0), 0xFFFF803Fu) << "red full, green 512 of 1023, blue 255 of 1023";
    // 5-5-5 default of plain 16 bits, full white.
    auto w = Loaded(Bitmap(1, 1, 16, 0, {}, {0xFF, 0x7F, 0, 0}));
    EXPECT_EQ(w->GetPixel(0, 0), 0x00FFFFFFu);
}

TEST(DibBmp, MalformedInputIsRefused) {
    // A valid file that most cases spoil in one place. The offsets they patch are 14 for the
    // header size, 18 for the width, 22 for the height, 28 for the depth, 30 for the compression
    // and 46 for the number of palette colours.
    const Bytes good = Bitmap(2, 2, 24, 0, {}, Bytes(16, 0));
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"no magic", Bytes(good.begin() + 2, good.end())},
        {"header size 64",
         [&] {
             Bytes b = good;
             b[14] = 64;
             return b;
         }()},
        {"compression 4",
         [&] {
             Bytes b = good;
             b[30] = 4;
             return b;
         }()},
        {"run length at 24 bits",
         [&] {
             Bytes b = good;
             // Compression 1 is the 8-bit run-length form and does not fit 24-bit pixels.
             b[30] = 1;
             return b;
         }()},
        {"depth 7",
         [&] {
             Bytes b = good;
             b[28] = 7;
             return b;
         }()},
        {"zero width",
         [&] {
             Bytes b = good;
             b[18] = 0;
             return b;
         }()},
        {"huge size",
         [&] {
             Bytes b = good;
             // The width field now reads 0xFFFF0002 and the height 0x007F0002, far more than the
             // 16 bytes of pixels can cover.
             b[20] = 0xFF;
             b[21] = 0xFF;
             b[24] = 0x7F;
             return b;
         }()},
        {"truncated pixels", Bytes(good.begin(), good.end() - 1)},
        {"truncated header", Bytes(good.begin(), good.begin() + 30)},
        {"truncated palette",
         [] {
             Bytes b = Bitmap(1, 1, 8, 0, {}, {});
             // The header now promises 200 colours, or 800 bytes, while the file ends right after
             // the header.
             b[46] = 200;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // A size that differs from the 2 x 2 of the files lets the last check see whether a failed
        // load replaced the image.
        TDIB dib(3, 3);
        try {
            dib.LoadFromMemory(c.file.data(), c.file.size());
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EInvalidGraphic& e) {
            // Another type of exception is not caught here and fails the test.
            EXPECT_STREQ(e.what(), "DIB is invalid") << c.name;
        }
        EXPECT_EQ(dib.Width(), 3) << c.name << ": a failed load keeps the image";
    }
}

TEST(DibBmp, WrappedMemoryIsSavedWithoutItsPadding) {
    // Three rows of four pixels, of which only the first two belong to the image; the other two
    // are padding.
    std::uint32_t memory[4 * 3] = {};
    memory[1] = 0xFF010203;
    memory[4 + 1] = 0xFF040506;
    auto wrapped = TDIB::CreateOver(memory, 2, 3, 16, 32);
    const Bytes packed = wrapped->SaveToClipboardFormat();
    // Two pixels of 4 bytes in three rows make 24 bytes after the header; with the padding there
    // would be 48.
    ASSERT_EQ(packed.size(), 40u + 2 * 4 * 3);
    // The image size sits at byte 34 of a bitmap file, so at byte 20 here, where the 14-byte file
    // header is left out.
    const std::uint32_t sizeImage = packed[20] | packed[21] << 8 | packed[22] << 16 | packed[23] << 24;
    EXPECT_EQ(sizeImage, 2u * 4 * 3) << "the header counts the bytes that follow";
    TDIB back;
    back.LoadFromClipboardFormat(packed.data(), packed.size());
    EXPECT_EQ(back.GetPixel(1, 0), 0xFF010203u);
    EXPECT_EQ(back.GetPixel(1, 1), 0xFF040506u);
}

TEST(DibPng, RoundTripKeepsAlphaAndDensity) {
    TDIB dib(5, 3);
    dib.FillRectAlpha(dib.Bounds(), 0x80402010); // premultiplied half alpha
    dib.SetPixel(4, 2, 0xFFFFFFFF);
    dib.SetPixel(0, 0, 0);
    dib.SetStoredPPI(144);
    const std::string path = TempPath("rt.png");
    dib.SaveToFile(path);
    TDIB back;
    back.LoadFromFile(path);
    // The file is removed before the checks, so a failed one leaves nothing behind.
    std::filesystem::remove(path);
    EXPECT_EQ(back.BitCount(), 32);
    EXPECT_EQ(back.PPI(), 144);
    EXPECT_TRUE(back.MemoryOnly());
    // Fully opaque and fully transparent pixels lose nothing to the conversion, so they are
    // compared exactly.
    EXPECT_EQ(back.GetPixel(4, 2), 0xFFFFFFFFu);
    EXPECT_EQ(back.GetPixel(0, 0), 0u);
    // Straight in the file, premultiplied again on load: within one step of the original.
    const TPixelColor p = back.GetPixel(2, 1);
    EXPECT_EQ(p >> 24, 0x80u);
    // Colours are divided by alpha on saving and multiplied on loading, each time rounded to whole
    // numbers: 0x40 becomes 127.5, so 127 or 128, and returns as 64.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<int>((p >> (8 * i)) & 0xFF),
                    static_cast<int>((0x80402010u >> (8 * i)) & 0xFF), 1);
}

TEST(DibPng, OpaqueImagesAreFlattenedAndLowDensityIsRaised) {
    TDIB dib(4, 2, 24);
    dib.FillRectAlpha(dib.Bounds(), 0x00123456);
    dib.SetStoredPPI(72);
    std::stringstream stream;
    dib.SavePNG(stream);
    const std::string data = stream.str();
    TDIB back;
    back.LoadPNG(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // An image without transparency comes back at 24 bits, not 32.
    EXPECT_EQ(back.BitCount(), 24);
    EXPECT_EQ(back.GetPixel(3, 1), 0x00123456u);
    // The stored 72 is below the lowest density a load reports, which is 96.
    EXPECT_EQ(back.PPI(), 96);
    // Without premultiplication on load the file's straight alpha arrives unchanged.
    TDIB straight(1, 1);
    // Switched off on both the saving and the loading surface. Red 255 over alpha 128 cannot be a
    // premultiplied colour, so any scaling on the way would change it.
    straight.SetPremultiplyOnLoad(false);
    straight.SetPixel(0, 0, 0x80FF0000);
    std::stringstream s2;
    straight.SavePNG(s2);
    const std::string d2 = s2.str();
    TDIB raw;
    raw.SetPremultiplyOnLoad(false);
    raw.LoadPNG(reinterpret_cast<const std::uint8_t*>(d2.data()), d2.size());
    EXPECT_EQ(raw.GetPixel(0, 0), 0x80FF0000u);
    // A correct signature followed by a header chunk that breaks off inside its name.
    const Bytes junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'};
    EXPECT_THROW(raw.LoadPNG(junk.data(), junk.size()), EInvalidGraphic);
    // A chunk that claims more bytes than the file has is refused before anything is allocated.
    std::string lying = d2;
    // 8 bytes of signature plus 25 for the header chunk: length, name, 13 bytes of data and
    // checksum.
    const std::size_t afterHeader = 33;
    // The first four bytes claim a length of about 1.87 billion. The count 12 is needed because
    // the text contains zero bytes, where a plain C string would end.
    lying.insert(afterHeader, std::string("\x6f\x6d\x48\x59sPLT\0\0\0\0", 12));
    EXPECT_THROW(raw.LoadPNG(reinterpret_cast<const std::uint8_t*>(lying.data()), lying.size()),
                 EInvalidGraphic);
}

Bytes Targa(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t bits, std::uint8_t descriptor,
            const Bytes& pixels, std::uint8_t idLength = 0) {
    // With the fields added below this makes the 18-byte header; the first byte says how many
    // identification bytes lie between it and the pixels.
    Bytes b = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, w);
    Put16(b, h);
    b.push_back(bits);
    b.push_back(descriptor);
    b.insert(b.end(), idLength, 'x');
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

TEST(DibTga, TrueColourRowsAndTypes) {
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TDIB bottomUp;
    // The three identification bytes must be skipped, or the colours would come out shifted.
    // Unlike bitmap rows, these 6-byte rows have no padding.
    const Bytes a = Targa(2, 2, 2, 24, 0, px, 3);
    bottomUp.LoadTGA(a.data(), a.size());
    EXPECT_EQ(bottomUp.BitCount(), 24);
    EXPECT_EQ(bottomUp.GetPixel(0, 1), 0x00030201u) << "first stored row is the bottom row";
    EXPECT_EQ(bottomUp.GetPixel(1, 0), 0x000C0B0Au);
    TDIB topDown;
    // Bit 0x20 of the descriptor says that the first stored row is the top one.
    const Bytes b = Targa(2, 2, 2, 24, 0x20, px);
    topDown.LoadTGA(b.data(), b.size());
    EXPECT_EQ(topDown.GetPixel(0, 0), 0x00030201u);
    TDIB rgba;
    const Bytes c = Targa(2, 1, 1, 32, 0, {1, 2, 3, 4});
    rgba.LoadTGA(c.data(), c.size());
    // At 32 bits the fourth byte is the alpha.
    EXPECT_EQ(rgba.GetPixel(0, 0), 0x04030201u);
    TDIB other;
    const Bytes d = Targa(10, 7, 3, 32, 0, {});
    other.LoadTGA(d.data(), d.size());
    EXPECT_EQ(other.Width(), 7) << "run-length files give the size without pixels";
    EXPECT_EQ(other.GetPixel(6, 2), 0u);
    // In turn: one pixel byte short of the 12 needed, 8 bits in a true-colour file, a width of
    // zero, and a file shorter than the header.
    for (const Bytes& bad : {Targa(2, 2, 2, 24, 0, Bytes(11, 0)), Targa(2, 2, 2, 8, 0, Bytes(4, 0)),
                             Targa(2, 0, 2, 24, 0, {}), Bytes(10, 0)}) {
        TDIB dib;
        EXPECT_THROW(dib.LoadTGA(bad.data(), bad.size()), EInvalidGraphic);
    }
}

TEST(DibFile, ExtensionsAndMissingFiles) {
    TDIB dib(3, 2);
    dib.FillRectAlpha(dib.Bounds(), 0xFF00FF00);
    // The mixed case checks that the extension is recognised whatever its capitals.
    const std::string bmp = TempPath("x.Bmp");
    dib.SaveToFile(bmp);
    TDIB back;
    back.LoadFromFile(bmp);
    std::filesystem::remove(bmp);
    EXPECT_EQ(back.GetPixel(2, 1), 0xFF00FF00u);
    EXPECT_TRUE(back.MemoryOnly());
    // A file that cannot be opened is reported as a runtime error; one that opens but is no known
    // image, as below, as an invalid graphic.
    EXPECT_THROW(back.LoadFromFile(TempPath("missing.png")), std::runtime_error);
    const std::string odd = TempPath("x.xyz");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(odd) << "not an image";
    EXPECT_THROW(back.LoadFromFile(odd), EInvalidGraphic);
    std::filesystem::remove(odd);
}

} // namespace
