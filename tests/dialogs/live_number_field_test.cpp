// A number field applied at every key: a text beyond any float, answered by
// the range message while it is typed, gives way in the field to the last
// number typed, which the data hold, as the message says.
#include "dialogs/live_number_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "document/number_input.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "support/recording_port.h"

TEST(LiveNumberField, ATextBeyondAnyFloatGivesWayToTheLastNumberTyped) {
    struct Case {
        const char* typed;
        QString shown;  // once the range message was answered
        float held;
    } cases[] = {{"1e999", QStringLiteral("1e9"), 1e9f},
                 {"1e-400", QStringLiteral("1e-4"), 1e-4f},
                 {"-7e88", QStringLiteral("-7e8"), -7e8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RecordingPort port;
        QLineEdit edit(QStringLiteral("2.5"));
        float value = 2.5f;
        // As the dialogs apply a field at every key.
        LiveNumberField field(edit, port, [&] {
            if (const std::optional<float> typed = NumberWhileTyped(toUtf8(edit.text()), port))
                value = *typed;
        });
        QObject::connect(&edit, &QLineEdit::textEdited, [&] {
            if (const std::optional<float> typed = NumberWhileTyped(toUtf8(edit.text()), port))
                value = *typed;
        });
        edit.show();
        edit.setFocus();
        edit.selectAll();
        // Key by key, each answered as a modal box would let the events run.
        for (const char key : std::string(c.typed)) {
            QTest::keyClicks(&edit, QString(QChar(key)));
            QApplication::processEvents();
            if (!port.messages.empty()) break;  // the next key goes to the box
        }
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{std::string(msg::kTypedNumberOutOfRange)});
        EXPECT_EQ(edit.text(), c.shown);
        EXPECT_FLOAT_EQ(value, c.held);
        // Confirmed, the number shown is taken without a word.
        EXPECT_TRUE(field.Commit());
        EXPECT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(edit.text(), c.shown);
    }
}
