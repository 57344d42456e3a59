#pragma once
// CDrawAnaCurve: the drawing base of every picture that shows the depth
// curves of one section (the curve view, the analysis popups, the merge
// preview, the output view, printing and picture output). It turns a section
// into a page: the velocity axis in a band of m_nTopBand at the top, the
// amplitude axis in a band of m_nAxisSize at the bottom, the depth axis of
// that width at the left,
// and in the framed plot between them the velocity, amplitude, PSD, travel
// time and main-frequency curves against depth with the critical lines; it
// also draws rays, the pile's class column and a section's class panel.
//
// It paints on any QPainter (a QImage, a printer, a picture): it is no
// widget. A deriving view or page sets the layout members (m_nLayout,
// m_rcClient, m_nAxisSize, m_nCursor, m_nPointStep) before it asks for a
// page. A page is rendered into m_pMemBitmap first and then copied to the
// target in one step, so a screen never shows half a page.
//
// The operations are spread over three files: the page and the curves
// (draw_ana_curve.cpp), the axes and critical lines (curve_axes.cpp), and
// the rays, class column and class panel (curve_rays.cpp). The arithmetic
// they share is in drawing/curve_geometry.h.
//
// Using it: a view or page derives from it (or holds one), sets m_rcClient
// and m_nAxisSize, and calls DrawSectionCurves for a whole page on its
// painter, or RenderToMemory to keep the page (m_pMemBitmap) between paints.
// Page code that lays out its own page calls LoadAxisRanges (or sets the
// m_n...Max/Min ranges), selects its pen and calls the curve drawers, the
// axes and DrawCriticalLine with its own plot rectangle; MapValueToPixel
// places anything else on the same axes (m_rcPlot, m_nLayout of the last
// page). The print layout maps depths for a painter whose y axis points up;
// its bands and texts are the printing code's own.
//
// Section arguments are the 18 slots of a pile (null slots allowed); the
// drawers read the active document for the standard, the colours, the axis
// flags and the smoothing switch. Drawing the amplitude curve rebuilds the
// section's amplitude curve, and the class panel rebuilds its class curve,
// so the sections are not const.
#include <QFont>
#include <QImage>
#include <QPen>
#include <array>
#include <memory>
#include <span>
#include <string>

#include "drawing/curve_geometry.h"
#include "drawing/gdi_adapter.h"
#include "model/sam_list.h"

class CVeltorDoc;
class PileHeaderRecord;
class QPainter;

// The 18 section slots of a pile as the drawers take them.
using SectionArray = std::array<CSamList*, kSectionCount>;
// The document's working sections.
SectionArray WorkingSections(const CVeltorDoc& doc);

class CDrawAnaCurve {
public:
    // `doc` is the active document: it supplies the standard, the colours,
    // the axis flags and the switches of every page drawn.
    explicit CDrawAnaCurve(CVeltorDoc& doc);
    virtual ~CDrawAnaCurve();
    CDrawAnaCurve(const CDrawAnaCurve&) = delete;
    CDrawAnaCurve& operator=(const CDrawAnaCurve&) = delete;

    CVeltorDoc& Doc() const { return m_doc; }

    // --- Pages (draw_ana_curve.cpp) ---

    // Draws section `index` into `target` at m_rcClient: axis ranges from the
    // document's header (whole units, truncated), RenderToMemory, then the
    // page copied at the client's top-left corner. Nothing while no file is
    // open. `bits` are the display bits (curves::kShowSpeed ...).
    void DrawSectionCurves(int index, QPainter& target, int layout, const SectionArray& sections,
                           int bits);
    // Renders a fresh page of m_rcClient's size into m_pMemBitmap (white,
    // then DrawPage with m_rcMemory as the page). Views that keep the page
    // between paints call it directly.
    void RenderToMemory(int layout, const SectionArray& sections, int index, int bits);
    // Draws one page of section `index` into `painter`: bands, frame, depth
    // axis (screen layout), then per display bit the velocity curve with its
    // critical line and axis, the amplitude curve with its critical line and
    // axis, the PSD curve and the main-frequency curve. Nothing for a
    // section that is not shown.
    void DrawPage(QPainter& painter, int layout, const gdi::Rect& page,
                  const SectionArray& sections, int index, int bits);
    // The axis ranges of section `index` from `header`'s curve blocks: each
    // maximum and minimum truncated toward zero, or with `outward` the
    // maximum rounded up and the minimum down (the curve view's rule).
    void LoadAxisRanges(const PileHeaderRecord& header, int index, bool outward);

    // --- Mapping ---

    static float ClampToRange(float value, int max, int min) {
        return curves::ClampToRange(value, max, min);
    }
    // The position of a value at `depthOffset` metres below the shallowest
    // analysed point of a range spanning `span` metres; the value axis runs
    // left to right (reversed: right to left).
    static QPoint MapValueToPixel(int max, int min, float value, float depthOffset, float span,
                                  int layout, const gdi::Rect& plot);
    static QPoint MapValueToPixelReversed(int max, int min, float value, float depthOffset,
                                          float span, int layout, const gdi::Rect& plot);

    // --- Curves (draw_ana_curve.cpp); each draws with the painter's pen ---

    // One depth curve as a polyline. `values` starts at the section's first
    // analysed point. A secondary curve takes its own black pen by `style`
    // (1 dashes 20/20 px at 5 px, 2 dashes 50/50 px at 5 px, otherwise dots).
    // Resets m_nCursor to 0 when it lies outside the analysed range.
    // Returns the vertices drawn.
    std::vector<QPoint> DrawCurve(QPainter& painter, const CSamList& section, float span,
                                  std::span<const float> values, int max, int min, bool reversed,
                                  bool secondary, int style, const gdi::Rect& plot);
    // Velocity on m_nSpeedMin..m_nSpeedMax (reversed with the header's
    // reversed-velocity flag), smoothed when the document says so; with
    // `uncorrected` (or in analysis output) and the document's switch, the
    // curve before the tube-inclination correction first, as a secondary
    // curve in `style`. Nothing for a section that is not shown.
    void DrawSpeedCurve(QPainter& painter, CSamList& section, float span, bool uncorrected,
                        int style, const gdi::Rect& plot);
    // Rebuilds the section's amplitude curve, then draws it on
    // m_nAmpMin..m_nAmpMax right to left (left to right with the header's
    // reversed-amplitude flag), smoothed like the velocity.
    void DrawAmpCurve(QPainter& painter, CSamList& section, float span, const gdi::Rect& plot);
    // PSD on m_nPsdMin..m_nPsdMax; decimated by m_nPointStep.
    void DrawPsdCurve(QPainter& painter, const CSamList& section, float span,
                      const gdi::Rect& plot);
    void DrawTimeCurve(QPainter& painter, const CSamList& section, float span,
                       const gdi::Rect& plot);
    // Main frequency, always right to left.
    void DrawFreqCurve(QPainter& painter, const CSamList& section, float span,
                       const gdi::Rect& plot);
    // The decimated PSD entries of the list counted from its first point
    // (see curves::CalcDecimatedPsd).
    static void CalcDecimatedPsd(const CSamList& section, int step, float* output, int entries) {
        curves::CalcDecimatedPsd(section, step, output, entries);
    }

    // --- Axes and critical lines (curve_axes.cpp) ---

    // Screen pages: axis numbers in the face and size of `screenFont`
    // (WindowTextFont), the bands and the depth axis sized to hold them.
    // Printed pages keep the fonts and sizes they set.
    void FitAxesToScreenFont(const QFont& screenFont);
    // Depth ticks and labels in `rect` (its right edge is the axis side),
    // with the painter's pen and font; the caller draws the axis line. A
    // label too wide for the rectangle may reach `reach` pixels left of it;
    // labels stand `labelStep` metres apart (0: the span's own step).
    void DrawDepthAxis(float span, float start, const gdi::Rect& rect, QPainter& painter,
                       int reach = 0, float labelStep = 0.0f);
    // One value axis in `band` with the painter's pen and font (see
    // curves::ValueAxisSpec for the kinds and the label flag).
    void DrawValueAxis(int kind, float min, float max, const std::string& unit, bool reversed,
                       int divisions, bool minorLabels, const gdi::Rect& band, QPainter& painter);
    // The critical value of section `index`'s velocities (kind 0) or
    // amplitudes (kind 1) every window shows (ShownCriticalValues) into
    // m_fCritical.
    void CalcCriticalValue(const SectionArray& sections, int index, int kind);
    // The vertical critical line of the velocity (kind 0) or amplitude
    // (kind 1) curve; the value clamped into the axis range is kept in
    // m_fCritical and the line's x in m_nSpeedCriticalX or m_nAmpCriticalX.
    // `pattern` and `dashed` choose the pen (see the source); nothing while
    // m_bShowCritical is off or for an empty axis range.
    void DrawCriticalLine(const SectionArray& sections, int index, int kind, bool reversed,
                          bool pattern, bool dashed, int widthStyle, const gdi::Rect& plot,
                          QPainter& painter);

    // --- Rays, class column, class panel (curve_rays.cpp) ---

    // The rays of section `index` between the tube lines at the rectangle's
    // left and right edges, in the painter's pen; rays of points below the
    // critical velocity or amplitude drawn again in red.
    void DrawRays(const SectionArray& sections, float span, int index, float pointSpacing,
                  const gdi::Rect& rect, QPainter& painter);
    // The pile's combined class per depth (classes 1 to 4 left to right)
    // below a header band with the ticks of classes 2 and 3.
    void DrawClassColumn(const SectionArray& sections, float span, float extraHeight,
                         const gdi::Rect& rect, QPainter& painter);
    // A page of the rectangle's size (one unit wider) in m_pMemBitmap with
    // the class panel drawn at its origin.
    void RenderCurvePanel(const CSamList& section, float span, const gdi::Rect& rect);
    // One section's point classes (class 1 at the right edge) over a class
    // axis: its class curve as its judgement in use graded it (JudgeInUse).
    void DrawCurvePanel(float span, const gdi::Rect& rect, QPainter& painter,
                        const CSamList& section);

    // --- Members (the deriving views set the layout ones) ---

    int m_nPointCount = 0;       // points of the section drawn last
    int m_bSmooth = 0;           // the document's smoothing, taken by the curve drawers
    float m_fRightInset = 0.0f;  // inset of the plot's right edge
    int m_nLayout = curves::kLayoutScreen;
    int m_nCursor = 0;                     // current point index; reset to 0 outside the range
    int m_nSpeedMax = 6, m_nSpeedMin = 0;  // km/s
    int m_nAmpMax = 150, m_nAmpMin = 0;    // dB
    int m_nTimeMax = 500, m_nTimeMin = 0;  // us
    int m_nFreqMax = 100, m_nFreqMin = 0;  // kHz
    int m_nPsdMax = 50000, m_nPsdMin = 0;
    int m_nAxisSize = 20;  // height of the bottom band, width of the depth axis
    int m_nTopBand = 20;   // height of the velocity axis band
    QPen m_penAmp;         // curve pens, made anew for every page
    QPen m_penSpeed;
    QPen m_penFreq;                        // main frequency and PSD
    QFont m_font;                          // "Times New Roman", 12 units high on paper
    gdi::Rect m_rcClient;                  // where the page goes on the target
    gdi::Rect m_rcTopBand;                 // velocity axis band
    gdi::Rect m_rcBottomBand;              // amplitude axis band
    gdi::Rect m_rcMemory;                  // the rendered page, origin 0, 0
    gdi::Rect m_rcPlot;                    // framed plot of the curves
    int m_nPointStep = 0;                  // s: every (s+1)-th point is drawn
    float m_fOffset = 0.0f;                // owned by the deriving views
    float m_fCritical = 0.0f;              // last critical value computed
    int m_bShowCritical = 1;               // critical lines are drawn
    int m_nAmpCriticalX = 0;               // x of the last amplitude critical line
    int m_nSpeedCriticalX = 0;             // x of the last velocity critical line
    std::unique_ptr<QImage> m_pMemBitmap;  // the last page rendered; null before
    float m_fDepthSpan = 0.0f;             // metres of the analysed range of the page drawn last

private:
    CVeltorDoc& m_doc;
};

// Adds to `counter` (without resetting it) the number of the document's 18
// working sections that are shown.
void CountSectionsWithData(const CVeltorDoc& doc, int& counter);
