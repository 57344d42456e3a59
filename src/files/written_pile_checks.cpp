/*
 * Tests a pile against the limits of its readers before it is written. One grid test on length and
 * spacing serves both the throwing check and the keyword text refusal. The length of a ranges-only
 * save is measured on shown sections with a wave, and sample counts are fitted to a keyword text's
 * two lengths.
 */
#include "files/written_pile_checks.h"

#include <algorithm>
#include <cmath>

#include "files/keyword_header.h"
#include "files/keyword_rays.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/file_error.h"
#include "platform/messages.h"

bool rangeHoldsWave(const CSamList& section) {
    // A negative first point starts the scan at 0; a last point below the start leaves the loop
    // empty and gives false.
    const int first = std::max(section.m_nFirstPoint, 0);
    for (int i = first; i <= section.m_nLastPoint && i < section.GetCount(); ++i)
        if (section.GetNode(i)->HasWave()) return true;
    return false;
}

std::optional<float> analysedRangesLength(std::span<CSamList* const, 18> sections) {
    std::optional<float> longest;
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown || !rangeHoldsWave(*section)) continue;
        // The length a user reads; the points are written below the range's
        // top by the same rule (writtenDepth), so none lies below it.
        const float length = DepthsApart(section->GetNode(section->m_nFirstPoint)->m_fSourDepth,
                                         section->GetNode(section->m_nLastPoint)->m_fSourDepth);
        // The first length is taken even when it is zero, so an empty result means only that no
        // section qualified.
        if (!longest || length > *longest) longest = length;
    }
    return longest;
}

namespace {

bool depthGridFits(const PileHeaderRecord& written) {
    const float length = written.m_fPileLength;
    // The open takes a spacing too small for any pile as its fallback.
    const float spacing = written.m_fPointSpacing < kSmallestPointSpacing ? kFallbackPointSpacing
                                                                          : written.m_fPointSpacing;
    // A length at or above the surface makes no grid at all.
    if (length <= 0.0f) return true;
    // A NaN length gets past the test above, because comparisons with NaN are false, and isfinite
    // stops it here. A length of 10 m at 0.5 m needs 21 points.
    return std::isfinite(length) && spacing > 0.0f &&
           length / spacing + 1.0f <= static_cast<float>(kMaxGridPoints);
}

}  // namespace

void checkDepthGridFits(const PileHeaderRecord& written) {
    if (!depthGridFits(written)) throw FileError(msg::kDepthGridTooLarge);
}

std::optional<std::string_view> keywordTextRefusal(const PileHeaderRecord& header,
                                                   std::span<CSamList* const, 18> sections) {
    // The first failing test supplies the text, so the order decides which reason a user sees.
    if (holdsSectionsBeyondTen(sections)) return msg::kKeywordTextHoldsTen;
    if (header.m_nTubeCount < 2 || header.m_nTubeCount > kMaxTubes)
        return msg::kKeywordTextTubeCount;
    if (!depthGridFits(header)) return msg::kDepthGridTooLarge;
    return std::nullopt;
}

void checkKeywordTextCarries(const PileHeaderRecord& header,
                             std::span<CSamList* const, 18> sections) {
    if (const auto refusal = keywordTextRefusal(header, sections)) throw FileError(*refusal);
}

void fitSamplesToKeywordText(PileHeaderRecord& written) {
    // 512 stays 512, and 513 becomes 1024.
    written.m_nSamples = written.m_nSamples <= 512 ? 512 : 1024;
}
