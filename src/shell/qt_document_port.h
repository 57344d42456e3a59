#pragma once
// The document's port on the window side: message boxes with the exact
// texts, questions, file prompts with the program's filters, the busy box,
// the window title and view refreshes. Calls made on a worker thread (long
// work under the busy box) are handed to the GUI thread and wait for it.
#include <functional>
#include <string>

#include "model/document_port.h"

class QWidget;

class QtDocumentPort : public DocumentPort {
public:
    // `window` parents the dialogs and receives the title.
    explicit QtDocumentPort(QWidget* window);

    // Called by refreshViews(): the frame repaints its panes from the document.
    std::function<void()> onRefresh;

    void showMessage(std::string_view text) override;
    void showCaptionedMessage(std::string_view text, std::string_view caption) override;
    PortAnswer ask(std::string_view text, PortButtons buttons) override;
    void progressBegin(std::string_view text) override;
    void progressEnd() override;
    std::string promptOpenFile(std::string_view filter) override;
    std::vector<std::string> promptOpenFiles(std::string_view filter) override;
    std::string promptSaveFile(std::string_view filter, std::string_view proposedName) override;
    void setTitle(std::string_view title) override;
    void refreshViews() override;

private:
    QWidget* m_window;
    int m_nProgressDepth = 0;
    class BusyDialog* m_ownBusy = nullptr;  // shown by progressBegin on the GUI thread
};

// Runs `call` on the GUI thread and waits for it (directly when already there).
void onGuiThread(const std::function<void()>& call);
