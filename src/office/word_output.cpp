#include "office/word_output.h"

#include "document/document_port.h"
#include "platform/data_folder.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace office {

std::string SaveWordReport(const WordReport& report, std::string_view stem, DocumentPort& port) {
    const std::string path = platform::newOutputPath("Word", stem, ".docx").string();
    try {
        if (path.empty()) throw FileError(msg::kDocxWriteFailed);
        docx::writeDocx(report.document, path);
    } catch (const std::exception& error) {
        port.showMessage(error.what());
        return {};
    }
    if (!port.openWithDesktop(path)) port.showMessage(std::string(msg::kWordOpenFailed) + path);
    return path;
}

}  // namespace office
