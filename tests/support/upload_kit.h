#pragma once
// What the upload tests share: the collection-server stand-in
// (tests/tools/upload_server.py) run as a child process, a recording upload
// host that draws a plain PNG in place of the section picture, and three
// generated piles on disk in the three file kinds the upload reads.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "upload/upload_host.h"

namespace uploadkit {

// The instrument serial number the generated piles carry.
inline constexpr const char* kSerial = "201304161817";

// A listening TCP socket on a free loopback port, its port in `port`; a
// receive buffer of `receiveBuffer` bytes when that is not 0.
int OpenLoopbackListener(int& port, int backlog, int receiveBuffer = 0);

// The server stand-in, started with `arguments` ("--tcp" or "--serial" and
// its fault options); its log goes to a file of its own.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return m_port; }               // TCP
    const std::string& Pty() const { return m_pty; }  // serial
    bool Started() const { return m_port > 0 || !m_pty.empty(); }
    // Closes the server's input and waits for it: its exit status (1 after a
    // broken packet rule).
    int Finish();
    std::vector<std::string> Log() const;
    // The log lines of packets (without connection, picture and summary lines).
    std::vector<std::string> Packets() const;

private:
    int m_pid = -1;
    int m_input = -1;
    int m_port = 0;
    std::string m_pty;
    std::filesystem::path m_log;
    int m_status = -1;
};

// An 8-bit grey PNG of the given size, all white.
std::string PlainPng(int width, int height);

// An upload host that records what the worker shows and asks; questions are
// answered from `answers` (then No); pictures are PlainPng(562, 1090), or
// refused for the slots in `refusePictures`.
class RecordingHost : public UploadHost {
public:
    void ShowStatus(std::string text) override;
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    void SetCaption(std::string_view text) override;
    bool RenderSectionPng(int slot, const PileHeaderRecord& header, ConstSectionPointers sections,
                          const std::string& path) override;
    void Log(std::string_view text) override;

    std::vector<std::string> Statuses() const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Questions() const;
    std::vector<std::string> Logs() const;
    std::string Caption() const;
    // Waits up to `seconds` for a status text containing `part`.
    bool WaitForStatus(const std::string& part, double seconds);
    // Waits up to `seconds` for the message `text`.
    bool WaitForMessage(const std::string& text, double seconds);

    std::deque<bool> answers;
    std::set<int> refusePictures;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_statuses, m_messages, m_questions, m_logs;
    std::string m_caption;
};

// Three generated piles (3 tubes, sections 1-2, 1-3, 2-3, 5 points of 512
// samples): P1.CHP a binary file with its statistics, P2.CHT a raw keyword text with
// its waves, P3.CHP a result container; each with the serial number `serial`.
std::vector<std::string> WriteThreePiles(const std::filesystem::path& folder,
                                         const std::string& serial);

// Files that put the upload's rule to the test: P1.CHP of WriteThreePiles
// (`binary`, 512 samples a wave, three sections of five points) cut short,
// cut inside its last wave, with zero bytes over its end, and with its last
// section's records zero from the seventh sample of each wave on; and a raw
// keyword text whose points run below its pile length, with its twin
// measured only to that length.
struct RuleFiles {
    std::string cutShort;    // C1.CHP: ends inside its last point's fields
    std::string zeroFilled;  // Z1.CHP: ends 100 samples into its last wave
    std::string zeroTail;    // Z2.CHP: its last 10 % zero bytes
    std::string zeroedLast;  // Z3.CHP: its last section's five records zero bytes
    std::string nearZero;    // Z4.CHP: those records zero from their waves' seventh sample
    std::string deep;        // D4.CHT: points at 0.4..2.0 m, pile length 1.2 m
    std::string shortTwin;   // S4.CHT: the same pile measured at 0.4..1.2 m
};
RuleFiles WriteRuleFiles(const std::filesystem::path& folder, const std::string& binary,
                         const std::string& serial);

// Waits until `done` holds or `seconds` pass; true when it held.
template <class Done>
bool WaitUntil(Done done, double seconds);

}  // namespace uploadkit

#include <chrono>
#include <thread>

template <class Done>
bool uploadkit::WaitUntil(Done done, double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
