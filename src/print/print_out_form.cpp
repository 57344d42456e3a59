// The output form's header half: the report texts, recent lists and lock,
// the standard, print mode, strength and integrity lists, the dates, and
// the buttons.
#include "print/print_out_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <cstdio>

#include "dialogs/last_number_typed.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "print/dlg_table_head_custom.h"
#include "print/out_form_logic.h"
#include "print/print_view.h"

namespace {

constexpr int kCustomHeadMode = 5;  // the print mode of the head being edited
constexpr const char* kBuiltInModes[6] = {"通版格式",     "高铁格式",     "四川公路格式",
                                          "甘肃岳衡格式", "岚汐交通格式", "自定义模式"};
constexpr const char* kIntegrity[4] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};

QString Fixed(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return QString::fromLatin1(text);
}

QDate ToQDate(const CalendarDate& date) { return QDate(date.year, date.month, date.day); }

CalendarDate FromQDate(const QDate& date) {
    return {date.year(), date.month(), date.day(), date.isValid()};
}

// The header field of each recent-list combo.
std::string PileHeaderRecord::*const kTextFields[5] = {
    &PileHeaderRecord::m_strSite, &PileHeaderRecord::m_strUnit, &PileHeaderRecord::m_strPerson,
    &PileHeaderRecord::m_strClient, &PileHeaderRecord::m_strSupervisor};
std::string CVeltorDoc::*const kLockedTexts[5] = {
    &CVeltorDoc::m_strPerson1, &CVeltorDoc::m_strPerson2, &CVeltorDoc::m_strPerson3,
    &CVeltorDoc::m_strPerson4, &CVeltorDoc::m_strPerson5};

}  // namespace

// The number fields in the order they are checked, each with the header
// number it edits. The files, the pages and the reports hold the diameter
// in whole millimetres: a fraction typed there would be shown, printed and
// saved as different numbers.
const std::array<CPrintOutForm::NumberField, 5> CPrintOutForm::kNumberFields = {{
    {&CPrintOutForm::m_intervalLength, PileValue::PileLent, "桩长", "%.2f", false},
    {&CPrintOutForm::m_diameter, PileValue::Diameter, "设计桩径", "%.0f", true},
    {&CPrintOutForm::m_topLevel, PileValue::TopElevation, "桩顶标高", "%.2f", false},
    {&CPrintOutForm::m_bottomLevel, PileValue::BottomElevation, "桩底标高", "%.2f", false},
    {&CPrintOutForm::m_testedLength, PileValue::TestedLength, "检测长度", "%.2f", false},
}};

CPrintOutForm::CPrintOutForm(CVeltorDoc& doc, CPrintView* view, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view) {
    setObjectName(QStringLiteral("printOutForm"));
    BuildHeaderControls();
    BuildSectionRows();
}

void CPrintOutForm::BuildHeaderControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(4);
    int row = 0;
    const auto add = [&](const char* label, QWidget* control) {
        // Long entries (the standards) must not widen the docked bar.
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(8);
        }
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(control, row++, 1, 1, 2);
        control->installEventFilter(this);
    };
    static constexpr const char* kTextLabels[5] = {"工程名称", "检测单位", "检测人员", "委托单位",
                                                   "监理单位"};
    for (int k = 0; k < 5; ++k) {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->setMaxVisibleItems(10);
        m_textCombos[static_cast<size_t>(k)] = combo;
        add(kTextLabels[k], combo);
        connect(combo, &QComboBox::editTextChanged, this, [this] { OnHeaderFieldChange(); });
        connect(combo, &QComboBox::activated, this,
                [this, k](int index) { OnTextSelected(static_cast<TextCombo>(k), index); });
    }
    m_lock = new QCheckBox(QStringLiteral("锁定"));
    grid->addWidget(m_lock, row++, 1);
    connect(m_lock, &QCheckBox::clicked, this, &CPrintOutForm::OnLock);

    const auto edit = [&](const char* label, bool elevation) {
        auto* line = new QLineEdit;
        add(label, line);
        connect(line, &QLineEdit::textEdited, this,
                [this, elevation] { elevation ? OnElevationChange() : OnHeaderFieldChange(); });
        return line;
    };
    m_pileNo = edit("桩　号", false);
    m_pileType = edit("桩类型", true);
    m_intervalLength = edit("桩　长(m)", false);
    m_diameter = edit("设计桩径(mm)", false);
    m_topLevel = edit("桩顶标高(m)", true);
    m_bottomLevel = edit("桩底标高(m)", true);
    m_testedLength = edit("检测长度(m)", true);
    // A text beyond any float gives way to the field's last number, which
    // the pile then holds; still typed, so the roads that take the form's
    // values read it whole (a fraction in 设计桩径 stays refused).
    for (const NumberField& field : kNumberFields) {
        QLineEdit* line = this->*field.line;
        new LastNumberTyped(*line, [this, line](const QString&) {
            line->setModified(true);
            if (m_bFilling || !FileOpen()) return;
            TakeNumber(line);
            Changed();
        });
    }

    const auto list = [&](const char* label) {
        auto* combo = new QComboBox;
        add(label, combo);
        return combo;
    };
    m_strength = list("设计强度");
    connect(m_strength, &QComboBox::activated, this, [this] {
        if (!FileOpen()) return;
        m_doc.m_header.m_strStrength = toUtf8(m_strength->currentText());
        Changed();
    });
    const auto date = [&](const char* label, bool pour) {
        auto* picker = new QDateEdit;
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        picker->setCalendarPopup(true);
        add(label, picker);
        connect(picker, &QDateEdit::dateChanged, this, [this, pour] { OnDateChanged(pour); });
        return picker;
    };
    m_pourDate = date("灌注日期", true);
    m_testDate = date("检测日期", false);
    m_standard = list("检测标准");
    connect(m_standard, &QComboBox::activated, this, &CPrintOutForm::OnStandardSelected);
    m_printMode = list("打印模式");
    connect(m_printMode, &QComboBox::activated, this, [this] { OnHeaderFieldChange(); });
    m_integrity = list("完整性类别");
    connect(m_integrity, &QComboBox::activated, this, [this] {
        if (!FileOpen()) return;
        m_doc.m_header.m_strIntegrity = toUtf8(m_integrity->currentText());
        Changed();
    });

    m_customHead = new QPushButton(QStringLiteral("表头自定义"));
    m_customHead->setObjectName(QStringLiteral("customHead"));
    m_undoDefects = new QPushButton(QStringLiteral("撤销缺陷点"));
    grid->addWidget(m_customHead, row, 0);
    grid->addWidget(m_undoDefects, row++, 1, 1, 2);
    connect(m_customHead, &QPushButton::clicked, this, &CPrintOutForm::OnCustomHeader);
    connect(m_undoDefects, &QPushButton::clicked, this, &CPrintOutForm::OnUndoDefectPoints);

    m_displayMode = list("显示模式");
    connect(m_displayMode, &QComboBox::activated, this, &CPrintOutForm::OnDisplayModeSelected);
    m_displayChoice = new QComboBox;
    m_displayChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_displayChoice->setMinimumContentsLength(8);
    m_displayChoiceLabel = new QLabel(QStringLiteral("显示方式"));
    grid->addWidget(m_displayChoiceLabel, row, 0);
    grid->addWidget(m_displayChoice, row++, 1, 1, 2);
    connect(m_displayChoice, &QComboBox::activated, this, &CPrintOutForm::OnDisplayChoiceSelected);

    m_rowArea = new QWidget;
    m_rowArea->setObjectName(QStringLiteral("sectionRows"));
    grid->addWidget(m_rowArea, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
}

bool CPrintOutForm::FileOpen() const { return m_doc.m_nCurSection >= 0; }

// What the form writes is stored with the pile: closing must ask to save.
void CPrintOutForm::Changed() { m_doc.SetModifiedFlag(true); }

std::string CPrintOutForm::ShortDateText(const std::string& text, bool& parsed) {
    const std::optional<CalendarDate> date = outform::ParseHeaderDate(text);
    parsed = date.has_value();
    return parsed ? outform::FormatDateText(*date) : text;
}

void CPrintOutForm::FillPrintModes() {
    const QSignalBlocker blocker(m_printMode);
    m_printMode->clear();
    for (const char* mode : kBuiltInModes) m_printMode->addItem(QString::fromUtf8(mode));
    for (const SelfDefineHead& head : m_doc.m_savedHeads)
        m_printMode->addItem(toQt(head.m_strName));
    m_printMode->setCurrentIndex(m_doc.m_nPrintMode);
    m_customHead->setEnabled(m_doc.m_nPrintMode == kCustomHeadMode);
}

void CPrintOutForm::OnInitialUpdate() {
    m_bFilling = true;
    {
        const QSignalBlocker strength(m_strength), integrity(m_integrity), standard(m_standard);
        m_strength->clear();
        for (int grade = 10; grade <= 80; grade += 5)
            m_strength->addItem(QStringLiteral("C%1").arg(grade));
        m_integrity->clear();
        for (const char* klass : kIntegrity) m_integrity->addItem(QString::fromUtf8(klass));
        m_standard->clear();
        for (std::string_view item : outform::kStandardItems) m_standard->addItem(toQt(item));
    }
    m_doc.m_savedHeads.clear();
    m_doc.LoadSelfDefineHeads();
    // A mode beyond the list (a negative one too) falls back to the first.
    const unsigned modes = 5u + static_cast<unsigned>(m_doc.m_savedHeads.size());
    if (static_cast<unsigned>(m_doc.m_nPrintMode) > modes) m_doc.m_nPrintMode = 0;
    FillPrintModes();
    ResetSectionRows();
    EnablePileFields(FileOpen());
    if (FileOpen())
        FillHeaderFields();
    else
        ClearHeaderFields();
    if (!analysisOutput || analysisOutput()) FillDisplayChoices();
    m_bFilling = false;
    m_doc.SetStandard(m_doc.m_header.m_nStandard);
}

void CPrintOutForm::FillHeaderFields() {
    PileHeaderRecord& header = m_doc.m_header;
    const auto select = [](QComboBox* combo, const std::string& text) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(combo->findText(toQt(text), Qt::MatchFixedString));
    };
    select(m_strength, header.m_strStrength);
    select(m_integrity, header.m_strIntegrity);
    SelectStandardItem(outform::ItemOfStandard(header.m_nStandard));

    for (size_t k = 0; k < 5; ++k) {
        QComboBox* combo = m_textCombos[k];
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const std::string& text : m_doc.m_recentTexts[k]) combo->addItem(toQt(text));
        // A locked text is what the form shows for any pile: a file
        // without a place for it gives it back so too.
        if (m_doc.m_bHeadLocked)
            header.*kTextFields[k] = m_doc.m_unkeptBaseline.*kTextFields[k] =
                m_doc.*kLockedTexts[k];
        combo->setEditText(toQt(header.*kTextFields[k]));
    }
    ApplyLockState(m_doc.m_bHeadLocked);

    const auto set = [](QLineEdit* line, const QString& text) {
        const QSignalBlocker blocker(line);
        line->setText(text);
    };
    set(m_pileNo, toQt(header.m_strPileNo));
    set(m_pileType, toQt(header.m_strPileType));

    // Dates: a text that parses is written back in its short form; one that
    // does not stays as it is (the picker then shows today).
    const auto loadDate = [](QDateEdit* picker, std::string& text) {
        bool parsed = false;
        const std::string shortText = ShortDateText(text, parsed);
        const QSignalBlocker blocker(picker);
        picker->setDate(parsed ? ToQDate(*outform::ParseHeaderDate(text)) : QDate::currentDate());
        text = shortText;
    };
    loadDate(m_testDate, header.m_strDate);
    m_strTestDate = header.m_strDate;
    loadDate(m_pourDate, header.m_strPourDate);
    // A file without a place for a date gives back what the form showed.
    for (std::string* date : {&m_doc.m_unkeptBaseline.m_strDate,
                              &m_doc.m_unkeptBaseline.m_strPourDate}) {
        bool parsed = false;
        *date = ShortDateText(*date, parsed);
    }

    const CSamList* section = m_doc.m_pSections[static_cast<size_t>(m_doc.m_nCurSection)].get();
    // The test depth is where the analysed range starts. The pile length
    // stays: a file keeps no point below it, and the range may start above
    // the deepest point. A tested length the pile holds none of (-1: raw
    // files carry none) is only shown worked out (ShownHeader): written
    // here, it would count as one somebody gave, which a grid correction
    // raises and a save names.
    if (const CSamNode* start = section ? section->GetNode(section->m_nFirstPoint) : nullptr)
        header.m_fTestDepth = start->m_fSourDepth;
    for (std::size_t k = 0; k < kNumberFields.size(); ++k) ShowNumber(k);
    KeepNumbers(nullptr);
}

void CPrintOutForm::EnablePileFields(bool open) {
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_lock, m_pileNo, m_pileType, m_intervalLength, m_diameter, m_topLevel, m_bottomLevel,
             m_testedLength, m_strength, m_pourDate, m_testDate, m_integrity, m_undoDefects})
        field->setEnabled(open);
    for (QComboBox* combo : m_textCombos) combo->setEnabled(open);
}

void CPrintOutForm::ClearHeaderFields() {
    for (QComboBox* combo : {m_strength, m_integrity}) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
    }
    for (QComboBox* combo : m_textCombos) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->clearEditText();
    }
    // Emptied as filled, not as typed (clear() would mark the text typed,
    // and the next pile's numbers would not replace it).
    for (QLineEdit* line : {m_pileNo, m_pileType, m_intervalLength, m_diameter, m_topLevel,
                            m_bottomLevel, m_testedLength}) {
        const QSignalBlocker blocker(line);
        line->setText(QString());
    }
    // As for a pile without dates: the pickers show today.
    for (QDateEdit* picker : {m_pourDate, m_testDate}) {
        const QSignalBlocker blocker(picker);
        picker->setDate(QDate::currentDate());
    }
    m_strTestDate.clear();
}

void CPrintOutForm::SelectStandardItem(int item) {
    const QSignalBlocker blocker(m_standard);
    m_standard->setCurrentIndex(item >= 0 && item < m_standard->count() ? item : -1);
}

void CPrintOutForm::ApplyLockState(bool locked) {
    const QSignalBlocker blocker(m_lock);
    m_lock->setChecked(locked);
    for (QComboBox* combo : m_textCombos) combo->setEnabled(!locked);
}

void CPrintOutForm::OnHeaderFieldChange() {
    if (m_bFilling || !FileOpen()) return;
    PileHeaderRecord& header = m_doc.m_header;
    for (size_t k = 0; k < 5; ++k) header.*kTextFields[k] = toUtf8(m_textCombos[k]->currentText());
    // The tested length is left as it stands: the other fields do not
    // change it, and it may have been typed.
    for (QLineEdit* line : {m_topLevel, m_bottomLevel, m_intervalLength}) TakeNumber(line);
    header.m_strPileNo = toUtf8(m_pileNo->text());
    m_doc.m_nPrintMode = m_printMode->currentIndex();
    m_customHead->setEnabled(m_doc.m_nPrintMode == kCustomHeadMode);
    TakeNumber(m_diameter);
    Changed();
}

void CPrintOutForm::OnElevationChange() {
    if (m_bFilling || !FileOpen()) return;
    PileHeaderRecord& header = m_doc.m_header;
    for (QLineEdit* line : {m_topLevel, m_bottomLevel, m_testedLength, m_intervalLength})
        TakeNumber(line);
    header.m_strPileType = toUtf8(m_pileType->text());
    Changed();
}

// While a number is being typed its field may hold no number ("", "-",
// "1,2,3", or "1.234" on its way to "1.234,5"): the pile then keeps the
// number it had when the field took the focus, and the roads that take the
// form's values refuse the text (CheckNumberFields).
void CPrintOutForm::TakeNumber(const QLineEdit* line) {
    for (std::size_t k = 0; k < kNumberFields.size(); ++k) {
        const NumberField& field = kNumberFields[k];
        // A field nobody typed in shows the pile's number (or the tested
        // length worked out for a pile holding none): nothing to take.
        if (this->*field.line != line || !line->isModified()) continue;
        const std::string text = toUtf8(line->text());
        const std::optional<float> typed = NumberWhileTyped(text, m_doc.Port());
        const bool taken =
            typed && outform::RefusalOfField(text, field.whole) == outform::FieldRefusal::None;
        m_doc.m_header.*pileValueNumber(field.value) = taken ? *typed : m_keptNumbers[k];
    }
}

void CPrintOutForm::KeepNumbers(const QObject* focused) {
    for (std::size_t k = 0; k < kNumberFields.size(); ++k)
        if (!focused || this->*kNumberFields[k].line == focused)
            m_keptNumbers[k] = m_doc.m_header.*pileValueNumber(kNumberFields[k].value);
}

void CPrintOutForm::ShowNumber(std::size_t k) {
    const NumberField& field = kNumberFields[k];
    QLineEdit* line = this->*field.line;
    if (line->isModified() &&
        outform::RefusalOfField(toUtf8(line->text()), field.whole) != outform::FieldRefusal::None)
        return;
    // Not blocked: the number shown is the field's last number
    // (LastNumberTyped), and setText emits no textEdited to write it back.
    line->setText(Fixed(field.format, m_doc.ShownHeader().*pileValueNumber(field.value)));
}

std::optional<CPrintOutForm::Refused> CPrintOutForm::FirstRefusedField() const {
    if (!FileOpen()) return std::nullopt;
    for (std::size_t k = 0; k < kNumberFields.size(); ++k) {
        const QLineEdit* line = this->*kNumberFields[k].line;
        // Only what was typed: a field the form filled shows the pile's number.
        if (!line->isModified()) continue;
        const outform::FieldRefusal why =
            outform::RefusalOfField(toUtf8(line->text()), kNumberFields[k].whole);
        if (why != outform::FieldRefusal::None) return Refused{k, why};
    }
    return std::nullopt;
}

void CPrintOutForm::FocusField(QLineEdit* line) {
    line->setFocus();
    line->selectAll();
}

bool CPrintOutForm::CheckNumberFields() {
    if (FileOpen() && !ApplyTypedSpacings()) return false;
    const std::optional<Refused> refused = FirstRefusedField();
    if (!refused) return true;
    const NumberField& field = kNumberFields[refused->field];
    m_doc.Port().showMessage(outform::RefusalMessage(field.caption, refused->why));
    FocusField(this->*field.line);
    return false;
}

bool CPrintOutForm::DropRefusedText() {
    if (FileOpen() && !ApplyTypedSpacings()) return false;
    while (const std::optional<Refused> refused = FirstRefusedField()) {
        const NumberField& field = kNumberFields[refused->field];
        QLineEdit* line = this->*field.line;
        const std::string question =
            outform::DropTextQuestion(field.caption, toUtf8(line->text()), refused->why);
        if (m_doc.Port().ask(question, PortButtons::YesNo) != PortAnswer::Yes) {
            FocusField(line);
            return false;
        }
        // The pile kept the field's last number while the text stood.
        line->setModified(false);
        ShowNumber(refused->field);
    }
    return true;
}

// The pile-top text as typed is kept in the settings file (veltor.ini), not
// with the pile, so it marks nothing modified; the number itself already
// went into the header while it was typed.
void CPrintOutForm::OnTopLevelEnter() {
    if (FileOpen()) m_doc.m_strSetting1 = toUtf8(m_topLevel->text());
}

void CPrintOutForm::OnTextSelected(TextCombo which, int index) {
    if (!FileOpen() || index < 0) return;
    m_doc.m_header.*kTextFields[which] = toUtf8(m_textCombos[which]->itemText(index));
    Changed();
}

void CPrintOutForm::OnStandardSelected(int index) {
    const int standard = outform::StandardOfItem(index);
    if (standard == 0) return;
    m_doc.SetStandard(standard);
    m_doc.RedrawActiveViews();
}

void CPrintOutForm::OnLock(bool checked) {
    for (QComboBox* combo : m_textCombos) combo->setEnabled(!checked);
    if (!FileOpen()) return;
    m_doc.m_bHeadLocked = checked;
    for (size_t k = 0; k < 5; ++k) {
        if (checked) {
            m_doc.*kLockedTexts[k] = toUtf8(m_textCombos[k]->currentText());
        } else {
            const QSignalBlocker blocker(m_textCombos[k]);
            m_textCombos[k]->setEditText(toQt(m_doc.m_header.*kTextFields[k]));
        }
    }
}

void CPrintOutForm::OnDateChanged(bool pour) {
    if (m_bFilling || !FileOpen()) return;
    const std::string text =
        outform::FormatDateText(FromQDate((pour ? m_pourDate : m_testDate)->date()));
    if (pour) {
        m_doc.m_header.m_strPourDate = text;
    } else {
        m_doc.m_header.m_strDate = text;
        m_strTestDate = text;
    }
    Changed();
}

// The head editor on a copy of the pile's header; OK makes its ticked cells
// the head the pages draw.
void CPrintOutForm::OnCustomHeader() {
    CDLGTableHeadCustom dialog(m_doc, m_doc.ShownHeader(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_doc.m_headCaptions = dialog.ItemCaptions();
    m_doc.m_headValues = dialog.ItemValues();
    m_doc.m_headLayout = dialog.Layout();
    FillPrintModes();
}

void CPrintOutForm::OnUndoDefectPoints() {
    if (!FileOpen()) return;
    for (const auto& section : m_doc.m_pSections)
        if (section) std::fill(std::begin(section->m_fDefect), std::end(section->m_fDefect), -1.0f);
    if (m_view) m_view->ClearDefectMarks();
    Changed();
    m_doc.UpdateActiveViews();
}

void CPrintOutForm::OnReturnToMain() {
    // Without a pile the emptied fields hold nothing to keep.
    const bool open = FileOpen();
    if (open) m_doc.m_header.m_strDate = m_strTestDate;
    if (returnToMainMode) returnToMainMode();
    if (!open) return;
    for (size_t k = 0; k < 5; ++k)
        outform::PushRecent(m_doc.m_recentTexts[k], toUtf8(m_textCombos[k]->currentText()));
}

bool CPrintOutForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A control's tooltip is its own text.
        QString text;
        if (const auto* line = qobject_cast<QLineEdit*>(watched))
            text = line->text();
        else if (const auto* combo = qobject_cast<QComboBox*>(watched))
            text = combo->currentText();
        else if (const auto* picker = qobject_cast<QDateEdit*>(watched))
            text = picker->text();
        if (!text.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text.left(79));
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && FileOpen()) KeepNumbers(watched);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_topLevel) {
                OnTopLevelEnter();
                return true;  // consumed
            }
            for (int row = 0; row < 18; ++row)
                if (watched == m_rows[static_cast<size_t>(row)].spacing) ApplySpacing(row);
        }
    }
    // A spacing row typed into applies its number when left, as at Enter;
    // not when the focus goes to a message box or another window.
    if (event->type() == QEvent::FocusOut && FileOpen()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool withinWindow =
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        for (int row = 0; row < 18 && withinWindow; ++row) {
            const QLineEdit* spacing = m_rows[static_cast<size_t>(row)].spacing;
            if (watched == spacing && spacing->isModified()) ApplySpacing(row);
        }
    }
    return QWidget::eventFilter(watched, event);
}
