/*
 * Fills the places of a pattern in one pass from left to right, checking each against the kind of
 * the next argument. An argument is used up only when its kind fits. After a mismatch the same
 * argument is offered to the next place.
 */
#include "platform/message_format.h"

#include "platform/numbers.h"

std::string FormatMessage(std::string_view pattern,
                          std::initializer_list<MessageArgument> arguments) {
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("%%")) {
            out += '%';
            ++i;
            continue;
        }
        const bool text = rest.starts_with("%s");
        const bool whole = rest.starts_with("%d");
        const bool fixed = rest.starts_with("%.2f");
        if ((text || whole || fixed) && next != arguments.end()) {
            const MessageArgument& argument = *next;
            if (text && std::holds_alternative<std::string_view>(argument)) {
                out += std::get<std::string_view>(argument);
            } else if (whole && std::holds_alternative<int>(argument)) {
                out += std::to_string(std::get<int>(argument));
            } else if (fixed && std::holds_alternative<double>(argument)) {
                out += platform::formatC("%.2f", std::get<double>(argument));
            } else {
                // Copies just the percent sign; the rest of the place follows as plain text. "%d
                // %s" with the single text "a" gives "%d a".
                out += pattern[i];
                continue;
            }
            ++next;
            // The loop's own increment adds one more: 3 + 1 passes the four characters of "%.2f".
            i += fixed ? 3 : 1;
            continue;
        }
        out += pattern[i];
    }
    return out;
}
