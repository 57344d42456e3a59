#pragma once
// The one error type every reader and writer of data files throws. It
// carries the exact text the user is shown (UTF-8); callers show it, the
// readers and writers show nothing themselves.
#include <exception>
#include <string>
#include <string_view>

class FileError : public std::exception {
public:
    // `error`: the system's error number behind a failed write, for callers
    // that word the failure themselves; 0 when none is known.
    explicit FileError(std::string_view text, int error = 0) : m_text(text), m_error(error) {}

    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const noexcept { return m_text; }
    int error() const noexcept { return m_error; }

private:
    std::string m_text;
    int m_error;
};
