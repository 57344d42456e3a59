// The main window's section panel: the drop-down of "剖面号" opens the
// section choice, a click in it switches the section the wave train shows,
// and the panel's statistics come from the wave train.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

#include "dialogs/dlg_seg_sel.h"
#include "document/veltor_doc.h"
#include "platform/messages.h"
#include "shell/frame_commands.h"
#include "shell/main_window.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"
#include "window_input.h"

namespace {

constexpr int kTitleBarRoom = 120;  // px: a title bar's icon, three buttons, margins

void Click(QWidget* target, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A three-tube pile whose section 2-3 alone has a slow zone, so the two
// sections differ in what the wave train and the statistics show.
std::string WritePile() {
    const auto folder = testpile::FreshFolder("section-choice");
    testpile::PileSpec spec;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    spec.defects.push_back({2.0f, 4.0f, 0.7f, 12.0f, {2}});
    auto pile = testpile::BuildPile(spec);
    testpile::WriteKeywordPile(*pile, folder / "P3.CHT");
    return (folder / "P3.CHT").string();
}

}  // namespace

TEST(SectionChoiceFrame, ChoosingASectionInThePanelSwitchesTheWaveTrain) {
    CVeltorDoc doc(DocumentRole::Private);
    // The window's own port: the views follow the document.
    const auto built = BuildMainWindow(doc);
    CMainFrame& frame = *built;
    WaveTrainSet* set = FindWaveTrainSet(frame);
    frame.resize(1200, 800);
    frame.show();
    activate(frame);
    ASSERT_TRUE(frame.OpenFile(WritePile()));
    QApplication::processEvents();
    CSectionForm* form = frame.SectionForm();
    const QImage before = set->view->Render();
    const QString meanBefore = form->Field(PanelField::SpeedMean);
    ASSERT_FALSE(meanBefore.isEmpty());  // the statistics reach the panel
    EXPECT_FALSE(form->Field(PanelField::Depth).isEmpty());

    // A click on the combo's arrow opens the choice; a click on "2-3" there.
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        auto* choice = qobject_cast<CDlgSegSel*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        // Wide enough for its title beside a title bar's icon and buttons.
        EXPECT_GE(choice->width(),
                  choice->fontMetrics().horizontalAdvance(choice->windowTitle()) + kTitleBarRoom);
        QRadioButton* button = choice->Button(2);
        ASSERT_FALSE(button->isHidden());
        Click(button, QPoint(5, button->height() / 2));
        clicked = true;
    });
    QComboBox* combo = form->SectionCombo();
    // As the mouse gives it: the combo takes the focus.
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier,
                      QPoint(combo->width() - 6, combo->height() / 2));
    ASSERT_TRUE(clicked);
    QApplication::processEvents();

    EXPECT_EQ(doc.m_nCurSection, 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("2-3"));
    EXPECT_NE(set->view->Render(), before);  // the wave train shows the other section
    EXPECT_NE(form->Field(PanelField::SpeedMean), meanBefore);  // its slow zone lowers the mean

    // The keys went back to the panes: the window's shortcuts reach their
    // commands at once, Ctrl+E picking the section (its slow zone makes
    // the velocity critical negative, which a message box says).
    activate(frame);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(form->isAncestorOf(QApplication::focusWidget()));
    const auto* panes = qobject_cast<QStackedWidget*>(frame.centralWidget());
    ASSERT_NE(panes, nullptr);
    EXPECT_TRUE(panes->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    answerModal<QMessageBox>([](QMessageBox* box) { box->accept(); },
                             [&] { pressKey(frame, Qt::Key_E); });
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), msg::kAutoPickDone);
    doc.SetModifiedFlag(false);  // no question about the picks
    frame.close();
}
