#include "platform/print_queue.h"

#include <cups/cups.h>

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

// CUPS's "printer-state" of a queue that holds its jobs.
constexpr std::string_view kStateStopped = "5";

}  // namespace

std::optional<PrintQueueStatus> printQueueStatus(const std::string& name) {
    const size_t slash = name.find('/');
    const std::string queue = name.substr(0, slash);
    const std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);

    PrintQueueStatus status;
    // A queue the system no longer has answers "not found" to both requests;
    // a system that cannot be reached answers the job list with another error.
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(),
                                             instance.empty() ? nullptr : instance.c_str())) {
        const auto option = [dest](const char* key) -> std::string_view {
            const char* value = cupsGetOption(key, dest->num_options, dest->options);
            return value ? value : "";
        };
        status.exists = true;
        // A queue found in the network, not yet set up here, says neither.
        status.accepting = option("printer-is-accepting-jobs") != "false";
        status.stopped = option("printer-state") == kStateStopped;
        cupsFreeDests(1, dest);
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                   ? std::optional<PrintQueueStatus>(status)
                   : std::nullopt;
    for (int i = 0; i < count; ++i) status.newestJob = std::max(status.newestJob, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return status;
}

}  // namespace platform
