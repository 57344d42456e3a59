#pragma once
// The column loop of the wave-train, grey-scale and point-table pages: one
// column per section shown on the page, each laid out by its page kind's
// geometry.
#include <QPainter>
#include <algorithm>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "pages/page_surface.h"
#include "pages/wave_train_page.h"

namespace pages {

// The sections a column page shows and which depth page of their group it is.
struct ColumnPage {
    std::vector<int> shown;
    int depthPage = 0;
};
inline ColumnPage ColumnPageOf(const PageContext& context, int page, int pagesPerSection) {
    const int perSection = std::max(1, pagesPerSection);
    return {PageSections(context.sections, page / perSection, context.sectionsPerPage),
            page % perSection};
}

// For column j of the shown sections: the rectangles `geometry` gives for
// its place (the page, the head's bottom of `place`, the sections per page,
// j, the output kind, the print mode, the height its bands are sized by),
// its box outlined on white in a thin black pen, then `draw(j, index,
// section, rects)`; the painter's state is restored after each column.
template <class Geometry, class Draw>
void ForEachSectionColumn(PageSurface& surface, const PageContext& context,
                          const std::vector<int>& shown, const BodyPlace& place, Geometry geometry,
                          Draw draw) {
    QPainter& painter = surface.Painter();
    for (size_t j = 0; j < shown.size(); ++j) {
        const int index = shown[j];
        const CSamList& section = *context.sections[static_cast<size_t>(index)];
        const auto rects =
            geometry(context.page, place.headBottom, context.sectionsPerPage, static_cast<int>(j),
                     surface.OutputKind(), context.printMode, context.bandHeight);
        painter.save();
        painter.setPen(gdi::SolidPen(Qt::black, 1));
        surface.Outline(rects.box, true);
        draw(j, index, section, rects);
        painter.restore();
    }
}

}  // namespace pages
