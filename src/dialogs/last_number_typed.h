#pragma once
// The one rule of a number field read at every key: a text beyond any float
// ("1e99", a pasted "1e999"), which the range message answers while it is
// typed ("程序将记录上次有效的数据"), gives way in the field to the last number
// it held, typed or set by the program, which the data still hold. The
// field's text then is what is stored, never what was refused.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

class LastNumberTyped : public QObject {
public:
    // `shown` runs once the field shows the last number again, with that
    // text, so that its owner applies it and marks it typed as it wants.
    LastNumberTyped(QLineEdit& edit, std::function<void(const QString&)> shown);

    // True while the field is being given back its last number (its
    // textChanged is then no value set by the program).
    bool Showing() const { return m_showing; }
    // A value taken whole (confirmed, or put back by the field's owner).
    void Take(const QString& text) { m_lastNumber = text; }

private:
    void FollowTyping(const QString& text);
    void GiveWay();

    QLineEdit& m_edit;
    std::function<void(const QString&)> m_shown;
    QString m_lastNumber;
    bool m_showing = false;
};
