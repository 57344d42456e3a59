/*
 * Stores a finished report under a fresh path and hands it to the desktop, telling the user
 * through the port when either step fails.
 */
#include "office/word_output.h"

#include "document/document_port.h"
#include "office/multi_pile_report.h"
#include "platform/docx_package.h"
#include "platform/messages.h"

namespace office {

std::string SaveWordReport(const WordReport& report, std::string_view stem, DocumentPort& port) {
    std::string path;
    try {
        path = NewReportPath(stem);
        docx::writeDocx(report.document, path);
    } catch (const std::exception& error) {
        port.showMessage(error.what());
        return {};
    }
    // The file is already written, so its path is returned even when opening fails.
    if (!port.openWithDesktop(path)) port.showMessage(std::string(msg::kWordOpenFailed) + path);
    return path;
}

}  // namespace office
