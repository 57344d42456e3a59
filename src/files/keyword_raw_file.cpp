// Reading and writing a raw keyword text file: the *.CHT text with its *.CHD
// wave companion. The sections are found by their keys and header texts, so
// the reading order need not follow the writing order.
#include <algorithm>

#include "files/crs_hl_file.h"
#include "files/keyword_header.h"
#include "files/keyword_rays.h"
#include "files/written_pile_checks.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/messages.h"

namespace {

// With rangeOnly the file describes only the analysed range of the first
// shown section (the first whose range holds a wave, so that its points are
// kept when the file is opened again): its length becomes the pile length
// and every tube depth.
void fitToAnalysedRange(PileHeaderRecord& copy, SectionPointers sections) {
    const auto shown = std::find_if(sections.begin(), sections.end(), [](const CSamList* section) {
        return section && section->m_bShown && rangeHoldsWave(*section);
    });
    // Without a shown section holding an analysed range the header's own
    // length and depths stand.
    if (shown == sections.end()) return;
    const CSamList& section = **shown;
    const float length =
        section.GetNode(section.m_nFirstPoint)->m_fSourDepth - section.GetNode(section.m_nLastPoint)->m_fSourDepth;
    if (length == copy.m_fPileLength) return;
    copy.m_fPileLength = length;
    const int tubes = std::clamp(copy.m_nTubeCount, 0, kMaxTubes);
    for (int i = 0; i < tubes; ++i) copy.m_fTubeDepth[static_cast<size_t>(i)] = length;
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

void CCrsHlFile::SaveTextDataFile(SectionPointers sections, const PileHeaderRecord& header, int rangeOnly) {
    PileHeaderRecord copy = header;
    if (rangeOnly == 1) fitToAnalysedRange(copy, sections);
    checkKeywordTextCarries(copy, sections);
    fitSamplesToKeywordText(copy);
    m_file.startWriting(m_strPath);
    m_fileCompanion.startWriting(replacePathTail(m_strCompanionPath, "D"));

    const int tubes = copy.m_nTubeCount;
    WriteHeaderPara(copy);
    WriteSectionList(sections, (tubes - 1) * tubes / 2);
    WriteDefectPara(sections);
    WriteSectionPara(copy, sections);
    WriteRayData(copy, sections, rangeOnly);
    CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
}
