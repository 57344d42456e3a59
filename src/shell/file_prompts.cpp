/*
 * Turns a bar-separated filter string into the file dialog's filter entries, pairing each name
 * with its patterns.
 */
#include "shell/file_prompts.h"

namespace {

// The views point into `text`. A final bar adds no field: "a|b||" gives "a", "b" and "".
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
    // Fields go in pairs; a last name without patterns is dropped.
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty()) break;  // the "||" end mark
        std::string_view name = fields[i];
        const size_t open = name.rfind('(');
        // Only a closing list is cut: "Data (*.a)|*.a;*.b||" becomes "Data (*.a *.b)".
        if (open != std::string_view::npos && name.back() == ')') name = name.substr(0, open);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        filters.push_back(std::string(name) + " (" + blankSeparated(fields[i + 1]) + ")");
    }
    return filters;
}
