// The picture report: every printed page of the open pile as a picture file
// of its own, numbered onto the name the user chose.
#include "print/picture_report.h"

#include <QImage>
#include <QPainter>
#include <memory>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/write_failure.h"
#include "print/page_picture.h"
#include "print/page_workers.h"
#include "print/picture_set.h"
#include "print/print_view.h"

namespace {

// Pictures are laid out one unit per pixel on a page of 800 x 1400 units
// (y upward, as the printed page), with 5 pixels of margin all round.
constexpr gdi::Rect kPicturePage{5, 5, 805, 1405};  // pixels, y downward

// File names for a message, one a line.
std::string OneALine(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "\n") + name;
    return text;
}

}  // namespace

std::string PicturePageName(const std::string& chosen, int number) {
    const size_t slash = chosen.find_last_of('/');
    const size_t dot = chosen.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(number);
    return hasExtension ? chosen.substr(0, dot) + suffix + chosen.substr(dot) : chosen + suffix;
}

void CPrintView::RenderPrintPage(QPaintDevice& device, int page, int outputKind) {
    m_bWordLayout = 0;
    m_nPageIndex = page;
    PaintPagePicture(device, PagePictureSize(m_rcPage),
                     [&](QPainter& painter) { OnPrint(painter, outputKind); });
}

CPrintView::PageDrawing CPrintView::RenderPrintPageHead(QPaintDevice& device, int page,
                                                        int outputKind) {
    m_bWordLayout = 0;
    m_nPageIndex = page;
    PageDrawing rest;
    PaintPagePicture(device, PagePictureSize(m_rcPage), [&](QPainter& painter) {
        PrintPageHead(painter, outputKind);
        rest = DetachedPageBody(outputKind);
        if (!rest) PrintPageBody(painter, outputKind);
    });
    return rest;
}

std::function<bool()> CPrintView::StartPicturePage(PageCanvas& canvas, int page,
                                                   const std::string& path, bool colour) {
    const QSize size = PagePictureSize(m_rcPage);
    if (Doc().m_printSetup.pictureFormat == 1) {
        auto file = std::make_shared<CEmfFile>();
        // A page file of an earlier report is replaced without a question.
        QPaintDevice* surface = file->Create(path, size.width(), size.height(),
                                             [](const std::string&) { return true; });
        if (!surface) return [] { return false; };
        PageDrawing rest = RenderPrintPageHead(*surface, page, 0);
        return [file, surface, rest = std::move(rest)] {
            FinishPagePicture(*surface, rest);
            return file->Close();
        };
    }
    QImage& image = canvas.Page(size);
    PageDrawing rest = RenderPrintPageHead(image, page, 0);
    // The report names the page that failed; the writer says nothing.
    return [&image, rest = std::move(rest), path, colour] {
        FinishPagePicture(image, rest);
        return colour ? SaveColorBmp(path, image, BmpFinish{})
                      : SaveMonoBmp(path, image, BmpFinish{});
    };
}

std::vector<std::string> CPrintView::OnReportToPicture() {
    CVeltorDoc& doc = Doc();
    std::vector<std::string> written;
    if (!doc.CheckPrintContent() || !PrepareHeadForOutput()) return written;
    const PrintSettings& settings = doc.m_printSetup;
    m_bWordLayout = 0;
    m_rcPage = kPicturePage;
    CalcPages(0);
    m_pages.greyPages = m_pages.wavePages;
    const int total = TotalPages(m_pages, settings);
    m_nOutputTarget = 0;

    const bool emf = settings.pictureFormat == 1;
    std::string chosen = doc.Port().promptSaveFile(
        emf ? msg::kPictureFilterEmf : msg::kPictureFilterBmp, doc.m_header.m_strPileNo);
    if (chosen.empty()) return written;

    const QSize size = PagePictureSize(m_rcPage);
    PictureSet set(chosen, {emf, size.width(), size.height()});
    // Files of the pages' names that no report wrote are the user's: they
    // are replaced only when the user says so, once for the whole report.
    // What no page can replace refuses the report before a page is drawn.
    if (const std::vector<std::string> taken = set.Unreplaceable(total); !taken.empty()) {
        doc.Port().showMessage(FormatMessage(msg::kPictureNamesTaken, {OneALine(taken)}));
    } else if (const std::vector<std::string> foreign = set.Foreign(total);
               foreign.empty() ||
               doc.Port().ask(FormatMessage(msg::kPictureReplaceForeign, {OneALine(foreign)}),
                              PortButtons::OkCancel) == PortAnswer::Ok) {
        written = WritePictureSet(set, total);
    }
    if (!written.empty() &&
        doc.Port().ask(msg::kPictureReportDone, PortButtons::OkCancel) == PortAnswer::Ok)
        doc.Port().showFileInFolder(written.back());
    doc.m_nPreviewMark = 0;
    Redraw();
    return written;
}

std::vector<std::string> CPrintView::WritePictureSet(PictureSet& set, int total) {
    CVeltorDoc& doc = Doc();
    const PrintSettings& settings = doc.m_printSetup;
    // The pages are made aside and put in place as one set: the report is
    // done only when every page is written.
    std::string failed = set.Ready() ? std::string() : set.Final(1);
    doc.Port().progressBegin(msg::kPictureReportRunning);
    if (failed.empty()) {
        // What reads the view is drawn here page after page, the rest of
        // each page is drawn and written on worker threads meanwhile.
        std::vector<PageCanvas> canvases(static_cast<size_t>(PageWorkers::DefaultSlots()));
        PageWorkers workers(static_cast<int>(canvases.size()));
        for (int page = 0; page < total && workers.FirstFailure() < 0; ++page) {
            PageCanvas& canvas = canvases[static_cast<size_t>(workers.NextSlot())];
            const bool colour = LocatePage(m_pages, settings, page).group == PageGroup::GreyScale;
            workers.Queue(StartPicturePage(canvas, page, set.Staged(page + 1), colour));
            viewport()->update();
        }
        if (const int page = workers.Finish(); page >= 0) failed = set.Final(page + 1);
    }
    doc.Port().progressEnd();
    PictureSet::Placing placing;
    if (failed.empty()) {
        placing = set.Place(total);
        failed = placing.failed;
    }
    if (!failed.empty()) {
        // The pages are written on worker threads, which keep no reason.
        doc.Port().showMessage(platform::WriteFailureReasonText(
            FormatMessage(msg::kPicturePageFailed, {failed}), platform::WriteErrorBeside(failed)));
        return {};
    }
    // The pages an earlier, longer report of the name left have gone; files
    // of those names that it did not write stay.
    if (!placing.kept.empty())
        doc.Port().showMessage(FormatMessage(msg::kPictureForeignKept, {OneALine(placing.kept)}));
    std::vector<std::string> written;
    for (int page = 0; page < total; ++page) written.push_back(set.Final(page + 1));
    return written;
}
