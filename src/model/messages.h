#pragma once
// Every fixed text the program shows or throws, in one table. The texts are
// the program's own and are asserted verbatim in the tests.
#include <string_view>

namespace msg {

// --- model: document, helpers, undo ---
inline constexpr std::string_view kProductTitle = "TKZ声波透射分析软件    2.1.171010";
inline constexpr std::string_view kUntitled = "\\无标题";

// --- platform: archive stream (settings file) ---
inline constexpr std::string_view kArchiveTruncated = "存档数据不完整：内容在预期位置之前结束。";
inline constexpr std::string_view kArchiveBadText = "存档数据已损坏：文本的长度标记无效。";

// --- files: readers and writers ---

// --- analysis: standards, signal processing ---

}  // namespace msg
