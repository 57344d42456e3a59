#pragma once
// A number field applied at every key, so that the pile and its pictures
// follow the typing: a text on its way to a number ("1,2" of "1,2,3", "100"
// of "1000") is applied too. When the field is left or its dialog confirmed,
// the whole text is read as the user means it; a text refused there is named
// in a message, and the value the field held before the typing comes back,
// in the field and, applied again, in the data and the preview. A text
// beyond any float gives way to the last number typed (LastNumberTyped).
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class DocumentPort;
class LastNumberTyped;
class QLineEdit;

class LiveNumberField : public QObject {
public:
    // Why a number is no value of the field (its range, its order to another
    // field), or empty for a value it takes.
    using Check = std::function<std::string(float)>;

    // `apply` takes the field's text into the data and the preview, as at
    // every key. The field's text now is the value before the typing.
    LiveNumberField(QLineEdit& edit, DocumentPort& port, std::function<void()> apply,
                    Check check = {});

    // True for a field disabled or not typed into since its value was last
    // taken, and for one whose text is a number it takes. Otherwise false
    // after the message, with the earlier value back and applied, and the
    // field focused with its text selected.
    bool Commit();
    // Leaving without confirming: a text Commit would refuse gives way to the
    // earlier value, applied again, without a word.
    void Revert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PutBack();
    void ShowLastNumberTyped(const QString& text);

    QLineEdit& m_edit;
    DocumentPort& m_port;
    std::function<void()> m_apply;
    Check m_check;
    QString m_before;  // the text of the value before the typing
    LastNumberTyped* m_lastNumber;
    bool m_committing = false;
};
