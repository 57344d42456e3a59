/*
 * Tests the busy box alone, then through runWithBusyBox: work runs on another thread while the box
 * is up, and its exceptions and messages come back to the GUI side.
 */
#include "shell/busy_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "shell/qt_document_port.h"

TEST(BusyBox, EnterEscapeClicksAndCloseDoNotEndIt) {
    BusyDialog box;
    box.setModal(false);
    box.show();
    // A plain QDialog ends on these: Return or Enter presses its default button and Escape rejects
    // it.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
    }
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &click);
    box.close();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(BusyDialog::current(), &box);

    // Only finish() takes the box down here, and current() is cleared while the object still
    // exists.
    box.finish();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(BusyDialog::current(), nullptr);
}

TEST(BusyBox, WorkRunsOffTheGuiThreadAndItsErrorComesBack) {
    QThread* worker = nullptr;
    bool runningSeen = false;
    runWithBusyBox(nullptr, [&] {
        worker = QThread::currentThread();
        runningSeen = workIsRunning();
    });
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(workIsRunning());
    EXPECT_NE(worker, nullptr);
    // The pointer is only compared, never dereferenced, as the thread may be gone by now.
    EXPECT_NE(worker, QApplication::instance()->thread());
    EXPECT_EQ(BusyDialog::current(), nullptr);

    EXPECT_THROW(runWithBusyBox(nullptr, [] { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_EQ(BusyDialog::current(), nullptr);
}

// A message from the work reaches the GUI thread with the exact text and is
// not covered: the busy box is hidden before the message box shows.
TEST(BusyBox, MessageFromTheWorkHidesTheBoxFirst) {
    QtDocumentPort port(nullptr);
    QString shownText;
    // Starts true so that the test fails if no message box ever appears.
    bool boxVisibleDuringMessage = true;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the message shows find no modal window or another kind, and wait for the
        // next.
        if (!message) return;
        shownText = message->text();
        boxVisibleDuringMessage = BusyDialog::current() && BusyDialog::current()->isVisible();
        // Without this the message box would stay open and the run below would not return.
        message->accept();
    });
    poll.start();
    runWithBusyBox(nullptr, [&] { port.showMessage("读取CHD文件异常!"); });
    poll.stop();
    EXPECT_EQ(shownText, QStringLiteral("读取CHD文件异常!"));
    EXPECT_FALSE(boxVisibleDuringMessage);
}
