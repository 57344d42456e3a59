// The saved user-defined table heads and their file, and the header the
// heads show.
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/self_define_head_file.h"
#include "platform/file_error.h"

// Moves the user's table heads between m_savedHeads and their file, and supplies what a head
// shows: a header copy with the tested length worked out for the current section, and values
// looked up by caption. A FileError while saving becomes a message and a false return.
bool CVeltorDoc::SaveSelfDefineHeads() {
    try {
        SaveSelfDefineHeadFile(SelfDefineHeadFilePath(), m_savedHeads);
        return true;
    } catch (const FileError& error) {
        Port().showMessage(error.text());
        return false;
    }
}

void CVeltorDoc::LoadSelfDefineHeads() {
    // Appends without clearing m_savedHeads first, so a second load would double the entries.
    for (SelfDefineHead& head : LoadSelfDefineHeadFile(SelfDefineHeadFilePath()))
        m_savedHeads.push_back(std::move(head));
}

PileHeaderRecord CVeltorDoc::ShownHeader() const {
    PileHeaderRecord shown = m_header;
    // An index outside 0 to kSectionCount - 1 gives a null section rather than a read past the
    // array.
    const CSamList* current = m_nCurSection >= 0 && m_nCurSection < kSectionCount
                                  ? m_pSections[static_cast<size_t>(m_nCurSection)].get()
                                  : nullptr;
    shown.m_fTestedLength = ShownTestedLength(m_header.m_fTestedLength, current);
    return shown;
}

void CVeltorDoc::FillSelfDefineHeadValues(std::vector<std::string>& values,
                                          const PileHeaderRecord& pile,
                                          const std::vector<std::string>& captions,
                                          std::string_view settingsModel) {
    const auto known = HeadCatalogueValues(pile, HeadValueStyle::Fill, settingsModel);
    // The value comes from the caption's catalogue index, not its position: a caption at k = 0
    // with index 5 puts known[5] in values[0]. A negative index leaves the entry as the caller
    // passed it.
    for (size_t k = 0; k < captions.size() && k < values.size() && k < known.size(); ++k) {
        const int index = HeadCatalogueIndex(captions[k]);
        if (index >= 0) values[k] = known[static_cast<size_t>(index)];
    }
}
