// The section panel driven by real key and mouse events: section names and
// spacings typed with Enter (accepted, refused, undone), the depth edits,
// the drop-down that opens the section choice, and the display fields that
// take no focus and ignore typing.
#include "views/section_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "document/doc_edit_fixture.h"
#include "platform/messages.h"
#include "views/section_map.h"

namespace {

// The recording port that also hands the document's refills to the panel,
// as the window's port does.
class PanelPort : public RecordingPort {
public:
    // Not owned. While it is null, as during the load in Open, refills are only recorded.
    CSectionForm* form = nullptr;
    void refillSectionPanel(const SectionPanelData& data) override {
        RecordingPort::refillSectionPanel(data);
        if (form) form->Refill(data);
    }
};

// sendEvent delivers straight to the target whether or not it has focus, and returns only after
// the handlers have run, so a test can check the result on its next line.
void Key(QWidget* target, int key, const QString& text = {},
         Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

// Replaces the edit's text by typing, then presses Enter.
void TypeAndEnter(QLineEdit* edit, const QString& text) {
    // Ctrl+A selects the old text so that the first character typed replaces it; without it, "300"
    // would be added to the "200" already shown.
    Key(edit, Qt::Key_A, {}, Qt::ControlModifier);
    // The key code can stay 0 because a line edit inserts the event's text, which lets digits,
    // "-", "." and letters all go the same way. Typing also keeps the edit's own limits, such as
    // maxLength, in force, which setText would not do for a validator.
    for (QChar c : text) Key(edit, 0, QString(c));
    Key(edit, Qt::Key_Return);
}

// The point is in the target's own coordinates. The release reports no button as still held, as a
// real one does.
void Click(QWidget* target, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class PanelTest : public DocFixture {
protected:
    // Also called by hand between the rows of a table, so it has to drop the previous row's panel
    // and begin with a port that holds no messages and no form pointer.
    void SetUp() override {
        DocFixture::SetUp();
        form.reset();
        panelPort = PanelPort{};
        doc->SetPort(panelPort);
    }
    // The pile loaded, the panel built on it and shown.
    void Open(bool ct = false) {
        load(smallSpec());
        // The CT model and names are set after the load and before the panel is built, so the
        // panel is constructed on a CT header.
        if (ct) {
            doc->m_header.m_strModel = "TKZ-MWCT";
            for (int slot = 0; slot < kSectionCount; ++slot)
                doc->m_header.m_strSecAlias[0][slot] = "1-2P";
        }
        form = std::make_unique<CSectionForm>(*doc);
        panelPort.form = form.get();
        form->resize(215, 800);
        form->show();
    }
    // Cuts the port off from the panel before the members are destroyed, so no refill can reach a
    // form that is gone.
    void TearDown() override { panelPort.form = nullptr; }
    const std::vector<std::string>& Messages() const { return panelPort.messages; }

    // Declared before the form, so it is destroyed after it.
    PanelPort panelPort;
    std::unique_ptr<CSectionForm> form;
};

}  // namespace

TEST_F(PanelTest, SectionNamesAcceptedAndRefusedWithEnter) {
    // Tube numbers are typed from 1 and stored from 0: "2-3" becomes 1 and 2, and "2-1X" keeps its
    // order as 1 and 0. "1-6" fails the format, which allows 1 to 5, while "1-4" passes it but
    // names a tube this three-tube pile lacks. An empty message means that none may appear.
    const struct {
        bool ct;
        const char* typed;
        const char* shownAfter;  // the combo shows the current section's name
        int tube1, tube2;
        std::string message;
    } cases[] = {
        {false, "2-3", "2-3", 1, 2, ""},
        {false, "1-6", "1-2", 0, 1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3！"},
        {false, "1-4", "1-2", 0, 1, "输入管号错误！\n管号范围为：1~3  \n例如：2-3！"},
        {true, "2-1X", "1-2P", 1, 0, ""},
        {true, "2-1P", "1-2P", 0, 1, "输入格式错误！\n管号范围为：1~5  \n例如：2-3P,2-3X,3-2X！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row needs a fresh document, since an accepted name changes section 0.
        SetUp();
        Open(c.ct);
        QLineEdit* edit = form->SectionCombo()->lineEdit();
        EXPECT_EQ(edit->maxLength(), c.ct ? 4 : 3);
        TypeAndEnter(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(Messages(), c.message.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message});
        EXPECT_EQ(section(0).m_nTube1, c.tube1);
        EXPECT_EQ(section(0).m_nTube2, c.tube2);
        EXPECT_EQ(form->SectionCombo()->currentText(), QString::fromUtf8(c.shownAfter));
    }
}

TEST_F(PanelTest, SpacingRefusedAtZeroAndBelowAndUndoneInOneStep) {
    Open();
    QLineEdit* spacing = form->SpacingEdit();
    ASSERT_EQ(spacing->text(), QStringLiteral("200"));
    for (const char* typed : {"0", "-150"}) {
        SCOPED_TRACE(typed);
        panelPort.messages.clear();
        TypeAndEnter(spacing, QString::fromLatin1(typed));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::kSpacingNotPositive)});
        EXPECT_EQ(spacing->text(), QStringLiteral("200"));  // shown again
    }
    // Refused entries must leave no undo step, or the single undo below would not be the one that
    // takes back 250.
    EXPECT_FALSE(doc->m_undo.CanUndo());

    panelPort.messages.clear();
    TypeAndEnter(spacing, QStringLiteral("250"));
    EXPECT_TRUE(Messages().empty());
    // Typed in millimetres, stored in metres: 250 becomes 0.25.
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.25f);
    EXPECT_EQ(form->Field(PanelField::Distance), QStringLiteral("250mm"));
    doc->OnEditUndo();
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.2f);
    EXPECT_EQ(spacing->text(), QStringLiteral("200"));
}

TEST_F(PanelTest, CtSpacingWithItsSiblingsIsOneUndoStep) {
    Open(true);
    // Makes slots 1 and 6 oblique siblings of section 0: 0.2 m apart horizontally and 0.1 m in
    // height, so their spacing is sqrt(0.04 + 0.01), about 0.224 m.
    for (int slot : {1, 6}) {
        section(slot).m_fHeightDiff = 0.1f;
        section(slot).m_fSpacing = std::sqrt(0.2f * 0.2f + 0.01f);
    }
    const float oblique = section(1).m_fSpacing;
    // Queued before typing, because the question is asked while Enter is still being handled.
    panelPort.answers.push_back(PortAnswer::Ok);
    TypeAndEnter(form->SpacingEdit(), QStringLiteral("300"));
    EXPECT_EQ(panelPort.questions, std::vector<std::string>{std::string(msg::kAskSiblingSpacing)});
    // The sibling keeps its height difference and takes the new horizontal distance: sqrt(0.09 +
    // 0.01), about 0.316 m.
    EXPECT_NEAR(section(1).m_fSpacing, std::sqrt(0.3f * 0.3f + 0.01f), 1e-5);
    doc->OnEditUndo();
    EXPECT_FLOAT_EQ(section(0).m_fSpacing, 0.2f);
    EXPECT_FLOAT_EQ(section(1).m_fSpacing, oblique);
    EXPECT_FLOAT_EQ(section(6).m_fSpacing, oblique);
}

TEST_F(PanelTest, DepthEditsWithEnter) {
    Open();
    // The shallowest point (0.2 m) plus the span typed; the shallowest point
    // of the new grid lies at 0.
    TypeAndEnter(form->TestDepthEdit(), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, 1.2f);
    // Points every 0.2 m from 0 to 1.0 m make six. The edit then shows the resulting length, 1.20,
    // and not the 1 that was typed.
    EXPECT_EQ(section(0).GetCount(), 6);
    EXPECT_EQ(form->TestDepthEdit()->text(), QStringLiteral("1.20"));

    TypeAndEnter(form->DepthCorrectionEdit(), QStringLiteral("0.4"));
    EXPECT_EQ(form->DepthCorrectionEdit()->text(), QStringLiteral("0.40"));
    EXPECT_FALSE(section(0).m_nodes[1]->HasWave());  // the data moved two steps up

    TypeAndEnter(form->DepthCorrectionEdit(), QStringLiteral("9"));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(msg::kDepthOutOfRange)});
    EXPECT_EQ(form->DepthCorrectionEdit()->text(), QStringLiteral("0.40"));
    // One step for the test depth and one for the correction of 0.4; the refused 9 adds none.
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), 2u);

    form->EnableDepthEdits(false);
    EXPECT_FALSE(form->LiftErrorButton()->isEnabled());
    EXPECT_FALSE(form->TestDepthEdit()->isEnabled());
}

TEST_F(PanelTest, DisplayFieldsTakeNoFocusAndIgnoreTyping) {
    Open();
    // focusWidget() reports a widget only in the active window, so without this the focus check
    // could pass whatever the click did.
    form->activateWindow();
    for (PanelField field :
         {PanelField::Depth, PanelField::CurvePsd, PanelField::SpeedMean, PanelField::HeightDiff}) {
        QLineEdit* edit = form->FieldEdit(field);
        form->SetField(field, QStringLiteral("1.00m"));
        Click(edit, QPoint(5, 5));
        EXPECT_NE(QApplication::focusWidget(), edit);
        // Sent directly to the edit although it has no focus, so the edit itself has to ignore an
        // insertion, a deletion and Enter.
        Key(edit, Qt::Key_5, QStringLiteral("5"));
        Key(edit, Qt::Key_Backspace);
        Key(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QStringLiteral("1.00m"));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PanelTest, DropDownOpensTheSectionChoiceAndFollowsIt) {
    Open();
    int asked = 0;
    // Stands in for the choice dialog and returns the chosen slot; slot 2 is the pair shown as
    // "2-3".
    form->chooseSection = [&] {
        ++asked;
        return 2;
    };
    QComboBox* combo = form->SectionCombo();
    Click(combo, QPoint(combo->width() - 6, combo->height() / 2));  // the arrow
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc->m_nCurSection, 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("2-3"));
    EXPECT_EQ(combo->count(), 0);  // no list of its own

    form->chooseSection = [&] { return -1; };  // closed without a choice
    // F4 is the combo box's keyboard way to open its list, so it has to lead to the same choice as
    // the arrow. The -1 leaves section 2 current.
    Key(combo, Qt::Key_F4);
    EXPECT_EQ(doc->m_nCurSection, 2);
}

TEST_F(PanelTest, EnterWithoutAFileChangesNothing) {
    // Built without Open, so no pile is loaded and the port has no panel to refill.
    form = std::make_unique<CSectionForm>(*doc);
    TypeAndEnter(form->SpacingEdit(), QStringLiteral("300"));
    TypeAndEnter(form->SectionCombo()->lineEdit(), QStringLiteral("2-3"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(doc->m_undo.CanUndo());
}

// The README's picture of the panel on a CT pile whose current section is
// oblique. Run with VELTOR_SHOT_DIR=<folder>.
TEST_F(PanelTest, PictureOfACtPile) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    testpile::PileSpec spec = smallSpec();
    spec.tubeCount = 4;
    // Every slot gets the pair 2-1, which matches the name "2-1X" given to slot 6 below.
    spec.pairs.assign(kSectionCount, {1, 0});
    load(spec);
    doc->m_header.m_strModel = "TKZ-MWCT";
    doc->m_header.m_strSecAlias[0][6] = "2-1X";
    doc->m_nCurSection = 6;
    // Shifts one end of every ray by 0.5 m, in step with the height difference set next.
    for (auto& n : section(6).m_nodes) n->m_fDestDepth = n->m_fSourDepth + 0.5f;
    section(6).m_fHeightDiff = 0.5f;
    form = std::make_unique<CSectionForm>(*doc);
    panelPort.form = form.get();
    form->resize(215, 760);
    form->show();
    form->SetField(PanelField::PointSpacing, QStringLiteral("0.20m"));
    form->SetField(PanelField::PointSpacingAgain, QStringLiteral("0.20m"));
    form->SetField(PanelField::HeightDiff, QStringLiteral("0.50m"));
    // save() does not create the folder and returns false if it is missing, which fails the test.
    ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("section-panel-ct.png"))));
}
