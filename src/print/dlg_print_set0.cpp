/*
 * Edits the page margins, page numbers, header and footer directly in the document's print
 * settings, with a backup for cancelling. A table links each control to its setting, and a second
 * one links the three group checks to the controls they enable. Opening backs the settings up,
 * fills the controls and applies the group checks. After that a height is held to its margin as it
 * changes, and OK reads the controls once more before updating the pile records and the output.
 */
#include "print/dlg_print_set0.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/screen_fit.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "print/dialog_support.h"
#include "print/pile_record_copy.h"
#include "print/settings_controls.h"

namespace {

using K = SettingKind;

// The position in the list is the combo's index, so new entries belong at the end; inserting one
// would change the meaning of the indexes after it.
constexpr std::string_view kAlignments = "左侧|居中|右侧";
// Also the faces of the output view's header fonts, in this order.
constexpr std::string_view kFonts = "宋体|黑体|隶书|仿宋_GB2312|楷体_GB2312";
constexpr int kLastPage = 1000;

// clang-format off
constexpr SettingControl kPageSetupControls[] = {
    {1057, K::SpinEdit, "上", 11, {}, 0, 100},
    {1058, K::SpinEdit, "下", 13, {}, 0, 100},
    {1059, K::SpinEdit, "左", 12, {}, 0, 100},
    {1060, K::SpinEdit, "右", 14, {}, 0, 100},
    {1245, K::SpinEdit, "装订线", 15, {}, 0, 100},
    {1251, K::Combo, "装订线位置", 16, "左侧|上侧"},
    {1258, K::Check, "   打印页码", 39},
    {1047, K::Combo, "页码位置", 40, "底部左侧|底部居中|底部右侧"},
    {1078, K::SpinEdit, "起始页码", 41, {}, 0, kLastPage},
    {1048, K::Combo, "页码格式", 42, "123|ⅠⅡⅢ"},
    {1260, K::Check, "   打印页眉", 43},
    {1080, K::SpinEdit, "高度", 44, {}, 0, 100},
    {1125, K::Combo, "位置", 45, kAlignments},
    {1049, K::Combo, "字体", 46, kFonts},
    {1079, K::TextEdit, "页眉内容", 47},
    {1262, K::Check, "     打印页脚", 48},
    {1081, K::SpinEdit, "高度", 49, {}, 0, 100},
    {1263, K::Combo, "位置", 50, kAlignments},
    {1265, K::Combo, "字体", 51, kFonts},
    {1082, K::TextEdit, "页脚内容", 52},
};
// clang-format on

// Each group check and the controls it enables.
struct CheckGroup {
    int check;
    int controls[4];
};
// The page number group has three controls, and the 0 fills its fourth place; OnGroupCheck skips
// it.
constexpr CheckGroup kGroups[] = {
    {1258, {1047, 1078, 1048, 0}},
    {1260, {1080, 1125, 1049, 1079}},
    {1262, {1081, 1263, 1265, 1082}},
};

}  // namespace

// The dialog works on the settings inside the document, which must outlive it. The controls have
// to exist before OnInitDialog looks them up.
DlgPrintSet0::DlgPrintSet0(CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_pSettings(&doc.m_printSetup) {
    setWindowTitle(QStringLiteral("打印页面设置"));
    BuildControls();
    OnInitDialog();
}

// Some numbers, such as 1258 and 1047, also occur in the content dialog with other meanings. They
// do not clash, because the search covers only this dialog's children.
QCheckBox* DlgPrintSet0::Check(int id) const {
    return findChild<QCheckBox*>(QStringLiteral("check_%1").arg(id));
}
// Spin boxes share the edit_ prefix with text fields, but the search is also by type: asking for
// 1079, a text field, gives null.
QSpinBox* DlgPrintSet0::Spin(int id) const {
    return findChild<QSpinBox*>(QStringLiteral("edit_%1").arg(id));
}

void DlgPrintSet0::BuildControls() {
    auto* margins = new QGroupBox(QStringLiteral("页边距（单位：mm）"), this);
    auto* marginGrid = new QGridLayout(margins);
    AddSetting(*marginGrid, kPageSetupControls, 1057, 0, 0);
    AddSetting(*marginGrid, kPageSetupControls, 1058, 0, 2);
    AddSetting(*marginGrid, kPageSetupControls, 1059, 1, 0);
    AddSetting(*marginGrid, kPageSetupControls, 1060, 1, 2);
    AddSetting(*marginGrid, kPageSetupControls, 1245, 2, 0);
    AddSetting(*marginGrid, kPageSetupControls, 1251, 2, 2);

    // Builds one group box from a list of numbers, the check first. For {1258, 1047, 1078, 1048}
    // the check goes to row 0, 1047 to row 1 column 0, 1078 to row 1 column 2, and 1048 to row 2
    // column 0.
    const auto section = [this](std::initializer_list<int> ids) {
        auto* box = new QGroupBox(this);
        auto* grid = new QGridLayout(box);
        int row = 0, column = 0;
        for (int id : ids) {
            const bool check = FindSetting(kPageSetupControls, id).kind == SettingKind::Check;
            AddSetting(*grid, kPageSetupControls, id, row, column);
            // The group's check on a row of its own, then two controls a row.
            if (check || column == 2) {
                ++row;
                column = 0;
            } else {
                column = 2;
            }
        }
        return box;
    };
    QWidget* pageNumbers = section({1258, 1047, 1078, 1048});
    QWidget* header = section({1260, 1080, 1125, 1049, 1079});
    QWidget* footer = section({1262, 1081, 1263, 1265, 1082});

    auto* ok = DialogButton(1121, "确定", this);
    auto* cancel = DialogButton(1122, "取消", this);
    ok->setDefault(true);  // Enter confirms, Esc cancels
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The settings scroll on a screen shorter than they are; 确定 and 取消
    // stay in sight below them.
    auto* body = new QWidget;
    auto* boxes = new QVBoxLayout(body);
    boxes->setContentsMargins(0, 0, 0, 0);
    for (QWidget* box : {static_cast<QWidget*>(margins), pageNumbers, header, footer})
        boxes->addWidget(box);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(ScreenBoundScroller(body, kButtonRowAndFrame));
    whole->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &DlgPrintSet0::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &DlgPrintSet0::RestoreAndCancel);
    for (const CheckGroup& group : kGroups)
        connect(Check(group.check), &QCheckBox::clicked, this,
                [this, id = group.check] { OnGroupCheck(id); });
    connect(Spin(1078), &QSpinBox::valueChanged, this, &DlgPrintSet0::OnStartPageChange);
    // valueChanged also fires when code sets the value, not just on typing. The header is held to
    // the top margin (1057) and the footer below to the bottom one (1058).
    connect(Spin(1080), &QSpinBox::valueChanged, this,
            [this] { OnHeightChange(1080, 1057, msg::kHeaderTooHigh); });
    connect(Spin(1081), &QSpinBox::valueChanged, this,
            [this] { OnHeightChange(1081, 1058, msg::kFooterTooHigh); });
}

// The backup comes before AdoptPileRecord, so cancelling undoes that call's changes to the
// settings too. The controls must be filled before OnGroupCheck runs, because it starts by reading
// them all back into the settings.
void DlgPrintSet0::OnInitDialog() {
    m_backup = *m_pSettings;
    AdoptPileRecord(m_doc);
    SettingsToControls(*this, kPageSetupControls, *m_pSettings);
    for (const CheckGroup& group : kGroups) OnGroupCheck(group.check);
}

bool DlgPrintSet0::TakeControls() {
    return SettingsFromControls(*this, kPageSetupControls, *m_pSettings, m_doc.Port());
}

// Called on a click and once for each group at opening, since filling the checks does not emit
// clicked.
void DlgPrintSet0::OnGroupCheck(int checkId) {
    TakeControls();
    for (const CheckGroup& group : kGroups) {
        if (group.check != checkId) continue;
        const bool on = Check(checkId)->isChecked();
        for (int id : group.controls) {
            if (id == 0) continue;
            // The pattern catches a control together with its label, whatever its type. The
            // anchors keep the match to the whole name, so number 1080 cannot match a longer
            // number that contains it.
            for (QWidget* control : findChildren<QWidget*>(
                     QRegularExpression(QStringLiteral("^(combo|edit|label)_%1$").arg(id))))
                control->setEnabled(on);
        }
    }
}

void DlgPrintSet0::OnStartPageChange() {
    if (Spin(1078)->value() <= kLastPage) return;
    m_doc.Port().showMessage(msg::kStartPageRange);
    // Falls back to the number held in the settings; 1000 itself is still accepted.
    Spin(1078)->setValue(m_pSettings->firstPageNumber);
}

// A header (footer) may not be higher than the top (bottom) margin: the
// margin's value replaces a larger height as it is typed.
void DlgPrintSet0::OnHeightChange(int heightId, int marginId, std::string_view refusal) {
    QSpinBox* height = Spin(heightId);
    const int margin = Spin(marginId)->value();
    if (margin >= height->value()) return;
    m_doc.Port().showMessage(refusal);
    // This fires valueChanged and enters the handler again, which returns at once because the two
    // are now equal. With a margin of 15 and a height of 20, the message appears once and the
    // height becomes 15.
    height->setValue(margin);
}

void DlgPrintSet0::OnConfirm() {
    if (!TakeControls()) return;
    // This setting has no control here, so the user must choose it in the content dialog first;
    // until then OK does not close the window.
    if (m_pSettings->sectionsPerPage == 0) {
        m_doc.Port().showMessage(msg::kChooseSectionsPerPageFirst);
        return;
    }
    // No azimuth is passed, as this dialog does not edit one.
    CopyIntoPileRecords(m_doc, m_pSettings->instrumentModel, m_backup.instrumentModel);
    m_doc.Port().invalidateOutputView();
    m_doc.Port().refillOutputForm();
    accept();
}

void DlgPrintSet0::RestoreAndCancel() {
    *m_pSettings = m_backup;
    // The class name is needed: a plain reject() would lead to the override below and back here
    // without end.
    QDialog::reject();
}

void DlgPrintSet0::reject() { RestoreAndCancel(); }
