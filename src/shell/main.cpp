// The program's start: the command line, the fonts, the document and the
// main window, shown maximised.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/atomic_write.h"
#include "platform/messages.h"
#include "platform/temporary_folder.h"
#include "print/pdf_parts.h"
#include "print/picture_set.h"
#include "shell/command_line.h"
#include "shell/document_road.h"
#include "shell/main_window.h"
#include "shell/shell_registration.h"
#include "shell/start_up.h"
#include "shell/veltor_app.h"

namespace {

// An error that nobody caught is reported, then the program ends: an
// unsaved pile must not vanish without a word.
class VeltorApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            reportAndExit(error.what());
        } catch (...) {
            reportAndExit("");
        }
        return false;
    }

private:
    [[noreturn]] static void reportAndExit(const std::string& detail) {
        const std::string text = std::string(msg::kUnhandledError) + detail;
        std::fprintf(stderr, "%s\n", text.c_str());
        QMessageBox::critical(nullptr, toQt(msg::kProductTitle), toQt(text));
        std::exit(1);
    }
};

int registration(StartAction action, const std::string& programPath) {
    std::string error;
    const bool done = action == StartAction::Register
                          ? registerShellTypes(xdgDataHome(), programPath, error)
                          : unregisterShellTypes(xdgDataHome(), error);
    if (!done) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string_view said = action == StartAction::Register ? msg::kRegistered : msg::kUnregistered;
    std::fprintf(stdout, "%.*s\n", static_cast<int>(said.size()), said.data());
    return 0;
}

StartCommand parseArguments(const QStringList& arguments) {
    std::vector<std::string> args;
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(toUtf8(arguments[i]));
    return parseCommandLine(args);
}

}  // namespace

int main(int argc, char** argv) {
    // The switches that end at once need no display: they run before any window.
    {
        QCoreApplication probe(argc, argv);
        const StartCommand command = parseArguments(QCoreApplication::arguments());
        switch (command.action) {
            case StartAction::Register:
            case StartAction::Unregister:
                return registration(command.action, toUtf8(QCoreApplication::applicationFilePath()));
            case StartAction::Automation: return 0;  // no automation server on this platform
            case StartAction::Window: break;
        }
    }

    VeltorApplication app(argc, argv);
    prepareApplication(app);
    const StartCommand command = parseArguments(QApplication::arguments());
    // A run that was killed left its copy of the open pile, a save's copy
    // being checked or an unpacked result, the part files of a PDF, the
    // hidden temporary beside a file it wrote (a PDF, a saved pile, a
    // workbook), or the hidden folder of a picture report's pages, perhaps
    // half put in place.
    platform::removeTemporaryFoldersOfEndedRuns();
    PdfParts::RemoveLeftovers();
    removeTemporariesOfEndedWrites();
    PictureSet::RemoveLeftovers();
    CVeltorDoc doc;
    const std::unique_ptr<CMainFrame> frame = BuildMainWindow(doc);
    startMainWindow(*frame, command.file);
    return QApplication::exec();
}
