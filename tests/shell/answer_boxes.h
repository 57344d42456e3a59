#pragma once
// Answers the modal windows a call opens on the program's own port: message
// boxes from a script of buttons, save prompts with a path, and records what
// each showed.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct SeenBox {
    std::string text;  // a message box's text, "<save prompt>" for the prompt
    QMessageBox::StandardButtons buttons;
    std::string proposed;  // the prompt's proposed file
    std::string filter;    // the prompt's chosen filter
    std::string title;     // a message box's title
};

// An answer that presses Enter on the box: its default button answers.
inline constexpr QMessageBox::StandardButton kPressEnter = QMessageBox::NoButton;

// Runs `call` and answers every modal window meanwhile: a message box with
// the next of `answers` (kPressEnter: Enter; OK once they run out), the save prompt with
// `savePath`. Gives the boxes seen.
inline std::vector<SeenBox> AnswerTypedValueBoxes(
    const std::function<void()>& call, std::deque<QMessageBox::StandardButton> answers = {},
    const std::filesystem::path& savePath = {}) {
    std::vector<SeenBox> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back({box->text().toStdString(), box->standardButtons(), {}, {},
                            box->windowTitle().toStdString()});
            const bool enter = !answers.empty() && answers.front() == kPressEnter;
            QAbstractButton* button = answers.empty() ? nullptr : box->button(answers.front());
            if (!answers.empty()) answers.pop_front();
            if (enter)
                QTest::keyClick(box, Qt::Key_Return);
            else if (button)
                button->click();
            else
                box->accept();
        } else if (auto* prompt = qobject_cast<QFileDialog*>(modal)) {
            const QStringList files = prompt->selectedFiles();
            seen.push_back({"<save prompt>",
                            {},
                            files.isEmpty() ? std::string() : files.front().toStdString(),
                            prompt->selectedNameFilter().toStdString(),
                            {}});
            if (savePath.empty()) {
                prompt->reject();
                return;
            }
            prompt->selectFile(QString::fromStdString(savePath.string()));
            static_cast<QDialog*>(prompt)->accept();  // as its button
        }
    });
    poll.start();
    call();
    QApplication::processEvents();
    return seen;
}

inline std::vector<std::string> TextsOf(const std::vector<SeenBox>& boxes) {
    std::vector<std::string> texts;
    for (const SeenBox& box : boxes) texts.push_back(box.text);
    return texts;
}
