#pragma once
// The framed information block above a section's curves on a printed curve
// page: the section's name, the tube spacing, optionally the PSD maximum and
// the system delay, and at its right the tube map with the section's tubes
// marked (the probe sketch for an oblique pair).
#include <QString>
#include <string>

#include "drawing/gdi_adapter.h"
#include "pages/page_headers.h"

class CVeltorDoc;
class CSamList;
class QPen;

namespace pages {

class PageSurface;

struct SectionInfoTexts {
    QString title;  // "剖面：A ― C" or "剖面：" + the section's name
    QString span;   // "跨距：850mm"
    QString psd;    // "PSDMax：…us^2/m"
    QString delay;  // "系统延迟时间：12.3us"
};
// "PSDMax：…us^2/m" with `colon` after the caption, the maximum of the
// section's PSD statistics (PsdStatistics, every (step + 1)-th point); the
// caption alone for a section the outputs do not judge (ShownVerdict) or
// without a PSD: no PSD to speak of.
std::string PsdMaximumText(const CVeltorDoc& doc, const CSamList& section, const char* colon);

// `sectionName` is the view's section caption (empty: the tube letters);
// a CT pile shows the section's alias instead.
SectionInfoTexts CollectSectionInfoTexts(const CVeltorDoc& doc, const CSamList& section, int index,
                                         const std::string& sectionName);

// Draws the block in `rect` (page units) with `gridPen` (page units) for an
// output kind; `obliquePair` replaces the map with the probe sketch.
void DrawSectionInfo(const PageSurface& surface, const CVeltorDoc& doc, const CSamList& section,
                     int index, int kind, const gdi::Rect& rect, const QPen& gridPen,
                     const TubeMapSpec& map, bool obliquePair, const std::string& sectionName);

}  // namespace pages
