// The text layer of a printed PDF gives back exactly the text drawn: every
// caption of each print mode's head reads back from pdftotext as written,
// and so does every common Chinese character in each Chinese face of the
// program's font table (searching and copying the PDF work).
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "pdf_read_back.h"
#include "platform/text_codec.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "shell/fonts.h"

namespace {

// The 3755 characters of the first level of GB 2312, the common characters
// of printed reports, 47 to a line.
std::vector<QString> CommonCharacterLines() {
    std::vector<QString> lines;
    for (int row = 0xB0; row <= 0xD7; ++row) {
        std::string gbk;
        for (int cell = 0xA1; cell <= (row == 0xD7 ? 0xF9 : 0xFE); ++cell) {
            gbk += static_cast<char>(row);
            gbk += static_cast<char>(cell);
        }
        const QString line = QString::fromStdString(platform::gbkToUtf8(gbk));
        for (qsizetype from = 0; from < line.size(); from += 47) lines.push_back(line.mid(from, 47));
    }
    return lines;
}

std::string WithoutSpace(const std::string& text) {
    QString kept = QString::fromStdString(text);
    kept.remove(QRegularExpression(QStringLiteral("\\s")));
    return kept.toStdString();
}

}  // namespace

TEST(PdfText, CommonCharactersReadBackAsWrittenInEveryChineseFace) {
    QTemporaryDir folder;
    const std::vector<QString> lines = CommonCharacterLines();
    QString all;
    for (const QString& line : lines) all += line;
    ASSERT_EQ(all.size(), 3755);
    for (const FontSubstitution& entry : fontSubstitutions()) {
        const QString family = QString::fromUtf8(entry.name);
        if (family.at(0).unicode() < 0x80) continue;  // the Latin faces
        SCOPED_TRACE(entry.name);
        const QString path = folder.filePath(QStringLiteral("face.pdf"));
        {
            QPdfWriter pdf(path);
            QPainter painter(&pdf);
            QFont font(family);
            font.setPointSize(9);
            painter.setFont(font);
            const int step = painter.fontMetrics().height();
            int y = step;
            for (const QString& line : lines) {
                painter.drawText(0, y, line);
                y += step;
                if (y > pdf.height() - step) {
                    pdf.newPage();
                    y = step;
                }
            }
        }
        const std::string text = WithoutSpace(pdfread::RunTool("pdftotext '" + path.toStdString() + "' -"));
        EXPECT_EQ(text, all.toStdString()) << "the face in use: "
                                           << QFontInfo(QFont(family)).family().toStdString();
    }
}

// Each print mode's head on page 1, printed as the user prints it, with the
// project's name where the head shows it.
TEST(PdfText, EveryHeadCaptionReadsBackAsWritten) {
    const std::vector<std::vector<std::string>> captions = {
        {"工程名称：滨江大道桥梁工程", "检测：", "桩号：", "桩长：", "规范：", "仪器：", "检测日期：",
         "桩径："},
        {"工程名称：滨江大道桥梁工程", "检测：", "规范：", "仪器：", "桩号：", "设计桩长：", "桩径：",
         "强度等级：", "完整性类别：", "灌注日期：", "检测日期："},
        {"基桩名称", "滨江大道桥梁工程", "设计桩径", "测试日期"},
        {"工程名称：滨江大道桥梁工程", "检测单位：", "桩号：", "检测日期：", "检测标准：", "桩长："},
        {"桩号：", "桩径：", "设计强度：", "桩顶标高：", "桩底标高：", "桩长：", "灌注日期：",
         "检测日期：", "检测标准："},
    };
    QTemporaryDir folder;
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = printpiles::LoadThreeTube(doc);
    doc.m_header.m_strSite = "滨江大道桥梁工程";
    doc.m_printSetup.printCurves = 1;
    for (int mode = 0; mode < static_cast<int>(captions.size()); ++mode) {
        SCOPED_TRACE("print mode " + std::to_string(mode));
        doc.m_nPrintMode = mode;
        CPrintView view(doc);
        ASSERT_TRUE(view.PrepareHeadForOutput());
        const QString path = folder.filePath(QStringLiteral("mode%1.pdf").arg(mode));
        pdfread::PrintToPdf(view, path);
        const std::vector<std::string> pages = pdfread::PdfPageTexts(path);
        ASSERT_FALSE(pages.empty());
        const std::string first = WithoutSpace(pages.front());
        for (const std::string& caption : captions[static_cast<size_t>(mode)])
            EXPECT_NE(first.find(caption), std::string::npos) << caption << " in\n" << first;
    }
}
