// The report list of the point table: the heading parser, and keys and
// mouse moves that the list hands on or swallows.
#include "views/sort_list.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// Entries are split at ";" and each entry at its comma, so a piece without a comma gives no column
// at all, even after good entries. The blank in front of a name belongs to the name and must come
// back unchanged.
TEST(HeadingParser, NamesKeepTheirBlanksAndWidthsAreLeadingNumbers) {
    const struct {
        const char* text;
        std::vector<std::pair<const char*, int>> columns;
    } cases[] = {
        {" 深度(m),40; 跨距(mm),40", {{" 深度(m)", 40}, {" 跨距(mm)", 40}}},
        {"测点序号,111;I,111;", {{"测点序号", 111}, {"I", 111}}},  // a last ";" is optional
        {"A,12px;B,;C, 7", {{"A", 12}, {"B", 0}, {"C", 7}}},       // leading digits; none gives 0
        {"no comma at all", {}},
        {"A,5;tail without comma", {{"A", 5}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<HeadingColumn> parsed = ParseHeadings(QString::fromUtf8(c.text));
        // This must stop the case on a mismatch, because the loop below indexes the expected
        // columns by the parsed size.
        ASSERT_EQ(parsed.size(), c.columns.size());
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].name, QString::fromUtf8(c.columns[i].first));
            EXPECT_EQ(parsed[i].width, c.columns[i].second);
        }
    }
}

TEST(SortList, OnlyUpAndDownLeaveTheListAndTheyMoveNothingThemselves) {
    QStandardItemModel model(30, 3);
    CSortListCtrl list;
    list.setModel(&model);
    list.resize(300, 200);
    list.show();
    // Row 10 of 30 has rows on both sides, so a key that still moved the selection in either
    // direction would show.
    list.SelectOnly(10);
    QSignalSpy steps(&list, &CSortListCtrl::rowStepRequested);
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                        Qt::Key_Right, Qt::Key_Space, Qt::Key_X, Qt::Key_F2})
        QTest::keyClick(&list, key);
    EXPECT_EQ(steps.count(), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Up);
    ASSERT_EQ(steps.count(), 2);
    EXPECT_EQ(steps[0][0].toInt(), +1);
    EXPECT_EQ(steps[1][0].toInt(), -1);
    // The list only emits the step. Nothing is connected to the signal here, so selection and
    // current row must both still be 10.
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{10});
    EXPECT_EQ(list.currentIndex().row(), 10);

    // A drag with the left button selects no further rows.
    const QPoint from = list.visualRect(model.index(2, 0)).center();
    const QPoint to = list.visualRect(model.index(6, 0)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list.viewport(), to);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, to);
    // The press replaces row 10 by row 2, and the move to row 6 must add none of the rows between.
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
}
