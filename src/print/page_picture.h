#pragma once
// A report page drawn as a picture: the page rectangle (pixels, y downward)
// on white with a border of 5 pixels all round, whatever surface holds it
// (an image for BMP files and Word pictures, a metafile for EMF files).
#include <QSize>
#include <functional>

#include "drawing/gdi_adapter.h"

class QPaintDevice;
class QPainter;

QSize PagePictureSize(const gdi::Rect& page);

// Fills the picture white and hands `draw` a painter with a thin black pen.
void PaintPagePicture(QPaintDevice& device, const QSize& size,
                      const std::function<void(QPainter&)>& draw);
