/*
 * Works on the text of a path alone; a dot in a folder name is not taken for an extension.
 */
#include "document/save_names.h"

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

// A trailing dot counts as an extension: "pile." comes back unchanged.
std::string withDefaultExtension(std::string_view path, std::string_view extension) {
    if (path.find('.', fileNameStart(path)) != std::string_view::npos) return std::string(path);
    return std::string(path) + "." + std::string(extension);
}
