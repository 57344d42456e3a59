/*
 * Builds a complete BMP file in memory from a QImage, as 1-bit or 24-bit pixels, and then writes
 * it to a path. MonoBytes and ColorBytes work out the row size, let putHeaders append the headers
 * and then add the rows from the bottom up. SaveMonoBmp and SaveColorBmp pass the finished bytes
 * to writeBmp, which turns a FileError into a message and a false result.
 */
#include "drawing/bmp_file.h"

#include <algorithm>
#include <cstdint>

#include "drawing/little_endian.h"
#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace bmp {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteSize = 8;  // two entries of blue, green, red, 0

using little_endian::put16;
using little_endian::put32;

// The 14-byte file header and the 40-byte info header of an uncompressed
// bottom-up file.
void putHeaders(std::string& out, int width, int height, int bits, std::uint32_t imageSize,
                std::uint32_t dataOffset, std::uint32_t coloursUsed) {
    // Fields are appended in file order with fixed widths, so `out` must be empty on entry and no
    // line here can move.
    out += "BM";
    put32(out, imageSize + dataOffset);
    put16(out, 0);
    put16(out, 0);
    put32(out, dataOffset);
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    // The picture's real height, even when MonoBytes has added padding rows; those show up only in
    // imageSize.
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);  // planes
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, imageSize);
    put32(out, 0);  // resolutions
    put32(out, 0);
    put32(out, coloursUsed);
    put32(out, 0);  // important colours
}

// The nearer of the two palette colours.
bool isWhite(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 382; }

}  // namespace

std::string MonoBytes(const QImage& source) {
    // RGB32 gives one QRgb per pixel, which the scan line cast below depends on.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // A width of 10 needs 2 bytes, rounded up to 4; a width of 33 needs 5, rounded up to 8. A
    // height of 5 becomes 8 rows, so a 10 by 5 picture has 32 bytes of pixels.
    const int rowBytes = ((width + 7) / 8 + 3) / 4 * 4;
    const int paddedRows = (height + 3) / 4 * 4;
    const auto imageSize =
        static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(paddedRows);
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

    std::string out;
    out.reserve(dataOffset + imageSize);
    putHeaders(out, width, height, 1, imageSize, dataOffset, 2);
    // The entry order gives the bits their meaning: index 0 is black and index 1 white, as isWhite
    // sets them.
    put32(out, 0x00000000);  // black
    put32(out, 0x00FFFFFF);  // white
    const std::size_t rows = out.size();
    // The zero fill supplies the row padding and the extra rows, which the loop never writes.
    // `row` points into this buffer, so `out` must not grow until the loop is done.
    out.resize(rows + imageSize, '\0');
    auto* row = reinterpret_cast<unsigned char*>(out.data() + rows);
    for (int y = height - 1; y >= 0; --y, row += rowBytes) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Eight pixels a byte, the leftmost in the top bit.
        for (int x = 0; x < width; x += 8) {
            const int count = std::min(8, width - x);
            unsigned bits = 0;
            for (int i = 0; i < count; ++i) bits = (bits << 1) | (isWhite(pixels[x + i]) ? 1u : 0u);
            // Moves a short last byte up to the top bits: at width 10 the second byte holds 2
            // pixels and shifts by 6.
            row[x / 8] = static_cast<unsigned char>(bits << (8 - count));
        }
    }
    return out;
}

std::string ColorBytes(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // A width of 10 gives 271 / 32 = 8 words, or 32 bytes: 30 of colour and 2 of padding.
    const int rowBytes = (width * 24 + 31) / 32 * 4;
    const auto imageSize =
        static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(height);
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize;

    std::string out;
    out.reserve(dataOffset + imageSize);
    putHeaders(out, width, height, 24, imageSize, dataOffset, 0);
    for (int row = height - 1; row >= 0; --row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        std::string bytes(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            bytes[static_cast<std::size_t>(3 * x)] = static_cast<char>(qBlue(pixels[x]));
            bytes[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(qGreen(pixels[x]));
            bytes[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(qRed(pixels[x]));
        }
        out += bytes;
    }
    return out;
}

}  // namespace bmp

namespace {

bool writeBmp(const std::string& path, const std::string& bytes, const BmpFinish& finish,
              std::string_view failText, std::string_view failCaption) {
    // The error text is held back rather than shown in the handler, so endProgress runs after
    // success and failure alike and still comes before the message. Either callback may be empty.
    std::string failure;
    try {
        const PendingWrite file{path, bytes, failText};
        writeFilesAtomically({&file, 1});
    } catch (const FileError& error) {
        failure = error.text();
    }
    // The busy indicator stops before any message can appear under it.
    if (finish.endProgress) finish.endProgress();
    if (!failure.empty() && finish.showMessage) finish.showMessage(failure, failCaption);
    return failure.empty();
}

}  // namespace

bool SaveMonoBmp(const std::string& path, const QImage& image, const BmpFinish& finish) {
    return writeBmp(path, bmp::MonoBytes(image), finish, msg::kMonoBmpFailed, msg::kProductTitle);
}

bool SaveColorBmp(const std::string& path, const QImage& image, const BmpFinish& finish) {
    return writeBmp(path, bmp::ColorBytes(image), finish, msg::kColorBmpFailed, msg::kErrorCaption);
}
