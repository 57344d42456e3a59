// One judgement of a section on one screen: whatever set the pile's state
// (the whole range, a range narrowed by the marker or the dialog, a hand or
// an automatic pick after it, a value typed by hand, a per-section, a
// whole-pile or a point-grading standard), each shown section's critical
// values in use, its class curve, the point table's class column and the
// analysis copies are the figures the panel shows (ShownCriticalValues),
// painting the class strip changes none of them, and the result saved as
// *.CHP and reopened shows the same. A result saved with a section
// without statistics, reopened under other settings, shows that section
// unjudged and the others as stored, and saved unedited stores the same.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/point_edit.h"
#include "document/section_judgement.h"
#include "document/settings_sandbox.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"
#include "drawing/draw_ana_curve.h"
#include "files/crs_hl_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/pile_document.h"
#include "support/pile_files.h"
#include "views/point_table_model.h"
#include "views/point_table_readouts.h"

namespace {

long printed(float value) { return std::lround(static_cast<double>(value) * 1000.0); }

// What a section shows of its judgement.
struct Judgement {
    long speed = 0, amp = 0;       // the panel's figures
    std::vector<float> classes;    // of every point
    std::vector<float> inRange;    // of the analysed points, as a saved result keeps them
};

std::vector<float> rangeClasses(const CSamList& section, const std::vector<float>& classes) {
    const int last = std::min(section.m_nLastPoint, static_cast<int>(classes.size()) - 1);
    if (section.m_nFirstPoint < 0 || last < section.m_nFirstPoint) return {};
    return {classes.begin() + section.m_nFirstPoint, classes.begin() + last + 1};
}

std::array<CSamList*, kSectionCount> sectionsOf(SectionSlots& held) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[static_cast<size_t>(i)] = held[i].get();
    return out;
}

std::vector<int> shownSlots(const CVeltorDoc& doc) {
    std::vector<int> list;
    for (int slot = 0; slot < kSectionCount; ++slot)
        if (doc.m_pSections[static_cast<size_t>(slot)]->m_bShown) list.push_back(slot);
    return list;
}

// Checks that section `slot` of `held` holds the panel's figures as its
// values in use and its classes are graded by them; returns what it shows.
Judgement expectOneJudgement(CVeltorDoc& doc, SectionSlots& held, int slot) {
    auto sections = sectionsOf(held);
    CSamList& section = *sections[static_cast<size_t>(slot)];
    const CriticalValues shown = ShownCriticalValues(doc, sections.data(), slot);
    EXPECT_EQ(printed(section.m_fSpeedCritical), printed(shown.speed));
    EXPECT_EQ(printed(section.m_fAmpCritical), printed(shown.amp));
    CSamList graded(section);
    graded.BuildClassCurve(shown.speed, shown.amp);
    EXPECT_EQ(section.m_pClassCurve, graded.m_pClassCurve);
    return {printed(shown.speed), printed(shown.amp), graded.m_pClassCurve,
            rangeClasses(section, graded.m_pClassCurve)};
}

void typeVelocity(CVeltorDoc& doc, int slot, float value) {
    doc.m_header.m_velRange[static_cast<size_t>(slot)].m_bManual = 1;
    doc.m_header.m_velRange[static_cast<size_t>(slot)].m_fCritical = value;
    CSamList& section = *doc.m_pSections[static_cast<size_t>(slot)];
    section.m_fVc = section.m_fSpeedCritical = value;
}

// The depth of section 0's point `fraction` of the way down from its top.
float depthDown(const CVeltorDoc& doc, float fraction) {
    const CSamList& section = *doc.m_pSections[0];
    const int count = section.GetCount();
    return section.GetNode(count - 1 - static_cast<int>(fraction * static_cast<float>(count)))
        ->m_fSourDepth;
}

void narrowHeadByMarker(CVeltorDoc& doc) {
    doc.m_nCurSection = 0;
    ASSERT_TRUE(DropRangeMarker(doc, true, depthDown(doc, 0.35f)));
}

void narrowFootByDialog(CVeltorDoc& doc) {
    ApplyRangeDepths(doc, depthDown(doc, 0.6f), std::nullopt);
}

// A hand pick a few samples late on a point inside 2-3's range.
void pickByHand(CVeltorDoc& doc) {
    doc.m_nCurSection = 2;
    const CSamList& section = *doc.m_pSections[2];
    const int point = (section.m_nFirstPoint + section.m_nLastPoint) / 2;
    ASSERT_TRUE(PickArrivalByHand(doc, point, section.GetNode(point)->m_nArrival + 6,
                                  ArrivalClick::Band));
}

// A travel time typed into the point table on a point inside 1-2's range.
void typeTimeInTable(CVeltorDoc& doc) {
    doc.m_nCurSection = 0;
    const CSamList& section = *doc.m_pSections[0];
    const int point = (section.m_nFirstPoint + section.m_nLastPoint) / 2;
    const std::string time = platform::formatC("%.1f", section.m_pTimeCurve[point] * 1.15f);
    ASSERT_TRUE(doc.TableEditTime(point, time));
}

void pickAutomatically(CVeltorDoc& doc) {
    doc.m_nCurSection = 1;
    doc.m_bShowWaveform = 1;
    doc.OnAutoJudge();
}

void choose(CVeltorDoc& doc, int standard) {
    doc.SetStandard(standard);
    doc.ComputeCriticalValues();
}

void applyRange(CVeltorDoc& doc, const SpeedLimits& range) {
    doc.m_bUseSpeedLower = range.useLower;
    doc.m_fSpeedLower = range.lower;
    doc.m_bUseSpeedUpper = range.useUpper;
    doc.m_fSpeedUpper = range.upper;
    if (doc.m_pAlgorithm) doc.m_pAlgorithm->SetLimits(range);
}

bool sameAsPrinted(const StoredFigures& a, const StoredFigures& b) {
    const float left[] = {a.speedMean,     a.speedDeviation, a.speedCv,    a.speedMinimum,
                          a.speedCritical, a.ampMean,        a.ampMinimum, a.ampCritical};
    const float right[] = {b.speedMean,     b.speedDeviation, b.speedCv,    b.speedMinimum,
                           b.speedCritical, b.ampMean,        b.ampMinimum, b.ampCritical};
    return std::equal(std::begin(left), std::end(left), std::begin(right),
                      [](float x, float y) { return printed(x) == printed(y); });
}

// The panel's texts of section `slot` (the data-table mode's, which the
// wave train's share).
TablePanelTexts panelOf(CVeltorDoc& doc, int slot) {
    doc.m_nCurSection = slot;
    TableStatistics statistics;
    TablePanelTexts texts;
    EXPECT_TRUE(ComputeTableStatistics(doc, statistics, texts));
    return texts;
}

// Whether the point table of section `slot` shows a mark or a class.
bool tableGrades(CVeltorDoc& doc, int slot) {
    doc.m_nCurSection = slot;
    pointtable::TableFill fill = pointtable::ComputeTableFill(doc, false);
    bool graded = std::any_of(fill.marks.begin(), fill.marks.end(), [](auto m) { return m != 0; });
    PointTableModel model(doc);
    model.Fill(fill);
    for (int row = 0; fill.classColumn && row < model.rowCount(); ++row)
        graded =
            graded ||
            !model.data(model.index(row, pointtable::kClass), Qt::DisplayRole).toString().isEmpty();
    return graded;
}

class CriticalValuesInUse : public DocumentSandbox {
protected:
    CriticalValuesInUse() : DocumentSandbox("critical-values-in-use") {}

    // A 20 m three-tube pile, its velocities scattered, with a slow and weak
    // zone at 8-9 m in 1-2 and 1-3 that a narrowed range keeps: judged over
    // the range or over every point, its points grade differently.
    void openPile() {
        auto built = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.03f));
        testpile::WriteKeywordPile(*built, at("p.CHT"));
        m_doc = newDocument();
        ASSERT_TRUE(m_doc->OnOpenDocument(at("p.CHT")));
    }

    // The point table's class column of section `slot`, read down the list.
    std::vector<std::string> classColumn(int slot) {
        m_doc->m_nCurSection = slot;
        const pointtable::TableFill fill = pointtable::ComputeTableFill(*m_doc, false);
        std::vector<std::string> cells;
        const CSamList& section = *m_doc->m_pSections[static_cast<size_t>(slot)];
        for (int row : fill.shownRows)
            cells.push_back(pointtable::CellText(section, fill.lastPoint - row, pointtable::kClass,
                                                 fill.lastPoint));
        return cells;
    }

    // The class column as the section's classes grade its points.
    static std::vector<std::string> gradedColumn(const CSamList& section,
                                                 const std::vector<float>& classes) {
        std::vector<std::string> cells;
        CSamList graded(section);
        graded.m_pClassCurve = classes;
        const int last = std::min(section.m_nLastPoint, section.GetCount() - 1);
        for (int point = last; point >= std::max(section.m_nFirstPoint, 0); --point)
            cells.push_back(pointtable::CellText(graded, point, pointtable::kClass, last));
        return cells;
    }
};

}  // namespace

TEST_F(CriticalValuesInUse, EveryReaderOfASectionShowsThePanelsJudgement) {
    using Step = std::function<void(CVeltorDoc&)>;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } states[] = {
        {"whole range", {}},
        {"head narrowed by the marker", {narrowHeadByMarker}},
        {"foot narrowed by the dialog", {narrowFootByDialog}},
        {"a hand pick after the marker", {narrowHeadByMarker, pickByHand}},
        {"an automatic pick after the dialog", {narrowFootByDialog, pickAutomatically}},
        {"a time typed in the point table after the marker", {narrowHeadByMarker, typeTimeInTable}},
        {"velocity typed on 1-2, then narrowed and picked",
         {[](CVeltorDoc& doc) { typeVelocity(doc, 0, 4.0f); }, narrowHeadByMarker, pickByHand}},
        {"amplitude typed on 2-3, then narrowed and picked",
         {[](CVeltorDoc& doc) {
              doc.m_header.m_ampRange[2].m_bManual = 1;
              doc.m_pSections[2]->m_fAc = doc.m_pSections[2]->m_fAmpCritical = 60.0f;
          },
          narrowFootByDialog, pickByHand}},
        {"JGJ106-2014 pooling the pile, narrowed and picked",
         {[](CVeltorDoc& doc) { choose(doc, 2); }, narrowHeadByMarker, pickByHand}},
        {"DBJ 15-60-2008 grading points, narrowed and picked",
         {[](CVeltorDoc& doc) { choose(doc, 7); }, narrowFootByDialog, pickAutomatically}},
        {"DBJ 15-60-2008 grading points, picked then narrowed",
         {[](CVeltorDoc& doc) { choose(doc, 7); }, pickByHand, narrowHeadByMarker}},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ASSERT_NO_FATAL_FAILURE(openPile());
        for (const Step& step : state.steps) ASSERT_NO_FATAL_FAILURE(step(*m_doc));
        const std::vector<int> sectionSlots = shownSlots(*m_doc);
        ASSERT_FALSE(sectionSlots.empty());

        std::vector<Judgement> shown;
        for (int slot : sectionSlots) {
            SCOPED_TRACE(testing::Message() << "slot " << slot);
            shown.push_back(expectOneJudgement(*m_doc, m_doc->m_pSections, slot));
            const CSamList& section = *m_doc->m_pSections[static_cast<size_t>(slot)];
            const std::vector<std::string> column = classColumn(slot);
            EXPECT_EQ(column, gradedColumn(section, shown.back().classes));

            // The class strip draws the classes; it judges nothing.
            CDrawAnaCurve strip(*m_doc);
            strip.RenderCurvePanel(*m_doc->m_pSections[static_cast<size_t>(slot)], 20.0f,
                                   {0, 0, 60, 300});
            EXPECT_EQ(section.m_pClassCurve, shown.back().classes);
            EXPECT_EQ(printed(section.m_fSpeedCritical), shown.back().speed);
        }

        // The analysis copies, and the working sections beside them.
        m_doc->RebuildAnalysisSections();
        for (size_t k = 0; k < sectionSlots.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "copy of slot " << sectionSlots[k]);
            const Judgement copy = expectOneJudgement(*m_doc, m_doc->m_pOutSections, sectionSlots[k]);
            EXPECT_EQ(copy.speed, shown[k].speed);
            EXPECT_EQ(copy.amp, shown[k].amp);
            EXPECT_EQ(copy.classes, shown[k].classes);
            const Judgement working = expectOneJudgement(*m_doc, m_doc->m_pSections, sectionSlots[k]);
            EXPECT_EQ(working.classes, shown[k].classes);
        }

        m_port.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
        ASSERT_TRUE(m_doc->OnSaveDocument(at("r.CHP")));
        auto reopened = newDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(at("r.CHP")));
        ASSERT_EQ(shownSlots(*reopened), sectionSlots);
        for (size_t k = 0; k < sectionSlots.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "reopened slot " << sectionSlots[k]);
            const Judgement again =
                expectOneJudgement(*reopened, reopened->m_pSections, sectionSlots[k]);
            EXPECT_EQ(again.speed, shown[k].speed);
            EXPECT_EQ(again.amp, shown[k].amp);
            EXPECT_EQ(again.inRange, shown[k].inRange);
        }
    }
}

// A three-tube pile saved while a valid-velocity range left 2-3 no velocity
// (its save stores the failure values and says so), under a per-section
// standard and each standard judging the whole pile, as each kind of
// result, reopened with the range off or another one: while it is shown as
// stored, a section stored with failure values is not judged, for the
// reason every output reading the file gives, with no critical value, mark
// or class; every other section shows exactly what it stores; and an
// unedited save on every road stores the same and names the section again.
TEST_F(CriticalValuesInUse, ASectionSavedWithoutStatisticsStaysSoWhileShownAsStored) {
    const SpeedLimits emptying{true, 4.0f, false, 9.999f};  // above 2-3's velocities
    const struct {
        const char* name;
        int standard;
        bool averagedIn;  // 2-3 in the whole-pile value
    } standards[] = {
        {"JTG/T F81-01-2004", 3, true},
        {"JGJ106-2014", 2, true},
        {"JGJ106-2014, 2-3 not averaged in", 2, false},
        {"DBJ 15-60-2008, 2-3 not averaged in", 7, false},
        {"DGJ32/TJ142-2012", 8, true},
    };
    // Saved as the binary *.CHP, the container a *.CHS save writes, or the
    // result text pair; opened from the path returned. A keyword text keeps
    // one column for printing and averaging alike.
    const struct {
        const char* name;
        bool text;
        std::function<std::string(CVeltorDoc&, const std::string&)> save;
    } kinds[] = {
        {"binary", false,
         [](CVeltorDoc& doc, const std::string& folder) {
             EXPECT_TRUE(doc.OnSaveDocument(folder + "/r.CHP"));
             return folder + "/r.CHP";
         }},
        {"container", true,
         [](CVeltorDoc& doc, const std::string& folder) {
             EXPECT_TRUE(doc.OnSaveDocument(folder + "/r.CHS"));
             return doc.m_strFilePath;
         }},
        {"result text", true,
         [](CVeltorDoc& doc, const std::string& folder) {
             EXPECT_TRUE(doc.OnSaveDocument(folder + "/t.CHP"));
             CCrsHlFile file(folder + "/r.CHS");
             auto sections = sectionsOf(doc.m_pSections);
             file.SaveResultParts(doc.m_header, sections, *doc.m_pAlgorithm, {});
             file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
             return folder + "/r.CHS";
         }},
    };
    const SpeedLimits reopenings[] = {SpeedLimits{}, SpeedLimits{true, 3.0f, true, 5.0f}};
    const std::string folder = m_folder.string();
    // 2-3's concrete slow all down, below the range the save is made under.
    testpile::PileSpec spec;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    spec.velocityScatter = 0.03f;
    spec.defects.push_back({0.0f, 7.0f, 0.85f, 0.0f, {2}});
    testpile::WriteKeywordPile(*testpile::BuildPile(spec), at("p.CHT"));
    const auto savedWithout = [&](const std::string& reason) {
        return std::ranges::any_of(m_port.messages, [&](const std::string& text) {
            return text.starts_with(msg::kSavedWithoutStatistics) &&
                   text.find(reason) != std::string::npos;
        });
    };
    for (const auto& standard : standards) {
        SCOPED_TRACE(standard.name);
        for (const auto& kind : kinds) {
            if (kind.text && !standard.averagedIn) continue;
            SCOPED_TRACE(kind.name);
            auto saver = newDocument();
            applyRange(*saver, emptying);
            ASSERT_TRUE(saver->OnOpenDocument(at("p.CHT")));
            choose(*saver, standard.standard);
            saver->m_pSections[2]->m_nReadOutputState = standard.averagedIn ? 1 : 0;
            saver->ComputeCriticalValues();
            m_port.messages.clear();
            m_port.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
            const std::string path = kind.save(*saver, folder);
            const std::vector<int> sectionSlots = shownSlots(*saver);
            // What the file stores.
            CheckedPile filed;
            ASSERT_FALSE(ReadCheckedPile(path, filed, PackedMembers::Any));
            std::array<StoredFigures, kSectionCount> stored{};
            for (int slot : sectionSlots)
                stored[static_cast<size_t>(slot)] =
                    StoredFiguresOf(filed.sections[static_cast<size_t>(slot)]);
            ASSERT_TRUE(stored[2].withoutStatistics());
            EXPECT_TRUE(savedWithout("2-3"));
            // A whole-pile value that averages 2-3 in fails with it.
            const bool pileFails = standard.standard != 3 && standard.averagedIn;
            EXPECT_EQ(stored[0].withoutStatistics(), pileFails);
            EXPECT_EQ(stored[1].withoutStatistics(), pileFails);
            CheckedPile read;
            const std::string why = ReadWholePile(path, read, PackedMembers::Any, {}).value_or("");

            for (const SpeedLimits& range : reopenings) {
                SCOPED_TRACE(range.useLower ? "another range" : "range off");
                auto doc = newDocument();
                applyRange(*doc, range);
                ASSERT_TRUE(doc->OnOpenDocument(path));
                ASSERT_EQ(shownSlots(*doc), sectionSlots);
                // What an output of the window shows of each section.
                const auto expectShownAsStored = [&](CVeltorDoc& shown) {
                    const StatColumnTexts popup = CBMPOut::FormatSpeedStats(shown);
                    for (size_t column = 0; column < sectionSlots.size(); ++column) {
                        const int slot = sectionSlots[column];
                        SCOPED_TRACE(testing::Message() << "slot " << slot);
                        const StoredFigures& truth = stored[static_cast<size_t>(slot)];
                        CSamList& section = *shown.m_pSections[static_cast<size_t>(slot)];
                        const SectionVerdict verdict = ShownVerdict(shown, section);
                        const TablePanelTexts panel = panelOf(shown, slot);
                        EXPECT_EQ(popup[2].at(column),
                                  truth.withoutStatistics()
                                      ? std::string(msg::kNotJudgedCell)
                                      : platform::formatC("%.3f", truth.speedCritical));
                        const Judgement judgement =
                            expectOneJudgement(shown, shown.m_pSections, slot);
                        if (truth.withoutStatistics()) {
                            const std::string reason =
                                VerdictReason(section, verdict, ShownBasis(shown));
                            ASSERT_FALSE(reason.empty());
                            EXPECT_NE(why.find(reason), std::string::npos) << reason;
                            EXPECT_EQ(panel.speedCritical, msg::kNotJudgedCell);
                            EXPECT_TRUE(panel.verdict.starts_with(reason)) << panel.verdict;
                            EXPECT_FALSE(ShownStoredFigures(shown, section));
                            EXPECT_FALSE(tableGrades(shown, slot));
                            // The class strip draws what it draws of a
                            // section without classes.
                            CDrawAnaCurve strip(shown);
                            strip.RenderCurvePanel(section, 6.0f, {0, 0, 60, 300});
                            const QImage drawn = *strip.m_pMemBitmap;
                            CSamList ungraded(section);
                            ungraded.m_pClassCurve.clear();
                            strip.RenderCurvePanel(ungraded, 6.0f, {0, 0, 60, 300});
                            EXPECT_EQ(drawn, *strip.m_pMemBitmap);
                            continue;
                        }
                        EXPECT_TRUE(verdict.judged());
                        EXPECT_EQ(judgement.speed, printed(truth.speedCritical));
                        EXPECT_EQ(judgement.amp, printed(truth.ampCritical));
                        EXPECT_EQ(panel.speedMean, platform::formatC("%2.3fkm/s", truth.speedMean));
                        EXPECT_EQ(panel.speedCritical,
                                  platform::formatC("%2.3fkm/s", truth.speedCritical));
                    }
                };
                ASSERT_NO_FATAL_FAILURE(expectShownAsStored(*doc));

                // Saved unedited on each road, the file stores what was shown.
                for (const char* again : {"again.CHP", "again.CHS"}) {
                    if (!standard.averagedIn && std::string_view(again).ends_with(".CHS")) continue;
                    SCOPED_TRACE(again);
                    m_port.messages.clear();
                    m_port.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
                    ASSERT_TRUE(doc->OnSaveDocument(at(again)));
                    EXPECT_TRUE(savedWithout("2-3"));
                    CheckedPile written;
                    ASSERT_FALSE(ReadCheckedPile(doc->m_strFilePath, written, PackedMembers::Any));
                    for (int slot : sectionSlots)
                        EXPECT_TRUE(sameAsPrinted(
                            StoredFiguresOf(written.sections[static_cast<size_t>(slot)]),
                            stored[static_cast<size_t>(slot)]))
                            << "slot " << slot;
                    ASSERT_NO_FATAL_FAILURE(expectShownAsStored(*doc));
                }
            }
        }
    }
}
