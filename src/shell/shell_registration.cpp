/*
 * Builds two small files, a desktop entry and a MIME package, and installs or removes them under a
 * given data folder. The text functions touch no disk, and the path functions are shared by
 * writing and removing, so both act on the same files. After either, the desktop's cache tools
 * run; they read what is on disk, so they come last.
 */
#include "shell/shell_registration.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

#include "drawing/qt_text.h"
#include "platform/atomic_write.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace fs = std::filesystem;

namespace {

// One argument of an Exec key: in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash; the key's value then doubles every backslash.
std::string quotedExecArgument(const std::string& argument) {
    // Two layers of escaping are undone in turn by the reader: the key's string value first, then
    // the quoted argument. A '$' becomes \$ here and \\$ in the value; a single backslash ends up
    // as four.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '%') {
            quoted += "%%";  // a field code otherwise
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        // Written after the quoting pass, so its backslash stays single and reads back as a line
        // break.
        if (c == '\n') {
            value += "\\n";  // a line break would end the key
            continue;
        }
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

// Runs an installed cache tool quietly; its absence or failure leaves the
// files in place, which the desktop reads at its next refresh.
void runTool(const char* name, const fs::path& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    // No tool on the search path means there is nothing to refresh, which is not an error.
    if (program.isEmpty()) return;
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, {toQt(folder.string())});
    // Blocks the caller for at most 30 seconds. A tool still running then is killed when the
    // QProcess goes out of scope.
    tool.waitForFinished(30000);
}

void refreshCaches(const fs::path& dataHome) {
    // The tool takes the folder above "packages", not the one holding veltor.xml.
    runTool("update-mime-database", dataHome / "mime");
    runTool("update-desktop-database", dataHome / "applications");
}

}  // namespace

fs::path xdgDataHome() {
    // A variable that is set but empty counts as unset.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return data;
    const char* home = std::getenv("HOME");
    // With no HOME either, the result is relative to the current directory.
    return fs::path(home ? home : ".") / ".local" / "share";
}

fs::path desktopEntryPath(const fs::path& dataHome) {
    return dataHome / "applications" / "veltor.desktop";
}

fs::path mimePackagePath(const fs::path& dataHome) {
    return dataHome / "mime" / "packages" / "veltor.xml";
}

std::string desktopEntryText(const std::string& programPath) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=TKZ声波透射分析软件\n";
    text += "Comment=声波透射法基桩检测数据分析\n";
    // The %f stands outside the quotes and is not doubled, so the desktop replaces it with one
    // chosen file.
    text += "Exec=" + quotedExecArgument(programPath) + " %f\n";
    // These two type names must match the ones declared in mimePackageText, or the entry is not
    // offered for the files.
    text += "MimeType=application/x-veltor-raw;application/x-veltor-result;\n";
    text += "Terminal=false\n";
    text += "Categories=Science;Engineering;\n";
    return text;
}

std::string mimePackageText() {
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"application/x-veltor-raw\">\n";
    text += "    <comment>声波原始文件</comment>\n";
    // Case is ignored, so p1.cht matches as well as P1.CHT.
    for (const char* glob : {"*.CHT", "*.CHZ", "*.CT"})
        text += std::string("    <glob pattern=\"") + glob + "\" case-sensitive=\"false\"/>\n";
    text += "  </mime-type>\n";
    text += "  <mime-type type=\"application/x-veltor-result\">\n";
    text += "    <comment>声波结果文件</comment>\n";
    for (const char* glob : {"*.CHP", "*.CHS"})
        text += std::string("    <glob pattern=\"") + glob + "\" case-sensitive=\"false\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

bool registerShellTypes(const fs::path& dataHome, const std::string& programPath,
                        std::string& error) {
    const std::string entry = desktopEntryText(programPath);
    const std::string mime = mimePackageText();
    // Folder errors are dropped here because the write below fails in a missing folder and reports
    // it.
    std::error_code ignored;
    fs::create_directories(desktopEntryPath(dataHome).parent_path(), ignored);
    fs::create_directories(mimePackagePath(dataHome).parent_path(), ignored);
    try {
        const PendingWrite writes[] = {
            {desktopEntryPath(dataHome).string(), entry, msg::kRegisterFailed},
            {mimePackagePath(dataHome).string(), mime, msg::kRegisterFailed},
        };
        // Both files go in one call, so one failure is reported for the pair and the caches are
        // left alone.
        writeFilesAtomically(writes);
    } catch (const FileError& failure) {
        error = failure.text();
        return false;
    }
    refreshCaches(dataHome);
    return true;
}

bool unregisterShellTypes(const fs::path& dataHome, std::string& error) {
    for (const fs::path& path : {desktopEntryPath(dataHome), mimePackagePath(dataHome)}) {
        std::error_code failure;
        // Removing a file that is not there sets no error, so unregistering twice succeeds.
        fs::remove(path, failure);
        if (failure) {
            error = std::string(msg::kRegisterFailed) + path.string();
            return false;
        }
    }
    refreshCaches(dataHome);
    return true;
}
