#pragma once
// Driving the print dialogs in tests: acting on a modal dialog once it is
// shown, and finding a dialog's controls by their control ids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs `act` on the next modal dialog of type T as soon as it shows (the
// dialog is run by the code under test); fails the test when none shows
// within about two seconds of event processing.
template <class T>
void OnNextModal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
            return;
        }
        if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog showed";
        }
    });
    timer->start(5);
}

// Types `text` into `widget` key by key; characters beyond ASCII arrive as
// the text of a key event, as an input method delivers them.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

// Clicks the print button of the system print dialog.
inline void ClickPrint(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    ASSERT_NE(print, nullptr) << "the print dialog has no print button";
    QTest::mouseClick(print, Qt::LeftButton);
}

// Chooses "Print to File (PDF)" in the system print dialog, the last entry
// of its printer list, as a user picks it with the keyboard, names `path`
// as its file and accepts: the job goes to that file whatever printers the
// machine has (the dialog opens on the system's default printer when there
// is one, whatever the printer printed into before).
inline void AcceptPrintToPdf(QPrintDialog& dialog, const QString& path) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(printers && file) << "the print dialog has no printer list or file field";
    QTest::keyClick(printers, Qt::Key_End);
    ASSERT_TRUE(file->isEnabled()) << "the last printer is not the PDF file";
    file->setText(path);
    ClickPrint(dialog);
}

// Clicks where a user clicks a widget: a check box on its box and text, any
// other widget in its middle.
inline void ClickOn(QWidget* widget) {
    QPoint where = widget->rect().center();
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        where =
            check->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, check).center();
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, where);
}

// The child `prefix`_`id` (for example "check", 1287) of `dialog`, of type T.
template <class T>
T* Control(const QWidget& dialog, const char* prefix, int id) {
    T* found = dialog.findChild<T*>(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(id));
    EXPECT_NE(found, nullptr) << prefix << "_" << id;
    return found;
}
