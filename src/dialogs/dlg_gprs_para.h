#pragma once
// "设置GPRS参数": the upload identity (tester number, serial number), the
// link (the TCP server's IPv4 address and port, or a serial port) and what
// is sent (data tables, waves). Confirming stores everything in the upload
// settings it was given; Cancel leaves them untouched.
#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "upload/upload_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgGPRSPara : public QDialog {
    Q_OBJECT
public:
    // `ports`: the serial devices offered; the one the settings name is chosen.
    CDlgGPRSPara(UploadSettings& settings, std::vector<std::string> ports,
                 QWidget* parent = nullptr);

    // The identity fields as the setup command fills them before showing.
    void SetIdentity(const std::string& serialNo, const std::string& testerNo);
    std::string SerialNo() const;
    std::string TesterNo() const;
    // Files chosen with "添加上传文件" (empty when none were).
    const std::vector<std::string>& ChosenFiles() const { return m_chosenFiles; }

    // The two exclusive link choices.
    void OnSerialChoice();
    void OnNetworkChoice();
    // OK: checks the port and the address; stores the settings and closes,
    // or shows the refusal and stays open.
    void OnConfirm();

    // The file prompt of "添加上传文件" (none until the caller gives one) and
    // the refusal box, which tests replace.
    std::function<std::vector<std::string>()> chooseFiles;
    std::function<void(std::string_view)> refuse;

    QLineEdit* m_editTester = nullptr;
    QLineEdit* m_editSerial = nullptr;
    QLineEdit* m_editAddress = nullptr;
    QLineEdit* m_editPort = nullptr;
    QComboBox* m_comboPort = nullptr;
    QCheckBox* m_checkSerial = nullptr;   // "启用串口发送"
    QCheckBox* m_checkNetwork = nullptr;  // "启用网络传送"
    QCheckBox* m_checkTables = nullptr;
    QCheckBox* m_checkWaves = nullptr;
    QCheckBox* m_checkFiles = nullptr;
    QPushButton* m_buttonLocal = nullptr;
    QPushButton* m_buttonAddFiles = nullptr;
    QPushButton* m_buttonOk = nullptr;
    QPushButton* m_buttonCancel = nullptr;

private:
    void ApplyChoice(bool serial);

    UploadSettings& m_settings;
    std::vector<std::string> m_chosenFiles;
};
