#pragma once
// CPrintView: the view of the analysis-output mode. On screen it shows the
// screen page: one column per section with its title, depth curves,
// statistics table and defect marks, the legend and, under the standards
// that grade every point, the pile's class column; two oblique sections
// share their column with the ray schematic between them. A CT pile shown
// as projections gets the CT screen page: one column per tube pair with the
// rays of both oblique directions and the suspected defect zones.
//
// It also owns the drawing resources the printed and exported pages share
// (fonts, grey pens, the captions of the data tables), so the pagination and
// the report pages draw through it.
//
// The page geometry is a function of the viewport size (W, H) and the
// horizontal scroll position; the layout is the screen layout (y down).
#include <QAbstractScrollArea>
#include <QFont>
#include <QPen>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "drawing/draw_ana_curve.h"

class QPainter;

// One entry per CT tube pair: the forward and the reverse oblique section,
// -1 for a member that cannot be drawn.
using CtPair = std::pair<int, int>;

// True when the section is in use (shown) and has an analysed range: its
// points at both ends exist. A section taken out of the output, or one
// without analysed points, gets no column.
bool IsSectionDrawable(const CSamList* section);

class CPrintView : public QAbstractScrollArea, public CDrawAnaCurve {
    Q_OBJECT
public:
    explicit CPrintView(CVeltorDoc& doc, QWidget* parent = nullptr);
    ~CPrintView() override;

    // --- Pages (print_screen_page.cpp, print_ct_page.cpp) ---

    // Draws the page of the mode into `painter` for a client of `client`
    // pixels at the scroll position `scroll` (white background expected).
    void OnDraw(QPainter& painter, QSize client, int scroll);
    void DrawScreenPage(QPainter& painter, QSize client, int scroll);
    void DrawCtScreenPage(QPainter& painter, QSize client, int scroll);
    // The CT tube pairs with an oblique section in each direction, in the
    // fixed order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4; a pair is listed when one of
    // its members is drawable. `count` becomes the number of drawable
    // sections of the 18.
    static void GetCtSectionList(const SectionArray& sections, std::vector<CtPair>& pairs,
                                 int& count);
    // One tube pair's projection plot in the rectangle: rays of both
    // members, those below the critical velocity red, the crossing zones of
    // two members' low bands filled red. `fontKind` 2 and 1 choose the
    // print fonts of the depth axis, any other the drawing base's font.
    void DrawCtSection(QPainter& painter, int layout, const SectionArray& sections, int fontKind,
                       const gdi::Rect& rect, int first, int second);

    // --- Screen legend and statistics (print_statistics.cpp) ---

    // The legend box of the screen page: three rows V, A, D.
    void DrawScreenLegend(QPainter& painter, const gdi::Rect& rect);
    // The statistics table of section `index` under its curves. Output kind
    // -1 is the screen (three columns); other kinds belong to the printed
    // pages.
    void DrawStatisticsTable(QPainter& painter, const SectionArray& sections, int index, int kind,
                             const gdi::Rect& rect);

    // --- Resources ---

    // Font n (1..21) of the pages; font 10 is made by the data-table pages
    // and is the default font until then.
    const QFont& PageFont(int n) const;
    // One of the five header and footer fonts.
    const QFont& HeaderFont(int n) const { return m_headerFonts.at(static_cast<size_t>(n)); }
    // The solid 1-px pen of grey level 0..254.
    static QPen GreyPen(int level);
    // Caption `column` (0..29) of row 0 or 1 of the data tables.
    const std::string& TableCaption(int row, int column) const;

    // The output form says which sections are printed changed; the next page
    // takes it in.
    void SetClearPending() { m_bClearPending = true; }
    // Scroll to the left edge and repaint ("曲线平滑" in analysis output).
    void ResetScroll();
    // Clears the defect marks the view keeps ("撤销缺陷点").
    void ClearDefectMarks();

    // Screen-page state read by the mouse editing and the tests.
    bool m_bClearPending = false;
    int m_bObliquePair = 0;  // two oblique sections share the page
    int m_nListedCount = 0;
    std::array<int, kSectionCount> m_nListedSections{};
    std::array<int, kSectionCount> m_nDefectLabels{};
    std::array<int, kSectionCount> m_nBracketBase{};
    std::array<std::array<float, 10>, kSectionCount> m_fDefectMarks{};
    int m_nCurrentColumn = -1;
    std::string m_strSectionCaption;
    gdi::Rect m_rcStatistics;
    gdi::Rect m_rcLegend;
    gdi::Rect m_rcObliqueArea;
    int m_nPrintModes = 5;  // print modes from 5 on are user-defined heads
    int m_nOutputTarget = -1;
    int m_nPointTableRows = 30;
    int m_nExtraWidth = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetScrollWidth(int total, QSize client);
    void DrawTitle(QPainter& painter, QSize client, int column, int scroll, const QString& name,
                   bool current);
    void DrawDefectMarks(QPainter& painter, QSize client, int column, int scroll, int section);
    void DrawObliqueAreas(QPainter& painter);
    void DrawObliqueColumn(QPainter& painter, QSize client, int column, int section,
                           const SectionArray& sections);
    QString PlainSectionName(const CSamList& section) const;
    QString AliasName(int section, bool cut) const;

    std::array<QFont, 21> m_fonts;
    std::array<QFont, 5> m_headerFonts;
    std::array<std::array<std::string, 30>, 2> m_tableCaptions;
};
