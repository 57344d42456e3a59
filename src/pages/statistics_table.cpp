/*
 * Computes one section's sound speed and amplitude statistics and puts them out three ways: as a
 * drawn table, as row heads at its left, and as plain strings; it also writes the verdict as a
 * note. Drawn and plain figures both come from ComputeSectionStatistics, which reads the analysed
 * range of the curves and lets a stored result override what it computed. Table and row heads
 * share TableRows and one formula for their lines, so a change to one layout has to be made in the
 * other. Print settings and the preview mark, read from the document, choose columns and rows.
 */
#include "pages/statistics_table.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/algorithm.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "pages/page_sections.h"
#include "pages/page_surface.h"
#include "platform/messages.h"

namespace pages {

namespace {

QString QFormat(const char* format, double value) {
    return QString::fromStdString(formatNumberString(format, value));
}

// Null for an index outside the section array; the slot itself may be null too, so callers test
// the result before use.
CSamList* SectionAt(const SectionArray& sections, int index) {
    return index >= 0 && index < kSectionCount ? sections[static_cast<size_t>(index)] : nullptr;
}

// A rectangle with the number of rows it is divided into. Both change together so that a row keeps
// its height: a box 200 high gives 200 / 4 = 50, and its top three quarters give 150 / 3 = 50.
struct RowsBox {
    gdi::Rect rect;
    int rows;
};

// The preview without a defect column shows three of the four rows, in the
// top three quarters of the box.
RowsBox TableRows(const CVeltorDoc& doc, const gdi::Rect& box) {
    if (doc.m_printSetup.defectColumn == 0 && doc.m_nPreviewMark == 1)
        return {{box.left, box.top, box.right, box.top + (3 * box.Height()) / 4}, 3};
    return {box, 4};
}

}  // namespace

// Speed comes first, then amplitude, then the verdict, and stored figures are laid over the result
// at the end. With `rebuildAmplitude` the section's own amplitude curve is rebuilt, so the call
// changes the section. The document's algorithm object must exist, as it is used without a test.
SectionStatistics ComputeSectionStatistics(CVeltorDoc& doc, const SectionArray& sections, int index,
                                           CSamList& section, bool rebuildAmplitude) {
    const curves::AnalysedRange range = curves::RangeOf(section);
    const int step = ShownBasis(doc).step;
    const auto valuesOf = [&](const std::vector<float>& curve) {
        std::vector<float> values;
        // The range's end is inclusive, hence the + 1 when copying and the strict comparison with
        // the curve's size. An empty range, or a curve too short for it, yields no values, and the
        // calls below then get a count of 0.
        if (!range.Empty() && range.end < static_cast<int>(curve.size()))
            values.assign(curve.begin() + range.start, curve.begin() + range.end + 1);
        return values;
    };
    SectionStatistics s;
    const std::vector<float> speed = valuesOf(section.m_pSpeedCurve);
    const int speedCount = static_cast<int>(speed.size());
    // The calls take a writable buffer, so `work` is filled again from `speed` before each one;
    // whatever a call does to the buffer cannot reach the next figure.
    std::vector<float> work = speed;
    doc.m_pAlgorithm->CalcSpeedCriticalEx(work.data(), speedCount, sections.data(), index,
                                          s.speed.mean, s.speed.deviation, s.speed.cv, step);
    work = speed;
    s.speed.minimum = CAlgorithm::MinSelected(work.data(), speedCount, &section, step);
    work = speed;
    s.speed.maximum = CAlgorithm::MaxSelected(work.data(), speedCount, &section, step);
    // A result shown as stored keeps its critical value (the standard's
    // evaluation would write over it).
    const std::optional<StoredFigures> stored = ShownStoredFigures(doc, section);
    work = speed;
    if (!stored)
        s.speed.critical =
            doc.GetSpeedCritical(work.data(), speedCount, sections.data(), index, step);

    // Has to happen before the values are copied out of m_pAmpCurve, or the figures would describe
    // the curve as it was before.
    if (rebuildAmplitude) section.BuildAmplitudeCurve();
    const std::vector<float> amp = valuesOf(section.m_pAmpCurve);
    const int count = static_cast<int>(amp.size());
    // Runs one of the selecting functions on its own copy of the amplitudes, with the same count
    // and step for each figure.
    const auto stat = [&](auto function) {
        std::vector<float> copy = amp;
        return function(copy.data(), count, &section, step);
    };
    s.amp.mean = stat(CAlgorithm::MeanSelected);
    s.amp.deviation = stat(CAlgorithm::StdDevSelected);
    s.amp.cv = stat(CAlgorithm::CvSelected);
    s.amp.minimum = stat(CAlgorithm::MinSelected);
    s.amp.maximum = stat(CAlgorithm::MaxSelected);
    const size_t entry = static_cast<size_t>(index);
    // A critical amplitude set by hand is taken from the section as it stands; otherwise it is
    // computed. A negative index turns into a huge size_t, fails the size test and takes the
    // computed way.
    if (entry < doc.m_header.m_ampRange.size() && doc.m_header.m_ampRange[entry].m_bManual) {
        s.amp.critical = section.m_fAmpCritical;
    } else {
        std::vector<float> copy = amp;
        s.amp.critical = doc.m_pAlgorithm->CalcAmpCritical(copy.data(), count, &section, step);
    }
    s.verdict = ShownVerdict(doc, section);
    // Only the figures a stored result holds are replaced. The speed maximum and the amplitude's
    // deviation, coefficient and maximum remain those computed from the curves.
    if (stored) {
        s.speed.mean = stored->speedMean;
        s.speed.deviation = stored->speedDeviation;
        s.speed.cv = stored->speedCv;
        s.speed.minimum = stored->speedMinimum;
        s.speed.critical = stored->speedCritical;
        s.amp.mean = stored->ampMean;
        s.amp.minimum = stored->ampMinimum;
        s.amp.critical = stored->ampCritical;
    }
    return s;
}

// An end above 5e-6 counts as set: 1.2 and 3.45 give "1.20-3.45". With an end of -1 the text is
// "1.20-" while an edit is pending, showing that the end is still to come, and empty otherwise.
std::string DefectIntervalText(float start, float end, bool editPending) {
    std::string text;
    if (end > 5e-6f || editPending) text = formatNumberString("%.2f-", start);
    if (end > 5e-6f) text += formatNumberString("%.2f", end);
    return text;
}

// The screen (kind -1) draws three columns: mean, deviation, critical value.
void DrawStatisticsTable(QPainter& painter, CVeltorDoc& doc, const SectionArray& sections,
                         int index, int kind, const gdi::Rect& box, const StatisticsFonts& fonts,
                         bool editPending) {
    if (box.left == box.right || box.top == box.bottom) return;
    CSamList* section = SectionAt(sections, index);
    const PrintSettings& setup = doc.m_printSetup;
    const bool preview = doc.m_nPreviewMark == 1;
    const RowsBox table = TableRows(doc, box);
    const gdi::Rect& rect = table.rect;
    const int rows = table.rows;
    const int W = rect.Width();
    const int H = rect.Height();
    painter.save();
    if (kind == -1) painter.setPen(gdi::SolidPen(Qt::black));
    gdi::Rectangle(painter, rect);

    // The fourth column appears for either setting. `unit` below divides the width into the text
    // inset, so at a width of 400 texts stand 10 from the column line with four columns and 20
    // with three.
    const bool wide = kind != -1 && (setup.showDeviation || setup.showMinimum);
    const int columns = wide ? 4 : 3;
    const int unit = wide ? 40 : 20;
    for (int k = 1; k < columns; ++k)
        gdi::LineTo(painter, {rect.left + (k * W) / columns, rect.top},
                    {rect.left + (k * W) / columns, rect.bottom});
    // A fortieth of the height, by which the row lines are drawn up. For H = 160 and four rows a
    // is 4 and the lines lie at 39, 78 and 117 below the top.
    const float a = static_cast<float>(H) * 0.25f / 10.0f;
    for (int k = 1; k < rows; ++k) {
        const int y = curves::Trunc(k * (H - a) / rows + rect.top);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    }
    // A second line under the third row line sets the defect row off: for H = 160 it lies at 120 +
    // 4 = 124, below the one at 117.
    if (setup.defectColumn == 1 || !preview) {
        const int y = curves::Trunc(rect.top + (3 * H) / 4 + a);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    }

    const bool minimum = setup.showMinimum && preview;
    const int t = rect.top + H / 25;
    QString captions[4] = {QStringLiteral("平均值"), QStringLiteral("标准差"),
                           QStringLiteral("临界值"), QStringLiteral("离差值")};
    // The minimum takes the deviation's column. The deviation moves to the fourth column only if
    // showDeviation is off, because that setting fills the fourth column with the coefficient of
    // variation; with both settings on, the deviation is not shown.
    if (minimum) {
        captions[1] = QStringLiteral("最小值");
        if (!setup.showDeviation) captions[3] = QStringLiteral("标准差");
    }
    {
        painter.save();
        if (fonts.captions) painter.setFont(*fonts.captions);
        const QFontMetrics metrics(painter.font());
        for (int k = 0; k < columns; ++k) {
            const int x = rect.left + (k * W) / columns + W / unit;
            // The width left up to one unit before the next column line. A caption is measured
            // against it only when a caption font was given; without one it goes on a single line
            // whatever its width.
            const int room = rect.left + ((k + 1) * W) / columns - x - 1;
            const QString& caption = captions[k];
            if (!fonts.captions || metrics.horizontalAdvance(caption) <= room) {
                gdi::TextOut(painter, x, t, caption);
                continue;
            }
            // Two lines, the longer one first ("平均" over "值").
            const qsizetype first = (caption.size() + 1) / 2;
            gdi::TextOut(painter, x, t, caption.left(first));
            gdi::TextOut(painter, x, t + metrics.height(), caption.mid(first));
        }
        painter.restore();
    }
    // Frame, lines and captions are already drawn, so a place without a usable section shows an
    // empty table. The algorithm is tested here because ComputeSectionStatistics relies on it.
    if (!section || !doc.m_pAlgorithm || !IsSectionDrawable(section)) {
        painter.restore();
        return;
    }

    // The first column's figures start half a `unit` further right than the others' inset: for W =
    // 400 and four columns at 10 + 20 = 30, or at 15 where the shift applies, while the second
    // column's start at 100 + 10 = 110.
    const auto columnX = [&](int c) {
        if (c > 0) return rect.left + (c * W) / columns + W / unit;
        const bool shift = kind == 0 && setup.sectionsPerPage >= 1 && wide;
        return rect.left + W / unit + unit / 2 - (shift ? 15 : 0);
    };
    const bool thirdColumn =
        columns == 4 && ((minimum && !setup.showDeviation) || setup.showDeviation);
    const auto writeRow = [&](int y, const StatisticsRow& v, const char* format,
                              const char* lowFormat) {
        gdi::TextOut(painter, columnX(0), y, QFormat(format, v.mean));
        gdi::TextOut(painter, columnX(1), y,
                     minimum ? QFormat(lowFormat, v.minimum) : QFormat(format, v.deviation));
        gdi::TextOut(painter, columnX(2), y, QFormat(format, v.critical));
        if (thirdColumn)
            gdi::TextOut(painter, columnX(3), y,
                         setup.showDeviation ? QFormat("%.1f%%", v.cv * 100.0)
                                             : QFormat(format, v.deviation));
    };
    // Rebuilds the section's amplitude curve, so drawing the table also updates the section.
    const SectionStatistics values = ComputeSectionStatistics(doc, sections, index, *section, true);
    if (values.verdict.judged()) {
        writeRow(t + H / rows, values.speed, "%2.3f", "%.3f");
        writeRow(t + (2 * H) / rows, values.amp, "%3.1f", "%.2f");
    } else {
        // A section that is not judged gets this message in the speed row in place of all figures;
        // the defect row below is still written.
        gdi::TextOut(painter, columnX(0), t + H / rows, QString::fromUtf8(msg::kNotJudgedCell));
    }

    if (setup.defectColumn == 1) {
        QFont font = fonts.defectRow.value_or(painter.font());
        font.setLetterSpacing(QFont::PercentageSpacing, 50);
        painter.setFont(font);
        // Three defect slots, each with its start at j and its end at j + 5. A start of exactly -1
        // marks an empty slot, which leaves its column blank instead of moving later ones up.
        for (int j = 0; j < 3; ++j) {
            const float start = section->m_fDefect[j];
            if (start == -1.0f) continue;
            const std::string text =
                DefectIntervalText(start, section->m_fDefect[j + 5], editPending);
            gdi::TextOut(painter, rect.left + (j * W) / columns + W / 60, t + (3 * H) / 4,
                         QString::fromStdString(text));
        }
    }
    painter.restore();
}

// No value means that DrawStatisticsTable writes the defect row in the painter's current font.
std::optional<QFont> DefectRowFont(const PageSurface& surface, int sectionsPerPage) {
    // The list index of four sections a page is 4, of six 5.
    if (sectionsPerPage < 4) return std::nullopt;
    if (surface.OutputKind() == kPictureFile) return gdi::Font(QStringLiteral("Arial"), 10);
    if (surface.OutputKind() == kPrinter) return surface.Font(-130);
    return std::nullopt;
}

// Given to DrawStatisticsTable as its caption font, a value also turns on the breaking of captions
// too wide for their column.
std::optional<QFont> CaptionFont(const PageSurface& surface, int sectionsPerPage) {
    // The list index of six sections a page is 5.
    if (sectionsPerPage < 5 || surface.OutputKind() != kPictureFile) return std::nullopt;
    return gdi::Font(QStringLiteral("宋体"), -12);
}

// Draws the row heads in a strip a eighteenth of the page width wide, ending at the table's left
// edge. It must get the same box as the table, since its lines carry on the table's row lines. The
// third head appears only when TableRows gives four rows.
void DrawStatisticsCaptions(const PageSurface& surface, const CVeltorDoc& doc, const gdi::Rect& box,
                            int pageWidth, const std::optional<QFont>& captionFont) {
    const PrintSettings& setup = doc.m_printSetup;
    const bool preview = doc.m_nPreviewMark == 1;
    const RowsBox table = TableRows(doc, box);
    const gdi::Rect& rect = table.rect;
    const int rows = table.rows;
    const int H = rect.Height();
    const float a = static_cast<float>(H) * 0.25f / 10.0f;
    const int from = rect.left - pageWidth / 18;
    static const QString kCaptions[3] = {QStringLiteral("声速"), QStringLiteral("声幅"),
                                         QStringLiteral("缺陷")};
    QPainter& painter = surface.Painter();
    const QFont tableFont = painter.font();
    for (int k = 1; k < rows; ++k) {
        const int y = curves::Trunc(k * (H - a) / rows + rect.top);
        surface.Line(from, y, rect.left, y);
        if (captionFont) painter.setFont(*captionFont);
        surface.Text(curves::Trunc(from + std::fabs(a)), rect.top + (k * H) / rows + H / 25,
                     kCaptions[k - 1]);
        painter.setFont(tableFont);
    }
    surface.Line(from, rect.top, rect.left, rect.top);
    const int foot = curves::Trunc(rect.bottom + std::fabs(a) / 2);
    surface.Line(from, foot, rect.left, foot);
    if (setup.defectColumn == 1 || !preview) {
        // The pair of lines around the defect row's upper edge: for H = 160 and a = 4 they lie at
        // 156 * 3/4 = 117 and 164 * 3/4 = 123, the first on the third row line drawn above.
        for (const float f : {H - a, H + a}) {
            const int y = curves::Trunc(f * 3 * 0.25 + rect.top);
            surface.Line(from, y, rect.left, y);
        }
    }
}

// Row 0 holds the column captions, rows 1 and 2 speed and amplitude, rows 3 and 4 the starts and
// ends of the defects. Without a usable section only the captions are filled. Unlike the drawn
// table, the minimum does not depend on the preview, and the fourth column is filled whatever the
// settings.
StatisticsTexts FillStatisticsTexts(CVeltorDoc& doc, const SectionArray& sections, int index) {
    StatisticsTexts texts;
    const PrintSettings& setup = doc.m_printSetup;
    texts[0] = {"平均值", "标准差", "临界值", "离差值"};
    if (setup.showMinimum) {
        texts[0][1] = "最小值";
        if (!setup.showDeviation) texts[0][3] = "标准差";
    }
    CSamList* section = SectionAt(sections, index);
    if (!section || !doc.m_pAlgorithm || !IsSectionDrawable(section)) return texts;
    // The amplitude curve is read as the section holds it, without rebuilding it.
    const SectionStatistics values =
        ComputeSectionStatistics(doc, sections, index, *section, false);
    const auto row = [&](const StatisticsRow& v, const char* format, const char* lowFormat) {
        const bool minimum = setup.showMinimum != 0;
        return std::array<std::string, 4>{formatNumberString(format, v.mean),
                                          minimum ? formatNumberString(lowFormat, v.minimum)
                                                  : formatNumberString(format, v.deviation),
                                          formatNumberString(format, v.critical),
                                          minimum && !setup.showDeviation
                                              ? formatNumberString(format, v.deviation)
                                              : formatNumberString("%.1f%%", v.cv * 100.0)};
    };
    if (values.verdict.judged()) {
        texts[1] = row(values.speed, "%2.3f", "%.3f");
        texts[2] = row(values.amp, "%3.1f", "%.2f");
    } else {
        texts[1][0] = msg::kNotJudgedCell;
    }
    if (setup.defectColumn == 1) {
        for (size_t j = 0; j < 3; ++j) {
            const float start = section->m_fDefect[j];
            if (start == -1.0f) continue;
            const float end = section->m_fDefect[j + 5];
            texts[3][j] = formatNumberString("%3.2f", start);
            // An end of -1 leaves its cell empty beside a filled start: 1.2 and -1 give "1.20" and
            // "".
            texts[4][j] = end == -1.0f ? std::string() : formatNumberString("%3.2f", end);
        }
    }
    return texts;
}

std::string VerdictNote(const CVeltorDoc& doc, const CSamList& section) {
    return VerdictLines(section, ShownVerdict(doc, section), ShownBasis(doc));
}

// `share` is the fraction of the box's inner height the note should keep to: 0.5 of 100 gives 50.
// It guides only the font size; the text is laid out in the whole area, so a note still too tall
// after the last step can run on past its share.
void DrawNoteText(QPainter& painter, const QString& note, const gdi::Rect& box, double share) {
    const QRect frame =
        QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)).normalized();
    if (note.isEmpty() || frame.width() <= 4 || frame.height() <= 4) return;
    painter.save();
    const QRect area = frame.adjusted(2, 2, -2, -2);
    const int room = static_cast<int>(area.height() * share);
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The painter's font, a tenth smaller at a time (at most 20 times) until
    // the note takes at most its share of the area.
    QFont font = painter.font();
    // Measured for the painter's device with the flags used for drawing, so that the line breaks
    // match those of the drawn text.
    const auto neededFor = [&](const QFont& f) {
        return QFontMetrics(f, painter.device()).boundingRect(area, kFlags, note);
    };
    QRect needed = neededFor(font);
    for (int k = 0; k < 20 && needed.height() > room; ++k) {
        // A QFont sized in points reports a pixel size of -1, so the size is reduced in whichever
        // unit it was set. Pixel sizes are cut to whole numbers, 20 to 18 to 16, and stop at 1
        // because Qt refuses a size of 0.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * 9 / 10));
        else
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * 0.9));
        needed = neededFor(font);
    }
    painter.setFont(font);
    // Whitens only the part the note covers, leaving the rest of the box's drawing visible; this
    // has to come before the text.
    painter.fillRect(needed.intersected(area), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(area, kFlags, note);
    painter.restore();
}

void DrawVerdictNote(QPainter& painter, const CVeltorDoc& doc, const CSamList& section,
                     const gdi::Rect& box) {
    DrawNoteText(painter, QString::fromStdString(VerdictNote(doc, section)), box, 0.5);
}

}  // namespace pages
