/*
 * Picks the temporary folder from the environment, sweeps the working folders of ended runs from
 * it and words a failure to write there. The environment is read anew on each call, so the sweep
 * looks only where the current settings point.
 */
#include "platform/temporary_folder.h"

#include <cerrno>
#include <cstdlib>

#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/owned_folder.h"
#include "platform/write_failure.h"

namespace platform {

std::filesystem::path temporaryFolder() {
    // The first variable that is set and not empty wins: with TMPDIR empty and TMP=/scratch the
    // answer is /scratch, whether or not it exists.
    for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* folder = std::getenv(variable); folder && *folder) return folder;
    return "/tmp";
}

void removeTemporaryFoldersOfEndedRuns() {
    const std::filesystem::path folder = temporaryFolder();
    for (const std::string_view prefix :
         {kPileCopyFolderPrefix, kSaveCheckFolderPrefix, kUnpackFolderPrefix})
        removeEndedOwnedFolders(folder, prefix);
}

std::string TemporaryFolderFailureText(std::string_view failText,
                                       const std::filesystem::path& folder, int error) {
    // The reasons for a file speak of the folder it lies in; here the folder
    // itself is meant.
    std::string reason;
    if (error == ENOENT)
        reason = msg::kTemporaryFolderMissing;
    else if (error == EACCES || error == EPERM)
        reason = msg::kTemporaryFolderNoWriting;
    else
        reason = WriteErrorReason(error);
    return std::string(failText) +
           FormatMessage(msg::kTemporaryFolderFailed, {folder.string(), reason});
}

}  // namespace platform
