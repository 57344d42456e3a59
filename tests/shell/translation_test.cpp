// Qt's standard dialogs speak Chinese once the program has loaded Qt's own
// translation: message-box buttons and the file dialog's texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "shell/start_up.h"

namespace {

// The translation for one test; the other tests keep Qt's own texts.
class QtTranslation : public testing::Test {
protected:
    // Installed before the test body builds a dialog, because Qt looks up the button and label
    // texts while it creates the widgets.
    void SetUp() override { m_translator = installQtTranslation(*QCoreApplication::instance()); }
    void TearDown() override {
        // Runs even when an ASSERT ends the body early. The application lets go of the translator
        // before it is deleted; a null pointer skips the removal, and deleting it does nothing.
        if (m_translator) QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    QTranslator* m_translator = nullptr;
};

}  // namespace

TEST_F(QtTranslation, MessageBoxButtonsAreChinese) {
    ASSERT_NE(m_translator, nullptr) << "qt6-translations-l10n is not installed";
    // The box is never shown: its standard buttons exist, with their texts, once it is
    // constructed.
    QMessageBox box(QMessageBox::Question, QStringLiteral("TKZ"),
                    QStringLiteral("数据已经修改，是否保存"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

TEST_F(QtTranslation, FileDialogIsChinese) {
    ASSERT_NE(m_translator, nullptr) << "qt6-translations-l10n is not installed";
    QFileDialog dialog;
    // Makes Qt build the dialog from its own widgets; a native dialog has no child labels or
    // buttons to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The accept button's text follows this mode, so it is set before the texts are collected.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) texts << button->text();
    // The list matches whole strings, so the full-width colon counts; a failure prints every text
    // found.
    EXPECT_TRUE(texts.contains(QStringLiteral("查找范围：")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("打开(&O)")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("取消")))
        << texts.join(QLatin1Char('|')).toStdString();
}
