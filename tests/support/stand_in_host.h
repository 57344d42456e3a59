#pragma once
// The window's part of a multi-pile run for the report tests below the
// window: it counts the switches to analysis output and back, and gives each
// pile a small stand-in for its Word report (a paragraph and a one-cell
// table naming the pile, then one page picture placed as the picture report
// places it, so the format's picture options show) and a tube-position
// picture of its own.
#include <optional>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "office/multi_pile_report.h"
#include "office/word_page_report.h"
#include "office/word_report.h"
#include "platform/picture_file.h"
#include "support/bmp_bytes.h"

namespace testpile {

// The stand-in report's texts: "报告 <pile number>".
inline std::string StandInReportText(const std::string& pileNumber) { return "报告 " + pileNumber; }

struct StandInHost : office::MultiPileHost {
    int entered = 0, returned = 0, pictures = 0;
    bool switches = true;                        // whether entering analysis output switches
    std::vector<office::WordReportFlags> flags;  // of each report asked for

    bool enterOutputView() override { return ++entered, switches; }
    void returnFromOutputView() override { ++returned; }
    std::optional<docx::Document> pileReport(CVeltorDoc& doc,
                                             const office::WordReportFlags& given) override {
        flags.push_back(given);
        office::WordReport report;
        const std::string text = StandInReportText(doc.m_header.m_strPileNo);
        report.cursor.typeText(text);
        report.cursor.typeParagraph();
        report.cursor.addTable(1, 1).table.cell(1, 1).setText(text);
        office::AppendPicturePage(report, picture(40, 70), given);
        return std::move(report.document);
    }
    std::optional<docx::Picture> tubeLayoutPicture(CVeltorDoc&) override {
        ++pictures;
        return picture(120, 120);
    }

    static docx::Picture picture(int width, int height) {
        return docx::pictureFromBytes(testbmp::Bmp24(
            width, height, [](int at) { return static_cast<char>(at % 3 ? 0xF0 : 0x40); }));
    }
};

}  // namespace testpile
