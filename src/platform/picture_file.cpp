#include "platform/picture_file.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/file_error.h"
#include "platform/messages.h"

namespace docx {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr double kInchesPerMetre = 0.0254;
// Far above a page picture (4010 x 7010 pixels at 24 bits is 84 MB).
constexpr std::uintmax_t kMaxPictureFileBytes = 512u << 20;

[[noreturn]] void unreadable() { throw FileError(msg::kPictureUnreadable); }

// Little- and big-endian reads that refuse to run past the end.
std::uint32_t readLe(std::string_view bytes, size_t at, int size) {
    if (at + size > bytes.size()) unreadable();
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
std::uint32_t readBe32(std::string_view bytes, size_t at) {
    if (at + 4 > bytes.size()) unreadable();
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void checkSides(long long width, long long height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        unreadable();
}

double dpiOf(std::uint32_t pixelsPerMetre) {
    return pixelsPerMetre > 0 ? pixelsPerMetre * kInchesPerMetre : 96.0;
}

// Size and resolution from the IHDR and pHYs chunks.
Picture describePng(std::string bytes) {
    Picture picture;
    size_t at = kPngSignature.size();
    if (readBe32(bytes, at) != 13 || bytes.compare(at + 4, 4, "IHDR") != 0) unreadable();
    const std::uint32_t width = readBe32(bytes, at + 8), height = readBe32(bytes, at + 12);
    checkSides(width, height);
    picture.widthPx = static_cast<int>(width);
    picture.heightPx = static_cast<int>(height);
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = readBe32(bytes, at);
        const std::string_view type = std::string_view(bytes).substr(at + 4, 4);
        if (length > bytes.size() - at - 8) unreadable();
        if (type == "pHYs" && length == 9 && bytes[at + 16] == 1) {
            picture.dpiX = dpiOf(readBe32(bytes, at + 8));
            picture.dpiY = dpiOf(readBe32(bytes, at + 12));
        }
        if (type == "IDAT" || type == "IEND") break;
        at += 12 + length;
    }
    picture.png = std::move(bytes);
    return picture;
}

void appendBe32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendBe32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out += type;
    out += data;
    const auto* crcBytes = reinterpret_cast<const Bytef*>(out.data() + start);
    appendBe32(
        out, static_cast<std::uint32_t>(crc32(0, crcBytes, static_cast<uInt>(out.size() - start))));
}

struct Raster {
    int width = 0, height = 0;
    int bitDepth = 8;
    int colourType = 2;   // 2 RGB, 3 palette
    std::string palette;  // RGB triples (colour type 3)
    std::string rows;     // each row: filter byte 0, then the packed samples
    std::uint32_t ppmX = 0, ppmY = 0;
};

std::string encodePng(const Raster& raster) {
    std::string out(kPngSignature);
    std::string header;
    appendBe32(header, static_cast<std::uint32_t>(raster.width));
    appendBe32(header, static_cast<std::uint32_t>(raster.height));
    header += static_cast<char>(raster.bitDepth);
    header += static_cast<char>(raster.colourType);
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    appendChunk(out, "IHDR", header);
    if (raster.ppmX > 0 && raster.ppmY > 0) {
        std::string phys;
        appendBe32(phys, raster.ppmX);
        appendBe32(phys, raster.ppmY);
        phys += '\1';  // per metre
        appendChunk(out, "pHYs", phys);
    }
    if (raster.colourType == 3) appendChunk(out, "PLTE", raster.palette);
    uLongf packedSize = compressBound(static_cast<uLong>(raster.rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raster.rows.data()),
                  static_cast<uLong>(raster.rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        unreadable();
    packed.resize(packedSize);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

// An uncompressed BMP as a PNG: palette pictures keep their bit depth and
// palette, 24- and 32-bit pictures become 8-bit RGB.
Picture convertBmp(std::string_view bytes) {
    constexpr size_t kFileHeader = 14;
    const std::uint32_t pixelOffset = readLe(bytes, 10, 4);
    const std::uint32_t infoSize = readLe(bytes, kFileHeader, 4);
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        unreadable();
    const auto width = static_cast<std::int32_t>(readLe(bytes, 18, 4));
    const auto signedHeight = static_cast<std::int32_t>(readLe(bytes, 22, 4));
    const int bits = static_cast<int>(readLe(bytes, 28, 2));
    const std::uint32_t compression = readLe(bytes, 30, 4);
    const bool topDown = signedHeight < 0;
    const long long height = topDown ? -static_cast<long long>(signedHeight) : signedHeight;
    checkSides(width, height);
    if (compression != 0) unreadable();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) unreadable();

    Raster raster;
    raster.width = width;
    raster.height = static_cast<int>(height);
    raster.ppmX = readLe(bytes, 38, 4);
    raster.ppmY = readLe(bytes, 42, 4);
    if (static_cast<std::int32_t>(raster.ppmX) < 0 || static_cast<std::int32_t>(raster.ppmY) < 0)
        raster.ppmX = raster.ppmY = 0;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        std::uint32_t used = readLe(bytes, 46, 4);
        if (used == 0 || used > full) used = full;
        const size_t paletteAt = kFileHeader + infoSize;
        if (paletteAt + 4 * used > bytes.size()) unreadable();
        raster.colourType = 3;
        raster.bitDepth = bits;
        // Every index a row can hold gets an entry (black past the file's).
        raster.palette.assign(3 * full, '\0');
        for (std::uint32_t i = 0; i < used; ++i) {
            for (int c = 0; c < 3; ++c)
                raster.palette[3 * i + c] = bytes[paletteAt + 4 * i + 2 - c];
        }
    }
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixelOffset > bytes.size() || stride * height > bytes.size() - pixelOffset) unreadable();

    const size_t packedRow =
        bits <= 8 ? (static_cast<size_t>(width) * bits + 7) / 8 : static_cast<size_t>(width) * 3;
    raster.rows.reserve((packedRow + 1) * height);
    for (long long y = 0; y < height; ++y) {
        const long long source = topDown ? y : height - 1 - y;
        const std::string_view row = bytes.substr(pixelOffset + source * stride, stride);
        raster.rows += '\0';
        if (bits <= 8) {
            raster.rows += row.substr(0, packedRow);
            continue;
        }
        const int step = bits / 8;
        for (int x = 0; x < width; ++x) {
            for (int c = 2; c >= 0; --c) raster.rows += row[static_cast<size_t>(x) * step + c];
        }
    }
    Picture picture;
    picture.widthPx = raster.width;
    picture.heightPx = raster.height;
    picture.dpiX = dpiOf(raster.ppmX);
    picture.dpiY = dpiOf(raster.ppmY);
    picture.png = encodePng(raster);
    return picture;
}

}  // namespace

Picture pictureFromBytes(std::string bytes) {
    if (bytes.starts_with(kPngSignature)) return describePng(std::move(bytes));
    if (bytes.starts_with("BM")) return convertBmp(bytes);
    unreadable();
}

Picture loadPictureFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxPictureFileBytes) unreadable();
    std::ifstream file(path, std::ios::binary);
    if (!file) unreadable();
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) unreadable();
    return pictureFromBytes(std::move(bytes));
}

}  // namespace docx
