/*
 * Drives the document port's message boxes, file prompts and status text through real Qt widgets.
 * A prompt blocks its caller until it is closed, so answerModal starts a timer before the call,
 * and the handler works on the dialog from inside the prompt's own event loop. What the handler
 * reads and what the port returns land in locals that are compared once the call is over. Each
 * handler must close the dialog it is given, because polling has stopped by then and the call
 * would otherwise not return.
 */
#include "shell/qt_document_port.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "platform/messages.h"

namespace {

// Runs `answer` on the first modal window that opens while `call` runs.
template <typename Call>
void answerModal(const std::function<void(QWidget*)>& answer, Call call) {
    // Local to this function, so polling ends with the call even when no modal window appeared,
    // and the references the lambda captures stay valid for as long as it can fire.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the answer runs: a handler may process events itself, as the one
            // waiting for the file list does, and another timeout would then call it again on the
            // same dialog.
            poll.stop();
            answer(modal);
        }
    });
    poll.start();
    call();
}

}  // namespace

TEST(QtDocumentPort, QuestionsShowTheTextAndReturnTheButtonPressed) {
    QtDocumentPort port(nullptr);
    struct Case {
        PortButtons buttons;
        QMessageBox::StandardButton pressed;
        PortAnswer answer;
    } cases[] = {
        {PortButtons::YesNoCancel, QMessageBox::Yes, PortAnswer::Yes},
        {PortButtons::YesNoCancel, QMessageBox::No, PortAnswer::No},
        {PortButtons::YesNoCancel, QMessageBox::Cancel, PortAnswer::Cancel},
        {PortButtons::OkCancel, QMessageBox::Ok, PortAnswer::Ok},
        {PortButtons::YesNo, QMessageBox::No, PortAnswer::No},
    };
    for (const Case& c : cases) {
        QString shown;
        PortAnswer got = PortAnswer::Ok;
        answerModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                // Read before the click, which ends the box.
                shown = box->text();
                // button() finds a standard button only if the box offers it, so a row's button
                // must belong to its PortButtons set.
                box->button(c.pressed)->click();
            },
            [&] { got = port.ask(msg::kAskSaveModified, c.buttons); });
        EXPECT_EQ(shown.toStdString(), msg::kAskSaveModified);
        EXPECT_EQ(got, c.answer);
    }
}

TEST(QtDocumentPort, FilePromptsOfferTheProgramsFiltersAndACancelGivesNothing) {
    QtDocumentPort port(nullptr);
    QStringList filters;
    QString proposed;
    // A non-empty start value, so that the empty result after the cancel must have come from the
    // prompt.
    std::string chosen = "unchanged";
    answerModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            // value(0) gives an empty string when nothing is selected, where indexing an empty
            // list would not be allowed.
            proposed = dialog->selectedFiles().value(0);
            dialog->reject();
        },
        [&] { chosen = port.promptSaveFile(msg::kFilterCloseSave, "/tmp/P1"); });
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(filters, QStringList({QStringLiteral("声波结果文件 (*.CHP)"),
                                    QStringLiteral("All Files (*.*)")}));
    // Only the end is compared, so the folder part may differ; it also shows that no extension was
    // added to the proposed name.
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("P1"))) << proposed.toStdString();

    answerModal([&](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); },
                [&] { chosen = port.promptOpenFile(msg::kFilterOpenAny); });
    EXPECT_EQ(chosen, "");
}

// The prompt lists a file's date and size and a folder's kind in Chinese
// whatever the desktop's language: Qt's own dialog writes them by the
// desktop's ("16 Dec") and leaves "Folder" untranslated.
TEST(QtDocumentPort, FilePromptsWriteDatesAndSizesInChinese) {
    const QString folder = QDir::temp().filePath(QStringLiteral("veltor-prompt-details"));
    // Clears what an interrupted run may have left under this fixed name.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    QFile file(QDir(folder).filePath(QStringLiteral("P1.CHT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    // Closing flushes the 5000 bytes, so the size and time on disk are final before the dialog
    // lists them.
    file.close();

    QtDocumentPort port(nullptr);
    QString date, size, folderKind;
    answerModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(folder);
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            // The dialog's file model fills in from the background, so rows can be late. The wait
            // keeps processing events and rescans the folder until both entries have been seen.
            const bool listed = QTest::qWaitFor([&] {
                const QAbstractItemModel* model = list->model();
                const QModelIndex root = list->rootIndex();
                for (int row = 0; row < model->rowCount(root); ++row) {
                    // The columns are 0 name, 1 size, 2 kind and 3 date.
                    const QString name = model->index(row, 0, root).data().toString();
                    if (name == QStringLiteral("sub"))
                        folderKind = model->index(row, 2, root).data().toString();
                    if (name == QStringLiteral("P1.CHT")) {
                        size = model->index(row, 1, root).data().toString();
                        date = model->index(row, 3, root).data().toString();
                    }
                }
                // The size needs no test of its own here, as it is read in the same pass just
                // before the date.
                return !date.isEmpty() && !folderKind.isEmpty();
            });
            EXPECT_TRUE(listed);
            dialog->reject();
        },
        [&] { port.promptOpenFile(msg::kFilterOpenAny); });
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Expected texts come from the file's own time and from the Chinese locale, so no fixed date
    // is needed and the desktop's language plays no part. For the size, 5000 / 1024 gives 4.88.
    EXPECT_EQ(date, chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(size, chinese.formattedDataSize(5000));
    EXPECT_FALSE(date.contains(QStringLiteral("Dec")));
    EXPECT_EQ(folderKind, QStringLiteral("文件夹"));
    QDir(folder).removeRecursively();
}

// A typed name without extension gets the one of a single-kind filter (the
// result file must end ".CHP"); where several kinds are offered it stays bare.
TEST(QtDocumentPort, SavePromptAddsTheExtensionOfASingleKindFilterOnly) {
    QtDocumentPort port(nullptr);
    struct Case {
        std::string_view filter;
        const char* suffix;
    } cases[] = {
        {msg::kFilterSaveResult, "CHP"},
        {msg::kFilterCloseSave, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter));
        // Starts as "unset" because an empty suffix is a valid expectation in the second row; it
        // must be read from the dialog, not left over.
        QString suffix = QStringLiteral("unset");
        answerModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                // QFileDialog appends this suffix to a typed name that has no extension, so
                // reading it stands in for typing one.
                suffix = dialog->defaultSuffix();
                dialog->reject();
            },
            [&] { port.promptSaveFile(c.filter, "/tmp/P1"); });
        EXPECT_EQ(suffix.toStdString(), c.suffix);
    }
}

TEST(QtDocumentPort, StatusTextGoesToTheWindowsStatusBar) {
    // Declared before the port that points to it, so it is destroyed after the port.
    QMainWindow window;
    QtDocumentPort port(&window);
    port.showStatusText("正在保存");
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "正在保存");
    QtDocumentPort withoutWindow(nullptr);
    withoutWindow.showStatusText("ignored");  // no window: nothing to show, no crash
}
