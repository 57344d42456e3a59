// The sections pooled into a whole-pile critical value are the sections the
// saved file holds in use. Over the pile states a user reaches (a section
// emptied, a blocked tube's range narrowed to the open part, a section left
// one point), each with that section printed or left out of the print
// (参与打印), under the whole-pile standards and one judging each section
// alone, every save kind that keeps statistics judges each section in the
// window at the save as the reopened file does, in the window and in the
// reports' reading; no judged section takes a failure value into its
// critical value, and the pile's low zone stays flagged.
#include "analysis/pile_participation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/standard_classes.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "settings_sandbox.h"
#include "support/pile_files.h"

namespace {

namespace fs = std::filesystem;

constexpr float kParticipationSoundVelocity = 4.2f;  // km/s
constexpr float kParticipationLowTop = 1.4f;         // m
constexpr float kParticipationLowFoot = 1.8f;

// What the window shows of one section: whether it is printed, its
// verdict and, judged, its critical values and every point's class.
struct SectionJudgement {
    bool printed = false;
    Judgeability judgeability = Judgeability::Judgeable;
    long speedCritical = 0;  // m/s
    long ampCritical = 0;    // tenths of a dB
    std::vector<float> classes;

    bool operator==(const SectionJudgement&) const = default;
};

std::string describeJudgement(const SectionJudgement& s) {
    std::string text = std::string(s.printed ? "printed" : "not printed") + ", verdict " +
                       std::to_string(static_cast<int>(s.judgeability)) + ", Vc " +
                       std::to_string(s.speedCritical) + ", Ac " + std::to_string(s.ampCritical) +
                       ", classes";
    for (float c : s.classes) text += " " + std::to_string(static_cast<int>(c));
    return text;
}

// The save kinds that keep statistics: as saved, and the file written.
struct StatisticsSaveKind {
    const char* saved;
    const char* written;
};
constexpr StatisticsSaveKind kStatisticsSaveKinds[] = {
    {"a.CHP", "a.CHP"}, {"b.CHS", "b.CHP"}, {"c.CHZ", "c.CHZ"}, {"d.CT", "d.CT"}};

class PileParticipation : public DocumentSandbox {
protected:
    PileParticipation() : DocumentSandbox("pile-participation") {}

    // Three tubes, 4 m measured every 0.1 m, velocities scattered, a low
    // zone at 1.4-1.8 m in every section; `shape` changes it before it is
    // written as `name` and opened.
    void open(const std::string& name,
              const std::function<void(testpile::BuiltPile&)>& shape = nullptr) {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 4.0f;
        spec.topDepth = 0.1f;
        spec.depthStep = 0.1f;
        spec.samples = 512;
        spec.spacing = 0.7f;
        spec.velocity = kParticipationSoundVelocity;
        spec.velocityScatter = 0.03f;
        spec.defects = {{kParticipationLowTop, kParticipationLowFoot, 0.8f, 12.0f, {}}};
        auto built = testpile::BuildPile(spec);
        if (shape) {
            shape(*built);
            CSamList& shaped = built->sections[2];
            shaped.m_nFirstPoint = 0;
            shaped.m_nLastPoint = shaped.GetCount() - 1;
        }
        if (name.ends_with(".CHT"))
            testpile::WriteKeywordPile(*built, at(name));
        else
            CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), at(name), built->header,
                                           built->editablePointers(), {}, false, 0);
        m_doc = newDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(at(name)));
        m_port.messages.clear();
    }

    CSamList& section(int slot) { return *m_doc->m_pSections[static_cast<size_t>(slot)]; }

    // 删除 of every point of section `slot` in the data table.
    void emptySection(int slot) {
        m_doc->m_nCurSection = slot;
        std::vector<int> every(static_cast<size_t>(section(slot).GetCount()));
        for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int>(i);
        ASSERT_EQ(m_doc->TableDeletePoints(every), static_cast<int>(every.size()));
        m_doc->m_nCurSection = 0;
        m_port.messages.clear();
    }

    // 析 with the pile's sections as opened, then section `slot` left out
    // of the print as the output form's box leaves it.
    static void enterOutput(CVeltorDoc& doc, std::optional<int> unprinted) {
        doc.RebuildAnalysisSections();
        doc.SetSectionOutputFlags(true);
        if (!unprinted) return;
        const auto slot = static_cast<size_t>(*unprinted);
        doc.m_pSections[slot]->m_bShown = false;
        doc.m_pSections[slot]->m_nOutputState = 0;
        doc.m_pOutSections[slot]->m_nOutputState = 0;
        doc.m_pOutSections[slot]->m_bShown = false;
    }

    // Every section as the output's pages judge it, by slot.
    static std::vector<SectionJudgement> judgements(CVeltorDoc& doc) {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = doc.m_pOutSections[i].get();
        std::vector<SectionJudgement> all(kSectionCount);
        for (int slot = 0; slot < kSectionCount; ++slot) {
            CSamList& section = *out[slot];
            SectionJudgement& judged = all[slot];
            judged.printed = section.m_bShown;
            if (!judged.printed) continue;
            judged.judgeability = ShownVerdict(doc, section).judgeability;
            if (judged.judgeability != Judgeability::Judgeable) continue;
            const CriticalValues critical = ShownCriticalValues(doc, out.data(), slot);
            judged.speedCritical = std::lround(critical.speed * 1000.0f);
            judged.ampCritical = std::lround(critical.amp * 10.0f);
            section.BuildClassCurve(critical.speed, critical.amp);
            judged.classes.assign(section.m_pClassCurve.begin() + section.m_nFirstPoint,
                                  section.m_pClassCurve.begin() + section.m_nLastPoint + 1);
        }
        return all;
    }

    // A judged section's critical value is the pile's, made of values:
    // below sound concrete, above the low zone, whose points it flags.
    static void expectSoundJudgement(const CSamList& section, const SectionJudgement& judged) {
        const float critical = static_cast<float>(judged.speedCritical) / 1000.0f;
        EXPECT_GT(critical, 0.85f * kParticipationSoundVelocity);
        EXPECT_LT(critical, kParticipationSoundVelocity);
        for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i) {
            const float depth = section.GetNode(i)->m_fSourDepth;
            if (depth < kParticipationLowTop + 0.05f || depth > kParticipationLowFoot - 0.05f)
                continue;
            EXPECT_GT(judged.classes[static_cast<size_t>(i - section.m_nFirstPoint)], 1.0f)
                << "point at " << depth << " m";
        }
    }
};

// A reached pile state; `shaped`: the slot of the section it concerns,
// which the file still holds without statistics (`keptUnjudged`) or not.
struct ReachedPileState {
    const char* name;
    std::function<void()> reach;
    int shaped;
    bool keptUnjudged = false;
};

TEST_F(PileParticipation, TheWindowAtTheSaveJudgesEachSectionAsTheReopenedFile) {
    const auto blocked = [](testpile::BuiltPile& pile) {
        std::erase_if(pile.sections[2].m_nodes,
                      [](const auto& node) { return node->m_fSourDepth < 2.95f; });
    };
    const ReachedPileState states[] = {
        {"1-2 emptied",
         [&] {
             ASSERT_NO_FATAL_FAILURE(open("p.CHT"));
             ASSERT_NO_FATAL_FAILURE(emptySection(0));
         },
         0},
        {"2-3 blocked above 3 m, range 0-2.6 m",
         [&] {
             ASSERT_NO_FATAL_FAILURE(open("blocked.CHZ", blocked));
             ApplyRangeDepths(*m_doc, 2.6f, {});
         },
         2},
        {"2-3 one point",
         [&] {
             ASSERT_NO_FATAL_FAILURE(open("one.CHZ", [](testpile::BuiltPile& pile) {
                 std::erase_if(pile.sections[2].m_nodes,
                               [](const auto& node) { return node->m_fSourDepth > 0.15f; });
             }));
         },
         2, true},
    };
    for (const ReachedPileState& state : states)
        for (const bool printed : {true, false})
            for (const int standard : {2, 7, 8, 3})
                for (const StatisticsSaveKind& kind : kStatisticsSaveKinds) {
                    SCOPED_TRACE(testing::Message()
                                 << state.name << (printed ? ", printed" : ", not printed")
                                 << ", standard " << standard << ", " << kind.saved);
                    ASSERT_NO_FATAL_FAILURE(state.reach());
                    m_doc->SetStandard(standard);
                    m_port.analysisOutput = true;
                    m_port.viewKindValue = 1;
                    const std::optional<int> unprinted =
                        printed ? std::nullopt : std::optional<int>(state.shaped);
                    enterOutput(*m_doc, unprinted);
                    const std::vector<SectionJudgement> window = judgements(*m_doc);
                    bool allJudged = true;
                    for (int slot = 0; slot < 3; ++slot) {
                        const SectionJudgement& judged = window[static_cast<size_t>(slot)];
                        if (!judged.printed || !HeldInUse(section(slot))) continue;
                        if (judged.judgeability == Judgeability::Judgeable)
                            expectSoundJudgement(section(slot), judged);
                        else
                            allJudged = false;
                    }
                    // Sections with values of their own judge the pile,
                    // unless a section without is printed.
                    EXPECT_EQ(allJudged, !(printed && state.keptUnjudged));

                    const std::string written = at(kind.written);
                    fs::remove(written);
                    m_port.messages.clear();
                    ASSERT_TRUE(m_doc->OnSaveDocument(at(kind.saved)));
                    // The save names the sections it holds without
                    // statistics, only where there are some.
                    EXPECT_EQ(m_port.messages.empty(), allJudged && !state.keptUnjudged);

                    auto reopened = newDocument();
                    ASSERT_TRUE(reopened->OnOpenDocument(written));
                    // A section the window holds no wave of is not in the file.
                    const CSamList& shapedAgain =
                        *reopened->m_pSections[static_cast<size_t>(state.shaped)];
                    EXPECT_EQ(HeldInUse(shapedAgain), HeldInUse(section(state.shaped)));
                    enterOutput(*reopened, std::nullopt);
                    const std::vector<SectionJudgement> file = judgements(*reopened);
                    for (int slot = 0; slot < kSectionCount; ++slot) {
                        if (!HeldInUse(section(slot))) continue;
                        SCOPED_TRACE(testing::Message() << "slot " << slot);
                        EXPECT_EQ(describeJudgement(file[static_cast<size_t>(slot)]),
                                  describeJudgement(window[static_cast<size_t>(slot)]));
                    }

                    // The reports, the ledger and the upload read the file
                    // so: every section they judge (a result's printed ones,
                    // a raw file's every one) with the window's critical
                    // value, or the pile left out.
                    CheckedPile read;
                    const std::optional<std::string> why =
                        ReadWholePile(written, read, PackedMembers::Any, StatisticsBasis{});
                    const bool result = std::string_view(kind.written).ends_with(".CHP");
                    EXPECT_EQ(why.has_value(), !allJudged || (!result && state.keptUnjudged))
                        << why.value_or("");
                    if (why) continue;
                    for (int slot = 0; slot < 3; ++slot) {
                        const SectionJudgement& judged = window[static_cast<size_t>(slot)];
                        if (!judged.printed || !HeldInUse(section(slot))) continue;
                        EXPECT_EQ(
                            std::lround(read.sections[static_cast<size_t>(slot)].m_fVc * 1000.0f),
                            judged.speedCritical)
                            << "slot " << slot;
                    }
                }
}

}  // namespace
