/*
 * Builds the curve adjustment dialog and keeps its controls, the texts in m_strEdit and the stored
 * values of the document, header and section in step. Typing in an edit or moving a scale bar ends
 * in ApplyCurveSettings, which copies the controls, parses the texts, judges the section again and
 * redraws the views. Values therefore change while the dialog is open; confirming checks the
 * texts, and cancelling sends the saved ones back through the same path. A snapshot taken at the
 * end of the filling tells later changes from a return to the opening state.
 */
#include "dialogs/dialog_adjust.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/dialog_common.h"
#include "dialogs/live_number_field.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/draw_ana_curve.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

// At the middle position the axis maximum equals its reference; a step to either side moves it by
// a tenth of the reference span.
constexpr int kBarMiddle = 10;
constexpr int kBarTop = 20;

struct RowSpec {
    const char* name;
    int showId, reverseId, customId, barId;
    std::array<int, 3> editIds;  // start, end, critical
};
// Indexed by Row, so the order must stay that of the enum. A reverseId of 0 means the row gets no
// reversal check box.
constexpr RowSpec kRows[] = {
    {"声速深度曲线", 1234, 1246, 1242, 1238, {1054, 1055, 1056}},
    {"主频深度曲线", 1236, 0, 1244, 1240, {1062, 1063, 1064}},
    {"波幅深度曲线", 1235, 1247, 1243, 1239, {1059, 1060, 1061}},
    {"PSD曲线", 1237, 0, 1245, 1241, {1065, 1066, 1067}},
};

// The texts are parsed back into the stored values, so a value passing through here keeps three
// decimals: 4.12345 becomes 4.123.
std::string Fixed3(float value) { return platform::formatC("%.3f", static_cast<double>(value)); }

}  // namespace

// The section index is clamped once here, because Entry() and the section lookups use it
// unchecked. Header and document are held by reference and must outlive the dialog.
CDialogAdjust::CDialogAdjust(CVeltorDoc& doc, PileHeaderRecord& header, QWidget* parent)
    : QDialog(parent),
      m_pHeader(header),
      m_pDoc(doc),
      m_nSection(std::clamp(doc.m_nCurSection, 0, kSectionCount - 1)) {
    setObjectName(QStringLiteral("dialog_145"));
    setWindowTitle(QStringLiteral("曲线调整"));
    BuildControls();
    OnInitDialog();
    // The texts filled above are the values before any typing.
    for (int r = 0; r < kRowCount; ++r)
        for (int f = 0; f < 3; ++f)
            m_typed[r][f] = new LiveNumberField(*m_edits[r][f], m_pDoc.Port(),
                                                [this] { ApplyCurveSettings(); });
}

// Hands out the header's own record, so a write through the result changes the pile at once, even
// though the method is const.
CurveRangeEntry& CDialogAdjust::Entry(Row row) const {
    const auto s = static_cast<size_t>(m_nSection);
    switch (row) {
        case kSpeed:
            return m_pHeader.m_velRange[s];
        case kFreq:
            return m_pHeader.m_freqRange[s];
        case kAmp:
            return m_pHeader.m_ampRange[s];
        default:
            return m_pHeader.m_psdRange[s];
    }
}

// These switches belong to the document and are not kept per section, unlike the ranges from
// Entry().
int& CDialogAdjust::CurveOn(Row row) const {
    switch (row) {
        case kSpeed:
            return m_pDoc.m_bShowSpeed;
        case kFreq:
            return m_pDoc.m_bShowFreq;
        case kAmp:
            return m_pDoc.m_bShowAmp;
        default:
            return m_pDoc.m_bShowPsd;
    }
}

void CDialogAdjust::BuildControls() {
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("group_2167"));
    auto* grid = new QGridLayout(m_group);
    // The shown check box carries the curve's name under "显示" and "曲线类型".
    const char* headings[] = {"显示  曲线类型", "比例关系", "反向", "自定义",
                              "起始",           "终止",     "临界"};
    for (int column = 0; column < 7; ++column)
        grid->addWidget(new QLabel(QString::fromUtf8(headings[column]), m_group), 0, column);

    for (int r = 0; r < kRowCount; ++r) {
        const RowSpec& spec = kRows[r];
        const auto row = static_cast<Row>(r);
        m_show[r] = new QCheckBox(QString::fromUtf8(spec.name), m_group);
        m_show[r]->setObjectName(Named("check_", spec.showId));
        m_scaleBar[r] = new QScrollBar(Qt::Horizontal, m_group);
        m_scaleBar[r]->setObjectName(Named("scroll_", spec.barId));
        m_scaleBar[r]->setRange(0, kBarTop);
        m_scaleBar[r]->setValue(kBarMiddle);
        // With tracking off, value() keeps the position from before a drag until the release, and
        // OnScaleBar needs that old position to compare with the new one.
        m_scaleBar[r]->setTracking(false);
        m_scaleBar[r]->setMinimumWidth(120);
        // m_reverse stays null for the frequency and PSD rows, so code that loops over the rows
        // has to test it.
        if (spec.reverseId) {
            m_reverse[r] = new QCheckBox(m_group);
            m_reverse[r]->setObjectName(Named("check_", spec.reverseId));
        }
        m_custom[r] = new QCheckBox(m_group);
        m_custom[r]->setObjectName(Named("check_", spec.customId));
        grid->addWidget(m_show[r], r + 1, 0);
        grid->addWidget(m_scaleBar[r], r + 1, 1);
        if (m_reverse[r]) grid->addWidget(m_reverse[r], r + 1, 2, Qt::AlignCenter);
        grid->addWidget(m_custom[r], r + 1, 3, Qt::AlignCenter);
        for (int f = 0; f < 3; ++f) {
            QLineEdit* edit = new QLineEdit(m_group);
            edit->setObjectName(Named("edit_", spec.editIds[static_cast<size_t>(f)]));
            edit->setMaximumWidth(80);
            edit->installEventFilter(this);
            m_edits[r][f] = edit;
            grid->addWidget(edit, r + 1, 4 + f);
            // textEdited reports the user's typing but not setText(), so texts written by the
            // dialog itself do not come back here.
            connect(edit, &QLineEdit::textEdited, this, &CDialogAdjust::ApplyCurveSettings);
        }
        connect(m_scaleBar[r], &QAbstractSlider::actionTriggered, this,
                [this, row](int action) { OnScaleBar(row, action); });
        connect(m_custom[r], &QCheckBox::clicked, this, [this, row] { OnCustom(row); });
        if (m_reverse[r])
            connect(m_reverse[r], &QCheckBox::clicked, this, &CDialogAdjust::ApplyCurveSettings);
        // Frequency and PSD exclude each other, so their boxes pass a check before anything is
        // applied.
        if (row == kFreq || row == kPsd)
            connect(m_show[r], &QCheckBox::clicked, this, [this, row] { OnExclusiveCurve(row); });
        else
            connect(m_show[r], &QCheckBox::clicked, this, &CDialogAdjust::ApplyCurveSettings);
    }

    m_buttonOk = new QPushButton(QStringLiteral("确定"), this);
    m_buttonOk->setObjectName(QStringLiteral("button_1068"));
    m_buttonCancel = new QPushButton(QStringLiteral("取消"), this);
    m_buttonCancel->setObjectName(QStringLiteral("button_1118"));
    // Enter belongs to the edits: no button takes it.
    for (QPushButton* button : {m_buttonOk, m_buttonCancel}) button->setAutoDefault(false);
    connect(m_buttonOk, &QPushButton::clicked, this, &CDialogAdjust::OnConfirm);
    connect(m_buttonCancel, &QPushButton::clicked, this, &CDialogAdjust::OnCancelAdjust);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_buttonOk);
    buttons->addWidget(m_buttonCancel);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_group, 0, 0);
    layout->addLayout(buttons, 1, 0);
}

// For "TKZ-MW" the title is built from the tube numbers, counted from 0: symbols 2 with tubes 0
// and 2 gives "剖面a-c", and a setting other than 1 or 2 gives digits, "剖面1-3". "TKZ-MWCT" takes a
// stored alias, with the table index clamped to the tables there are. Other models get an empty
// title.
QString CDialogAdjust::SectionTitle() const {
    const int symbols = m_pDoc.m_printSetup.tubeSymbols;
    if (m_pHeader.m_strModel == "TKZ-MW") {
        const CSamList& section = *m_pDoc.m_pSections[static_cast<size_t>(m_nSection)];
        const char base = symbols == 1 ? 'A' : symbols == 2 ? 'a' : '1';
        return QStringLiteral("剖面") + QChar(base + section.m_nTube1) + QLatin1Char('-') +
               QChar(base + section.m_nTube2);
    }
    if (m_pHeader.m_strModel == "TKZ-MWCT") {
        const auto table = static_cast<size_t>(std::clamp(symbols, 0, kAliasTableCount - 1));
        return toQt(m_pHeader.m_strSecAlias[table][static_cast<size_t>(m_nSection)]);
    }
    return {};
}

void CDialogAdjust::OnInitDialog() {
    m_bFilling = true;
    // Taken before anything below can touch the document, since MarkModifiedIfChanged goes back to
    // it.
    m_standingAtOpening = m_pDoc.GetFileStanding();
    // Only one of the frequency and PSD curves can be shown.
    if (m_pDoc.m_bShowFreq && m_pDoc.m_bShowPsd) m_pDoc.m_bShowFreq = 0;
    // The texts must exist before MembersToControls shows them, and the controls must be filled
    // before OnCustom, which starts by reading all of them back.
    FillTexts();
    MembersToControls();
    // The frequency and PSD passes run ApplyCurveSettings, so the stored numbers become those of
    // the three-decimal texts here. The opening snapshot is taken after this, and m_bFilling holds
    // back the modified mark meanwhile.
    for (Row row : {kAmp, kFreq, kPsd, kSpeed}) OnCustom(row);
    for (int r = 0; r < kRowCount; ++r) {
        const CurveRangeEntry& entry = Entry(static_cast<Row>(r));
        m_fScaleRef[2 * r] = m_fSavedRange[2 * r] = entry.m_fMax;
        m_fScaleRef[2 * r + 1] = m_fSavedRange[2 * r + 1] = entry.m_fMin;
        m_savedCurveOn[r] = CurveOn(static_cast<Row>(r));
    }
    m_group->setTitle(SectionTitle());
    // What opening showed is the pile as it stands.
    m_openingState = StoredState();
    m_bFilling = false;
}

void CDialogAdjust::FillTexts() {
    // The velocity and amplitude critical values the panel, the popups and
    // the curve lines show.
    const CriticalValues shown =
        ShownCriticalValues(m_pDoc, WorkingSections(m_pDoc).data(), m_nSection);
    for (int r = 0; r < kRowCount; ++r) {
        const CurveRangeEntry& entry = Entry(static_cast<Row>(r));
        float critical = entry.m_fCritical;
        if (r == kSpeed) critical = shown.speed;
        if (r == kAmp) critical = shown.amp;
        m_strEdit[r] = {Fixed3(entry.m_fMin), Fixed3(entry.m_fMax), Fixed3(critical)};
    }
    // OnCancelAdjust puts this copy back.
    m_strSaved = m_strEdit;
}

// Read at every key: a text that is no number ("", "-", "1,2,3") leaves
// its value as it was, and OK refuses it.
void CDialogAdjust::ParseTexts() {
    CSamList& section = *m_pDoc.m_pSections[static_cast<size_t>(m_nSection)];
    const auto read = [&](Row row, Field field, float& value) {
        if (const auto number = NumberWhileTyped(m_strEdit[row][field], m_pDoc.Port()))
            value = *number;
    };
    // Frequency and PSD keep their critical value in the header's entry; those of velocity and
    // amplitude go to the section.
    CurveRangeEntry& freq = Entry(kFreq);
    read(kFreq, kStart, freq.m_fMin);
    read(kFreq, kEnd, freq.m_fMax);
    read(kFreq, kCritical, freq.m_fCritical);
    CurveRangeEntry& amp = Entry(kAmp);
    read(kAmp, kStart, amp.m_fMin);
    read(kAmp, kEnd, amp.m_fMax);
    read(kAmp, kCritical, section.m_fAmpCritical);
    section.m_fAc = section.m_fAmpCritical;
    CurveRangeEntry& speed = Entry(kSpeed);
    read(kSpeed, kStart, speed.m_fMin);
    read(kSpeed, kEnd, speed.m_fMax);
    read(kSpeed, kCritical, section.m_fSpeedCritical);
    section.m_fVc = section.m_fSpeedCritical;
    // The header's entry takes the critical velocity only while it is set by hand; a computed one
    // stays with the section.
    if (speed.m_bManual) speed.m_fCritical = section.m_fSpeedCritical;
    CurveRangeEntry& psd = Entry(kPsd);
    read(kPsd, kStart, psd.m_fMin);
    read(kPsd, kEnd, psd.m_fMax);
    read(kPsd, kCritical, psd.m_fCritical);
}

// The switches go straight into the document and header, but the texts are copied unparsed: ranges
// and critical values stay as they are until ParseTexts runs.
void CDialogAdjust::ControlsToMembers() {
    for (int r = 0; r < kRowCount; ++r) {
        const auto row = static_cast<Row>(r);
        CurveOn(row) = m_show[r]->isChecked() ? 1 : 0;
        Entry(row).m_bManual = m_custom[r]->isChecked() ? 1 : 0;
        for (int f = 0; f < 3; ++f) m_strEdit[r][f] = toUtf8(m_edits[r][f]->text());
    }
    // These two header fields hold the reversal of the velocity and amplitude axes, whatever their
    // names say.
    m_pHeader.m_nReserved1 = m_reverse[kSpeed]->isChecked() ? 1 : 0;
    m_pHeader.m_nReserved2 = m_reverse[kAmp]->isChecked() ? 1 : 0;
}

// setChecked() and setText() emit neither clicked nor textEdited, so filling the controls does not
// start ApplyCurveSettings halfway through.
void CDialogAdjust::MembersToControls() {
    for (int r = 0; r < kRowCount; ++r) {
        const auto row = static_cast<Row>(r);
        m_show[r]->setChecked(CurveOn(row) != 0);
        m_custom[r]->setChecked(Entry(row).m_bManual != 0);
        for (int f = 0; f < 3; ++f) m_edits[r][f]->setText(toQt(m_strEdit[r][f]));
    }
    m_reverse[kSpeed]->setChecked(m_pHeader.m_nReserved1 != 0);
    m_reverse[kAmp]->setChecked(m_pHeader.m_nReserved2 != 0);
}

// The order matters: the texts are parsed from what ControlsToMembers copied, the judgement uses
// the parsed values, and the redraw shows the judged section.
void CDialogAdjust::ApplyCurveSettings() {
    ControlsToMembers();
    ParseTexts();
    for (int r = 0; r < kRowCount; ++r) m_custom[r]->setEnabled(m_show[r]->isChecked());
    // One hex digit per curve: velocity and PSD shown together give 0x1010.
    m_pDoc.m_nShowCurves = (m_pDoc.m_bShowSpeed ? 0x10 : 0) | (m_pDoc.m_bShowAmp ? 0x1 : 0) |
                           (m_pDoc.m_bShowFreq ? 0x100 : 0) | (m_pDoc.m_bShowPsd ? 0x1000 : 0);
    // The section judged by the values as typed: its classes follow them.
    JudgeSection(m_pDoc, m_nSection);
    if (!m_bFilling) MarkModifiedIfChanged();
    RedrawCurveViews();
}

// The check box is copied to the entry first, since the entry then decides whether the edits are
// enabled. Frequency and PSD have no computed critical value here and simply apply; velocity and
// amplitude fetch theirs when the box is cleared.
void CDialogAdjust::OnCustom(Row row) {
    ControlsToMembers();
    const bool custom = Entry(row).m_bManual != 0;
    for (QLineEdit* edit : m_edits[row]) edit->setEnabled(custom);
    if (row == kFreq || row == kPsd) {
        ApplyCurveSettings();
        return;
    }
    // Switching to manual keeps the value on display as the start for typing.
    if (custom) return;
    // The computed value every window shows, now that the entry is no
    // longer set by hand.
    const CriticalValues shown =
        ShownCriticalValues(m_pDoc, WorkingSections(m_pDoc).data(), m_nSection);
    CSamList& section = *m_pDoc.m_pSections[static_cast<size_t>(m_nSection)];
    float& critical = row == kSpeed ? section.m_fSpeedCritical : section.m_fAmpCritical;
    critical = row == kSpeed ? shown.speed : shown.amp;
    m_strEdit[row][kCritical] = Fixed3(critical);
    m_edits[row][kCritical]->setText(toQt(m_strEdit[row][kCritical]));
    if (!m_bFilling) MarkModifiedIfChanged();
}

// The document still holds the switches from before the click, because nothing has been copied
// yet. With PSD shown, ticking frequency brings the message and the box returns to its stored,
// unticked state. Unticking goes straight through.
void CDialogAdjust::OnExclusiveCurve(Row row) {
    const Row other = row == kFreq ? kPsd : kFreq;
    if (m_show[row]->isChecked() && CurveOn(other)) {
        m_pDoc.Port().showMessage(msg::kFreqPsdExclusive);
        m_show[row]->setChecked(CurveOn(row) != 0);
        return;
    }
    ApplyCurveSettings();
}

// Qt emits actionTriggered after moving the slider but before changing value(), so value() is the
// old position here and the slider can still be put elsewhere.
void CDialogAdjust::OnScaleBar(Row row, int action) {
    QScrollBar& bar = *m_scaleBar[row];
    const int position = bar.value();
    int next = position;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            next = std::max(0, position - 1);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            next = std::min(kBarTop, position + 1);
            break;
        case QAbstractSlider::SliderMove:
            if (bar.isSliderDown()) return;  // dragging: the release decides
            next = bar.sliderPosition();
            break;
        // Page steps and jumps to an end leave next at the old position, so the slider is set back
        // below.
        default:
            break;
    }
    const float top = m_fScaleRef[2 * row];
    const float bottom = m_fScaleRef[2 * row + 1];
    // The maximum is worked out from the fixed reference, not from the current one, so steps do
    // not add up. With a reference of 3 to 5, position 11 gives 5 + 0.1 * 2 = 5.2 and position 20
    // gives 7; position 0 gives 3, which is refused while the minimum is 3.
    const float f = static_cast<float>(next - kBarMiddle) / 10.0f;
    const float maximum = top + f * (top - bottom);
    CurveRangeEntry& entry = Entry(row);
    // An axis keeps a span: the bar stops short of a maximum at the minimum.
    if (!(maximum > entry.m_fMin)) next = position;
    bar.setSliderPosition(next);
    if (next == position) return;
    entry.m_fMax = maximum;
    // The edit must show the new maximum before ApplyCurveSettings, which reads all the texts and
    // would otherwise bring the old one back.
    m_strEdit[row][kEnd] = Fixed3(maximum);
    m_edits[row][kEnd]->setText(toQt(m_strEdit[row][kEnd]));
    ApplyCurveSettings();
}

bool CDialogAdjust::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    // A field is found through its parent, the edit it serves. If its Commit() fails, the key is
    // swallowed and the scale reference stays unchanged.
    for (const auto& row : m_typed)
        for (LiveNumberField* field : row)
            if (field->parent() == watched && !field->Commit()) return true;
    ControlsToMembers();
    for (int r = 0; r < kRowCount; ++r) {
        if (watched != m_edits[r][kEnd]) continue;
        // The bar scales from the maximum typed here from now on.
        ParseTexts();
        // The reference minimum remains that of the opening: with 3 there and 6 typed here, one
        // step of the bar is now 0.3.
        m_fScaleRef[2 * r] = Entry(static_cast<Row>(r)).m_fMax;
        // setValue() does not emit actionTriggered, so centring the bar leaves the typed maximum
        // alone.
        m_scaleBar[r]->setValue(kBarMiddle);
    }
    return true;  // Enter never closes the dialog
}

// While the analysis output is shown, it alone is refreshed. Otherwise the curves are redrawn,
// after the point table if viewKind() is not 0.
void CDialogAdjust::RedrawCurveViews() {
    DocumentPort& port = m_pDoc.Port();
    if (port.analysisOutputShown()) {
        port.invalidateOutputView();
    } else if (port.viewKind() == 0) {
        port.redrawView(PortView::Curves);
    } else {
        port.initialUpdateAndDraw(PortView::PointTable);
        port.redrawView(PortView::Curves);
    }
}

// Nine significant digits tell any two different floats apart, so comparing the strings compares
// the values. The show switches are not included: hiding a curve does not by itself count as a
// change to the pile.
std::string CDialogAdjust::StoredState() const {
    const CSamList& section = *m_pDoc.m_pSections[static_cast<size_t>(m_nSection)];
    std::string state = platform::formatC(
        "%d %d %.9g %.9g %.9g %.9g", m_pHeader.m_nReserved1, m_pHeader.m_nReserved2,
        static_cast<double>(section.m_fSpeedCritical), static_cast<double>(section.m_fAmpCritical),
        static_cast<double>(section.m_fVc), static_cast<double>(section.m_fAc));
    for (int r = 0; r < kRowCount; ++r) {
        const CurveRangeEntry& e = Entry(static_cast<Row>(r));
        state +=
            platform::formatC(" %d %.9g %.9g %.9g", e.m_bManual, static_cast<double>(e.m_fMin),
                              static_cast<double>(e.m_fMax), static_cast<double>(e.m_fCritical));
    }
    return state;
}

// Compares stored values, not texts, so it has to run after they are written.
void CDialogAdjust::MarkModifiedIfChanged() {
    // No undo step holds these values: a change stays marked until saved,
    // values typed back to the opening's leave the pile as it stood.
    if (StoredState() != m_openingState)
        m_pDoc.SetModifiedFlag(true);
    else
        m_pDoc.SetFileStanding(m_standingAtOpening);
}

// The first text that Commit() refuses keeps the dialog open. The values were already applied
// during editing, so none are parsed here.
void CDialogAdjust::OnConfirm() {
    for (const auto& row : m_typed)
        for (LiveNumberField* field : row)
            if (!field->Commit()) return;
    ControlsToMembers();
    RedrawCurveViews();
    accept();
}

// Saved texts and show switches go back first, then into the controls. The OnCustom passes for
// frequency and PSD parse them into the stored values, redraw the views and settle the modified
// mark again.
void CDialogAdjust::OnCancelAdjust() {
    m_strEdit = m_strSaved;
    for (int r = 0; r < kRowCount; ++r) CurveOn(static_cast<Row>(r)) = m_savedCurveOn[r];
    if (m_pDoc.m_bShowFreq && m_pDoc.m_bShowPsd) m_pDoc.m_bShowFreq = 0;
    MembersToControls();
    for (Row row : {kAmp, kFreq, kPsd, kSpeed}) OnCustom(row);
    for (QScrollBar* bar : m_scaleBar) {
        bar->setRange(0, kBarTop);
        bar->setValue(kBarMiddle);
    }
    // The base version is named because this class's own reject() calls OnCancelAdjust and would
    // recurse without end.
    QDialog::reject();
}

// Esc and the close box cancel as "取消" does.
void CDialogAdjust::reject() { OnCancelAdjust(); }
