#pragma once
// A print into a file the user keeps (a PDF): the printer writes a hidden
// temporary beside the chosen file, and only a whole PDF replaces the chosen
// file. A print that fails, is cut off or is killed leaves the earlier file
// of that name as it was.
//
// While the job runs its temporary is listed in the data folder with the id
// of the process (as every temporary of the atomic writer is), so that the
// temporary a killed print left (a whole job's pages, megabytes) goes at the
// next start and before the next print into a file.
#include <string>

class QPrinter;

class PrintFile {
public:
    // Points a PDF printer at a temporary beside its file, after removing
    // the temporaries of killed runs; any other printer (a real one, a
    // preview) prints as it is.
    explicit PrintFile(QPrinter& printer);
    // The printer's own file name comes back; an unplaced temporary goes.
    ~PrintFile();
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    bool ToFile() const { return !m_target.empty(); }
    // False when the temporary could not be made: nothing can be printed.
    bool Ready() const { return !ToFile() || !m_temporary.empty(); }
    const std::string& Target() const { return m_target; }
    // After the painter has ended: `ended` says the job ended well. Puts the
    // PDF in place when it is whole; true then (and always for a printer
    // that is not a file).
    bool Place(bool ended);
    // Why the temporary could not be made or put in place (write_failure.h);
    // 0 when that did not fail (the printer's own writing may have).
    int Error() const { return m_error; }

private:
    QPrinter& m_printer;
    std::string m_target;
    std::string m_temporary;
    int m_error = 0;
};

// True when `printer` writes a PDF file (not a real printer, not a preview).
bool PrintsToPdfFile(QPrinter& printer);

// True when `path` holds a whole PDF as a PDF writer leaves it: it ends with
// "%%EOF" and its "startxref" offset points at its cross-reference table,
// which a file cut short (a full disk, a killed writer) does not.
bool IsWholePdf(const std::string& path);
