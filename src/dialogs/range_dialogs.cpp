/*
 * Lets the user type the upper end, the lower end or both ends of the current section's depth
 * range. Fill puts the present range into the fields, either as absolute depths or as distances
 * from the shallow end, and SetMode switches between the two and fills again. Confirming reads the
 * fields, turns them into absolute depths, checks them against the pile length and the least
 * number of steps, and only then applies them to the document. A refused value keeps the dialog
 * open with its field focused.
 */
#include "dialogs/range_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_common.h"
#include "document/analysed_range.h"
#include "document/current_section.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

// An index with no node reads as depth 0.
float depthOf(const CSamList& section, int index) {
    const CSamNode* node = section.GetNode(index);
    return node ? node->m_fSourDepth : 0.0f;
}

// The dialogs' message boxes carry no caption.
void tell(CVeltorDoc& doc, std::string_view text) { doc.Port().showCaptionedMessage(text, ""); }

// The message text must contain "%.2f": without it find returns npos and replace throws.
std::string beyondPileText(float pileLength) {
    std::string text(msg::kRangeBeyondPileLength);
    const std::string placeholder = "%.2f";
    text.replace(text.find(placeholder), placeholder.size(), platform::formatC("%.2f", pileLength));
    return text;
}

}  // namespace

// The ends asked for decide which fields are created, so the other methods test a field's pointer
// or m_ends before using it.
DlgTopBottom::DlgTopBottom(CVeltorDoc& doc, QWidget* parent, Ends ends)
    : QDialog(parent), m_doc(doc), m_ends(ends) {
    setObjectName(ends == Ends::Top      ? QStringLiteral("dialog_146")
                  : ends == Ends::Bottom ? QStringLiteral("dialog_147")
                                         : QStringLiteral("dialog_2030"));
    setWindowTitle(toQt(msg::kRangeCaption));
    UseCaptionWithoutClose(*this);
    auto* layout = new QGridLayout(this);
    int row = 0;
    if (ends != Ends::Bottom) {
        m_editTop = new QLineEdit(this);
        m_editTop->setObjectName(QStringLiteral("edit_1054"));
        layout->addWidget(new QLabel(QStringLiteral("请输入上滑块截取的高度值"), this), row, 0);
        layout->addWidget(m_editTop, row++, 1);
    }
    if (ends != Ends::Top) {
        m_editBottom = new QLineEdit(this);
        m_editBottom->setObjectName(QStringLiteral("edit_1060"));
        layout->addWidget(new QLabel(QStringLiteral("请输入下滑块截取的高度值"), this), row, 0);
        layout->addWidget(m_editBottom, row++, 1);
    }
    auto* buttons = new QDialogButtonBox(this);
    if (ends == Ends::Both) {
        QPushButton* ok =
            buttons->addButton(QStringLiteral("确    定"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        QPushButton* cancel =
            buttons->addButton(QStringLiteral("取    消"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("button_1337"));
    } else {
        buttons->addButton(QStringLiteral("确定修改"), QDialogButtonBox::AcceptRole)
            ->setDefault(true);
    }
    layout->addWidget(buttons, row, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Fill();
}

// Filling again overwrites whatever was typed, so the mode has to be set before the user types.
void DlgTopBottom::SetMode(bool absolute, bool fromTable) {
    m_bAbsolute = absolute;
    m_bFromTable = fromTable;
    Fill();
}

// The first point of the range is its deep end and the last point its shallow end.
void DlgTopBottom::Fill() {
    const CSamList* section = currentSection(m_doc);
    if (!section) return;  // no file open: nothing to fill
    const float deep = depthOf(*section, section->m_nFirstPoint);
    const float shallow = depthOf(*section, section->m_nLastPoint);
    if (m_bAbsolute) {
        m_fBottom = deep;
        m_fTop = shallow;
    } else {
        // Both typed distances count from the shallow end. A range from 5 to 20 m fills in 0 for
        // the top and 15 for the bottom, and accept adds the base of 5 back to each.
        m_fTopBase = m_fBottomBase = shallow;
        m_fBottom = DepthsApart(deep, shallow);  // the range's length, as the pile takes it
        m_fTop = 0.0f;
    }
    if (m_editTop) m_editTop->setText(NumberText(m_fTop));
    if (m_editBottom) m_editBottom->setText(NumberText(m_fBottom));
}

// True also for a field this dialog does not have; value then keeps what the caller put in it.
bool DlgTopBottom::ReadField(QLineEdit* edit, float& value) {
    if (!edit || ReadTypedNumber(value, toUtf8(edit->text()), m_doc.Port())) return true;
    FocusField(edit);
    return false;
}

void DlgTopBottom::FocusField(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

void DlgTopBottom::BackToTable() {
    if (m_bFromTable && switchToDataTable) switchToDataTable();
}

void DlgTopBottom::accept() {
    // Both ends are read before anything else: a refused field holds back
    // the whole confirmation, and the dialog stays open on it.
    float typedTop = m_fTop;
    float typedBottom = m_fBottom;
    if (!ReadField(m_editTop, typedTop) || !ReadField(m_editBottom, typedBottom)) return;
    // Stored only once both fields are read, so a refused lower field does not leave a new upper
    // value behind.
    m_fTop = typedTop;
    m_fBottom = typedBottom;

    // From here on the view may have been switched, so each way out calls BackToTable first.
    if (m_bFromTable && switchToWaveTrain) switchToWaveTrain();
    CSamList* section = currentSection(m_doc);
    // With another kind of view or no points there is nothing to apply, and the dialog still
    // closes as accepted.
    if (m_doc.Port().viewKind() != 0 || !section || section->GetCount() == 0) {
        BackToTable();
        QDialog::accept();
        return;
    }
    const bool top = m_ends != Ends::Bottom;
    const bool bottom = m_ends != Ends::Top;
    const float t = m_bAbsolute ? m_fTop : m_fTopBase + m_fTop;
    const float b = m_bAbsolute ? m_fBottom : m_fBottomBase + m_fBottom;

    const float length = m_doc.m_header.m_fPileLength;
    // Both bounds belong to the pile: 0 and the full length pass.
    const auto outside = [length](float depth) { return depth < 0.0f || depth > length; };
    if ((top && outside(t)) || (bottom && outside(b))) {
        tell(m_doc, m_bAbsolute ? beyondPileText(length) : std::string(msg::kRangeBeyondBounds));
        BackToTable();
        FocusField(top && outside(t) ? m_editTop : m_editBottom);
        return;
    }
    // Ten points at least, the upper end above the lower one; an end not
    // typed here is the section's own.
    const int count = section->GetCount();
    // Indices here count from the shallow end, the reverse of the section's own. With 100 points,
    // a first point of 10 becomes 89 and a last point of 90 becomes 9, 80 steps apart. Ends typed
    // upside down give a negative difference and fail the same test as a short range.
    const int deepIndex =
        bottom ? ShallowIndexNear(*section, b) : count - 1 - section->m_nFirstPoint;
    const int shallowIndex =
        top ? ShallowIndexNear(*section, t) : count - 1 - section->m_nLastPoint;
    if (deepIndex - shallowIndex < kMinRangeSteps) {
        tell(m_doc, msg::kRangeTooShortOrUpsideDown);
        BackToTable();
        // The end typed here; with both, the upper one, typed first.
        FocusField(top ? m_editTop : m_editBottom);
        return;
    }
    // The depths go on as typed, the indices having served only for the check; an end without a
    // field is passed as nullopt.
    ApplyRangeDepths(m_doc, bottom ? std::optional<float>(b) : std::nullopt,
                     top ? std::optional<float>(t) : std::nullopt);
    if (m_bAbsolute) {
        // The upper marker alone keeps the cached picture of the traces.
        m_doc.m_bTrainDirty = m_ends == Ends::Top ? 0 : 1;
        m_doc.Port().redrawView(PortView::WaveTrain);
    }
    BackToTable();
    QDialog::accept();
}
