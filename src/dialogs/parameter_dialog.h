#pragma once
// "检测参数状态": the test parameters of the open pile (project, pile and
// instrument values), its tube map and a table with one column per section.
// Everything is read only; nothing of the document changes.
#include <QDialog>
#include <array>

class CSectionMap;
class CVeltorDoc;
class QLineEdit;

class Parameter : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldCount = 16;
    static constexpr int kTableRows = 9;
    static constexpr int kTableColumns = 10;

    explicit Parameter(CVeltorDoc& doc, QWidget* parent = nullptr);

    QLineEdit* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QLineEdit* Cell(int row, int column) const {
        return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    CSectionMap* Map() const { return m_map; }

private:
    void FillFields(const CVeltorDoc& doc);
    void FillMap(const CVeltorDoc& doc);
    void FillTable(const CVeltorDoc& doc);

    std::array<QLineEdit*, kFieldCount> m_fields{};
    std::array<std::array<QLineEdit*, kTableColumns>, kTableRows> m_cells{};
    CSectionMap* m_map = nullptr;
};
