#pragma once
// A long print into a PDF file drawn on several threads. Qt's PDF writer
// works on one thread and spends most of a page's time compressing and
// writing it, so the job is split into part files: page i goes to part
// i mod K, each part on a printer of its own with the settings of the job's
// printer, and a worker thread of each part finishes its pages (the drawing
// that needs nothing of the view, the page's end, which compresses it, and
// the part's end). When every page is done the parts are merged, pages in
// order, into the job's file.
//
// The parts are written in a folder of the job's own in the system's
// temporary folder, named with the process (an owned folder): the folders a
// killed job left go at the next start and before the next job.
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/owned_folder.h"
#include "print/page_workers.h"

// How a job in parts ended: its file whole, or the place that failed (the
// parts in the temporary folder, or the printer's file).
enum class PartsOutcome { Written, PartsFailed, FileFailed };

class PdfParts {
public:
    // Whether a job on `printer` of `pages` pages takes this road: a PDF
    // file, one copy, enough pages to share.
    static bool Suits(QPrinter& printer, int pages);
    // Where the parts are written: the system's temporary folder.
    static std::filesystem::path Folder();
    // Removes the part folders of jobs that ended without removing theirs.
    static void RemoveLeftovers();

    PdfParts(QPrinter& printer, int pages);
    // Waits for the pages in flight; parts not merged are dropped.
    ~PdfParts();
    PdfParts(const PdfParts&) = delete;
    PdfParts& operator=(const PdfParts&) = delete;

    // The painter of the next page, on its part's printer at a fresh page,
    // once that part has finished its previous page. Null when the part
    // could not start or an earlier page failed.
    QPainter* NextPage();
    // Queues the rest of the page NextPage gave (null: nothing more) and its end.
    void FinishPage(std::function<void(QPainter&)> rest);
    // Waits for every page and merges the parts into the printer's file.
    PartsOutcome End();

private:
    struct Part {
        QPrinter printer{QPrinter::HighResolution};
        QPainter painter;
        QString path;
    };

    QPrinter& m_printer;
    int m_pages;
    platform::OwnedFolder m_folder;
    std::vector<std::unique_ptr<Part>> m_parts;
    int m_started = 0;  // pages handed out by NextPage
    bool m_failed = false;
    PageWorkers m_workers;  // last: its threads end before the parts go
};
