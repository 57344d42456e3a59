#pragma once
// Dialog 161: the name a head is saved under ("模式名称："). OK takes the
// text as typed, an empty name included; ';' cannot be typed (it would end
// the name's item in the heads file).
#include <QDialog>
#include <string>

class QLineEdit;

class CDlgSelDefName : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSelDefName(QWidget* parent = nullptr);

    std::string Name() const;

private:
    QLineEdit* m_nameEdit;
};
