// Editing on the output view's screen page: a title click selects its
// section, Ctrl with left and right clicks places a defect interval, a click
// in the oblique pair's ray schematic marks an oblique defect area, and the
// popups open by right and double click.
//
// A defect interval belongs to one press of the control key: the start
// (left click) and the end (right click) are each recorded as an undo step
// while the key is held, so a second click of the same kind replaces the
// first. On release a completed interval stays and both steps leave the
// history; an unfinished start is put back. The key's state is taken from
// each mouse event too, and losing the focus counts as a release, so a
// release the view never saw cannot leave it editing.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "document/veltor_doc.h"
#include "print/oblique_areas.h"
#include "print/print_view.h"

namespace {

constexpr int kCountWrap = 10000;  // the press and release counts start again after this
constexpr int kMaxIntervals = 3;

int NextCount(int count) { return count + 1 > kCountWrap ? 0 : count + 1; }

bool InRect(const gdi::Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The title strip of screen column `column` (page coordinates).
gdi::Rect TitleStrip(int column, QSize client) {
    const int W = client.width(), u = W / 25;
    return {column * W / 3 + u, 0, column * W / 3 + 8 * u, curves::Trunc(0.036 * client.height())};
}

// The curve area of screen column `column` (page coordinates) inside the
// page's axis bands.
gdi::Rect CurveArea(int column, QSize client, int topBand, int axisBand) {
    const int W = client.width(), H = client.height(), u = W / 25;
    return {column * W / 3 + u + axisBand, curves::Trunc(0.036 * H) + topBand,
            curves::Trunc(column * W / 3 + 8 * u + 0.015 * W), curves::Trunc(0.8 * H) - axisBand};
}

// The depth under page height `y` of a curve area, over the pile length.
float DepthAt(int y, QSize client, int topBand, int axisBand, float length) {
    const double top = curves::Trunc(0.036 * client.height()) + topBand;
    const double bottom = curves::Trunc(0.8 * client.height()) - axisBand;
    return static_cast<float>((y - top) * length / (bottom - top));
}

// The nearest measuring depth i·spacing within half a spacing, or the depth
// itself; no snapping without a spacing.
float SnapDepth(float depth, float length, float spacing) {
    if (!(spacing > 0.0f)) return depth;
    const double steps = std::floor(static_cast<double>(length) / spacing + 0.5);
    const double nearest = std::round(depth / spacing);
    if (nearest < 0 || nearest > steps) return depth;
    const double snapped = nearest * spacing;
    return std::fabs(depth - snapped) < spacing / 2.0 ? static_cast<float>(snapped) : depth;
}

}  // namespace

bool CPrintView::IsCtrlHeld() const {
    return m_nCtrlDownCount == m_nCtrlUpCount + 1 ||
           m_nCtrlDownCount + kCountWrap == m_nCtrlUpCount;
}

void CPrintView::OnKeyDown(int key) {
    if (key != Qt::Key_Control || !m_bCtrlReleased) return;
    m_nCtrlDownCount = NextCount(m_nCtrlDownCount);
    m_bCtrlReleased = false;
    m_bEditPending = false;
}

// A release without a counted press (the key went down while another
// window had the focus) is not counted: it would leave the counts apart and
// the key never held again.
void CPrintView::OnKeyUp(int key) {
    if (key != Qt::Key_Control || m_bCtrlReleased) return;
    m_nCtrlUpCount = NextCount(m_nCtrlUpCount);
    m_bCtrlReleased = true;
    if (m_bEditPending) EndPendingEdit();
}

// The last undo step is the edit's own when its last entry is the last
// mark the edit records; a step the user undid meanwhile (Ctrl+Z while the
// key is held) is not taken twice.
bool CPrintView::LastStepIsEdit() const {
    const CUndoStack& undo = Doc().m_undo;
    return undo.CanUndo() && !undo.m_undoTargets.empty() &&
           undo.m_undoTargets.back() ==
               reinterpret_cast<std::uintptr_t>(&m_fDefectMarks.back().back());
}

void CPrintView::EndPendingEdit() {
    CUndoStack& undo = Doc().m_undo;
    if (m_bIntervalClosed) {
        m_bIntervalClosed = false;
        for (int step = 0; step < 2 && LastStepIsEdit(); ++step) undo.DiscardLastStep();
        Doc().SetModifiedFlag();
    } else if (LastStepIsEdit()) {
        undo.Undo(false);
    }
    m_nEditPress = -1;
    m_bEditPending = false;
    viewport()->update();
}

// A mouse event says whether Ctrl is down: a press the view never saw is
// counted now, a release it never saw ends the edit as a release does.
void CPrintView::SyncControlKey(bool ctrl) {
    if (ctrl && m_bCtrlReleased)
        OnKeyDown(Qt::Key_Control);
    else if (!ctrl && !m_bCtrlReleased)
        OnKeyUp(Qt::Key_Control);
}

void CPrintView::RecordEditStep(CSamList& section) {
    CUndoStack& undo = Doc().m_undo;
    undo.MarkStep(true);
    for (float& depth : section.m_fDefect) undo.PushFloat(&depth);
    for (size_t i = 0; i < kSectionCount; ++i) {
        undo.PushInt(&m_nDefectLabels[i]);
        undo.PushInt(&m_nBracketBase[i]);
        undo.PushInt(&m_nListedSections[i]);
        for (float& mark : m_fDefectMarks[i]) undo.PushFloat(&mark);
    }
    undo.MarkStep(false);
}

void CPrintView::mousePressEvent(QMouseEvent* event) {
    SyncControlKey(event->modifiers().testFlag(Qt::ControlModifier));
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(event->position().toPoint());
}

void CPrintView::mouseDoubleClickEvent(QMouseEvent* event) {
    SyncControlKey(event->modifiers().testFlag(Qt::ControlModifier));
    if (event->button() == Qt::LeftButton) OnLButtonDblClk();
}

// The release of a click is the press's business.
void CPrintView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CPrintView::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key());
    QAbstractScrollArea::keyPressEvent(event);
}

void CPrintView::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) OnKeyUp(event->key());
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CPrintView::focusOutEvent(QFocusEvent* event) {
    if (!m_bCtrlReleased) OnKeyUp(Qt::Key_Control);
    QAbstractScrollArea::focusOutEvent(event);
}

void CPrintView::OnLButtonDown(QPoint pos) {
    CVeltorDoc& doc = Doc();
    const QSize client = viewport()->size();
    const int x = pos.x() + horizontalScrollBar()->value();
    const int y = pos.y();
    if (doc.m_header.m_strModel == "TKZ-MWCT" && doc.m_header.m_nCtDisplayMode >= 1) {
        SelectCtPairByTitle(x, y, client);
        return;
    }
    if (doc.m_nCurSection < 0) return;
    for (int k = 0; k < m_nListedCount; ++k) {
        const int section = m_nListedSections[static_cast<size_t>(k)];
        const CSamList& list = *doc.m_pSections[static_cast<size_t>(section)];
        int count = 0;
        while (count < 5 && list.m_fDefect[count] != -1.0f) ++count;
        m_nDefectLabels[static_cast<size_t>(section)] = count;
        std::copy(std::begin(list.m_fDefect), std::end(list.m_fDefect),
                  m_fDefectMarks[static_cast<size_t>(section)].begin());

        const int column = m_bObliquePair && k == 1 ? 2 : k;
        if (InRect(TitleStrip(column, client), x, y)) {
            // A section left out of the output is not selectable; the pile
            // keeps its current section (-1 would mean no file open).
            if (list.m_bShown) doc.m_nCurSection = section;
            m_nCurrentColumn = column;
            viewport()->update();
        }
        if (!m_bObliquePair &&
            InRect(CurveArea(column, client, m_nScreenTopBand, m_nScreenAxisBand), x, y))
            PlaceDefectStart(k, y, client);
    }
    if (m_bObliquePair && InRect(m_rcObliqueArea, pos.x(), pos.y())) MarkObliqueArea(pos);
}

void CPrintView::SelectCtPairByTitle(int x, int y, QSize client) {
    CVeltorDoc& doc = Doc();
    const SectionArray sections = WorkingSections(doc);
    std::vector<CtPair> pairs;
    int drawable = 0;
    GetCtSectionList(sections, pairs, drawable);
    for (int k = 0; k < static_cast<int>(pairs.size()); ++k) {
        if (!InRect(TitleStrip(k, client), x, y)) continue;
        const auto [first, second] = pairs[static_cast<size_t>(k)];
        const auto shown = [&](int s) {
            return s >= 0 && sections[static_cast<size_t>(s)]->m_bShown;
        };
        if (first >= 0)
            doc.m_nCurSection = shown(first) ? first : -1;
        else
            doc.m_nCurSection = shown(second) ? second : -1;
        m_nCurrentColumn = k;
        viewport()->update();
    }
}

void CPrintView::PlaceDefectStart(int column, int y, QSize client) {
    CVeltorDoc& doc = Doc();
    const float length = doc.m_header.m_fPileLent;
    if (!(length > 0.0f)) return;  // no pile length to place a depth on
    const int section = m_nListedSections[static_cast<size_t>(column)];
    CSamList& list = *doc.m_pSections[static_cast<size_t>(section)];
    const float depth = SnapDepth(DepthAt(y, client, m_nScreenTopBand, m_nScreenAxisBand, length),
                                  length, doc.m_header.m_fPointSpacing);

    const int count = m_nDefectLabels[static_cast<size_t>(section)];
    for (int j = 0; j < count; ++j)
        if (std::fabs(list.m_fDefect[j] - depth) < 0.001f) return;
    if (m_bIntervalClosed) return;
    m_nEditPress = m_nCtrlDownCount;
    if (!IsCtrlHeld()) return;
    if (m_bEditPending && LastStepIsEdit()) doc.m_undo.Undo(false);

    RecordEditStep(list);
    int& marks = m_nDefectLabels[static_cast<size_t>(section)];
    int& cycle = m_nBracketBase[static_cast<size_t>(section)];
    std::array<float, 10>& copy = m_fDefectMarks[static_cast<size_t>(section)];
    if (marks == 0) {
        marks = 1;
        cycle = 0;
    } else if (marks < kMaxIntervals) {
        ++marks;
        cycle = (cycle + 1) % 3;
    } else {
        marks = kMaxIntervals;
        for (int j = 0; j + 1 < kMaxIntervals; ++j) {  // the oldest interval goes
            list.m_fDefect[j] = list.m_fDefect[j + 1];
            list.m_fDefect[j + 5] = list.m_fDefect[j + 6];
        }
        cycle = (cycle + 1) % 3;
    }
    list.m_fDefect[marks - 1] = depth;
    list.m_fDefect[marks + 4] = -1.0f;
    std::copy(std::begin(list.m_fDefect), std::end(list.m_fDefect), copy.begin());

    m_nEditColumn = column;
    m_bEditPending = true;
    viewport()->update();
}

void CPrintView::PlaceDefectEnd(int y, QSize client) {
    CVeltorDoc& doc = Doc();
    const int section = m_nListedSections[static_cast<size_t>(m_nEditColumn)];
    CSamList& list = *doc.m_pSections[static_cast<size_t>(section)];
    const float depth =
        DepthAt(y, client, m_nScreenTopBand, m_nScreenAxisBand, doc.m_header.m_fPileLent);
    if (m_bIntervalClosed && LastStepIsEdit()) doc.m_undo.Undo(false);
    const int marks = m_nDefectLabels[static_cast<size_t>(section)];
    if (marks < 1) return;
    RecordEditStep(list);
    float& start = list.m_fDefect[marks - 1];
    float& end = list.m_fDefect[marks + 4];
    end = depth;
    if (end < start) std::swap(start, end);  // an end placed above the start
    std::copy(std::begin(list.m_fDefect), std::end(list.m_fDefect),
              m_fDefectMarks[static_cast<size_t>(section)].begin());
    m_bIntervalClosed = true;
}

void CPrintView::OnRButtonDown(QPoint pos) {
    if (IsCtrlHeld()) {
        if (m_nEditPress != m_nCtrlDownCount || !m_bEditPending) return;
        const QSize client = viewport()->size();
        const int x = pos.x() + horizontalScrollBar()->value();
        if (m_nEditColumn < m_nListedCount &&
            InRect(CurveArea(m_nEditColumn, client, m_nScreenTopBand, m_nScreenAxisBand), x,
                   pos.y()))
            PlaceDefectEnd(pos.y(), client);
        viewport()->update();
        return;
    }
    if (m_bObliquePair && InRect(m_rcObliqueArea, pos.x(), pos.y()))
        emit obliqueSchematicRequested();
    else
        emit allSectionsPopupRequested();
}

void CPrintView::OnLButtonDblClk() {
    const CVeltorDoc& doc = Doc();
    const int standard = doc.m_header.m_nStandard;
    if (doc.m_nCurSection >= 0 && !IsCtrlHeld() && (standard == 2 || standard == 7))
        emit criticalValuesPopupRequested();
}

void CPrintView::MarkObliqueArea(QPoint pos) {
    CVeltorDoc& doc = Doc();
    int a = 0, b = 0;
    QPolygon polygon;
    if (!HitTestObliqueArea(doc, a, b, pos.x(), pos.y(), m_rcObliqueArea) ||
        !BuildClipPolygon(doc, polygon, a, b, 1, m_rcObliqueArea))
        return;
    if (!HasPolylinenum(doc.m_polylines, a, b, 0)) {
        doc.m_polylines.push_back({a, b, 0});
        doc.SetModifiedFlag();  // no undo step, but a save prompt keeps the area
    }
    viewport()->update();
}
