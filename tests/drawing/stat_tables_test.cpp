// The section statistics tables of the analysis popups: their sizes from the
// shown sections and the sections per page, the column grid of the velocity
// table, the cells of each quantity, and the statistics picture as a 24-bit
// BMP read back by ImageMagick (converted to PNG for the README when
// VELTOR_SHOT_DIR is set).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "analysis/algorithm.h"
#include "drawing/bmp_file.h"
#include "drawing/bmp_out.h"
#include "drawing/gdi_adapter.h"
#include "platform/numbers.h"
#include "support/pile_document.h"
#include "support_gui/glyph_shapes.h"

namespace fs = std::filesystem;

namespace {

class StatTables : public testing::Test {
protected:
    // A four-tube pile (six sections) of which `shown` are shown.
    void Load(int shown, int standard = 3) {
        testpile::PileSpec spec = testpile::ZonedPileSpec(12.0f, 0.03f);
        spec.tubeCount = 4;
        pile = testpile::BuildPile(spec);
        testpile::LoadIntoDocument(doc, *pile, standard);
        for (int i = shown; i < kSectionCount; ++i) doc.m_pSections[i]->m_bShown = false;
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    CBMPOut renderer;
};

bool IsBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// Where `text` stands whole in `area` of `picture`: the place whose pixels
// are exactly the text's cell drawn alone on white, so that no line or
// other text runs into it; none when it stands nowhere whole.
std::optional<QRect> WholeText(const QImage& picture, const QRect& area, const QFont& font,
                               const QString& text) {
    const QImage alone = glyphs::TextAlone(font, text);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y + alone.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + alone.width() <= area.right() + 1; ++x)
            if (rgb.copy(x, y, alone.width(), alone.height()) == alone)
                return QRect(QPoint(x, y), alone.size());
    return std::nullopt;
}

}  // namespace

TEST_F(StatTables, StatisticsTableSizeFollowsShownSectionsAndSectionsPerPage) {
    struct Case {
        int shown, setting, width;
    };
    // Pitch 54 per section + 72 per block; 5 counts as 6, 0 (an old
    // settings file) as 3; no shown section leaves the 5 px margin.
    for (const Case c : {Case{4, 3, 2 * 234 + 5}, Case{4, 5, 396 + 5}, Case{4, 0, 2 * 234 + 5},
                         Case{6, 2, 3 * 180 + 5}, Case{0, 3, 5}}) {
        SCOPED_TRACE(testing::Message() << c.shown << " shown, setting " << c.setting);
        Load(c.shown);
        doc.m_printSetup.sectionsPerPage = c.setting;
        QImage picture;
        renderer.DrawStatisticsTable(picture, doc);
        EXPECT_EQ(picture.size(), QSize(c.width, 630));
        EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 255, 255));
    }
}

TEST_F(StatTables, StatisticsTableGridAndBlocks) {
    Load(4);
    QImage picture;
    renderer.DrawStatisticsTable(picture, doc);
    // Second block framed from x = 5 + 234; its one column between 70 and
    // 120 past the block's start; the summary box ends at the first pitch.
    EXPECT_TRUE(IsBlack(picture, 239, 300));
    EXPECT_TRUE(IsBlack(picture, 234 + 70, 100));
    EXPECT_TRUE(IsBlack(picture, 234 + 120, 100));
    EXPECT_FALSE(IsBlack(picture, 234 + 124, 100));  // no second column there
    EXPECT_TRUE(IsBlack(picture, 234, 590));
    EXPECT_TRUE(IsBlack(picture, 100, 580));
}

// Each block's caption heads its row of section names whole: no frame
// line strikes it through.
TEST_F(StatTables, BlockCaptionsStandClearOfTheFrame) {
    Load(4);
    QImage picture;
    renderer.DrawStatisticsTable(picture, doc);
    for (const int dx : {0, 234}) {
        SCOPED_TRACE(dx);
        const auto caption = WholeText(picture, QRect(dx + 5, 20, 70, 40), renderer.LargeFont(),
                                       QStringLiteral("检测结果"));
        ASSERT_TRUE(caption);
        EXPECT_GT(caption->top(), 35);  // inside the block's frame
    }
}

// Every cell's text stands inside its cell, 2 px or more of white from
// both its lines, and drawn whole (a deviation of 100 % and more too).
TEST_F(StatTables, CellTextsStandInsideTheirCells) {
    Load(6);
    QImage picture;
    renderer.DrawStatisticsTable(picture, doc);
    const std::array<StatColumnTexts, 4> groups = {
        CBMPOut::FormatTimeStats(doc), CBMPOut::FormatSpeedStats(doc), CBMPOut::FormatAmpStats(doc),
        CBMPOut::FormatFreqStats(doc)};
    bool wide = false;
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 6; ++k)
            for (int s = 0; s < 6; ++s) {
                const QString text = QString::fromStdString(groups[g][k][s]);
                if (text.isEmpty()) continue;
                SCOPED_TRACE(text.toStdString());
                const int x = 70 + 234 * (s / 3) + 54 * (s % 3);  // the cell's left line
                const int top = 35 + static_cast<int>(20 * (6.5 * g + k + 1));
                const QRect cell(x + 1, top, 49, 19);  // between the lines
                const QRect ink = glyphs::InkBox(picture.copy(cell)).translated(cell.topLeft());
                ASSERT_FALSE(ink.isEmpty());
                EXPECT_GE(ink.left() - x, 3);
                EXPECT_GE(x + 50 - ink.right(), 3);
                const QRect alone = glyphs::InkBox(glyphs::TextAlone(renderer.LargeFont(), text));
                wide = wide || alone.width() > 45;
                EXPECT_GE(ink.width(), alone.width() * 85 / 100);
            }
    EXPECT_TRUE(wide);  // the fixture holds a text wider than the room
}

// The whole-pile rows keep a margin from the frame's left line and stand
// inside their box, whose right line moves out where they need it (the
// frame allowing).
TEST_F(StatTables, WholePileRowsStandInsideTheirBox) {
    for (const int setting : {3, 1}) {
        SCOPED_TRACE(setting);
        Load(6);
        doc.m_printSetup.sectionsPerPage = setting;
        QImage picture;
        renderer.DrawStatisticsTable(picture, doc);
        for (const int top : {581, 601}) {
            SCOPED_TRACE(top);
            const auto blackColumn = [&](int x, int from, int to) {
                for (int y = from; y <= to; ++y)
                    if (!IsBlack(picture, x, y)) return false;
                return true;
            };
            int boxRight = 6;
            while (boxRight < picture.width() && !blackColumn(boxRight, top, top + 18)) ++boxRight;
            ASSERT_LT(boxRight, picture.width());
            const QRect row(6, top, boxRight - 6, 19);
            const QRect ink = glyphs::InkBox(picture.copy(row)).translated(row.topLeft());
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left() - 5, 3);
            EXPECT_GE(boxRight - ink.right(), 3);
        }
    }
}

// A block of fewer sections than a block holds closes its frame and its
// rules after its own sections; right of it the panel stays empty.
TEST_F(StatTables, EachBlockFrameClosesAroundItsOwnSections) {
    for (const int shown : {4, 5}) {
        SCOPED_TRACE(shown);
        Load(shown);
        QImage picture;
        renderer.DrawStatisticsTable(picture, doc);
        const int lastCellLine = 234 + 70 + 54 * (shown - 4) + 50;
        int frame = lastCellLine + 1;
        const auto fullHeight = [&](int x) {
            for (int y = 36; y < 574; ++y)
                if (!IsBlack(picture, x, y)) return false;
            return true;
        };
        while (frame <= lastCellLine + 8 && !fullHeight(frame)) ++frame;
        EXPECT_LE(frame, lastCellLine + 8) << "no frame line after the last section";
        int drawn = 0;
        for (int x = frame + 1; x < picture.width() - 6; ++x)  // up to the panel's frame
            for (int y = 36; y < 574; ++y) drawn += IsBlack(picture, x, y) ? 1 : 0;
        EXPECT_EQ(drawn, 0);
    }
}

// A section without picks has no travel time and no main frequency: its
// time and frequency columns are empty, not a mean, deviation or extreme of
// 0. A section with one picked point has a time and a frequency but no
// spread: its deviation and Cv cells are empty too.
TEST_F(StatTables, MeasuredColumnsShowOnlyFiguresTheSectionHas) {
    Load(3);
    const auto pickOnly = [&](int slot, std::vector<size_t> picked) {
        CSamList& section = *doc.m_pSections[slot];
        for (size_t i = 0; i < section.m_nodes.size(); ++i)
            if (std::find(picked.begin(), picked.end(), i) == picked.end())
                section.m_nodes[i]->m_nArrival = 0;
        section.BuildPointCurves();
    };
    pickOnly(0, {});
    pickOnly(1, {3});
    for (const StatColumnTexts& column :
         {CBMPOut::FormatTimeStats(doc), CBMPOut::FormatFreqStats(doc)}) {
        // Rows: mean, deviation, critical value, Cv, maximum, minimum.
        for (const auto& row : column) {
            ASSERT_EQ(row.size(), 3u);
            EXPECT_EQ(row[0], "");
        }
        for (const size_t k : {0u, 4u, 5u}) EXPECT_NE(column[k][1], "");
        EXPECT_EQ(column[0][1], column[4][1]);  // one value: mean = maximum
        for (const size_t k : {1u, 3u}) {
            EXPECT_EQ(column[k][1], "") << k;
            EXPECT_NE(column[k][2], "") << k;
        }
    }
}

TEST_F(StatTables, CellsOfEachQuantity) {
    Load(3);
    const StatColumnTexts time = CBMPOut::FormatTimeStats(doc);
    const StatColumnTexts speed = CBMPOut::FormatSpeedStats(doc);
    const StatColumnTexts amp = CBMPOut::FormatAmpStats(doc);
    const StatColumnTexts freq = CBMPOut::FormatFreqStats(doc);
    for (const StatColumnTexts* texts : {&time, &speed, &amp, &freq})
        for (const auto& row : *texts) EXPECT_EQ(row.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(time[2][s], "0.0");
        EXPECT_EQ(freq[2][s], "");
        EXPECT_EQ(time[3][s].back(), '%');
        // The velocity critical value is the document's, the section's mean
        // that of the standard's whole evaluation.
        CSamList& section = *doc.m_pSections[s];
        std::vector<float> v(section.m_pSpeedCurve.begin() + section.m_nFirstPoint,
                             section.m_pSpeedCurve.begin() + section.m_nLastPoint + 1);
        std::array<CSamList*, kSectionCount> all{};
        for (int i = 0; i < kSectionCount; ++i) all[i] = doc.m_pSections[i].get();
        float mean = 0, sd = 0, cv = 0;
        doc.m_pAlgorithm->CalcSpeedCriticalEx(v.data(), int(v.size()), all.data(), s, mean, sd, cv,
                                              0);
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", mean);
        EXPECT_EQ(speed[0][s], text);
        std::snprintf(text, sizeof text, "%.3f",
                      doc.GetSpeedCritical(v.data(), int(v.size()), all.data(), s, 0));
        EXPECT_EQ(speed[2][s], text);
        EXPECT_NE(std::stof(speed[0][s]), 0.0f);
        EXPECT_NE(std::stof(amp[0][s]), 0.0f);
    }
}

// The pile's means under the table are those of the judged sections: an
// unjudged one (its cells empty) is no section of 0 km/s and 0 dB.
TEST_F(StatTables, PileMeansLeaveOutUnjudgedSections) {
    Load(3);
    CSamList& blocked = *doc.m_pSections[2];  // the deepest point alone
    blocked.m_nodes.resize(1);
    blocked.m_nFirstPoint = blocked.m_nLastPoint = 0;
    const StatColumnTexts speed = CBMPOut::FormatSpeedStats(doc);
    const StatColumnTexts amp = CBMPOut::FormatAmpStats(doc);
    ASSERT_EQ(speed[0][2], "");
    const auto numberAfter = [](const QString& line, const QString& label) {
        const qsizetype at = line.indexOf(label);
        EXPECT_GE(at, 0) << line.toStdString();
        return line.mid(at + label.size()).split(QRegularExpression("[^0-9.]")).front().toDouble();
    };
    const std::array<QString, 2> lines = CBMPOut::PileMeanLines(doc);
    const double speedMean =
        (platform::leadingDouble(speed[0][0]) + platform::leadingDouble(speed[0][1])) / 2;
    EXPECT_NEAR(numberAfter(lines[0], "平均="), speedMean, 0.0015) << lines[0].toStdString();
    EXPECT_GT(speedMean, 3.5);
    const double ampMean =
        (platform::leadingDouble(amp[0][0]) + platform::leadingDouble(amp[0][1])) / 2;
    EXPECT_NEAR(numberAfter(lines[1], "平均="), ampMean, 0.51) << lines[1].toStdString();
    const double speedCv =
        (platform::leadingDouble(speed[3][0]) + platform::leadingDouble(speed[3][1])) /
        2;  // "2.34%" reads 2.34
    EXPECT_NEAR(numberAfter(lines[0], "离散="), speedCv, 0.006) << lines[0].toStdString();

    // Without a judged section the pile has no mean.
    for (int i = 0; i < 2; ++i) {
        doc.m_pSections[i]->m_nodes.resize(1);
        doc.m_pSections[i]->m_nFirstPoint = doc.m_pSections[i]->m_nLastPoint = 0;
    }
    EXPECT_EQ(CBMPOut::PileMeanLines(doc)[0], QStringLiteral("声速：无法判定"));
    EXPECT_EQ(CBMPOut::PileMeanLines(doc)[1], QStringLiteral("声幅：无法判定"));
}

TEST_F(StatTables, SpeedCriticalTableOfThreeSections) {
    Load(3, 2);
    QImage picture;
    renderer.DrawSpeedCriticalTable(picture, doc);
    EXPECT_EQ(picture.size(), QSize(430, 240));
    for (int x : {15, 115, 215, 315, 414})
        for (int y = 16; y < 224; y += 7) ASSERT_TRUE(IsBlack(picture, x, y)) << x << "," << y;
    for (int y : {15, 45, 75, 105, 135, 165, 195, 224}) EXPECT_TRUE(IsBlack(picture, 60, y)) << y;
    EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 255, 255));
    EXPECT_EQ(picture.pixel(8, 8), qRgb(255, 255, 255));
    // The whole-pile run filled every section's V01, V02 and Vc(j).
    for (int s = 0; s < 3; ++s) EXPECT_GT(doc.m_pAlgorithm->m_fVcj[s], 0.0f) << s;
}

// The first column's captions are centred in their cells by their own
// widths, clear of the cell's borders, in any face: a width that leaves an
// odd number of the cell's 100 pixels stands half a pixel left of the
// middle, so the gaps beside it differ by up to two pixels.
TEST_F(StatTables, SpeedCriticalCaptionsAreCentredInTheirCells) {
    Load(3, 2);
    QImage picture;
    renderer.DrawSpeedCriticalTable(picture, doc);
    const char* captions[] = {"剖面号",     "平均值(km/s)", "标准差(km/s)", "变异系数",
                              "V01 (km/s)", "V02 (km/s)",   "Vc(j) (km/s)"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(captions[i]);
        const auto box = WholeText(picture, QRect(16, 16 + 30 * i, 99, 29), renderer.LargeFont(),
                                   QString::fromUtf8(captions[i]));
        ASSERT_TRUE(box);
        const int leftGap = box->left() - 16, rightGap = 114 - box->right();
        EXPECT_GE(std::min(leftGap, rightGap), 3);
        EXPECT_LE(std::abs(leftGap - rightGap), 2);
    }
}

TEST_F(StatTables, StatisticsPictureAsA24BitFile) {
    Load(6);
    QImage picture;
    renderer.DrawStatisticsTable(picture, doc);
    const fs::path path = fs::path(std::getenv("VELTOR_HOME")) / "statistics.bmp";
    ASSERT_TRUE(SaveColorBmp(path.string(), picture, {}));
    const fs::path ppm = path.parent_path() / "statistics.ppm";
    ASSERT_EQ(
        std::system(("convert '" + path.string() + "' -depth 8 '" + ppm.string() + "'").c_str()),
        0);
    QImage decoded(QString::fromStdString(ppm.string()));
    EXPECT_TRUE(decoded.convertToFormat(QImage::Format_RGB32) ==
                picture.convertToFormat(QImage::Format_RGB32));
    if (const char* shots = std::getenv("VELTOR_SHOT_DIR")) {
        EXPECT_EQ(std::system(("convert '" + path.string() + "' '" +
                               (fs::path(shots) / "statistics-table.png").string() + "'")
                                  .c_str()),
                  0);
    }
}
