/*
 * Edits a grid of captions and values and hands it to the document, as the current head or as a
 * named saved one. The constructor fills the catalogue lists, builds the widgets and then loads
 * them, and each step needs the one before. The widgets hold the working state: UpdateCellStates
 * copies the ticks into m_layout, and CollectTickedCells copies the ticked texts into the item
 * lists before they are stored. One floating line edit serves all labels, and a label click, OK
 * and save each close it first. Saved heads are found by position, so the combo must keep the
 * order of m_savedHeads.
 */
#include "print/dlg_table_head_custom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "print/dialog_support.h"
#include "print/dlg_sel_def_name.h"
#include "print/dlg_select_head.h"

namespace {

// Cell n has label 2013 + n, value 2001 + n and tick box 2030 + n in the object names. kFirstLabel
// is also the base of m_nEditedLabel.
constexpr int kFirstLabel = 2013;
constexpr int kFirstValue = 2001;
constexpr int kFirstTick = 2030;
constexpr int kCaptionEditId = 2025;
constexpr std::string_view kTickText = "选中1";

// ';' ends an item of the heads file and a caption's ':' starts its value.
bool Storable(const std::string& text, bool caption) {
    return text.find(';') == std::string::npos && (!caption || text.find(':') == std::string::npos);
}

// The validator blocks typed characters outside the pattern, but text set with setText is not held
// to it, so OnSaveMode checks with Storable again. The parent owns the validator.
QValidator* Refusing(const char* pattern, QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)),
                                           parent);
}

}  // namespace

CDLGTableHeadCustom::CDLGTableHeadCustom(CVeltorDoc& doc, PileHeaderRecord pile, QWidget* parent)
    : QDialog(parent), m_pile(std::move(pile)), m_doc(doc) {
    // Read from m_pile, because the parameter has already been moved from. Captions and values
    // share their index, which OnItemLabelClick and OnCaptionEditKillFocus rely on.
    const auto values =
        HeadCatalogueValues(m_pile, HeadValueStyle::Editor, doc.m_printSetup.instrumentModel);
    for (size_t k = 0; k < kHeadCatalogueCaptions.size(); ++k) {
        m_catalogCaptions.emplace_back(kHeadCatalogueCaptions[k]);
        m_catalogValues.push_back(values[k]);
    }
    m_itemCaptions = m_catalogCaptions;
    m_itemValues = m_catalogValues;
    setWindowTitle(QStringLiteral("表头自定义"));
    BuildControls();
    OnInitDialog();
}

void CDLGTableHeadCustom::BuildControls() {
    auto* cells = new QGridLayout;
    for (int n = 0; n < kHeadCells; ++n) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("label_%1").arg(kFirstLabel + n));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(90);
        label->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so eventFilter watches for the mouse press.
        label->installEventFilter(this);
        auto* value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("edit_%1").arg(kFirstValue + n));
        value->setValidator(Refusing("[^;]*", value));
        value->setMinimumWidth(140);
        auto* tick = new QCheckBox(toQt(kTickText), this);
        tick->setObjectName(QStringLiteral("check_%1").arg(kFirstTick + n));
        // clicked comes from the user only, not from setChecked. With toggled, LayoutToChecks
        // would set off UpdateCellStates after its first change, and the ticks not yet set would
        // overwrite the rest of m_layout.
        connect(tick, &QCheckBox::clicked, this, &CDLGTableHeadCustom::UpdateCellStates);
        // Each cell takes three grid columns: label, value and tick box. Cell 4 lands in row 1,
        // starting at grid column 3.
        const int row = n / kHeadColumns, column = 3 * (n % kHeadColumns);
        cells->addWidget(label, row, column);
        cells->addWidget(value, row, column + 1);
        cells->addWidget(tick, row, column + 2);
        m_labels[static_cast<size_t>(n)] = label;
        m_values[static_cast<size_t>(n)] = value;
        m_ticks[static_cast<size_t>(n)] = tick;
    }
    cells->setHorizontalSpacing(6);
    for (int column : {2, 5}) cells->setColumnMinimumWidth(column, 70);

    // This edit stays out of the layouts, since OnItemLabelClick places it by hand over the label
    // being changed.
    m_captionEdit = new QLineEdit(this);
    m_captionEdit->setObjectName(QStringLiteral("edit_%1").arg(kCaptionEditId));
    m_captionEdit->setValidator(Refusing("[^;:]*", m_captionEdit));
    m_captionEdit->hide();
    m_captionEdit->installEventFilter(this);

    m_savedHeads = new QComboBox(this);
    m_savedHeads->setObjectName(QStringLiteral("combo_1162"));
    m_savedHeads->setEditable(true);
    m_savedHeads->setMinimumWidth(160);
    m_deleteButton = DialogButton(1328, "删除", this);
    m_editButton = DialogButton(1329, "编辑", this);
    auto* save = DialogButton(100, "保存此表头模式", this);
    auto* ok = DialogButton(1, "确定", this);
    auto* cancel = DialogButton(2, "取消", this);
    ok->setDefault(true);

    auto* saved = new QHBoxLayout;
    saved->addWidget(m_savedHeads);
    saved->addWidget(m_deleteButton);
    saved->addWidget(m_editButton);
    saved->addStretch();
    saved->addWidget(save);
    saved->addWidget(ok);
    saved->addWidget(cancel);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(cells);
    whole->addSpacing(8);
    whole->addLayout(saved);

    connect(save, &QPushButton::clicked, this, &CDLGTableHeadCustom::OnSaveMode);
    connect(m_deleteButton, &QPushButton::clicked, this, &CDLGTableHeadCustom::OnDeleteMode);
    connect(m_editButton, &QPushButton::clicked, this, &CDLGTableHeadCustom::OnEditMode);
    connect(ok, &QPushButton::clicked, this, &CDLGTableHeadCustom::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDLGTableHeadCustom::OnInitDialog() {
    const size_t cells = kHeadCells;
    // The document's lists are used only when both cover all cells, because the loop below reads
    // every index. Otherwise the first catalogue entries fill the cells, all ticked, with the
    // row's tick count in the fourth place.
    if (m_doc.m_editCaptions.size() >= cells && m_doc.m_editValues.size() >= cells) {
        m_itemCaptions = m_doc.m_editCaptions;
        m_itemValues = m_doc.m_editValues;
        m_layout = m_doc.m_editLayout;
    } else {
        for (auto& row : m_layout) row = {1, 1, 1, kHeadColumns};
    }
    for (size_t n = 0; n < cells; ++n) {
        m_labels[n]->setText(toQt(m_itemCaptions[n]));
        m_values[n]->setText(toQt(m_itemValues[n]));
    }
    m_captionEdit->hide();
    RefillSavedHeads();
    // The ticks must be set before UpdateCellStates, which rebuilds m_layout from them.
    LayoutToChecks();
    UpdateCellStates();
}

bool CDLGTableHeadCustom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto found = std::find(m_labels.begin(), m_labels.end(), watched);
        if (found != m_labels.end()) {
            OnItemLabelClick(static_cast<int>(found - m_labels.begin()));
            return true;
        }
    }
    // Leaving the edit ends the typing, unless it is already hidden and so closed. Focus lost to
    // another window or a popup does not count; otherwise a message window opened for an empty
    // caption could start the same check again.
    if (watched == m_captionEdit && event->type() == QEvent::FocusOut &&
        !m_captionEdit->isHidden()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            OnCaptionEditKillFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void CDLGTableHeadCustom::LayoutToChecks() {
    for (int n = 0; n < kHeadCells; ++n)
        m_ticks[static_cast<size_t>(n)]->setChecked(
            m_layout[static_cast<size_t>(n / kHeadColumns)]
                    [static_cast<size_t>(n % kHeadColumns)] != 0);
}

void CDLGTableHeadCustom::UpdateCellStates() {
    for (int r = 0; r < kHeadRows; ++r) {
        auto& row = m_layout[static_cast<size_t>(r)];
        // The fourth entry counts the row's ticks, so ticks on the first and third cells give {1,
        // 0, 1, 2}. CheckTickedCells depends on this count.
        row[3] = 0;
        for (int c = 0; c < kHeadColumns; ++c) {
            const size_t n = static_cast<size_t>(r * kHeadColumns + c);
            const bool ticked = m_ticks[n]->isChecked();
            row[static_cast<size_t>(c)] = ticked ? 1 : 0;
            row[3] += ticked ? 1 : 0;
            m_labels[n]->setEnabled(ticked);
            // Catalogue values come from the pile and stay locked. The test reads the label's
            // text, so captions must be set before this method runs.
            m_values[n]->setEnabled(ticked && HeadCatalogueIndex(toUtf8(m_labels[n]->text())) < 0);
        }
    }
}

void CDLGTableHeadCustom::OnItemLabelClick(int cell) {
    // A caption still being typed is finished first, since the edit and m_nEditedLabel serve one
    // cell at a time. If it is empty, the click is dropped and typing goes on.
    if (!m_captionEdit->isHidden() && !OnCaptionEditKillFocus()) return;
    QLabel* label = m_labels[static_cast<size_t>(cell)];
    QLineEdit* value = m_values[static_cast<size_t>(cell)];
    CDlgSelectHead chooser(m_catalogCaptions, this);
    const int choice = chooser.DoModal();
    if (choice == CDlgSelectHead::kCancelled) return;
    m_nEditedLabel = kFirstLabel + cell;
    if (choice >= 0) {
        label->setText(toQt(m_catalogCaptions[static_cast<size_t>(choice)]));
        value->setText(toQt(m_catalogValues[static_cast<size_t>(choice)]));
        value->setEnabled(false);
        return;
    }
    // Typing the caption in place of the label; "自定义" lets the value be typed too.
    label->hide();
    // The edit is a child of the dialog, so the label's corner is converted to dialog coordinates.
    m_captionEdit->setGeometry(QRect(label->mapTo(this, QPoint(0, 0)), label->size()));
    m_captionEdit->setText(label->text());
    m_captionEdit->show();
    m_captionEdit->raise();
    m_captionEdit->setFocus();
    // This holds while the caption is typed; once it is accepted, OnCaptionEditKillFocus sets the
    // state again from the caption itself.
    value->setEnabled(choice == CDlgSelectHead::kCustom);
}

// Moves the typed text into its label and closes the edit. On false the edit stays open, and the
// label click, OK or save that called this must stop.
bool CDLGTableHeadCustom::OnCaptionEditKillFocus() {
    const QString text = m_captionEdit->text();
    if (text.isEmpty()) {
        m_doc.Port().showCaptionedMessage(msg::kHeadCaptionEmpty, msg::kErrorCaption);
        m_captionEdit->setFocus();
        return false;
    }
    const int cell = m_nEditedLabel - kFirstLabel;
    // m_nEditedLabel starts at 0, which gives cell -2013, so the arrays are not touched until a
    // label has been chosen.
    if (cell < 0 || cell >= kHeadCells) return true;
    m_labels[static_cast<size_t>(cell)]->setText(text);
    m_labels[static_cast<size_t>(cell)]->show();
    m_captionEdit->hide();
    QLineEdit* value = m_values[static_cast<size_t>(cell)];
    // Typing a catalogue caption by hand has the same effect as choosing it: its value is filled
    // in and locked.
    const int known = HeadCatalogueIndex(toUtf8(text));
    if (known >= 0) value->setText(toQt(m_catalogValues[static_cast<size_t>(known)]));
    value->setEnabled(known < 0);
    return true;
}

bool CDLGTableHeadCustom::CheckTickedCells() {
    // Refreshes m_layout from the ticks first, so the layout that OK or save stores matches the
    // screen. One ticked cell in any row is enough.
    UpdateCellStates();
    for (const auto& row : m_layout)
        if (row[3] > 0) return true;
    m_doc.Port().showMessage(msg::kHeadTooFewCells);
    return false;
}

// Packs the ticked cells without gaps, so ticks on cells 0, 2 and 7 give entries 0, 1 and 2. Only
// m_layout still tells which cell an entry came from, so the two must be stored together.
void CDLGTableHeadCustom::CollectTickedCells() {
    m_itemCaptions.clear();
    m_itemValues.clear();
    for (size_t n = 0; n < kHeadCells; ++n) {
        if (!m_ticks[n]->isChecked()) continue;
        m_itemCaptions.push_back(toUtf8(m_labels[n]->text()));
        m_itemValues.push_back(toUtf8(m_values[n]->text()));
    }
}

void CDLGTableHeadCustom::OnOK() {
    if (!m_captionEdit->isHidden() && !OnCaptionEditKillFocus()) return;
    if (!CheckTickedCells()) return;
    CollectTickedCells();
    // Sorting a copy brings equal captions side by side for adjacent_find and leaves the cell
    // order of m_itemCaptions alone.
    std::vector<std::string> sorted = m_itemCaptions;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() &&
        m_doc.Port().ask(msg::kHeadDuplicate, PortButtons::OkCancel) != PortAnswer::Ok)
        return;
    // All cells are stored here, ticked or not, unlike in a saved head. OnInitDialog needs the
    // full lists to restore them, and PrepareHeadForOutput picks the ticked ones by cell position.
    // The document is untouched until the duplicate question is answered.
    m_doc.m_editCaptions.clear();
    m_doc.m_editValues.clear();
    for (size_t n = 0; n < kHeadCells; ++n) {
        m_doc.m_editCaptions.push_back(toUtf8(m_labels[n]->text()));
        m_doc.m_editValues.push_back(toUtf8(m_values[n]->text()));
    }
    m_doc.m_editLayout = m_layout;
    accept();
}

void CDLGTableHeadCustom::OnSaveMode() {
    if (!m_captionEdit->isHidden() && !OnCaptionEditKillFocus()) return;
    if (!CheckTickedCells()) return;
    CollectTickedCells();
    const bool storable =
        std::all_of(m_itemCaptions.begin(), m_itemCaptions.end(),
                    [](const std::string& caption) { return Storable(caption, true); }) &&
        std::all_of(m_itemValues.begin(), m_itemValues.end(),
                    [](const std::string& value) { return Storable(value, false); });
    if (!storable) {
        m_doc.Port().showMessage(msg::kHeadTextForbidden);
        return;
    }
    // OnEditMode disabled the combo, so its selection is still the head being edited; that head
    // keeps its name and its place.
    if (m_bEditingSaved) {
        const int index = SelectedSavedHead();
        if (index >= 0) {
            SelfDefineHead& head = m_doc.m_savedHeads[static_cast<size_t>(index)];
            head.m_captions = m_itemCaptions;
            head.m_values = m_itemValues;
            head.m_layout = m_layout;
            // Written at once, like a new head: the output form reloads the file.
            m_doc.SaveSelfDefineHeads();
        }
        m_bEditingSaved = false;
        for (QWidget* control :
             {static_cast<QWidget*>(m_savedHeads), static_cast<QWidget*>(m_deleteButton),
              static_cast<QWidget*>(m_editButton)})
            control->setEnabled(true);
        return;
    }
    CDlgSelDefName prompt(this);
    if (prompt.exec() != QDialog::Accepted) return;
    m_strHeadName = prompt.Name();
    if (!Storable(m_strHeadName, false)) {
        m_doc.Port().showMessage(msg::kHeadTextForbidden);
        return;
    }
    auto& heads = m_doc.m_savedHeads;
    // A head of the same name is replaced, and the new one goes to the end: saving A again turns
    // A, B, C into B, C, A.
    std::erase_if(heads,
                  [this](const SelfDefineHead& head) { return head.m_strName == m_strHeadName; });
    heads.push_back({m_strHeadName, m_itemCaptions, m_itemValues, m_layout});
    m_doc.SaveSelfDefineHeads();
    RefillSavedHeads();
}

void CDLGTableHeadCustom::OnDeleteMode() {
    const int index = SelectedSavedHead();
    if (index < 0) return;
    m_doc.m_savedHeads.erase(m_doc.m_savedHeads.begin() + index);
    // The combo is rebuilt at once, because its indices are used directly as positions in
    // m_savedHeads.
    RefillSavedHeads();
    m_doc.SaveSelfDefineHeads();
}

void CDLGTableHeadCustom::OnEditMode() {
    const int index = SelectedSavedHead();
    if (index < 0) return;
    m_bEditingSaved = true;
    // Locked until OnSaveMode ends the edit, so that neither the selection nor the list can change
    // from here meanwhile.
    for (QWidget* control :
         {static_cast<QWidget*>(m_savedHeads), static_cast<QWidget*>(m_deleteButton),
          static_cast<QWidget*>(m_editButton)})
        control->setEnabled(false);
    const SelfDefineHead& head = m_doc.m_savedHeads[static_cast<size_t>(index)];
    // k walks the packed lists while n walks the cells, undoing CollectTickedCells: with cells 0,
    // 2 and 7 ticked, entry 1 goes to cell 2. A list that is too short leaves the cell's present
    // text, and so does an unticked cell.
    size_t k = 0;
    for (size_t n = 0; n < kHeadCells; ++n) {
        if (head.m_layout[n / kHeadColumns][n % kHeadColumns] == 0) continue;
        if (k < head.m_captions.size()) m_labels[n]->setText(toQt(head.m_captions[k]));
        if (k < head.m_values.size()) m_values[n]->setText(toQt(head.m_values[k]));
        ++k;
    }
    m_layout = head.m_layout;
    LayoutToChecks();
    UpdateCellStates();
}

void CDLGTableHeadCustom::RefillSavedHeads() {
    m_savedHeads->clear();
    for (const SelfDefineHead& head : m_doc.m_savedHeads)
        m_savedHeads->addItem(toQt(head.m_strName));
    const bool any = !m_doc.m_savedHeads.empty();
    // Selects the first head after each rebuild; with no heads the combo and both its buttons are
    // hidden.
    if (any) m_savedHeads->setCurrentIndex(0);
    ShowSavedHeadControls(any);
}

void CDLGTableHeadCustom::ShowSavedHeadControls(bool shown) {
    m_savedHeads->setVisible(shown);
    m_deleteButton->setVisible(shown);
    m_editButton->setVisible(shown);
}

// The saved head chosen in the combo; -1 when the combo's text names none.
int CDLGTableHeadCustom::SelectedSavedHead() const {
    const int index = m_savedHeads->currentIndex();
    // The combo is editable, so its text can differ from the item at the current index. Comparing
    // the two keeps delete and edit from acting on a head the user no longer sees named.
    const bool valid = index >= 0 && index < static_cast<int>(m_doc.m_savedHeads.size()) &&
                       m_savedHeads->currentText() == m_savedHeads->itemText(index);
    return valid ? index : -1;
}
