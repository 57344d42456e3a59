// Reading and writing a raw keyword text file: the *.CHT text with its *.CHD
// wave companion. The sections are found by their keys and header texts, so
// the reading order need not follow the writing order.
#include <algorithm>
#include <optional>

#include "files/crs_hl_file.h"
#include "files/keyword_header.h"
#include "files/keyword_rays.h"
#include "files/listed_sections.h"
#include "files/written_pile_checks.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/messages.h"

namespace {

// With rangeOnly the file describes only the analysed ranges, each from
// its own last point up: the longest range's length becomes the pile length
// and every tube depth, so that every section's points are kept when the
// file is opened again. Without a shown section holding an analysed range
// the header's own length and depths stand.
void fitToAnalysedRange(PileHeaderRecord& copy, SectionPointers sections) {
    const std::optional<float> length = analysedRangesLength(sections);
    if (!length || *length == copy.m_fPileLength) return;
    copy.m_fPileLength = *length;
    const int tubes = std::clamp(copy.m_nTubeCount, 0, kMaxTubes);
    for (int i = 0; i < tubes; ++i) copy.m_fTubeDepth[static_cast<size_t>(i)] = *length;
}

}  // namespace

void CCrsHlFile::ReadTextDataFile(PileHeaderRecord& header, SectionPointers sections) {
    OpenForRead();
    ReadHeaderPara(header);
    ReadSectionList(sections);
    ReadSectionPara(sections);
    ReadDefectPara(sections);
    ReadRayData(header.m_nSamples, sections);
}

void CCrsHlFile::SaveTextDataFile(SectionPointers shown, const PileHeaderRecord& header, int rangeOnly) {
    const ListedSections listed(shown, rayTableRows(shown, rangeOnly != 0));
    const SectionPointers sections = listed.pointers();
    PileHeaderRecord copy = header;
    if (rangeOnly == 1) fitToAnalysedRange(copy, sections);
    checkKeywordTextCarries(copy, sections);
    fitSamplesToKeywordText(copy);
    m_file.startWriting(m_strPath);
    m_fileCompanion.startWriting(replacePathTail(m_strCompanionPath, "D"));

    const int tubes = copy.m_nTubeCount;
    WriteHeaderPara(copy);
    WriteSectionList(sections, (tubes - 1) * tubes / 2);
    WriteDefectPara(sections, rangeOnly != 0);
    WriteSectionPara(copy, sections);
    WriteRayData(copy, sections, rangeOnly);
    CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
}
