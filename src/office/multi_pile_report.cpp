#include "office/multi_pile_report.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "document/document_port.h"
#include "document/pile_snapshot.h"
#include "document/veltor_doc.h"
#include "office/column_fit.h"
#include "office/template_report.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/write_failure.h"

namespace office {
namespace {

// 0.04 cm in points as the page-break correction has always taken it.
constexpr double kNarrowMarginPoints = 1.1356;
constexpr double kPointsPerCentimetre = 28.39;

int twipsOf(double points) { return static_cast<int>(std::lround(points * docx::kTwipsPerPoint)); }

// What the template's section heading above the first pile takes of its
// page: a line of 16 pt at one and a half lines, its 12 pt before and 6 pt
// after, with some to spare (twips).
constexpr int kSectionHeadingTwips = 60 * docx::kTwipsPerPoint;

// The first pile's pages follow the section heading on its page. A report
// of whole-page pictures would leave the heading alone there, its first
// picture being taller than the room under it: that picture is shrunk to
// the room, keeping its proportions.
void fitFirstPictureUnderHeading(docx::Document& report) {
    const docx::PageSetup& page = report.lastSection;
    const long long room = static_cast<long long>(page.heightTwips - page.marginTop -
                                                  page.marginBottom - kSectionHeadingTwips) *
                           docx::kEmuPerTwip;
    auto* first =
        report.body.empty() ? nullptr : std::get_if<docx::Paragraph>(&report.body.front());
    if (!first || first->content.empty() || room <= 0) return;
    auto* run = std::get_if<docx::Run>(&first->content.front());
    if (!run || run->kind != docx::Run::Kind::Picture) return;
    docx::PictureRef& picture = run->picture;
    const auto [cx, cy] = docx::shownExtent(
        picture, static_cast<long long>(page.textWidth()) * docx::kEmuPerTwip);
    if (cy <= room) return;
    picture.extentCx = std::max(1LL, cx * room / cy);
    picture.extentCy = room;
}

// One file of the run, read into `pile`: opened into the document, its
// report pasted and its content written. Throws what writing throws.
void takeFile(MultiPileRun& run, MultiPileFormat& format, const std::string& path, ReportPile& pile,
              bool& firstPile, bool& switched) {
    // A file the document cannot open has said why; it gets no report
    // rather than the report of the pile opened before it.
    if (!run.doc.OnOpenDocument(path)) return;
    if (firstPile && !switched && !run.port.analysisOutputShown())
        switched = run.host.enterOutputView();
    if (firstPile && format.firstPileBeforeReport()) {
        format.firstPile(run, pile);
        firstPile = false;
    }
    // Its pages show the template's header and footer: they are laid out
    // for the height left between them.
    WordReportFlags flags = format.pileReportFlags();
    flags.pageRoom = run.report.headerFooterRoom(format.pastePlace());
    // Laid out for the height left, the first pile's first page would not
    // fit under the heading: it is cut where the room there ends.
    if (run.pilesPasted == 0 && ReportBodyShortfall(flags.pageRoom) > 0)
        flags.headingTwips = kSectionHeadingTwips;
    if (std::optional<docx::Document> report = run.host.pileReport(run.doc, flags)) {
        // A pile that followed the last page of the one before would start
        // in its middle and have its first page table cut at the page end.
        // The section ended here holds the pile before; its pages keep the
        // margins its page tables are sized to, not the template's.
        if (run.pilesPasted > 0) {
            run.report.setSectionMarginsAt(format.pastePlace(), run.pastedPage);
            run.report.startPageAt(format.pastePlace());
        } else {
            fitFirstPictureUnderHeading(*report);
        }
        run.report.insertDocumentAt(format.pastePlace(), *report);
        run.pastedPage = report->lastSection;
        ++run.pilesPasted;
    }
    for (size_t i = 0; i < kIntegrityClasses.size(); ++i)
        if (pile.header.m_strIntegrity == kIntegrityClasses[i]) ++run.classCounts[i];
    run.shownSections =
        switched || run.port.analysisOutputShown() ? run.host.shownSectionCount(run.doc) : 0;
    ++run.pilesExported;
    if (firstPile) {
        format.firstPile(run, pile);
        firstPile = false;
    }
    format.eachPile(run, pile);
    // The rows this pile filled in the template's tables wait on disk, as
    // its pasted report does, so that the run's memory stays that of one pile.
    run.report.setAsideTableRows();
}

// The last pile's section keeps its own margins too, and no blank lines
// after its last page table spill onto a page of their own.
void closePastePlace(MultiPileRun& run, const MultiPileFormat& format) {
    if (run.pilesPasted > 0) run.report.setSectionMarginsAt(format.pastePlace(), run.pastedPage);
    run.report.removeEmptyParagraphsFrom(format.pastePlace());
}

}  // namespace

int MultiPileHost::shownSectionCount(CVeltorDoc& doc) {
    return static_cast<int>(std::count_if(doc.m_pSections.begin(), doc.m_pSections.end(),
                                          [](const auto& section) { return section->m_bShown; }));
}

std::string_view MultiPileFormat::pastePlace() const { return kPastePlace; }

std::string IntegerText(int value) { return platform::formatC("%d", value); }

void FitTableColumns(MultiPileRun& run, int table) {
    FitTemplateColumns(run.report, table, kTemplateTextWidth);
}

void FitTableColumnsAt(MultiPileRun& run, std::string_view bookmark) {
    if (const std::optional<docx::CellAddress> at = run.report.bookmarkCell(bookmark))
        FitTableColumns(run, at->table);
}

void WriteClassCounts(MultiPileRun& run) {
    const int taken = std::max(1, run.pilesExported);
    for (size_t i = 0; i < kClassCountPlaces.size(); ++i) {
        run.report.setBookmarkText(kClassCountPlaces[i],
                                   platform::formatC("%d", run.classCounts[i]));
        const float percent = static_cast<float>(run.classCounts[i] * 100.0 / taken);
        run.report.setBookmarkText(kClassPercentPlaces[i], platform::formatC("%.2f", percent));
    }
}

namespace {

// Asks first; with Yes, the narrow bottom and footer and, with a left
// margin setting above 20 mm, the widened left margin (twips).
struct NarrowMargins {
    int narrow;
    std::optional<int> left;
};
std::optional<NarrowMargins> askNarrowMargins(MultiPileRun& run) {
    if (run.port.ask(msg::kAskCorrectTablePageBreaks, PortButtons::YesNo) != PortAnswer::Yes)
        return std::nullopt;
    const int marginLeft = run.doc.m_printSetup.marginLeft;
    std::optional<int> left;
    if (marginLeft > 20)
        left = twipsOf(((marginLeft - 20) * 2 / 20.0 + 3.17) * kPointsPerCentimetre);
    return NarrowMargins{twipsOf(kNarrowMarginPoints), left};
}

}  // namespace

void CorrectTablePageBreaks(MultiPileRun& run, int first, int (*last)(int tableCount)) {
    const std::optional<NarrowMargins> margins = askNarrowMargins(run);
    if (!margins) return;
    for (int table = first; table <= last(run.report.tableCount()); ++table)
        run.report.setTableSectionMargins(table, margins->narrow, margins->left, margins->narrow);
}

void CorrectSectionPageBreaks(MultiPileRun& run, int first) {
    const std::optional<NarrowMargins> margins = askNarrowMargins(run);
    if (!margins) return;
    for (int section = first; section <= run.report.sectionCount(); ++section)
        run.report.setSectionMargins(section, margins->narrow, margins->left, margins->narrow);
}

std::string NewReportPath(std::string_view stem) {
    int error = 0;
    const std::filesystem::path path = platform::newOutputPath("Word", stem, ".docx", &error);
    if (path.empty())
        throw FileError(platform::WriteFailureText(
            msg::kDocxWriteFailed, (platform::dataFolder() / "Word").string(), error), error);
    return path.string();
}

namespace {

// The run over the ordered `paths` into the template at `templatePath`.
std::string runChosenFiles(CVeltorDoc& doc, MultiPileHost& host, MultiPileFormat& format,
                           const std::vector<std::string>& paths,
                           const std::filesystem::path& templatePath) {
    DocumentPort& port = doc.Port();
    std::optional<docx::TemplateDocument> report;
    try {
        report.emplace(openTemplate(templatePath.string()));
    } catch (const std::exception& error) {
        port.showMessage(error.what());
        port.showMessage(msg::kTemplateDocumentFailed);
        return {};
    }

    host.busy(true);
    struct Idle {
        MultiPileHost& host;
        ~Idle() { host.busy(false); }
    } idle{host};
    PileSnapshot snapshot(doc, msg::kReportCopyFailed);
    if (snapshot.failed()) return {};
    MultiPileRun run{doc, port, host, *report};
    const ReportPileOpens reportOpens(doc);
    bool firstPile = true;
    bool switched = false;
    std::string written;
    try {
        // Before any file is read: without its paste place the template
        // takes no pile.
        if (!report->hasBookmark(format.pastePlace()))
            throw docx::TemplateMismatch(
                FormatMessage(msg::kTemplateBookmarkMissing, {format.pastePlace()}));
        // Read as the document opens them, so a refused file is named here,
        // before the first pile lays out the lists for the files left. A
        // result stands as stored, whatever range is set today: its pages
        // print what its tables do (ReportPileOpens).
        const StatisticsBasis basis = JudgementBasis(SpeedLimits{});
        const std::vector<std::string> whole =
            WholeReportFiles(paths, port, basis, PackedMembers::ExactlyTwo);
        run.pilesToReport = static_cast<int>(whole.size());
        std::vector<bool> reported(whole.size(), false);
        ForEachReportPile(
            whole, port, basis,
            [&](const std::string& path, int number, ReportPile& pile) {
                run.filesTaken = number;
                const int exported = run.pilesExported;
                takeFile(run, format, path, pile, firstPile, switched);
                reported[static_cast<size_t>(number - 1)] = run.pilesExported > exported;
            },
            PackedMembers::ExactlyTwo);
        if (run.pilesExported == 0) {
            // Every chosen file failed: no report.
            port.showMessage(msg::kReportNoFileRead);
        } else {
            // The files that gave no report (not read, not opened, or failed
            // on the way), once all have been taken.
            for (size_t i = 0; i < reported.size(); ++i)
                if (!reported[i]) {
                    run.filesTaken = static_cast<int>(i) + 1;
                    format.failedFile(run);
                }
            run.filesTaken = run.pilesToReport;
            closePastePlace(run, format);
            format.closing(run);
            written = NewReportPath(format.reportStem());
            report->save(written);
        }
    } catch (const docx::TemplateMismatch& lack) {
        // Said once, naming the template: no file is to blame.
        port.showMessage(FormatMessage(msg::kReportTemplateUnfit,
                                       {templatePath.filename().string(), lack.text()}));
        written.clear();
    } catch (const std::exception& error) {
        port.showMessage(std::string(msg::kReportWriteFailed) + error.what());
        written.clear();
    }
    if (switched) host.returnFromOutputView();
    snapshot.restore();
    if (!written.empty() && !port.openWithDesktop(written))
        port.showMessage(std::string(msg::kReportOpenFailed) + written);
    return written;
}

}  // namespace

std::string RunMultiPileReport(CVeltorDoc& doc, MultiPileHost& host, MultiPileFormat& format,
                               const std::filesystem::path& templateFolder) {
    DocumentPort& port = doc.Port();
    if (!doc.CheckPrintContent()) return {};
    const std::vector<std::string> paths = ChooseReportFiles(port, msg::kFilterReportFiles);
    if (paths.empty()) return {};
    const std::filesystem::path templatePath =
        FindTemplate(templateFolder, format.templateName(), port);
    if (templatePath.empty()) return {};
    return runChosenFiles(doc, host, format, paths, templatePath);
}

std::string RunTemplateReport(CVeltorDoc& doc, MultiPileHost& host, MultiPileFormat& format,
                              const std::filesystem::path& templateFolder) {
    DocumentPort& port = doc.Port();
    const std::filesystem::path templatePath = templateFolder / format.templateName();
    std::error_code error;
    if (!std::filesystem::is_regular_file(templatePath, error)) {
        port.showMessage(FormatMessage(msg::kPilesTemplateMissing, {format.templateName()}));
        return {};
    }
    const std::vector<std::string> paths = ChooseReportFiles(port, msg::kFilterReportFiles);
    if (paths.empty()) {
        port.showMessage(msg::kNoReportFilesChosen);
        return {};
    }
    if (!doc.CheckPrintContent()) return {};
    return runChosenFiles(doc, host, format, paths, templatePath);
}

}  // namespace office
