// Pagination of the output view: the page counts, the axis ranges of the
// first printed section, the pens and the uniform-delay flags, all taken
// afresh from the document on every call.
#include "document/veltor_doc.h"
#include "print/print_view.h"

namespace {

QPen BlackPen(int width) { return gdi::SolidPen(Qt::black, width); }

}  // namespace

// Has to run before pages are drawn: the head, the bodies and PageContextOf read the members set
// here. outputKind matters only to the pen widths.
void CPrintView::CalcPages(int outputKind) {
    CVeltorDoc& doc = Doc();
    const PrintSettings& settings = doc.m_printSetup;
    doc.m_nPreviewMark = 1;
    m_nLayout = curves::kLayoutPrint;
    m_nPrintMode = doc.m_nPrintMode;
    m_nPileType = settings.pileShape;

    const SectionArray sections = WorkingSections(doc);
    // With no current section (-1) no file is open; the axis ranges and m_fPointSpacing then keep
    // their earlier values.
    const bool fileOpen = doc.m_nCurSection != -1;
    if (fileOpen) {
        m_fPointSpacing = doc.m_header.m_fPointSpacing;
        for (int i = 0; i < kSectionCount; ++i) {
            // Only the first drawable section sets the ranges: with 0 and 1 not drawable, section
            // 2 does.
            if (!IsSectionDrawable(sections[static_cast<size_t>(i)])) continue;
            LoadAxisRanges(doc.m_header, i, false);
            break;
        }
    }
    m_pages = CountPages(sections, fileOpen, doc.m_header.m_strModel == kCtFamily,
                         doc.m_header.m_nCtDisplayMode, doc.m_header.m_fPointSpacing, settings,
                         m_nWordDataRows, m_nWordFirstDataRows);

    m_fUnitX = static_cast<float>((m_rcPage.right - m_rcPage.left) / 100);
    // Comes before the pens, which are made from these widths; the previous widths go in as well.
    m_penWidths = CalcPenWidths(settings, outputKind, m_penWidths);
    m_penVelocity = BlackPen(m_penWidths.velocity);
    m_penAmplitude = BlackPen(m_penWidths.amplitude);
    m_penPsd = BlackPen(m_penWidths.psd);
    m_penWave = BlackPen(m_penWidths.wave);
    m_penThin = BlackPen(1);
    m_penBorder = BlackPen(m_penWidths.border);
    m_penGrid = BlackPen(m_penWidths.grid);

    m_bUniformDelay.fill(false);
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList* section = sections[static_cast<size_t>(i)];
        if (!IsSectionDrawable(section)) continue;
        float delay = 0.0f;
        // A section that cannot be drawn keeps the false set above. Only the flag is kept; the
        // delay is dropped.
        m_bUniformDelay[static_cast<size_t>(i)] = section->CheckUniformDelay(delay);
    }
}
