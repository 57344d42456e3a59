#pragma once
// The document's one way to reach the window side: messages, questions,
// progress, prompts and view refreshes. The GUI implements it; the default
// does nothing and answers "no", so the core runs headless; tests record.
#include <string>
#include <string_view>
#include <vector>

enum class PortButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class PortAnswer { Ok, Cancel, Yes, No };

class DocumentPort {
public:
    virtual ~DocumentPort() = default;

    // A modal message box with a fixed text (see model/messages.h).
    virtual void showMessage(std::string_view /*text*/) {}
    // The same with a caption of its own; the default drops the caption.
    virtual void showCaptionedMessage(std::string_view text, std::string_view /*caption*/) {
        showMessage(text);
    }
    // A modal question; the default answers "no" (or "cancel" where only
    // OK/Cancel is offered).
    virtual PortAnswer ask(std::string_view /*text*/, PortButtons buttons) {
        return buttons == PortButtons::OkCancel ? PortAnswer::Cancel : PortAnswer::No;
    }

    // The busy window around long work; `text` is its caption.
    virtual void progressBegin(std::string_view /*text*/) {}
    virtual void progressEnd() {}

    // A file prompt; an empty result means the user cancelled.
    virtual std::string promptOpenFile(std::string_view /*filter*/) { return {}; }
    virtual std::vector<std::string> promptOpenFiles(std::string_view /*filter*/) { return {}; }
    virtual std::string promptSaveFile(std::string_view /*filter*/,
                                       std::string_view /*proposedName*/) {
        return {};
    }

    // The main window's title text.
    virtual void setTitle(std::string_view /*title*/) {}

    // Every view of the document redraws from the document.
    virtual void refreshViews() {}
};

// The port used where nobody listens (headless runs, batch loaders).
DocumentPort& silentPort();
