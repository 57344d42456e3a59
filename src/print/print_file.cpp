/*
 * Lets a PDF job write to a temporary file beside its target and puts that file in place only when
 * the job ended well and the file is whole. The constructor redirects the printer, Place checks
 * and replaces, and the destructor points the printer back at the target and discards a temporary
 * that was not placed. For other output the constructor leaves the printer as it is.
 */
#include "print/print_file.h"

#include <QPaintEngine>
#include <QPrinter>
#include <fstream>
#include <string_view>

#include "drawing/qt_text.h"
#include "platform/atomic_write.h"
#include "platform/numbers.h"

namespace {

// The tail holds "startxref", the offset and "%%EOF": far less than this.
constexpr std::streamoff kTailBytes = 1024;

}  // namespace

bool PrintsToPdfFile(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
           engine && engine->type() == QPaintEngine::Pdf;
}

PrintFile::PrintFile(QPrinter& printer) : m_printer(printer) {
    if (!PrintsToPdfFile(printer)) return;
    removeTemporariesOfEndedWrites();
    m_target = toUtf8(printer.outputFileName());
    m_temporary = createTemporaryBeside(m_target, m_error);
    if (!m_temporary.empty()) printer.setOutputFileName(toQt(m_temporary));
}

PrintFile::~PrintFile() {
    if (!ToFile()) return;
    m_printer.setOutputFileName(toQt(m_target));
    if (!m_temporary.empty()) discardTemporary(m_temporary);
}

bool PrintFile::Place(bool ended) {
    if (!ToFile()) return true;
    if (m_temporary.empty() || !ended || !IsWholePdf(m_temporary)) return false;
    m_error = replaceWithTemporary(m_temporary, m_target);
    m_temporary.clear();  // placed, or removed by the failed replacement
    return m_error == 0;
}

// Checks the end of the file and the table it points to, not the pages. For a tail of startxref,
// 5000 and %%EOF, the four bytes from offset 5000 must read xref, so a file cut off while being
// written fails.
bool IsWholePdf(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    if (size < 16) return false;
    const std::streamoff from = size > kTailBytes ? size - kTailBytes : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    file.seekg(from);
    if (!file.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    if (!tail.ends_with("%%EOF")) return false;
    const size_t mark = tail.rfind("startxref");
    if (mark == std::string::npos) return false;
    size_t digits = mark + 9;
    while (digits < tail.size() &&
           (tail[digits] == '\n' || tail[digits] == '\r' || tail[digits] == ' '))
        ++digits;
    size_t end = digits;
    while (end < tail.size() && tail[end] >= '0' && tail[end] <= '9') ++end;
    const auto offset = platform::parseInteger(std::string_view(tail).substr(digits, end - digits));
    // The four bytes read next must lie within the file: in one of 6000 bytes the largest offset
    // accepted is 5996.
    if (!offset || *offset < 0 || *offset + 4 > size) return false;
    char table[4] = {};
    file.seekg(*offset);
    return file.read(table, 4) && std::string_view(table, 4) == "xref";
}
