#pragma once
// A print system of the test's own: a CUPS scheduler (cupsd) with its own
// configuration, spool and socket in a private folder. While the object
// lives, this process's print calls (libcups, and Qt's print support through
// it) go to it and to nothing of the machine's. Its queues hand each job to
// a capture backend that writes the job's file into the queue's folder, so
// a test sees what reached a queue.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testpile {

// The lpadmin option that gives a queue a policy refusing every job while
// the queue says it takes jobs: lpadmin -o kRefusesJobs -p <queue>.
inline constexpr const char* kRefusesJobs = "printer-op-policy=refuses-jobs";

class PrivateCupsd {
public:
    // Starts the scheduler; Trouble() says why when it cannot run here.
    PrivateCupsd();
    // Stops it and points the print calls back where they were.
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // Empty when the scheduler answers.
    const std::string& Trouble() const { return m_trouble; }

    // Adds an enabled queue that takes jobs; `asDefault` makes it the
    // system's default printer. False when the scheduler refused it.
    bool AddQueue(const std::string& name, bool asDefault);
    // Runs a CUPS administration command against this scheduler:
    // Admin("cupsreject", {"TKZ-Office"}), Admin("lpadmin", {"-x", "TKZ-Office"}).
    bool Admin(const std::string& tool, const std::vector<std::string>& arguments);

    // The job files that reached queue `name`, after waiting up to `wait`
    // for at least `count` of them.
    std::vector<std::filesystem::path> Captured(const std::string& name, size_t count,
                                                std::chrono::milliseconds wait);
    // Stops the scheduler, as when the print system goes away: the print
    // calls still go to its socket, where nothing answers.
    void Stop();
    // The jobs the scheduler has of queue `name`: every one it took, or
    // (`waiting`) those not yet printed (held, or in a stopped queue); -1
    // when it has no such queue.
    int Jobs(const std::string& name, bool waiting);

private:
    void WriteConfiguration() const;
    bool Start();
    std::string LogTail() const;

    std::filesystem::path m_folder;
    std::string m_socket;
    pid_t m_pid = -1;
    std::string m_trouble;
    // The print settings of the environment before, put back at the end.
    std::optional<std::string> m_server, m_lpdest, m_printer;
};

}  // namespace testpile
