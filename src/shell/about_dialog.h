#pragma once
// The about box "关于 TKZ声波透射分析软件" with its link label: blue, also
// once visited, orange while the mouse is over it, a hand cursor, a tooltip
// with the address; a click opens the address in the desktop's browser.
#include <QDialog>
#include <QLabel>

class CHyperLink : public QLabel {
public:
    CHyperLink(const QString& target, QWidget* parent = nullptr);
    bool IsHovered() const { return m_bHover; }
    bool IsVisited() const { return m_bVisited; }
    QColor TextColour() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyColour();

    QString m_strTarget;
    bool m_bHover = false;
    bool m_bVisited = false;
};

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
