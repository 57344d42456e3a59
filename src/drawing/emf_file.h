#pragma once
// Enhanced-metafile (EMF) pictures drawn with QPainter: a paint device that
// turns what is painted into EMF records of its own (pens, brushes,
// poly-polylines, poly-polygons, bitmaps; text as filled glyph outlines) and
// CEmfFile, which opens one such picture for a file and writes it whole
// through the atomic writer when it is closed.
//
// A picture of w x h pixels is w x h device pixels, drawn in sixteenths of
// a pixel up to 2047 pixels a side (so that the outlines of small glyphs
// keep their strokes) and in whole pixels beyond; its frame in hundredths
// of a millimetre comes from the screen's size, as the reference device of
// the picture.
#include <QPaintDevice>
#include <functional>
#include <memory>
#include <string>

#include "drawing/gdi_adapter.h"

// The reference screen: its size in millimetres and in pixels.
struct ScreenSize {
    int widthMm = 0;
    int heightMm = 0;
    int widthPx = 0;
    int heightPx = 0;
};
// The primary screen's size; 96 dots per inch when it reports none.
ScreenSize PrimaryScreenSize();
// The frame of a w x h picture: (0, 0, 100·x, 100·y) with x and y the whole
// millimetres the picture covers on the screen.
gdi::Rect EmfFrame(int width, int height, const ScreenSize& screen);

// A reference screen of 96 dots per inch, as a raster image has: a picture
// drawn for it lays out its text as on that image.
inline constexpr ScreenSize kScreen96Dpi{1016, 1016, 3840, 3840};

class EmfDevice;

class CEmfFile {
public:
    // Asked once when the path already holds an enhanced metafile; true
    // replaces it.
    using AskReplace = std::function<bool(const std::string& question)>;

    CEmfFile();
    ~CEmfFile();
    CEmfFile(const CEmfFile&) = delete;
    CEmfFile& operator=(const CEmfFile&) = delete;

    // A drawing surface of w x h pixels for `path`, or null when the user
    // keeps an existing metafile there. A surface still open is dropped.
    QPaintDevice* Create(const std::string& path, int width, int height, const AskReplace& ask,
                         const ScreenSize& screen = PrimaryScreenSize());
    // Ends the picture (painters on it must have ended) and writes the file;
    // false when nothing was open or the file could not be written.
    bool Close();
    // Why the last Close failed: the text, the file and the reason.
    const std::string& Failure() const { return m_failure; }
    // The records of the open picture so far, closed by an end record.
    std::string Bytes() const;

    // True when the file starts with an EMF header record.
    static bool IsEnhancedMetafile(const std::string& path);

private:
    std::unique_ptr<EmfDevice> m_device;
    std::string m_path;
    std::string m_failure;
};

// A picture of w x h pixels (at least 1 each) drawn in memory, for a
// document that holds it.
class EmfPicture {
public:
    EmfPicture(int width, int height, const ScreenSize& screen);
    ~EmfPicture();
    EmfPicture(const EmfPicture&) = delete;
    EmfPicture& operator=(const EmfPicture&) = delete;

    // Painters on it must have ended before Bytes.
    QPaintDevice& Device();
    std::string Bytes() const;
    // Bytes() without a copy; the picture is empty after.
    std::string TakeBytes();
    // The picture's rows top .. top + height - 1 as a picture of their own
    // (the whole drawing, shifted up by `top` and clipped to them).
    std::string SliceBytes(int top, int height) const;

private:
    std::unique_ptr<EmfDevice> m_device;
};
