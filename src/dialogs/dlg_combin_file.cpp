/*
 * Merges sections from several pile files into one: a file picked in the tree is loaded as the
 * source, its sections are given target slots, and the merged pile is saved under a name the user
 * chooses. m_session holds the source, the target choices and the merged names. The handlers pass
 * each action to it and then draw the widgets from it again through ShowRows, ShowMap and
 * ShowPreview. While m_bShowing is up, index changes made by the code are not taken for the user's
 * choices.
 */
#include "dialogs/dlg_combin_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dialogs/combin_curve.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dir_tree_ctrl.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "views/section_map.h"

namespace {

constexpr int kTreeWidth = 230;
constexpr int kPreviewWidth = 300;
constexpr int kNameWidth = 64;
constexpr int kVisibleSlots = 8;  // slot rows shown without scrolling
constexpr int kEditFrame = 16;    // px a line edit adds around its text (frame and margins)
// The widest a test-information edit or box grows for its text (px): the
// dialog stays within the smallest screen; a longer text shows from its
// start.
constexpr int kWidestFieldEdit = 240;
constexpr int kWidestFieldBox = 480;

// Selects `text` (added when missing) in an editable box made as wide as
// the whole text needs, the text shown from its start.
void selectOrAddComboString(QComboBox* combo, const std::string& text) {
    const QString shown = toQt(text);
    // findText compares the whole text and its case, so "Abc" and "ABC" become two entries.
    int index = combo->findText(shown);
    if (index < 0) {
        combo->addItem(shown);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QSize contents(combo->fontMetrics().horizontalAdvance(shown) + kEditFrame,
                         combo->sizeHint().height());
    const int wanted =
        combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
    // The style has added the arrow and frame to the text's width. The bound applies to the
    // minimum only; the layout may still make the box wider.
    combo->setMinimumWidth(std::min(wanted, kWidestFieldBox));
    // Only an editable box has a line edit, so callers must pass an editable one.
    combo->lineEdit()->setCursorPosition(0);
}

// Every test-information edit holds at least a whole date.
int leastFieldWidth(const QLineEdit& edit) {
    return edit.fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + kEditFrame;
}

// The edit made as wide as its whole text (within the bounds above), the
// text shown from its start.
void showWholeText(QLineEdit* edit, const QString& text) {
    // setText also clears the edit's modified flag, by which ReadTypedNumbers tells a typed value
    // from a loaded one.
    edit->setText(text);
    const int wanted = edit->fontMetrics().horizontalAdvance(text) + kEditFrame;
    // std::clamp needs its lower bound not above the upper one: the width of a date plus 16 px
    // must stay within 240 px.
    edit->setMinimumWidth(std::clamp(wanted, leastFieldWidth(*edit), kWidestFieldEdit));
    edit->setCursorPosition(0);
}

// Why a typed diameter (mm) cannot reach the merged file as typed, or
// empty: the file holds whole millimetres, and its readers take a figure
// under 20 for metres.
std::string_view diameterRefusal(float mm) {
    constexpr float kSmallestMillimetres = 20.0f;
    if (std::trunc(mm) != mm) return msg::kEnterInteger;
    if (std::fabs(mm) > static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return msg::kNumberOutOfRange;
    // 15 and -5 are refused here, while 0 passes. A fraction such as 800.5 was already turned away
    // by the first test.
    if (mm != 0.0f && mm < kSmallestMillimetres) return msg::kEnterDiameterMillimetres;
    return {};
}

// A field that shows a value and takes no typing: read-only, and drawn on
// the dialog's colour so that it does not look like one to type into.
void showReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

QLineEdit* readOnlyEdit(int width) {
    auto* edit = new QLineEdit;
    showReadOnly(edit);
    edit->setFixedWidth(width);
    return edit;
}

}  // namespace

CDlgCombinFile::CDlgCombinFile(CVeltorDoc& doc, const QString& path, QWidget* parent)
    : QDialog(parent), m_doc(doc) {
    setWindowTitle(QStringLiteral("合并文件"));
    BuildLayout();
    // This only selects the file in the tree; it is loaded by a double click.
    if (!path.isEmpty()) m_tree->SelectPath(path);
    m_checkAutoTubeCount->setChecked(true);
    // setChecked raises no clicked signal, so OnAutoTubeCount does not run and the box has to be
    // disabled here.
    m_comboTubeCount->setEnabled(false);
    // Should this index change reach OnTubeCountChange, that returns at once for an index under 0.
    m_comboTubeCount->setCurrentIndex(-1);
    ShowRows();
}

void CDlgCombinFile::BuildLayout() {
    auto* columns = new QHBoxLayout(this);
    m_tree = new CDirTreeCtrl;
    m_tree->setFixedWidth(kTreeWidth);
    columns->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString path = CDirTreeCtrl::GetItemPath(item);
        // Folders end in a slash and placeholders have no path, so only a double click on a file
        // loads anything.
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) OnTreeDblClk(path);
    });

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);

    // "检测信息"
    auto* info = new QGroupBox(QStringLiteral("检测信息"));
    auto* infoGrid = new QGridLayout(info);
    const auto combo = [] {
        auto* box = new QComboBox;
        box->setEditable(true);
        return box;
    };
    m_comboUnit = combo();
    m_comboProject = combo();
    m_comboTester = combo();
    const auto edit = [] {
        auto* field = new QLineEdit;
        field->setMinimumWidth(leastFieldWidth(*field));
        return field;
    };
    m_editDate = edit();
    m_editInstrument = edit();
    m_editPileNo = edit();
    m_editPileLength = edit();
    m_editDiameter = edit();
    m_editOffsetAngle = edit();
    // Shown only: the merged file's pile length is that of its longest
    // section, as the depths of its points are read from it.
    showReadOnly(m_editPileLength);
    const std::pair<const char*, QWidget*> fields[] = {
        {"检测单位", m_comboUnit},     {"项目名称", m_comboProject}, {"检测人员", m_comboTester},
        {"日期", m_editDate},          {"仪器", m_editInstrument},   {"桩号", m_editPileNo},
        {"桩长(m)", m_editPileLength}, {"桩径(mm)", m_editDiameter}, {"偏移角", m_editOffsetAngle},
    };
    int place = 0;
    for (const auto& [label, widget] : fields) {
        // The first three fields take a row each, the others share rows in twos: place 3 goes to
        // row 3, column 0, place 4 to row 3, column 2, and place 8 to row 5, column 2. Row 6 is
        // then free for the tube count.
        const int row = place < 3 ? place : 3 + (place - 3) / 2;
        const int column = place < 3 ? 0 : 2 * ((place - 3) % 2);
        infoGrid->addWidget(new QLabel(QString::fromUtf8(label)), row, column);
        infoGrid->addWidget(widget, row, column + 1, 1, place < 3 ? 3 : 1);
        ++place;
    }
    m_comboTubeCount = new QComboBox;
    for (const char* count : {"2", "3", "4", "5"})
        m_comboTubeCount->addItem(QString::fromLatin1(count));
    m_checkAutoTubeCount = new QCheckBox(QStringLiteral("自动设定管数"));
    infoGrid->addWidget(new QLabel(QStringLiteral("管数")), 6, 2);
    infoGrid->addWidget(m_comboTubeCount, 6, 3);
    infoGrid->addWidget(m_checkAutoTubeCount, 7, 0, 1, 2);
    m_map = new CSectionMap;
    m_map->setFixedSize(130, 130);
    infoGrid->addWidget(m_map, 0, 4, 8, 1);
    middle->addWidget(info);
    connect(m_checkAutoTubeCount, &QCheckBox::clicked, this, [this] { OnAutoTubeCount(); });
    // Connected after the items are in, as the first addItem already moves the index from -1 to 0.
    connect(m_comboTubeCount, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bShowing) OnTubeCountChange();
    });
    // textEdited stays quiet when OnTreeDblClk sets the angle, so only typing runs the handler.
    connect(m_editOffsetAngle, &QLineEdit::textEdited, this, [this] { OnOffsetAngleChange(); });

    // "当前打开" and "合并": one line per section slot.
    auto* rows = new QHBoxLayout;
    auto* current = new QGroupBox(QStringLiteral("当前打开"));
    auto* currentGrid = new QGridLayout(current);
    currentGrid->setVerticalSpacing(2);
    currentGrid->addWidget(new QLabel(QStringLiteral("并入")), 0, 1);
    auto* merged = new QGroupBox(QStringLiteral("合并"));
    auto* mergedGrid = new QGridLayout(merged);
    mergedGrid->setVerticalSpacing(2);
    // The blank label gives this grid a heading row like that of the grid on the left; without it
    // the merged names would stand one row too high.
    mergedGrid->addWidget(new QLabel(QStringLiteral(" ")), 0, 0);
    // Both columns of rows top-aligned with one row height, so that each
    // merged name stands beside the row of the same slot.
    currentGrid->setAlignment(Qt::AlignTop);
    mergedGrid->setAlignment(Qt::AlignTop);
    for (int row = 0; row < kSectionCount; ++row) {
        m_srcNameEdits[row] = readOnlyEdit(kNameWidth);
        // Focus reaching a source name is how the user picks the section to preview; eventFilter
        // catches it.
        m_srcNameEdits[row]->installEventFilter(this);
        m_targetCombos[row] = new QComboBox;
        m_targetCombos[row]->setMinimumWidth(90);
        m_mergedNameEdits[row] = readOnlyEdit(kNameWidth);
        const int rowHeight = m_targetCombos[row]->sizeHint().height();
        for (QWidget* cell : {static_cast<QWidget*>(m_srcNameEdits[row]),
                              static_cast<QWidget*>(m_targetCombos[row]),
                              static_cast<QWidget*>(m_mergedNameEdits[row])})
            cell->setFixedHeight(rowHeight);
        currentGrid->addWidget(m_srcNameEdits[row], row + 1, 0);
        currentGrid->addWidget(m_targetCombos[row], row + 1, 1);
        mergedGrid->addWidget(m_mergedNameEdits[row], row + 1, 0);
        connect(m_targetCombos[row], &QComboBox::currentIndexChanged, this, [this, row] {
            if (!m_bShowing) OnTargetChange(row);
        });
    }
    rows->addWidget(current);
    rows->addWidget(merged);
    // The eighteen slots are taller than a 768-line screen leaves: they
    // scroll, and the buttons below them stay in sight.
    auto* rowList = new QWidget;
    rowList->setLayout(rows);
    auto* rowScroller = new QScrollArea;
    rowScroller->setObjectName(QStringLiteral("rowScroller"));
    rowScroller->setWidgetResizable(true);
    rowScroller->setFrameShape(QFrame::NoFrame);
    rowScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowScroller->setWidget(rowList);
    // The horizontal bar is switched off, so the width must cover the rows and the vertical bar
    // together, or the right-hand names would be cut with no way to scroll to them.
    rowScroller->setMinimumWidth(rowList->sizeHint().width() +
                                 rowScroller->verticalScrollBar()->sizeHint().width());
    rowScroller->setMinimumHeight(kVisibleSlots * m_targetCombos[0]->sizeHint().height());
    middle->addWidget(rowScroller, 1);

    auto* buttons = new QHBoxLayout;
    m_btnMerge = new QPushButton(QStringLiteral("合并"));
    m_btnClear = new QPushButton(QStringLiteral("清除"));
    m_btnSave = new QPushButton(QStringLiteral("保存"));
    m_btnExit = new QPushButton(QStringLiteral("退出"));
    for (QPushButton* button : {m_btnMerge, m_btnClear, m_btnSave, m_btnExit}) {
        // In a dialog Qt lets a focused auto-default button take over Enter, which would then no
        // longer mean merge.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_btnMerge->setDefault(true);  // Enter merges the loaded pile's sections
    middle->addLayout(buttons);
    connect(m_btnMerge, &QPushButton::clicked, this, [this] { OnMerge(); });
    connect(m_btnClear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_btnSave, &QPushButton::clicked, this, [this] { OnSaveMerged(); });
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);

    m_pPreview = new CCombinCurve(m_doc);
    m_pPreview->setFixedWidth(kPreviewWidth);
    columns->addWidget(m_pPreview);
}

// A refusal leaves the fields, rows and preview as they were. After a successful load the texts
// are filled first, since they may widen the dialog, and KeepOnScreen then moves it before the
// rest is drawn.
bool CDlgCombinFile::OnTreeDblClk(const QString& path) {
    if (path.isEmpty()) return false;
    const std::string refusal = m_session.LoadSourceFile(toUtf8(path));
    if (!refusal.empty()) {
        ShowMessage(refusal);
        return false;
    }
    const PileHeaderRecord& header = m_session.m_srcHeader;
    m_bShowing = true;
    selectOrAddComboString(m_comboProject, header.m_strSite);
    selectOrAddComboString(m_comboUnit, header.m_strUnit);
    selectOrAddComboString(m_comboTester, header.m_strPerson);
    showWholeText(m_editInstrument, toQt(header.m_strInstrument));
    showWholeText(m_editDate, toQt(header.m_strDate));
    showWholeText(m_editPileNo, toQt(header.m_strPileNo));
    showWholeText(m_editPileLength, toQt(platform::formatC("%.2f", header.m_fPileLength)));
    showWholeText(m_editDiameter, toQt(platform::formatC("%.0f", header.m_fDiameter)));
    m_session.ApplyTubeCount();
    // The choice is a number of tubes and the list starts at 2, so 3 tubes are index 1. A choice
    // under 2 becomes -1, nothing selected.
    m_comboTubeCount->setCurrentIndex(std::max(-1, m_session.m_nTubeCountChoice - 2));
    // Once a merge has started, loading a further source leaves the angle field alone.
    if (!m_session.m_bMergeStarted)
        showWholeText(m_editOffsetAngle, QString::number(m_session.m_srcHeader.m_nAzimuth));
    m_bShowing = false;
    KeepOnScreen();
    ShowRows();
    ShowMap();
    ShowPreview(true);
    return true;
}

void CDlgCombinFile::OnMerge() {
    const std::string refusal = m_session.OnMerge();
    if (!refusal.empty()) ShowMessage(refusal);
    ShowRows();
    ShowMap();
    // After a refusal the loaded sections stay in the preview; only a merge that went through
    // empties it.
    if (refusal.empty()) ShowPreview(false);
}

void CDlgCombinFile::OnClear() {
    m_session.OnClear();
    ShowRows();
    ShowMap();
    ShowPreview(false);
}

// Hands over only what the user typed: an untouched diameter or angle leaves its member of
// `fields` as it came. On false a message has been shown and the field at fault has the focus.
bool CDlgCombinFile::ReadTypedNumbers(MergedHeaderFields& fields) {
    // After a refusal's message: the field to be typed again.
    const auto typeAgain = [](QLineEdit* edit) {
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    float number = 0.0f;
    // A diameter as loaded is neither read nor checked; the rules of diameterRefusal apply to
    // typed ones.
    if (m_editDiameter->isModified()) {
        if (!ReadTypedNumber(number, toUtf8(m_editDiameter->text()), m_doc.Port()))
            return typeAgain(m_editDiameter);
        if (const std::string_view refusal = diameterRefusal(number); !refusal.empty()) {
            ShowMessage(std::string(refusal));
            return typeAgain(m_editDiameter);
        }
        fields.diameter = number;
    }
    // The merged file keeps the offset angle in whole degrees.
    const std::optional<int> azimuth = ParseWholeNumber(m_editOffsetAngle->text());
    // Unlike the diameter, the angle is checked even when untouched. Before a first file is loaded
    // its text is empty, so the save already ends here.
    if (!azimuth) {
        ShowMessage(std::string(msg::kEnterInteger));
        return typeAgain(m_editOffsetAngle);
    }
    if (m_editOffsetAngle->isModified()) fields.azimuth = azimuth;
    return true;
}

void CDlgCombinFile::OnSaveMerged() {
    MergedHeaderFields fields;
    // The numbers are read before the file prompt, so that a refusal comes before the user has
    // picked a name. An empty path from the prompt ends the save without a message.
    if (!ReadTypedNumbers(fields)) return;
    const std::string path = m_doc.Port().promptSaveFile(m_session.SaveFilter(), "");
    if (path.empty()) return;
    fields.instrument = toUtf8(m_editInstrument->text());
    fields.date = toUtf8(m_editDate->text());
    fields.pileNo = toUtf8(m_editPileNo->text());
    fields.unit = toUtf8(m_comboUnit->currentText());
    fields.project = toUtf8(m_comboProject->currentText());
    fields.tester = toUtf8(m_comboTester->currentText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string failure;
    // The exception is held as text until the wait cursor is gone, so the message appears under
    // the normal one. Override cursors stack in Qt, so the set above needs exactly one restore on
    // either way out.
    try {
        m_session.SaveMerged(path, fields);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) {
        ShowMessage(failure);
        return;
    }
    ShowRows();
    ShowMap();
    ShowPreview(false);
}

void CDlgCombinFile::OnAutoTubeCount() {
    // The session holds the flag, and the check box follows it. Setting the box raises no clicked
    // signal, so this does not call itself.
    m_session.OnAutoTubeCount();
    m_checkAutoTubeCount->setChecked(m_session.m_bAutoTubeCount);
    m_comboTubeCount->setEnabled(!m_session.m_bAutoTubeCount);
}

void CDlgCombinFile::OnTubeCountChange() {
    if (m_comboTubeCount->currentIndex() < 0) return;
    // Index 0 stands for 2 tubes, so index 3 asks for 5.
    m_session.OnTubeCountChange(m_comboTubeCount->currentIndex() + 2);
    m_bShowing = true;
    // The box is set again from the session's choice, with m_bShowing up so that the change does
    // not come back to this handler.
    m_comboTubeCount->setCurrentIndex(std::max(-1, m_session.m_nTubeCountChoice - 2));
    m_bShowing = false;
    ShowRows();
    ShowMap();
    ShowPreview(false);
}

// The angle goes into the source header at every key because ShowMap draws from there; the save
// reads the field again on its own.
void CDlgCombinFile::OnOffsetAngleChange() {
    // What is no whole number yet ("", "-", "12.5") changes nothing; the
    // save refuses it.
    if (const std::optional<int> angle = ParseWholeNumber(m_editOffsetAngle->text()))
        m_session.m_srcHeader.m_nAzimuth = *angle;
    ShowMap();
}

void CDlgCombinFile::OnTargetChange(int row) {
    // The choice must be in the session before the call below, which is given only the row.
    // ShowRows then fills every row again, so whatever the session changed in other rows shows
    // too.
    m_session.m_targetCombos[row].selection = m_targetCombos[row]->currentIndex();
    m_session.OnTargetChange(row);
    ShowRows();
}

void CDlgCombinFile::PreviewRow(int row) {
    // A row whose section is not shown leaves the preview on the section it had. Every slot must
    // hold a section object, loaded or not, as the pointer is used without a test.
    if (m_session.m_srcSections[row]->m_bShown) m_pPreview->m_nCurrent = row;
    m_pPreview->update();
}

bool CDlgCombinFile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        for (int row = 0; row < kSectionCount; ++row)
            if (watched == m_srcNameEdits[row]) PreviewRow(row);
    // The filter only looks on: the event goes further, and the edit takes the focus as usual.
    return QDialog::eventFilter(watched, event);
}

void CDlgCombinFile::ShowRows() {
    // clear, addItem and setCurrentIndex all raise index changes. Without the flag each would run
    // OnTargetChange, which would store a half-filled list's index in the session and call
    // ShowRows again from within itself.
    m_bShowing = true;
    for (int row = 0; row < kSectionCount; ++row) {
        const MergeTargetRow& target = m_session.m_targetCombos[row];
        QComboBox* combo = m_targetCombos[row];
        combo->clear();
        for (const std::string& item : target.items) combo->addItem(toQt(item));
        // A selection of -1 leaves the box showing nothing.
        combo->setCurrentIndex(target.selection);
        combo->setEnabled(target.enabled);
        m_srcNameEdits[row]->setText(toQt(m_session.m_srcNames[row]));
        m_mergedNameEdits[row]->setText(toQt(m_session.m_mergedNames[row]));
    }
    // The flag is lowered outright and not put back to its earlier value, so a caller with its own
    // m_bShowing stretch must end it before calling ShowRows, as OnTreeDblClk does.
    m_bShowing = false;
}

void CDlgCombinFile::ShowMap() {
    SectionMapState& state = m_map->State();
    state.SetTubeCount(m_session.m_srcHeader.m_nTubeCount);
    state.startAngle = m_session.m_srcHeader.m_nAzimuth;
    // A pair number outside the flags is passed over. The test against 0 has to come before the
    // cast, which would turn -1 into a huge index.
    for (int pair : m_session.m_mapPairs)
        if (pair >= 0 && pair < static_cast<int>(state.pairFlags.size()))
            state.pairFlags[static_cast<size_t>(pair)] = 1;
    m_map->update();
}

void CDlgCombinFile::ShowPreview(bool withSections) {
    // The preview holds bare pointers to sections the session owns. After a call that may replace
    // those sections the preview has to be filled again or emptied before it next paints.
    m_pPreview->m_pPreviewSections = {};
    m_pPreview->m_nCurrent = 0;
    if (withSections) {
        for (int i = 0; i < kSectionCount; ++i)
            m_pPreview->m_pPreviewSections[i] = m_session.m_srcSections[i].get();
        // Going backwards leaves the lowest shown slot as the current one: with slots 2 and 4
        // shown it is set to 4, then to 2. With none shown it stays 0.
        for (int i = kSectionCount - 1; i >= 0; --i)
            if (m_session.m_srcSections[i]->m_bShown) m_pPreview->m_nCurrent = i;
    }
    m_pPreview->update();
}

void CDlgCombinFile::ShowMessage(const std::string& text) { m_doc.Port().showMessage(text); }

void CDlgCombinFile::KeepOnScreen() {
    // Before the dialog is shown its window frame is not yet known, so there is nothing to measure
    // against the screen.
    if (!isVisible()) return;
    layout()->activate();  // a field that grew widens the dialog now
    const QScreen* shown = screen();
    if (!shown) return;
    const QRect room = shown->availableGeometry();
    const QRect frame = frameGeometry();
    const int over = frame.right() - room.right();
    // A frame 50 px past the right edge moves 50 px to the left, but only 20 px if no more room is
    // left there, so its left edge does not leave the screen. The height is not looked at.
    if (over > 0) move(x() - std::min(over, frame.left() - room.left()), y());
}
