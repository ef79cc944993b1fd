// Bitmap files: reading (old and new headers, run-length and bit-field data), writing, the
// clipboard's packed form, and loading files by extension.
#include "render/byte_reader.h"
#include "render/dib.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("DIB is invalid");
}

// Chains of reads joined with && stop at the first one that fails, so a short or malformed header
// ends in the exception before a half-read field is used.
void Need(bool ok) {
    if (!ok) Invalid();
}

// Both header kinds are reduced to this. The short header sets neither Compression nor
// ColoursUsed, so their zero defaults make it plain data with a full colour table.
struct TBmpInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0; // positive: rows stored bottom-up
    std::int32_t BitCount = 0;
    std::uint32_t Compression = 0;
    std::uint32_t ColoursUsed = 0;
    bool OldFormat = false;
    std::uint32_t Masks[3] = {0, 0, 0};
};

// Writes 4-bit or 8-bit indices of run-length data, dropping what falls outside the image.
class TIndexWriter {
public:
    TIndexWriter(TDIB& dib, bool bottomUp) : FDib(dib), FBottomUp(bottomUp) {}
    // The y given here counts rows in file order and is flipped only after the range check. In a
    // bottom-up image 10 rows high, y = 0 lands on row 9. The 64-bit coordinates let the decoder's
    // cursor run past the edges without wrapping back inside.
    void Put(std::int64_t x, std::int64_t y, std::uint8_t v) {
        if (x < 0 || y < 0 || x >= FDib.Width() || y >= FDib.Height()) return;
        const std::int32_t row =
            FBottomUp ? FDib.Height() - 1 - static_cast<std::int32_t>(y) : static_cast<std::int32_t>(y);
        FDib.SetPixel(static_cast<std::int32_t>(x), row, v);
    }

private:
    TDIB& FDib;
    bool FBottomUp;
};

// Reads byte pairs: a nonzero first byte is a repeat count, a zero makes the second byte a command
// or a literal count. Data that ends early is not an error; decoding stops and the pixels already
// written stay.
void DecodeRle(TByteReader& in, TDIB& dib, bool bottomUp, bool fourBit) {
    TIndexWriter out(dib, bottomUp);
    std::int64_t x = 0, y = 0;
    std::uint8_t a = 0, b = 0;
    while (y < dib.Height() && in.U8(a) && in.U8(b)) {
        if (a > 0) {
            // With four bits the two nibbles alternate, high one first: a = 5, b = 0x12 gives 1,
            // 2, 1, 2, 1. A run past the right edge does not wrap to the next row, because only
            // commands change y.
            for (int i = 0; i < a; ++i, ++x) out.Put(x, y, fourBit ? ((i & 1) ? b & 0xF : b >> 4) : b);
            continue;
        }
        if (b == 0) { // end of line
            x = 0;
            ++y;
        } else if (b == 1) { // end of bitmap
            return;
        } else if (b == 2) { // delta
            std::uint8_t dx = 0, dy = 0;
            if (!in.U8(dx) || !in.U8(dy)) return;
            // The move is relative to the cursor and can only go right and onward in file order. A
            // dy that passes the last row ends the outer loop.
            x += dx;
            y += dy;
        } else { // absolute run of b values, padded to a word
            // Here b is at least 3. Five 4-bit pixels take (5 + 1) / 2 = 3 bytes, and the odd
            // count means one padding byte is skipped after them.
            const std::size_t bytes = fourBit ? (b + 1u) / 2 : b;
            if (in.Remaining() < bytes) return;
            const std::uint8_t* p = in.Here();
            for (int i = 0; i < b; ++i, ++x)
                out.Put(x, y, fourBit ? ((i & 1) ? p[i / 2] & 0xF : p[i / 2] >> 4) : p[i]);
            in.Skip(bytes);
            if (bytes & 1) in.Skip(1);
        }
    }
}

std::string UpperExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    // A dot inside a directory name does not count: "a.png/file" yields an empty string, while
    // "a/b.bmp" yields ".BMP", dot included.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

std::vector<std::uint8_t> ReadAll(std::istream& stream) {
    // Files larger than any acceptable image are refused before they are read in full.
    constexpr std::size_t kLimit = std::size_t{1} << 30;
    std::vector<std::uint8_t> data;
    char buffer[65536];
    // The last chunk is usually short, which makes read fail although bytes arrived; the gcount
    // test keeps that tail. The following read delivers nothing and ends the loop.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        data.insert(data.end(), buffer, buffer + stream.gcount());
        if (data.size() > kLimit) Invalid();
    }
    return data;
}

// Shifting fixes the byte order as low byte first on every host. 0x4D42 comes out as 0x42, 0x4D,
// the letters "BM".
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

// Everything is parsed and decoded into a separate surface that replaces this one only at the end,
// so an exception on the way leaves the current image as it was.
void TDIB::LoadBitmapData(const std::uint8_t* data, std::size_t size, bool hasFileHeader) {
    TByteReader in(data, size);
    std::uint32_t pixelOffset = 0;
    if (hasFileHeader) {
        std::uint16_t magic = 0;
        std::uint32_t fileSize = 0, reserved = 0;
        // The file size and reserved fields are read only to reach the pixel offset; they are not
        // checked against the data.
        Need(in.U16(magic) && magic == 0x4D42 && in.U32(fileSize) && in.U32(reserved) && in.U32(pixelOffset));
    }
    const std::size_t infoStart = in.Position();
    std::uint32_t headerSize = 0;
    Need(in.U32(headerSize));
    TBmpInfo info;
    if (headerSize == 12) {
        std::uint16_t w = 0, h = 0, planes = 0, bits = 0;
        Need(in.U16(w) && in.U16(h) && in.U16(planes) && in.U16(bits));
        info.OldFormat = true;
        info.Width = w;
        // The width stays unsigned but the height is taken as signed, so a stored 0xFFF6 means
        // -10, a top-down image of 10 rows.
        info.Height = static_cast<std::int16_t>(h);
        info.BitCount = bits;
    } else if (headerSize == 40) {
        std::uint16_t planes = 0, bits = 0;
        std::uint32_t imageSize = 0, clrImportant = 0;
        std::int32_t xppm = 0, yppm = 0;
        Need(in.I32(info.Width) && in.I32(info.Height) && in.U16(planes) && in.U16(bits) &&
             in.U32(info.Compression) && in.U32(imageSize) && in.I32(xppm) && in.I32(yppm) &&
             in.U32(info.ColoursUsed) && in.U32(clrImportant));
        info.BitCount = bits;
    } else {
        Invalid();
    }
    const std::int32_t bits = info.BitCount;
    const bool validDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    Need(validDepth && info.Compression <= 3);
    // Compression 1 is 8-bit run-length, 2 is 4-bit run-length and 3 is bit fields. Each is tied
    // to its depths here, so the later branches need not test the combination again.
    Need(info.Compression != 1 || bits == 8);
    Need(info.Compression != 2 || bits == 4);
    Need(info.Compression != 3 || bits == 16 || bits == 32);
    // The three masks sit between the 40-byte header and the colour table, so they must be read
    // before the table.
    if (info.Compression == 3) Need(in.U32(info.Masks[0]) && in.U32(info.Masks[1]) && in.U32(info.Masks[2]));
    // Widening before the negation matters for -2147483648, whose positive value does not fit in
    // 32 bits.
    const std::int64_t height = info.Height < 0 ? -static_cast<std::int64_t>(info.Height) : info.Height;
    Need(AcceptableSize(info.Width, height));
    const bool bottomUp = info.Height > 0;

    // Colour table: biClrUsed entries or 2^bits, never more than 256.
    std::uint32_t entries = info.ColoursUsed;
    // A zero count means a full table, such as 16 entries for 4 bits. Above 8 bits a nonzero count
    // is still read, to step over the table, but the colours are not used.
    if (entries == 0 && bits <= 8) entries = 1u << bits;
    entries = std::min<std::uint32_t>(entries, 256);
    const std::size_t entrySize = info.OldFormat ? 3 : 4;
    std::uint32_t palette[256] = {};
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t e[4] = {0, 0, 0, 0};
        for (std::size_t k = 0; k < entrySize; ++k) Need(in.U8(e[k]));
        // The first byte becomes the lowest: 0x10, 0x20, 0x30 gives 0x302010. The fourth byte of a
        // longer entry is dropped.
        palette[i] = static_cast<std::uint32_t>(e[0] | e[1] << 8 | e[2] << 16);
    }
    // The pixels start where the file header says, when that is a sensible place.
    if (hasFileHeader && pixelOffset >= in.Position() && pixelOffset < size) in.Seek(pixelOffset);
    (void)infoStart;

    const std::int32_t w = info.Width, h = static_cast<std::int32_t>(height);
    const std::int64_t srcStride = TDIBSharedImage::StrideFor(w, bits);
    // Run-length data has no size that can be worked out beforehand, so it skips the length check
    // below and the decoder does its own bounds tests.
    const bool rle = info.Compression == 1 || info.Compression == 2;
    // Plain data must be present in full before anything is allocated.
    if (!rle) Need(static_cast<std::uint64_t>(srcStride) * static_cast<std::uint64_t>(h) <= in.Remaining());

    // Bit fields that merely spell out the usual 8-8-8 layout count as plain data and are copied
    // whole, including their top byte.
    const bool masked32 = bits == 32 && info.Compression == 3 &&
                          !(info.Masks[0] == 0xFF0000 && info.Masks[1] == 0xFF00 && info.Masks[2] == 0xFF);
    TDIB out(w, h, bits, true);
    if (bits <= 8) out.SetPalette(palette, static_cast<std::int32_t>(entries ? entries : 1u << bits));
    // For 16 bits the pixels are kept as stored and the surface takes on the file's masks, instead
    // of each pixel being converted.
    if (bits == 16 && info.Compression == 3) {
        out.FImage->Format = TPixelFormat::FromMasks(info.Masks[0], info.Masks[1], info.Masks[2]);
        out.FImage->Masks = {info.Masks[0], info.Masks[1], info.Masks[2]};
        out.RefreshFields();
    }
    if (rle) {
        DecodeRle(in, out, bottomUp, info.Compression == 2);
    } else {
        for (std::int32_t y = 0; y < h; ++y) {
            const std::uint8_t* src = in.Here() + static_cast<std::int64_t>(y) * srcStride;
            std::uint8_t* dst = out.ScanLine(bottomUp ? h - 1 - y : y);
            if (!masked32) {
                // Copies the row with its padding, so the new surface's rows must have room for
                // srcStride bytes.
                std::memcpy(dst, src, static_cast<std::size_t>(srcStride));
                continue;
            }
            // Unusual 32-bit masks are unpacked into the surface's 8-8-8 layout, opaque.
            const TPixelFormat f = TPixelFormat::FromMasks(info.Masks[0], info.Masks[1], info.Masks[2]);
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint32_t v;
                // Read through memcpy because the pixel offset comes from the file and need not be
                // aligned to four bytes.
                std::memcpy(&v, src + 4 * x, 4);
                const std::uint32_t c = f.Unpack(v) | 0xFF000000u;
                std::memcpy(dst + 4 * x, &c, 4);
            }
        }
    }
    out.SetStoredPPI(96);
    ReplaceWith(out);
}

void TDIB::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
    LoadBitmapData(data, size, true);
}

// Packed data begins directly at the info header. With no stored offset, the pixels are taken to
// follow the masks and colour table at once.
void TDIB::LoadFromClipboardFormat(const std::uint8_t* data, std::size_t size) {
    LoadBitmapData(data, size, false);
}

// Consumes the stream to its end, so a bitmap embedded ahead of other data cannot be read this
// way.
void TDIB::LoadFromStream(std::istream& stream) {
    const std::vector<std::uint8_t> data = ReadAll(stream);
    LoadBitmapData(data.data(), data.size(), true);
}

// Produces header, masks, colour table and rows in the order LoadBitmapData reads them. An empty
// image gives an empty vector, which SaveToStream takes as nothing to write.
std::vector<std::uint8_t> TDIB::SaveToClipboardFormat() const {
    std::vector<std::uint8_t> out;
    if (GetEmpty()) return out;
    const TDIBSharedImage& image = *FImage;
    const std::uint32_t colours = FBitCount <= 8 ? static_cast<std::uint32_t>(image.PaletteCount) : 0;
    // The masks are written for every 16-bit image, so a reader need not assume how the bits are
    // divided.
    const bool masks = FBitCount == 16;
    // Rows are written unpadded beyond four bytes, whatever the stride of wrapped memory.
    const std::int64_t rowBytes = TDIBSharedImage::StrideFor(FWidth, FBitCount);
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * FHeight);
    out.reserve(40 + 12 + colours * 4 + imageBytes);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(FWidth));
    Put32(out, static_cast<std::uint32_t>(-FHeight)); // top-down, like the memory image
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(FBitCount));
    Put32(out, masks ? 3 : 0);
    Put32(out, imageBytes);
    // Converts pixels per inch to pixels per metre, rounded: 96 becomes 3780.
    const std::uint32_t ppm = static_cast<std::uint32_t>(FPPI * 39.37007874015748 + 0.5);
    Put32(out, ppm);
    Put32(out, ppm);
    Put32(out, colours);
    Put32(out, 0);
    if (masks) {
        Put32(out, FFormat.RMask);
        Put32(out, FFormat.GMask);
        Put32(out, FFormat.BMask);
    }
    for (std::uint32_t i = 0; i < colours; ++i) Put32(out, image.Palette[i] & 0xFFFFFF);
    const std::uint8_t* bits = FExternal ? FExternalBits : image.Bits();
    for (std::int32_t y = 0; y < FHeight; ++y) {
        // Steps by the surface's own stride but copies only rowBytes, so extra bytes between
        // wrapped rows stay out of the file.
        const std::uint8_t* row = bits + y * FStride;
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

void TDIB::SaveToStream(std::ostream& stream) const {
    const std::vector<std::uint8_t> dib = SaveToClipboardFormat();
    if (dib.empty()) return;
    const std::uint32_t colours = FBitCount <= 8 ? static_cast<std::uint32_t>(FImage->PaletteCount) : 0;
    // Must match the layout SaveToClipboardFormat produces. An 8-bit image with 256 colours has
    // its pixels at 14 + 40 + 1024 = 1078, a 16-bit one at 14 + 40 + 12 = 66.
    const std::uint32_t offset = 14 + 40 + (FBitCount == 16 ? 12 : 0) + colours * 4;
    std::vector<std::uint8_t> header;
    Put16(header, 0x4D42);
    Put32(header, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(header, 0);
    Put32(header, offset);
    stream.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    stream.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
}

void TDIB::LoadFromFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    const std::vector<std::uint8_t> data = ReadAll(file);
    const std::string ext = UpperExtension(fileName);
    // A known extension wins over the content, so PNG data named ".bmp" goes to the bitmap reader
    // and is rejected. The leading bytes decide only for other names.
    if (ext == ".PNG")
        LoadPNG(data.data(), data.size());
    else if (ext == ".TGA")
        LoadTGA(data.data(), data.size());
    else if (ext == ".BMP" || ext == ".DIB" || (data.size() >= 2 && data[0] == 'B' && data[1] == 'M'))
        LoadFromMemory(data.data(), data.size());
    else if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG", 4) == 0)
        LoadPNG(data.data(), data.size());
    else
        Invalid();
    FImage->MemoryOnly = true;
}

// Only ".PNG" in any case selects PNG; every other name gets a bitmap. Opening truncates an
// existing file before any encoding starts.
void TDIB::SaveToFile(const std::string& fileName) const {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("Cannot create file \"" + fileName + "\"");
    if (UpperExtension(fileName) == ".PNG")
        SavePNG(file);
    else
        SaveToStream(file);
    // Flushing here brings out errors still hidden by buffering, such as a full disk; the stream's
    // destructor would not report them.
    if (!file.flush()) throw std::runtime_error("Cannot write file \"" + fileName + "\"");
}
