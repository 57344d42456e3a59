#pragma once
// The depth-curve view: the curves of the current section beside the wave
// train (wave-train mode) and beside the point table (data-table mode). It
// renders one cached page through its drawing base (with the class strip of
// standards 7 and 10 at the right) and paints over it the red current-point
// marker with its values and the green cross-hair. A click or the Up and
// Down keys choose the current point; the cross-hair's readouts go to the
// section panel; a right click opens the curve menu, whose commands it
// raises as signals for the main window.
//
// Every paint renders the page afresh, except the paints that only move an
// overlay (the marker, the cross-hair): those clear m_bStale first and copy
// the cached page.
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "drawing/draw_ana_curve.h"
#include "views/curve_marker.h"

class QFontMetrics;
class QMenu;

// The commands of the curve menu (menu 164).
namespace curvecmd {
inline constexpr int kCurveSmooth = 32777;     // "曲线平滑"
inline constexpr int kCurveAdjust = 32833;     // "曲线调整"
inline constexpr int kConfirmSlope = 32890;    // "确认管斜修正"
inline constexpr int kAutoSlope = 33008;       // "自动管斜修正"
inline constexpr int kLiftError = 1068;        // "提升误差修正"
inline constexpr int kUndoLiftError = 1233;    // "撤销提升误差修正", always greyed here
inline constexpr int kShiftIncrease1 = 33016;  // "增大1倍" .. "增大3倍": x 2, 4, 8
inline constexpr int kShiftIncrease3 = 33018;
inline constexpr int kShiftDecrease1 = 33019;  // "缩小1倍" .. "缩小3倍": / 2, 4, 8
inline constexpr int kShiftDecrease3 = 33021;
inline constexpr int kSpeedRange = 32937;    // "设置声速判读范围"
inline constexpr int kCutSelection = 32936;  // "截取选择"
}  // namespace curvecmd

class CAnalysisView : public QWidget, public CDrawAnaCurve {
    Q_OBJECT
public:
    explicit CAnalysisView(CVeltorDoc& doc, QWidget* parent = nullptr);
    ~CAnalysisView() override;

    // --- What the main window tells the view ---

    // Whether the data-table mode or analysis output is shown (both off:
    // the wave-train mode).
    std::function<bool()> tableMode;
    std::function<bool()> analysisOutput;
    // The point table's current row, and what selects a row in it (the
    // row, and whether the selection moves down). Without them the view
    // follows and moves the document's current point in every mode.
    std::function<int()> tableRow;
    std::function<void(int row, bool movingDown)> selectTableRow;
    // Whether a command of the curve menu has its work; others show greyed.
    std::function<bool(int command)> commandAvailable;

    // --- Operations ---

    // The base's axis ranges (rounded outward), point count and cursor from
    // the document.
    Q_INVOKABLE void OnInitialUpdate() { UpdateCurveLayout(); }
    void UpdateCurveLayout();
    // A new current point from the main window: the marker moves at once,
    // without rendering the page again.
    void OnCurrentPointMessage(int point);
    // The wave train's vertical scroll: accepted, nothing to show.
    void OnCursorDepthMessage(int /*scrollY*/) {}
    // The cursor and readout values back to 0 (a file was opened).
    void ResetCursor();
    // Forgets the tube-inclination selection (its flag and two points).
    void ClearTubeSlopeSelection();
    // --- Tube-inclination correction (analysis_view_slope.cpp) ---

    // Command 32890: the linear correction between the selection's two
    // points, one undo step with the section and the selection; the
    // selection is then cleared. Nothing without a shown selection; a
    // selection whose ends lie at one depth is refused with a message.
    void ConfirmTubeSlopeCorrection();
    // The template correction with the document's three parameters, one
    // undo step with the section; the statistics go to the document.
    void ApplyTubeSlopeTemplate();
    // The largest, smallest and critical velocity of the analysed range by
    // the selected standard, into the document's m_fSlopeStat... members.
    void ComputeSlopeStatistics();
    int SelectionUpper() const { return m_nSelUpper; }
    int SelectionLower() const { return m_nSelLower; }

    // Set by the zoom-out command; kept for the view's vertical placement.
    void SetVerticalOffset(float pixels) { m_fVerticalOffset = pixels; }

    // The page and the overlays as a paint draws them now (the page rendered
    // afresh unless an overlay-only paint is under way).
    QImage ComposeFrame();
    // The page and the overlays as the screen shows them: the cached page
    // (rendered only when there is none) with the marker and the cross-hair.
    QImage ShownFrame();
    // The current row: the point table's row in data-table mode, else the
    // document's current point counted from the analysed range's shallow end.
    int CurrentRow() const;
    const curveview::CurveReadouts& Readouts() const { return m_readouts; }
    const curveview::CurveMarker& Marker() const { return m_marker; }
    // The page's bands as the screen's font sizes them.
    curveview::PageMargins Margins() const { return {m_nAxisSize, m_nTopBand, m_nAxisSize}; }
    int RenderCount() const { return m_nRenders; }
    bool CrossShown() const { return m_bCrossDrawn != 0; }
    QPoint CrossPosition() const { return m_ptCross; }
    bool SelectionShown() const { return m_bSelShown != 0; }
    // Fills `menu` with menu 164 in the states it has now.
    void BuildContextMenu(QMenu& menu);

signals:
    // A command of the curve menu was chosen.
    void menuCommand(int command);
    // The cross-hair moved: the section panel's readouts.
    void readoutsChanged(const curveview::CurveReadouts& readouts);
    // A click or key made `point` the document's current point.
    void currentPointPicked(int point);
    // A correction changed the tube distance of the current point: the
    // section panel's "跨距" shows `text`.
    void tubeDistanceChanged(const QString& text);
    // A tube-inclination correction changed the section's data: every
    // other pane and the section panel follow the document.
    void sectionDataChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    CSamList* Section() const;
    bool FileOpen() const;
    bool InTableMode() const { return tableMode && tableMode(); }
    bool InAnalysisOutput() const { return analysisOutput && analysisOutput(); }
    // Paints the whole view into `painter`: white, or the page with its
    // overlays.
    void PaintFrame(QPainter& painter);
    void DrawCurvesBuffered(QPainter& painter);
    void RenderPage();
    void DrawReadoutBox(QPainter& painter, int row);
    void KeepMarkerTextsClear(const QFontMetrics& metrics);
    void DrawCrossHair(QPainter& painter);
    // Makes `row` current: in the point table, or the document's point.
    void SelectRow(int row, int oldRow);
    // Repaints the overlays only.
    void RepaintOverlays();
    void ShowContextMenu(const QPoint& at);
    // The selection grows downward from its upper end to the point under
    // (x, y) (the analysed range's shallow end outside the curve area).
    void ExtendSlopeSelection(int x, int y);
    // The chord between two points of the velocity curve, inverting.
    void DrawSlopeSelectionLine(QPainter& painter, int upper, int lower);
    // Undo step holding the current section (and, with `withSelection`,
    // the selection members) as they are now.
    void RecordSlopeUndoStep(bool withSelection);
    // After a correction: the critical value unless manual, the tube
    // distance shown, the page rendered again.
    void FinishSlopeCorrection();

    QPoint m_ptCross;                     // cross-hair position last drawn
    int m_bCrossDrawn = 0;                // a cross-hair is shown at m_ptCross
    std::optional<QPoint> m_pPressPoint;  // position of the last right-button press
    int m_nMarkerY = 0;                   // y of the current-point marker last drawn
    int m_bSelShown = 0;                  // a tube-inclination selection is shown
    int m_bDragMoved = 0;                 // the mouse moved with the right button down
    int m_nSelUpper = 0;                  // point index of the selection's shallower end
    int m_nSelLower = 0;                  // point index of its deeper end
    int m_bRightDown = 0;                 // the right button is down
    int m_bPressValid = 0;                // m_nPressIndex holds a press inside the curve area
    int m_nPressIndex = 0;                // point under the right-button press
    QImage m_cache;                       // the rendered page of the whole client area
    bool m_bStale = true;                 // the next paint renders the page again
    float m_fVerticalOffset = 0.0f;
    int m_nRenders = 0;
    curveview::CurveReadouts m_readouts;
    curveview::CurveMarker m_marker;
};

// Draws `view` at once (the old "draw through a window DC"): a synchronous
// repaint.
void RedrawViaGetDC(QWidget* view);
// Runs the view's initial update (its invokable OnInitialUpdate, when it has
// one), then draws it at once.
void InitialUpdateAndDraw(QWidget* view);
