/*
 * Shows the current section in a column of edits, a tube map and display fields, and hands what
 * the user enters to the document. Refresh asks the document for the panel's contents and Refill
 * copies them into the edits and the map's state. One event filter watches the edits: it turns
 * input away from the display fields, and passes Enter, or leaving a changed number field, to
 * OnEnter, which calls the document method for that edit. Apart from the pile number and a refused
 * spacing, these entries end in Refresh, so the panel shows what the document holds instead of
 * what was typed.
 */
#include "views/section_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/numbers.h"
#include "views/section_map.h"

namespace {

constexpr int kMapHeight = 130;  // px

// The section combo: its drop-down opens the section choice instead of a
// list, so the list never shows.
class ChoiceCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set in the form's constructor; while it is unset, opening the drop-down does nothing.
    std::function<void()> dropped;
    void showPopup() override {
        if (dropped) dropped();
    }
};

// The enumerators run from 0 without gaps, so each is its own index in m_fields: Distance is 4,
// and Count, 20, is the array's size.
std::size_t slot(PanelField field) { return static_cast<std::size_t>(field); }

// The type is tested before the cast because the filter passes events of many kinds. Key_Return is
// the main key, Key_Enter the one on the keypad.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The focus going on to another control, not to a popup, a message box or
// another window.
bool isLeftWithinWindow(const QEvent* event) {
    // The cast holds only for focus events; the caller tests for FocusOut first.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Qt sends ShortcutOverride before it fires a shortcut, and a widget that accepts it keeps the key
// for itself. The event is a QKeyEvent, so the cast holds.
bool isUndoOrRedo(const QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

}  // namespace

// The controls start without a parent and get one when BuildLayout puts them into the group boxes.
// The order matters: m_fields must be filled before BuildLayout places them, and Refresh comes
// last because it writes into the finished controls.
CSectionForm::CSectionForm(CVeltorDoc& doc, QWidget* parent)
    : QScrollArea(parent),
      m_doc(doc),
      m_map(new CSectionMap),
      m_section(new ChoiceCombo),
      m_spacing(new QLineEdit),
      m_pileNo(new QLineEdit),
      m_testDepth(new QLineEdit),
      m_depthCorr(new QLineEdit),
      m_lift(new QPushButton(QStringLiteral("提升误差修正"))),
      m_verdict(new QLabel) {
    setObjectName(QStringLiteral("sectionForm"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QLineEdit*& field : m_fields) field = DisplayEdit();

    // Must come before lineEdit() is used below, which is null while the combo is not editable.
    m_section->setEditable(true);
    m_section->setInsertPolicy(QComboBox::NoInsert);
    m_section->setObjectName(QStringLiteral("sectionChoice"));
    static_cast<ChoiceCombo*>(m_section)->dropped = [this] { OnSectionDropDown(); };
    for (QObject* edit : {static_cast<QObject*>(m_section->lineEdit()),
                          static_cast<QObject*>(m_spacing), static_cast<QObject*>(m_pileNo),
                          static_cast<QObject*>(m_testDepth), static_cast<QObject*>(m_depthCorr)})
        edit->installEventFilter(this);
    connect(m_lift, &QPushButton::clicked, this, [this] { OnLiftErrorCorrect(); });
    m_map->setFixedHeight(kMapHeight);
    BuildLayout();
    Refresh();
}

// A field other windows fill: no caret, no typing.
QLineEdit* CSectionForm::DisplayEdit() {
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->installEventFilter(this);
    return edit;
}

// Each PanelField has to be placed here by hand. An enumerator added without a place would get an
// edit from DisplayEdit that has no parent and never appears.
void CSectionForm::BuildLayout() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    // A group of rows, each row label/control pairs.
    using Pair = std::pair<const char*, QWidget*>;
    // The grid has four columns and a pair takes two: the first at 0 and 1, the second at 2 and 3.
    // The control of a pair alone in its row spans columns 1 to 3, and one without a label spans
    // all four. The grid is returned so that the caller can add more rows.
    auto group = [&](const char* title, std::initializer_list<std::initializer_list<Pair>> rows) {
        auto* box = new QGroupBox(QString::fromUtf8(title));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(3);
        int row = 0;
        for (const auto& pairs : rows) {
            int col = 0;
            const bool alone = pairs.size() == 1;
            for (const auto& [label, widget] : pairs) {
                if (label) grid->addWidget(new QLabel(QString::fromUtf8(label)), row, col);
                if (label)
                    grid->addWidget(widget, row, col + 1, 1, alone ? 3 : 1);
                else
                    grid->addWidget(widget, row, col, 1, 4);
                col += 2;
            }
            ++row;
        }
        column->addWidget(box);
        return grid;
    };
    auto field = [this](PanelField f) -> QWidget* { return m_fields[slot(f)]; };

    QGridLayout* info = group(
        "剖面信息", {{{"剖面号", m_section}}, {{"跨距(mm)", m_spacing}}, {{"桩号", m_pileNo}}});
    // The three pairs above fill rows 0 to 2, so the map goes into row 3.
    info->addWidget(m_map, 3, 0, 1, 4);
    group("深度修正",
          {{{"测试深度(m)", m_testDepth}}, {{"深度修正(m)", m_depthCorr}}, {{nullptr, m_lift}}});
    group("检测值", {{{"H:", field(PanelField::Depth)}, {"T:", field(PanelField::Time)}},
                     {{"A:", field(PanelField::Amplitude)}, {"V:", field(PanelField::Velocity)}},
                     {{"跨距", field(PanelField::Distance)}}});
    group("曲线光标数据",
          {{{"深度", field(PanelField::CurveDepth)}, {"声时", field(PanelField::CurveTime)}},
           {{"PSD", field(PanelField::CurvePsd)}, {"声速", field(PanelField::CurveVelocity)}},
           {{"波幅", field(PanelField::CurveAmplitude)},
            {"主频", field(PanelField::CurveFrequency)}}});
    group("声幅", {{{"平均值:", field(PanelField::AmpMean)}},
                   {{"临界值:", field(PanelField::AmpCritical)}},
                   {{"标准差:", field(PanelField::AmpStdDev)}}});
    group("声速", {{{"平均值:", field(PanelField::SpeedMean)}},
                   {{"临界值:", field(PanelField::SpeedCritical)}},
                   {{"标准差:", field(PanelField::SpeedStdDev)}}});
    m_verdict->setWordWrap(true);
    m_verdict->setObjectName(QStringLiteral("verdictNote"));
    m_verdict->hide();
    column->addWidget(m_verdict);
    // The untitled group: three short pairs on one row.
    auto* spacing = new QGroupBox;
    auto* line = new QGridLayout(spacing);
    line->setContentsMargins(4, 4, 4, 4);
    line->setHorizontalSpacing(3);
    int col = 0;
    for (const auto& [label, f] :
         {std::pair{"S:", PanelField::PointSpacing}, std::pair{"D:", PanelField::PointSpacingAgain},
          std::pair{"H0:", PanelField::HeightDiff}}) {
        line->addWidget(new QLabel(QString::fromUtf8(label)), 0, col++);
        line->addWidget(m_fields[slot(f)], 0, col++);
    }
    column->addWidget(spacing);
    column->addStretch(1);
    setWidget(content);
}

// at() throws for Count or anything beyond it; SetField and Field go through here and share that
// check.
QLineEdit* CSectionForm::FieldEdit(PanelField field) const { return m_fields.at(slot(field)); }

void CSectionForm::SetField(PanelField field, const QString& text) {
    FieldEdit(field)->setText(text);
}

QString CSectionForm::Field(PanelField field) const { return FieldEdit(field)->text(); }

void CSectionForm::SetVerdictNote(const QString& text) {
    m_verdict->setText(text);
    m_verdict->setVisible(!text.isEmpty());
}

QString CSectionForm::VerdictNote() const { return m_verdict->text(); }

void CSectionForm::EnableDepthEdits(bool enable) {
    for (QWidget* widget : {static_cast<QWidget*>(m_testDepth), static_cast<QWidget*>(m_depthCorr),
                            static_cast<QWidget*>(m_lift)})
        widget->setEnabled(enable);
}

// setText also resets an edit's modified flag, and eventFilter relies on that: a refilled field
// counts as untouched, so leaving it applies nothing and undo belongs to the document. The display
// fields are not written here.
void CSectionForm::Refill(const SectionPanelData& data) {
    m_section->clear();
    // The limit goes first, or a longer name would be cut to the previous section's limit.
    m_section->lineEdit()->setMaxLength(data.sectionTextLimit);
    m_section->setEditText(toQt(data.sectionText));
    m_spacing->setText(toQt(data.spacingText));
    m_pileNo->setText(toQt(data.pileNoText));
    m_testDepth->setText(toQt(data.testDepthText));
    m_depthCorr->setText(toQt(data.depthCorrectionText));
    // Converts metres to whole millimetres. The small addend keeps a float just under a whole
    // millimetre from being truncated to the one below: 0.95 gives 950.05 and so 950. Without a
    // current section, or with an empty slot, the former value stays.
    if (const CSamList* section =
            m_doc.m_nCurSection >= 0
                ? m_doc.m_pSections[static_cast<std::size_t>(m_doc.m_nCurSection)].get()
                : nullptr)
        m_nSpacingMm = static_cast<int>((section->m_fSpacing + 0.00005f) * 1000.0f);

    SectionMapState& map = m_map->State();
    map.layout = m_doc.m_nPileShape;
    map.startAngle = data.azimuth;
    if (data.measureMode) map.mode = *data.measureMode;
    // Resizes and clears the pair flags, so it has to run before either highlight below.
    map.SetTubeCount(data.tubeCount);
    const auto flag = static_cast<std::size_t>(data.highlightFlag);
    if (data.highlightFlag >= 0 && flag < map.pairFlags.size()) map.pairFlags[flag] = 1;
    // Clears the flags again before lighting its pair, so a slot given here overrides
    // highlightFlag.
    if (data.ctSlot >= 0) map.HighlightCtSection(data.ctSlot);
    // State() hands out a plain reference and the widget does not notice the change, so the
    // repaint is asked for here.
    m_map->update();
}

void CSectionForm::Refresh() {
    SectionPanelData data;
    if (m_doc.SectionPanelContents(data)) {
        Refill(data);
        return;
    }
    m_section->clear();
    m_section->setEditText(QString());
    for (QLineEdit* edit : {m_spacing, m_pileNo, m_testDepth, m_depthCorr}) edit->clear();
    for (QLineEdit* edit : m_fields) edit->clear();
    SetVerdictNote(QString());
}

// Returning true ends the event here; false lets the edit handle it as usual.
bool CSectionForm::eventFilter(QObject* watched, QEvent* event) {
    // The display fields neither keep a caret nor take keys.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->isReadOnly()) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) return true;
        if (event->type() == QEvent::FocusIn) {
            edit->clearFocus();
            return true;
        }
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Once Enter has applied a field's value, undo and redo are the
    // document's (the window's shortcuts); while it is being typed, the
    // field's own.
    if (edit && isUndoOrRedo(event) && !edit->isModified()) {
        // An ignored override leaves the key to the window's shortcut, and returning true keeps
        // the edit's own handler from claiming it.
        event->ignore();
        return true;
    }
    if (isEnter(event) && m_doc.m_nCurSection >= 0) {
        const bool applied = OnEnter(watched);
        // Needed for the pile number above all: OnEnter does not rewrite that edit, so its
        // modified flag would otherwise stay set.
        if (applied && edit) edit->setModified(false);
        return applied;
    }
    // Leaving a number field typed into reads it as Enter does: the pile
    // takes the number, or a message names what is wrong and the pile's value
    // comes back. The field never shows a number the pile does not hold. A
    // refused field takes the focus back, as it keeps it after Enter, so that
    // what the user types next goes to it and not into the field they went
    // to; once the move away has ended, or the field would lose its caret
    // and selection to its own handling of the leave.
    if (event->type() == QEvent::FocusOut && isLeftWithinWindow(event) && edit &&
        edit->isModified() && isNumberField(edit) && m_doc.m_nCurSection >= 0) {
        if (OnEnter(watched)) {
            edit->setModified(false);
        } else {
            // With the edit as context object, the queued call is dropped if the edit is destroyed
            // first.
            QMetaObject::invokeMethod(
                edit,
                [edit] {
                    edit->setFocus(Qt::OtherFocusReason);
                    edit->selectAll();
                },
                Qt::QueuedConnection);
        }
    }
    // The edit still gets its FocusOut this way, and the base class sees the events of the content
    // widget, which it watches through this same filter.
    return QScrollArea::eventFilter(watched, event);
}

// The section name and pile number are left out, so leaving them applies nothing; they wait for
// Enter.
bool CSectionForm::isNumberField(const QLineEdit* edit) const {
    return edit == m_spacing || edit == m_testDepth || edit == m_depthCorr;
}

bool CSectionForm::OnEnter(QObject* edit) {
    if (edit == m_testDepth) {
        // Refresh runs for a refused value too, which puts the document's own depth back into the
        // edit.
        const bool accepted = m_doc.OnEnterTestDepth(toUtf8(m_testDepth->text()));
        Refresh();
        return accepted;
    }
    if (edit == m_depthCorr) {
        const bool accepted = m_doc.OnEnterDepthCorrection(toUtf8(m_depthCorr->text()));
        Refresh();
        return accepted;
    }
    if (edit == m_spacing) {
        // Kept before Refresh overwrites the edit, because the distance field below shows the
        // number as typed: 950 becomes "950mm".
        const QString typed = m_spacing->text();
        if (!m_doc.SetSectionSpacing(toUtf8(typed))) {
            m_spacing->setText(QString::number(m_nSpacingMm));
            return false;
        }
        Refresh();
        // Has to follow Refresh, which empties the display fields when the document has no
        // contents for the panel.
        SetField(PanelField::Distance, typed + QStringLiteral("mm"));
        return true;
    }
    if (edit == m_pileNo) {
        m_doc.SetPileNumber(toUtf8(m_pileNo->text()));
        return true;
    }
    if (edit == m_section->lineEdit()) {
        m_doc.RenameSectionTubes(toUtf8(m_section->currentText()));
        Refresh();
        return true;
    }
    return false;
}

void CSectionForm::OnSectionDropDown() {
    if (m_doc.m_nCurSection < 0) return;
    // Without a provider this counts as a cancelled choice. Refresh runs after a cancel as well,
    // so a half-typed name gives way to the current section's.
    const int chosen = chooseSection ? chooseSection() : -1;
    if (chosen >= 0) m_doc.ChooseSection(chosen);
    Refresh();
}

void CSectionForm::OnLiftErrorCorrect() {
    m_doc.OnLiftErrorCorrect();
    Refresh();
}
