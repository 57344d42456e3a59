#pragma once
// Pictures for the documents the program writes: a PNG or an enhanced
// metafile (the tube maps in the picture format "EMF") is taken as it is, a
// BMP (the tube maps and page pictures are drawn as BMP) is converted to
// PNG by a small encoder of our own, and page pictures drawn in memory go
// through the same encoder. Files are read from outside, so every size and
// offset is checked against the bytes present.
#include <cstddef>
#include <cstdint>
#include <string>

namespace docx {

enum class PictureFormat { Png, Emf };

struct Picture {
    std::string bytes;  // the whole PNG or EMF file
    int widthPx = 0;
    int heightPx = 0;
    double dpiX = 96.0;  // the file's resolution; 96 where it names none
    double dpiY = 96.0;
    PictureFormat format = PictureFormat::Png;
};

// PNG, EMF or uncompressed BMP (1, 4, 8, 24 or 32 bits per pixel) bytes as
// a picture; a metafile's size in pixels is that of its bounds, its
// resolution the one that gives its frame's size in millimetres. Throws FileError (msg::kPictureUnreadable) for anything else,
// truncated or damaged data, or sides outside 1..kMaxPictureSide.
Picture pictureFromBytes(std::string bytes);
// The same from a file; a file that cannot be read throws the same text.
Picture loadPictureFile(const std::string& path);

// Pixels of 32 bits (0xffRRGGBB, as a Qt RGB32 image holds them), rows
// `stride` pixels apart, as a PNG: 8-bit RGB, or with `colour` false black
// and white, black where the grey value (weights 11, 16 and 5 of 32) is
// under half. A resolution of 0 pixels per metre writes none.
Picture pictureFromPixels(const std::uint32_t* pixels, int width, int height, size_t stride,
                          bool colour, std::uint32_t pixelsPerMetre);

inline constexpr int kMaxPictureSide = 30000;

// What the header of a BMP or EMF file says of it, read without its pixels.
struct PictureHeader {
    enum class Kind { Other, Bmp, Emf };
    Kind kind = Kind::Other;
    int width = 0;         // pixels; an EMF's bounds
    int height = 0;        // pixels; negative for a BMP stored top down
    int bitsPerPixel = 0;  // a BMP's; 0 for an EMF
};
// The header of the file at `path`. Kind Other for any other file, one that
// cannot be read, and a BMP or EMF whose header does not agree with the
// file's size (cut short, grown, or something else that starts alike).
PictureHeader readPictureHeader(const std::string& path);

}  // namespace docx
