#pragma once
// A report page drawn as a picture: the page rectangle (pixels, y downward)
// on white with a border of 5 pixels all round, whatever surface holds it
// (an image for BMP files and Word pictures, a metafile for EMF files).
#include <QImage>
#include <QSize>
#include <functional>

#include "drawing/gdi_adapter.h"

class QPaintDevice;
class QPainter;

// The white border round the page, pixels.
inline constexpr int kPictureBorder = 5;

QSize PagePictureSize(const gdi::Rect& page);

// Fills the picture white and hands `draw` a painter with a thin black pen
// and the device's font, text drawn aliased.
void PaintPagePicture(QPaintDevice& device, const QSize& size,
                      const std::function<void(QPainter&)>& draw);
// Draws `rest` (nothing when empty) on a picture that PaintPagePicture
// began, with the painter as PaintPagePicture hands it over: the rest of a
// page finished on another thread.
void FinishPagePicture(QPaintDevice& device, const std::function<void(QPainter&)>& rest);

// One surface for the pages of a report, reused page after page: a fresh
// page-sized image costs far more to touch for the first time than to fill
// again, and a report has hundreds of pages.
class PageCanvas {
public:
    // An image of `size` on the canvas, its pixels left as the last page
    // drew them (PaintPagePicture fills what it draws on). The buffer grows
    // to the largest page asked for; the image is valid until the next call.
    QImage& Page(const QSize& size);

private:
    QImage buffer_;
    QImage page_;
};
