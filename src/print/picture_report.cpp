// The picture report: every printed page of the open pile as a picture file
// of its own, numbered onto the name the user chose.
#include "print/picture_report.h"

#include <QImage>
#include <QPainter>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_file.h"
#include "drawing/emf_file.h"
#include "platform/messages.h"
#include "print/page_picture.h"
#include "print/print_view.h"

namespace {

// Pictures are laid out one unit per pixel on a page of 800 x 1400 units
// (y upward, as the printed page), with 5 pixels of margin all round.
constexpr gdi::Rect kPicturePage{5, 5, 805, 1405};  // pixels, y downward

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

bool CPrintView::WritePicturePage(PageCanvas& canvas, int page, const std::string& path,
                                  bool colour) {
    const QSize size = PagePictureSize(m_rcPage);
    bool written = false;
    if (Doc().m_printSetup.pictureFormat == 1) {
        CEmfFile file;
        // A page file of an earlier report is replaced without a question.
        if (QPaintDevice* surface = file.Create(path, size.width(), size.height(),
                                                [](const std::string&) { return true; })) {
            RenderPrintPage(*surface, page, 0);
            written = file.Close();
        }
    } else {
        QImage& image = canvas.Page(size);
        RenderPrintPage(image, page, 0);
        DocumentPort& port = Doc().Port();
        const BmpFinish finish{nullptr, [&port](std::string_view text, std::string_view caption) {
                                   port.showCaptionedMessage(text, caption);
                               }};
        written = colour ? SaveColorBmp(path, image, finish) : SaveMonoBmp(path, image, finish);
    }
    viewport()->update();
    return written;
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

    doc.Port().progressBegin(msg::kPictureReportRunning);
    PageCanvas canvas;
    for (int page = 0; page < total; ++page) {
        const std::string path = PicturePageName(chosen, page + 1);
        const bool colour = LocatePage(m_pages, settings, page).group == PageGroup::GreyScale;
        if (WritePicturePage(canvas, page, path, colour)) written.push_back(path);
    }
    doc.Port().progressEnd();
    if (!written.empty() &&
        doc.Port().ask(msg::kPictureReportDone, PortButtons::OkCancel) == PortAnswer::Ok)
        doc.Port().showFileInFolder(written.back());
    doc.m_nPreviewMark = 0;
    Redraw();
    return written;
}
