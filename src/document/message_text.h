#pragma once
// Messages of the table that carry numbers ("管号范围为：1~%d"): each "%d"
// is replaced in turn, without a printf on a text that is not a literal.
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string FillNumbers(std::string_view text, std::initializer_list<int> numbers) {
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "%d") == 0 && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
