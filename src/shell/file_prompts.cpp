#include "shell/file_prompts.h"

namespace {
size_t fileNameStart(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}
}  // namespace

std::string proposedSaveName(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < fileNameStart(path)) return {};
    return std::string(path.substr(0, dot));
}

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
    if (path.find('.', fileNameStart(path)) != std::string_view::npos) return std::string(path);
    return std::string(path) + "." + std::string(extension);
}

namespace {

std::vector<std::string_view> splitBars(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

std::string blankSeparated(std::string_view patterns) {
    std::string out(patterns);
    for (char& c : out)
        if (c == ';') c = ' ';
    return out;
}

}  // namespace

std::vector<std::string> dialogFilters(std::string_view mfcFilter) {
    const std::vector<std::string_view> fields = splitBars(mfcFilter);
    std::vector<std::string> filters;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty()) break;  // the "||" end mark
        std::string_view name = fields[i];
        const size_t open = name.rfind('(');
        if (open != std::string_view::npos && name.back() == ')') name = name.substr(0, open);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        filters.push_back(std::string(name) + " (" + blankSeparated(fields[i + 1]) + ")");
    }
    return filters;
}
