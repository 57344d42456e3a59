#pragma once
// The one error type every reader and writer of data files throws. It
// carries the exact text the user is shown (UTF-8); callers show it, the
// readers and writers show nothing themselves.
#include <exception>
#include <string>
#include <string_view>

class FileError : public std::exception {
public:
    explicit FileError(std::string_view text) : m_text(text) {}

    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const noexcept { return m_text; }

private:
    std::string m_text;
};
