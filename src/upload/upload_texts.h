#pragma once
// The upload's texts beside those of platform/messages.h: the refusal of
// what is not a regular file and the note of a section picture left out.
#include <string_view>

namespace msg {

// "文件“" + path + "”不是普通文件，不能上传！": a pipe, device or folder in the list.
inline constexpr std::string_view kUploadNotPlainBefore = "文件“";
inline constexpr std::string_view kUploadNotPlainAfter = "”不是普通文件，不能上传！";
// Follows the text that says why a section picture could not be had.
inline constexpr std::string_view kUploadPictureSkipped =
    "%s文件剖面%d-%d的波列图不上传，继续上传其余数据。";

}  // namespace msg
