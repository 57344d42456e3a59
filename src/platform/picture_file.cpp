/*
 * Turns picture bytes or pixels in memory into a Picture, and reads the sides of a BMP or EMF from
 * its header alone. pictureFromBytes chooses by the first bytes: PNG and EMF data is measured and
 * kept, BMP data is rebuilt as a PNG. Both the BMP path and pictureFromPixels fill a Raster and
 * hand encodePng a callback, from which deflateRows pulls the rows in order, top to bottom. The
 * callbacks reuse one buffer, so a row's view holds only until the next call. Bad data ends in
 * unreadablePicture, whereas readPictureHeader answers with a default header.
 */
#include "platform/picture_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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

[[noreturn]] void unreadablePicture() { throw FileError(msg::kPictureUnreadable); }

// Little- and big-endian reads that refuse to run past the end.
std::uint32_t readLe(std::string_view bytes, size_t at, int size) {
    // `size` is at most 4, as the result has 32 bits. The loop below starts at the last byte, the
    // highest: 28 00 00 00 gives 0x28, or 40.
    if (at + size > bytes.size()) unreadablePicture();
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
std::uint32_t readBe32(std::string_view bytes, size_t at) {
    if (at + 4 > bytes.size()) unreadablePicture();
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The sides come as long long so that an unsigned PNG width or a negated BMP height arrives
// unwrapped. Once they pass, the callers' casts to int lose nothing.
void checkSides(long long width, long long height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        unreadablePicture();
}

// 3780 pixels per metre give 3780 * 0.0254 = 96.012 dpi; 0 means that no resolution is known.
double dpiOf(std::uint32_t pixelsPerMetre) {
    return pixelsPerMetre > 0 ? pixelsPerMetre * kInchesPerMetre : 96.0;
}

// Size and resolution from the IHDR and pHYs chunks.
Picture describePng(std::string bytes) {
    Picture picture;
    size_t at = kPngSignature.size();
    // readBe32 must run first: it refuses data that ends before `at` + 4, a position at which
    // compare would throw an exception of another type.
    if (readBe32(bytes, at) != 13 || bytes.compare(at + 4, 4, "IHDR") != 0) unreadablePicture();
    const std::uint32_t width = readBe32(bytes, at + 8), height = readBe32(bytes, at + 12);
    checkSides(width, height);
    picture.widthPx = static_cast<int>(width);
    picture.heightPx = static_cast<int>(height);
    // The walk starts at IHDR again, which has `at` unchanged, and needs 8 bytes for a chunk's
    // length and type.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = readBe32(bytes, at);
        const std::string_view type = std::string_view(bytes).substr(at + 4, 4);
        // The loop condition keeps this subtraction from wrapping, and comparing this way round
        // avoids a sum with a length taken from the file.
        if (length > bytes.size() - at - 8) unreadablePicture();
        // The ninth data byte is the unit, 1 for the metre. With another unit the two numbers give
        // just the pixels' proportions, so the 96 dpi stay.
        if (type == "pHYs" && length == 9 && bytes[at + 16] == 1) {
            picture.dpiX = dpiOf(readBe32(bytes, at + 8));
            picture.dpiY = dpiOf(readBe32(bytes, at + 12));
        }
        // pHYs has to come before the first IDAT, so nothing of use follows.
        if (type == "IDAT" || type == "IEND") break;
        // The 12 bytes are length, type and checksum: from IHDR at 8 with its 13 data bytes the
        // walk goes on at 33.
        at += 12 + length;
    }
    picture.bytes = std::move(bytes);
    return picture;
}

// An enhanced metafile starts with its header record: type 1, the bounds in
// pixels, the frame in 0.01 mm, the signature " EMF" and the file's size.
constexpr std::uint32_t kEmfHeaderType = 1;
// Read as little-endian, the bytes 20 45 4D 46 (" EMF") give this number.
constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr size_t kEmfHeaderBytes = 88;

bool isEmf(std::string_view bytes) {
    // The length is tested first so that short data counts as no EMF instead of making readLe
    // throw.
    return bytes.size() >= kEmfHeaderBytes && readLe(bytes, 0, 4) == kEmfHeaderType &&
           readLe(bytes, 40, 4) == kEmfSignature;
}

Picture describeEmf(std::string bytes) {
    // Bounds and frame are signed and may start below 0; as long long, the difference of two
    // 32-bit values cannot overflow.
    const auto at = [&](size_t offset) {
        return static_cast<long long>(static_cast<std::int32_t>(readLe(bytes, offset, 4)));
    };
    if (readLe(bytes, 48, 4) > bytes.size()) unreadablePicture();  // cut short
    // The bounds include both edges, so 0 to 99 makes 100 pixels.
    const long long width = at(16) - at(8) + 1, height = at(20) - at(12) + 1;
    const long long frameWidth = at(32) - at(24), frameHeight = at(36) - at(28);  // 0.01 mm
    checkSides(width, height);
    if (frameWidth <= 0 || frameHeight <= 0) unreadablePicture();
    Picture picture;
    picture.format = PictureFormat::Emf;
    picture.widthPx = static_cast<int>(width);
    picture.heightPx = static_cast<int>(height);
    // An inch has 2540 hundredths of a millimetre: 1000 pixels across a frame of 25400 give 1000 *
    // 2540 / 25400 = 100 dpi.
    picture.dpiX = static_cast<double>(width) * 2540.0 / static_cast<double>(frameWidth);
    picture.dpiY = static_cast<double>(height) * 2540.0 / static_cast<double>(frameHeight);
    picture.bytes = std::move(bytes);
    return picture;
}

std::int32_t readSigned32(std::string_view bytes, size_t at) {
    return static_cast<std::int32_t>(readLe(bytes, at, 4));
}

// The 14-byte file header and the info header of an uncompressed BMP of
// `size` bytes, whose rows must fit in the bytes after its pixel offset.
PictureHeader bmpHeader(std::string_view head, std::uintmax_t size) {
    const std::uint32_t pixelOffset = readLe(head, 10, 4);
    const std::int32_t width = readSigned32(head, 18);
    const std::int32_t height = readSigned32(head, 22);
    const int bits = static_cast<int>(readLe(head, 28, 2));
    // The last condition also keeps `size - pixelOffset` below from wrapping.
    const bool known = readLe(head, 2, 4) == size && readLe(head, 26, 2) == 1 &&
                       readLe(head, 30, 4) == 0 && pixelOffset <= size;
    // The range is checked before the height is negated further down, since the lowest 32-bit
    // value has no positive counterpart.
    if (!known || width < 1 || width > kMaxPictureSide || height == 0 ||
        height < -kMaxPictureSide || height > kMaxPictureSide)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
    // BMP rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // 16 bytes.
    const std::uintmax_t stride = (static_cast<std::uintmax_t>(width) * bits + 31) / 32 * 4;
    const std::uintmax_t rows = static_cast<std::uintmax_t>(height < 0 ? -height : height);
    if (stride * rows > size - pixelOffset) return {};
    return {PictureHeader::Kind::Bmp, width, height, bits};
}

// An EMF's header record: the size it gives for the whole file must be the
// file's, and its bounds (inclusive, in pixels) give the picture's sides.
PictureHeader emfHeader(std::string_view head, std::uintmax_t size) {
    const long long width =
        static_cast<long long>(readSigned32(head, 16)) - readSigned32(head, 8) + 1;
    const long long height =
        static_cast<long long>(readSigned32(head, 20)) - readSigned32(head, 12) + 1;
    // The size must match exactly here, while describeEmf accepts extra bytes after the metafile.
    if (readLe(head, 48, 4) != size || width < 1 || height < 1 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        return {};
    return {PictureHeader::Kind::Emf, static_cast<int>(width), static_cast<int>(height), 0};
}

void appendBe32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendBe32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is taken after the length
    // is written.
    const size_t start = out.size();
    out += type;
    out += data;
    // The pointer is taken after the appends, which may move the string's buffer.
    const auto* crcBytes = reinterpret_cast<const Bytef*>(out.data() + start);
    appendBe32(
        out, static_cast<std::uint32_t>(crc32(0, crcBytes, static_cast<uInt>(out.size() - start))));
}

// A picture's PNG header fields; its rows come one by one, each its filter
// byte and then its packed samples.
struct Raster {
    int width = 0, height = 0;
    int bitDepth = 8;
    int colourType = 2;   // 0 grey, 2 RGB, 3 palette
    std::string palette;  // RGB triples (colour type 3)
    std::uint32_t ppmX = 0, ppmY = 0;
    int level = Z_DEFAULT_COMPRESSION;
};
using RowSource = std::function<std::string_view(int row)>;

// The rows deflated as they come, so that no more than one is held.
std::string deflateRows(const Raster& raster, const RowSource& rowAt) {
    z_stream stream{};
    if (deflateInit(&stream, raster.level) != Z_OK) unreadablePicture();
    std::string packed;
    size_t used = 0;
    int result = Z_OK;
    for (int row = 0; row < raster.height && result == Z_OK; ++row) {
        const std::string_view bytes = rowAt(row);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        // The last row carries Z_FINISH, without which the stream would never end. A height of 0
        // would send none and be refused after the loop; the callers' checkSides rules it out.
        const int flush = row + 1 == raster.height ? Z_FINISH : Z_NO_FLUSH;
        // A row is done when its input is used up and the output was not filled to the brim. On
        // the last row the loop goes on until deflate reports the end of the stream.
        do {
            // The buffer starts at 64 KB and doubles. next_out is set anew on each pass because
            // resize may move the data.
            if (used == packed.size()) packed.resize(std::max<size_t>(packed.size() * 2, 1 << 16));
            stream.next_out = reinterpret_cast<Bytef*>(packed.data() + used);
            stream.avail_out = static_cast<uInt>(packed.size() - used);
            result = deflate(&stream, flush);
            if (result == Z_BUF_ERROR) result = Z_OK;  // no progress this time; room follows
            used = packed.size() - stream.avail_out;
        } while (result == Z_OK &&
                 (stream.avail_out == 0 || stream.avail_in > 0 || flush == Z_FINISH));
    }
    // The stream is released before the result is judged, so that a failed deflate does not leak
    // it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) unreadablePicture();
    packed.resize(used);
    return packed;
}

Picture encodePng(const Raster& raster, const RowSource& rowAt) {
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
    // The palette has to stand before the pixel data that refers to it.
    if (raster.colourType == 3) appendChunk(out, "PLTE", raster.palette);
    appendChunk(out, "IDAT", deflateRows(raster, rowAt));
    appendChunk(out, "IEND", {});
    Picture picture;
    picture.widthPx = raster.width;
    picture.heightPx = raster.height;
    picture.dpiX = dpiOf(raster.ppmX);
    picture.dpiY = dpiOf(raster.ppmY);
    picture.bytes = std::move(out);
    return picture;
}

// An uncompressed BMP as a PNG: palette pictures keep their bit depth and
// palette, 24- and 32-bit pictures become 8-bit RGB.
Picture convertBmp(std::string_view bytes) {
    constexpr size_t kFileHeader = 14;
    const std::uint32_t pixelOffset = readLe(bytes, 10, 4);
    const std::uint32_t infoSize = readLe(bytes, kFileHeader, 4);
    // The header's length places the palette right behind it, while the other fields are read at
    // fixed offsets.
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        unreadablePicture();
    const auto width = static_cast<std::int32_t>(readLe(bytes, 18, 4));
    const auto signedHeight = static_cast<std::int32_t>(readLe(bytes, 22, 4));
    const int bits = static_cast<int>(readLe(bytes, 28, 2));
    const std::uint32_t compression = readLe(bytes, 30, 4);
    const bool topDown = signedHeight < 0;
    // Widened before the sign is turned, so that even the lowest 32-bit value negates without
    // overflow; checkSides then refuses it.
    const long long height = topDown ? -static_cast<long long>(signedHeight) : signedHeight;
    checkSides(width, height);
    if (compression != 0) unreadablePicture();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) unreadablePicture();

    Raster raster;
    raster.width = width;
    raster.height = static_cast<int>(height);
    raster.ppmX = readLe(bytes, 38, 4);
    raster.ppmY = readLe(bytes, 42, 4);
    // The file's values are signed. One negative value clears both, and encodePng then writes no
    // pHYs chunk.
    if (static_cast<std::int32_t>(raster.ppmX) < 0 || static_cast<std::int32_t>(raster.ppmY) < 0)
        raster.ppmX = raster.ppmY = 0;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        std::uint32_t used = readLe(bytes, 46, 4);
        // A count of 0 means the full palette, 16 entries at 4 bits; a larger count than the
        // indices can reach is cut to that.
        if (used == 0 || used > full) used = full;
        const size_t paletteAt = kFileHeader + infoSize;
        if (paletteAt + 4 * used > bytes.size()) unreadablePicture();
        raster.colourType = 3;
        raster.bitDepth = bits;
        // Every index a row can hold gets an entry (black past the file's).
        raster.palette.assign(3 * full, '\0');
        for (std::uint32_t i = 0; i < used; ++i) {
            // An entry is stored blue, green, red and a spare byte, so 2 - c turns it round: FF 00
            // 00 00 becomes the RGB triple 00 00 FF.
            for (int c = 0; c < 3; ++c)
                raster.palette[3 * i + c] = bytes[paletteAt + 4 * i + 2 - c];
        }
    }
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // This check keeps the row views and the indexing into them within the data, whichever row is
    // asked for.
    if (pixelOffset > bytes.size() || stride * height > bytes.size() - pixelOffset)
        unreadablePicture();

    // PNG rows have no padding: 5 pixels of 24 bits take 15 bytes here against 16 in the BMP.
    const size_t packedRow =
        bits <= 8 ? (static_cast<size_t>(width) * bits + 7) / 8 : static_cast<size_t>(width) * 3;
    std::string packed(packedRow + 1, '\0');  // filter byte 0: the samples as they are
    // The callback refers to local variables, which works because encodePng has called it for the
    // last time before it returns.
    return encodePng(raster, [&](int y) {
        // A BMP with a positive height stores its bottom row first, so for height 10 the PNG's row
        // 0 is the file's row 9.
        const long long source = topDown ? y : height - 1 - y;
        const std::string_view row = bytes.substr(pixelOffset + source * stride, stride);
        if (bits <= 8) {
            // Both formats put the leftmost pixel in a byte's high bits, so palette indices are
            // copied as they are, without the padding.
            row.copy(packed.data() + 1, packedRow);
        } else {
            // The step is 3 or 4 bytes; the fourth byte of a 32-bit pixel is dropped, and blue,
            // green, red become red, green, blue.
            const int step = bits / 8;
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    packed[1 + 3 * static_cast<size_t>(x) + c] =
                        row[static_cast<size_t>(x) * step + 2 - c];
        }
        return std::string_view(packed);
    });
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint8_t kPngFilterUp = 2;

bool darkerThanHalf(std::uint32_t pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF,
                        blue = pixel & 0xFF;
    // The weights add up to 32, so the result stays within 0 to 255. Pure green gives 255 * 16 /
    // 32 = 127 and turns black; the top byte has no part in it.
    return (red * 11 + green * 16 + blue * 5) / 32 < 128;
}

// One bit a pixel, white 1. Page pictures are mostly white: eight white
// pixels pack to one byte of ones without looking at each.
void packBlackAndWhite(const std::uint32_t* row, int width, char* out) {
    for (int x = 0; x < width; x += 8) {
        const int count = std::min(8, width - x);
        const std::uint32_t* eight = row + x;
        // The AND is all ones only if each of the eight is. A white pixel with another top byte
        // merely takes the slower way below, to the same result.
        if (count == 8 && (eight[0] & eight[1] & eight[2] & eight[3] & eight[4] & eight[5] &
                           eight[6] & eight[7]) == kWhite) {
            out[x / 8] = static_cast<char>(0xFF);
            continue;
        }
        unsigned bits = 0;
        // The leftmost pixel gets the high bit. At width 10 the second byte holds two pixels, 0xC0
        // if both are white, and its unused bits stay 0.
        for (int k = 0; k < count; ++k)
            if (!darkerThanHalf(eight[k])) bits |= 0x80u >> k;
        out[x / 8] = static_cast<char>(bits);
    }
}

void packRgb(const std::uint32_t* row, int width, char* out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x] = static_cast<char>((row[x] >> 16) & 0xFF);
        out[3 * x + 1] = static_cast<char>((row[x] >> 8) & 0xFF);
        out[3 * x + 2] = static_cast<char>(row[x] & 0xFF);
    }
}

}  // namespace

Picture pictureFromPixels(const std::uint32_t* pixels, int width, int height, size_t stride,
                          bool colour, std::uint32_t pixelsPerMetre) {
    checkSides(width, height);
    Raster raster;
    raster.width = width;
    raster.height = height;
    raster.bitDepth = colour ? 8 : 1;
    raster.colourType = colour ? 2 : 0;
    raster.ppmX = raster.ppmY = pixelsPerMetre;
    // Each row as its difference from the row above: a page's bands and
    // blank stretches repeat row after row, which a quick deflate then packs
    // well.
    raster.level = Z_BEST_SPEED;
    const size_t packedRow = colour ? static_cast<size_t>(width) * 3 : (width + 7) / 8;
    // `above` starts as zeros because the filter treats the row above the first one as zeros.
    std::string above(packedRow, '\0'), row(packedRow, '\0'), filtered(packedRow + 1, '\0');
    filtered[0] = static_cast<char>(kPngFilterUp);
    return encodePng(raster, [&](int y) {
        const std::uint32_t* source = pixels + static_cast<size_t>(y) * stride;
        if (colour)
            packRgb(source, width, row.data());
        else
            packBlackAndWhite(source, width, row.data());
        // The difference wraps at 256, as the filter wants: 5 under 250 is stored as 11, and a
        // reader gets 250 + 11 = 261, which is 5 again.
        for (size_t i = 0; i < packedRow; ++i)
            filtered[i + 1] = static_cast<char>(static_cast<std::uint8_t>(row[i]) -
                                                static_cast<std::uint8_t>(above[i]));
        // The unfiltered row becomes the one above for the next call, so rows must be asked for
        // once each and in order. The old buffer is overwritten in full.
        above.swap(row);
        return std::string_view(filtered);
    });
}

Picture pictureFromBytes(std::string bytes) {
    if (bytes.starts_with(kPngSignature)) return describePng(std::move(bytes));
    // convertBmp only views the bytes, as it builds new ones; the other two formats take them
    // over.
    if (bytes.starts_with("BM")) return convertBmp(bytes);
    if (isEmf(bytes)) return describeEmf(std::move(bytes));
    unreadablePicture();
}

PictureHeader readPictureHeader(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) return {};
    std::string head(kEmfHeaderBytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Without this cut the zeros that fill the rest of a short file's buffer would pass for header
    // fields.
    head.resize(static_cast<size_t>(file.gcount()));
    // readLe throws when a file that begins with "BM" ends within the fields; that too gives Kind
    // Other.
    try {
        if (head.starts_with("BM")) return bmpHeader(head, size);
        if (isEmf(head)) return emfHeader(head, size);
    } catch (const FileError&) {
        // A header cut short is no picture.
    }
    return {};
}

Picture loadPictureFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size is checked before the whole file is read into memory.
    if (error || size > kMaxPictureFileBytes) unreadablePicture();
    std::ifstream file(path, std::ios::binary);
    if (!file) unreadablePicture();
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) unreadablePicture();
    return pictureFromBytes(std::move(bytes));
}

}  // namespace docx
