#pragma once
// Keys to a window as the keyboard gives them, and answers to the modal
// dialogs a command opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

inline void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Replaces the text of `field` key by key, as typed.
inline void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// To the active window through the window system, as a keyboard would: the
// shortcut map sees it. (A busy box that showed took the activation away;
// the desktop would give it back.)
inline void pressKey(QWidget& window, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    activate(window);
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Runs `answer` on the first dialog of type Dialog that opens modally while
// `call` runs (the busy box may show before it).
template <typename Dialog>
void answerModal(const std::function<void(Dialog*)>& answer, const std::function<void()>& call) {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            answer(modal);
        }
    });
    poll.start();
    call();
}
