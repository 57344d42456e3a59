#pragma once
// The section panel of the bar "剖面信息栏", as far as the main window needs
// it now: the pile number and the sections of the open pile, the current one
// selected. The full panel (editing, tube map, readouts) replaces it.
#include <QWidget>

class CVeltorDoc;
class QLabel;
class QListWidget;

class SectionPanel : public QWidget {
public:
    explicit SectionPanel(QWidget* parent = nullptr);
    // Refills from the document: every section holding data, by its name.
    void Refill(const CVeltorDoc& doc);
    QListWidget* SectionList() const { return m_list; }

private:
    QLabel* m_pile;
    QListWidget* m_list;
};

// The name of a section as the panel shows it: the header's alias for a CT
// pile, otherwise "%d-%d" of the 1-based tube numbers.
QString sectionDisplayName(const CVeltorDoc& doc, int section);
