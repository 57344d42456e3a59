#pragma once
// What the upload worker asks of the window side: status texts, message
// boxes and questions (the worker waits for their answer), the window
// caption, the section's wave-train picture and the log of link failures.
// The shell implements it; tests record.
#include <span>
#include <string>
#include <string_view>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

using ConstSectionPointers = std::span<const CSamList* const, kSectionCount>;

class UploadHost {
public:
    virtual ~UploadHost() = default;
    // The status bar's first pane shows the text; returns at once (the text
    // is the call's own copy).
    virtual void ShowStatus(std::string text) = 0;
    // A modal message box with OK; returns once it is closed.
    virtual void ShowMessage(std::string_view text) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool AskYesNo(std::string_view text) = 0;
    // The main window's caption.
    virtual void SetCaption(std::string_view text) = 0;
    // Draws the wave-train picture of section `slot` (562 x 1090) and saves
    // it as a PNG file at `path`; false when it cannot be drawn. Throws
    // FileError, with the file and the reason only, when it cannot be written.
    virtual bool RenderSectionPng(int slot, const PileHeaderRecord& header,
                                  ConstSectionPointers sections, const std::string& path) = 0;
    // A failure text of a link (kept in the upload log).
    virtual void Log(std::string_view /*text*/) {}
};
