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

#include "analysis/speed_limits.h"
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

// What became of one file of the list.
enum class UploadLoad {
    Loaded,
    // Not sent, after its message (also written to the upload log): no
    // regular file, a kind the upload does not read, or a file opening
    // refuses or reads only in part (cut short, garbled, waves completed
    // with the zero line), or one no standard can judge (TakeWholePile).
    LeftOut,
    // Not sent: the user said No to sending another serial number.
    Declined,
};

// Reads `path` into `file` (a fresh pile record and 18 fresh sections): the
// reader is chosen by the final extension (any case) and the probed kind;
// the pile is checked and prepared as opening does and taken only whole
// (TakeWholePile: points below the pile length are trimmed and the file
// goes), judged as the statistics it sends, the program's over its points
// (those it stores where they print the same): a result file's over every
// velocity (whatever range stands today), a raw file's over every point
// with velocities inside `speedRange`; a result file's sections take part
// exactly when their output state is 1; a raw file's manual critical
// values other than the travel time's are dropped.
// Anything that is not a regular file is left out unopened. A file whose
// serial number differs from `serialNo` is sent only when the user says so.
UploadLoad LoadUploadFile(const std::string& path, const std::string& serialNo,
                          const SpeedLimits& speedRange, UploadHost& host, UploadFile& file);

// The first file of `files` whose header reads (keyword texts and binary
// instrument files; other kinds are passed over), its header in `header`;
// -1 when none reads. A reader's failure, and anything that is not a regular
// file (never opened: a pipe would block the caller), is reported and the
// check goes on with the next file.
int FindReadableUploadFile(const std::vector<std::string>& files, PileHeaderRecord& header,
                           const std::function<void(const std::string&)>& report);
