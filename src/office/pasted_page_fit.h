#pragma once
// A pile's Word report pasted into a template shows the template's header
// and footer on its pages. Its pages are laid out to fill their page down
// to a bottom margin of 1 pt; a footer (or a header taller than the top
// margin) would take that height from them and push their last rows onto
// pages of their own.
#include "platform/docx_document.h"
#include "platform/docx_template.h"

namespace office {

// Makes room for `room` on every page of `report`: each section's top
// margin holds the header below its header distance, its bottom margin the
// footer above its footer distance, and where that leaves less height than
// the pages were laid out for, their content (row heights, picture heights,
// text sizes, spacing) is set smaller by the same share, with a little to
// spare for the lines that do not scale. Widths stay: the pictures in
// table cells keep filling their cells across, those between paragraphs
// keep their proportions. Nothing changes for a template without a header
// or footer.
void FitPagesUnderHeaderAndFooter(docx::Document& report, const docx::HeaderFooterRoom& room);

}  // namespace office
