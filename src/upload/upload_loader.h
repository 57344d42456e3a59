#pragma once
// Loading the files of the upload list: the check of the setup command (the
// first file of the list whose header reads) and the loading of one file into
// the worker's pile record and 18 sections, with the existing readers. Both
// run off the interface thread; their messages and questions go through the
// host.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "upload/upload_host.h"

// The file being sent: its path, the name shown in status texts, and what
// the readers read from it.
struct UploadFile {
    std::string path;
    std::string fileName;  // the path after its last separator
    PileHeaderRecord header;
    std::array<std::unique_ptr<CSamList>, kSectionCount> sections;
    bool m_bUploadSectionsAllocated = false;

    std::array<const CSamList*, kSectionCount> Pointers() const;
};

// Reads `path` into `file` (a fresh pile record and 18 fresh sections): the
// reader is chosen by the final extension (any case) and the probed kind; a
// result file's sections take part exactly when their output state is 1; a
// raw file's manual critical values other than the travel time's are
// dropped; the sections are prepared as opening prepares them. Anything that
// is not a regular file is skipped unopened with its message. A file whose
// serial number differs from `serialNo` is sent only when the user says so.
// 0 when loaded, -1 when skipped (after its message or question).
int LoadUploadFile(const std::string& path, const std::string& serialNo, UploadHost& host,
                   UploadFile& file);

// The first file of `files` whose header reads (keyword texts and binary
// instrument files; other kinds are passed over), its header in `header`;
// -1 when none reads. A reader's failure, and anything that is not a regular
// file (never opened: a pipe would block the caller), is reported and the
// check goes on with the next file.
int FindReadableUploadFile(const std::vector<std::string>& files, PileHeaderRecord& header,
                           const std::function<void(const std::string&)>& report);
