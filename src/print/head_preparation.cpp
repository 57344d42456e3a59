// Before a preview, a Word report or a picture report: the print mode the
// output uses, and for a user-defined head mode the head it prints.
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "platform/messages.h"
#include "print/print_view.h"

namespace {

// The ticked cells of a layout, caption and value k = 3 * row + cell each;
// an edited head whose lists disagree, or are short of a ticked cell,
// contributes nothing.
void TakeTickedCells(const std::vector<std::string>& captions,
                     const std::vector<std::string>& values, const HeadLayout& layout,
                     std::vector<std::string>& activeCaptions,
                     std::vector<std::string>& activeValues) {
    if (captions.empty() || captions.size() != values.size()) return;
    for (size_t row = 0; row < static_cast<size_t>(kHeadRows); ++row)
        for (size_t cell = 0; cell < static_cast<size_t>(kHeadColumns); ++cell) {
            const size_t k = row * kHeadColumns + cell;
            if (!layout[row][cell] || k >= captions.size()) continue;
            activeCaptions.push_back(captions[k]);
            activeValues.push_back(values[k]);
        }
}

}  // namespace

bool CPrintView::PrepareHeadForOutput() {
    CVeltorDoc& doc = Doc();
    m_nPrintMode = doc.m_nPrintMode;
    if (m_nPrintMode < 5) return true;
    if (m_nPrintMode == 5) {
        doc.m_headCaptions.clear();
        doc.m_headValues.clear();
        TakeTickedCells(doc.m_editCaptions, doc.m_editValues, doc.m_editLayout, doc.m_headCaptions,
                        doc.m_headValues);
        if (doc.m_headCaptions.empty()) {
            doc.Port().showMessage(msg::kHeadModeWithoutHead);
            return false;
        }
        CVeltorDoc::FillSelfDefineHeadValues(doc.m_headValues, doc.ShownHeader(),
                                             doc.m_headCaptions, doc.m_printSetup.instrumentModel);
        doc.m_headLayout = doc.m_editLayout;
        return true;
    }
    const size_t saved = static_cast<size_t>(m_nPrintMode - 6);
    if (saved >= doc.m_savedHeads.size()) {
        doc.Port().showMessage(msg::kPrintModeInvalid);
        doc.m_nPrintMode = 0;
        m_nPrintMode = 0;
        return false;
    }
    const SelfDefineHead& head = doc.m_savedHeads[saved];
    doc.m_headCaptions = head.m_captions;
    doc.m_headValues = head.m_values;
    CVeltorDoc::FillSelfDefineHeadValues(doc.m_headValues, doc.ShownHeader(), doc.m_headCaptions,
                                         doc.m_printSetup.instrumentModel);
    doc.m_headLayout = head.m_layout;
    return true;
}
