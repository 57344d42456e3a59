#pragma once
// Small hand-made BMP files for the picture readers and the .docx writer.
#include <string>

namespace testbmp {

// An uncompressed 24-bit BMP of `width` x `height` pixels at 3780 px/m. The
// pixel bytes are `byteAt(offset in the file)`, zero without it.
inline std::string Bmp24(int width, int height, char (*byteAt)(int) = nullptr) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const int size = 54 + stride * height;
    std::string bmp(size, '\0');
    const auto put = [&](int at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4);
    put(26, 1, 2), put(28, 24, 2), put(38, 3780, 4), put(42, 3780, 4);
    if (byteAt)
        for (int i = 54; i < size; ++i) bmp[i] = byteAt(i);
    return bmp;
}

}  // namespace testbmp
