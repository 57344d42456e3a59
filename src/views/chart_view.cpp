/*
 * Shows the points of the current section as a table, with the waveform of the selected point, a
 * magnification slider and a strip of values above it. One row number, m_nSelRow, ties these
 * together; it counts down from the deepest index of the table's fill, so row 0 is its last point.
 * Choosing a row updates the pane, the strip, the document's current point and the panel, then
 * emits a signal. Edits go to the document first, and Refill then rebuilds the display from it.
 * With the abnormal-only filter on, a line of the list and a row number can differ, so the model
 * converts between them.
 */
#include "views/chart_view.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "views/point_table_model.h"
#include "views/sort_list.h"
#include "views/wave_train_scales.h"

namespace {

// Rows kept in sight below a row the selection moves down to, and above
// one it moves up to.
constexpr int kRowsBelow = 15;
constexpr int kRowsAbove = 5;
constexpr int kStripHeight = 19;  // px

// After a refill: the row itself, or 15 rows below it once it is past the
// first screen, or the last row near the end.
int FillScrollTarget(int row, int last) {
    // With last row 40, row 30 scrolls to 40, row 20 to 35 and row 10 stays 10. The first test
    // also guarantees that adding 15 can't pass the last row.
    if (last - row < kRowsBelow) return last;
    if (row >= 16) return row + kRowsBelow;
    return row;
}

// After a move from the curve view, down or up.
int CurveScrollTarget(int row, int last, bool down) {
    if (down) return FillScrollTarget(row, last);
    // Moving up in a list whose last row is 40, row 20 scrolls to 15, while rows 4 and 38 are too
    // near an end and are used unchanged. Requiring a row above 4 keeps the result from going
    // negative.
    return last - row > 4 && row > 4 ? row - kRowsAbove : row;
}

struct MenuItem {
    int id;
    const char* text;
};
// CreateContextMenu pairs these entries by index with its enabled and commands arrays, so all
// three must change together. The abnormal-only entry must stay last, because it is made checkable
// as the last action.
constexpr MenuItem kMenu[] = {{32914, "复制"}, {32915, "粘贴"}, {32916, "删除"},
                              {32919, "撤销"}, {32942, "修正"}, {32943, "只显示异常点"}};

}  // namespace

CChartView::CChartView(CVeltorDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setObjectName(QStringLiteral("CChartView"));
    setAutoFillBackground(true);
    m_strip = new PointInfoStrip(this);
    m_pane = new PointWavePane(this);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("slider_1297"));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(10);
    m_slider->setTickInterval(10);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    // Position 0 (the strongest magnification) at the top.
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    m_list = new CSortListCtrl(this);
    m_list->setObjectName(QStringLiteral("list_1127"));
    m_model = new PointTableModel(doc, this);
    m_list->setModel(m_model);

    connect(m_list, &QAbstractItemView::clicked, this, &CChartView::OnListClick);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &CChartView::OnListDoubleClick);
    connect(m_list, &CSortListCtrl::rowStepRequested, this, &CChartView::OnRowStep);
    connect(m_list, &CSortListCtrl::contextMenuRequested, this, &CChartView::OnContextMenu);
    // The edit is applied once the editor has closed: the refill resets the
    // model, which must not happen while the editor still commits.
    connect(m_model, &PointTableModel::cellEdited, this, &CChartView::OnEndEditCell,
            Qt::QueuedConnection);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                // Widths dragged by the user are remembered here, while those set by
                // ApplyColumnWidths are ignored through the flag.
                if (m_bApplyingWidths || column >= static_cast<int>(m_columnWidths.size())) return;
                m_columnWidths[at(column)] = size;
            });
    // Only a move by the user sets the magnification.
    connect(m_slider, &QSlider::valueChanged, this, &CChartView::OnSliderMoved);
    connect(m_pane, &PointWavePane::leftClicked, this, &CChartView::OnPaneLeftClick);
    connect(m_pane, &PointWavePane::rightClicked, this, &CChartView::OnPaneRightClick);
    connect(m_pane, &PointWavePane::cursorMoved, this, &CChartView::OnPaneMouseMove);
    OnInitialUpdate();
}

CChartView::~CChartView() = default;

// --- state ---

CSamList* CChartView::Section() const {
    // The check guards the array index. The result can still be null for a section that isn't
    // there, which is why callers test it.
    if (!FileOpen()) return nullptr;
    return m_doc.m_pSections[at(m_doc.m_nCurSection)].get();
}

bool CChartView::FileOpen() const {
    return m_doc.m_nCurSection >= 0 && m_doc.m_nCurSection < kSectionCount;
}

// The highest row number of the unfiltered range: points 3 to 22 give 19. It is negative when the
// fill holds no points, and callers use that as the test for an empty table.
int CChartView::LastRow() const {
    const pointtable::TableFill& fill = m_model->CurrentFill();
    return fill.lastPoint - fill.firstPoint;
}

// Row to point: with last point 22, row 4 is point 18. It reads the model's current fill, so it
// follows a new range only after the model has been filled.
int CChartView::SelectedPoint() const { return m_model->CurrentFill().lastPoint - m_nSelRow; }

bool CChartView::ClipboardAllowed() const {
    // Without an isActiveView callback the view counts as active. Copy, paste, delete and undo are
    // all barred while only abnormal points are listed.
    return (!isActiveView || isActiveView()) && FileOpen() && !m_bAbnormalOnly;
}

std::vector<int> CChartView::SelectedPoints() const {
    std::vector<int> points;
    for (int row : m_list->SelectedRows()) {
        const int point = m_model->PointOfRow(row);
        if (point >= 0) points.push_back(point);
    }
    return points;
}

// --- filling ---

void CChartView::OnInitialUpdate() {
    SyncSlider();
    SetHeadingsOnce();
}

// The headings once, each column a ninth of the table.
void CChartView::SetHeadingsOnce() {
    // Runs once a width is known; later calls return here, so resizing the view doesn't discard
    // the widths the user has set.
    if (!m_bFirstLayout || width() <= 0) return;
    m_columnWidths.clear();
    for (const HeadingColumn& column : ParseHeadings(pointtable::HeadingText(width() / 9 - 1)))
        m_columnWidths.push_back(column.width);
    m_nListColumns = static_cast<int>(m_columnWidths.size());
    m_bFirstLayout = false;
    ApplyColumnWidths();
}

void CChartView::SyncSlider() {
    m_fMagnify = m_doc.m_fWaveZoom;
    // Without the blocker, setValue would reach OnSliderMoved, which would write the magnification
    // of a whole slider step over the document's exact value.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(wavetrain::SliderFromMagnification(m_fMagnify));
}

// Rebuilds everything shown from the document, and is called after each edit. A hidden view only
// marks itself stale, and showEvent catches up.
void CChartView::Refill() {
    if (!isVisible()) {
        m_bStale = true;
        return;
    }
    m_bStale = false;
    SyncSlider();
    pointtable::TableFill fill = pointtable::ComputeTableFill(m_doc, m_bAbnormalOnly);
    const int before = m_doc.m_nCurPoint;
    const bool rows = FileOpen() && fill.lastPoint >= fill.firstPoint;
    if (rows) {
        const int last = fill.lastPoint - fill.firstPoint;
        const int current = fill.lastPoint - m_doc.m_nCurPoint;
        // The document's point wins if it lies in the new range; otherwise the old row is kept,
        // clamped. Say row 4 was point 18 and the range shrinks to points 10 to 12: 18 is outside,
        // row 4 becomes 2, and the current point becomes 10.
        if (current >= 0 && current <= last) m_nSelRow = current;
        m_nSelRow = std::clamp(m_nSelRow, 0, last);
        m_doc.m_nCurPoint = fill.lastPoint - m_nSelRow;
    }
    // The fill is moved away here, so its bounds must be read before this line. What follows needs
    // the model filled, since SelectedPoint and ListRowOf ask it.
    m_model->Fill(std::move(fill));
    if (m_nListColumns != 0 && m_model->columnCount() != m_nListColumns) {
        // The class column came or went: every column gets an equal share
        // of the list's width beside its vertical scroll bar.
        m_nListColumns = m_model->columnCount();
        const int room = m_list->width() - 2 * m_list->frameWidth() -
                         m_list->verticalScrollBar()->sizeHint().width();
        const int share = room / m_nListColumns - 1;
        // Sized for the table with its class column, so the entries suffice whether or not that
        // column is shown. A room of 900 shared by 9 columns gives 99 each.
        m_columnWidths.assign(at(pointtable::kColumnsWithClass), share);
    }
    ApplyColumnWidths();

    if (!FileOpen()) ForgetReadouts();
    if (rows) {
        // New data needs new statistics; merely choosing another row passes false and keeps the
        // last ones.
        PublishPanel(true);
        ShowPointInfo(false);
        const int listRow = m_model->ListRowOf(m_nSelRow);
        m_list->SelectOnly(listRow);
        if (listRow >= 0) ScrollToListRow(FillScrollTarget(listRow, m_model->rowCount() - 1));
    }
    DrawPointWave();
    // Emitted last, when the table, strip and pane already agree, and only if the refill had to
    // move the current point.
    if (m_doc.m_nCurPoint != before) emit currentPointChanged(m_doc.m_nCurPoint);
}

void CChartView::ApplyColumnWidths() {
    m_bApplyingWidths = true;
    // The flag keeps these resizes from being recorded as the user's. A very narrow view can yield
    // a share of zero or less, hence the minimum of 1.
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (column < static_cast<int>(m_columnWidths.size()))
            m_list->setColumnWidth(column, std::max(m_columnWidths[at(column)], 1));
    m_bApplyingWidths = false;
}

void CChartView::ScrollToListRow(int listRow) {
    // The selected row may be filtered out of the list, so a negative list row is accepted and
    // ignored.
    if (listRow < 0 || listRow >= m_model->rowCount()) return;
    m_list->scrollTo(m_model->index(listRow, 0), QAbstractItemView::EnsureVisible);
}

void CChartView::PublishPanel(bool statistics) {
    if (!FileOpen()) return;
    // Also refreshes m_statistics, whose means OnCorrectAbnormal later uses. When skipped, the
    // statistics texts already in m_panel stay and are sent again with the new readouts.
    if (statistics) ComputeTableStatistics(m_doc, m_statistics, m_panel);
    ComputeTableReadouts(m_doc, m_nSelRow, m_panel);
    if (panelSink) panelSink(m_panel);
}

// Without a pile (after 新建) the strip and the panel's readouts stand
// empty rather than showing the last pile's point.
void CChartView::ForgetReadouts() {
    m_strip->Clear();
    m_panel = TablePanelTexts{};
    if (panelSink) panelSink(m_panel);
}

void CChartView::ShowPointInfo(bool depthFromTop) {
    m_strip->SetValues(PointInfoValues(m_doc, SelectedPoint(), depthFromTop), StripFontHeight());
}

// Sends the pane a complete new content each time, also when there is no file or point, so that an
// old waveform doesn't linger. A point without a wave is still shown, but with no samples, arrival
// or peak.
void CChartView::DrawPointWave() {
    PaneContent content;
    content.fileOpen = FileOpen();
    content.row = m_nSelRow;
    const CSamList* section = Section();
    const CSamNode* node = section ? section->NodeAt(SelectedPoint()) : nullptr;
    content.pointShown = node && LastRow() >= 0;
    if (content.pointShown) {
        pointwave::WaveInput& in = content.input;
        in.samples = m_doc.m_header.m_nSamples;
        in.interval = m_doc.m_header.m_fSampleInterval;
        in.delay = node->m_fDelay;
        in.gain = node->m_fGain;
        in.magnify = m_fMagnify;
        if (node->HasWave()) {
            // Enhancement and the soft filter change a copy for the eye only.
            in.wave = pointwave::DisplayCopy(
                node->m_pWave.data(), std::min(in.samples, node->m_pWave.size()),
                m_doc.m_header.m_bWaveEnhance != 0, node->m_nPick3,
                m_doc.m_header.m_bSoftFilter != 0, node->m_nArrival, section->m_fSampleInterval);
            in.arrival = node->m_nArrival;
            in.peak = node->m_nPeak;
        }
    }
    m_pane->SetContent(std::move(content));
}

// The strip's font grows with the table, but never beyond the strip.
int CChartView::StripFontHeight() const {
    // A height of 500 gives 14, while a height of 1000 would give 28 and is held at 19.
    return std::min(static_cast<int>(0.028 * height()), kStripHeight);
}

// --- choosing a row ---

void CChartView::AfterRowChosen(bool depthFromTop) {
    // Callers set m_nSelRow first; the rest is derived from it. The signal comes last, after the
    // document's current point and the panel have been updated.
    DrawPointWave();
    ShowPointInfo(depthFromTop);
    m_doc.m_nCurPoint = SelectedPoint();
    PublishPanel(false);
    emit currentPointChanged(m_doc.m_nCurPoint);
}

void CChartView::OnListClick(const QModelIndex& index) {
    // The filter may hide rows, so the clicked line is translated to a row number before it is
    // compared with LastRow.
    const int row = m_model->RowNumber(index.row());
    if (!FileOpen() || row < 0 || row > LastRow()) return;
    m_nSelRow = row;
    AfterRowChosen(false);
}

void CChartView::OnRowStep(int step) {
    if (!FileOpen()) return;
    // Steps go through the lines listed, not through row numbers, so filtered rows are skipped.
    // There is no wrapping at either end, and nothing happens when the selected row isn't listed.
    const int listRow = m_model->ListRowOf(m_nSelRow);
    const int next = listRow + step;
    if (listRow < 0 || next < 0 || next >= m_model->rowCount()) return;
    m_nSelRow = m_model->RowNumber(next);
    m_list->SelectOnly(next);
    ScrollToListRow(next);
    AfterRowChosen(false);
}

void CChartView::SelectPointFromCurve() {
    if (!FileOpen() || LastRow() < 0) return;
    const int row = std::clamp(m_model->CurrentFill().lastPoint - m_doc.m_nCurPoint, 0, LastRow());
    // The direction must be taken before m_nSelRow is overwritten; it decides whether the scroll
    // keeps rows in sight below or above.
    m_bMovingDown = row > m_nSelRow;
    m_nSelRow = row;
    AfterRowChosen(true);
    const int listRow = m_model->ListRowOf(m_nSelRow);
    m_list->SelectOnly(listRow);
    if (listRow >= 0)
        ScrollToListRow(CurveScrollTarget(listRow, m_model->rowCount() - 1, m_bMovingDown));
}

// --- editing ---

void CChartView::OnListDoubleClick(const QModelIndex& index) {
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable)) return;
    m_list->edit(index);
    // The caret at the end of the cell's text, nothing selected.
    if (auto* editor = qobject_cast<QLineEdit*>(m_list->indexWidget(index))) {
        editor->deselect();
        editor->end(false);
    }
}

void CChartView::OnEndEditCell(int listRow, int column, const QString& text) {
    const int point = m_model->PointOfRow(listRow);
    if (point < 0) return;
    // Just these two columns write to the document. The refill follows in either case, so the cell
    // ends up showing what the document holds.
    if (column == pointtable::kTime) m_doc.TableEditTime(point, toUtf8(text));
    if (column == pointtable::kAmplitude) m_doc.TableEditAmplitude(point, toUtf8(text));
    Refill();
}

// --- context menu and commands ---

std::unique_ptr<QMenu> CChartView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>();
    const std::vector<int> selected = m_list->SelectedRows();
    bool correctable = selected.empty();
    // Correction is offered when nothing is selected or when at least one selected row carries a
    // mark.
    for (int row : selected) correctable = correctable || m_model->Marks(row) != 0;
    const bool full = !m_bAbnormalOnly;
    const bool enabled[] = {full,        full && m_doc.m_nCopiedNodes != 0,
                            full,        full && m_doc.TableSavedCount() != 0,
                            correctable, true};
    void (CChartView::*const commands[])() = {
        &CChartView::OnCopyPoints, &CChartView::OnPastePoints,     &CChartView::OnDeletePoints,
        &CChartView::OnUndoPaste,  &CChartView::OnCorrectAbnormal, &CChartView::OnShowAbnormalOnly};
    for (std::size_t i = 0; i < std::size(kMenu); ++i) {
        QAction* action = menu->addAction(QString::fromUtf8(kMenu[i].text));
        action->setObjectName(QStringLiteral("menu_%1").arg(kMenu[i].id));
        action->setEnabled(enabled[i]);
        connect(action, &QAction::triggered, this, commands[i]);
    }
    QAction* abnormalOnly = menu->actions().back();
    abnormalOnly->setCheckable(true);
    abnormalOnly->setChecked(m_bAbnormalOnly);
    return menu;
}

// The temporary pointer lives until the end of the statement, so the menu is destroyed only after
// exec returns.
void CChartView::OnContextMenu(const QPoint& global) { CreateContextMenu()->exec(global); }

void CChartView::OnCopyPoints() {
    if (ClipboardAllowed()) m_doc.TableCopyPoints(SelectedPoints());
}

void CChartView::OnPastePoints() {
    // The conditions are tested again here, because the menu checks the filter but not the active
    // view or the open file. The table is refilled only if the document reports a change.
    if (ClipboardAllowed() && m_doc.TablePastePoints(SelectedPoints()) > 0) Refill();
}

void CChartView::OnDeletePoints() {
    if (ClipboardAllowed() && m_doc.TableDeletePoints(SelectedPoints()) > 0) Refill();
}

void CChartView::OnUndoPaste() {
    if (ClipboardAllowed() && m_doc.TableUndoPaste() > 0) Refill();
}

void CChartView::OnCorrectAbnormal() {
    if (!FileOpen()) return;
    std::vector<TableCorrection> rows;
    for (int row : m_list->SelectedRows()) {
        const std::uint8_t marks = m_model->Marks(row);
        // The mark bits become two flags, so a row marked for velocity alone asks for no amplitude
        // correction. With no selection the list of rows goes over empty.
        rows.push_back({m_model->PointOfRow(row), (marks & pointtable::kVelocityMark) != 0,
                        (marks & pointtable::kAmplitudeMark) != 0});
    }
    m_doc.TableCorrectAbnormal(rows, m_statistics.meanSpeed, m_statistics.meanAmp);
    OnInitialUpdate();
    Refill();
}

void CChartView::OnShowAbnormalOnly() {
    // The selected row number survives the switch even if the filter hides it; Refill then selects
    // no visible line for it and doesn't scroll.
    m_bAbnormalOnly = !m_bAbnormalOnly;
    OnInitialUpdate();
    Refill();
}

// --- wave pane ---

void CChartView::OnSliderMoved(int position) {
    m_fMagnify = wavetrain::MagnificationFromSlider(position);
    // Stored in the document too, because the next Refill takes the magnification from there and
    // would otherwise undo the move.
    m_doc.m_fWaveZoom = m_fMagnify;
    DrawPointWave();
}

void CChartView::OnPaneLeftClick(int x) {
    const CSamList* section = Section();
    const CSamNode* node = section ? section->NodeAt(SelectedPoint()) : nullptr;
    if (node && node->HasWave() && LastRow() >= 0) {
        const pointwave::WaveLayout& layout = m_pane->Layout();
        const int sample = pointwave::NearestSample(
            x, layout.scale, m_doc.m_header.m_fSampleInterval, m_doc.m_header.m_nSamples);
        // The pixel is converted with the scale of the pane's present layout; a negative sample
        // means no match and picks nothing. The refill below runs either way and puts the selected
        // point's own values back in the strip after a mouse move.
        if (sample >= 0) m_doc.TablePickArrival(SelectedPoint(), sample);
    }
    Refill();
}

void CChartView::OnPaneRightClick(int x) {
    if (!FileOpen() || LastRow() < 0) return;
    const pointwave::WaveLayout& layout = m_pane->Layout();
    m_doc.TablePickPeak(SelectedPoint(), pointwave::ClickedPeakSample(
                                             x, layout.scale, m_doc.m_header.m_fSampleInterval));
    Refill();
}

// The green line under the mouse and the values of the sample there.
void CChartView::OnPaneMouseMove(int x) {
    const CSamList* section = Section();
    const CSamNode* node = section ? section->NodeAt(SelectedPoint()) : nullptr;
    const pointwave::WaveLayout& layout = m_pane->Layout();
    const int right = m_pane->width() - 37 + pointwave::kAxisX + 1;
    // Writing the scale test as a negation also rejects a NaN scale.
    if (!node || !node->HasWave() || LastRow() < 0 || !(layout.scale > 0.0f) ||
        x < pointwave::kAxisX || x > right)
        return;
    const float interval = m_doc.m_header.m_fSampleInterval;
    const int samples = std::min(m_doc.m_header.m_nSamples, node->m_pWave.size());
    int sample = pointwave::NearestSample(x, layout.scale, interval, samples);
    // The value is read one sample after the one under the cursor.
    int read = std::min(sample + 1, samples - 1);
    // Without a sample near the cursor both indices fall back to the peak. The inner max keeps the
    // clamp's bounds in order when there are no samples.
    if (sample < 0) sample = read = std::clamp(node->m_nPeak, 0, std::max(samples - 1, 0));
    InfoValues values;
    values.hasWave = true;
    values.gain = node->m_fGain;
    values.depth = node->m_fSourDepth;
    // The time belongs to the sample under the cursor, while amplitude and voltage use the next
    // one: sample 100 of 512 reads 101, and sample 511 reads itself.
    const float time = static_cast<float>(sample) * interval + node->m_fDelay;
    values.time = time;
    values.amplitude = section->GetAmplitudeDbAt(node, read);
    values.peakMv = samples > 0 ? SampleMillivolts(node->m_pWave[read], node->m_fGain) : 0.0f;
    // A spacing of 500 and a time of 125 give 4000. A time of zero or less gives 0 instead of a
    // division.
    values.velocity = time > 0.0f ? section->m_fSpacing / time * 1000.0f : 0.0f;
    m_strip->SetValues(values, StripFontHeight());
    m_pane->SetCursorLine(x);
}

// --- layout ---

void CChartView::resizeEvent(QResizeEvent* /*event*/) {
    PlaceControls();
    SetHeadingsOnce();
}

void CChartView::showEvent(QShowEvent* /*event*/) {
    // Makes up for a refill that was requested while the view was hidden.
    if (m_bStale) Refill();
}

void CChartView::PlaceControls() {
    const int w = width();
    const int h = height();
    // At height 1000 the pane takes 300 and the list runs from 323 to 958. The minimum of 1 here
    // and below keeps sizes positive in a tiny window.
    const int paneHeight = std::max(static_cast<int>(0.3 * h), 1);
    m_strip->setGeometry(10, 2, std::max(w - 20, 1), kStripHeight);
    m_pane->setGeometry(10, 20, std::max(w - 45, 1), paneHeight);
    m_slider->setGeometry(w - 35, 21, 25, paneHeight);
    m_list->setGeometry(10, paneHeight + 23, std::max(w - 20, 1),
                        std::max(static_cast<int>(0.635 * h), 1));
}
