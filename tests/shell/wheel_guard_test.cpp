// The mouse wheel over a drop-down or number box that the user has not given
// the focus scrolls what holds it and changes nothing: over every control of
// the output form, and over 打印内容设置's sections per page. With the focus
// (Tab) the wheel changes the value as before.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <vector>

#include "../print/print_piles.h"
#include "print/dlg_print_content_set.h"
#include "print/modal.h"
#include "print/print_out_form.h"
#include "shell/command_table.h"
#include "shell/output_frame_fixture.h"
#include "shell/output_panes.h"

namespace {

// One notch of the wheel (down when `notches` < 0) with the pointer over the
// middle of `control`, given to its window as the window system does: the
// window hands it to the widget under the pointer.
bool WheelOver(QWidget& control, int notches) {
    QWidget* window = control.window();
    const QPoint middle = control.rect().center();
    QWheelEvent wheel(QPointF(control.mapTo(window, middle)), QPointF(control.mapToGlobal(middle)),
                      QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &wheel);
    QApplication::processEvents();
    return wheel.isAccepted();
}

// What a drop-down or number box shows.
QString ShownValue(const QWidget* control) {
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return QString::number(combo->currentIndex()) + ':' + combo->currentText();
    return static_cast<const QAbstractSpinBox*>(control)->text();
}

std::vector<QWidget*> ValueControlsIn(const QWidget& holder) {
    std::vector<QWidget*> controls;
    for (QWidget* child : holder.findChildren<QWidget*>())
        if ((qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child)) &&
            child->isVisibleTo(&holder))
            controls.push_back(child);
    return controls;
}

QScrollArea* HolderArea(const QWidget& control) {
    for (QWidget* up = control.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
    return nullptr;
}

QScrollBar* HolderBar(const QWidget& control) {
    QScrollArea* area = HolderArea(control);
    return area ? area->verticalScrollBar() : nullptr;
}

// Wheels over `control` in the direction its holder can still scroll and
// checks that the holder scrolled and the control shows what it showed.
void ExpectWheelScrollsPast(QWidget& control) {
    QScrollBar* bar = HolderBar(control);
    ASSERT_NE(bar, nullptr) << control.objectName().toStdString();
    const QString shown = ShownValue(&control);
    const int before = bar->value();
    const bool down = before < bar->maximum();
    WheelOver(control, down ? -1 : 1);
    EXPECT_EQ(ShownValue(&control), shown) << control.objectName().toStdString();
    if (bar->maximum() > 0) {
        EXPECT_TRUE(down ? bar->value() > before : bar->value() < before)
            << control.objectName().toStdString();
    }
}

class WheelGuardTest : public OutputFrameTest {};

}  // namespace

TEST_F(WheelGuardTest, TheWheelOverTheOutputFormScrollsItAndChangesNothing) {
    frame->resize(1366, 700);  // the form is taller than the bar: it scrolls
    PutPile(+[](CVeltorDoc& doc) { return printpiles::LoadThreeTube(doc); });
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    CPrintOutForm* form = FindOutputForm(*frame);
    auto* scroller = qobject_cast<QScrollArea*>(frame->OutputBar()->widget());
    ASSERT_NE(scroller, nullptr);
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0);
    const PileHeaderRecord header = doc->m_header;
    const std::vector<QWidget*> controls = ValueControlsIn(*form);
    ASSERT_GE(controls.size(), 8u);  // the lists, the two dates, the display mode
    for (QWidget* control : controls) {
        scroller->ensureWidgetVisible(control);
        QApplication::processEvents();
        ExpectWheelScrollsPast(*control);
    }
    EXPECT_EQ(doc->m_header, header);
    EXPECT_FALSE(doc->IsModified());

    // Given the focus by Tab, the standard's list takes the wheel.
    scroller->ensureWidgetVisible(form->m_standard);
    form->m_standard->setFocus(Qt::TabFocusReason);
    const int standard = form->m_standard->currentIndex();
    EXPECT_TRUE(WheelOver(*form->m_standard, -1));
    EXPECT_NE(form->m_standard->currentIndex(), standard);
}

TEST_F(WheelGuardTest, TheWheelGivesNoFocus) {
    PutPile(+[](CVeltorDoc& doc) { return printpiles::LoadThreeTube(doc); });
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    for (QWidget* control : ValueControlsIn(*FindOutputForm(*frame)))
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->objectName().toStdString();
}

TEST_F(WheelGuardTest, TheWheelOverSectionsPerPageChangesNothing) {
    PutPile(+[](CVeltorDoc& doc) { return printpiles::LoadThreeTube(doc); });
    doc->m_printSetup.sectionsPerPage = 3;
    QString shown;
    QString after;
    OnNextModal<CDlgPrintContentSet>([&](CDlgPrintContentSet& dialog) {
        auto* perPage = Control<QComboBox>(dialog, "combo", 1046);
        QScrollArea* area = HolderArea(*perPage);
        ASSERT_NE(area, nullptr);
        area->ensureWidgetVisible(perPage);
        QApplication::processEvents();
        shown = ShownValue(perPage);
        ExpectWheelScrollsPast(*perPage);
        WheelOver(*perPage, -1);
        after = ShownValue(perPage);
        QTest::mouseClick(Control<QPushButton>(dialog, "button", 1121), Qt::LeftButton);
    });
    frame->Action(cmd::kPrintContent)->trigger();
    EXPECT_EQ(after, shown);
    EXPECT_EQ(doc->m_printSetup.sectionsPerPage, 3);
    EXPECT_FALSE(doc->IsModified());
}
