#include "dialogs/last_number_typed.h"

#include <QLineEdit>

#include "document/number_input.h"
#include "drawing/qt_text.h"

LastNumberTyped::LastNumberTyped(QLineEdit& edit, std::function<void(const QString&)> shown)
    : QObject(&edit), m_edit(edit), m_shown(std::move(shown)), m_lastNumber(edit.text()) {
    // A text the program sets is a value taken (setText clears the modified
    // mark); one the user types counts once it reads as a number.
    connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_edit.isModified() && !m_showing) m_lastNumber = text;
    });
    connect(&edit, &QLineEdit::textEdited, this, &LastNumberTyped::FollowTyping);
}

void LastNumberTyped::FollowTyping(const QString& text) {
    switch (RefusalOf(toUtf8(text))) {
        case NumberRefusal::None:
            m_lastNumber = text;
            break;
        case NumberRefusal::OutOfRange:
            // Once the handlers of this key are done, one of which shows
            // the range message (its modal box takes the keys that follow).
            QMetaObject::invokeMethod(this, &LastNumberTyped::GiveWay, Qt::QueuedConnection);
            break;
        case NumberRefusal::NotANumber:
            break;
    }
}

void LastNumberTyped::GiveWay() {
    if (RefusalOf(toUtf8(m_edit.text())) != NumberRefusal::OutOfRange) return;
    m_showing = true;
    m_edit.setText(m_lastNumber);
    m_showing = false;
    if (m_shown) m_shown(m_lastNumber);
}
