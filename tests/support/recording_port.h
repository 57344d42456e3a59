#pragma once
// A DocumentPort for tests: records every message, question and progress
// call, and answers questions from a script given in advance.
#include <deque>
#include <string>
#include <vector>

#include "model/document_port.h"

class RecordingPort : public DocumentPort {
public:
    // Answers handed out to ask() in order; when the script runs out, ask()
    // answers like the silent port.
    std::deque<PortAnswer> answers;
    std::deque<std::string> filePrompts;  // results of the prompt calls

    std::vector<std::string> messages;   // showMessage texts
    std::vector<std::string> captions;   // captions of showCaptionedMessage, in order
    std::vector<std::string> questions;  // ask texts
    std::vector<std::string> progress;   // "begin:<text>" and "end"
    int refreshCount = 0;
    std::string title;

    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showCaptionedMessage(std::string_view text, std::string_view caption) override {
        messages.emplace_back(text);
        captions.emplace_back(caption);
    }
    PortAnswer ask(std::string_view text, PortButtons buttons) override {
        questions.emplace_back(text);
        if (answers.empty()) return DocumentPort::ask(text, buttons);
        const PortAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void progressBegin(std::string_view text) override {
        progress.push_back("begin:" + std::string(text));
    }
    void progressEnd() override { progress.emplace_back("end"); }
    std::string promptOpenFile(std::string_view) override { return nextPrompt(); }
    std::string promptSaveFile(std::string_view, std::string_view) override { return nextPrompt(); }
    void setTitle(std::string_view text) override { title = text; }
    void refreshViews() override { ++refreshCount; }

private:
    std::string nextPrompt() {
        if (filePrompts.empty()) return {};
        std::string next = filePrompts.front();
        filePrompts.pop_front();
        return next;
    }
};
