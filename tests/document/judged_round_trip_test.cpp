// What was judged stays as judged: over generated piles in the states that
// change a judgement (a valid-velocity range, one that leaves a section no
// velocity, critical values typed on one section, on every section alike,
// an amplitude value typed alone, an instrument's amplitude divisor, a
// section printed apart from its part in a whole-pile mean, an analysed
// range narrowed), each kind
// saved (the results and the raw files) and reopened with the same
// settings gives every section the statistics, critical values in use and
// verdict the window had at the save, and the rule every report, the ledger and the upload
// read a file by (TakeWholePile) gives the stored statistics, or leaves a
// section saved without statistics out by name; or the save named the
// difference before writing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "files/section_statistics.h"
#include "model/pile_values.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/pile_files.h"

namespace {

namespace fs = std::filesystem;

// A section as the window judges it.
struct Judged {
    bool judged = false;
    float vavg = 0, vsd = 0, vc = 0, aavg = 0, ac = 0;  // as stored
    float speedCritical = 0, ampCritical = 0;           // in use for the classes
};

long printed(float value) { return std::lround(static_cast<double>(value) * 1000.0); }

Judged judgedOf(const CVeltorDoc& doc, const CSamList& section) {
    return {ShownVerdict(doc, section).judged(),
            section.m_fVavg,
            section.m_fVsd,
            section.m_fVc,
            section.m_fAavg,
            section.m_fAc,
            section.m_fSpeedCritical,
            section.m_fAmpCritical};
}

// The window's statistics of section `slot`: its standard, its range,
// every point.
Judged shownOf(CVeltorDoc& doc, int slot) {
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = doc.m_pSections[i].get();
    const SectionStatistics stats =
        ComputeSectionStatistics(*doc.m_pAlgorithm, sections, slot, 0, doc.m_header);
    Judged judged = judgedOf(doc, *sections[static_cast<size_t>(slot)]);
    judged.vavg = stats.vavg;
    judged.vsd = stats.vsd;
    judged.vc = stats.vc;
    judged.aavg = stats.aavg;
    judged.ac = stats.ac;
    return judged;
}

void expectSameStatistics(const Judged& read, const Judged& saved) {
    EXPECT_EQ(printed(read.vavg), printed(saved.vavg));
    EXPECT_EQ(printed(read.vsd), printed(saved.vsd));
    EXPECT_EQ(printed(read.vc), printed(saved.vc));
    EXPECT_EQ(printed(read.aavg), printed(saved.aavg));
    EXPECT_EQ(printed(read.ac), printed(saved.ac));
}

const SpeedLimits kNoRange{};
const SpeedLimits kRange{true, 4.0f, true, 4.6f};
// Above 2-3's slowed velocities: it keeps none.
const SpeedLimits kEmptyingRange{true, 4.1f, false, 9.999f};

struct JudgedState {
    const char* name;
    SpeedLimits range;
    std::function<void(CVeltorDoc&)> change;
    bool textNames;  // a keyword text (result or raw) cannot keep it
    bool typed;      // critical values typed by hand, which a raw file never keeps
    // A narrowed analysed range, which a raw text of the wave train has no
    // field for.
    bool narrowed = false;
};

// A kind a pile is saved as, the file written, and how it is read back. A
// raw text saved over the raw text shown in the wave train is that train,
// every point.
struct KindSaved {
    const char* saved;
    const char* written;
    bool keywordText;
    bool raw;
};
const KindSaved kKindsSaved[] = {
    {"r.CHS", "r.CHP", true, false}, {"r.CHP", "r.CHP", false, false},
    {"r.CHT", "r.CHT", true, true},  {"r.CHZ", "r.CHZ", false, true},
    {"r.CT", "r.CT", false, true},
};

// Under a whole-pile standard, 1-3 ticked or not for printing
// (参与打印) and for the whole-pile mean (参与整桩计算).
std::function<void(CVeltorDoc&)> takingPart(int standard, bool printed, bool averaged) {
    return [=](CVeltorDoc& doc) {
        const SpeedLimits range = doc.m_pAlgorithm->Limits();
        doc.SetStandard(standard);
        doc.m_pAlgorithm->SetLimits(range);
        CSamList& section = *doc.m_pSections[1];
        section.m_nOutputState = printed ? 1 : 0;
        section.m_nReadOutputState = averaged ? 1 : 0;
        doc.ComputeCriticalValues();
    };
}

void typeVelocity(CVeltorDoc& doc, int slot, float value) {
    doc.m_header.m_velRange[static_cast<size_t>(slot)].m_bManual = 1;
    doc.m_header.m_velRange[static_cast<size_t>(slot)].m_fCritical = value;
    CSamList& section = *doc.m_pSections[static_cast<size_t>(slot)];
    section.m_fVc = section.m_fSpeedCritical = value;
}

class JudgedRoundTrip : public DocumentSandbox {
protected:
    JudgedRoundTrip() : DocumentSandbox("judged-round-trip") {}

    // A three-tube pile of seed `seed`, 2-3 slower than the others.
    void openPile(uint32_t seed, const SpeedLimits& range) {
        auto built = testpile::SlowPairPile(seed);
        testpile::WriteKeywordPile(*built, at("p.CHT"));
        m_doc = newDocument();
        applyRange(*m_doc, range);
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
    }

    static void applyRange(CVeltorDoc& doc, const SpeedLimits& range) {
        doc.m_bUseSpeedLower = range.useLower;
        doc.m_fSpeedLower = range.lower;
        doc.m_bUseSpeedUpper = range.useUpper;
        doc.m_fSpeedUpper = range.upper;
        if (doc.m_pAlgorithm) doc.m_pAlgorithm->SetLimits(range);
        if (doc.m_nCurSection >= 0) doc.ComputeCriticalValues();
    }

    std::vector<int> shownSlots() const {
        std::vector<int> slots;
        for (int slot = 0; slot < kSectionCount; ++slot)
            if (m_doc->m_pSections[static_cast<size_t>(slot)]->m_bShown) slots.push_back(slot);
        return slots;
    }

    std::vector<Judged> judgedNow() {
        std::vector<Judged> out;
        for (int slot : shownSlots()) out.push_back(shownOf(*m_doc, slot));
        return out;
    }

    // Whether a question before writing named what the file loses.
    bool namedLoss() const {
        for (const std::string& question : m_port.questions) {
            if (question.find("不能保留截取范围") != std::string::npos) return true;
            for (PileValue value : {PileValue::TypedCriticalValues, PileValue::AmpDivisor,
                                    PileValue::WholePileSections, PileValue::Standard})
                if (question.find(msg::kPileValueNames[bitOf(value)]) != std::string::npos)
                    return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(JudgedRoundTrip, EveryKindGivesBackWhatWasJudgedOrTheSaveNamesTheDifference) {
    const auto divideAmplitudes = [](CVeltorDoc& doc) {
        doc.m_header.m_bAmpDivisor = 1;
        doc.m_header.m_fAmpDivisor = 2.0f;
        for (auto& section : doc.m_pSections) {
            section->m_bAmpDivisor = 1;
            section->m_fAmpDivisor = 2.0f;
            if (section->m_bShown) section->BuildPointCurves();
        }
        doc.ComputeCriticalValues();
    };
    const JudgedState states[] = {
        {"no range", kNoRange, nullptr, false, false},
        {"a valid-velocity range", kRange, nullptr, false, false},
        {"a range leaving 2-3 no velocity", kEmptyingRange, nullptr, false, false},
        {"velocity typed on 1-2", kNoRange, [](CVeltorDoc& doc) { typeVelocity(doc, 0, 4.0f); },
         true, true},
        {"velocity typed on 2-3", kRange, [](CVeltorDoc& doc) { typeVelocity(doc, 2, 3.5f); }, true,
         true},
        {"velocity typed alike on every section", kNoRange,
         [](CVeltorDoc& doc) {
             for (int slot = 0; slot < 3; ++slot) typeVelocity(doc, slot, 4.0f);
         },
         false, true},
        {"amplitude typed alone on 2-3", kNoRange,
         [](CVeltorDoc& doc) {
             doc.m_header.m_ampRange[2].m_bManual = 1;
             doc.m_pSections[2]->m_fAc = doc.m_pSections[2]->m_fAmpCritical = 60.0f;
         },
         true, true},
        {"an amplitude divisor", kNoRange, divideAmplitudes, true, false},
        // A keyword text keeps one column for both: the reopened mean takes
        // 1-3 where it is printed.
        {"JGJ106-2014, 1-3 averaged in, not printed", kNoRange, takingPart(2, false, true), true,
         false},
        {"DBJ 15-60-2008, 1-3 printed, not averaged in", kNoRange, takingPart(7, true, false), true,
         false},
        {"JGJ106-2014, 1-3 neither printed nor averaged in", kNoRange, takingPart(2, false, false),
         false, false},
        // DGJ32/TJ142-2012 pools the sections' values, averaging none.
        {"DGJ32/TJ142-2012, 1-3 not printed", kNoRange, takingPart(8, false, true), false, false},
        // The range's foot marker dropped at 4.0 m in the wave train.
        {"analysed range narrowed at the foot", kRange,
         [](CVeltorDoc& doc) {
             doc.m_nCurSection = 0;
             ASSERT_TRUE(DropRangeMarker(doc, false, 4.0f));
         },
         false, false, true},
    };
    for (const JudgedState& state : states) {
        SCOPED_TRACE(state.name);
        for (const KindSaved& kind : kKindsSaved) {
            SCOPED_TRACE(kind.saved);
            const std::string written = at(kind.written);
            for (uint32_t seed : {11u, 12u}) {
                SCOPED_TRACE(seed);
                ASSERT_NO_FATAL_FAILURE(openPile(seed, state.range));
                const int openedStandard = m_doc->m_header.m_nStandard;
                if (state.change) state.change(*m_doc);
                // A raw text keeps no standard: one chosen after opening is named.
                const bool standardChosen = m_doc->m_header.m_nStandard != openedStandard;
                fs::remove(written);
                m_port.questions.clear();
                m_port.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
                // The lengths a range sets, which a raw text does not keep,
                // go without (否 still writes the raw text).
                m_port.answerFor = [](std::string_view question) -> std::optional<PortAnswer> {
                    if (!question.starts_with("原始数据文件（*.CHT）保存不了")) return std::nullopt;
                    return PortAnswer::No;
                };
                const bool savedOk = m_doc->OnSaveDocument(at(kind.saved));
                m_port.answerFor = nullptr;
                // A loss the kind cannot help is named before writing (and
                // what is written then is the user's choice).
                EXPECT_EQ(namedLoss(),
                          (kind.keywordText && state.textNames) || (kind.raw && state.typed) ||
                              (kind.raw && kind.keywordText && (standardChosen || state.narrowed)))
                    << (m_port.questions.empty() ? "" : m_port.questions[0]);
                if (namedLoss()) continue;
                ASSERT_TRUE(savedOk);

                std::vector<Judged> atSave;
                for (int slot : shownSlots()) atSave.push_back(shownOf(*m_doc, slot));
                auto reopened = newDocument();
                applyRange(*reopened, state.range);
                ASSERT_TRUE(reopened->OnOpenDocument(written));
                // A raw file's statistics are made anew on the basis in force.
                CheckedPile read;
                const std::optional<std::string> taken =
                    ReadWholePile(written, read, PackedMembers::Any,
                                  kind.raw ? StatisticsBasis{0, state.range} : StatisticsBasis{});
                const std::vector<int> slots = shownSlots();
                bool anyUnjudged = false;
                for (size_t k = 0; k < slots.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << "slot " << slots[k]);
                    const size_t slot = static_cast<size_t>(slots[k]);
                    const Judged& saved = atSave[k];
                    const Judged again = shownOf(*reopened, slots[k]);
                    EXPECT_EQ(again.judged, saved.judged);
                    anyUnjudged = anyUnjudged || !saved.judged;
                    if (!saved.judged) continue;
                    expectSameStatistics(again, saved);
                    EXPECT_EQ(printed(again.speedCritical), printed(saved.speedCritical));
                    EXPECT_EQ(printed(again.ampCritical), printed(saved.ampCritical));
                    if (taken) continue;
                    expectSameStatistics(judgedOf(*reopened, read.sections[slot]), saved);
                }
                // Every output leaves out by name a pile with a section
                // saved without statistics, and takes the others.
                EXPECT_EQ(taken.has_value(), anyUnjudged) << taken.value_or("");
                if (taken) {
                    EXPECT_NE(taken->find("剖面2-3"), std::string::npos) << *taken;
                }
            }
        }
    }
}

// The valid-velocity range of the settings is in force from the moment a
// pile opens: each section's statistics and critical values in use are
// those of its standard given the range, as choosing the standard again
// leaves them.
TEST_F(JudgedRoundTrip, APileOpensJudgedUnderTheRangeOfTheSettings) {
    ASSERT_NO_FATAL_FAILURE(openPile(11, kRange));
    const std::vector<Judged> opened = judgedNow();
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = m_doc->m_pSections[i].get();
    const std::unique_ptr<CAlgorithm> ranged = CreateAlgorithm(m_doc->m_header.m_nStandard);
    ranged->SetLimits(kRange);
    const std::unique_ptr<CAlgorithm> unranged = CreateAlgorithm(m_doc->m_header.m_nStandard);
    const std::vector<int> slots = shownSlots();
    bool rangeMatters = false;
    for (size_t k = 0; k < slots.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "slot " << slots[k]);
        const SectionStatistics truth =
            ComputeSectionStatistics(*ranged, sections, slots[k], 0, m_doc->m_header);
        const SectionStatistics without =
            ComputeSectionStatistics(*unranged, sections, slots[k], 0, m_doc->m_header);
        rangeMatters = rangeMatters || printed(truth.vavg) != printed(without.vavg);
        EXPECT_TRUE(opened[k].judged);
        EXPECT_EQ(printed(opened[k].vavg), printed(truth.vavg));
        EXPECT_EQ(printed(opened[k].vc), printed(truth.vc));
        EXPECT_EQ(printed(opened[k].speedCritical), printed(truth.vc));
    }
    EXPECT_TRUE(rangeMatters);

    m_doc->SetStandard(m_doc->m_header.m_nStandard);
    const std::vector<Judged> chosenAgain = judgedNow();
    for (size_t k = 0; k < slots.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "slot " << slots[k]);
        expectSameStatistics(chosenAgain[k], opened[k]);
        EXPECT_EQ(printed(chosenAgain[k].speedCritical), printed(opened[k].speedCritical));
    }
}
