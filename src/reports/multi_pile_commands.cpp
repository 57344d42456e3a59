/*
 * Runs the multi-pile report picked by an enum value, using a table that pairs each format with a
 * factory and a run function. RunMultiPileCommand finds the row, wraps the caller's window
 * callbacks in a WindowHost and hands both to the run function with the template folder. The run
 * calls back into the host, which takes each pile's document from the output view while
 * ExportFlags holds that export's options on it. The window callbacks may be empty, and the host
 * has an answer for each one that is.
 */
#include "reports/multi_pile_commands.h"

#include <QApplication>
#include <QCursor>
#include <memory>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_report.h"
#include "office/multi_pile_sichuan.h"
#include "office/word_report.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/print_view.h"

namespace reports {
namespace {

// The view's picture options for one export, cleared again whatever the
// export does.
class ExportFlags {
public:
    ExportFlags(CPrintView& view, const office::WordReportFlags& flags) : m_view(view) {
        m_view.m_bFixedPictureSize = flags.fixedPictureSize;
        m_view.m_bNoPageParagraph = flags.noPageParagraph;
        m_view.m_nWordHeaderRoom = flags.pageRoom.header;
        m_view.m_nWordFooterRoom = flags.pageRoom.footer;
        m_view.m_wordTemplatePage = flags.pageRoom.page;
        m_view.m_nWordHeadingRoom = flags.headingTwips;
    }
    // Resets to fixed defaults, not to the values found at construction, so two of these must not
    // overlap on one view.
    ~ExportFlags() {
        m_view.m_bFixedPictureSize = false;
        m_view.m_bNoPageParagraph = false;
        m_view.m_nWordHeaderRoom = 0;
        m_view.m_nWordFooterRoom = 0;
        m_view.m_wordTemplatePage.reset();
        m_view.m_nWordHeadingRoom = 0;
    }
    ExportFlags(const ExportFlags&) = delete;
    ExportFlags& operator=(const ExportFlags&) = delete;

private:
    CPrintView& m_view;
};

class WindowHost : public office::MultiPileHost {
public:
    explicit WindowHost(const ReportWindow& window) : m_window(window) {}

    // False tells the caller that no switch took place because the window gave no callback for it.
    bool enterOutputView() override {
        if (!m_window.enterOutputView) return false;
        m_window.enterOutputView();
        return true;
    }
    void returnFromOutputView() override {
        if (m_window.returnFromOutputView) m_window.returnFromOutputView();
    }
    // Qt keeps override cursors on a stack, so each call with true needs one matching call with
    // false.
    void busy(bool working) override {
        if (working)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

    std::optional<docx::Document> pileReport(CVeltorDoc& /*doc*/,
                                             const office::WordReportFlags& flags) override {
        // Asked for on each call instead of being kept, since the view may exist only once the
        // output has been shown.
        CPrintView* view = outputView();
        if (!view) return std::nullopt;
        // Must be a named object: a temporary would be destroyed at the end of this statement and
        // clear the options before the export runs.
        const ExportFlags set(*view, flags);
        std::unique_ptr<office::WordReport> report = view->ExportWordReport();
        if (!report) return std::nullopt;
        return std::move(report->document);
    }

    // The head's tube map as the Word report stages it, drawn for this pile.
    std::optional<docx::Picture> tubeLayoutPicture(CVeltorDoc& doc) override {
        CPrintView* view = outputView();
        if (!view) return std::nullopt;
        const std::filesystem::path path = view->SaveTubeMapPicture(0, nullptr, -1, true);
        // An empty path and a FileError both end in the message below, with a stock file name
        // standing in for the empty path. Other exceptions pass on to the caller.
        try {
            if (!path.empty()) return docx::loadPictureFile(path.string());
        } catch (const FileError&) {
        }
        doc.Port().showMessage(FormatMessage(
            msg::kPictureFileMissing, {path.empty() ? std::string("pile3-1.bmp") : path.string()}));
        return std::nullopt;
    }

    int shownSectionCount(CVeltorDoc& doc) override {
        // The call is qualified to reach the base class's count; unqualified it would call this
        // override again without end.
        return m_window.shownSectionCount ? m_window.shownSectionCount()
                                          : MultiPileHost::shownSectionCount(doc);
    }

private:
    CPrintView* outputView() const { return m_window.outputView ? m_window.outputView() : nullptr; }

    // Held by reference, so the ReportWindow must outlive the host; RunMultiPileCommand keeps the
    // host within its own call.
    const ReportWindow& m_window;
};

// Gives every format a factory of one signature, so that plain function pointers can sit in the
// constexpr table.
template <class Format>
std::unique_ptr<office::MultiPileFormat> make() {
    return std::make_unique<Format>();
}

using Run = std::string (*)(CVeltorDoc&, office::MultiPileHost&, office::MultiPileFormat&,
                            const std::filesystem::path&);

struct FormatEntry {
    MultiPileReport report;
    std::unique_ptr<office::MultiPileFormat> (*make)();
    Run run;  // the template reports check their template before the files
};

// Rows are found by their report value, so their order is free. A new enum value needs a row here,
// or its command returns an empty path without running anything.
constexpr FormatEntry kFormats[] = {
    {MultiPileReport::Regular, make<office::RegularMultiPileReport>, office::RunMultiPileReport},
    {MultiPileReport::Henan, make<office::HenanMultiPileReport>, office::RunMultiPileReport},
    {MultiPileReport::Chongqing, make<office::ChongqingMultiPileReport>,
     office::RunMultiPileReport},
    {MultiPileReport::Rail, make<office::RailMultiPileReport>, office::RunMultiPileReport},
    {MultiPileReport::Sichuan, make<office::SichuanMultiPileReport>, office::RunMultiPileReport},
    {MultiPileReport::Hengwan, make<office::HengwanPilesReport>, office::RunTemplateReport},
    {MultiPileReport::Guizhou, make<office::GuizhouPilesReport>, office::RunTemplateReport},
};

}  // namespace

std::string RunMultiPileCommand(CVeltorDoc& doc, MultiPileReport report,
                                const ReportWindow& window) {
    return RunMultiPileCommand(doc, report, window, platform::resourceFolder());
}

std::string RunMultiPileCommand(CVeltorDoc& doc, MultiPileReport report,
                                const ReportWindow& window,
                                const std::filesystem::path& templateFolder) {
    for (const FormatEntry& entry : kFormats) {
        if (entry.report != report) continue;
        // Host and format live for this one run, so no state carries over from one command to the
        // next.
        WindowHost host(window);
        const std::unique_ptr<office::MultiPileFormat> format = entry.make();
        return entry.run(doc, host, *format, templateFolder);
    }
    return {};
}

}  // namespace reports
