/*
 * Builds the point table in two stages. ComputeTableFill reads the document and decides the point
 * range, the marks and the rows to list; PointTableModel keeps that result and formats a cell's
 * text from the current section when the view asks for it. Two row counts run side by side: the
 * row number counts points from the range's last one, and the list row is the place in shownRows,
 * which differs once normal points are filtered out. The model does not watch the document, so a
 * changed range, judgement or section needs a new fill.
 */
#include "views/point_table_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "document/current_section.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "model/point_readings.h"
#include "platform/numbers.h"

namespace pointtable {

namespace {

// A curve value, 0 where the curve is not built that far.
float curveValue(const std::vector<float>& curve, int point) {
    // The size is compared as an int, so a negative point fails the first test before it can be
    // turned into an index.
    return point >= 0 && point < static_cast<int>(curve.size()) ? curve[at(point)] : 0.0f;
}

}  // namespace

QStringList HeadingNames() {
    return {
        QStringLiteral("测点序号"),   QStringLiteral(" 深度(m)"),    QStringLiteral(" 跨距(mm)"),
        QStringLiteral(" 声时(us)"),  QStringLiteral(" 声速(km/s)"), QStringLiteral(" 波幅(dB)"),
        QStringLiteral(" 主频(kHz)"), QStringLiteral("PSD(us2/m)"),  QStringLiteral("I")};
}

QString HeadingText(int width) {
    QString text;
    // Each column adds its name, a comma, the width and a semicolon, so a width of 60 ends the
    // text with "I,60;".
    for (const QString& name : HeadingNames())
        text += name + QLatin1Char(',') + QString::number(width) + QLatin1Char(';');
    return text;
}

bool HasClassColumn(int standard) { return standard == 7 || standard == 10; }

std::string CellText(const CSamList& section, int point, int column, int topPoint) {
    const CSamNode* top = section.NodeAt(topPoint);
    const CSamNode* node = section.NodeAt(point);
    const PointReadings readings = ReadingsOf(section, point);
    switch (column) {
        case kRowNumber:
            // Counts down from the top point: with topPoint 40, point 40 is row 0 and point 37 is
            // row 3.
            return platform::formatC("%d     ", topPoint - point);
        case kDepth:
            return platform::formatC("%.2f   ", curveValue(section.m_pDepthCurve, point) -
                                                    (top ? top->m_fSourDepth : 0.0f));
        case kDistance:
            // The factor 1000 turns the stored distance into the heading's mm, so 0.5 shows as
            // 500.
            return platform::formatC("%.0f   ", node ? node->m_fDistance * 1000.0f : 0.0f);
        case kTime:
            return ReadingText(readings.time, "%.1f   ");
        case kVelocity:
            return ReadingText(readings.velocity, "%.3f   ");
        case kAmplitude:
            return ReadingText(readings.amplitude, "%.1f   ");
        case kFrequency:
            return ReadingText(readings.frequency, "%.1f  ");
        case kPsd:
            return ReadingText(PsdOf(section, point), "%.2f   ");
        case kClass:
            // A point without a velocity has no class.
            if (!readings.velocity) return {};
            return platform::formatC("%.0f   ", curveValue(section.m_pClassCurve, point));
        default:
            return {};
    }
}

TableFill ComputeTableFill(const CVeltorDoc& doc, bool abnormalOnly) {
    TableFill fill;
    fill.abnormalOnly = abnormalOnly;
    fill.classColumn = HasClassColumn(doc.m_header.m_nStandard);
    CSamList* section = currentSection(doc);
    if (!section || section->GetCount() == 0) return fill;
    const int count = section->GetCount();
    // A range that does not fit the list (a damaged file) is clamped to it.
    fill.firstPoint = std::clamp(section->m_nFirstPoint, 0, count - 1);
    // The last point is only limited from above. A negative one stays below firstPoint and ends
    // the fill at the next check, without rows.
    fill.lastPoint = std::min(section->m_nLastPoint, count - 1);
    if (fill.lastPoint < fill.firstPoint) return fill;

    const int rows = fill.lastPoint - fill.firstPoint + 1;
    // Marks are sized for the whole range even when nothing gets graded, because Marks() indexes
    // them by row number without a further check.
    fill.marks.assign(at(rows), 0);
    // Without its curves, or unjudged (no critical values: the panel says
    // why), a section shows its rows unmarked and ungraded.
    if (static_cast<int>(section->m_pSpeedCurve.size()) < count ||
        static_cast<int>(section->m_pAmpCurve.size()) < count ||
        !ShownVerdict(doc, *section).judged()) {
        // With abnormalOnly the list stays empty here, since no point can be called abnormal
        // without a judgement.
        if (!abnormalOnly)
            for (int n = 0; n < rows; ++n) fill.shownRows.push_back(n);
        return fill;
    }

    // The section's judgement in use (JudgeInUse), which its classes and
    // the readouts below the table show too.
    fill.graded = true;
    fill.speedCritical = section->m_fSpeedCritical;
    fill.ampCritical = section->m_fAmpCritical;
    const float* speeds = section->m_pSpeedCurve.data();
    const float* amplitudes = section->m_pAmpCurve.data();
    for (int n = 0; n < rows; ++n) {
        // Rows run against the point order: for a range of 10 to 14, n = 0 is point 14 and n = 4
        // is point 10. The curve sizes checked above keep p inside both curves.
        const int p = fill.lastPoint - n;
        // Only a value the point has can lie below its critical value.
        const PointReadings readings = ReadingsOf(*section, p);
        std::uint8_t marks = 0;
        // The comparison is strict, so a value equal to its critical value is not marked. A point
        // low in both gets 1 | 2 = 3.
        if (readings.velocity && fill.speedCritical > speeds[p]) marks |= kVelocityMark;
        if (readings.amplitude && fill.ampCritical > amplitudes[p]) marks |= kAmplitudeMark;
        fill.marks[at(n)] = marks;
        // Both lists are filled with n rising, which keeps them sorted; ListRowOf's binary search
        // depends on that for shownRows.
        if (marks) fill.abnormalRows.push_back(n);
        if (!abnormalOnly || marks) fill.shownRows.push_back(n);
    }
    return fill;
}

}  // namespace pointtable

using namespace pointtable;

PointTableModel::PointTableModel(const CVeltorDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), m_doc(doc), m_headings(HeadingNames()) {}

void PointTableModel::Fill(TableFill fill) {
    // Must be worked out before the fill is moved into m_fill. Only the number of rows and the
    // class column count as shape: two abnormal lists of equal length but with different points
    // take the short way, and a selected list row may then show another point.
    const bool sameShape =
        fill.shownRows.size() == m_fill.shownRows.size() && fill.classColumn == m_fill.classColumn;
    if (sameShape) {
        m_fill = std::move(fill);
        // With no rows there is no valid bottom-right index to announce.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // The swap has to lie between begin and end of the reset, so that views drop their old indexes
    // before the row and column counts change.
    beginResetModel();
    m_fill = std::move(fill);
    endResetModel();
}

int PointTableModel::RowNumber(int listRow) const {
    if (listRow < 0 || listRow >= rowCount()) return -1;
    return m_fill.shownRows[at(listRow)];
}

int PointTableModel::PointOfRow(int listRow) const {
    const int n = RowNumber(listRow);
    // Turns the row number back into a point, the reverse of the step in ComputeTableFill:
    // lastPoint 14 and row number 4 give point 10.
    return n < 0 ? -1 : m_fill.lastPoint - n;
}

int PointTableModel::ListRowOf(int rowNumber) const {
    const auto& rows = m_fill.shownRows;
    // Row numbers ascend down the list in both modes.
    const auto found = std::lower_bound(rows.begin(), rows.end(), rowNumber);
    // lower_bound stops at the first row number not below the wanted one, so equality must still
    // be checked. In {2, 5, 9}, 5 gives list row 1, while 6 stops at 9 and gives -1.
    return found != rows.end() && *found == rowNumber ? static_cast<int>(found - rows.begin()) : -1;
}

std::uint8_t PointTableModel::Marks(int listRow) const {
    const int n = RowNumber(listRow);
    return n < 0 ? 0 : m_fill.marks[at(n)];
}

int PointTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_fill.shownRows.size());
}

int PointTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The class column is the last one, so a count lower by one leaves it out without shifting the
    // others.
    return m_fill.classColumn ? kColumnsWithClass : kColumnsWithClass - 1;
}

const CSamList* PointTableModel::Section() const { return currentSection(m_doc); }

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
    const int point = PointOfRow(index.row());
    const CSamList* section = Section();
    // The section is looked up anew on each call and may be shorter than the one the fill was made
    // for; points beyond its end show nothing.
    if (!section || point < 0 || point >= section->GetCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (index.column() == kClass && !m_fill.graded) return QString();
            return toQt(CellText(*section, point, index.column(), m_fill.lastPoint));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            const std::uint8_t marks = Marks(index.row());
            // A mark colours only the cell of its own quantity, not the whole row.
            const bool marked = (index.column() == kVelocity && (marks & kVelocityMark)) ||
                                (index.column() == kAmplitude && (marks & kAmplitudeMark));
            if (!marked) return {};
            return QBrush(role == Qt::ForegroundRole ? QColor(255, 0, 0) : QColor(0, 255, 0));
        }
        default:
            return {};
    }
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= m_headings.size()) return {};
    return m_headings[section];
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the time and amplitude cells can be edited; setData relies on these flags to refuse the
    // others.
    if (index.column() == kTime || index.column() == kAmplitude) result |= Qt::ItemIsEditable;
    return result;
}

bool PointTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An invalid index has no flags at all, so it is refused here too.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // The signal carries the list row, which a receiver has to turn into a point with PointOfRow.
    // No dataChanged is emitted here, as the model holds no cell values of its own.
    emit cellEdited(index.row(), index.column(), value.toString());
    return true;
}
