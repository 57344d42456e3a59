#include "document/checked_pile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "analysis/standard_classes.h"
#include "analysis/standard_iterations.h"
#include "analysis/standard_verdict.h"
#include "document/pile_damage.h"
#include "document/stored_judgement.h"
#include "files/file_kind.h"
#include "files/section_statistics.h"
#include "files/written_rows.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

// Reads the file by its road and probed kind. Returns the text refusing a
// kind the road does not take (empty when read); readers' texts are thrown.
std::string readPile(const std::string& path, OpenRoad road, CheckedPile& pile,
                     PackedMembers members) {
    pile.kind = GetDataFileKind(path);
    auto sections = pile.pointers();
    auto readText = [&](bool result) {
        CCrsHlFile file(path);
        if (result) {
            file.ReadResultFile(pile.header, sections);
        } else {
            file.ReadTextDataFile(pile.header, sections);
        }
        if (result) {
            // A container's text part holds the marked areas as a result
            // text does; only a result text turns on the oblique view.
            const int oblique = CountObliqueSections(sections);
            if (road == OpenRoad::ResultText) pile.obliqueSections = oblique;
            if (oblique == 2) file.ReadXieceDefectPara(pile.polylines);
        }
        pile.warnings.addAll(file.m_warnings);
        file.CloseAndDeleteTemp();
    };
    auto readPacked = [&] {
        ReadPackedResultFile(path, pile.header, sections, &pile.polylines, members, &pile.warnings);
        pile.obliqueSections = CountObliqueSections(sections);
    };

    switch (road) {
        case OpenRoad::RawText:
        case OpenRoad::RawBinary:
            if (road == OpenRoad::RawText && pile.kind == 1) {
                readText(false);
            } else if (pile.kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            } else {
                return std::string(msg::kOpenKindUnknown);
            }
            ClearRawFileTypedValues(pile.header);
            pile.fileClass = 0;
            return {};
        case OpenRoad::Container:
            if (pile.kind == 1) {
                readText(true);
            } else if (pile.kind == 2) {
                readPacked();
            } else {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            }
            pile.fileClass = 1;
            return {};
        case OpenRoad::ResultText:
            // A zip archive may carry the result text's own name.
            if (pile.kind == 2) {
                readPacked();
            } else {
                readText(true);
            }
            pile.fileClass = 1;
            return {};
        case OpenRoad::Unknown:
            break;
    }
    return std::string(msg::kOpenUnknownPathBefore) + path +
           std::string(msg::kOpenUnknownPathAfter);
}

bool hasUnsetRange(const CSamList& section) {
    return section.m_nFirstPoint < 0 || section.m_nLastPoint < 0;
}

// Measuring geometry from the first point holding a wave: 0 receiver
// deeper, 1 shallower, -1 level; a section without waves keeps its value.
void setMeasureMode(CSamList& section) {
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave()) continue;
        section.m_nMeasureMode = node->m_fDestDepth > node->m_fSourDepth   ? 0
                                 : node->m_fDestDepth < node->m_fSourDepth ? 1
                                                                           : -1;
        return;
    }
}

// A fan section holds one transducer still (files/written_rows.h). The
// moving transducer gives the point's depth: with the transmitter held the
// depths are swapped, with the receiver held (the only fan a binary file
// holds, its reader keeping rising transmitter depths alone) they stay.
// Either way the distance becomes the slant path.
void markFanSection(CSamList& section) {
    std::vector<RowDepths> rows;
    rows.reserve(section.m_nodes.size());
    for (const auto& node : section.m_nodes)
        rows.push_back({node->m_fSourDepth, node->m_fDestDepth});
    const FanReading reading = ReadFan(rows);
    const bool transmitterHeld = reading.transmitterHeld;
    section.m_bFanTransmitterHeld = transmitterHeld;
    if (!reading.fan) return;
    section.m_nMeasureMode = -2;
    for (auto& node : section.m_nodes) {
        if (transmitterHeld) std::swap(node->m_fSourDepth, node->m_fDestDepth);
        const float dz = node->m_fSourDepth - node->m_fDestDepth;
        node->m_fDistance = std::sqrt(node->m_fDistance * node->m_fDistance + dz * dz);
    }
}

long long countWaves(const CSamList& section) {
    return std::count_if(section.m_nodes.begin(), section.m_nodes.end(),
                         [](const auto& node) { return node->HasWave(); });
}

// Reads the file by its road; the text refusing it, empty when read.
std::string readRefusal(const std::string& path, CheckedPile& pile, PackedMembers members) {
    try {
        return readPile(path, RoadOf(path), pile, members);
    } catch (const std::exception& error) {
        return error.what();
    }
}

bool trimmed(const ReadWarnings& warnings) {
    return std::any_of(warnings.items.begin(), warnings.items.end(), [](const ReadWarning& item) {
        return item.kind == ReadWarningKind::Trimmed;
    });
}

// Each section's critical values in use are those the file stores, before
// a restatement works out new ones.
void useStoredCriticals(const std::array<CSamList*, kSectionCount>& sections) {
    for (CSamList* section : sections) {
        section->m_fSpeedCritical = section->m_fVc;
        section->m_fAmpCritical = section->m_fAc;
    }
}

// A result file stores the statistics of every point it holds; once
// opening's rules dropped some, each section's are restated over the pile
// as taken, with the pile's own standard, as saving it would store them. A
// manual critical value is the file's and stays.
void restateStatistics(CheckedPile& pile) {
    const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(pile.header.m_nStandard);
    const std::array<CSamList*, kSectionCount> sections = pile.pointers();
    useStoredCriticals(sections);
    for (int slot = 0; slot < kSectionCount; ++slot)
        if (sections[static_cast<size_t>(slot)]->m_bShown)
            ComputeSectionStatistics(*standard, sections, slot, 0, pile.header)
                .storeIn(*sections[static_cast<size_t>(slot)]);
}

// A section an output judges: of a result file, one in output (marked so,
// or never marked and holding data, as the reports, the ledger and the
// upload mark them); of a raw file, every one shown.
bool judgedByOutputs(const CheckedPile& pile, const CSamList& section) {
    if (pile.fileClass != 1) return section.m_bShown;
    return section.m_bShown &&
           (section.m_nOutputState == 1 || (section.m_nOutputState == -11 && section.m_bHasData));
}

// Why a section an output judges cannot be judged on `basis` by the
// judging standard: its values (no velocity, too few for statistics) or the
// standard's iterations (StandardVerdict). Empty when it can be.
std::string unjudgeableReason(CheckedPile& pile, int slot, const CAlgorithm& judging,
                              const StatisticsBasis& basis) {
    const auto sections = pile.pointers();
    const CSamList& section = *sections[static_cast<size_t>(slot)];
    const SectionVerdict verdict =
        StandardVerdict(judging, sections.data(), slot, basis, pile.header);
    return verdict.judged() ? std::string() : VerdictReason(section, verdict, basis);
}

// Whether two statistics read the same as every table prints them, to
// three decimals.
bool sameAsPrinted(float a, float b) {
    return std::lround(static_cast<double>(a) * 1000.0) ==
           std::lround(static_cast<double>(b) * 1000.0);
}

bool sameStatistics(const CSamList& section, const SectionStatistics& computed) {
    const std::pair<float, float> values[] = {
        {section.m_fVavg, computed.vavg}, {section.m_fVsd, computed.vsd},
        {section.m_fVdis, computed.vdis}, {section.m_fVc, computed.vc},
        {section.m_fVmin, computed.vmin}, {section.m_fAavg, computed.aavg},
        {section.m_fAc, computed.ac},     {section.m_fAmin, computed.amin}};
    return std::all_of(std::begin(values), std::end(values),
                       [](const auto& pair) { return sameAsPrinted(pair.first, pair.second); });
}


// Points of the analysed range holding a wave without a picked arrival.
bool unpickedInRange(const CSamList& section) {
    const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
    for (int i = std::max(section.m_nFirstPoint, 0); i <= last; ++i) {
        const CSamNode* node = section.m_nodes[static_cast<size_t>(i)].get();
        if (node->HasWave() && !CSamList::HasPickedArrival(node)) return true;
    }
    return false;
}

// Whether an output judges the file's sections anew on its basis (a point
// decimation, a valid-velocity range, or another standard) rather than
// printing what a result stores.
bool judgesAnew(const StatisticsBasis& basis, const CAlgorithm* judging) {
    return judging || basis.step != 0 || basis.limits.useLower || basis.limits.useUpper;
}

// The stored statistics of a result are what was judged and signed, and
// stand as stored. They are restated (over the picked points, every point
// and every velocity, by the pile's own standard) only where the file shows
// they are not this program's: a section holding points without a pick in
// its range whose stored statistics differ from the picked points' (an
// earlier release took such points). Under a standard judging the whole
// pile one such section's values went into every section's critical value,
// so then all are restated. A critical value typed by hand stays.
using RestatedSections = std::array<bool, kSectionCount>;
RestatedSections restateForeignStatistics(CheckedPile& pile) {
    const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(pile.header.m_nStandard);
    const std::array<CSamList*, kSectionCount> sections = pile.pointers();
    useStoredCriticals(sections);
    std::array<std::optional<SectionStatistics>, kSectionCount> computed;
    bool foreign = false;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        CSamList& section = *sections[static_cast<size_t>(slot)];
        if (!judgedByOutputs(pile, section) || StoresFailedStatistics(section)) continue;
        computed[static_cast<size_t>(slot)] =
            ComputeSectionStatistics(*standard, sections, slot, 0, pile.header);
        foreign = foreign || (unpickedInRange(section) &&
                              !sameStatistics(section, *computed[static_cast<size_t>(slot)]));
    }
    RestatedSections restated{};
    if (!foreign) return restated;
    // Stored only once all are computed: a whole-pile standard reads every
    // section's stored critical value given by hand.
    const bool wholePile = AveragesWholePileRun(*standard);
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const std::optional<SectionStatistics>& stats = computed[static_cast<size_t>(slot)];
        CSamList& section = *sections[static_cast<size_t>(slot)];
        if (!stats || !(wholePile || unpickedInRange(section))) continue;
        stats->storeIn(section);
        restated[static_cast<size_t>(slot)] = true;
    }
    return restated;
}

// A raw file's statistics (the instrument's own analysis, no judgement of
// this program) are the program's on the output's basis with the judging
// standard, so that one section has one answer in a document and in what
// is sent.
void restateRawStatistics(CheckedPile& pile, const CAlgorithm& judging,
                          const StatisticsBasis& basis) {
    const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(StandardIndexOf(judging));
    standard->SetLimits(basis.limits);
    const std::array<CSamList*, kSectionCount> sections = pile.pointers();
    useStoredCriticals(sections);
    std::array<std::optional<SectionStatistics>, kSectionCount> computed;
    for (int slot = 0; slot < kSectionCount; ++slot)
        if (judgedByOutputs(pile, *sections[static_cast<size_t>(slot)]))
            computed[static_cast<size_t>(slot)] =
                ComputeSectionStatistics(*standard, sections, slot, basis.step, pile.header);
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const std::optional<SectionStatistics>& stats = computed[static_cast<size_t>(slot)];
        CSamList& section = *sections[static_cast<size_t>(slot)];
        if (stats && !sameStatistics(section, *stats)) stats->storeIn(section);
    }
}

// One line for each section an output judges that cannot be judged: a
// result's section stored with failure values (the save said so), and,
// where the output judges anew, the file is raw or a result's statistics
// were restated (`restated`), one without statistics on `basis` (no
// velocity, too few values, a failed iteration): its class would read as
// sound. A result's section judged at the save keeps its stored statistics
// and is judged by them. Empty when every one can be.
std::string unjudgeableSections(CheckedPile& pile, const CAlgorithm& judging,
                                const StatisticsBasis& basis, bool anew,
                                const RestatedSections& restated) {
    std::string lines;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList& section = pile.sections[static_cast<size_t>(slot)];
        if (!judgedByOutputs(pile, section)) continue;
        std::string reason;
        const bool storedFailed = pile.fileClass == 1 && !restated[static_cast<size_t>(slot)] &&
                                  StoresFailedStatistics(section);
        if (pile.fileClass != 1 || anew || restated[static_cast<size_t>(slot)] || storedFailed)
            reason = unjudgeableReason(pile, slot, judging, anew ? basis : StatisticsBasis{});
        // Judged over every velocity today, yet saved without statistics
        // (a range in force then left too few).
        if (reason.empty() && storedFailed)
            reason = FormatMessage(msg::kSectionStoredWithoutStatistics, {TubePairName(section)});
        if (reason.empty()) continue;
        if (!lines.empty()) lines += "\n";
        lines += reason;
    }
    return lines;
}

// What opening's rules dropped, one line each: the likely cause of a
// section left too short to judge (a section recorded top-down keeps one
// point by the order rule), said where the pile is refused.
std::string droppedPoints(const CheckedPile& pile) {
    std::string lines;
    for (const ReadWarning& warning : pile.warnings.items) {
        if (warning.kind != ReadWarningKind::Trimmed) continue;
        lines += warning.text + "\n";
    }
    return lines;
}

// Smallest sample interval (us) a pile may carry (the spacing's: sam_list.h).
constexpr float kMinSampleInterval = 0.00005f;
constexpr float kFallbackSampleInterval = 1.0f;

}  // namespace

bool StoresFailedStatistics(const CSamList& section) {
    return StoredFiguresOf(section).withoutStatistics();
}

std::optional<PileRefusal> CheckReadPile(CheckedPile& pile) {
    DropZeroedPoints(pile.sections, pile.warnings);
    // A present section needs its analysed range and points. A file left
    // with none (a points part missing or unreadable) is refused: the user
    // must learn why nothing opened.
    for (CSamList& section : pile.sections) {
        if (!hasUnsetRange(section) && section.GetCount() > 0) continue;
        section.m_bShown = false;
        section.m_bHasData = false;
        section.m_nOutputState = 0;
        section.m_nReadOutputState = 0;
    }
    const auto noneShown = [&](auto&& shown) {
        return std::none_of(pile.sections.begin(), pile.sections.end(), shown);
    };
    if (noneShown([](const CSamList& section) { return section.m_bShown; }))
        return PileRefusal{std::string(msg::kOpenNoPoints), true};

    PileHeaderRecord& header = pile.header;
    if (header.m_fPointSpacing < kSmallestPointSpacing)
        header.m_fPointSpacing = kFallbackPointSpacing;
    if (header.m_fSampleInterval < kMinSampleInterval)
        header.m_fSampleInterval = kFallbackSampleInterval;
    long long belowPile = 0;
    for (CSamList& section : pile.sections) {
        if (!section.m_bShown) continue;
        if (!PrepareCheckedSection(section, header, belowPile))
            return PileRefusal{std::string(msg::kDepthGridTooLarge), false};
    }
    if (belowPile > 0)
        pile.warnings.add(ReadWarningKind::Trimmed, std::string(msg::kPointsCountBefore) +
                                                        std::to_string(belowPile) +
                                                        std::string(msg::kPointsBelowPile));
    if (pile.fileClass == 1 && trimmed(pile.warnings)) restateStatistics(pile);
    // A pile must keep a point with a wave, or nothing of it could be shown.
    if (noneShown(
            [](const CSamList& section) { return section.m_bShown && countWaves(section) > 0; }))
        return PileRefusal{std::string(msg::kOpenNoPoints), true};
    return std::nullopt;
}

void ClearRawFileTypedValues(PileHeaderRecord& header) {
    for (CurveRanges* block :
         {&header.m_velRange, &header.m_freqRange, &header.m_ampRange, &header.m_psdRange})
        for (CurveRangeEntry& entry : *block) entry.m_bManual = 0;
}

bool OpensAsRaw(OpenRoad road) { return road == OpenRoad::RawText || road == OpenRoad::RawBinary; }

OpenRoad RoadOf(const std::string& path) {
    const std::string extension =
        platform::asciiLower(std::filesystem::path(path).extension().string());
    if (extension == ".cht") return OpenRoad::RawText;
    if (extension == ".ct" || extension == ".chz") return OpenRoad::RawBinary;
    if (extension == ".chp") return OpenRoad::Container;
    if (extension == ".chs") return OpenRoad::ResultText;
    return OpenRoad::Unknown;
}

std::array<CSamList*, kSectionCount> CheckedPile::pointers() {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

bool PrepareCheckedSection(CSamList& section, const PileHeaderRecord& header,
                           long long& belowPile) {
    setMeasureMode(section);
    markFanSection(section);
    CAlgorithm::SortSamNodesByDepth(&section, header.m_nSamples);
    // Tube walls (mm at m/s) and water between tube and transducer, in us.
    section.m_fTubeDelay =
        ((header.m_fTubeOuterDia - header.m_fTubeInnerDia) / header.m_fTubeVelocity +
         (header.m_fTubeInnerDia - header.m_fSensorDia) / header.m_fWaterVelocity) *
        1000.0f;
    const bool gridMade =
        section.ExtendToDepth(header.m_fPileLength, header.m_fPointSpacing, section.m_nMeasureMode);
    const long long waves = countWaves(section);
    section.TrimBelowDepth(header.m_fPileLength);
    belowPile += waves - countWaves(section);
    section.BuildPointCurves();
    const float gain = section.m_fGain > 0.0f ? section.m_fGain : 1.0f;
    for (auto& node : section.m_nodes)
        if (node->m_fGain == 0.0f) node->m_fGain = gain;
    section.UpdateMeanGain();
    return gridMade;
}

std::optional<PileRefusal> ReadCheckedPile(const std::string& path, CheckedPile& pile,
                                           PackedMembers members) {
    if (std::string refusal = readRefusal(path, pile, members); !refusal.empty())
        return PileRefusal{std::move(refusal), false};
    std::optional<PileRefusal> refusal = CheckReadPile(pile);
    // What is refused is the archive's member, which the text names.
    if (refusal && pile.kind == 2) refusal->text = PackedMemberText(path, refusal->text);
    return refusal;
}

std::optional<std::string> TakeWholePile(CheckedPile& pile, const StatisticsBasis& basis,
                                         const CAlgorithm* judging) {
    if (std::optional<PileRefusal> refusal = CheckReadPile(pile)) return std::move(refusal->text);
    std::string partRead;
    for (const ReadWarning& warning : pile.warnings.items) {
        if (warning.kind != ReadWarningKind::PartRead) continue;
        if (!partRead.empty()) partRead += "\n";
        partRead += warning.text;
    }
    if (!partRead.empty()) return partRead;
    const std::unique_ptr<CAlgorithm> own = CreateAlgorithm(pile.header.m_nStandard);
    const CAlgorithm& standard = judging ? *judging : *own;
    const RestatedSections restated =
        pile.fileClass == 1 ? restateForeignStatistics(pile) : RestatedSections{};
    // A pile the standard cannot judge gets no class in any output.
    const bool anew = judgesAnew(basis, judging);
    if (std::string unjudged = unjudgeableSections(pile, standard, basis, anew, restated);
        !unjudged.empty())
        return droppedPoints(pile) + unjudged;
    if (pile.fileClass != 1) restateRawStatistics(pile, standard, basis);
    return std::nullopt;
}

void UseStoredJudgement(CheckedPile& pile) { restateForeignStatistics(pile); }

std::optional<std::string> ReadWholePile(const std::string& path, CheckedPile& pile,
                                         PackedMembers members, const StatisticsBasis& basis,
                                         const CAlgorithm* judging) {
    if (std::string refusal = readRefusal(path, pile, members); !refusal.empty()) return refusal;
    return TakeWholePile(pile, basis, judging);
}
