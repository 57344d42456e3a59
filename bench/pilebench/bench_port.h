#pragma once
// The document's port of the bench: nothing is shown, and every question is
// answered as a user running the road through would answer it. Questions get
// yes (or OK), but a three-way one gets no: a save asks it when the format
// keeps less of the pile than the file it came from, and the road measures
// the format asked for, written without those values. A file list prompt gets the report files of the run; a save
// prompt gets the path the stage chose. What the port was told is kept: the
// last message (a refused stage reports it instead of failing quietly) and
// the files handed to the desktop (where a command's output went).
#include <string>
#include <string_view>
#include <vector>

#include "document/document_port.h"

namespace pilebench {

class BenchPort : public DocumentPort {
public:
    void showMessage(std::string_view text) override { lastMessage = text; }
    PortAnswer ask(std::string_view, PortButtons buttons) override {
        switch (buttons) {
            case PortButtons::Ok:
            case PortButtons::OkCancel:
                return PortAnswer::Ok;
            case PortButtons::YesNoCancel:
            case PortButtons::YesNoCancelDefaultNo:
                return PortAnswer::No;
            case PortButtons::YesNo:
            case PortButtons::YesNoDefaultNo:
                break;
        }
        return PortAnswer::Yes;
    }
    std::vector<std::string> promptOpenFiles(std::string_view) override { return reportFiles; }
    std::string promptOpenFile(std::string_view) override {
        return reportFiles.empty() ? std::string() : reportFiles.front();
    }
    std::string promptSaveFile(std::string_view, std::string_view) override { return saveAs; }
    bool openWithDesktop(const std::string& path) override {
        handedToDesktop.push_back(path);
        return true;
    }

    std::vector<std::string> reportFiles;
    std::string saveAs;
    std::string lastMessage;
    std::vector<std::string> handedToDesktop;
};

}  // namespace pilebench
