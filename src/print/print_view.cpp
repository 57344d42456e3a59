// The output view's object: its resources, painting through a memory
// picture, and the horizontal scrolling of its pages.
#include "print/print_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "document/veltor_doc.h"

namespace {

// One row of the page font table; the constructor turns each row into a QFont, and a null face
// marks a slot with no font of its own.
struct FontSpec {
    const char* face;
    int height;  // negative: character height, positive: cell height
    int weight;
};

// The page fonts 1..21 (font 10 is made by the data-table pages).
constexpr FontSpec kPageFonts[21] = {
    {"宋体", 14, 100},
    {"Arial", 100, 100},
    {"Arial", 10, 100},
    {"Times New Roman", -180, 400},
    {"Times New Roman", -200, 400},
    {"Times New Roman", -110, 400},
    {"Times New Roman", -95, 400},
    {"Times New Roman", -130, 400},
    {"Times New Roman", -150, 400},
    {nullptr, 0, 0},
    {"Times New Roman", 80, 400},
    {"Times New Roman", 90, 400},
    {"Times New Roman", 60, 400},
    {"Times New Roman", 45, 400},
    {"Times New Roman", 70, 400},
    {"Times New Roman", 1, 400},
    {"Times New Roman", 20, 400},
    {"Times New Roman", 21, 400},
    {"Times New Roman", 15, 400},
    {"Times New Roman", 12, 400},
    {"Times New Roman", 10, 400},
};

constexpr const char* kHeaderFaces[5] = {"宋体", "黑体", "隶书", "仿宋_GB2312", "楷体_GB2312"};

// Weights of the old font tables (0..1000) on Qt's scale.
QFont::Weight QtWeight(int weight) {
    // Both limits are inclusive: 100 gives Thin, 400 Normal, 401 Bold.
    return weight <= 100 ? QFont::Thin : weight <= 400 ? QFont::Normal : QFont::Bold;
}

}  // namespace

CPrintView::CPrintView(CVeltorDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), CDrawAnaCurve(doc) {
    setObjectName(QStringLiteral("printView"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt does not erase the viewport before painting, so paintEvent has to cover every pixel; its
    // white-filled picture does.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));

    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const FontSpec& spec = kPageFonts[i];
        // The row without a face (font 10) takes a copy of the drawing base's current font, so
        // PageFont(10) is usable at once.
        m_fonts[i] =
            spec.face ? gdi::Font(QString::fromUtf8(spec.face), spec.height, QtWeight(spec.weight))
                      : m_font;
    }
    for (size_t i = 0; i < m_headerFonts.size(); ++i)
        m_headerFonts[i] = gdi::Font(QString::fromUtf8(kHeaderFaces[i]), -220);

    static constexpr const char* kFirstRow[5] = {" \n ", "声速\nkm/s", "声幅\n dB", "声时\n us",
                                                 "PSD\nus^2/m"};
    static constexpr const char* kSecondRow[5] = {"深度\n  m", "声速\nkm/s", "声幅\n dB",
                                                  "声时\n us", "PSD\nus^2/m"};
    // Thirty columns are six groups of five: column 7 takes entry 7 % 5 = 2. The two rows differ
    // only in the first column of each group.
    for (size_t column = 0; column < 30; ++column) {
        m_tableCaptions[0][column] = kFirstRow[column % 5];
        m_tableCaptions[1][column] = kSecondRow[column % 5];
    }
    // -1 stands for no mark, since 0 could be read as a depth.
    for (auto& marks : m_fDefectMarks) marks.fill(-1.0f);
}

// An edit still pending holds the view's marks in the undo history.
CPrintView::~CPrintView() {
    if (m_bEditPending) EndPendingEdit();
}

// Out-of-range numbers are clamped, not rejected: 0 gives font 1 and 30 gives font 21.
const QFont& CPrintView::PageFont(int n) const {
    return m_fonts.at(static_cast<size_t>(std::clamp(n, 1, 21) - 1));
}

QPen CPrintView::GreyPen(int level) {
    const int grey = std::clamp(level, 0, 254);
    return gdi::SolidPen(QColor(grey, grey, grey));
}

// Unlike PageFont, a bad index throws std::out_of_range; a negative one does too, as it becomes a
// huge size_t.
const std::string& CPrintView::TableCaption(int row, int column) const {
    return m_tableCaptions.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

// The explicit update is needed because setValue emits nothing when the bar already stands at 0.
void CPrintView::ResetScroll() {
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Resets only the view's own arrays; the sections' intervals in the document stay, and the caller
// has to ask for a repaint.
void CPrintView::ClearDefectMarks() {
    m_nDefectLabels.fill(0);
    m_nBracketBase.fill(0);
    for (auto& marks : m_fDefectMarks) marks.fill(-1.0f);
}

void CPrintView::SetScrollWidth(int total, QSize client) {
    QScrollBar* bar = horizontalScrollBar();
    // Four columns of 300 px in a 900 px client give 0..300; a total that fits gives 0..0.
    // DrawScreenPage calls this while painting, so if the new range lowers the value, valueChanged
    // schedules another paint at the corrected position.
    bar->setRange(0, std::max(0, total - client.width()));
    bar->setPageStep(std::max(1, client.width()));
    bar->setSingleStep(std::max(1, client.width() / 100));
}

// The page is drawn into a picture of the viewport and copied in one step.
void CPrintView::paintEvent(QPaintEvent* /*event*/) {
    const QSize client = viewport()->size();
    if (client.isEmpty()) return;
    QImage page(client, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends this painter before the picture is copied to the viewport.
        QPainter painter(&page);
        OnDraw(painter, client, horizontalScrollBar()->value());
    }
    QPainter target(viewport());
    target.drawImage(0, 0, page);
}

void CPrintView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page geometry scales with the viewport, so a resize invalidates all of it, not just the
    // newly exposed strip.
    viewport()->update();
}

void CPrintView::OnDraw(QPainter& painter, QSize client, int scroll) {
    const PileHeaderRecord& header = Doc().m_header;
    // A CT pile in display mode 0 still takes the ordinary screen page, which names its sections
    // by alias.
    if (header.m_strModel == "TKZ-MWCT" && header.m_nCtDisplayMode > 0)
        DrawCtScreenPage(painter, client, scroll);
    else
        DrawScreenPage(painter, client, scroll);
}
