#pragma once
// The picture pane of the analysis popups: one of the section statistics
// tables of the open pile, drawn afresh from the document at every paint
// (so it follows changes made while the popup is open) and copied to the
// pane's top left corner. Nothing while no file is open.
#include <QWidget>

class CVeltorDoc;

class CDlgView : public QWidget {
    Q_OBJECT
public:
    enum class Table {
        Statistics,     // every shown section's statistics
        SpeedCritical,  // every section with data: the whole-pile velocity values
    };

    CDlgView(CVeltorDoc& doc, Table table, QWidget* parent = nullptr);

    // The table as the pane shows it (null image while no file is open).
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CVeltorDoc& m_doc;
    Table m_table;
};
