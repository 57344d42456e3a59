/*
 * Edits the upload settings through widgets and copies them back when the user confirms. The
 * constructor fills the form from the settings, except the two identity fields, which SetIdentity
 * must fill before a confirm stores them. A choice of link goes through ApplyChoice, which keeps
 * one of the two check boxes ticked and enables the matching fields. OnConfirm tests the port,
 * then the address, and writes to the settings once both pass. The settings are held by reference,
 * so they must outlive the dialog.
 */
#include "dialogs/dlg_gprs_para.h"

#include <arpa/inet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

// The dialog's own captions.
constexpr std::string_view kCaption = "设置GPRS参数";
constexpr std::string_view kIdentityGroup = "参数";
constexpr std::string_view kTesterLabel = "测试仪编号：";
constexpr std::string_view kSerialLabel = "流水号：";
constexpr std::string_view kNetworkGroup = "网络发送参数设置";
constexpr std::string_view kAddressGroup = "IP";
constexpr std::string_view kLocalButton = "本机";
constexpr std::string_view kPortGroup = "端口号";
constexpr std::string_view kSerialGroup = "串口发送参数设置";
constexpr std::string_view kComPortLabel = "串口号:";
constexpr std::string_view kSerialChoice = "启用串口发送";
constexpr std::string_view kNetworkChoice = "启用网络传送";
constexpr std::string_view kFilesGroup = "上传文件";
constexpr std::string_view kSendTables = "上传数据表";
constexpr std::string_view kSendWaves = "上传波列";
constexpr std::string_view kSendFiles = "上传文件";
constexpr std::string_view kAddFiles = "添加上传文件";
constexpr std::string_view kOk = "确定";
constexpr std::string_view kCancel = "取消";
constexpr const char* kLoopback = "127.0.0.1";

// setLayout hands the layout to the group and makes the widgets in it, which were created without
// a parent, its children.
QGroupBox* Group(std::string_view title, QLayout* layout) {
    auto* group = new QGroupBox(toQt(title));
    group->setLayout(layout);
    return group;
}

}  // namespace

CDlgGPRSPara::CDlgGPRSPara(UploadSettings& settings, std::vector<std::string> ports,
                           QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setWindowTitle(toQt(kCaption));

    m_editTester = new QLineEdit;
    m_editSerial = new QLineEdit;
    auto* identity = new QGridLayout;
    identity->addWidget(new QLabel(toQt(kTesterLabel)), 0, 0);
    identity->addWidget(m_editTester, 0, 1);
    identity->addWidget(new QLabel(toQt(kSerialLabel)), 1, 0);
    identity->addWidget(m_editSerial, 1, 1);

    m_checkNetwork = new QCheckBox(toQt(kNetworkChoice));
    m_editAddress = new QLineEdit(toQt(settings.m_strServerAddress));
    // The pattern allows one to four dotted groups of up to three digits, so it lets "10.1" or a
    // group of 300 through. inet_pton in OnConfirm decides whether the text is a full address.
    m_editAddress->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,3}(\\.[0-9]{1,3}){0,3}")), m_editAddress));
    m_buttonLocal = new QPushButton(toQt(kLocalButton));
    auto* address = new QHBoxLayout;
    address->addWidget(m_editAddress, 1);
    address->addWidget(m_buttonLocal);
    m_editPort = new QLineEdit(QString::number(settings.m_nServerPort));
    auto* port = new QHBoxLayout;
    port->addWidget(m_editPort);
    auto* network = new QVBoxLayout;
    network->addWidget(m_checkNetwork);
    network->addWidget(Group(kAddressGroup, address));
    network->addWidget(Group(kPortGroup, port));

    m_checkSerial = new QCheckBox(toQt(kSerialChoice));
    m_comboPort = new QComboBox;
    for (const std::string& device : ports) m_comboPort->addItem(toQt(device));
    // The first device is the fallback: findText gives -1 when the stored port is not among those
    // offered, and the selection then stays at index 0.
    if (m_comboPort->count() > 0) m_comboPort->setCurrentIndex(0);
    const int current = m_comboPort->findText(toQt(settings.m_strComPort));
    if (current >= 0) m_comboPort->setCurrentIndex(current);
    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new QLabel(toQt(kComPortLabel)));
    serialRow->addWidget(m_comboPort, 1);
    auto* serial = new QVBoxLayout;
    serial->addWidget(m_checkSerial);
    serial->addLayout(serialRow);
    serial->addStretch(1);

    m_checkTables = new QCheckBox(toQt(kSendTables));
    m_checkWaves = new QCheckBox(toQt(kSendWaves));
    m_checkFiles = new QCheckBox(toQt(kSendFiles));
    m_checkTables->setChecked(settings.m_bSendDataTable);
    m_checkWaves->setChecked(settings.m_bSendWaves);
    m_checkFiles->setChecked(settings.m_bSendFiles);
    // Shows the stored flag but cannot be clicked, so OnConfirm writes back the value that was
    // loaded.
    m_checkFiles->setEnabled(false);
    m_buttonAddFiles = new QPushButton(toQt(kAddFiles));
    auto* files = new QHBoxLayout;
    files->addWidget(m_checkTables);
    files->addWidget(m_checkWaves);
    files->addWidget(m_checkFiles);
    files->addStretch(1);
    files->addWidget(m_buttonAddFiles);

    m_buttonOk = new QPushButton(toQt(kOk));
    m_buttonCancel = new QPushButton(toQt(kCancel));
    m_buttonOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_buttonOk);
    buttons->addWidget(m_buttonCancel);

    auto* links = new QHBoxLayout;
    links->addWidget(Group(kNetworkGroup, network), 1);
    links->addWidget(Group(kSerialGroup, serial), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(kIdentityGroup, identity));
    layout->addLayout(links);
    layout->addWidget(Group(kFilesGroup, files));
    layout->addLayout(buttons);

    // OnConfirm calls this without testing it, so a replacement must be callable too: an empty
    // std::function throws.
    refuse = [this](std::string_view text) {
        QMessageBox::warning(this, toQt(kCaption), toQt(text));
    };

    // clicked is emitted for the user's clicks and not for setChecked, so ApplyChoice can set both
    // boxes without being called again. Clicking a ticked box clears it first and the handler
    // ticks it again, so the pair acts like radio buttons.
    connect(m_checkSerial, &QCheckBox::clicked, this, [this] { OnSerialChoice(); });
    connect(m_checkNetwork, &QCheckBox::clicked, this, [this] { OnNetworkChoice(); });
    connect(m_buttonLocal, &QPushButton::clicked, this,
            [this] { m_editAddress->setText(QString::fromLatin1(kLoopback)); });
    // A new choice replaces the earlier list instead of adding to it; an empty result, or no
    // prompt set, keeps the earlier one. The list stays in the dialog for the caller and is not
    // stored in the settings.
    connect(m_buttonAddFiles, &QPushButton::clicked, this, [this] {
        std::vector<std::string> chosen = chooseFiles ? chooseFiles() : std::vector<std::string>{};
        if (!chosen.empty()) m_chosenFiles = std::move(chosen);
    });
    connect(m_buttonOk, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(m_buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyChoice(settings.m_bUseSerial);
}

void CDlgGPRSPara::SetIdentity(const std::string& serialNo, const std::string& testerNo) {
    m_editSerial->setText(toQt(serialNo));
    m_editTester->setText(toQt(testerNo));
}

std::string CDlgGPRSPara::SerialNo() const { return toUtf8(m_editSerial->text()); }
std::string CDlgGPRSPara::TesterNo() const { return toUtf8(m_editTester->text()); }

// With serial false, the network box is ticked, the address, its button and the port are enabled,
// and the device list is disabled. Disabled fields keep their contents, so switching back and
// forth loses nothing.
void CDlgGPRSPara::ApplyChoice(bool serial) {
    m_checkSerial->setChecked(serial);
    m_checkNetwork->setChecked(!serial);
    m_comboPort->setEnabled(serial);
    m_editAddress->setEnabled(!serial);
    m_buttonLocal->setEnabled(!serial);
    m_editPort->setEnabled(!serial);
}

void CDlgGPRSPara::OnSerialChoice() { ApplyChoice(true); }
void CDlgGPRSPara::OnNetworkChoice() { ApplyChoice(false); }

void CDlgGPRSPara::OnConfirm() {
    // Read as long long so that a number too large for a port, such as 70000, still parses and
    // gets the range message below.
    const std::optional<long long> port =
        platform::parseInteger(platform::withAsciiDigits(toUtf8(m_editPort->text())));
    if (!port) {
        refuse(msg::kUploadPortNotInteger);
        return;
    }
    if (*port < 1 || *port > 65535) {
        refuse(msg::kUploadPortRange);
        return;
    }
    const std::string address = toUtf8(m_editAddress->text());
    in_addr parsed{};
    // inet_pton returns 1 for a complete dotted IPv4 address and 0 for text such as "10.1". The
    // parsed bytes are not used further; the text itself is stored.
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        refuse(msg::kUploadAddressInvalid);
        return;
    }
    // Nothing is stored before this point, so a refusal leaves the settings as they were. The cast
    // below loses nothing, since the port lies within 1 to 65535.
    m_settings.m_strServerAddress = address;
    m_settings.m_nServerPort = static_cast<int>(*port);
    m_settings.m_strSerialNo = SerialNo();
    m_settings.m_strTesterNo = TesterNo();
    m_settings.m_bUseSerial = m_checkSerial->isChecked();
    // With the network link the stored device is kept, since the list may be showing its first
    // entry merely as the fallback.
    if (m_settings.m_bUseSerial) m_settings.m_strComPort = toUtf8(m_comboPort->currentText());
    m_settings.m_bSendDataTable = m_checkTables->isChecked();
    m_settings.m_bSendWaves = m_checkWaves->isChecked();
    m_settings.m_bSendFiles = m_checkFiles->isChecked();
    accept();
}
