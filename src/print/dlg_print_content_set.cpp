/*
 * Edits what a report page holds, working straight on the document's print settings instead of a
 * copy. One table ties each control's number to its kind, label and setting; the building of the
 * window and the transfers between controls and settings both run over it. The window is built
 * first, then the settings are backed up, shown in the controls and put through the curve slot
 * rules. While it is open, some handlers store a change at once, and OK reads the controls again.
 * OK makes its checks before it copies into the pile records; cancelling writes the backup over
 * the settings.
 */
#include "print/dlg_print_content_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <string>

#include "dialogs/dialog_common.h"
#include "dialogs/live_number_field.h"
#include "dialogs/screen_fit.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/instrument_model.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "print/dialog_support.h"
#include "print/pile_record_copy.h"
#include "print/settings_controls.h"
#include "views/section_map.h"

namespace {

using K = SettingKind;

// The order must match CurveKind below: a combo's index is compared with those values and becomes
// the slot's kind. F-H曲线, the fourth entry, has index 3 and so is kFrequency.
constexpr std::string_view kCurveKinds = "V-H曲线|A-H曲线|PSD曲线|F-H曲线";
enum CurveKind { kVelocity = 0, kAmplitude = 1, kPsd = 2, kFrequency = 3 };

// clang-format off
constexpr SettingControl kControls[] = {
    {1287, K::Check, "曲线图", 25},
    {1256, K::Check, "波列图", 24},
    {1300, K::Check, "灰度图", 27},
    {1255, K::Check, "数据表", 23},
    {1258, K::Check, "波列数据表", 26},
    {1331, K::Check, "管位图", 59},
    {1257, K::Check, "最下端深度", 53},
    {1266, K::Check, "缺陷栏", 54},
    {1267, K::Check, "临界线虚线", 55},
    {1371, K::Check, "最小值", 57},
    {1269, K::Check, "离差值", 58},
    {1333, K::Check, "打印PSD的最大值", 61},
    {1336, K::Check, "打印系统延迟时间", 62},
    {1332, K::Check, "打印管斜修正前曲线", 60},
    {1219, K::Check, "", 0},
    {1220, K::Check, "", 3},
    {1221, K::Check, "", 6},
    {1222, K::Combo, "", 1, kCurveKinds},
    {1223, K::Combo, "", 4, kCurveKinds},
    {1224, K::Combo, "", 7, kCurveKinds},
    {1054, K::IntEdit, "线宽", 2},
    {1055, K::IntEdit, "线宽", 5},
    {1056, K::IntEdit, "线宽", 8},
    {1041, K::Combo, "每页深度", 30, "整桩打印|20米/页|30米/页"},
    {1246, K::IntEdit, "波列图线宽", 31},
    {1044, K::Combo, "灰度清晰度", 64, "0|1|2|3|4|5|6|7|8"},
    {1335, K::Check, "波列图中打印声时线", 28},
    {1065, K::IntEdit, "数表分组", 32},
    {1066, K::IntEdit, "每组行数", 33},
    {1067, K::IntEdit, "每页行数", 34},
    {1268, K::Check, "统计表头", 56},
    {1334, K::Check, "Word报告可编辑", 29},
    {1042, K::TextCombo, "仪器型号", 37},
    {1043, K::Combo, "报告移距", 38, "不抽样|一点抽样|两点抽样"},
    {1046, K::Combo, "每页剖面数", 35, "请选择|1剖面/页|2剖面/页|3剖面/页|4剖面/页|6剖面/页"},
    {1047, K::Combo, "图片格式", 36, "BMP|EMF"},
    {1225, K::IntEdit, "边框", 9},
    {1226, K::IntEdit, "网格", 10},
    {1252, K::Combo, "桩型", 17, "圆桩|方桩|椭圆桩|直槽段|转角槽段"},
    {1053, K::Combo, "测管数目", 18},
    {1062, K::FloatEdit, "方位角", 19},
    {1253, K::Combo, "管符", 20, "123|ABC|abc"},
    {1254, K::Combo, "排列方向", 65, "顺时针|逆时针"},
    {1247, K::TextEdit, "方向标注上", 21},
    {1061, K::TextEdit, "方向标注下", 22},
};
// clang-format on

constexpr int kSlotChecks[3] = {1219, 1220, 1221};
constexpr int kSlotCombos[3] = {1222, 1223, 1224};
constexpr int kSlotWidths[3] = {1054, 1055, 1056};

// The models offered for each recognised model, that model first.
constexpr std::array<std::array<std::string_view, 4>, 4> kModelOrders = {{
    {"TKZ-MW5", "TKZ-MW6", "TKZ-MW7", "TKZ-MW8"},
    {"TKZ-MW6", "TKZ-MW5", "TKZ-MW7", "TKZ-MW8"},
    {"TKZ-MW7", "TKZ-MW8", "TKZ-MW6", "TKZ-MW5"},
    {"TKZ-MW8", "TKZ-MW7", "TKZ-MW6", "TKZ-MW5"},
}};

// Rows per page as typed: groups x rows per group (a field holding no whole
// number counts none).
long long TableRowsOf(const QLineEdit* groups, const QLineEdit* rows) {
    const int g = ParseWholeNumber(groups->text()).value_or(0);
    const int r = ParseWholeNumber(rows->text()).value_or(0);
    // Widened before the multiplication, so that two large typed numbers cannot overflow an int:
    // 100000 x 100000 does not fit in 32 bits.
    return static_cast<long long>(g) * r;
}

// Both ends are included: 30 and 60 pass, 29 and 61 do not. The focus handler and OK share this
// test, so they agree on the limits.
bool RowsAcceptable(long long rows) { return rows >= 30 && rows <= 60; }

}  // namespace

// m_pSettings points into the document, so the document must outlive the dialog, and an edit is in
// the live settings before OK. BuildControls has to run before OnInitDialog, which looks the
// controls up by name.
CDlgPrintContentSet::CDlgPrintContentSet(CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_pSettings(&doc.m_printSetup) {
    setWindowTitle(QStringLiteral("打印内容设置"));
    BuildControls();
    OnInitDialog();
    // The map follows the azimuth as it is typed; the text filled above is
    // the value before any typing.
    m_typedAzimuth = new LiveNumberField(
        *Edit(1062), doc.Port(), [this] { OnTubeMapChange(); },
        [](float degrees) {
            // The range is tested before the fraction, as in OnConfirm, so a number that fails
            // both is reported as out of range.
            if (IsBeyondAnyAngle(degrees)) return std::string(msg::kNumberOutOfRange);
            // The piles keep the azimuth in whole degrees: a fraction would be lost.
            if (!IsWholeDegrees(degrees)) return std::string(msg::kEnterInteger);
            return std::string();
        });
}

// Controls are found by object name, a prefix for the type plus the number. The search goes
// through nested widgets, so it still works after the group boxes move into the scrolled body. It
// gives null for a number that BuildControls did not place, and the callers use the result
// unchecked.
QCheckBox* CDlgPrintContentSet::Check(int id) const {
    return findChild<QCheckBox*>(QStringLiteral("check_%1").arg(id));
}
QComboBox* CDlgPrintContentSet::Combo(int id) const {
    return findChild<QComboBox*>(QStringLiteral("combo_%1").arg(id));
}
QLineEdit* CDlgPrintContentSet::Edit(int id) const {
    return findChild<QLineEdit*>(QStringLiteral("edit_%1").arg(id));
}

void CDlgPrintContentSet::BuildControls() {
    const auto group = [this](const char* title) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        return std::pair{box, new QGridLayout(box)};
    };

    auto [pages, pageGrid] = group("打印内容");
    int column = 0;
    // Neighbouring settings stand two grid columns apart: the five checks land in columns 0, 2, 4,
    // 6 and 8.
    for (int id : {1287, 1256, 1300, 1255, 1258})
        AddSetting(*pageGrid, kControls, id, 0, 2 * column++);

    auto [curves, curveGrid] = group("曲线图");
    // Each curve slot is a row spanning the box's four columns, with a small grid of its own, so
    // its check, combo and width are not held to the column widths of the options below. One slot
    // index serves all three kSlot arrays.
    for (int slot = 0; slot < 3; ++slot) {
        auto* row = new QHBoxLayout;
        curveGrid->addLayout(row, slot, 0, 1, 4);
        auto* line = new QGridLayout;
        row->addLayout(line);
        row->addStretch();
        AddSetting(*line, kControls, kSlotChecks[slot], 0, 0);
        AddSetting(*line, kControls, kSlotCombos[slot], 0, 1);
        AddSetting(*line, kControls, kSlotWidths[slot], 0, 2);
    }
    const int optionIds[] = {1257, 1266, 1267, 1371, 1269, 1333, 1336, 1332};
    // Two options a row, below the three slot rows: 1333, at i = 5, goes to row 3 + 5 / 2 = 5,
    // column 2.
    for (int i = 0; i < 8; ++i)
        AddSetting(*curveGrid, kControls, optionIds[i], 3 + i / 2, 2 * (i % 2));
    AddSetting(*curveGrid, kControls, 1046, 7, 0);
    AddSetting(*curveGrid, kControls, 1043, 7, 2);
    AddSetting(*curveGrid, kControls, 1225, 8, 0);
    AddSetting(*curveGrid, kControls, 1226, 8, 2);

    auto [waves, waveGrid] = group("波列图和灰度图");
    AddSetting(*waveGrid, kControls, 1041, 0, 0);
    AddSetting(*waveGrid, kControls, 1246, 0, 2);
    AddSetting(*waveGrid, kControls, 1044, 1, 0);
    AddSetting(*waveGrid, kControls, 1335, 1, 2);

    auto [table, tableGrid] = group("数据表");
    AddSetting(*tableGrid, kControls, 1065, 0, 0);
    AddSetting(*tableGrid, kControls, 1066, 0, 2);
    AddSetting(*tableGrid, kControls, 1067, 1, 0);
    // This field only shows the product of groups and rows, which OnTableRowsKillFocus writes into
    // it.
    Edit(1067)->setReadOnly(true);
    AddSetting(*tableGrid, kControls, 1268, 1, 2);

    auto [report, reportGrid] = group("报告");
    AddSetting(*reportGrid, kControls, 1042, 0, 0);
    AddSetting(*reportGrid, kControls, 1047, 0, 2);
    AddSetting(*reportGrid, kControls, 1334, 1, 0);

    auto [map, mapGrid] = group("管位图");
    AddSetting(*mapGrid, kControls, 1331, 0, 0);
    int row = 1;
    for (int id : {1252, 1053, 1062, 1253, 1254, 1247, 1061})
        AddSetting(*mapGrid, kControls, id, row++, 0);
    m_tubeMap = new CSectionMap(map);
    m_tubeMap->setObjectName(QStringLiteral("static_1285"));
    m_tubeMap->setFixedSize(180, 180);
    mapGrid->addWidget(m_tubeMap, row, 0, 1, 2, Qt::AlignHCenter);
    mapGrid->setRowStretch(row + 1, 1);

    m_decimationCombo = Combo(1043);

    auto* ok = DialogButton(1121, "确定", this);
    auto* cancel = DialogButton(1122, "取消", this);
    ok->setDefault(true);  // Enter confirms, Esc cancels
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* left = new QVBoxLayout;
    for (QWidget* box :
         {static_cast<QWidget*>(pages), static_cast<QWidget*>(curves), static_cast<QWidget*>(waves),
          static_cast<QWidget*>(table), static_cast<QWidget*>(report)})
        left->addWidget(box);
    // The settings scroll on a screen shorter than they are; 确定 and 取消
    // stay in sight below them.
    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left);
    columns->addWidget(map);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(ScreenBoundScroller(body, kButtonRowAndFrame));
    whole->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CDlgPrintContentSet::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &CDlgPrintContentSet::RestoreAndCancel);
    // clicked and activated come from the user only, not from setChecked or setCurrentIndex. The
    // handlers can therefore correct controls without calling themselves again, but whoever
    // changes a control in code must also call the handler it needs.
    for (int id : {1256, 1300})
        connect(Check(id), &QCheckBox::clicked, this, &CDlgPrintContentSet::OnWaveGroupCheck);
    connect(Check(1255), &QCheckBox::clicked, this, &CDlgPrintContentSet::OnDataTableCheck);
    connect(m_decimationCombo, &QComboBox::activated, this,
            &CDlgPrintContentSet::OnDecimationChange);
    for (int id : {1065, 1066}) OnFocusLeft(*Edit(id), [this] { OnTableRowsKillFocus(); });
    for (int id : {1053, 1252, 1253, 1254})
        connect(Combo(id), &QComboBox::activated, this, &CDlgPrintContentSet::OnTubeMapChange);
    connect(Edit(1062), &QLineEdit::textEdited, this, &CDlgPrintContentSet::OnTubeMapChange);
    for (int slot = 0; slot < 3; ++slot) {
        connect(Check(kSlotChecks[slot]), &QCheckBox::clicked, this,
                [this, slot] { OnCurveSlot(slot); });
        connect(Combo(kSlotCombos[slot]), &QComboBox::activated, this,
                &CDlgPrintContentSet::OnCurveKindChange);
    }
}

// Fills the combo so that the current model is the first entry, which lets OnInitDialog simply
// select index 0. It must run after AdoptPileRecord, since it reads the model from the settings.
void CDlgPrintContentSet::FillModelList() {
    QComboBox* models = Combo(1042);
    models->clear();
    const std::string shown = ShownInstrumentModel(m_pSettings->instrumentModel);
    int family = -1;
    // Each known model heads exactly one row of kModelOrders, so comparing the first entries is
    // enough to recognise it.
    for (int i = 0; i < 4; ++i)
        if (shown == kModelOrders[static_cast<size_t>(i)][0]) family = i;
    // A model the list does not know stays the record's model: it is offered
    // first, so that it reads back unchanged.
    if (family < 0) models->addItem(toQt(shown));
    // An unknown model is followed by the third row, giving five entries: the model itself, then
    // TKZ-MW7, TKZ-MW8, TKZ-MW6 and TKZ-MW5.
    for (std::string_view model : kModelOrders[static_cast<size_t>(family < 0 ? 2 : family)])
        models->addItem(toQt(model));
}

// Carries the settings over to the tube map and redraws it. `opening` is true for the first call
// only, which also works out the slant from the measured points; later calls come from
// OnTubeMapChange and leave the slant alone.
void CDlgPrintContentSet::SetUpTubeMap(bool opening) {
    const PrintSettings& s = *m_pSettings;
    SectionMapState& map = m_tubeMap->State();
    const bool fileOpen = m_doc.m_nCurSection != -1;
    // With no pile open there is no tube count or slant to show, so the map takes just the shape
    // at first.
    if (opening && !fileOpen) {
        map.layout = s.pileShape;
        m_tubeMap->update();
        return;
    }
    // tubeCountIndex is an addition to the header's count, not a count: with 3 tubes in the header
    // and index 1 the map shows 4.
    if (fileOpen) map.SetTubeCount(m_doc.m_header.m_nTubeCount + s.tubeCountIndex);
    if (opening) {
        // The slant of the first present section, from its first point with a wave.
        for (const auto& section : m_doc.m_pSections) {
            if (!section || !section->m_bHasData) continue;
            for (int i = 0; i < section->GetCount(); ++i) {
                const CSamNode* node = section->NodeAt(i);
                if (!node->HasWave()) continue;
                // Mode 0 means the m_fDestDepth end lies deeper, 1 that it lies shallower, and -1
                // that both are level. Depths of 10.0 and 10.5 for source and destination give 0.
                map.mode = node->m_fDestDepth > node->m_fSourDepth   ? 0
                           : node->m_fDestDepth < node->m_fSourDepth ? 1
                                                                     : -1;
                break;
            }
            // The search ends at the first section with data even if none of its points has a
            // wave; the map then keeps the mode it had.
            break;
        }
    }
    map.startAngle = WholeDegrees(s.azimuth);
    map.layout = s.pileShape;
    // The setting counts from 0 and the map from 1, so 0, 1 and 2 become 1, 2 and 3. For another
    // value the user gets a message and the map keeps its symbols.
    if (s.tubeSymbols >= 0 && s.tubeSymbols <= 2)
        map.symbolKind = s.tubeSymbols + 1;
    else
        m_doc.Port().showMessage(msg::kTubeSymbolsBad);
    // Setting 0 (顺时针) becomes 1 on the map and setting 1 (逆时针) becomes -1; another value leaves
    // the map's direction unchanged.
    if (s.numberingDirection == 0 || s.numberingDirection == 1)
        map.direction = s.numberingDirection == 0 ? 1 : -1;
    else
        m_doc.Port().showMessage(msg::kDirectionBad);
    m_tubeMap->update();
}

// The order matters here: back up, adopt the pile's record, fill the lists that have no fixed
// entries, show the settings, and only then read the controls back. Reading back earlier would
// overwrite the settings with controls not yet filled.
void CDlgPrintContentSet::OnInitDialog() {
    // Taken before AdoptPileRecord, so that cancelling also undoes whatever that call changes in
    // the settings.
    m_backup = *m_pSettings;
    AdoptPileRecord(m_doc);
    FillModelList();
    // The table gives this combo no entries, so it is filled before SettingsToControls selects
    // one; an index cannot be selected in an empty combo. A header count of 3 offers 3, 4 and 5.
    QComboBox* tubes = Combo(1053);
    for (int extra = 0; extra < 3; ++extra)
        tubes->addItem(toQt(platform::formatC("%2d", m_doc.m_header.m_nTubeCount + extra)));
    SetUpTubeMap(true);

    Check(1268)->setEnabled(m_pSettings->printDataTable != 0);

    SettingsToControls(*this, kControls, *m_pSettings);
    Combo(1042)->setCurrentIndex(0);
    // Filling the controls does not emit clicked, so the slot handlers are called by hand. They
    // enable the combos and widths and may untick a slot or change its curve; TakeControls then
    // stores the outcome.
    for (int slot = 0; slot < 3; ++slot) OnCurveSlot(slot);
    TakeControls();
    Combo(1041)->setEnabled(m_pSettings->printWaveTrain || m_pSettings->printGreyScale);
}

// Reads the whole table into the settings, not just the control that changed. A false result keeps
// OnConfirm from closing the dialog; the other callers ignore it.
bool CDlgPrintContentSet::TakeControls() {
    return SettingsFromControls(*this, kControls, *m_pSettings, m_doc.Port());
}

// A conflict returns before anything is written, so settings and combos stay as they were and the
// caller decides what to undo.
bool CDlgPrintContentSet::CheckCurveSlots() {
    std::array<int, 3> kinds{};
    int ticked = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const bool on = Check(kSlotChecks[slot])->isChecked();
        // An unticked slot counts as -1, which matches no curve. Slots 1 and 3 ticked, both on
        // V-H, give {0, -1, 0}, and the pair 0 and 2 is reported.
        kinds[static_cast<size_t>(slot)] = on ? Combo(kSlotCombos[slot])->currentIndex() : -1;
        ticked += on ? 1 : 0;
    }
    const auto shows = [&kinds](int kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (ticked >= 2) {
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = a + 1; b < 3; ++b)
                if (kinds[a] >= 0 && kinds[a] == kinds[b]) {
                    m_doc.Port().showMessage(msg::kSameCurves);
                    return true;
                }
        if (shows(kFrequency) && shows(kPsd)) {
            m_doc.Port().showMessage(msg::kFhWithPsd);
            return true;
        }
    }
    // Slots 1 and 2 are set back to their fixed curves even when unticked, so another choice made
    // in their combos does not last.
    m_pSettings->curveSlots[0].kind = kVelocity;
    m_pSettings->curveSlots[1].kind = kAmplitude;
    Combo(kSlotCombos[0])->setCurrentIndex(kVelocity);
    Combo(kSlotCombos[1])->setCurrentIndex(kAmplitude);
    QComboBox* third = Combo(kSlotCombos[2]);
    // The third slot may not repeat a curve reserved for the first two. This catches the case the
    // conflict test lets through: slot 3 ticked alone on V-H is moved to PSD.
    if (third->currentIndex() == kVelocity || third->currentIndex() == kAmplitude) {
        m_pSettings->curveSlots[2].kind = kPsd;
        third->setCurrentIndex(kPsd);
    }
    return false;
}

// A slot that conflicts is unticked and its state taken once more; a second
// conflict (between the other two slots) is left to their own handlers.
void CDlgPrintContentSet::OnCurveSlot(int slot) {
    QCheckBox* check = Check(kSlotChecks[slot]);
    const auto apply = [&] {
        const bool on = check->isChecked();
        m_pSettings->curveSlots[slot].shown = on ? 1 : 0;
        Combo(kSlotCombos[slot])->setEnabled(on);
        Edit(kSlotWidths[slot])->setEnabled(on);
    };
    apply();
    if (!CheckCurveSlots()) return;
    // setChecked does not emit clicked, so apply is run again to store the slot as hidden and
    // disable its combo and width.
    check->setChecked(false);
    apply();
    CheckCurveSlots();
}

// After a conflict the curves are put back but the ticks stay, unlike in OnCurveSlot, which
// unticks the slot.
void CDlgPrintContentSet::OnCurveKindChange() {
    if (!CheckCurveSlots()) return;
    Combo(kSlotCombos[0])->setCurrentIndex(kVelocity);
    Combo(kSlotCombos[1])->setCurrentIndex(kAmplitude);
    Combo(kSlotCombos[2])->setCurrentIndex(m_pSettings->curveSlots[2].kind);
}

// The product is shown even when it is outside the range, and the message does not hold the user
// in the field; OnConfirm does the refusing. 4 groups of 10 give 40 and pass, while 2 groups of 10
// give 20 and bring the message.
void CDlgPrintContentSet::OnTableRowsKillFocus() {
    const long long rows = TableRowsOf(Edit(1065), Edit(1066));
    if (!RowsAcceptable(rows)) m_doc.Port().showMessage(msg::kTableRowsRange);
    Edit(1067)->setText(QString::number(rows));
}

void CDlgPrintContentSet::OnDecimationChange() {
    TakeControls();
    const int step = m_decimationCombo->currentIndex();
    // The output view is redrawn at once only while it shows the analysis output. An index of -1,
    // meaning nothing selected, is passed over.
    if (!m_doc.Port().analysisOutputShown() || step < 0 || step > 2) return;
    m_pSettings->decimation = step;
    m_doc.Port().invalidateOutputView();
}

// Stores just the map's own settings instead of calling TakeControls, so a half-typed value in
// some other field is not read here.
void CDlgPrintContentSet::OnTubeMapChange() {
    PrintSettings& s = *m_pSettings;
    // A combo with nothing selected has index -1; the setting then keeps its value.
    const auto store = [](QComboBox* combo, int& word) {
        if (combo->currentIndex() >= 0) word = combo->currentIndex();
    };
    store(Combo(1053), s.tubeCountIndex);
    store(Combo(1253), s.tubeSymbols);
    store(Combo(1254), s.numberingDirection);
    store(Combo(1252), s.pileShape);
    // Taken while typed; OK refuses what is no whole angle.
    if (const auto azimuth = NumberWhileTyped(toUtf8(Edit(1062)->text()), m_doc.Port()))
        s.azimuth = *azimuth;
    SetUpTubeMap(false);
}

// The depth per page matters to the wave train and the grey scale alike, so its combo is enabled
// while either is ticked. The settings are taken first because the test reads them, not the
// checks.
void CDlgPrintContentSet::OnWaveGroupCheck() {
    TakeControls();
    Combo(1041)->setEnabled(m_pSettings->printWaveTrain || m_pSettings->printGreyScale);
}

// Reads the check itself, so the enabled state is right although the setting is stored only at the
// next TakeControls.
void CDlgPrintContentSet::OnDataTableCheck() { Check(1268)->setEnabled(Check(1255)->isChecked()); }

void CDlgPrintContentSet::OnConfirm() {
    // The typed azimuth is settled before the controls are read; if it is refused, TakeControls
    // does not run. Each refusal in this method leaves the dialog open, with the backup still
    // there for a later cancel.
    if (!m_typedAzimuth->Commit() || !TakeControls()) return;
    const PrintSettings& s = *m_pSettings;
    // Index 0 is the entry 请选择, which stands for no choice made.
    if (s.sectionsPerPage == 0) {
        m_doc.Port().showMessage(msg::kChooseSectionsPerPage);
        return;
    }
    if (!RowsAcceptable(static_cast<long long>(s.tableGroups) * s.groupRows)) {
        m_doc.Port().showMessage(msg::kTableRowsRange);
        return;
    }
    // An azimuth the dialog opened with that the piles cannot keep.
    if (!IsWholeDegrees(s.azimuth)) {
        if (IsBeyondAnyAngle(s.azimuth))
            m_doc.Port().showCaptionedMessage(msg::kNumberOutOfRange, msg::kErrorCaption);
        else
            m_doc.Port().showMessage(msg::kEnterInteger);
        Edit(1062)->setFocus();
        Edit(1062)->selectAll();
        return;
    }
    // The backup supplies the model from before the dialog opened, next to the chosen one. This
    // runs after the last check, so a refused OK leaves the pile records untouched.
    CopyIntoPileRecords(m_doc, s.instrumentModel, m_backup.instrumentModel,
                        WholeDegrees(s.azimuth));
    m_doc.Port().invalidateOutputView();
    m_doc.Port().refillOutputForm();
    accept();
}

void CDlgPrintContentSet::RestoreAndCancel() {
    *m_pSettings = m_backup;
    // Named with its class on purpose: a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

// Qt sends Esc and the window's close box through reject(), so overriding it gives them the same
// restore as the cancel button.
void CDlgPrintContentSet::reject() { RestoreAndCancel(); }
