// A pile whose sections were measured at different depth steps: the
// wave-train, grey-scale and data-table pages place every trace, grey band
// and row at its own measured depth and page the pile by depth, on the
// recording device and in a PDF read back with pdftotext.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "page_layout.h"
#include "pdf_read_back.h"
#include "print_piles.h"

namespace {

using namespace pagelayout;

// 40 m of pile: 1-3 measured every 0.1 m, 1-2 and 2-3 every 0.2 m (the
// pile's nominal spacing); a weak zone 30 m down in 1-3 alone.
class MixedStepPile : public testing::Test {
protected:
    void SetUp() override {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 40.0f;
        spec.topDepth = 0.0f;
        spec.depthStep = 0.2f;
        spec.pairDepthStep = {0.2f, 0.1f, 0.2f};
        spec.samples = 512;
        spec.defects.push_back({29.5f, 30.5f, 0.75f, 14.0f, {1}});
        pile = testpile::BuildPile(spec);
        testpile::LoadIntoDocument(doc, *pile);
        doc.m_header.m_fPileLent = 40.0f;
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printGreyScale = settings.printPointTable = 0;
        settings.printWaveTrain = settings.printDataTable = 0;
        settings.sectionsPerPage = 3;
        settings.waveDepthMode = 1;  // 20 m a page
        view = std::make_unique<CPrintView>(doc);
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

// The numbers of a text with two decimals ("12.40").
std::vector<double> DepthFigures(const std::string& text) {
    std::vector<double> out;
    const std::regex figure("\\b\\d{1,3}\\.\\d{2}\\b");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), figure);
         it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

// One recorded trace: where its baseline stands and how far it swings.
struct RecordedTrace {
    double left = 0, base = 0, swing = 0;
};

std::vector<RecordedTrace> Traces(const std::vector<RecordedCall>& calls) {
    std::vector<RecordedTrace> out;
    for (const RecordedCall& call : calls) {
        if (call.kind != RecordedCall::Kind::Polyline || call.points.size() < 2) continue;
        RecordedTrace trace{call.points[0].x(), call.points[0].y(), 0.0};
        for (const QPointF& p : call.points)
            trace.swing = std::max(trace.swing, std::fabs(p.y() - trace.base));
        out.push_back(trace);
    }
    return out;
}

TEST_F(MixedStepPile, WaveTrainPagesPlaceEveryTraceAtItsDepth) {
    doc.m_printSetup.printWaveTrain = 1;
    view->m_rcPage = kA4Page;
    view->CalcPages(2);
    // 40 m in 20 m windows: two depth pages, whatever the finer section's
    // point count.
    ASSERT_EQ(view->m_pages.waveWindows, 2);
    const std::vector<RecordedCall> calls = RecordPrintedPage(*view, 1);

    // Columns by the traces' left edges, left to right: 1-2, 1-3, 2-3.
    std::map<int, std::vector<RecordedTrace>> columns;
    for (const RecordedTrace& trace : Traces(calls))
        columns[static_cast<int>(trace.left)].push_back(trace);
    std::erase_if(columns, [](const auto& column) { return column.second.size() < 50; });
    ASSERT_EQ(columns.size(), 3u);
    std::vector<std::vector<RecordedTrace>> byColumn;
    for (auto& [left, traces] : columns) {
        std::sort(traces.begin(), traces.end(),
                  [](const RecordedTrace& a, const RecordedTrace& b) { return a.base < b.base; });
        byColumn.push_back(traces);
    }
    // The depth axis left of the first column runs from 20 m to 40 m.
    std::vector<double> labels;
    for (const TextBox& box : TextBoxes(calls)) {
        bool number = false;
        const double value = box.text.trimmed().toDouble(&number);
        if (number && box.ink.right() < columns.begin()->first) labels.push_back(value);
    }
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(*std::min_element(labels.begin(), labels.end()), 20.0);
    EXPECT_EQ(*std::max_element(labels.begin(), labels.end()), 40.0);

    const auto& coarse = byColumn[0];
    const auto& fine = byColumn[1];
    EXPECT_EQ(coarse.size(), 101u);  // 20.0 .. 40.0 m every 0.2 m
    ASSERT_EQ(fine.size(), 201u);    // every 0.1 m over the same 20 m
    // Both start at 20 m and end at 40 m; every second fine trace stands
    // on a coarse one.
    for (size_t k = 0; k < coarse.size(); ++k)
        EXPECT_NEAR(fine[2 * k].base, coarse[k].base, 1.5) << k;

    // The weak zone of 1-3 (its weakest traces) at 30 m: half way down.
    std::vector<RecordedTrace> weakest = fine;
    std::sort(weakest.begin(), weakest.end(),
              [](const RecordedTrace& a, const RecordedTrace& b) { return a.swing < b.swing; });
    const double top = fine.front().base, bottom = fine.back().base;
    double mean = 0;
    for (size_t k = 0; k < 5; ++k) mean += weakest[k].base / 5;
    EXPECT_NEAR((mean - top) / (bottom - top), 0.5, 0.03);
}

TEST_F(MixedStepPile, PdfPagesAreLabelledByMeasuredDepth) {
    PrintSettings& settings = doc.m_printSetup;
    settings.printWaveTrain = settings.printGreyScale = settings.printDataTable = 1;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("mixed.pdf"));
    pdfread::PrintToPdf(*view, path);
    const std::vector<std::string> texts = pdfread::PdfPageTexts(path);
    ASSERT_EQ(static_cast<int>(texts.size()), TotalPages(view->m_pages, settings));
    EXPECT_EQ(view->m_pages.wavePages, 2);
    EXPECT_EQ(view->m_pages.greyPages, 2);

    double deepestRow = 0;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        const PagePlace place = LocatePage(view->m_pages, settings, i);
        const std::string& text = texts[static_cast<size_t>(i)];
        if (place.group == PageGroup::DataTable)
            for (double depth : DepthFigures(text)) deepestRow = std::max(deepestRow, depth);
        // The wave-train and grey-scale pages carry the depth axis in text,
        // 0-20 m on the first, 20-40 m on the second.
        if (place.group == PageGroup::WaveTrain || place.group == PageGroup::GreyScale) {
            const std::string first = place.page == 0 ? "0" : "20";
            const std::string last = place.page == 0 ? "20" : "40";
            EXPECT_TRUE(std::regex_search(text, std::regex("(^|\\s)" + last + "(\\s|$)"))) << text;
            EXPECT_FALSE(std::regex_search(text, std::regex("(^|\\s)(60|80)(\\s|$)"))) << text;
        }
    }
    // The finer section's last row reads its own 40 m.
    EXPECT_DOUBLE_EQ(deepestRow, 40.0);
}

}  // namespace
