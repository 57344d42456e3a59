// The section statistics tables of the analysis popups: every shown
// section's travel time, velocity, amplitude and frequency statistics, and
// the per-section values behind a whole-pile velocity critical value.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "analysis/algorithm.h"
#include "analysis/measured_statistics.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

constexpr QColor kBackground(0, 255, 255);
// The outer frame ends at y = 625, so 630 leaves the same 5 px margin below it as above.
constexpr int kTableHeight = 630;
// Pitch exceeds the cell width by 4 px, so neighbouring cells each have their own left and right
// line with a gap between them.
constexpr int kColumnPitch = 54;
constexpr int kCellWidth = 50;
constexpr int kCellGap = 2;  // px of white between a cell's text and each of its lines
constexpr int kSmallestPixelSize = 6;
constexpr int kRowHeight = 20;
// Group order of the statistics table. It has to match the order of kFormatters in
// DrawStatisticsTable, as both are indexed by the same group number.
constexpr const char* kQuantityLetters[] = {"T", "V", "A", "F"};
// Row order inside a group, the same as the six rows of StatColumnTexts. Changing it means
// changing every Append call as well.
constexpr const char* kRowNames[] = {"平均值", "标准差", "临界值", "离差值", "最大值", "最小值"};

constexpr int kCriticalColumn = 100;
constexpr int kCriticalRow = 30;
// Row order of the critical value table. The seven texts built per section in
// DrawSpeedCriticalTable follow it by index.
constexpr const char* kCriticalCaptions[] = {"剖面号",      "平均值(km/s)", "标准差(km/s)",
                                             "变异系数",    "V01 (km/s)",   "V02 (km/s)",
                                             "Vc(j) (km/s)"};

// `pattern` must take exactly one double; "%%" in it prints a percent sign. The buffer holds even
// the largest float written with three decimals.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Slot numbers in ascending order, which is also the column order of both tables. With slots 0 and
// 3 shown the result is {0, 3}, so column 1 belongs to slot 3: a column number must be mapped
// through this list before it indexes a section.
std::vector<int> ShownSlots(const CVeltorDoc& doc) {
    std::vector<int> slotList;
    for (int i = 0; i < kSectionCount; ++i)
        if (doc.m_pSections[at(i)]->m_bShown) slotList.push_back(i);
    return slotList;
}

// The analysed values of one curve (none when the curve is not built).
std::vector<float> RangeValues(const CSamList& section, const std::vector<float>& curve) {
    // The last point is inclusive, hence the + 1 on the end iterator: points 2 to 5 give four
    // values. A negative first point starts at 0, and a range running past the curve gives no
    // values at all instead of a shortened set.
    const int first = std::max(section.m_nFirstPoint, 0);
    const int last = section.m_nLastPoint;
    if (last < first || last >= static_cast<int>(curve.size())) return {};
    return std::vector<float>(curve.begin() + first, curve.begin() + last + 1);
}

// Borrowed pointers to all slots, hidden ones included, so the array is indexed by slot and not by
// column. The document keeps ownership, and the array must not outlive its sections.
std::array<CSamList*, kSectionCount> Sections(CVeltorDoc& doc) {
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[at(i)] = doc.m_pSections[at(i)].get();
    return sections;
}

// A section's name above its column: the tube pair in the tube-symbol style
// for cross-hole piles, the section's alias for CT piles, nothing else.
std::optional<std::string> SectionCaption(const CVeltorDoc& doc, int slot) {
    const int style = doc.m_printSetup.tubeSymbols;
    const CSamList& section = *doc.m_pSections[at(slot)];
    if (doc.m_header.m_strModel == "TKZ-MW") {
        // Tube numbers count from 0: tubes 0 and 2 read "A-C" in style 1, "a-c" in style 2 and
        // "1-3" in any other style.
        const char first = style == 1 ? 'A' : style == 2 ? 'a' : '1';
        return std::string{static_cast<char>(first + section.m_nTube1), '-',
                           static_cast<char>(first + section.m_nTube2)};
    }
    // The style picks one of the alias tables here. It is clamped because a setting outside the
    // tables would index past them.
    if (doc.m_header.m_strModel == "TKZ-MWCT")
        return doc.m_header.m_strSecAlias[at(std::clamp(style, 0, kAliasTableCount - 1))][at(slot)];
    return std::nullopt;
}

// `cv` is a fraction; the formatters multiply it by 100 for the percent cells.
struct SelectedStats {
    float mean, sd, cv, max, min;
};

// All five figures are taken with the same values, section and step, so that they describe the
// same points. An empty range is passed on with a count of 0.
SelectedStats Statistics(const std::vector<float>& values, const CSamList& section, int step) {
    const int n = static_cast<int>(values.size());
    const float* v = values.data();
    return {CAlgorithm::MeanSelected(v, n, &section, step),
            CAlgorithm::StdDevSelected(v, n, &section, step),
            CAlgorithm::CvSelected(v, n, &section, step),
            CAlgorithm::MaxSelected(v, n, &section, step),
            CAlgorithm::MinSelected(v, n, &section, step)};
}

// `text` in the cell whose left line is at `left`, its ink clear of both
// lines: a text wider than the cell (a deviation of 100 % and more) is
// drawn smaller.
void CellText(QPainter& painter, int left, int top, const QString& text) {
    QFont font = painter.font();
    QRect ink = QFontMetrics(font).boundingRect(text);
    // A 50 px cell leaves 45 px for ink: three pixels go to the left line and its gap, two to the
    // gap on the right. The font shrinks one pixel at a time and stops at 6, where a text that is
    // still too wide is drawn as it is. The painter's font must be set in pixels, since
    // pixelSize() is -1 for a point-sized font and the loop would not run.
    while (ink.width() > kCellWidth - 2 * kCellGap - 1 && font.pixelSize() > kSmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        ink = QFontMetrics(font).boundingRect(text);
    }
    painter.save();
    painter.setFont(font);
    // Subtracting the ink's left bearing puts the first inked pixel, not the text origin, right
    // after the gap.
    gdi::TextOut(painter, left + kCellGap + 1 - ink.left(), top, text);
    painter.restore();
}

// Adds one column: the k-th text goes to row k. Each call must pass exactly six texts, otherwise
// the rows get different lengths and later columns shift against their section names.
void Append(StatColumnTexts& texts, std::initializer_list<std::string> row) {
    std::size_t k = 0;
    for (const std::string& text : row) texts[k++].push_back(text);
}

// The column of a section the window does not judge: no value, the
// critical value's cell says so.
void AppendNotJudged(StatColumnTexts& texts) {
    Append(texts, {"", "", std::string(msg::kNotJudgedCell), "", "", ""});
}

// A measured quantity's column (mean, deviation, `critical`, Cv, maximum,
// minimum): empty where the section has no such value, deviation and Cv
// empty for a single one.
void AppendMeasured(StatColumnTexts& texts, const std::optional<MeasuredStatistics>& s,
                    const char* pattern, const char* percent, const std::string& critical) {
    // Six empty texts are still appended, because the drawing code finds a column by its position
    // among the shown sections.
    if (!s) {
        Append(texts, {"", "", "", "", "", ""});
        return;
    }
    const std::optional<MeasuredSpread>& spread = s->spread;
    Append(texts, {format(pattern, s->mean), spread ? format(pattern, spread->deviation) : "",
                   critical, spread ? format(percent, spread->cv * 100.0) : "",
                   format(pattern, s->maximum), format(pattern, s->minimum)});
}

// A judged section's velocity statistics: the standard's mean, deviation
// and Cv, the shown critical value, its own maximum and minimum.
struct SpeedStats {
    float mean, sd, cv, critical, max, min;
};
SpeedStats SpeedStatistics(CVeltorDoc& doc, std::array<CSamList*, kSectionCount>& sections,
                           int slot) {
    const CSamList& section = *sections[at(slot)];
    const int step = ShownBasis(doc).step;
    std::vector<float> values = RangeValues(section, section.m_pSpeedCurve);
    const int n = static_cast<int>(values.size());
    float mean = 0, sd = 0, cv = 0;
    // Without a standard in use the mean, deviation and Cv stay 0.
    if (doc.m_pAlgorithm)
        doc.m_pAlgorithm->CalcSpeedCriticalEx(values.data(), n, sections.data(), slot, mean, sd, cv,
                                              step);
    const float critical = ShownCriticalValues(doc, sections.data(), slot).speed;
    const SelectedStats s = Statistics(values, section, step);
    // Stored figures, where the section has them, replace the mean, deviation, Cv and minimum. The
    // critical value and the maximum still come from the calls above.
    if (const std::optional<StoredFigures> stored = ShownStoredFigures(doc, section))
        return {stored->speedMean, stored->speedDeviation, stored->speedCv, critical, s.max,
                stored->speedMinimum};
    return {mean, sd, cv, critical, s.max, s.min};
}

// A judged section's amplitude statistics and shown critical value.
std::pair<SelectedStats, float> AmpStatistics(CVeltorDoc& doc,
                                              std::array<CSamList*, kSectionCount>& sections,
                                              int slot) {
    const CSamList& section = *sections[at(slot)];
    std::vector<float> values = RangeValues(section, section.m_pAmpCurve);
    const float critical = ShownCriticalValues(doc, sections.data(), slot).amp;
    SelectedStats s = Statistics(values, section, ShownBasis(doc).step);
    // Only the mean and the minimum are replaced by stored figures; the deviation, Cv and maximum
    // stay those computed from the curve.
    if (const std::optional<StoredFigures> stored = ShownStoredFigures(doc, section)) {
        s.mean = stored->ampMean;
        s.min = stored->ampMinimum;
    }
    return {s, critical};
}

// The shown sections the window judges (ShownVerdict): only they have
// statistics.
std::vector<int> JudgedSlots(const CVeltorDoc& doc) {
    std::vector<int> judged;
    for (int slot : ShownSlots(doc))
        if (ShownVerdict(doc, *doc.m_pSections[at(slot)]).judged()) judged.push_back(slot);
    return judged;
}

}  // namespace

int CBMPOut::SectionsPerBlock(int setting) {
    // The result is never below 1, which the block count in DrawStatisticsTable needs as its
    // divisor. A setting of 0 or 9 gives 3.
    if (setting == 5) return 6;
    return setting >= 1 && setting <= 4 ? setting : 3;
}

// Travel times are shown whether or not the section is judged. They have no critical value, so
// that cell holds a fixed "0.0".
StatColumnTexts CBMPOut::FormatTimeStats(CVeltorDoc& doc) {
    StatColumnTexts texts;
    for (int slot : ShownSlots(doc))
        AppendMeasured(texts,
                       TimeStatistics(*doc.m_pSections[at(slot)], ShownBasis(doc).step),
                       "%.1f", "%.1f%%", format("%.1f", 0.0));
    return texts;
}

StatColumnTexts CBMPOut::FormatSpeedStats(CVeltorDoc& doc) {
    StatColumnTexts texts;
    auto sections = Sections(doc);
    for (int slot : ShownSlots(doc)) {
        // A section that is not judged still gets its column before the loop moves on, which keeps
        // column numbers equal to positions in ShownSlots.
        if (!ShownVerdict(doc, *sections[at(slot)]).judged()) {
            AppendNotJudged(texts);
            continue;
        }
        const SpeedStats s = SpeedStatistics(doc, sections, slot);
        Append(texts,
               {format("%.3f", s.mean), format("%.3f", s.sd), format("%.3f", s.critical),
                format("%.2f%%", s.cv * 100.0), format("%.3f", s.max), format("%.3f", s.min)});
    }
    return texts;
}

StatColumnTexts CBMPOut::FormatAmpStats(CVeltorDoc& doc) {
    StatColumnTexts texts;
    auto sections = Sections(doc);
    for (int slot : ShownSlots(doc)) {
        if (!ShownVerdict(doc, *sections[at(slot)]).judged()) {
            AppendNotJudged(texts);
            continue;
        }
        const auto [s, critical] = AmpStatistics(doc, sections, slot);
        Append(texts,
               {format("%.2f", s.mean), format("%.2f", s.sd), format("%.2f", critical),
                format("%.2f%%", s.cv * 100.0), format("%.2f", s.max), format("%.2f", s.min)});
    }
    return texts;
}

std::array<QString, 2> CBMPOut::PileMeanLines(CVeltorDoc& doc) {
    const std::vector<int> judged = JudgedSlots(doc);
    const QString notJudged = toQt(std::string(msg::kNotJudgedCell));
    // Returning here also keeps the divisions by the section count below from dividing by zero.
    if (judged.empty())
        return {QStringLiteral("声速：") + notJudged, QStringLiteral("声幅：") + notJudged};
    auto sections = Sections(doc);
    double speed = 0, speedCv = 0, amp = 0, ampCv = 0;
    // Each judged section counts once, however many points it has: means of 4.1 and 4.3 give
    // 4.200. The two deviation figures are plain averages of the sections' Cv in percent.
    for (int slot : judged) {
        const SpeedStats v = SpeedStatistics(doc, sections, slot);
        speed += v.mean;
        speedCv += v.cv * 100.0;
        const SelectedStats a = AmpStatistics(doc, sections, slot).first;
        amp += a.mean;
        ampCv += a.cv * 100.0;
    }
    const double n = static_cast<double>(judged.size());
    return {toQt("声速：平均=" + format("%2.3f", speed / n) +
                 "km/s 离散=" + format("%2.2f", speedCv / n)),
            toQt("声幅：平均=" + std::to_string(static_cast<int>(amp / n + 0.5)) +
                 "dB 离散=" + format("%2.2f", ampCv / n))};
}

// Like travel times, frequencies do not depend on the verdict; their critical value cell stays
// empty.
StatColumnTexts CBMPOut::FormatFreqStats(CVeltorDoc& doc) {
    StatColumnTexts texts;
    for (int slot : ShownSlots(doc))
        AppendMeasured(texts,
                       FrequencyStatistics(*doc.m_pSections[at(slot)], ShownBasis(doc).step),
                       "%.3f", "%.2f%%", std::string());
    return texts;
}

void CBMPOut::DrawStatisticsTable(QImage& out, CVeltorDoc& doc) const {
    const std::vector<int> slotList = ShownSlots(doc);
    const int n = static_cast<int>(slotList.size());
    const int perBlock = SectionsPerBlock(doc.m_printSetup.sectionsPerPage);
    // Rounds up, so a partly filled last block is counted: 7 sections at 3 per block make 3
    // blocks.
    const int blocks = (n + perBlock - 1) / perBlock;
    // The 72 px cover the row captions on the left and the margin on the right. Three sections per
    // block give 3 * 54 + 72 = 234 px.
    const int pitch = perBlock * kColumnPitch + 72;
    const int right = blocks * pitch;

    // The image is replaced before the painter opens on it; a QImage must not be reassigned while
    // it is being painted.
    out = QImage(right + 5, kTableHeight, QImage::Format_RGB32);
    out.fill(kBackground);
    QPainter painter(&out);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(m_fontLarge);
    const QFontMetrics metrics(m_fontLarge);
    const int cx = metrics.horizontalAdvance(QLatin1Char('0'));
    const int cy = metrics.height();

    gdi::Rectangle(painter, {5, 5, right, 625});
    gdi::LineTo(painter, {5, 25}, {right, 25});
    gdi::TextOut(painter, 8, 6, QStringLiteral("PileID:") + toQt(doc.m_header.m_strPileNo));

    // Top of a row in a group. Groups are 6.5 rows apart, so six 20 px rows leave a 10 px gap: row
    // 0 starts at 55 in group 0 and at 185 in group 1. Row 6 is the lower edge of the sixth row,
    // at 565 for the last group, inside the frame that ends at 575.
    const auto rowTop = [](int group, int row) {
        return 35 + static_cast<int>(kRowHeight * (6.5 * group + row + 1));
    };
    using Formatter = StatColumnTexts (*)(CVeltorDoc&);
    constexpr Formatter kFormatters[] = {&FormatTimeStats, &FormatSpeedStats, &FormatAmpStats,
                                         &FormatFreqStats};
    std::array<StatColumnTexts, 4> groups;
    // Each formatter runs once for all shown sections, and the blocks below take their share of
    // the columns from the result.
    for (int g = 0; g < 4 && n > 0; ++g) groups[at(g)] = kFormatters[g](doc);
    for (int block = 0; block < blocks; ++block) {
        const int dx = block * pitch;
        const int first = block * perBlock;
        // The last block may be short: with 7 sections at 3 per block it has one column and a
        // narrower frame.
        const int columns = std::min(perBlock, n - first);
        // The frame and the rules close after the block's own sections.
        const int blockRight = dx + columns * kColumnPitch + 72;
        gdi::Rectangle(painter, {5 + dx, 35, blockRight, 575});
        // The caption heads the row of section names, inside the frame: the
        // band above its top line is lower than the text.
        gdi::TextOut(painter, 13 + dx, 54 - cy, QStringLiteral("检测结果"));
        for (int g = 0; g < 4; ++g) {
            for (int k = 0; k < 6; ++k)
                gdi::TextOut(
                    painter, 13 + dx, rowTop(g, k) + 1,
                    QString::fromUtf8(kQuantityLetters[g]) + QString::fromUtf8(kRowNames[k]));
            // Seven rules enclose the six rows; the seventh uses row 6, the bottom edge.
            for (int m = 1; m <= 7; ++m)
                gdi::LineTo(painter, {70 + dx, rowTop(g, m - 1) - 1},
                            {blockRight - 5, rowTop(g, m - 1) - 1});
            const StatColumnTexts& texts = groups[at(g)];
            for (int v = 0; v < columns; ++v) {
                const int x = 70 + dx + kColumnPitch * v;
                // The cell's two vertical lines span from the group's first rule to its last.
                gdi::LineTo(painter, {x, rowTop(g, 0) - 1}, {x, rowTop(g, 6) - 1});
                gdi::LineTo(painter, {x + kCellWidth, rowTop(g, 0) - 1},
                            {x + kCellWidth, rowTop(g, 6) - 1});
                const int slot = slotList[at(first + v)];
                // Section names are drawn with the first group only, as they head the columns of
                // all four. Their text ends just above the rule at y = 54.
                if (g == 0) {
                    const bool ct = doc.m_header.m_strModel == "TKZ-MWCT";
                    if (const auto name = SectionCaption(doc, slot))
                        gdi::TextOut(painter, x + 1 + (ct ? cx : 3 * cx / 2), 54 - cy, toQt(*name));
                }
                for (int k = 0; k < 6; ++k)
                    CellText(painter, x, rowTop(g, k) + 1, toQt(texts[at(k)][at(first + v)]));
            }
        }
    }

    // The pile's means under the first block, in a box as wide as they
    // need where the frame has room; none without a shown section.
    if (n == 0) return;
    const std::array<QString, 2> lines = PileMeanLines(doc);
    constexpr int kTextLeft = 5 + kCellGap + 1;
    // The box starts at one block's width and grows to the longer line, but never past the outer
    // frame. With a single block it therefore keeps the block's width.
    int boxRight = pitch;
    for (const QString& line : lines)
        boxRight = std::max(boxRight, kTextLeft + metrics.horizontalAdvance(line) + kCellGap);
    boxRight = std::min(boxRight, right);
    gdi::LineTo(painter, {5, 580}, {boxRight, 580});
    gdi::LineTo(painter, {5, 600}, {boxRight, 600});
    gdi::LineTo(painter, {5, 620}, {boxRight, 620});
    gdi::LineTo(painter, {boxRight, 580}, {boxRight, 620});
    gdi::TextOut(painter, kTextLeft, 581, lines[0]);
    gdi::TextOut(painter, kTextLeft, 601, lines[1]);
}

void CBMPOut::DrawSpeedCriticalTable(QImage& out, CVeltorDoc& doc) const {
    const std::vector<int> slotList = ShownSlots(doc);
    const int n = static_cast<int>(slotList.size());
    // One caption column plus one column per section. Two sections give 300, a frame from 15 to
    // 315 and an image 330 px wide.
    const int g = kCriticalColumn * n + kCriticalColumn;

    out = QImage(g + 30, 240, QImage::Format_RGB32);
    out.fill(kBackground);
    QPainter painter(&out);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(m_fontLarge);
    const QFontMetrics metrics(m_fontLarge);
    const int cy = metrics.height();

    gdi::FillRect(painter, 5, 5, g + 25, 235, Qt::white);
    gdi::Rectangle(painter, {15, 15, g + 15, 225});
    // Six inner rules split the frame's 210 px into seven rows of 30.
    for (int y = 45; y <= 195; y += kCriticalRow) gdi::LineTo(painter, {15, y}, {g + 15, y});
    // Text top that centres a line vertically in the first row; the other rows add 30 px each.
    const int t = (kCriticalRow - cy) / 2 + 15;

    // Texts centred in their 100 px cells by their own widths.
    const auto centred = [&metrics](int left, const QString& text) {
        // A text 40 px wide in the cell starting at 115 is drawn at 145.
        return left + (kCriticalColumn - metrics.horizontalAdvance(text)) / 2;
    };
    for (int i = 0; i < 7; ++i) {
        const QString caption = QString::fromUtf8(kCriticalCaptions[i]);
        gdi::TextOut(painter, centred(15, caption), t + kCriticalRow * i, caption);
    }

    auto sections = Sections(doc);
    const int step = ShownBasis(doc).step;
    std::string name;
    for (int c = 0; c < n; ++c) {
        const int slot = slotList[at(c)];
        const CSamList& section = *sections[at(slot)];
        std::vector<float> values = RangeValues(section, section.m_pSpeedCurve);
        // These come straight from the standard. Stored figures are not consulted here, so for a
        // section that has them the values can differ from those in the statistics table.
        float mean = 0, sd = 0, cv = 0;
        if (doc.m_pAlgorithm)
            doc.m_pAlgorithm->CalcSpeedCriticalEx(values.data(), static_cast<int>(values.size()),
                                                  sections.data(), slot, mean, sd, cv, step);
        if (const auto caption = SectionCaption(doc, slot)) name = *caption;
        // V01, V02 and Vc(j) are read by slot, and only after the CalcSpeedCriticalEx call above
        // has refilled them for this section. Moving the reads before it would show old values.
        const CAlgorithm* algorithm = doc.m_pAlgorithm.get();
        const bool judged = ShownVerdict(doc, section).judged();
        // Without a verdict only the name and the notice in the last row, Vc(j), are filled.
        const std::string notJudged[7] = {
            name, "", "", "", "", "", std::string(msg::kNotJudgedCell)};
        // Built for sections that are not judged too, so the algorithm pointer is checked in each
        // cell that reads it.
        const std::string judgedTexts[7] = {
            name,
            format("%.3f", mean),
            format("%.3f", sd),
            format("%.4f", cv),
            format("%.3f", algorithm ? algorithm->m_fV01[slot] : 0.0f),
            format("%.3f", algorithm ? algorithm->m_fV02[slot] : 0.0f),
            format("%.3f", algorithm ? algorithm->m_fVcj[slot] : 0.0f)};
        const std::string(&texts)[7] = judged ? judgedTexts : notJudged;
        const int x0 = 115 + kCriticalColumn * c;
        gdi::LineTo(painter, {x0, 15}, {x0, 225});
        for (int i = 0; i < 7; ++i) {
            const QString text = toQt(texts[i]);
            gdi::TextOut(painter, centred(x0, text), t + kCriticalRow * i, text);
        }
    }
}
