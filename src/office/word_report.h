#pragma once
// The Word document a report command fills, with its cursor at the end and
// the print options every table writer reads. The table writers (one file
// each: summary_table, …) append to it in the order the commands call them;
// the command then writes it with docx::writeDocx.
#include <string>

#include "platform/docx_cursor.h"
#include "platform/docx_document.h"

namespace office {

struct WordReport {
    WordReport() = default;
    WordReport(const WordReport&) = delete;
    WordReport& operator=(const WordReport&) = delete;

    docx::Document document;
    docx::Cursor cursor{document};
    // The print settings' tubeSymbols + 1 (see tubeBase), defectColumn, and
    // instrument model (for piles that name none of their own).
    int tubeSymbolStyle = 1;
    bool defectColumn = true;
    std::string instrumentModel;
};

inline constexpr int kTwipsPerPoint = docx::kTwipsPerPoint;

// A font of the report tables: Times New Roman (宋体 for Chinese) at `points`.
inline docx::RunFormat reportFont(double points, bool bold = false) {
    docx::RunFormat font;
    font.setSizePoints(points);
    font.bold = bold;
    return font;
}

}  // namespace office
