#pragma once
// "分析与输出": the statistics table of every shown section of the open pile
// in one picture. Sized from the shown sections and the sections per page
// of the print settings; it opens over the window's top-left corner and
// changes nothing (and writes no settings).
#include <QDialog>
#include <QSize>

class CDlgView;
class CVeltorDoc;

class CDialogViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDialogViewDlg(CVeltorDoc& doc, QWidget* parent = nullptr);

    // The popup's size: with a file open one block of 55 px per section plus
    // 70 for every `sectionsPerPage` (5 read as 6, a value outside 1..5 as
    // 3) shown sections, plus 48, by 716; otherwise the template's size.
    static QSize PopupSize(const CVeltorDoc& doc);

    CDlgView* View() const { return m_pView; }

private:
    void PlaceOverWindow(const QWidget& window, QSize shown);

    CDlgView* m_pView = nullptr;
};
