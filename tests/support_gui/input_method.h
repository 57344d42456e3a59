#pragma once
// Text as a Chinese input method hands it to a field: one commit of the
// composed characters (the full-width "１２" among them), not key presses,
// which QTest spells for Latin-1 only.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>

// Selects the text of `field` and commits `text` in its place.
inline void commitFromInputMethod(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}
