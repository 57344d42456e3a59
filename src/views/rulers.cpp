/*
 * Paints the time ruler or the depth ruler, as chosen at construction, and the white corner
 * between them. The last cursor record is stored and read again at paint time, for the scroll
 * position and the readouts; the rest comes from the document. Texts of the time ruler are first
 * laid out as boxes with their fonts and then written from those boxes, so a caller asking for
 * them gets what is drawn. The two callbacks decide whether the time scale appears, and with it
 * how much height the readouts have left.
 */
#include "views/rulers.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "document/current_section.h"
#include "document/veltor_doc.h"
#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"
#include "drawing/window_text_font.h"
#include "model/point_readings.h"
#include "model/sam_list.h"
#include "platform/numbers.h"
#include "views/wave_train_scales.h"

using namespace wavetrain;

namespace {

QString Text(const std::string& text) { return toQt(text); }

// The time scale: labelled ticks every 100 samples, 10 px long, their labels
// right-aligned above them in a band of this height.
constexpr int kLabelUnit = 100;
// Ticks and labels together take 24 px at the bottom of the ruler. ScaleLabels, ReadoutTexts and
// MinimumTimeRulerHeight all count on these two heights.
constexpr int kLabelTick = 10;
constexpr int kLabelHeight = 14;
// The readouts' character height (px); it shrinks, never below the
// smallest, only in a ruler lower than MinimumTimeRulerHeight.
constexpr int kReadoutPixels = 14;
constexpr int kSmallestReadoutPixels = 8;

// The minus sign follows the GDI convention in which a negative height is that of the characters,
// not of the whole cell.
QFont ReadoutFont(int pixels) { return gdi::Font(QStringLiteral("Times New Roman"), -pixels); }

}  // namespace

// The document is held by reference and must outlive the ruler.
CRulerView::CRulerView(CVeltorDoc& doc, bool horizontal, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_bHorizontal(horizontal) {
    setObjectName(horizontal ? QStringLiteral("timeRuler") : QStringLiteral("depthRuler"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The near-zero mark is replaced in the stored copy by one constant, which lets ReadoutTexts
// recognise it by plain equality. A value of 1e-10 is replaced; an exact 0 lies outside the range
// and stays a normal reading.
void CRulerView::SetCursorInfo(const CursorInfo& info) {
    const float sample = info.sampleValue;
    m_cursor = info;
    // A value this close to zero is the mark of a point without wave.
    if (sample >= 1e-11f && sample <= 1e-9f) m_cursor.sampleValue = kNoWaveValue;
    // Kind 3 only stores; every other kind repaints (Qt paints soon after).
    if (info.kind != 3) update();
}

// With a font 16 px high the result is 42. ReadoutTexts then has 18 px above the scale, moves its
// line up to y = 2 and needs no smaller font.
int CRulerView::MinimumTimeRulerHeight() {
    // One line of readouts over the scale's labels and ticks, a pixel above and below.
    return QFontMetrics(ReadoutFont(kReadoutPixels)).height() + kLabelHeight + kLabelTick + 2;
}

// Either condition is enough. A callback that was not set counts as false; it is tested first
// because calling an empty std::function throws.
bool CRulerView::TimeScaleShown() const {
    return (delayNormalized && delayNormalized()) || (uniformDelay && uniformDelay());
}

void CRulerView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), Qt::white);
    if (m_bHorizontal) {
        PaintReadouts(painter);
        if (TimeScaleShown()) PaintTimeScale(painter);
    } else {
        PaintDepthScale(painter);
    }
}

// Uses the same delay and scroll position as PaintTimeScale, which keeps the labels over their
// ticks.
std::vector<CRulerView::RulerText> CRulerView::ScaleLabels() const {
    std::vector<RulerText> labels;
    if (!TimeScaleShown()) return labels;
    const CSamList* section = currentSection(m_doc);
    int delay = 0;
    // The count is checked before the current point is fetched; an empty or absent section leaves
    // the delay at 0.
    if (section && section->GetCount() > 0)
        delay = DelaySamples(section->GetNode(m_doc.m_nCurPoint)->m_fDelay,
                             m_doc.m_header.m_fSampleInterval);
    const QFont font = WindowFigureFont(12);
    const QFontMetrics metrics(font);
    for (const TimeTick& tick :
         TimeTicks(kLabelUnit, m_doc.m_fTrainPitch, delay, m_doc.m_header.m_nSamples,
                   m_cursor.scrollX, m_doc.m_header.m_fSampleInterval)) {
        const QString text = QString::number(tick.micros);
        const int textWidth = TextRoom(metrics, text);
        // The wanted left edge puts the text's right end at the tick plus an offset that depends
        // on the number. The result is empty when the label cannot be shown; its tick is painted
        // elsewhere and is not affected.
        const auto left = FitTimeLabel(tick.x, tick.x + TimeLabelOffset(tick.micros) - textWidth,
                                       textWidth, width());
        if (!left) continue;
        // In a ruler 60 px high the label starts at y = 36 and its tick at y = 50.
        labels.push_back(
            {text, QRect(*left, height() - kLabelTick - kLabelHeight, textWidth, metrics.height()),
             font});
    }
    return labels;
}

// Collects the texts with their preferred x, finds a font and a top that fit the height, has the
// places laid out, then shortens or drops what exceeds its place.
std::vector<CRulerView::RulerText> CRulerView::ReadoutTexts() const {
    const int W = width();
    // These two lists run in parallel, as do the widths and places below: index i means the same
    // text in all of them, so additions must go to both.
    std::vector<QString> texts;
    std::vector<int> preferred;
    const CSamList* section = currentSection(m_doc);
    if (section) {
        // The caption is one string, so that its glyphs cannot run into each other.
        QString caption;
        // Only these two models have a caption. Tube numbers are stored from 0 and shown from 1,
        // so tubes 0 and 1 read 1―2.
        if (m_doc.m_header.m_strModel == "TKZ-MW")
            caption =
                QStringLiteral("剖面") +
                Text(platform::formatC("%d―%d", section->m_nTube1 + 1, section->m_nTube2 + 1));
        else if (m_doc.m_header.m_strModel == "TKZ-MWCT")
            caption =
                QStringLiteral("剖面") +
                Text(m_doc.m_header.m_strSecAlias[0][static_cast<size_t>(m_doc.m_nCurSection)]);
        // An empty caption is not added, since it would take part in the layout as a text of its
        // own.
        if (!caption.isEmpty()) {
            texts.push_back(caption);
            preferred.push_back(5);
        }
    }
    const auto add = [&](int x, const std::string& text) {
        texts.push_back(Text(text));
        preferred.push_back(x);
    };
    // The delay is left out while delays are normalised. The cast cuts the fraction: 12.9 shows as
    // 12.
    if (!(delayNormalized && delayNormalized()))
        add(4 * W / 24, platform::formatC("Delay: %d", static_cast<int>(m_cursor.delay)));
    // Before a trace stands under the mouse the values are those of no point.
    const auto reading = [this](float value) {
        return m_cursor.overTrace ? std::optional<float>(value) : std::nullopt;
    };
    // Multiplying before dividing keeps the columns in proportion: at W = 100 the last one starts
    // at 21 * 100 / 24 = 87, where 21 * (100 / 24) would give 84.
    add(6 * W / 24 + 5,
        "Amp: " + (m_cursor.overTrace ? platform::formatC("%d", static_cast<int>(m_cursor.gain))
                                      : std::string()));
    add(9 * W / 24, "Vp: " + ReadingText(reading(m_cursor.velocity), "%.3fkm/s"));
    add(12 * W / 24 + 7, "dB: " + ReadingText(reading(m_cursor.amplitudeDb), "%.1fdB"));
    add(15 * W / 24, "H: " + ReadingText(reading(m_cursor.depth), "%.2fm"));
    add(18 * W / 24, "T: " + ReadingText(reading(m_cursor.time), "%.1fus"));
    // Exact comparison works because SetCursorInfo stores this very constant. Only the unit in the
    // format changes, not the value.
    const bool microvolts = m_cursor.sampleValue == kNoWaveValue;
    add(21 * W / 24,
        "A: " + ReadingText(reading(m_cursor.sampleValue), microvolts ? "%.3fuv" : "%.3fmv"));

    // The lines end above the time scale's labels when the scale is shown;
    // where not even one line of the usual font fits, the font shrinks.
    const int bottom = TimeScaleShown() ? height() - kLabelTick - kLabelHeight : height();
    int pixels = kReadoutPixels;
    QFont font = ReadoutFont(pixels);
    int top = height() / 5;
    // Each pass first moves the top up as far as the line needs, at most to 0, and only then takes
    // a pixel off the font. With the scale shown in a ruler 40 px high, bottom is 16 and top
    // starts at 8; a 16 px line moves it to 0 and fits at full size. The loop ends at the smallest
    // font even if that does not fit.
    while (true) {
        const int lineHeight = QFontMetrics(font).height();
        if (top + lineHeight > bottom) top = std::max(0, bottom - lineHeight);
        if (top + lineHeight <= bottom || pixels <= kSmallestReadoutPixels) break;
        font = ReadoutFont(--pixels);
    }
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    // A ruler too low for even one line of the smallest font shows none.
    const int lines = (bottom - top) / std::max(1, lineHeight);
    // Also covers a ruler lower than the scale's 24 px, where bottom is negative.
    if (lines < 1) return {};
    std::vector<int> widths;
    for (const QString& text : texts) widths.push_back(metrics.horizontalAdvance(text));
    // The result is read by the index of the text, so it must hold one place per text in the same
    // order.
    const std::vector<ReadoutPlace> places = LayoutReadouts(
        widths, preferred, W, lines, 5, metrics.averageCharWidth(), 3 * metrics.averageCharWidth());

    std::vector<RulerText> shown;
    for (size_t i = 0; i < texts.size(); ++i) {
        const ReadoutPlace& place = places[i];
        if (!place.shown) continue;
        QString text = texts[i];
        // A place narrower than the text gets it with an ellipsis at the right.
        if (place.width < widths[i]) text = metrics.elidedText(text, Qt::ElideRight, place.width);
        const int textWidth = metrics.horizontalAdvance(text);
        // In a very narrow place even the ellipsis may be too wide; the text is then dropped, so
        // none reaches beyond its place.
        if (text.isEmpty() || textWidth > place.width) continue;
        shown.push_back(
            {text, QRect(place.x, top + place.line * lineHeight, textWidth, lineHeight), font});
    }
    return shown;
}

void CRulerView::PaintReadouts(QPainter& painter) {
    painter.setPen(Qt::black);
    for (const RulerText& text : ReadoutTexts()) {
        // The box was measured in this font, so the text must be written in it too.
        painter.setFont(text.font);
        gdi::TextOut(painter, text.box.left(), text.box.top(), text.text);
    }
}

void CRulerView::PaintTimeScale(QPainter& painter) {
    const CSamList* section = currentSection(m_doc);
    int delay = 0;
    if (section && section->GetCount() > 0)
        delay = DelaySamples(section->GetNode(m_doc.m_nCurPoint)->m_fDelay,
                             m_doc.m_header.m_fSampleInterval);
    const int bottom = height();
    struct Scale {
        int unit;
        int length;
    };
    // Long ticks stand every 100 samples and short ones every 20, both growing up from the lower
    // edge. A tick longer than kLabelTick would run into the labels.
    for (const Scale scale : {Scale{kLabelUnit, kLabelTick}, Scale{20, 4}})
        for (const TimeTick& tick :
             TimeTicks(scale.unit, m_doc.m_fTrainPitch, delay, m_doc.m_header.m_nSamples,
                       m_cursor.scrollX, m_doc.m_header.m_fSampleInterval))
            gdi::FillRect(painter, tick.x, bottom - scale.length, tick.x + 1, bottom, Qt::black);
    for (const RulerText& label : ScaleLabels()) {
        painter.setFont(label.font);
        gdi::TextOut(painter, label.box.left(), label.box.top(), label.text);
    }
}

void CRulerView::PaintDepthScale(QPainter& painter) {
    const CSamList* section = currentSection(m_doc);
    if (!section) return;
    DepthScaleInput in;
    in.pxPerPoint = m_doc.m_fDepthScale;
    in.pointSpacing = m_doc.m_header.m_fPointSpacing;
    in.pileLength = m_doc.m_header.m_fPileLength;
    in.scrollY = m_cursor.scrollY;
    in.clientHeight = height();
    // A band height of 0 is passed while the current wave is not shown.
    in.bandHeight = m_doc.m_bShowCurWave ? m_doc.m_nHighlightSpan : 0;
    in.bandPosition = m_doc.m_nCurvePos;
    // Counts from the end of the list: of 10 points, index 0 gives 10 and index 9 gives 1.
    in.curOrdinal = section->GetCount() - m_doc.m_nCurPoint;
    const int right = width();
    // Up to a length of 1, whole numbers could not tell the ticks apart, so labels then have two
    // decimals: 0.25 prints as 0.25, while on a longer pile 12 prints as a whole number padded to
    // three characters.
    const bool longPile = in.pileLength > 1.0f;
    painter.setFont(WindowFigureFont(12));
    painter.setPen(Qt::black);
    for (const DepthTick& tick : DepthTicks(in)) {
        // Ticks end at the right edge, 10 px long for major and 4 px for minor ones; only major
        // ticks get a label, at the left edge and starting 4 px above the tick.
        const int length = tick.major ? 10 : 4;
        gdi::FillRect(painter, right - length, tick.y, right, tick.y + 1, Qt::black);
        if (tick.major)
            gdi::TextOut(painter, 0, tick.y - 4,
                         Text(platform::formatC(longPile ? "%3.0f" : "%0.2f", tick.depth)));
    }
}

CRulerConerView::CRulerConerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rulerCorner"));
}

void CRulerConerView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
