#include "files/written_top_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "files/section_statistics.h"
#include "files/written_points.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"

namespace {

// Whether two values read the same as every output prints them.
bool samePrinted(float a, float b, float scale) {
    return std::lround(double(a) * scale) == std::lround(double(b) * scale);
}

// Whether the two records give the section the same judgement as shown:
// the same verdict and, when judged, the same values to the digits the
// outputs print (velocities to 0.001 km/s, amplitudes to 0.1 dB, the
// deviation ratio to 0.1 %); a section not judged shows none.
bool sameRecord(const SectionStatistics& a, const SectionStatistics& b) {
    if (a.verdict.judgeability != b.verdict.judgeability) return false;
    if (!a.verdict.judged()) return true;
    constexpr float kmPerS = 1000.0f, dB = 10.0f, ratio = 1000.0f;
    return samePrinted(a.vavg, b.vavg, kmPerS) && samePrinted(a.vsd, b.vsd, kmPerS) &&
           samePrinted(a.vdis, b.vdis, ratio) && samePrinted(a.vc, b.vc, kmPerS) &&
           samePrinted(a.vmin, b.vmin, kmPerS) && samePrinted(a.aavg, b.aavg, dB) &&
           samePrinted(a.ac, b.ac, dB) && samePrinted(a.amin, b.amin, dB);
}

// The section as the file will hold it where its statistics look: its
// points up to the top of the file's grid, which ends its analysed range.
std::unique_ptr<CSamList> endingAt(const CSamList& section, int top) {
    auto file = std::make_unique<CSamList>(section);
    file->m_nodes.resize(static_cast<size_t>(top) + 1);
    file->m_nLastPoint = std::min(file->m_nLastPoint, top);
    return file;
}

// A fresh object of the same standard and valid-velocity range: the
// caller's keeps the kept flags and the whole-pile run its window made.
std::unique_ptr<CAlgorithm> sameStandard(const CAlgorithm& standard) {
    std::unique_ptr<CAlgorithm> fresh = CreateAlgorithm(StandardIndexOf(standard));
    fresh->SetLimits(standard.Limits());
    return fresh;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : "、") + name;
    return out;
}

}  // namespace

std::string TopLeavingStatistics::notice() const {
    if (!any()) return {};
    return FormatMessage(msg::kTopLeavesStatistics,
                         {joinedNames(topLeaving), joinedNames(changed)});
}

TopLeavingStatistics WrittenTopLeavesStatistics(const CAlgorithm& standard,
                                                SectionPointers sections,
                                                const PileHeaderRecord& header, bool rangeOnly) {
    std::array<CSamList*, kSectionCount> filed{};
    std::array<bool, kSectionCount> written{};
    std::array<bool, kSectionCount> endMoves{};
    std::vector<std::unique_ptr<CSamList>> copies;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        CSamList* section = sections[static_cast<size_t>(slot)];
        filed[static_cast<size_t>(slot)] = section;
        if (!section || !section->m_bShown) continue;
        const int top = FileTopPoint(*section, rangeOnly);
        written[static_cast<size_t>(slot)] = top >= 0;
        if (top < 0 || top == section->GetCount() - 1) continue;
        copies.push_back(endingAt(*section, top));
        filed[static_cast<size_t>(slot)] = copies.back().get();
        endMoves[static_cast<size_t>(slot)] = true;
    }
    TopLeavingStatistics out;
    if (copies.empty()) return out;
    const std::unique_ptr<CAlgorithm> window = sameStandard(standard);
    const std::unique_ptr<CAlgorithm> file = sameStandard(standard);
    for (int slot = 0; slot < kSectionCount; ++slot) {
        if (!written[static_cast<size_t>(slot)]) continue;
        const SectionStatistics now = ComputeSectionStatistics(*window, sections, slot, 0, header);
        const SectionStatistics reopened = ComputeSectionStatistics(*file, filed, slot, 0, header);
        if (sameRecord(now, reopened)) continue;
        const std::string name = TubePairName(*sections[static_cast<size_t>(slot)]);
        out.changed.push_back(name);
        if (endMoves[static_cast<size_t>(slot)]) out.topLeaving.push_back(name);
    }
    return out;
}
