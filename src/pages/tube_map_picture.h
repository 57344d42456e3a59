#pragma once
// The tube-map pictures the Word reports insert: the pile's map (or an
// oblique pair's probe sketch) with the direction labels and arrow, staged
// in the data folder's "TempBMP": "pile3-1.bmp" for the report head,
// "pile4<index>.bmp" for one section's curve page, as a 1-bit BMP or, when
// the print settings choose EMF pictures, as "pile3-1.emf" and
// "pile4<index>.emf".
#include <QPen>
#include <QSize>
#include <filesystem>

#include "pages/page_headers.h"

class CVeltorDoc;
class CSamList;
class QPaintDevice;

namespace pages {

// Picture size of kind 0 (report head, 1000 x 670) or kind 1 (a section, by
// the sections per curve page: 1 2000 x 500, 2 1000 x 540, 3 1000 x 750,
// 4 1000 x 1000, more 1000 x 1500).
QSize TubeMapPictureSize(int pictureKind, int sectionsPerPage);

// The map, the direction labels and arrow, or the probe sketch, on a white
// picture of `size` on `device`.
void DrawTubeMapPicture(QPaintDevice& device, const QSize& size, const CVeltorDoc& doc,
                        int pictureKind, const CSamList* section, bool obliquePair,
                        const TubeMapSpec& map, const QPen& gridPen);

// Writes the picture into `folder` and returns its path; an empty path when
// no picture is made (the "tubeMap" option off and `force` clear) or the
// file could not be written. `section` may be null for kind 0. The map
// turns by the pile header's azimuth; the print settings keep their own.
// The print settings choose EMF or BMP.
std::filesystem::path SaveTubeMapPicture(const CVeltorDoc& doc, int pictureKind,
                                         const CSamList* section, int index, bool force,
                                         int sectionsPerPage, bool obliquePair,
                                         const TubeMapSpec& map, const QPen& gridPen,
                                         const std::filesystem::path& folder);

}  // namespace pages
