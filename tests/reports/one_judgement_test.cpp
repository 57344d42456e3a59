// One file, one judgement: a result saved under a valid-velocity range,
// the point decimation "报告移距" or both, reported the same day with the
// same settings, gives each section the same statistics, critical values
// and classes in the window, on the multi-pile report's pile page (its
// statistics block, critical line and graded points), in the report's result
// table, the means of "贵州报告格式" and "衡湾高速格式", the ledger and the
// upload; and, reported another day with other settings, the pile page, the
// tables and the upload still print what it stores (the ledger judges every
// file anew with the open pile's standard).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "document/analysed_range.h"
#include "document/checked_pile.h"
#include "document/section_judgement.h"
#include "document/settings_sandbox.h"
#include "document/veltor_doc.h"
#include "drawing/draw_ana_curve.h"
#include "office/excel_exports.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_regular.h"
#include "pages/statistics_table.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/stand_in_host.h"
#include "support/upload_kit.h"
#include "support/xlsx_dump.h"
#include "upload/upload_loader.h"

namespace {

namespace fs = std::filesystem;

// What an output prints of one section.
struct Figures {
    float vavg = 0, vsd = 0, vc = 0, aavg = 0, ac = 0;
};

long printed(float value, double scale = 1000.0) {
    return std::lround(static_cast<double>(value) * scale);
}

void expectSame(const Figures& shown, const Figures& stored, double scale = 1000.0) {
    EXPECT_EQ(printed(shown.vavg, scale), printed(stored.vavg, scale));
    EXPECT_EQ(printed(shown.vsd, scale), printed(stored.vsd, scale));
    EXPECT_EQ(printed(shown.vc, scale), printed(stored.vc, scale));
    EXPECT_EQ(printed(shown.aavg, scale), printed(stored.aavg, scale));
    EXPECT_EQ(printed(shown.ac, scale), printed(stored.ac, scale));
}

// The figures and graded points every page of the open pile shows of `slot`.
struct Shown {
    Figures figures;
    float criticalLine = 0;
    std::vector<float> classes;
};

Shown shownOf(CVeltorDoc& doc, int slot) {
    const SectionArray sections = WorkingSections(doc);
    CSamList& section = *sections[static_cast<size_t>(slot)];
    const pages::SectionStatistics s =
        pages::ComputeSectionStatistics(doc, sections, slot, section, false);
    EXPECT_TRUE(s.verdict.judged());
    return {{s.speed.mean, s.speed.deviation, s.speed.critical, s.amp.mean, s.amp.critical},
            ShownCriticalValues(doc, sections.data(), slot).speed,
            section.m_pClassCurve};
}

// The stand-in report host, taking down what the pile page shows.
struct PageRecordingHost : testpile::StandInHost {
    std::map<int, Shown> pages;
    std::optional<docx::Document> pileReport(CVeltorDoc& doc,
                                             const office::WordReportFlags& given) override {
        for (int slot = 0; slot < kSectionCount; ++slot)
            if (doc.m_pSections[static_cast<size_t>(slot)]->m_bShown)
                pages[slot] = shownOf(doc, slot);
        return StandInHost::pileReport(doc, given);
    }
};

struct Settings {
    SpeedLimits range;
    int decimation = 0;
};

const SpeedLimits kNoRange{};
const SpeedLimits kRange{true, 4.0f, true, 4.6f};

// As the user sets them before opening a file.
void apply(CVeltorDoc& doc, const Settings& settings) {
    doc.m_bUseSpeedLower = settings.range.useLower;
    doc.m_fSpeedLower = settings.range.lower;
    doc.m_bUseSpeedUpper = settings.range.useUpper;
    doc.m_fSpeedUpper = settings.range.upper;
    doc.m_pAlgorithm->SetLimits(settings.range);
    doc.m_printSetup.decimation = settings.decimation;
}

// The means the template reports print of their one pile: "贵州报告格式"
// the pile's over its shown sections in its result table, "衡湾高速格式"
// each shown section's in its pile table; velocity and amplitude.
using Means = std::array<std::string, 2>;
struct TemplateMeans {
    Means pile;
    std::vector<Means> sections;
};

Means meansAsPrinted(float velocity, float amplitude) {
    return {platform::formatC("%.2f", velocity), platform::formatC("%.2f", amplitude)};
}

class OneJudgement : public DocumentSandbox {
protected:
    OneJudgement() : DocumentSandbox("one-judgement") {}

    // A three-tube pile of seed `seed`, 2-3 slower than the others, saved
    // as `saved` under `settings`; the path written.
    std::string savePile(uint32_t seed, const Settings& settings, const char* saved) {
        auto built = testpile::SlowPairPile(seed);
        testpile::WriteKeywordPile(*built, at("p.CHT"));
        auto doc = newDocument();
        apply(*doc, settings);
        EXPECT_TRUE(doc->OnOpenDocument(at("p.CHT")));
        m_port.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
        EXPECT_TRUE(doc->OnSaveDocument(at(saved)));
        m_port.answers.clear();
        // A result text is written into its container.
        return at("r.CHP");
    }

    // The pile pages of the regular multi-pile report of `written`, run from `doc`.
    std::map<int, Shown> pilePages(CVeltorDoc& doc, const std::string& written) {
        PageRecordingHost host;
        office::RegularMultiPileReport format;
        m_port.fileListPrompts.push_back({written});
        m_port.answers = {PortAnswer::No, PortAnswer::No, PortAnswer::No};
        office::RunMultiPileReport(doc, host, format, VELTOR_TEMPLATE_DIR);
        return host.pages;
    }

    // The template reports of `written`, run from `doc`.
    TemplateMeans templateMeans(CVeltorDoc& doc, const std::string& written) {
        const auto report = [&](office::MultiPileFormat&& format) {
            testpile::StandInHost host;
            m_port.fileListPrompts.push_back({written});
            m_port.answers = {PortAnswer::No};  // the page breaks left as they are
            const std::string path =
                office::RunTemplateReport(doc, host, format, VELTOR_TEMPLATE_DIR);
            EXPECT_FALSE(path.empty()) << testing::PrintToString(m_port.messages);
            return path.empty() ? testdocx::DocxDump{} : testdocx::readBack(path);
        };
        TemplateMeans means;
        const testdocx::DocxDump guizhou = report(office::GuizhouPilesReport{});
        if (guizhou.tables.size() > 1 && guizhou.tables[1].rows > 1) {
            const auto& row = guizhou.tables[1].cells[1];
            means.pile = {row.at(6).text, row.at(7).text};
        }
        const testdocx::DocxDump hengwan = report(office::HengwanPilesReport{});
        if (hengwan.tables.size() > 4)
            for (int r = 1; r < hengwan.tables[4].rows; ++r) {
                const auto& row = hengwan.tables[4].cells[static_cast<size_t>(r)];
                means.sections.push_back({row.at(6).text, row.at(7).text});
            }
        return means;
    }
};

}  // namespace

TEST_F(OneJudgement, EveryOutputOfAResultGivesEachSectionOneJudgement) {
    const struct {
        const char* name;
        Settings atSave, atReport;
        bool sameDay;  // reported with the settings of the save: the window agrees too
    } states[] = {
        {"a valid-velocity range", {kRange, 0}, {kRange, 0}, true},
        {"报告移距", {kNoRange, 1}, {kNoRange, 1}, true},
        {"a range and 报告移距", {kRange, 2}, {kRange, 2}, true},
        {"saved under a range, reported without one", {kRange, 0}, {kNoRange, 1}, false},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        for (const char* saved : {"r.CHS", "r.CHP"}) {
            SCOPED_TRACE(saved);
            fs::remove(at("r.CHP"));
            const std::string written = savePile(21, state.atSave, saved);

            // What the file stores, as the report's result table prints it.
            CheckedPile table;
            ASSERT_FALSE(ReadWholePile(written, table, PackedMembers::ExactlyTwo,
                                       StatisticsBasis{0, state.atReport.range}));

            auto window = newDocument();
            apply(*window, state.atReport);
            ASSERT_TRUE(window->OnOpenDocument(written));

            auto reportDoc = newDocument();
            apply(*reportDoc, state.atReport);
            std::map<int, Shown> pages = pilePages(*reportDoc, written);
            const TemplateMeans templates = templateMeans(*reportDoc, written);

            auto ledgerDoc = newDocument();
            apply(*ledgerDoc, state.atReport);
            m_port.openedFiles.clear();
            m_port.fileListPrompts.push_back({written});
            OnExportLedger(*ledgerDoc);
            ASSERT_EQ(m_port.openedFiles.size(), 1u) << testing::PrintToString(m_port.messages);
            const WorkbookDump ledger = dumpWorkbook(m_port.openedFiles.back());
            const std::string sheet(msg::kLedgerSheetName);

            uploadkit::RecordingHost uploadHost;
            uploadHost.answers = {true};  // another instrument's serial number: send it
            UploadFile upload;
            ASSERT_EQ(LoadUploadFile(written, uploadkit::kSerial, state.atReport.range,
                                     uploadHost, upload),
                      UploadLoad::Loaded);

            int column = 0;  // of the section among those shown
            float velocities = 0, amplitudes = 0;
            for (int slot = 0; slot < kSectionCount; ++slot) {
                const CSamList& stored = table.sections[static_cast<size_t>(slot)];
                if (!stored.m_bShown) continue;
                SCOPED_TRACE(testing::Message() << "slot " << slot);
                const Figures file{stored.m_fVavg, stored.m_fVsd, stored.m_fVc, stored.m_fAavg,
                                   stored.m_fAc};
                ASSERT_TRUE(pages.count(slot));
                const Shown& page = pages[slot];
                expectSame(page.figures, file);
                EXPECT_EQ(printed(page.criticalLine), printed(file.vc));

                const CSamList& sent = *upload.sections[static_cast<size_t>(slot)];
                expectSame({sent.m_fVavg, sent.m_fVsd, sent.m_fVc, sent.m_fAavg, sent.m_fAc},
                           file);

                velocities += file.vavg;
                amplitudes += file.aavg;
                ASSERT_LT(static_cast<size_t>(column), templates.sections.size());
                EXPECT_EQ(templates.sections[static_cast<size_t>(column)],
                          meansAsPrinted(file.vavg, file.aavg));

                ++column;
                if (!state.sameDay) continue;
                // The ledger judges every file anew with the open pile's
                // standard; on the day of the save, as it was judged. Its
                // columns after the spacings: V平均, A平均, V标准差, A标准差,
                // V临界, A临界, two decimals.
                const auto ledgerCell = [&](int offset) {
                    const DumpedCell* cell =
                        ledger.cell(sheet, columnLetters(5 + 6 * column + offset) + "3");
                    return cell ? static_cast<float>(cell->number()) : -1.0f;
                };
                // Its amplitude critical value, made anew after its own
                // velocity run, may fall on the other side of a rounding.
                expectSame({ledgerCell(0), ledgerCell(2), ledgerCell(4), ledgerCell(1), file.ac},
                           file, 100.0);
                EXPECT_NEAR(ledgerCell(5), file.ac, 0.011);

                const Shown inWindow = shownOf(*window, slot);
                expectSame(inWindow.figures, file);
                EXPECT_EQ(inWindow.classes, page.classes);
            }
            EXPECT_EQ(templates.sections.size(), static_cast<size_t>(column));
            EXPECT_EQ(templates.pile, meansAsPrinted(velocities / static_cast<float>(column),
                                                     amplitudes / static_cast<float>(column)));
        }
    }
}

namespace {

// The window's figures of every shown section of `doc`, by slot.
std::map<int, Shown> windowFigures(CVeltorDoc& doc) {
    std::map<int, Shown> shown;
    for (int slot = 0; slot < kSectionCount; ++slot)
        if (doc.m_pSections[static_cast<size_t>(slot)]->m_bShown) shown[slot] = shownOf(doc, slot);
    return shown;
}

void expectSameFigures(const std::map<int, Shown>& shown, const std::map<int, Shown>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (const auto& [slot, figures] : expected) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        const Shown& in = shown.at(slot);
        expectSame(in.figures, figures.figures);
        EXPECT_EQ(printed(in.criticalLine), printed(figures.criticalLine));
        EXPECT_EQ(in.classes, figures.classes);
    }
}

// A depth of the pile's first shown section a third of the way down: where
// a dropped top marker narrows every section's range.
float thirdDown(const CVeltorDoc& doc) {
    for (const auto& section : doc.m_pSections)
        if (section->m_bShown) return section->GetNode(section->GetCount() / 3)->m_fSourDepth;
    return 0.0f;
}

}  // namespace

// A result opened under a valid-velocity range other than its save's is
// shown as it stores its judgement until an edit or the range changes what
// is judged; from then on it is judged as today's pile is, and undo back to
// where it was opened shows the stored judgement again.
TEST_F(OneJudgement, TheWindowShowsAnOpenedResultAsStoredUntilItsJudgementChanges) {
    const SpeedLimits kOtherRange{true, 4.1f, false, 0.0f};
    const struct {
        const char* name;
        Settings atSave, atOpen, changedTo;
    } states[] = {
        {"saved under a range, opened without one", {kRange, 0}, {kNoRange, 0}, {kOtherRange, 0}},
        {"saved without a range, opened under one", {kNoRange, 0}, {kRange, 0}, {kNoRange, 0}},
        {"saved under a range, opened under another", {kRange, 2}, {kOtherRange, 1}, {kRange, 0}},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        for (const char* saved : {"r.CHS", "r.CHP"}) {
            SCOPED_TRACE(saved);
            fs::remove(at("r.CHP"));
            const std::string written = savePile(22, state.atSave, saved);

            auto reportDoc = newDocument();
            apply(*reportDoc, state.atOpen);
            std::map<int, Shown> pages = pilePages(*reportDoc, written);
            ASSERT_FALSE(pages.empty());

            // Today's judgement of the same points: the raw pile the result
            // was saved from, opened and edited the same way.
            auto today = newDocument();
            apply(*today, state.atOpen);
            ASSERT_TRUE(today->OnOpenDocument(at("p.CHT")));

            auto window = newDocument();
            apply(*window, state.atOpen);
            ASSERT_TRUE(window->OnOpenDocument(written));
            {
                SCOPED_TRACE("opened");
                expectSameFigures(windowFigures(*window), pages);
            }

            const float top = thirdDown(*window);
            ASSERT_TRUE(DropRangeMarker(*window, true, top));
            ASSERT_TRUE(DropRangeMarker(*today, true, top));
            {
                SCOPED_TRACE("range narrowed");
                expectSameFigures(windowFigures(*window), windowFigures(*today));
            }

            window->OnEditUndo();
            {
                SCOPED_TRACE("narrowing undone");
                expectSameFigures(windowFigures(*window), pages);
            }

            auto todayChanged = newDocument();
            apply(*todayChanged, state.changedTo);
            ASSERT_TRUE(todayChanged->OnOpenDocument(at("p.CHT")));
            apply(*window, state.changedTo);
            {
                SCOPED_TRACE("range of the settings changed");
                expectSameFigures(windowFigures(*window), windowFigures(*todayChanged));
            }
        }
    }
}
