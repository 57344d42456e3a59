/*
 * Runs a cupsd child process on a configuration written into a fresh folder and points this
 * process's print calls at its socket. The constructor saves three print variables, then Start
 * writes the configuration, forks and tries the socket until it connects; only then does the
 * environment change. AddQueue works through Admin, which runs the command-line tools against the
 * same socket, and Captured watches the folder the capture backend fills. The destructor puts the
 * environment back before it stops the child.
 */
#include "support/private_cupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace testpile {
namespace {

// The scheduler and its administration commands, where Debian puts them.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kAdminFolder = "/usr/sbin/";
constexpr auto kStartWait = std::chrono::seconds(10);
// How long Stop lets SIGTERM work before it turns to SIGKILL.
constexpr auto kStopWait = std::chrono::seconds(5);

// The capture backend: each job's file, whole, into the folder its device
// URI ("capture:<folder>") names. Without arguments CUPS asks what it finds.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
folder=${DEVICE_URI#capture:}
cat "${6:-/dev/stdin}" > "$folder/.job-$1" && mv "$folder/.job-$1" "$folder/job-$1.pdf"
)";

// Keeps an unset variable (nullopt) apart from one set to empty text, so that RestoreEnvironment
// can bring back either state.
std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnvironment(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Within single quotes the shell takes every character as it stands except the quote itself, so
// each quote closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The group that may administer the scheduler: the user's own.
std::string OwnGroup() {
    const struct group* entry = getgrgid(getgid());
    return entry ? entry->gr_name : "root";
}

}  // namespace

PrivateCupsd::PrivateCupsd()
    : m_server(EnvironmentValue("CUPS_SERVER")),
      m_lpdest(EnvironmentValue("LPDEST")),
      m_printer(EnvironmentValue("PRINTER")) {
    // Checked before anything is created: on this way out m_pid is still -1, and Stop has nothing
    // to end.
    if (access(kCupsd, X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0) {
        m_trouble = "no cupsd here (scripts/setup installs cups-daemon and cups-client)";
        return;
    }
    m_folder = FreshFolder("cups");
    m_socket = (m_folder / "cups.sock").string();
    // Start has set m_trouble when it fails. The variables keep their old values then, and a child
    // that runs but does not answer is left to the destructor.
    if (!Start()) return;
    // Every print call of this process goes here; no default but the test's.
    setenv("CUPS_SERVER", m_socket.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // libcups keeps a server name it has already read, so the variable alone would not redirect a
    // process that has made print calls before.
    cupsSetServer(m_socket.c_str());
}

PrivateCupsd::~PrivateCupsd() {
    RestoreEnvironment("CUPS_SERVER", m_server);
    RestoreEnvironment("LPDEST", m_lpdest);
    RestoreEnvironment("PRINTER", m_printer);
    cupsSetServer(nullptr);  // read from the environment again
    Stop();
}

void PrivateCupsd::Stop() {
    if (m_pid <= 0) return;
    // Clearing m_pid first makes a second call, such as the destructor's after a test's own Stop,
    // return at once instead of signalling a process id that may by then belong to another
    // process.
    const pid_t pid = std::exchange(m_pid, -1);
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + kStopWait;
    // waitpid gives 0 while the child runs; once the child has ended, the same call reaps it and
    // the loop is over.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PrivateCupsd::WriteConfiguration() const {
    const fs::path conf = m_folder / "conf", bin = m_folder / "bin", log = m_folder / "log";
    const fs::path spool = m_folder / "spool";
    for (const fs::path& folder : {conf, bin / "backend", log, spool / "tmp", m_folder / "cache",
                                   m_folder / "state", m_folder / "jobs"})
        fs::create_directories(folder);
    // The scheduler runs its helpers from ServerBin: the system's, and the
    // capture backend, private to the user (CUPS runs such a backend as its
    // owner and refuses one others may change).
    fs::create_directory_symlink("/usr/lib/cups/daemon", bin / "daemon");
    // The unnamed stream closes at the end of the statement, so the script is whole before its
    // mode is set.
    std::ofstream(bin / "backend" / "capture") << kCaptureBackend;
    fs::permissions(bin / "backend" / "capture", fs::perms::owner_all);

    // Every file of the scheduler in the private folder.
    const std::pair<const char*, std::string> files[] = {
        {"ServerRoot", conf.string()},
        {"ServerBin", bin.string()},
        {"RequestRoot", spool.string()},
        {"TempDir", (spool / "tmp").string()},
        {"CacheDir", (m_folder / "cache").string()},
        {"StateDir", (m_folder / "state").string()},
        {"ErrorLog", (log / "error_log").string()},
        {"AccessLog", (log / "access_log").string()},
        {"PageLog", (log / "page_log").string()},
        {"Printcap", (m_folder / "printcap").string()},
        {"SystemGroup", OwnGroup()},
    };
    // This stream closes when the method returns, so the file is complete before Start forks.
    std::ofstream filesConf(conf / "cups-files.conf");
    for (const auto& [directive, value] : files) filesConf << directive << ' ' << value << '\n';
    // Only the private socket: no network port, no browsing; and the
    // policy kRefusesJobs names.
    std::ofstream(conf / "cupsd.conf") << "Listen " << m_socket << "\n"
                                       << "Browsing No\nWebInterface No\nLogLevel warn\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n"
                                       << "</Location>\n"
                                       << "<Policy refuses-jobs>\n"
                                       << "  <Limit Create-Job Print-Job Print-URI>\n"
                                       << "    Require user no-such-user\n  </Limit>\n"
                                       << "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                       << "</Policy>\n";
}

bool PrivateCupsd::Start() {
    WriteConfiguration();
    const std::string out = (m_folder / "log" / "cupsd.out").string();
    const std::string files = (m_folder / "conf" / "cups-files.conf").string();
    const std::string settings = (m_folder / "conf" / "cupsd.conf").string();
    const char* argv[] = {kCupsd, "-f", "-c", settings.c_str(), "-s", files.c_str(), nullptr};
    // Taken before the fork, as the child needs it to notice a parent that has already gone.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The scheduler ends with the test, also when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test died before prctl took effect, no signal will come; the changed parent id
        // shows it.
        if (getppid() != parent) _exit(1);
        // The descriptor itself closes at execv, while its copies on 1 and 2 do not inherit that
        // flag and stay open for cupsd.
        const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execv(kCupsd, const_cast<char* const*>(argv));
        // Reached only when execv fails. _exit skips the exit handlers and the unwritten stream
        // buffers inherited from the test process.
        _exit(127);
    }
    if (m_pid < 0) {
        m_trouble = "cupsd could not be started";
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < until) {
        // This call has reaped the child, so m_pid must go back to -1 or Stop would signal a stale
        // id.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            m_trouble = "the private cupsd ended at once: " + LogTail();
            return false;
        }
        // A successful connection is the sign of readiness. Each try may take up to 200 ms, and
        // the connection serves no other purpose.
        if (http_t* http = httpConnect2(m_socket.c_str(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_NEVER, 1, 200, nullptr)) {
            httpClose(http);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_trouble = "the private cupsd does not answer: " + LogTail();
    return false;
}

std::string PrivateCupsd::LogTail() const {
    std::ostringstream text;
    for (const char* name : {"cupsd.out", "error_log"})
        text << std::ifstream(m_folder / "log" / name).rdbuf();
    std::string all = text.str();
    // Keeps the end of the text, where the latest lines stand: of 1000 bytes the first 400 are
    // dropped.
    return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

bool PrivateCupsd::AddQueue(const std::string& name, bool asDefault) {
    // The backend script does not create its target folder, so it has to exist before the queue
    // can receive a job.
    const fs::path jobs = m_folder / "jobs" / name;
    fs::create_directories(jobs);
    if (!Admin("lpadmin", {"-p", name, "-E", "-v", "capture:" + jobs.string(), "-m", "raw"}))
        return false;
    if (!asDefault) return true;
    // Stays set even if the next command fails; the destructor restores the value saved at
    // construction.
    setenv("LPDEST", name.c_str(), 1);  // over any user default of the machine's
    return Admin("lpadmin", {"-d", name});
}

// Arguments and paths are quoted for the shell, but the tool name goes in as it stands. The result
// is true only for exit status 0, and the tool's output goes to admin.out in the log folder.
bool PrivateCupsd::Admin(const std::string& tool, const std::vector<std::string>& arguments) {
    std::string command = kAdminFolder + tool + " -h " + ShellQuoted(m_socket);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    // lpadmin warns that raw queues are deprecated; the log keeps it.
    command += " >>" + ShellQuoted((m_folder / "log" / "admin.out").string()) + " 2>&1";
    return std::system(command.c_str()) == 0;
}

// Looks at least once, even with a zero wait, and returns as soon as enough files are there. When
// time runs out it returns what it has, so the caller must check the size.
std::vector<fs::path> PrivateCupsd::Captured(const std::string& name, size_t count,
                                             std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    std::vector<fs::path> jobs;
    for (;;) {
        jobs.clear();
        std::error_code error;
        // The backend renames .job-7 to job-7.pdf only after the copy is complete, so the
        // extension picks out finished files. A missing folder sets the error code and counts as
        // no jobs.
        for (fs::directory_iterator entry(m_folder / "jobs" / name, error), end;
             !error && entry != end; entry.increment(error))
            if (entry->path().extension() == ".pdf") jobs.push_back(entry->path());
        if (jobs.size() >= count || std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The order is that of the path text, in which job-10.pdf stands before job-9.pdf.
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

int PrivateCupsd::Jobs(const std::string& name, bool waiting) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's own.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0,
                                   waiting ? CUPS_WHICHJOBS_ACTIVE : CUPS_WHICHJOBS_ALL);
    if (count > 0) cupsFreeJobs(count, jobs);
    return count;
}

}  // namespace testpile
