#pragma once
// Printing the output view to PDF files and reading them back with the
// poppler tools: the page count from pdfinfo and the text of each page from
// pdftotext.
#include <QPrinter>
#include <QString>
#include <regex>
#include <string>
#include <vector>

#include "print/print_view.h"
#include "support/run_tool.h"

namespace pdfread {

using testtools::RunTool;

// Prints the whole job of `view` to an A4 PDF file at `path`.
inline void PrintToPdf(CPrintView& view, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(path);
    view.PrintDocument(printer);
}

// The page count pdfinfo reports, -1 when it reports none.
inline int PdfPages(const QString& path) {
    const std::string info = RunTool("pdfinfo '" + path.toStdString() + "'");
    std::smatch match;
    static const std::regex kPages("Pages:\\s+(\\d+)");
    return std::regex_search(info, match, kPages) ? std::stoi(match[1]) : -1;
}

// The text of each page, split at the form feeds pdftotext puts between
// pages, as a user searching or copying it gets it.
inline std::vector<std::string> PdfPageTexts(const QString& path) {
    const std::string text = RunTool("pdftotext -layout '" + path.toStdString() + "' -");
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(text.substr(from, feed - from));
    return pages;
}

}  // namespace pdfread
