// What a save writes is what its reader gives back whole. Over the pile
// states a user reaches in the window (points and whole sections emptied,
// ranges narrowed at either end, a tube blocked, a stuck depth counter,
// fans, a CT pile, marked defect intervals and oblique areas) every save
// kind, reopened, gives the same analysed ranges and points with the same
// depths, picks, distances, velocities, gains, amplitudes, defect intervals
// and areas and the same statistics and verdicts, and says nothing, and the
// outputs that stand for a whole file take it; or the save is refused
// before anything is written, naming the section and what would save, or it
// names the range it cannot keep, or the sections whose statistics change
// (a top point that becomes the section's last in the file), and writes
// only when told to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/standard_classes.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/pile_snapshot.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/section_statistics.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/oblique_pair.h"
#include "support/pile_files.h"
#include "support/short_sections.h"

namespace {

namespace fs = std::filesystem;

// A point with a wave as a file gives it back: its depth below the depth
// the file is written from, picks, path, velocity and samples.
struct RoundTripPoint {
    float depth;
    int arrival, pick2, peak;
    float distance, velocity, gain, amplitude;
    std::vector<uint16_t> wave;
};

struct RoundTripSection {
    std::pair<int, int> tubes;  // the section's tube pair, in the slot it is kept in
    bool fan = false;
    std::vector<RoundTripPoint> points;
    std::vector<float> defects;  // the marked intervals' ends, below the written-from depth
    // The analysed range's top and foot, below the written-from depth.
    std::pair<float, float> range;
};

// Which points a save writes: the analysed ranges, each from its top point
// at 0 m, or every point at its own depth (a whole wave train, and any
// file opened again).
enum class Written { Ranges, Whole };

float roundedToMm(float depth) { return std::round(depth * 1000.0f) / 1000.0f; }

// The sections holding points `written` would carry, by slot.
std::map<int, RoundTripSection> roundTripPile(const CVeltorDoc& doc, Written written) {
    std::map<int, RoundTripSection> out;
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const CSamList& section = *doc.m_pSections[slot];
        if (!section.m_bShown || section.GetCount() == 0) continue;
        const bool ranges = written == Written::Ranges;
        const int first = ranges ? section.m_nFirstPoint : 0;
        const int last = ranges ? section.m_nLastPoint : section.GetCount() - 1;
        const CSamNode* top = section.GetNode(section.m_nLastPoint);
        const float rangeTop = top ? top->m_fSourDepth : 0.0f;
        const float base = ranges ? rangeTop : 0.0f;
        RoundTripSection kept;
        kept.tubes = {section.m_nTube1, section.m_nTube2};
        kept.fan = section.m_nMeasureMode == -2;
        for (int i = std::max(first, 0); i <= last && i < section.GetCount(); ++i) {
            const CSamNode& node = *section.GetNode(i);
            if (!node.HasWave()) continue;
            kept.points.push_back(
                {roundedToMm(node.m_fSourDepth - base), node.m_nArrival, node.m_nPick2,
                 node.m_nPeak, node.m_fDistance, section.GetVelocity(&node), node.m_fGain,
                 section.GetAmplitudeDb(&node),
                 std::vector<uint16_t>(node.m_pWave.data(),
                                       node.m_pWave.data() + node.m_pWave.size())});
        }
        const CSamNode* foot = section.GetNode(section.m_nFirstPoint);
        kept.range = {roundedToMm(rangeTop - base),
                      roundedToMm((foot ? foot->m_fSourDepth : rangeTop) - base)};
        // Intervals are measured from the range's top point.
        for (float mark : section.m_fDefect)
            if (mark != -1.0f) kept.defects.push_back(roundedToMm(rangeTop + mark - base));
        if (!kept.points.empty()) out.emplace(slot, std::move(kept));
    }
    return out;
}

// Whether a shown section holds a point with a wave outside its analysed
// range, and the range's top and foot (m) of the first that does.
std::optional<std::pair<float, float>> narrowedRange(const CVeltorDoc& doc) {
    for (const auto& section : doc.m_pSections) {
        if (!section->m_bShown) continue;
        for (int i = 0; i < section->GetCount(); ++i)
            if ((i < section->m_nFirstPoint || i > section->m_nLastPoint) &&
                section->GetNode(i)->HasWave())
                return std::pair{section->GetNode(section->m_nLastPoint)->m_fSourDepth,
                                 section->GetNode(section->m_nFirstPoint)->m_fSourDepth};
    }
    return std::nullopt;
}

// `sameRanges`: the save keeps the analysed ranges (not one told to go
// without them: a raw text of the wave train, which keeps the measurement,
// or a fan's result file).
void expectSamePile(const std::map<int, RoundTripSection>& reopened,
                    const std::map<int, RoundTripSection>& saved, bool sameRanges = true) {
    ASSERT_EQ(reopened.size(), saved.size());
    for (const auto& [slot, section] : saved) {
        SCOPED_TRACE(testing::Message() << "section slot " << slot);
        ASSERT_TRUE(reopened.contains(slot));
        const RoundTripSection& read = reopened.at(slot);
        EXPECT_EQ(read.tubes, section.tubes);
        EXPECT_EQ(read.fan, section.fan);
        EXPECT_EQ(read.defects, section.defects);
        if (sameRanges) {
            EXPECT_EQ(read.range, section.range);
        }
        ASSERT_EQ(read.points.size(), section.points.size());
        for (size_t i = 0; i < section.points.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            const RoundTripPoint& a = read.points[i];
            const RoundTripPoint& b = section.points[i];
            EXPECT_EQ(a.depth, b.depth);
            EXPECT_EQ(a.arrival, b.arrival);
            EXPECT_EQ(a.pick2, b.pick2);
            EXPECT_EQ(a.peak, b.peak);
            EXPECT_NEAR(a.distance, b.distance, 0.002f);
            EXPECT_NEAR(a.velocity, b.velocity, 1e-3f * b.velocity);
            EXPECT_EQ(a.gain, b.gain);
            EXPECT_NEAR(a.amplitude, b.amplitude, 0.05f);
            EXPECT_EQ(a.wave, b.wave);
        }
    }
}

// The statistics the window gives each section of `held` (the sections a
// save writes), over its analysed range with the document's standard.
std::map<int, SectionStatistics> windowStatistics(CVeltorDoc& doc,
                                                  const std::map<int, RoundTripSection>& held) {
    std::array<CSamList*, kSectionCount> sections{};
    for (int slot = 0; slot < kSectionCount; ++slot)
        sections[static_cast<size_t>(slot)] = doc.m_pSections[static_cast<size_t>(slot)].get();
    std::map<int, SectionStatistics> out;
    for (const auto& entry : held)
        out.emplace(entry.first, ComputeSectionStatistics(*doc.m_pAlgorithm, sections, entry.first,
                                                          0, doc.m_header));
    return out;
}

// Whether the save named sections whose top point its file leaves out of
// the statistics (asked alone or after another loss).
bool namedTopLeavingStatistics(const std::vector<std::string>& questions) {
    const std::string_view words = "的截取范围顶端测点在保存的文件中成为剖面最后一点";
    return std::ranges::any_of(
        questions, [&](const std::string& q) { return q.find(words) != std::string::npos; });
}

// A section's statistics record as the outputs print it: velocities to
// 0.001 km/s, the deviation ratio to 0.1 %, amplitudes to 0.1 dB; nothing
// of a section not judged.
std::vector<long> printedRecord(const SectionStatistics& stats) {
    std::vector<long> out = {static_cast<long>(stats.verdict.judgeability)};
    if (!stats.verdict.judged()) return out;
    for (float v : {stats.vavg, stats.vsd, stats.vdis, stats.vc, stats.vmin})
        out.push_back(std::lround(double(v) * 1000.0));
    for (float a : {stats.aavg, stats.ac, stats.amin}) out.push_back(std::lround(double(a) * 10.0));
    return out;
}

// Whether any section of `saved` is judged otherwise in `reopened`.
bool statisticsDiffer(const std::map<int, SectionStatistics>& reopened,
                      const std::map<int, SectionStatistics>& saved) {
    return std::ranges::any_of(saved, [&](const auto& entry) {
        return printedRecord(reopened.at(entry.first)) != printedRecord(entry.second);
    });
}

void expectSameStatistics(const std::map<int, SectionStatistics>& reopened,
                          const std::map<int, SectionStatistics>& saved) {
    for (const auto& [slot, stats] : saved) {
        SCOPED_TRACE(testing::Message() << "statistics of slot " << slot);
        ASSERT_TRUE(reopened.contains(slot));
        EXPECT_EQ(printedRecord(reopened.at(slot)), printedRecord(stats));
    }
}

// Each section's point at 1.0 m slower than the others (its arrival picked
// a quarter later): a scattered top once a range ends there.
void slowAtOneMetre(testpile::BuiltPile& built) {
    for (CSamList& section : built.sections)
        for (auto& node : section.m_nodes)
            if (std::abs(node->m_fSourDepth - 1.0f) < 1e-3f)
                node->m_nArrival += node->m_nArrival / 4;
}

// The kinds a user saves as: the result text x.CHS is written as the
// container x.CHP; a *.CHP goes binary or, for what the binary form drops,
// into the container; a raw text holds the ranges, or the whole wave train
// when it shows a raw text's train (asking before it drops a narrowed range).
struct SaveKind {
    const char* saved;
    const char* written;
    bool wholeTrain;
};
constexpr SaveKind kSaveKinds[] = {
    {"a.CHT", "a.CHT", false}, {"b.CHS", "b.CHP", false}, {"c.CHZ", "c.CHZ", false},
    {"d.CT", "d.CT", false},   {"e.CHP", "e.CHP", false}, {"f.CHT", "f.CHT", true},
};

class SaveRoundTrip : public DocumentSandbox {
protected:
    SaveRoundTrip() : DocumentSandbox("save-round-trip") {}

    static testpile::PileSpec pileSpec() {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 4.0f;
        spec.topDepth = 0.0f;
        spec.samples = 512;
        return spec;
    }

    // `built` written as `name` (a raw text, or a binary kind) and opened.
    void open(testpile::BuiltPile& built, const std::string& name) {
        if (name.ends_with(".CHT")) {
            testpile::WriteKeywordPile(built, at(name));
        } else {
            CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), at(name), built.header,
                                           built.editablePointers(), {}, false, 0);
        }
        m_doc = newDocument();
        m_port.messages.clear();
        ASSERT_TRUE(m_doc->OnOpenDocument(at(name)));
        ASSERT_EQ(m_port.messages, std::vector<std::string>{});
    }

    CSamList& section(int slot) { return *m_doc->m_pSections[slot]; }

    // 删除 in the data table of the given points of section `slot`.
    void emptyPoints(int slot, std::vector<int> points) {
        m_doc->m_nCurSection = slot;
        ASSERT_EQ(m_doc->TableDeletePoints(points), static_cast<int>(points.size()));
        m_port.messages.clear();
    }
    void emptySection(int slot) {
        std::vector<int> every(static_cast<size_t>(section(slot).GetCount()));
        for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i);
        emptyPoints(slot, every);
    }

    // Section 0 measured straight, its receiver's depth counter stuck for
    // the shallower half of its 21 points: ten rows repeat the one before,
    // no more than half, so it opens straight.
    void openStuck() {
        auto built = testpile::BuildPile(pileSpec());
        auto& nodes = built->sections[0].m_nodes;
        for (size_t i = 11; i < nodes.size(); ++i) nodes[i]->m_fDestDepth = nodes[10]->m_fDestDepth;
        ASSERT_NO_FATAL_FAILURE(open(*built, "stuck.CHT"));
        ASSERT_NE(section(0).m_nMeasureMode, -2);
    }

    // The stuck section opened and its range narrowed at the foot, whose
    // rows alone would read as a fan; the pile's lengths stay as opened
    // (those the range sets are values a raw text would ask about).
    void openStuckNarrowedAtFoot() {
        ASSERT_NO_FATAL_FAILURE(openStuck());
        const PileHeaderRecord opened = m_doc->m_header;
        ApplyRangeDepths(*m_doc, 3.4f, {});
        m_doc->m_header = opened;
    }

    std::string messages() const {
        std::string text;
        for (const std::string& message : m_port.messages) text += message + "\n";
        return text;
    }
};

// A state the user brings the pile to, and the refusal expected for a
// save kind (the path written named), if any.
struct PileState {
    const char* name;
    std::function<void()> reach;
    std::function<std::optional<std::string>(const SaveKind&, const std::string&)> refusal;
    // Marked oblique areas: a raw file asks before it drops them (a
    // question of its own), a result file keeps them.
    bool resultFilesOnly = false;
    // The kinds that cannot keep the range (a *.CHP whose range would lose
    // a fan's held transmitter): they ask, naming the range, and write
    // every point on 是.
    std::function<bool(const SaveKind&)> asksRangeLost = nullptr;
};

TEST_F(SaveRoundTrip, EveryKindOpensAgainAsThePileSavedOrIsRefusedBeforeWriting) {
    const auto keyword = [&](const std::function<void(testpile::BuiltPile&)>& shape) {
        auto built = testpile::BuildPile(pileSpec());
        if (shape) shape(*built);
        ASSERT_NO_FATAL_FAILURE(open(*built, "p.CHT"));
    };
    const auto fan = [&](bool transmitterHeld) {
        keyword([transmitterHeld](testpile::BuiltPile& built) {
            for (auto& node : built.sections[0].m_nodes)
                (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) = 3.0f;
        });
        ASSERT_EQ(section(0).m_nMeasureMode, -2);
    };
    const auto blockedTube = [&] {
        auto built = testpile::ShortSectionPile(testpile::ShortLastSection::FromThreeMetres, "P06");
        ASSERT_NO_FATAL_FAILURE(open(*built, "P06.CHZ"));
    };
    // Four tubes in the instruments' order, which keeps 2-3 in slot 3.
    const auto fourTubes = [&](const char* name, const char* model) {
        testpile::PileSpec spec = pileSpec();
        spec.tubeCount = 4;
        auto built = testpile::BuildPile(spec);
        ASSERT_EQ(std::pair(built->sections[3].m_nTube1, built->sections[3].m_nTube2),
                  std::pair(1, 2));
        built->header.m_strModel = model;
        ASSERT_NO_FATAL_FAILURE(open(*built, name));
    };
    const auto ctPile = [&] { fourTubes("ct.CT", "TKZ-MWCT"); };
    const auto stuckRefusal = [&](std::string_view hint) {
        return [&, hint](const SaveKind&, const std::string& written) {
            return std::optional<std::string>(
                FormatMessage(msg::kStraightReadAsFan, {written, "1-2", msg::kStuckReceiver}) +
                std::string(hint));
        };
    };
    const auto none = [](const SaveKind&, const std::string&) {
        return std::optional<std::string>();
    };
    // Every section's range from `top` to `foot` (the fan's moving
    // transducer's depths), the length words left as they were.
    const auto narrowFan = [&](float top, float foot) {
        for (int slot = 0; slot < 3; ++slot) {
            CSamList& narrowed = section(slot);
            for (int i = 0; i < narrowed.GetCount(); ++i) {
                const float depth = narrowed.GetNode(i)->m_fSourDepth;
                if (std::abs(depth - top) < 1e-3f) narrowed.m_nLastPoint = i;
                if (std::abs(depth - foot) < 1e-3f) narrowed.m_nFirstPoint = i;
            }
        }
    };
    // A fan held at 3 m above a range from 3.4 m: the binary kinds would
    // read it at 0 m, a text would end its table at a transmitter there;
    // the result file keeps the range of a held receiver in its text.
    const auto fanAboveRangeRefusal = [](bool transmitterHeld) {
        return [transmitterHeld](const SaveKind& kind,
                                 const std::string& written) -> std::optional<std::string> {
            const std::string_view saved = kind.saved;
            if (saved.ends_with(".CHZ") || saved.ends_with(".CT"))
                return FormatMessage(msg::kFanHeldAboveTop, {written, 3.0}) +
                       FormatMessage(msg::kFanHeldSavesWithRangeTop, {3.0});
            // Named with the saves that take the pile.
            if (transmitterHeld && !kind.wholeTrain && !saved.ends_with(".CHP"))
                return FormatMessage(msg::kDepthAboveSurface, {written}) +
                       std::string(msg::kRowsSaveWholeRangeOrResult);
            return std::nullopt;
        };
    };
    const auto resultFileAsks = [](const SaveKind& kind) {
        return std::string_view(kind.saved).ends_with(".CHP");
    };
    // Section 1-3 marked over 2.0-2.4 m and 2.8-3.2 m, then the range's top
    // moved: the marks stay over those points.
    const auto markThenMoveTop = [&](const std::function<void()>& moveTop) {
        keyword(nullptr);
        const float marked[10] = {2.0f, 2.8f, -1, -1, -1, 2.4f, 3.2f, -1, -1, -1};
        std::copy(std::begin(marked), std::end(marked), section(1).m_fDefect);
        moveTop();
        const CSamNode* top = section(1).GetNode(section(1).m_nLastPoint);
        ASSERT_NEAR(top->m_fSourDepth + section(1).m_fDefect[0], 2.0f, 1e-4f);
        ASSERT_NEAR(top->m_fSourDepth + section(1).m_fDefect[6], 3.2f, 1e-4f);
    };
    const PileState states[] = {
        {"as opened", [&] { keyword(nullptr); }, none},
        {"points emptied",
         [&] {
             keyword(nullptr);
             emptyPoints(1, {3, 7, 8});
         },
         none},
        {"top point emptied",
         [&] {
             keyword(nullptr);
             emptyPoints(1, {section(1).GetCount() - 1});
         },
         none},
        {"first section emptied",
         [&] {
             keyword(nullptr);
             emptySection(0);
         },
         none},
        {"middle section emptied",
         [&] {
             keyword(nullptr);
             emptySection(1);
         },
         none},
        {"last section emptied",
         [&] {
             keyword(nullptr);
             emptySection(2);
         },
         none},
        {"range narrowed at the head",
         [&] {
             keyword(nullptr);
             ApplyRangeDepths(*m_doc, {}, 1.0f);
         },
         none},
        {"range narrowed at the head over a scattered top",
         [&] {
             keyword(slowAtOneMetre);
             ApplyRangeDepths(*m_doc, {}, 1.0f);
         },
         none},
        {"range narrowed at the foot",
         [&] {
             keyword(nullptr);
             ApplyRangeDepths(*m_doc, 3.0f, {});
         },
         none},
        {"tube blocked above 3 m", blockedTube, none},
        {"tube blocked above 3 m, range 0-2.6 m",
         [&] {
             blockedTube();
             ApplyRangeDepths(*m_doc, 2.6f, {});
         },
         none},
        {"tube blocked above 3 m, range narrowed at the head",
         [&] {
             blockedTube();
             ApplyRangeDepths(*m_doc, {}, 1.0f);
         },
         none},
        {"stuck receiver counter", [&] { openStuck(); }, none},
        {"stuck receiver counter, points emptied",
         [&] {
             openStuck();
             emptyPoints(0, {0, 1, 2});
         },
         stuckRefusal(msg::kStraightSavesWithPointsBack)},
        {"stuck receiver counter, range narrowed at the foot", [&] { openStuckNarrowedAtFoot(); },
         [&](const SaveKind& kind, const std::string& written) {
             // The whole wave train holds every point, and reads straight.
             if (kind.wholeTrain) return std::optional<std::string>();
             return stuckRefusal(msg::kRowsSaveWholeRange)(kind, written);
         }},
        {"fan, transmitter held", [&] { fan(true); }, none},
        {"fan, receiver held", [&] { fan(false); }, none},
        {"fan, transmitter held, range narrowed at the head below the held depth",
         [&] {
             fan(true);
             narrowFan(3.4f, 4.0f);
         },
         fanAboveRangeRefusal(true), false, resultFileAsks},
        {"fan, receiver held, range narrowed at the head below the held depth",
         [&] {
             fan(false);
             narrowFan(3.4f, 4.0f);
         },
         fanAboveRangeRefusal(false)},
        {"fan, receiver held, range narrowed at the head above the held depth",
         [&] {
             fan(false);
             narrowFan(2.0f, 4.0f);
         },
         none},
        {"fan, receiver held, range narrowed at the foot above the held depth",
         [&] {
             fan(false);
             narrowFan(0.0f, 2.0f);
         },
         none},
        {"fan, receiver held, points emptied",
         [&] {
             fan(false);
             emptyPoints(0, {4, 9});
         },
         none},
        {"four tubes", [&] { fourTubes("four.CHT", "TKZ-MW"); }, none},
        {"CT pile", ctPile, none},
        {"CT pile, a section emptied",
         [&] {
             ctPile();
             emptySection(3);
         },
         none},
        {"oblique areas marked",
         [&] {
             ASSERT_NO_FATAL_FAILURE(open(*testpile::BuildObliquePair(), "oblique.CHT"));
             m_doc->m_polylines = {{3, 9, 0}, {12, 15, 0}};
         },
         none, true},
        {"defect intervals marked, then the range's top marker dropped at 1.0 m",
         [&] {
             markThenMoveTop([&] {
                 m_doc->m_nCurSection = 1;
                 ASSERT_TRUE(DropRangeMarker(*m_doc, true, 1.0f));
             });
         },
         none},
        {"defect intervals marked, then the range's top typed at 1.4 m",
         [&] { markThenMoveTop([&] { ApplyRangeDepths(*m_doc, {}, 1.4f); }); }, none},
        {"defect intervals marked, range narrowed at the head",
         [&] {
             keyword(nullptr);
             ApplyRangeDepths(*m_doc, {}, 1.0f);
             const float marked[10] = {0.0f, 2.0f, -1, -1, -1, 0.6f, 2.4f, -1, -1, -1};
             std::copy(std::begin(marked), std::end(marked), section(1).m_fDefect);
         },
         none},
    };
    for (const PileState& state : states) {
        SCOPED_TRACE(state.name);
        for (const SaveKind& kind : kSaveKinds) {
            if (state.resultFilesOnly && !std::string_view(kind.written).ends_with(".CHP"))
                continue;
            SCOPED_TRACE(kind.saved);
            ASSERT_NO_FATAL_FAILURE(state.reach());
            const std::string opened = m_doc->m_strFilePath;
            // A raw text of the range alone, or of the wave train shown.
            m_port.viewKindValue = kind.wholeTrain ? 0 : 1;
            const bool rawTrain = kind.wholeTrain && opened.ends_with(".CHT");
            const bool asksRangeLost = state.asksRangeLost && state.asksRangeLost(kind);
            const auto expected =
                roundTripPile(*m_doc, rawTrain || asksRangeLost ? Written::Whole : Written::Ranges);
            const auto statistics = windowStatistics(*m_doc, expected);
            const std::string written = at(kind.written);
            fs::remove(written);
            const std::optional<std::string> refusal = state.refusal(kind, written);
            // A raw text of the wave train has no field for a narrowed range:
            // it asks, and says where the range is kept when the result
            // file's save keeps it.
            const std::optional<std::pair<float, float>> range = narrowedRange(*m_doc);
            const bool trainAsksRange = rawTrain && range && !refusal;
            const SaveKind& resultFile = kSaveKinds[4];
            const bool resultKeepsRange = !state.refusal(resultFile, at(resultFile.written)) &&
                                          !(state.asksRangeLost && state.asksRangeLost(resultFile));
            std::vector<std::string> questions;
            if (asksRangeLost)
                questions.push_back(FormatMessage(
                    msg::kFanRangeLost, {written, double(range->first), double(range->second)}));
            if (trainAsksRange)
                questions.push_back(FormatMessage(
                    msg::kTrainRangeLost,
                    {written, double(range->first), double(range->second),
                     resultKeepsRange ? msg::kRangeKeptByResultFile : std::string_view()}));

            m_port.messages.clear();
            m_port.questions.clear();
            m_port.answers.clear();  // any other question takes its default
            const auto rangeQuestions = [&] {
                std::vector<std::string> asked;
                for (const std::string& question : m_port.questions)
                    if (question.find("不能保留截取范围") != std::string::npos)
                        asked.push_back(question);
                return asked;
            };
            if (trainAsksRange) {
                // 否, the default, writes nothing.
                EXPECT_FALSE(m_doc->OnSaveDocument(at(kind.saved)));
                EXPECT_FALSE(fs::exists(written));
                EXPECT_EQ(rangeQuestions(), questions);
                m_port.questions.clear();
                m_port.answerFor = [](std::string_view question) -> std::optional<PortAnswer> {
                    if (question.find("不能保留截取范围") == std::string_view::npos)
                        return std::nullopt;
                    return PortAnswer::Yes;
                };
            }
            if (asksRangeLost) m_port.answers = {PortAnswer::Yes};
            bool saved = m_doc->OnSaveDocument(at(kind.saved));
            // A save whose file leaves a section's top point out of the
            // statistics names it, and writes nothing on 否 (the default);
            // on 是 it writes the pile.
            const bool namedStatistics = namedTopLeavingStatistics(m_port.questions);
            if (namedStatistics) {
                EXPECT_FALSE(saved);
                EXPECT_FALSE(fs::exists(written));
                // Again, the questions before it answered as before.
                m_port.answers.clear();
                for (size_t i = 0; i + 1 < m_port.questions.size(); ++i)
                    if (!m_port.answerFor || !m_port.answerFor(m_port.questions[i]))
                        m_port.answers.push_back(
                            i == 0 && asksRangeLost
                                ? PortAnswer::Yes
                                : m_port.DocumentPort::ask(m_port.questions[i],
                                                           m_port.questionButtons[i]));
                m_port.answers.push_back(PortAnswer::Yes);
                m_port.questions.clear();
                m_port.questionButtons.clear();
                saved = m_doc->OnSaveDocument(at(kind.saved));
            }
            EXPECT_EQ(saved, !refusal) << messages();
            const bool askedRangeLost = !rangeQuestions().empty();
            m_port.answerFor = nullptr;
            EXPECT_EQ(askedRangeLost, asksRangeLost || trainAsksRange);
            if (asksRangeLost) {
                EXPECT_EQ(m_port.questions, questions);
            }
            if (trainAsksRange) {
                EXPECT_EQ(rangeQuestions(), questions);
            }
            if (refusal) {
                EXPECT_EQ(m_port.messages, std::vector<std::string>{*refusal});
                EXPECT_FALSE(fs::exists(written));
                continue;
            }
            EXPECT_EQ(m_port.messages, std::vector<std::string>{});
            auto reopened = newDocument();
            ASSERT_TRUE(reopened->OnOpenDocument(written));
            EXPECT_EQ(m_port.messages, std::vector<std::string>{});
            expectSamePile(roundTripPile(*reopened, Written::Whole), expected,
                           !rawTrain && !asksRangeLost);
            // Every point written (a raw train, a range the format cannot
            // keep) is a different pile to judge. Otherwise the reopened
            // file judges each section as the window did, unless the save
            // named the change: then it does differ.
            if (!rawTrain && !asksRangeLost) {
                const auto reopenedStatistics = windowStatistics(*reopened, expected);
                if (namedStatistics) {
                    EXPECT_TRUE(statisticsDiffer(reopenedStatistics, statistics));
                } else {
                    expectSameStatistics(reopenedStatistics, statistics);
                }
            }
            EXPECT_EQ(reopened->m_polylines, m_doc->m_polylines);
            // Reports, the ledger and the upload take the whole file.
            CheckedPile read;
            EXPECT_EQ(ReadWholePile(written, read, PackedMembers::Any, StatisticsBasis{}),
                      std::nullopt);
        }
    }
}

// A save whose file makes a section's range top point its last point (which
// the statistics never count) says so in the question it asks anyway, or
// in one of its own, naming the sections whose point leaves and every
// section judged otherwise; 否, the default, writes nothing. Where the
// point does not count in the window either, nothing is asked.
TEST_F(SaveRoundTrip, ASaveNamesTheSectionsWhoseTopPointLeavesTheStatistics) {
    const auto narrowAtHead = [&](int slot) { section(slot).m_nLastPoint -= 5; };
    const struct {
        const char* name;
        std::function<void()> reach;
        const char* saved;
        std::string question;  // empty: none asked, the file written
    } cases[] = {
        {"every range narrowed at the head, a new result file",
         [&] { ApplyRangeDepths(*m_doc, {}, 1.0f); }, "e.CHP",
         "保存后“e.CHP”中剖面1-2、1-3、2-3的截取范围顶端测点在保存的文件中成为剖面最后一点，"
         "不再参与统计，再次打开时剖面1-2、1-3、2-3的统计结果随之改变。是否继续保存？"},
        {"one range narrowed at the head, the raw text it came from",
         [&] {
             m_doc->m_nCurSection = 1;
             narrowAtHead(1);
         },
         "p.CHT",
         "保存后“p.CHT”中只保留截取选择的范围 1.00～4.00 m，范围以外的测点将从该文件中删除；"
         "剖面1-3的截取范围顶端测点在保存的文件中成为剖面最后一点，不再参与统计，"
         "再次打开时剖面1-3的统计结果随之改变。是否继续保存？"},
        {"the range's top point without a picked arrival",
         [&] {
             narrowAtHead(1);
             section(1).GetNode(section(1).m_nLastPoint)->m_nArrival = 0;
             section(1).BuildPointCurves();
         },
         "e.CHP", ""},
    };
    for (const auto& [name, reach, saved, question] : cases) {
        SCOPED_TRACE(name);
        auto built = testpile::BuildPile(pileSpec());
        slowAtOneMetre(*built);
        ASSERT_NO_FATAL_FAILURE(open(*built, "p.CHT"));
        reach();
        m_port.viewKindValue = 1;
        m_port.questions.clear();
        m_port.messages.clear();
        const bool written = m_doc->OnSaveDocument(at(saved));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{});
        if (question.empty()) {
            EXPECT_TRUE(written);
            EXPECT_EQ(m_port.questions, std::vector<std::string>{});
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(m_port.questions, std::vector<std::string>{question});
        EXPECT_EQ(m_port.questionButtons.back(), PortButtons::YesNoDefaultNo);
    }
}

// What the refusal of a straight section that would read as a fan says
// saves does save it: the range back over the whole section, or the
// deleted points back.
TEST_F(SaveRoundTrip, AStraightSectionThatWouldReadAsAFanSavesAsItsRefusalSays) {
    const struct {
        const char* name;
        std::function<void()> refused;
        std::function<void()> asSaid;
    } cases[] = {
        {"range narrowed at the foot", [&] { ApplyRangeDepths(*m_doc, 3.4f, {}); },
         [&] { ApplyRangeDepths(*m_doc, 4.0f, {}); }},
        {"points emptied",
         [&] {
             emptyPoints(0, {0, 1, 2});
         },
         [&] { m_doc->OnEditUndo(); }},
    };
    for (const auto& [name, refused, asSaid] : cases) {
        for (const char* saved : {"a.CHT", "c.CHZ"}) {
            SCOPED_TRACE(std::string(name) + " " + saved);
            ASSERT_NO_FATAL_FAILURE(openStuck());
            const auto opened = roundTripPile(*m_doc, Written::Ranges);
            m_port.viewKindValue = 1;
            refused();
            EXPECT_FALSE(m_doc->OnSaveDocument(at(saved)));
            EXPECT_FALSE(fs::exists(at(saved)));
            m_port.messages.clear();
            asSaid();
            ASSERT_TRUE(m_doc->OnSaveDocument(at(saved))) << messages();
            auto reopened = newDocument();
            ASSERT_TRUE(reopened->OnOpenDocument(at(saved)));
            EXPECT_EQ(m_port.messages, std::vector<std::string>{});
            expectSamePile(roundTripPile(*reopened, Written::Whole), opened);
            fs::remove(at(saved));
        }
    }
}

// A binary save refusing a fan held above the top of its range offers the
// result file exactly where 保存结果文件 takes the pile: then that save
// writes it, keeping the range of a held receiver, or every point of a held
// transmitter once told to; a transmitter held above the surface ends the
// result text's table too, and the refusal offers nothing.
TEST_F(SaveRoundTrip, ABinaryRefusalOffersTheResultFileOnlyWhereItsSaveTakesThePile) {
    const struct {
        const char* name;
        bool transmitterHeld;
        float held;  // m, where the held transducer stands
    } cases[] = {
        {"transmitter held below the surface", true, 0.2f},
        {"transmitter held above the surface", true, -0.2f},
        {"receiver held above the surface", false, -0.2f},
    };
    for (const auto& [name, transmitterHeld, held] : cases) {
        SCOPED_TRACE(name);
        // A raw text holding a transmitter above 0 m ends its table there:
        // that fan has it moved up after opening (opened, a fan's held
        // transducer is the point's second depth).
        auto built = testpile::BuildPile(pileSpec());
        for (auto& node : built->sections[0].m_nodes)
            (transmitterHeld ? node->m_fSourDepth : node->m_fDestDepth) =
                transmitterHeld ? std::max(held, 0.2f) : held;
        ASSERT_NO_FATAL_FAILURE(open(*built, "fan.CHT"));
        ASSERT_EQ(section(0).m_nMeasureMode, -2);
        if (transmitterHeld)
            for (auto& node : section(0).m_nodes) node->m_fDestDepth = held;
        ApplyRangeDepths(*m_doc, {}, 1.0f);  // the range ends 1 m down
        const auto everyPoint = roundTripPile(*m_doc, Written::Whole);
        const auto range = roundTripPile(*m_doc, Written::Ranges);
        m_port.viewKindValue = 1;
        m_port.messages.clear();
        ASSERT_FALSE(m_doc->OnSaveDocument(at("c.CHZ")));
        EXPECT_FALSE(fs::exists(at("c.CHZ")));
        ASSERT_EQ(m_port.messages.size(), 1u);
        const bool offered = m_port.messages[0].find("保存结果文件") != std::string::npos;
        EXPECT_EQ(offered, !(transmitterHeld && held < 0.0f)) << m_port.messages[0];

        m_port.messages.clear();
        m_port.questions.clear();
        m_port.answers = {PortAnswer::Yes};
        m_port.filePrompts = {at("kept.CHP")};
        m_doc->OnFileSaveResult();
        EXPECT_EQ(fs::exists(at("kept.CHP")), offered) << messages();
        // A held transmitter's range is lost (every point written); a held
        // receiver's range is kept, and its top point leaves the statistics.
        EXPECT_EQ(m_port.questions.size(), offered ? 1u : 0u);
        if (offered && !transmitterHeld) {
            EXPECT_TRUE(namedTopLeavingStatistics(m_port.questions));
        }
        if (!offered) {
            EXPECT_EQ(m_port.messages, std::vector<std::string>{FormatMessage(
                                           msg::kDepthAboveSurface, {at("kept.CHP")})});
            continue;
        }
        EXPECT_EQ(m_port.messages, std::vector<std::string>{});
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at("kept.CHP")));
        expectSamePile(roundTripPile(*reopened, Written::Whole),
                       transmitterHeld ? everyPoint : range, !transmitterHeld);
        fs::remove(at("kept.CHP"));
    }
}

// A fan held at its transmitter, its range over lengths that float
// subtraction does not give as a user reads them off the depths (2.6 − 0.6
// is 1.9999999, 2.2 − 0.4 is 1.8000001): every kind written for the range
// holds the length the window shows, keeps the range's deepest point (none
// lies below that length), and opens again with the window's lengths.
TEST_F(SaveRoundTrip, ARangeIsWrittenWithTheLengthTheWindowShows) {
    const struct { float top, foot; } ranges[] = {{0.6f, 2.6f}, {0.4f, 2.2f}};
    for (const auto& range : ranges) {
        for (const SaveKind& kind : kSaveKinds) {
            if (kind.wholeTrain) continue;
            SCOPED_TRACE(testing::Message()
                         << range.top << "-" << range.foot << " m, " << kind.saved);
            auto built = testpile::BuildPile(pileSpec());
            for (auto& node : built->sections[0].m_nodes) node->m_fSourDepth = 3.0f;
            ASSERT_NO_FATAL_FAILURE(open(*built, "fan.CHT"));
            ASSERT_EQ(section(0).m_nMeasureMode, -2);
            ApplyRangeDepths(*m_doc, range.foot, range.top);
            const CSamList& current = *m_doc->m_pSections[m_doc->m_nCurSection];
            const float foot = current.GetNode(current.m_nFirstPoint)->m_fSourDepth;
            const float top = current.GetNode(current.m_nLastPoint)->m_fSourDepth;
            ASSERT_NE(foot - top, DepthsApart(foot, top));  // the case this test is about
            const float shown = m_doc->m_header.m_fTestedLength;
            EXPECT_EQ(shown, DepthsApart(foot, top));
            EXPECT_EQ(m_doc->m_header.m_fPileLent, shown);

            // The output view saves the range; what a raw file cannot hold
            // (桩底标高, the held transmitter) is asked about, and its
            // default writes the file without it. The range's top point
            // leaving the statistics is asked about too: 是 writes.
            m_port.viewKindValue = 1;
            m_port.answerFor = [](std::string_view question) -> std::optional<PortAnswer> {
                if (question.find("不再参与统计") != std::string_view::npos) return PortAnswer::Yes;
                return std::nullopt;
            };
            const auto expected = roundTripPile(*m_doc, Written::Ranges);
            ASSERT_TRUE(m_doc->OnSaveDocument(at(kind.saved))) << messages();
            auto reopened = newDocument();
            ASSERT_TRUE(reopened->OnOpenDocument(at(kind.written))) << messages();
            const CSamList& read = *reopened->m_pSections[reopened->m_nCurSection];
            EXPECT_EQ(reopened->m_header.m_fPileLength, shown);
            EXPECT_EQ(ShownTestedLength(reopened->m_header.m_fTestedLength, &read), shown);
            EXPECT_EQ(reopened->m_header.m_fPileLent, shown);
            expectSamePile(roundTripPile(*reopened, Written::Whole), expected);
            fs::remove(at(kind.written));
        }
    }
}

// A text save that would write a fan's held transmitter above the top of
// the range is refused before anything is asked (here: the pile length the
// range dialog set, which such a text would not give back), naming the
// saves that take the pile: the range over every point, the result file.
TEST_F(SaveRoundTrip, ATextRefusesATransmitterAboveTheSavedTopBeforeAskingAnything) {
    auto built = testpile::BuildPile(pileSpec());
    for (auto& node : built->sections[0].m_nodes) node->m_fSourDepth = 3.0f;
    ASSERT_NO_FATAL_FAILURE(open(*built, "fan.CHT"));
    ApplyRangeDepths(*m_doc, {}, 3.4f);
    m_port.viewKindValue = 1;
    for (const auto& [saved, written] :
         {std::pair{"a.CHT", "a.CHT"}, std::pair{"b.CHS", "b.CHP"}}) {
        SCOPED_TRACE(saved);
        m_port.messages.clear();
        m_port.questions.clear();
        EXPECT_FALSE(m_doc->OnSaveDocument(at(saved)));
        EXPECT_EQ(m_port.questions, std::vector<std::string>{});
        EXPECT_EQ(m_port.messages,
                  std::vector<std::string>{FormatMessage(msg::kDepthAboveSurface, {at(written)}) +
                                           std::string(msg::kRowsSaveWholeRangeOrResult)});
        EXPECT_FALSE(fs::exists(at(written)));
    }
}

// A raw text saved whole keeps a straight section whose range alone would
// read as a fan (a stuck receiver counter, the range narrowed at the foot);
// 保存结果文件 writes that range and is refused. The question about a value
// the raw text drops offers the result file only where its save takes the
// pile, and a refusal names it only so: here neither does.
TEST_F(SaveRoundTrip, TheValuesQuestionOffersTheResultFileOnlyWhereItsSaveTakesThePile) {
    const struct {
        const char* name;
        std::function<void(PileHeaderRecord&)> type;
        std::string said;  // the question, or the message of a refusal
    } cases[] = {
        {"桩顶标高 typed", [](PileHeaderRecord& h) { h.m_fTopElevation = 5.555f; },
         "原始数据文件（*.CHT）保存不了分析输出信息栏中的：桩顶标高 5.555 m。\n"
         "选“是”仍保存原始数据文件，文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；"
         "\n选“否”不保存。"},
        {"设计桩径 typed", [](PileHeaderRecord& h) { h.m_fDiameter = 1255.0f; },
         "原始数据文件（*.CHT）保存不了分析输出信息栏中的：设计桩径 1255 mm（原始数据文件中的桩径"
         "只记到厘米，会成为另一个桩径）。\n文件未保存。"},
    };
    for (const auto& [name, type, said] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(openStuckNarrowedAtFoot());
        type(m_doc->m_header);
        m_port.viewKindValue = 0;  // the wave train: a raw text holds every point
        m_port.messages.clear();
        m_port.questions.clear();
        m_port.answers = {PortAnswer::No};
        EXPECT_FALSE(m_doc->OnSaveDocument(at("stuck.CHT")));
        const std::vector<std::string> told = {said};
        EXPECT_EQ(said.find("选“") != std::string::npos ? m_port.questions : m_port.messages, told);

        // As neither says: 保存结果文件 refuses the pile.
        m_port.messages.clear();
        m_port.filePrompts = {at("r.CHP")};
        m_doc->OnFileSaveResult();
        EXPECT_FALSE(fs::exists(at("r.CHP")));
        ASSERT_EQ(m_port.messages.size(), 1u);
        EXPECT_EQ(m_port.messages[0].rfind(FormatMessage(msg::kStraightReadAsFan,
                                                         {at("r.CHP"), "1-2", msg::kStuckReceiver}),
                                           0),
                  0u)
            << m_port.messages[0];
    }
}

// Oblique areas lie between the two sections of a pair: with one of them
// emptied no file holds the pair, and a result file asks before it drops
// the areas, as for any pile without two oblique sections.
TEST_F(SaveRoundTrip, AreasOfAPairWithASectionEmptiedAreDroppedOnlyAfterAsking) {
    ASSERT_NO_FATAL_FAILURE(open(*testpile::BuildObliquePair(), "oblique.CHT"));
    m_doc->m_polylines = {{3, 9, 0}, {12, 15, 0}};
    emptySection(1);
    m_port.viewKindValue = 1;
    for (const auto& [saved, written] :
         {std::pair{"a.CHP", "a.CHP"}, std::pair{"b.CHS", "b.CHP"}}) {
        SCOPED_TRACE(saved);
        m_port.questions.clear();
        m_port.answers = {PortAnswer::Yes};
        ASSERT_TRUE(m_doc->OnSaveDocument(at(saved))) << messages();
        EXPECT_EQ(m_port.questions,
                  std::vector<std::string>{std::string(msg::kObliqueAreasLostNotTwoSections)});
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at(written)));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{});
        EXPECT_EQ(reopened->m_polylines, std::vector<Polylinenum>{});
    }
}

// The reports and the printing keep the open pile aside as a file and put
// it back: an emptied section, and a straight section whose rows left read
// as a fan (the copy is read back into this program alone, which puts the
// section's own values back), come back as the user left them, and nothing
// is said.
TEST_F(SaveRoundTrip, WhatACopyKeptAsideCannotShowComesBackAsTheUserLeftIt) {
    const testpile::PrivateTempFolder temp("save-round-trip-aside");
    const struct {
        const char* name;
        std::function<void()> reach;
    } states[] = {
        {"last section emptied",
         [&] {
             auto built = testpile::BuildPile(pileSpec());
             ASSERT_NO_FATAL_FAILURE(open(*built, "p.CHT"));
             emptySection(2);
         }},
        {"stuck receiver counter, points emptied",
         [&] {
             ASSERT_NO_FATAL_FAILURE(openStuck());
             emptyPoints(0, {0, 1, 2});
         }},
    };
    for (const auto& [name, reach] : states) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(reach());
        std::vector<int> counts;
        for (const auto& list : m_doc->m_pSections) counts.push_back(list->GetCount());
        const auto before = roundTripPile(*m_doc, Written::Whole);
        {
            PileSnapshot aside(*m_doc, "failed");
            ASSERT_TRUE(aside.saved()) << messages();
            aside.restore();
        }
        EXPECT_EQ(m_port.messages, std::vector<std::string>{});
        std::vector<int> restored;
        for (const auto& list : m_doc->m_pSections) restored.push_back(list->GetCount());
        EXPECT_EQ(restored, counts);
        EXPECT_TRUE(section(2).m_bShown);
        expectSamePile(roundTripPile(*m_doc, Written::Whole), before);
    }
}

}  // namespace
