#pragma once
// BMP files of pictures: a 1-bit file (62-byte header with a black and a
// white palette entry) for the black-and-white wave pictures, and a 24-bit
// file (54-byte header) for coloured pages. Both are written whole to a
// temporary and renamed over the target, so a failed write leaves no file.
#include <QImage>
#include <functional>
#include <string>
#include <string_view>

namespace bmp {

// The file's bytes. 1-bit: rows of ceil(W/8) bytes rounded up to 4, stored
// bottom-up, the most significant bit the leftmost pixel, 1 = white (the
// nearer of black and white); zero rows pad the height up to a multiple of
// 4 and are counted in the image size. 24-bit: rows of ((24W + 31)/32)·4
// bytes, bottom-up, blue-green-red.
std::string MonoBytes(const QImage& image);
std::string ColorBytes(const QImage& image);

}  // namespace bmp

// What a writer does when it is done. A staged picture report stops its
// busy indicator once the file is written, before any message is shown;
// the point-wave export leaves it alone (no endProgress).
struct BmpFinish {
    std::function<void()> endProgress;
    std::function<void(std::string_view text, std::string_view caption)> showMessage;
};

// Write `image` to `path`; false, after endProgress and the message
// ("error!" under the program's title, or "打开bmp文件失败" / "ERROR"), when
// the file cannot be written. The image is not changed.
bool SaveMonoBmp(const std::string& path, const QImage& image, const BmpFinish& finish);
bool SaveColorBmp(const std::string& path, const QImage& image, const BmpFinish& finish);
