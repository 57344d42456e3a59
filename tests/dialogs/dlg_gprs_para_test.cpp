// The upload settings dialog: the two link choices, "本机", the port and
// address checks, the send choices and what OK and Cancel store, with real
// clicks; its picture is written when VELTOR_SHOT_DIR is set.
#include "dialogs/dlg_gprs_para.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// The settings object belongs to the fixture and is handed to the dialog, which fills its controls
// from it and writes it back on OK. Tests therefore drive the widgets first and compare settings
// once the dialog has closed.
class GprsDialogTest : public testing::Test {
protected:
    GprsDialogTest() { settings.m_strServerAddress = "10.0.0.7"; }
    std::unique_ptr<CDlgGPRSPara> Open() {
        auto dialog = std::make_unique<CDlgGPRSPara>(
            settings, std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"});
        // Refusals are collected here instead of reaching the user. The lambda holds this, so the
        // fixture has to outlive the dialog; the tests keep the dialog as a local, which is gone
        // before the fixture.
        dialog->refuse = [this](std::string_view text) { refusals.emplace_back(text); };
        dialog->SetIdentity("201304161817", "TKZ-MW7L");
        dialog->show();
        return dialog;
    }
    // A left click in the middle of the widget.
    static void Click(QWidget* widget) {
        // The events go straight to the widget and are handled before sendEvent returns, so the
        // effect can be checked on the next line. A disabled widget still swallows them, as a real
        // click on it would have no effect.
        const QPoint at = widget->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    // Replaces the edit's text by typing it.
    static void Type(QLineEdit* edit, const QString& text) {
        // Selecting all and pressing Delete empties the field, then each character arrives as its
        // own key event, so whatever the edit does while text is typed runs as it would for a
        // user.
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &key);
        }
    }
    UploadSettings settings;
    std::vector<std::string> refusals;
};

}  // namespace

TEST_F(GprsDialogTest, NetworkChoiceDisablesThePortComboAndKeepsItsText) {
    // The second device of the list, so finding it in the combo shows that the stored port was
    // selected and not just the first entry.
    settings.m_strComPort = "/dev/ttyS1";
    auto dialog = Open();
    EXPECT_TRUE(dialog->m_checkNetwork->isChecked());
    EXPECT_FALSE(dialog->m_comboPort->isEnabled());
    EXPECT_TRUE(dialog->m_editAddress->isEnabled());
    EXPECT_EQ(dialog->m_comboPort->currentText(), QStringLiteral("/dev/ttyS1"));
    EXPECT_FALSE(dialog->m_checkFiles->isEnabled());
    // The combo is disabled here: the click must neither open its list nor change the device that
    // OK leaves in the settings.
    Click(dialog->m_comboPort);
    Click(dialog->m_buttonOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(settings.m_bUseSerial);
    EXPECT_EQ(settings.m_strComPort, "/dev/ttyS1");
}

TEST_F(GprsDialogTest, SerialChoiceStoresTheChosenDevice) {
    auto dialog = Open();
    Click(dialog->m_checkSerial);
    EXPECT_FALSE(dialog->m_checkNetwork->isChecked());
    EXPECT_TRUE(dialog->m_comboPort->isEnabled());
    EXPECT_FALSE(dialog->m_editPort->isEnabled());
    EXPECT_FALSE(dialog->m_buttonLocal->isEnabled());
    // Index 2 of the list passed by Open() is /dev/ttyUSB0, the text expected in the settings
    // after OK.
    dialog->m_comboPort->setCurrentIndex(2);
    // One click takes the waves out of the upload, while the data table, which is not clicked,
    // stays in.
    Click(dialog->m_checkWaves);
    Click(dialog->m_buttonOk);
    EXPECT_TRUE(settings.m_bUseSerial);
    EXPECT_EQ(settings.m_strComPort, "/dev/ttyUSB0");
    EXPECT_TRUE(settings.m_bSendDataTable);
    EXPECT_FALSE(settings.m_bSendWaves);
}

TEST_F(GprsDialogTest, LocalSetsTheLoopbackAndThePortIsChecked) {
    auto dialog = Open();
    Click(dialog->m_buttonLocal);
    EXPECT_EQ(dialog->m_editAddress->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dialog->m_editPort->text(), QStringLiteral("5007"));
    // 70000 lies above 65535 and 0 below 1, so both get the range message; 50x is no integer at
    // all and gets the other one. The first pair is spelled out because the element type is
    // deduced from it.
    for (const auto& [text, refusal] :
         {std::pair{"70000", "请输入一个介于 1 和 65535 之间的整数。"},
          {"0", "请输入一个介于 1 和 65535 之间的整数。"},
          {"50x", "请输入一个整数。"}}) {
        Type(dialog->m_editPort, QString::fromUtf8(text));
        // Cleared after the typing and right before OK, so the comparison sees exactly what that
        // one click reports.
        refusals.clear();
        Click(dialog->m_buttonOk);
        EXPECT_EQ(refusals, std::vector<std::string>{refusal}) << text;
        EXPECT_TRUE(dialog->isVisible());
    }
    // The port is made valid again together with the short address, so the address is the only
    // thing left for OK to refuse.
    Type(dialog->m_editAddress, QStringLiteral("127.0"));
    Type(dialog->m_editPort, QStringLiteral("5006"));
    refusals.clear();
    Click(dialog->m_buttonOk);
    EXPECT_EQ(refusals, std::vector<std::string>{"请输入有效的IP地址。"});
    Type(dialog->m_editAddress, QStringLiteral("127.0.0.1"));
    Type(dialog->m_editTester, QStringLiteral("测试仪2"));
    Click(dialog->m_buttonOk);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings.m_strServerAddress, "127.0.0.1");
    EXPECT_EQ(settings.m_nServerPort, 5006);
    EXPECT_EQ(settings.m_strTesterNo, "测试仪2");
    // The number given to SetIdentity in Open() is stored by OK too, although no field was typed
    // for it.
    EXPECT_EQ(settings.m_strSerialNo, "201304161817");
}

TEST_F(GprsDialogTest, CancelStoresNothingAndAddedFilesAreKept) {
    auto dialog = Open();
    // Stands in for the file picker and has to be set before the click that calls it.
    dialog->chooseFiles = [] { return std::vector<std::string>{"/piles/A1.CHP", "/piles/A2.CT"}; };
    Click(dialog->m_buttonAddFiles);
    EXPECT_EQ(dialog->ChosenFiles(), (std::vector<std::string>{"/piles/A1.CHP", "/piles/A2.CT"}));
    // 6000 would pass the port check, so the 5007 found below is due to Cancel and not to a
    // refusal.
    Type(dialog->m_editPort, QStringLiteral("6000"));
    Click(dialog->m_buttonCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(settings.m_nServerPort, 5007);
    EXPECT_EQ(settings.m_strServerAddress, "10.0.0.7");
}

// The picture in the README; run with VELTOR_SHOT_DIR=<folder> to write it.
TEST_F(GprsDialogTest, Picture) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    settings.m_strServerAddress = "127.0.0.1";
    auto dialog = Open();
    dialog->adjustSize();
    // save returns false when the folder does not exist or cannot be written, so a wrong folder
    // fails the test instead of leaving no picture unnoticed.
    ASSERT_TRUE(
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("upload-settings-dialog.png"))));
}
