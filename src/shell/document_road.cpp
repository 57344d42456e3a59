#include "shell/document_road.h"

#include <array>
#include <memory>

#include "files/crs_hl_file.h"
#include "files/file_error.h"
#include "files/file_kind.h"
#include "model/document_port.h"
#include "model/messages.h"
#include "model/veltor_doc.h"

namespace {

// A pile as the readers fill it, kept apart from the document until the
// whole file has been read.
struct ReadPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    std::array<CSamList*, kSectionCount> pointers() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
        return out;
    }
};

int firstSectionWithData(const SectionSlots& sections) {
    for (int i = 0; i < kSectionCount; ++i)
        if (sections[i]->m_bShown && sections[i]->m_bHasData) return i;
    for (int i = 0; i < kSectionCount; ++i)
        if (sections[i]->m_bHasData) return i;
    return -1;
}

}  // namespace

// Stand-in for the document's open road: reads raw keyword text and binary
// instrument files with the readers and takes the pile over as read, without
// the section preparation and critical values the open road adds.
bool DocumentRoad::OpenDocument(const std::string& path) {
    auto pile = std::make_unique<ReadPile>();
    try {
        const int kind = GetDataFileKind(path);
        if (kind == 1) {
            CCrsHlFile file(path);
            file.ReadTextDataFile(pile->header, pile->pointers());
        } else if (kind == 3) {
            CCrsHlFile::ReadBinaryDataFile(path, pile->header, pile->pointers());
        } else {
            m_doc.Port().showMessage(msg::kOpenKindUnknown);
            return false;
        }
    } catch (const FileError& error) {
        m_doc.Port().showMessage(error.what());
        return false;
    }
    SectionSlots candidate;
    for (int i = 0; i < kSectionCount; ++i)
        candidate[i] = std::make_unique<CSamList>(std::move(pile->sections[i]));
    const int current = firstSectionWithData(candidate);
    if (current < 0) return false;  // a file without a usable section changes nothing

    m_doc.m_header = pile->header;
    for (int i = 0; i < kSectionCount; ++i) *m_doc.m_pSections[i] = std::move(*candidate[i]);
    m_doc.m_nCurSection = current;
    m_doc.m_nCurPoint = 0;
    m_doc.m_strFilePath = path;
    m_doc.m_strOpenedPath = path;
    m_doc.m_undo.ClearUndo();
    m_doc.m_undo.ClearRedo();
    m_bModified = false;
    m_doc.Port().refreshViews();
    return true;
}

// Stand-in until the document writes result files: says so and fails.
bool DocumentRoad::SaveDocument(const std::string& /*path*/) {
    m_doc.Port().showMessage(msg::kSaveNotAvailable);
    return false;
}

bool DocumentRoad::IsModified() const { return m_bModified; }
void DocumentRoad::SetModified(bool modified) { m_bModified = modified; }

// Stand-in: the analysis copies as plain copies of the working data.
void DocumentRoad::RebuildAnalysisSections() {
    m_doc.m_outHeader = m_doc.m_header;
    for (int i = 0; i < kSectionCount; ++i) *m_doc.m_pOutSections[i] = *m_doc.m_pSections[i];
    m_doc.m_nOutCurSection = m_doc.m_nCurSection;
    m_doc.m_nOutCurPoint = m_doc.m_nCurPoint;
}

// Stand-in: the ranges and critical values of the analysis copies go back.
void DocumentRoad::MergeBackAnalysisSections() {
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& work = *m_doc.m_pSections[i];
        const CSamList& out = *m_doc.m_pOutSections[i];
        work.m_nFirstPoint = out.m_nFirstPoint;
        work.m_nLastPoint = out.m_nLastPoint;
        work.m_fSpeedCritical = out.m_fSpeedCritical;
        work.m_fAmpCritical = out.m_fAmpCritical;
    }
}

// Stand-in: on entering, every section with data whose output state was
// never set is taken into the output.
void DocumentRoad::SetSectionOutputFlags(bool entering) {
    if (!entering || m_doc.m_nCurSection < 0) return;
    for (auto& section : m_doc.m_pOutSections)
        if (section->m_bHasData && section->m_nOutputState == -11) section->m_nOutputState = 1;
}

bool DocumentRoad::SaveSettings() { return m_doc.SaveSettings(); }
