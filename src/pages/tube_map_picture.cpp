/*
 * Produces one black-on-white picture of a tube map or probe sketch and stores it as EMF or BMP.
 * SaveTubeMapPicture decides whether a picture is due, picks size, name and format, and hands
 * either an EMF device or an in-memory image to the same drawing routine, so both formats show the
 * same content. An empty path is the sole sign of a skipped or failed picture.
 */
#include "pages/tube_map_picture.h"

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "document/veltor_doc.h"
#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "drawing/qt_text.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"

namespace pages {

QSize TubeMapPictureSize(int pictureKind, int sectionsPerPage) {
    // The report head's size does not depend on the sections per page.
    if (pictureKind == 0) return {1000, 670};
    switch (sectionsPerPage) {
        case 1:
            return {2000, 500};
        case 2:
            return {1000, 540};
        case 3:
            return {1000, 750};
        case 4:
            return {1000, 1000};
        default:
            return {1000, 1500};
    }
}

void DrawTubeMapPicture(QPaintDevice& device, const QSize& size, const CVeltorDoc& doc,
                        int pictureKind, const CSamList* section, bool obliquePair,
                        const TubeMapSpec& map, const QPen& gridPen) {
    const PrintSettings& setup = doc.m_printSetup;
    const int width = size.width(), height = size.height();
    QPainter painter(&device);
    painter.fillRect(0, 0, width, height, Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);
    const PageSurface surface(painter, gdi::TwipsMapper(1440, 1440), kPictureFile);
    painter.setFont(gdi::Font(QStringLiteral("Arial"), 100, QFont::Thin));
    QPen pen = gridPen;
    // Width and style come from the grid pen, but its colour is dropped, since the BMP keeps only
    // one bit a pixel.
    pen.setColor(Qt::black);
    painter.setPen(pen);

    // The drawing uses the largest centred square of the picture: a 50 unit strip at its left for
    // the direction arrow, the rest for the map. For 2000 x 500, k is 750, the strip runs from x
    // 750 to 800 and the map area from 800 to 1250.
    gdi::Rect strip, area;
    if (width < height) {
        const int k = (height - width) / 2;
        strip = {0, k, 50, height - k};
        area = {50, k, width, height - k};
    } else {
        const int k = (width - height) / 2;
        strip = {k, 0, k + 50, height};
        area = {k + 50, 0, width - k, height};
    }
    if (setup.tubeMap) {
        const int m = strip.left + (strip.right - strip.left) / 2;
        surface.Text(m - 90, strip.top + 20, toQt(setup.directionLabel1));
        surface.Text(m - 90, strip.bottom - 80, toQt(setup.directionLabel2));
        // Two short strokes from the tip form the arrow head, the third line its shaft. In a 1000
        // x 670 picture the tip is at (150, 130) and the shaft ends at y 565.
        surface.Line(m - 40, strip.top + 130, m - 55, strip.top + 160);
        surface.Line(m - 40, strip.top + 130, m - 25, strip.top + 160);
        surface.Line(m - 40, strip.top + 130, m - 40, strip.bottom - 105);
    }
    if (obliquePair && section) {
        // The first point with a wave decides the slope for the whole section; equal depths count
        // as receiver not deeper. If no point has a wave, no sketch is drawn.
        for (int i = 0; i < section->GetCount(); ++i) {
            const CSamNode* node = section->GetNode(i);
            if (!node || !node->HasWave()) continue;
            DrawTestModeSketch(surface, node->m_fDestDepth <= node->m_fSourDepth ? 1 : 0,
                               {0, 0, width, height});
            break;
        }
    } else if (map.shape >= 0 && map.shape <= 4) {
        // Only a section's own picture joins its two tubes by a line; -1 for both leaves the line
        // out.
        const bool marked = pictureKind == 1 && section;
        DrawTubeMap(surface, static_cast<PileShape>(map.shape), map.tubes,
                    marked ? section->m_nTube1 : -1, marked ? section->m_nTube2 : -1,
                    doc.m_header.m_nAzimuth, map.numbering, map.symbols, area);
    }
}

std::filesystem::path SaveTubeMapPicture(const CVeltorDoc& doc, int pictureKind,
                                         const CSamList* section, int index, bool force,
                                         int sectionsPerPage, bool obliquePair,
                                         const TubeMapSpec& map, const QPen& gridPen,
                                         const std::filesystem::path& folder) {
    if (!doc.m_printSetup.tubeMap && !force) return {};
    const QSize size = TubeMapPictureSize(pictureKind, sectionsPerPage);
    const bool emf = doc.m_printSetup.pictureFormat == 1;
    char name[32];
    // Both formats take the same two arguments. The index is printed with its sign, so -1 for the
    // report head gives "pile3-1".
    std::snprintf(name, sizeof name, pictureKind == 0 ? "pile3%d.%s" : "pile4%d.%s", index,
                  emf ? "emf" : "bmp");
    const std::filesystem::path path = folder / name;
    if (emf) {
        // The staged picture of an earlier report is replaced without a
        // question.
        CEmfFile file;
        QPaintDevice* device = file.Create(path.string(), size.width(), size.height(),
                                           [](const std::string&) { return true; });
        if (!device) return {};
        // The painter lives inside this call and has ended when it returns, as it must before the
        // file is closed.
        DrawTubeMapPicture(*device, size, doc, pictureKind, section, obliquePair, map, gridPen);
        return file.Close() ? path : std::filesystem::path();
    }
    // Drawn in full colour depth first; the reduction to black and white happens on saving.
    QImage image(size, QImage::Format_RGB32);
    DrawTubeMapPicture(image, size, doc, pictureKind, section, obliquePair, map, gridPen);
    if (!SaveMonoBmp(path.string(), image, BmpFinish{})) return {};
    return path;
}

}  // namespace pages
