#pragma once
// The point table as an item model over the current section: one row per
// point of the analysed range from the shallow end down (row n shows point
// last - n), or only the abnormal ones; the cell texts are formatted from the
// section's curves when a cell is shown, so a long section fills at once.
// What a fill decides (the rows and their abnormal marks) is computed from
// the document by ComputeTableFill and handed to the model.
#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

class CSamList;
class CVeltorDoc;

namespace pointtable {

enum Column {
    kRowNumber = 0,
    kDepth,
    kDistance,
    kTime,
    kVelocity,
    kAmplitude,
    kFrequency,
    kPsd,
    kClass,  // only for standards 7 and 10
};
inline constexpr int kColumnsWithClass = 9;

// The heading names, blanks included.
QStringList HeadingNames();
// The heading text handed to the list: every name with `width` px.
QString HeadingText(int width);

// The text of one cell of point `point`; `topPoint` is the point of row 0
// (the analysed range's last point), whose depth the depth column counts from.
std::string CellText(const CSamList& section, int point, int column, int topPoint);

// Standards 7 and 10 grade every point in the table.
bool HasClassColumn(int standard);

// Marks of a row: its velocity and amplitude lie below the critical values.
inline constexpr std::uint8_t kVelocityMark = 1;
inline constexpr std::uint8_t kAmplitudeMark = 2;

struct TableFill {
    int firstPoint = 0;  // analysed range; no rows when lastPoint < firstPoint
    int lastPoint = -1;
    bool classColumn = false;
    // Whether the section is judged (ShownVerdict): an unjudged one has no
    // marks and no classes.
    bool graded = false;
    bool abnormalOnly = false;
    std::vector<std::uint8_t> marks;  // by row number
    std::vector<int> abnormalRows;    // row numbers of the abnormal points, from the top
    std::vector<int> shownRows;       // row number of each list row
    float speedCritical = 0;          // the critical values the marks were judged by
    float ampCritical = 0;
};

// Decides a fill of the current section: a point is abnormal below the
// section's critical values in use, which also graded its class column
// (JudgeInUse); the table changes nothing of the document.
TableFill ComputeTableFill(const CVeltorDoc& doc, bool abnormalOnly);

}  // namespace pointtable

class PointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PointTableModel(const CVeltorDoc& doc, QObject* parent = nullptr);

    // Takes a new fill: the model resets when its shape changed, else every
    // cell is announced as changed (the view keeps its scrolling).
    void Fill(pointtable::TableFill fill);
    const pointtable::TableFill& CurrentFill() const { return m_fill; }

    // List row -> row number and point; -1 outside the list.
    int RowNumber(int listRow) const;
    int PointOfRow(int listRow) const;
    // The list row showing row number `rowNumber`; -1 when it is not shown.
    int ListRowOf(int rowNumber) const;
    std::uint8_t Marks(int listRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The editor's text goes out through cellEdited; the data change itself
    // is the document's.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void cellEdited(int listRow, int column, const QString& text);

private:
    const CSamList* Section() const;

    const CVeltorDoc& m_doc;
    pointtable::TableFill m_fill;
    QStringList m_headings;
};
