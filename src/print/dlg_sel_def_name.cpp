/*
 * Asks for one line of text and leaves its use to the caller, who reads Name() after the dialog is
 * accepted. Nothing is stored or checked on OK; the sole restriction sits in the field's
 * validator.
 */
#include "print/dlg_sel_def_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "drawing/qt_text.h"
#include "print/dialog_support.h"

CDlgSelDefName::CDlgSelDefName(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("保存此表头模式"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edit_1327"));
    // The pattern covers pasted text as well as typed text, and it matches the empty string, so an
    // empty field is valid.
    m_nameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), m_nameEdit));
    auto* ok = DialogButton(1, "确定", this);
    auto* cancel = DialogButton(2, "取消", this);
    ok->setDefault(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("模式名称："), this));
    nameRow->addWidget(m_nameEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(nameRow);
    whole->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the field itself, so it must be called while the dialog object still exists.
std::string CDlgSelDefName::Name() const { return toUtf8(m_nameEdit->text()); }
