/*
 * Spreads the pages of a PDF job over part files in turn and merges them back in page order. The
 * caller alternates NextPage and FinishPage, one pair a page, then calls End; m_started ties each
 * page to its part, so skipping or doubling a call would mix the parts up. Workers end the pages,
 * and a failure on either side makes NextPage return null and End report it.
 */
#include "print/pdf_parts.h"

#include <QDir>
#include <algorithm>
#include <utility>

#include "drawing/qt_text.h"
#include "platform/pdf_merge.h"
#include "print/print_file.h"

namespace {

// The part folders: "veltor-pdf-parts-<pid>-XXXXXX".
constexpr std::string_view kPartFolderPrefix = "veltor-pdf-parts-";

// A printer writing `path` as `job` would write its own file.
void PrintLike(QPrinter& part, const QPrinter& job, const QString& path) {
    part.setOutputFormat(QPrinter::PdfFormat);
    part.setPdfVersion(job.pdfVersion());
    part.setResolution(job.resolution());
    part.setPageLayout(job.pageLayout());
    part.setFullPage(job.fullPage());
    part.setColorMode(job.colorMode());
    part.setFontEmbeddingEnabled(job.fontEmbeddingEnabled());
    part.setDocName(job.docName());
    part.setCreator(job.creator());
    part.setOutputFileName(path);
}

}  // namespace

bool PdfParts::Suits(QPrinter& printer, int pages) {
    return pages >= 2 && PrintsToPdfFile(printer) && printer.copyCount() == 1;
}

std::filesystem::path PdfParts::Folder() { return toUtf8(QDir::tempPath()); }

void PdfParts::RemoveLeftovers() { platform::removeEndedOwnedFolders(Folder(), kPartFolderPrefix); }

// There are never more parts than pages, so each part gets at least one: 3 pages use at most 3
// parts. A folder that could not be made does not stop construction; it shows as a null painter
// from NextPage.
PdfParts::PdfParts(QPrinter& printer, int pages)
    : m_printer(printer),
      m_pages(pages),
      m_folder(Folder(), kPartFolderPrefix),
      m_workers(std::clamp(PageWorkers::DefaultSlots(), 1, std::max(1, pages))) {
    m_failed = !m_folder.made();
    for (int i = 0; i < m_workers.Slots(); ++i) {
        auto part = std::make_unique<Part>();
        part->path = toQt((m_folder.path() / ("part-" + std::to_string(i) + ".pdf")).string());
        PrintLike(part->printer, printer, part->path);
        m_parts.push_back(std::move(part));
    }
}

PdfParts::~PdfParts() = default;

QPainter* PdfParts::NextPage() {
    // Taking the slot comes before the failure check, because it waits for the part's previous
    // page, whose failure the check must see.
    Part& part = *m_parts[static_cast<size_t>(m_workers.NextSlot())];
    if (m_failed || m_workers.FirstFailure() >= 0) return nullptr;
    // A part's later pages were begun by its worker when it ended the page before.
    if (!part.painter.isActive() && !part.painter.begin(&part.printer)) {
        m_failed = true;
        return nullptr;
    }
    return &part.painter;
}

void PdfParts::FinishPage(std::function<void(QPainter&)> rest) {
    Part& part = *m_parts[static_cast<size_t>(m_started % m_workers.Slots())];
    // True when no later page falls to this part. With 10 pages on 4 parts, page 5 is followed by
    // page 9, but page 6 is the last of part 2, so its worker ends the document instead of opening
    // a blank page.
    const bool last = m_started + m_workers.Slots() >= m_pages;
    ++m_started;
    m_workers.Queue([&part, rest = std::move(rest), last] {
        if (rest) rest(part.painter);
        return last ? part.painter.end() : part.printer.newPage();
    });
}

PartsOutcome PdfParts::End() {
    // Finish stands first so that the workers are waited for even if the job has already failed. A
    // job stopped before its last page is not merged.
    const bool written = m_workers.Finish() < 0 && !m_failed && m_started == m_pages;
    if (!written) return PartsOutcome::PartsFailed;
    const int parts = m_workers.Slots();
    std::vector<std::string> paths;
    for (const auto& part : m_parts) paths.push_back(toUtf8(part->path));
    std::vector<pdf::PagePlace> order;
    order.reserve(static_cast<size_t>(m_pages));
    // Undoes the turn-taking: on 4 parts, page 6 is page 1 of part 2, both counted from 0.
    for (int page = 0; page < m_pages; ++page) order.push_back({page % parts, page / parts});
    switch (pdf::MergePages(paths, order, toUtf8(m_printer.outputFileName()))) {
        case pdf::Merged::Whole: return PartsOutcome::Written;
        case pdf::Merged::PartRefused: return PartsOutcome::PartsFailed;
        case pdf::Merged::TargetFailed: break;
    }
    return PartsOutcome::FileFailed;
}
