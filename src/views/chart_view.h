#pragma once
// The point table of the data-table mode: the list of the current section's
// points (an item model over the section), the wave pane of the selected
// point with its magnification slider, and the info strip. The selected row
// follows the document's current point, so the table keeps in step with
// the curve view and the wave train. Edits go through the document's
// operations (one undo step each); the table refills when the document says
// its data changed.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "views/point_table_readouts.h"

class CVeltorDoc;
class CSamList;
class CSortListCtrl;
class PointTableModel;
class PointWavePane;
class PointInfoStrip;
class QMenu;
class QModelIndex;
class QSlider;

class CChartView : public QWidget {
    Q_OBJECT
public:
    explicit CChartView(CVeltorDoc& doc, QWidget* parent = nullptr);
    ~CChartView() override;

    // The magnification and its slider from the document; the list's
    // headings the first time.
    void OnInitialUpdate();
    // Refills the table from the document: rows and marks, the selected row
    // (the document's current point when the range shows it), the panel's
    // statistics and readouts, the info strip and the wave pane. A hidden
    // table refills when it shows.
    void Refill();
    // The curve view moved the document's current point: the row follows,
    // scrolled into view in the direction it moved.
    void SelectPointFromCurve();

    // The context menu's commands; copy and paste are also the main
    // window's commands while the table is its active view.
    void OnCopyPoints();
    void OnPastePoints();
    void OnDeletePoints();
    void OnUndoPaste();
    void OnCorrectAbnormal();
    void OnShowAbnormalOnly();
    // The context menu as it would open now, its items enabled and checked
    // from the table's state.
    std::unique_ptr<QMenu> CreateContextMenu();

    CSortListCtrl* List() const { return m_list; }
    PointTableModel* Model() const { return m_model; }
    PointWavePane* WavePane() const { return m_pane; }
    PointInfoStrip* InfoStrip() const { return m_strip; }
    QSlider* Slider() const { return m_slider; }
    int SelectedRow() const { return m_nSelRow; }
    bool AbnormalOnly() const { return m_bAbnormalOnly; }
    const TablePanelTexts& PanelTexts() const { return m_panel; }
    const TableStatistics& Statistics() const { return m_statistics; }

    // True while the table is the main window's active view; copy, paste,
    // delete and their undo act only then (unset: always).
    std::function<bool()> isActiveView;
    // Receives the section panel's statistics and readouts.
    std::function<void(const TablePanelTexts&)> panelSink;

signals:
    // The selected row chose another current point.
    void currentPointChanged(int point);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CSamList* Section() const;
    bool FileOpen() const;
    int LastRow() const;        // rows of the full list - 1; -1 without rows
    int SelectedPoint() const;  // point of the selected row
    bool ClipboardAllowed() const;
    std::vector<int> SelectedPoints() const;

    void PlaceControls();
    void SetHeadingsOnce();
    void ApplyColumnWidths();
    void SyncSlider();
    void DrawPointWave();
    void ShowPointInfo(bool depthFromTop);
    int StripFontHeight() const;
    void PublishPanel(bool statistics);
    void ForgetReadouts();
    void AfterRowChosen(bool depthFromTop);
    void ScrollToListRow(int listRow);

    void OnListClick(const QModelIndex& index);
    void OnListDoubleClick(const QModelIndex& index);
    void OnRowStep(int step);
    void OnEndEditCell(int listRow, int column, const QString& text);
    void OnContextMenu(const QPoint& global);
    void OnSliderMoved(int position);
    void OnPaneLeftClick(int x);
    void OnPaneRightClick(int x);
    void OnPaneMouseMove(int x);

    CVeltorDoc& m_doc;
    PointTableModel* m_model;
    CSortListCtrl* m_list;
    PointWavePane* m_pane;
    PointInfoStrip* m_strip;
    QSlider* m_slider;

    bool m_bFirstLayout = true;
    bool m_bStale = false;      // a refill waits until the table shows
    int m_nSelRow = 0;          // row number of the selected row
    bool m_bMovingDown = true;  // the curve view last moved the selection down
    bool m_bAbnormalOnly = false;
    float m_fMagnify = 1.0f;
    int m_nListColumns = 0;  // columns the list had at the last refill; 0 before the headings
    std::vector<int> m_columnWidths;  // px, by column; kept across refills
    bool m_bApplyingWidths = false;
    TableStatistics m_statistics;
    TablePanelTexts m_panel;
};
