// The wave-train, grey-scale, data-table and point-table pages of the
// generated pile printed to a PDF file: the page count of the pagination,
// texts of the tables read back with pdftotext, and one picture of each page
// group for the README when VELTOR_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "pdf_read_back.h"
#include "print/print_view.h"
#include "print_piles.h"

namespace {

using pdfread::RunTool;

// Prints a generated pile to a PDF in a temporary folder and checks the result by reading that
// file back. SetUp loads the pile, switches the page groups on and builds the view on the
// document; a test may then change the settings before it calls Print(). PageTexts() reads the
// file Print() has just written, so it comes after it. FirstPage() takes a group to its 0-based
// page, which serves as the index into those texts.
class PrintPagesTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is printed without a
        // folder.
        ASSERT_TRUE(folder.isValid());
        pile = printpiles::LoadThreeTube(doc);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = 0;
        settings.printWaveTrain = settings.printGreyScale = 1;
        settings.printDataTable = settings.printPointTable = 1;
        settings.sectionsPerPage = 3;
        settings.bottomDepth = 1;
        // Both wave treatments are on so that the check for unchanged stored samples has something
        // to catch.
        doc.m_header.m_bWaveEnhance = 1;
        doc.m_header.m_bSoftFilter = 1;
        view = std::make_unique<CPrintView>(doc);
    }
    QString Print() {
        path = folder.filePath(QStringLiteral("pages.pdf"));
        pdfread::PrintToPdf(*view, path);
        return path;
    }
    std::vector<std::string> PageTexts() const { return pdfread::PdfPageTexts(path); }
    // The first page of a group, 0-based.
    int FirstPage(PageGroup group) const {
        // Pages are tried in printing order, so the first match is the group's first page.
        for (int i = 0; i < view->m_nTotalPages; ++i)
            if (LocatePage(view->m_pages, doc.m_printSetup, i).group == group) return i;
        // No page belongs to the group. The tests use the result unchecked, so they must ask only
        // for groups whose switch is on.
        return -1;
    }

    // Declared first and so destroyed last; its destructor deletes the folder with the printed
    // file.
    QTemporaryDir folder;
    QString path;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    // Declared after the document so that the view is destroyed before the document it was built
    // on.
    std::unique_ptr<CPrintView> view;
};

TEST_F(PrintPagesTest, AllFourGroupsPrintWithTheirTexts) {
    // Copies of the samples, since pointers into the nodes would compare the waves with
    // themselves.
    std::vector<std::vector<uint16_t>> before;
    for (int i = 0; i < doc.m_pSections[0]->GetCount(); ++i) {
        const CSamNode* node = doc.m_pSections[0]->GetNode(i);
        before.emplace_back(node->m_pWave.data(), node->m_pWave.data() + node->m_pWave.size());
    }
    Print();
    const int total = TotalPages(view->m_pages, doc.m_printSetup);
    // Four groups are switched on and each needs at least one page.
    ASSERT_GE(total, 4);
    EXPECT_EQ(pdfread::PdfPages(path), total);

    const std::vector<std::string> texts = PageTexts();
    // Fatal, because the texts are indexed by page number from here on.
    ASSERT_EQ(static_cast<int>(texts.size()), total);
    const std::string& wave = texts[static_cast<size_t>(FirstPage(PageGroup::WaveTrain))];
    EXPECT_NE(wave.find("us"), std::string::npos) << wave;  // the time axes
    const std::string& data = texts[static_cast<size_t>(FirstPage(PageGroup::DataTable))];
    EXPECT_NE(data.find("跨距：800mm"), std::string::npos) << data;
    EXPECT_NE(data.find("声速"), std::string::npos);
    EXPECT_NE(data.find("最大值"), std::string::npos);  // statistics head on the first page
    EXPECT_NE(data.find("0.20"), std::string::npos);    // the depth of the second row
    // The word boundaries demand exactly three decimals and a lone leading 4: 4.215 matches,
    // 14.215 and 4.21 do not.
    EXPECT_TRUE(std::regex_search(data, std::regex("\\b4\\.\\d{3}\\b")));  // a velocity
    const std::string& point = texts[static_cast<size_t>(FirstPage(PageGroup::PointTable))];
    EXPECT_NE(point.find("(km/s)"), std::string::npos) << point;
    EXPECT_NE(point.find("1.00"), std::string::npos);
    EXPECT_TRUE(std::regex_search(point, std::regex("\\b4\\.\\d{3}\\b")));

    // Enhancement and filtering drew display copies: the stored waves stay.
    for (int i = 0; i < doc.m_pSections[0]->GetCount(); ++i) {
        const CSamNode* node = doc.m_pSections[0]->GetNode(i);
        ASSERT_EQ(std::vector<uint16_t>(node->m_pWave.data(),
                                        node->m_pWave.data() + node->m_pWave.size()),
                  before[static_cast<size_t>(i)]);
    }
}

TEST_F(PrintPagesTest, PrintModeTwoAndSixSectionsPerPage) {
    doc.m_nPrintMode = 2;
    doc.m_printSetup.sectionsPerPage = 5;  // six
    doc.m_printSetup.decimation = 1;
    doc.m_printSetup.waveDepthMode = 1;
    // With this group off, FirstPage() would give -1 for it, so only the data table is looked up
    // below.
    doc.m_printSetup.printGreyScale = 0;
    Print();
    const std::vector<std::string> texts = PageTexts();
    ASSERT_EQ(static_cast<int>(texts.size()), TotalPages(view->m_pages, doc.m_printSetup));
    const std::string& data = texts[static_cast<size_t>(FirstPage(PageGroup::DataTable))];
    EXPECT_NE(data.find("临界"), std::string::npos) << data.substr(0, 3000);  // wrapped in its cell
    EXPECT_NE(data.find("：800mm"), std::string::npos);
}

TEST_F(PrintPagesTest, PicturesOfEachPageGroup) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Print();
    const std::pair<PageGroup, const char*> groups[] = {
        {PageGroup::WaveTrain, "printed-wave-train"},
        {PageGroup::GreyScale, "printed-grey-scale"},
        {PageGroup::DataTable, "printed-data-table"},
        {PageGroup::PointTable, "printed-point-table"},
    };
    for (const auto& [group, name] : groups) {
        // pdftoppm counts pages from 1, so index 0 becomes page 1; the same number as first and
        // last page draws just that one.
        const std::string page = std::to_string(FirstPage(group) + 1);
        const std::string out = QDir(shots).filePath(QString::fromLatin1(name)).toStdString();
        // With -singlefile the tool adds only .png to the name, without a page number, which is
        // the file checked next.
        RunTool("pdftoppm -png -r 100 -f " + page + " -l " + page + " -singlefile '" +
                path.toStdString() + "' '" + out + "'");
        EXPECT_TRUE(QFile::exists(QString::fromStdString(out + ".png"))) << name;
    }
}

}  // namespace
