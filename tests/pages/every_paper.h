#pragma once
// The papers the page setup offers, each upright and on its side, as the
// printer page rectangle the pages are laid out on.
#include <QPageSize>
#include <string>
#include <vector>

#include "print/pagination.h"

namespace everypaper {

struct NamedPaper {
    std::string name;  // e.g. "A4 landscape"
    gdi::Rect page;    // printable part less the margins, twips
};

// Every paper upright and on its side, printed within a quarter inch of its
// edges.
inline std::vector<NamedPaper> EveryPaper(const PrintSettings& settings) {
    constexpr float kHardwareMargins = 2 * 6.35f;  // mm
    std::vector<NamedPaper> out;
    for (const QPageSize::PageSizeId paper :
         {QPageSize::A4, QPageSize::A3, QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
        for (const bool landscape : {false, true}) {
            QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
            if (landscape) size.transpose();
            out.push_back(
                {QPageSize(paper).name().toStdString() + (landscape ? " landscape" : " portrait"),
                 PrinterPageRect(static_cast<float>(size.width()) - kHardwareMargins,
                                 static_cast<float>(size.height()) - kHardwareMargins, settings)});
        }
    return out;
}

}  // namespace everypaper
