#pragma once
// Message-table texts carry file names, depths and percentages in their
// "%s", "%d" and "%.2f" places; they are filled here in order, without
// handing a table text to printf.
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using MessageArgument = std::variant<int, double, std::string_view>;

// Replaces each "%s", "%d" and "%.2f" in turn by the next argument ("%%"
// gives "%"); a place without an argument, or of another kind than its
// argument, is left as it stands.
std::string FormatMessage(std::string_view pattern,
                          std::initializer_list<MessageArgument> arguments);
