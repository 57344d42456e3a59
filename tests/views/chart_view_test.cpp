// The point table on a document holding a generated pile, driven by real
// mouse and key events: the fill and its marks, row selection, in-place
// edits, the context menu's commands, the wave pane's picks and cursor, the
// panel's readouts and the magnification slider.
#include "views/chart_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"
#include "support_gui/glyph_shapes.h"
#include "views/point_table_model.h"
#include "views/point_wave_pane.h"
#include "views/sort_list.h"

namespace {

using namespace pointtable;

// The generated three-tube pile: 0.2 .. 20 m at 0.2 m (100 points, row r at
// 0.2 + 0.2 r m), velocities scattered by 1.5 %, a slow and weak zone at
// 8-9 m in sections 1-2 and 1-3.
testpile::PileSpec PileWithSlowZone() {
    testpile::PileSpec spec;
    spec.pileLength = 20.0f;
    spec.velocityScatter = 0.015f;
    spec.defects.push_back({8.0f, 9.0f, 0.76f, 12.0f, {0, 1}});
    return spec;
}

class ChartViewTest : public testing::Test {
protected:
    void Load(const testpile::PileSpec& spec = PileWithSlowZone(), int standard = 3) {
        auto pile = testpile::BuildPile(spec);
        doc.SetPort(port);
        doc.m_header = pile->header;
        for (int i = 0; i < kSectionCount; ++i) {
            auto section = std::make_unique<CSamList>(pile->sections[static_cast<size_t>(i)]);
            section->UpdateMeanGain();
            section->ReallocCurves();
            section->BuildPointCurves();
            doc.m_pSections[static_cast<size_t>(i)] = std::move(section);
        }
        doc.m_nFileClass = 0;
        doc.m_nCurSection = 0;
        doc.m_nCurPoint = Section().GetCount() - 1;  // the top row
        // Display settings as a fresh installation has them.
        doc.m_fWaveZoom = 1.0f;
        doc.m_bAmpFollowsTime = 1;
        doc.m_printSetup.decimation = 0;
        doc.m_header.m_bWaveEnhance = 0;
        doc.m_header.m_bSoftFilter = 0;
        doc.SetStandard(standard);
    }

    CChartView& View(int width = 1000, int height = 800) {
        view = std::make_unique<CChartView>(doc);
        view->resize(width, height);
        view->show();
        view->Refill();
        return *view;
    }

    CSamList& Section() { return *doc.m_pSections[static_cast<size_t>(doc.m_nCurSection)]; }
    PointTableModel& Model() { return *view->Model(); }
    QString Cell(int row, int column) { return Model().index(row, column).data().toString(); }
    int UndoSteps() const { return static_cast<int>(doc.m_undo.m_undoSteps.size()); }

    // The centre of a cell in the list's viewport, scrolled into view.
    QPoint CellCentre(int row, int column) {
        const QModelIndex index = Model().index(row, column);
        view->List()->scrollTo(index);
        return view->List()->visualRect(index).center();
    }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, modifiers, CellCentre(row, 0));
    }
    void Key(Qt::Key key) { QTest::keyClick(view->List(), key); }

    // Right-clicks row `row`, hands the context menu to `inspect` while it is
    // open, then chooses the item `choose` (none: the menu is closed).
    void RunMenu(int row, const std::function<void(QMenu&)>& inspect,
                 const char* choose = nullptr) {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (inspect) inspect(*menu);
            QAction* item =
                choose ? menu->findChild<QAction*>(QString::fromLatin1(choose)) : nullptr;
            if (!item) {
                menu->close();
                return;
            }
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(view->List()->viewport(), Qt::RightButton, {}, CellCentre(row, 0));
        QCoreApplication::processEvents();
    }

    // A double click as the window system delivers it: press and release,
    // then the second press as a double click, and its release.
    void DoubleClick(int row, int column) {
        const QPoint at = CellCentre(row, column);
        QWidget* viewport = view->List()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Double-clicks the cell, types `text` over its content and presses Enter.
    void TypeInto(int row, int column, const QString& text) {
        DoubleClick(row, column);
        auto* editor =
            qobject_cast<QLineEdit*>(view->List()->indexWidget(Model().index(row, column)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());  // the caret at the end
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    }

    // The editor commits after the key, and the table applies the edit
    // after the editor has closed: both wait in the event queue.
    static void Settle() {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CChartView> view;
};

// A point's 1024 samples at 0.4 us, flat at the middle level but for the
// given (index, value) samples, its arrival and peak at `arrival` (none
// when negative).
PaneContent FlatWaveContent(float delay, std::initializer_list<std::pair<int, uint16_t>> samples,
                            int arrival) {
    PaneContent content;
    content.fileOpen = true;
    content.pointShown = true;
    pointwave::WaveInput& in = content.input;
    in.samples = 1024;
    in.interval = 0.4f;
    in.delay = delay;
    in.gain = 1.0f;
    in.wave.assign(1024, 2048);
    for (const auto& [index, value] : samples) in.wave[static_cast<size_t>(index)] = value;
    in.arrival = arrival;
    in.peak = arrival;
    return content;
}

}  // namespace

TEST_F(ChartViewTest, ListsTheRangeFromTheShallowEndInTheColumnFormats) {
    Load();
    View();
    const int count = Section().GetCount();
    ASSERT_EQ(Model().rowCount(), count);
    EXPECT_EQ(Model().columnCount(), 8);  // no class column under standard 3
    EXPECT_EQ(Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral(" 深度(m)"));
    const CSamNode& top = *Section().m_nodes.back();
    const CSamNode& point = *Section().m_nodes[static_cast<size_t>(count - 1 - 12)];
    EXPECT_EQ(Cell(12, kRowNumber), QStringLiteral("12     "));
    EXPECT_EQ(Cell(12, kDepth),
              toQt(platform::formatC("%.2f   ", point.m_fSourDepth - top.m_fSourDepth)));
    EXPECT_EQ(Cell(12, kDistance), QStringLiteral("800   "));
    EXPECT_EQ(Cell(12, kTime),
              toQt(platform::formatC("%.1f   ", Section().GetArrivalTime(&point))));
    EXPECT_EQ(Cell(12, kFrequency).right(2), QStringLiteral("  "));
    EXPECT_EQ(Cell(0, kPsd), QString());  // the shallowest point of the section has none

    for (int standard : {7, 10}) {
        doc.SetStandard(standard);
        view->Refill();
        EXPECT_EQ(Model().columnCount(), 9) << standard;
        EXPECT_EQ(Model().headerData(kClass, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QStringLiteral("I"));
        EXPECT_EQ(Cell(12, kClass), QStringLiteral("1   "));
    }
    doc.SetStandard(1);
    view->Refill();
    EXPECT_EQ(Model().columnCount(), 8);
    // Every column took an equal share when the class column went.
    EXPECT_EQ(view->List()->columnWidth(0), view->List()->columnWidth(7));
}

TEST_F(ChartViewTest, SlowZoneCellsAreRedOnGreenAndAbnormalOnlyKeepsTheirRowNumbers) {
    Load();
    View();
    std::vector<int> marked;
    for (int row = 0; row < Model().rowCount(); ++row) {
        const QModelIndex velocity = Model().index(row, kVelocity);
        if (!velocity.data(Qt::BackgroundRole).isValid()) continue;
        EXPECT_EQ(velocity.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 0));
        EXPECT_EQ(velocity.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        marked.push_back(row);
    }
    // Rows 39..44 lie at 8.0..9.0 m.
    ASSERT_FALSE(marked.empty());
    EXPECT_GE(marked.front(), 38);
    EXPECT_LE(marked.back(), 45);
    EXPECT_FALSE(Model().index(41, kDepth).data(Qt::BackgroundRole).isValid());

    // A marked cell keeps its colours in a selected row; the others do not.
    ClickRow(41);
    QStyleOptionViewItem option;
    option.state = QStyle::State_Selected;
    MarkedCellDelegate delegate;
    QStyleOptionViewItem velocityOption = option;
    delegate.initStyleOption(&velocityOption, Model().index(41, kVelocity));
    EXPECT_FALSE(velocityOption.state & QStyle::State_Selected);
    delegate.initStyleOption(&option, Model().index(41, kDepth));
    EXPECT_TRUE(option.state & QStyle::State_Selected);

    RunMenu(41, nullptr, "menu_32943");
    ASSERT_TRUE(view->AbnormalOnly());
    const std::vector<int>& abnormal = Model().CurrentFill().abnormalRows;
    ASSERT_EQ(Model().rowCount(), static_cast<int>(abnormal.size()));
    for (int k = 0; k < Model().rowCount(); ++k)
        EXPECT_EQ(Cell(k, kRowNumber), QString::number(abnormal[static_cast<size_t>(k)]) + "     ");
    RunMenu(0, [](QMenu& menu) {
        for (const char* name : {"menu_32914", "menu_32915", "menu_32916", "menu_32919"})
            EXPECT_FALSE(menu.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
        EXPECT_TRUE(menu.findChild<QAction*>(QStringLiteral("menu_32943"))->isChecked());
    });
}

TEST_F(ChartViewTest, RowsAreChosenByClickAndUpDownOnlyAndTheCurrentPointFollows) {
    Load();
    View();
    QSignalSpy moved(view.get(), &CChartView::currentPointChanged);
    const int last = Section().GetCount() - 1;
    ClickRow(5);
    EXPECT_EQ(view->SelectedRow(), 5);
    EXPECT_EQ(doc.m_nCurPoint, last - 5);
    EXPECT_EQ(view->WavePane()->Content().row, 5);
    for (Qt::Key key :
         {Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right, Qt::Key_A})
        Key(key);
    EXPECT_EQ(view->SelectedRow(), 5);
    Key(Qt::Key_Down);
    EXPECT_EQ(view->SelectedRow(), 6);
    EXPECT_EQ(view->List()->SelectedRows(), std::vector<int>{6});
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(view->SelectedRow(), 4);
    EXPECT_EQ(doc.m_nCurPoint, last - 4);
    EXPECT_EQ(moved.count(), 4);

    // Another view moved the current point: the row follows it.
    doc.m_nCurPoint = last - 60;
    view->SelectPointFromCurve();
    EXPECT_EQ(view->SelectedRow(), 60);
    EXPECT_EQ(view->List()->SelectedRows(), std::vector<int>{60});
    doc.m_nCurPoint = last - 30;
    view->Refill();
    EXPECT_EQ(view->SelectedRow(), 30);
}

TEST_F(ChartViewTest, TypedTimeAndAmplitudeLandThroughTheDocumentAsOneUndoStepEach) {
    Load();
    View();
    const int last = Section().GetCount() - 1;
    const CSamNode& point = *Section().m_nodes[static_cast<size_t>(last - 10)];
    TypeInto(10, kTime, QStringLiteral("155.5"));
    // (155.5 - 10 us delay) / 0.4 us = 363.75 samples: the nearest is 364.
    EXPECT_EQ(point.m_nArrival, 364);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(Cell(10, kTime), toQt(platform::formatC("%.1f   ", 364 * 0.4f + 10.0f)));
    // A time outside the recorded window (the 10 us delay to the last of
    // 1024 samples) is refused naming it: the pick never moves to its edge.
    const QString cell = Cell(10, kTime);
    for (const char* typed : {"99999", "1e3", "-0", "9.9"}) {
        SCOPED_TRACE(typed);
        port.messages.clear();
        TypeInto(10, kTime, QString::fromLatin1(typed));
        EXPECT_EQ(point.m_nArrival, 364);
        EXPECT_EQ(Cell(10, kTime), cell);
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{"请输入一个介于 10 和 419.2 之间的数字。"});
    }
    EXPECT_EQ(UndoSteps(), 1);
    TypeInto(10, kTime, QStringLiteral("419.2"));  // the window's end, as the message says
    EXPECT_EQ(point.m_nArrival, 1023);

    TypeInto(10, kAmplitude, QStringLiteral("500"));
    int largest = 0;
    for (int i = 0; i < point.m_pWave.size(); ++i)
        if (std::abs(point.m_pWave[i] - 2048) > std::abs(point.m_pWave[largest] - 2048))
            largest = i;
    EXPECT_EQ(point.m_nPeak, largest);
    EXPECT_EQ(Cell(10, kAmplitude), QStringLiteral("500.0   "));
    EXPECT_EQ(UndoSteps(), 3);

    // Only the time and amplitude cells open an editor.
    DoubleClick(10, kVelocity);
    EXPECT_EQ(view->List()->indexWidget(Model().index(10, kVelocity)), nullptr);
}

TEST_F(ChartViewTest, MenuDeleteGradesTheDeletedPointsAndUndoOfPasteWaitsForItsSection) {
    Load(PileWithSlowZone(), 7);
    View();
    const int last = Section().GetCount() - 1;
    ClickRow(20);
    ClickRow(22, Qt::ControlModifier);
    RunMenu(22, nullptr, "menu_32916");
    for (int row : {20, 22}) {
        EXPECT_FALSE(Section().m_nodes[static_cast<size_t>(last - row)]->HasWave());
        EXPECT_EQ(Section().m_pClassCurve[static_cast<size_t>(last - row)], 0.0f);
    }
    EXPECT_EQ(port.statusTexts.back(), "删除成功2项");
    RunMenu(
        22,
        [](QMenu& menu) {
            EXPECT_TRUE(menu.findChild<QAction*>(QStringLiteral("menu_32919"))->isEnabled());
        },
        "menu_32919");
    EXPECT_TRUE(Section().m_nodes[static_cast<size_t>(last - 20)]->HasWave());

    // Copy row 3, paste onto row 4, then show another section.
    ClickRow(3);
    RunMenu(3, nullptr, "menu_32914");
    ClickRow(4);
    RunMenu(4, nullptr, "menu_32915");
    EXPECT_EQ(port.statusTexts.back(), "粘贴成功1项");
    doc.m_nCurSection = 1;
    view->Refill();
    const std::vector<uint16_t> before(
        Section().m_nodes[static_cast<size_t>(last - 4)]->m_pWave.data(),
        Section().m_nodes[static_cast<size_t>(last - 4)]->m_pWave.data() + 1024);
    RunMenu(4, [](QMenu& menu) {
        EXPECT_FALSE(menu.findChild<QAction*>(QStringLiteral("menu_32919"))->isEnabled());
    });
    view->OnUndoPaste();
    EXPECT_EQ(port.statusTexts.back(), "粘贴撤销0项");
    const CSamNode& kept = *Section().m_nodes[static_cast<size_t>(last - 4)];
    EXPECT_EQ(std::vector<uint16_t>(kept.m_pWave.data(), kept.m_pWave.data() + 1024), before);
}

TEST_F(ChartViewTest, CorrectionMovesMarkedRowsToTheMeansUnlessAManualValueIsNotBelowThem) {
    Load();
    View();
    const int last = Section().GetCount() - 1;
    const int row = Model().CurrentFill().abnormalRows.front();
    const float mean = view->Statistics().meanSpeed;
    ClickRow(row);
    RunMenu(
        row,
        [](QMenu& menu) {
            EXPECT_TRUE(menu.findChild<QAction*>(QStringLiteral("menu_32942"))->isEnabled());
        },
        "menu_32942");
    const CSamNode& point = *Section().m_nodes[static_cast<size_t>(last - row)];
    EXPECT_LE(std::fabs(Section().GetArrivalTime(&point) - point.m_fDistance / mean * 1000.0f),
              0.4f);
    EXPECT_EQ(UndoSteps(), 1);

    // A sound row offers no correction.
    ClickRow(2);
    RunMenu(2, [](QMenu& menu) {
        EXPECT_FALSE(menu.findChild<QAction*>(QStringLiteral("menu_32942"))->isEnabled());
    });

    // A manual velocity critical value at or above the mean.
    doc.m_header.m_velRange[0].m_bManual = 1;
    doc.m_header.m_velRange[0].m_fCritical = 5.0f;
    Section().m_fVc = 5.0f;
    doc.ComputeCriticalValues();
    view->Refill();
    const int marked = Model().CurrentFill().abnormalRows.back();
    ClickRow(marked);
    RunMenu(marked, nullptr, "menu_32942");
    EXPECT_EQ(port.messages.back(), std::string(msg::kManualCriticalNotBelowMean));
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(ChartViewTest, PanePicksTheArrivalLeftAndThePeakRightEachOneUndoStep) {
    testpile::PileSpec spec = PileWithSlowZone();
    spec.samples = 512;
    spec.sampleInterval = 1.0f;
    Load(spec);
    // The pane 1061 px wide: 2 px per us from x = 15.
    View(1106, 800);
    PointWavePane& pane = *view->WavePane();
    ASSERT_EQ(pane.width(), 1061);
    ASSERT_FLOAT_EQ(pane.Layout().scale, 2.0f);
    const CSamNode& point = *Section().m_nodes.back();
    const int y = pane.height() / 2;

    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(15 + 2 * 100 + 1, y));  // half way
    EXPECT_EQ(point.m_nArrival, 101);
    EXPECT_EQ(pane.Layout().arrivalX, 15 + 202);
    QTest::mouseClick(&pane, Qt::RightButton, {}, QPoint(5, y));  // left of the axis
    EXPECT_EQ(point.m_nPeak, 0);
    QTest::mouseClick(&pane, Qt::RightButton, {}, QPoint(14 + 2 * 120, y));
    EXPECT_EQ(point.m_nPeak, 120);
    EXPECT_EQ(UndoSteps(), 3);

    // The cursor reads the sample after the one under the mouse.
    QTest::mouseMove(&pane, QPoint(15 + 2 * 150, y));
    EXPECT_EQ(pane.CursorLine(), 15 + 300);
    EXPECT_FLOAT_EQ(view->InfoStrip()->Values().time.value(), 150.0f + point.m_fDelay);
    EXPECT_FLOAT_EQ(view->InfoStrip()->Values().amplitude.value(), Section().GetAmplitudeDbAt(&point, 151));
}

// The delay that names the time axis' start stands whole right of the
// amplitude axis: no axis, tick or other label runs into it, whatever the
// delay and the first tick after it.
TEST(PointWavePaneLabels, TheOriginLabelStandsWholeRightOfTheAmplitudeAxis) {
    for (const QSize size : {QSize(900, 240), QSize(600, 180)})
        for (const float delay : {0.0f, 10.0f, 95.5f, 123.4f, 1998.0f}) {
            SCOPED_TRACE(std::to_string(size.width()) + " px, delay " + std::to_string(delay));
            PointWavePane pane;
            pane.resize(size);
            // Flat until a pulse far right of the origin.
            pane.SetContent(FlatWaveContent(delay, {{700, 3000}, {701, 1000}}, 700));

            const pointwave::AxisTick& origin = pane.Layout().origin;
            const QString text = toQt(platform::formatC("%.1f", delay));
            ASSERT_EQ(toQt(origin.label), text);
            const QImage alone = glyphs::TextAlone(pane.font(), text);
            const QRect box(QPoint(origin.labelX, origin.labelY), alone.size());
            EXPECT_GT(box.left(), pointwave::kAxisX);
            EXPECT_TRUE(pane.Picture().copy(box) == alone);
        }
}

// Every tick label the pane shows is in the window's font, whole, with
// 2 px of white round its cell: no tick, axis, arrow head or axis name
// comes near it. Each amplitude tick keeps its label.
TEST(PointWavePaneLabels, TickLabelsAreInTheWindowFontAndStandClearOfTheAxes) {
    for (const QSize size : {QSize(955, 210), QSize(600, 150)})
        for (const float delay : {0.0f, 10.0f, 123.4f}) {
            SCOPED_TRACE(std::to_string(size.width()) + " px, delay " + std::to_string(delay));
            PointWavePane pane;
            pane.resize(size);
            // Flat on the time axis but for the first sample.
            pane.SetContent(FlatWaveContent(delay, {{0, 3000}}, -1));

            const QImage& picture = pane.Picture();
            int amplitudeLabels = 0;
            for (const pointwave::AxisTick& tick : pane.DrawnLabels()) {
                const QString text = toQt(tick.label);
                SCOPED_TRACE(text.toStdString());
                const QImage alone = glyphs::TextAlone(pane.font(), text);
                const QRect cell(QPoint(tick.labelX, tick.labelY), alone.size());
                ASSERT_TRUE(
                    QRect(QPoint(0, 0), picture.size()).contains(cell.adjusted(-2, -2, 2, 2)));
                EXPECT_TRUE(picture.copy(cell) == alone);
                QImage ring = picture.copy(cell.adjusted(-2, -2, 2, 2));
                QPainter(&ring).fillRect(QRect(QPoint(2, 2), alone.size()), Qt::white);
                EXPECT_TRUE(glyphs::InkBox(ring).isEmpty()) << "a line near it";
                amplitudeLabels += tick.x == pointwave::kAxisX && tick.y != size.height() / 2;
            }
            EXPECT_EQ(amplitudeLabels, 4);
            EXPECT_GE(pane.DrawnLabels().size(), 4u + 3u);
        }
}

TEST_F(ChartViewTest, EnhancementAndSoftFilterChangeOnlyWhatThePaneShows) {
    Load();
    doc.m_nCurPoint = Section().GetCount() - 1 - 40;
    const CSamNode& point = *Section().m_nodes[static_cast<size_t>(doc.m_nCurPoint)];
    ASSERT_GT(point.m_nArrival, 32);
    const WaveBuffer stored = point.m_pWave;
    const std::vector<uint16_t> samples(stored.data(), stored.data() + stored.size());
    View();
    const std::vector<int> plain = view->WavePane()->Layout().traceY;

    doc.m_header.m_bWaveEnhance = 1;
    doc.m_header.m_bSoftFilter = 1;
    view->Refill();
    view->grab();
    EXPECT_NE(view->WavePane()->Layout().traceY, plain);
    EXPECT_TRUE(point.m_pWave.sharesWith(stored));
    EXPECT_EQ(
        std::vector<uint16_t>(point.m_pWave.data(), point.m_pWave.data() + point.m_pWave.size()),
        samples);
}

TEST_F(ChartViewTest, ReadoutsFollowTheSelectedRowOfARangeCutAtTheShallowEnd) {
    Load();
    Section().m_nLastPoint = Section().GetCount() - 1 - 10;
    View();
    ClickRow(7);
    const int point = Section().m_nLastPoint - 7;
    const TablePanelTexts& texts = view->PanelTexts();
    EXPECT_EQ(texts.cursorAmplitude, platform::formatC("%.1fdB", Section().m_pAmpCurve[point]));
    EXPECT_EQ(texts.cursorPsd, platform::formatC("%.2f", Section().m_pPsdCurve[point]));
    EXPECT_EQ(texts.cursorFrequency, platform::formatC("%.1fkHz", Section().m_pFreqCurve[point]));
    EXPECT_EQ(texts.depth, "1.40m");  // seven steps below the range's last point
}

TEST_F(ChartViewTest, SliderAndMagnificationStayWhereTheUserPutThem) {
    Load();
    View();
    QSlider& slider = *view->Slider();
    const struct {
        int position;
        float magnification;
    } cases[] = {{99, 0.05f}, {7, 9.3f}, {100, 0.01f}, {0, 12.5f}};
    for (const auto& c : cases) {
        slider.setValue(c.position);
        EXPECT_NEAR(doc.m_fWaveZoom, c.magnification, 1e-5) << c.position;
        view->Refill();
        EXPECT_EQ(slider.value(), c.position);
    }
    doc.m_fWaveZoom = 8.0f;
    view->Refill();
    EXPECT_EQ(slider.value(), 10);
    EXPECT_EQ(doc.m_fWaveZoom, 8.0f);  // showing it does not change it
}

TEST_F(ChartViewTest, NoFileShowsAnEmptyTableAndAFramedPane) {
    doc.m_nCurSection = -1;
    View();
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_TRUE(view->WavePane()->Layout().traceX.empty());
    view->OnCopyPoints();
    view->OnPastePoints();
    EXPECT_TRUE(port.statusTexts.empty());
}

// Pictures for the README: the abnormal points only with the context menu
// beside them, and the wave pane of a slow point with enhancement. Run with
// VELTOR_SHOT_DIR=<folder> to write them.
TEST_F(ChartViewTest, PicturesOfTheTable) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Load();
    doc.m_nCurPoint = Section().GetCount() - 1 - 42;  // 8.6 m, inside the slow zone
    View(1000, 700);
    view->OnShowAbnormalOnly();
    std::unique_ptr<QMenu> menu = view->CreateContextMenu();
    menu->adjustSize();
    QImage picture(view->width() + menu->width() + 10, view->height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, view->grab());
    painter.drawPixmap(view->width() + 10, view->List()->y() + 40, menu->grab());
    painter.end();
    ASSERT_TRUE(
        picture.save(QDir(folder).filePath(QStringLiteral("point-table-abnormal-only.png"))));

    view->OnShowAbnormalOnly();
    doc.m_header.m_bWaveEnhance = 1;
    view->Refill();
    ASSERT_TRUE(view->WavePane()->grab().save(
        QDir(folder).filePath(QStringLiteral("point-table-wave-pane-enhanced.png"))));
}
