// The upload worker against the collection-server stand-in
// (tests/tools/upload_server.py) over TCP on the loopback and over a
// pseudo-terminal pair: whole runs of three generated files, each
// misbehaviour of the server, the send choices and the commands.
#include "upload/upload_worker.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "support/pile_files.h"
#include "support/upload_kit.h"

namespace {

using namespace std::chrono_literals;
using uploadkit::ServerProcess;
using uploadkit::WaitUntil;

using uploadkit::kSerial;

// Waits short enough that a server's misbehaviour shows within a second or
// two, yet far enough from the stand-in's late answers that a loaded machine
// does not move one across: a serial answer is given up after 2 x 200 ms of
// reads and the packet resent 1 s later; a TCP answer is given up after
// 5 x 200 ms.
UploadTimings FaultTimings() {
    UploadTimings t;
    t.worker.phaseWait = 1ms;
    t.worker.packetWait = 0ms;
    t.worker.pausePoll = 20ms;
    t.tcp.connectTimeout = 3000ms;
    t.tcp.sendRetryWait = 20ms;
    t.tcp.receiveTimeout = 200ms;
    t.serial.pieceWait = 1ms;
    t.serial.replyWait = 1ms;
    t.serial.readTimeout = 200ms;
    t.serial.shortReplyPause = 20ms;
    t.serial.retryWait = 1000ms;
    return t;
}

// For runs whose server answers every packet: answers are waited for as long
// as the program itself waits (a read ends as soon as the answer is there),
// so a stand-in that a loaded machine holds up is never taken for a silent
// one, which would resend the packet or fail the run.
UploadTimings PatientTimings() {
    UploadTimings t = FaultTimings();
    t.tcp.receiveTimeout = TcpTimings{}.receiveTimeout;
    t.serial.readTimeout = SerialTimings{}.readTimeout;
    return t;
}

// The packets of one file as the server logs them, from the file as the
// loader reads it.
std::vector<std::string> ExpectedPackets(const std::string& path, bool tables, bool waves) {
    uploadkit::RecordingHost host;
    UploadFile file;
    EXPECT_EQ(LoadUploadFile(path, kSerial, {}, host, file), UploadLoad::Loaded);
    const UploadPackets packets(
        UploadPacketSource{"TKZ-MW7L", kSerial, path, &file.header, file.Pointers()});
    const std::string pile = file.header.m_strPileNo;
    std::vector<std::string> out = {"FH1 " + pile + " " + packets.FileStem(), "FH2"};
    const int rows = packets.Rows();
    if (tables) {
        for (int r = 1; r <= rows; ++r) out.push_back("DT " + std::to_string(r));
        for (const char* line : {"CR 1", "CR 2", "DF 1", "DF 2"}) out.push_back(line);
    }
    if (waves) {
        for (int r = 0; r < rows; ++r)
            for (int s = 0; s < kUploadSlots; ++s) {
                if (!packets.Present(s)) continue;
                const int q = packets.ChunksPerPoint(s);
                for (int k = 0; k < q; ++k)
                    out.push_back("WV " + std::to_string(q * (10 * r + s) + k + 1) + " " +
                                  std::to_string(k + 1));
            }
        const int parts =
            UploadPackets::PictureParts(static_cast<int>(uploadkit::PlainPng(562, 1090).size()));
        for (int s = 0; s < kUploadSlots; ++s)
            for (int p = 1; packets.Present(s) && p <= parts; ++p)
                out.push_back("PIC " + packets.SectionName(s) + " " + std::to_string(p));
    }
    out.push_back("END");
    return out;
}

class UploadWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("upload-worker");
        files = uploadkit::WriteThreePiles(folder, kSerial);
    }
    void TearDown() override { worker.reset(); }

    // A new host, control and worker for the next run.
    void Fresh() {
        worker.reset();
        host = std::make_unique<uploadkit::RecordingHost>();
        control = std::make_unique<UploadControl>();
    }

    // Starts the server and then the upload of `list` to it.
    std::unique_ptr<ServerProcess> StartUpload(std::vector<std::string> serverArguments,
                                               std::vector<std::string> list,
                                               UploadSettings settings = {}) {
        auto server = std::make_unique<ServerProcess>(serverArguments);
        EXPECT_TRUE(server->Started());
        const bool serial = serverArguments.front() == "--serial";
        settings.m_uploadFiles = std::move(list);
        settings.m_bUseSerial = serial;
        settings.m_nServerPort = server->Port();
        worker = std::make_unique<UploadWorker>(*control, *host, timings);
        std::unique_ptr<CSerialLink> link;
        if (serial) {
            link = std::make_unique<CSerialLink>(timings.serial, &worker->Stopping());
            EXPECT_TRUE(link->Open(server->Pty()));
        }
        control->Start(settings, std::move(link));
        worker->Launch();
        return server;
    }

    // The run has ended: stopped, not uploading, back at the first file.
    bool WaitForEnd(double seconds = 30.0) {
        return WaitUntil(
            [this] {
                const UploadFlags f = control->Flags();
                return f.m_bStopped && !f.m_bUploading && f.m_nCurFile == 0;
            },
            seconds);
    }

    size_t PacketCount(const ServerProcess& server) const { return server.Packets().size(); }

    std::filesystem::path folder;
    std::vector<std::string> files;
    UploadTimings timings = PatientTimings();
    std::unique_ptr<uploadkit::RecordingHost> host = std::make_unique<uploadkit::RecordingHost>();
    std::unique_ptr<UploadControl> control = std::make_unique<UploadControl>();
    std::unique_ptr<UploadWorker> worker;
};

std::vector<std::string> Concatenated(const std::vector<std::string>& files, bool tables = true,
                                      bool waves = true) {
    std::vector<std::string> all;
    for (const std::string& path : files) {
        const auto one = ExpectedPackets(path, tables, waves);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

// Compares two packet logs and, when they differ, says where: the first
// differing index with both packets around it, and both lengths.
testing::AssertionResult SamePackets(const char* actualText, const char* expectedText,
                                     const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(a - actual.begin());
    auto around = [at](const std::vector<std::string>& log) {
        std::string text;
        const size_t from = at >= 3 ? at - 3 : 0;
        for (size_t i = from; i < std::min(log.size(), at + 4); ++i)
            text += (i == at ? "\n  > " : "\n    ") + std::to_string(i) + ": " + log[i];
        return text;
    };
    return testing::AssertionFailure()
           << actualText << " (" << actual.size() << " packets) and " << expectedText << " ("
           << expected.size() << " packets) first differ at index " << at << ": "
           << (a == actual.end() ? "(none)" : *a) << " against "
           << (e == expected.end() ? "(none)" : *e) << "\n"
           << actualText << ":" << around(actual) << "\n"
           << expectedText << ":" << around(expected);
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// A loopback server in the test itself, for what the stand-in cannot do: it
// answers every packet with 2 bytes but leaves one packet (counted over all
// connections, 1-based) unanswered, and notes where a connection ended.
class HoldingPeer {
public:
    explicit HoldingPeer(int unanswered) : m_unanswered(unanswered) {
        m_listener = uploadkit::OpenLoopbackListener(m_port, 4);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HoldingPeer() {
        m_done = true;
        m_thread.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }
    int Packets() const { return m_packets; }
    // Packets taken when each connection so far was closed by the link.
    std::vector<int> Closes() const {
        std::lock_guard lock(m_mutex);
        return m_closes;
    }

private:
    void Serve() {
        while (!m_done) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0) continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            std::vector<std::uint8_t> buffer;
            while (!m_done) {
                pollfd data{connection, POLLIN, 0};
                if (::poll(&data, 1, 20) <= 0) continue;
                std::uint8_t chunk[4096];
                const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    std::lock_guard lock(m_mutex);
                    m_closes.push_back(m_packets);
                    break;
                }
                buffer.insert(buffer.end(), chunk, chunk + n);
                while (buffer.size() >= 7) {
                    std::uint32_t length = 0;
                    std::memcpy(&length, buffer.data() + 3, 4);  // little-endian length
                    if (buffer.size() < length || length < 7) break;
                    buffer.erase(buffer.begin(), buffer.begin() + length);
                    if (++m_packets != m_unanswered) ::send(connection, "OK", 2, MSG_NOSIGNAL);
                }
            }
            ::close(connection);
        }
    }

    int m_unanswered;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_packets{0};
    std::atomic<bool> m_done{false};
    mutable std::mutex m_mutex;
    std::vector<int> m_closes;
    std::thread m_thread;
};

}  // namespace

TEST_F(UploadWorkerTest, StopBreaksOffAnExchangeAndStartSendsThePacketAgain) {
    HoldingPeer peer(3);  // the first data-table packet waits for an answer
    UploadSettings settings;
    settings.m_uploadFiles = {files[0]};
    settings.m_nServerPort = peer.Port();
    UploadTimings timings = FaultTimings();
    timings.tcp.receiveTimeout = 10s;  // the answer would be waited for 50 s
    worker = std::make_unique<UploadWorker>(*control, *host, timings);
    control->Start(settings, nullptr);
    worker->Launch();
    ASSERT_TRUE(WaitUntil([&] { return peer.Packets() == 3; }, 20.0));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(host->Statuses().back().starts_with("正在发送"));
    control->Stop();
    // The link lets go of the connection at once, and the status bar no
    // longer says that the packet is being sent.
    EXPECT_TRUE(WaitUntil([&] { return peer.Closes() == std::vector<int>{3}; }, 1.0));
    EXPECT_TRUE(host->WaitForStatus(std::string(msg::kUploadStoppedStatus), 1.0));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(host->Statuses().back(), msg::kUploadStoppedStatus);
    control->Start(control->Settings(), nullptr);
    ASSERT_TRUE(WaitForEnd());
    const int packets = int(Concatenated({files[0]}).size());
    EXPECT_EQ(peer.Packets(), packets + 1);  // the broken-off packet went twice
    EXPECT_EQ(host->Messages().size(), 1u);  // no failure box
    EXPECT_EQ(host->Statuses().back(), msg::kUploadEndDone);
}

TEST_F(UploadWorkerTest, ThreeFilesGoOutInOrderOverTcpAndSerial) {
    for (const char* transport : {"--tcp", "--serial"}) {
        SCOPED_TRACE(transport);
        Fresh();
        auto server = StartUpload({transport}, files);
        ASSERT_TRUE(WaitForEnd());
        worker.reset();
        ASSERT_EQ(server->Finish(), 0) << testing::PrintToString(server->Log());
        const auto expected = Concatenated(files);
        EXPECT_PRED_FORMAT2(SamePackets, server->Packets(), expected);
        EXPECT_GT(expected.size(), 3u * 40);
        const auto log = server->Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "PNG 1-2 562x1090"), 3);
        if (std::string(transport) == "--tcp") {
            EXPECT_EQ(std::count(log.begin(), log.end(), "CONNECT"), 3);  // one per file
        }
        EXPECT_EQ(host->Messages(),
                  std::vector<std::string>{std::string(msg::kUploadAboutToStart)});
        const auto statuses = host->Statuses();
        EXPECT_TRUE(Contains(statuses, "正在上传“" + files[2] + "”文件！"));
        EXPECT_TRUE(Contains(statuses, "正在发送P2.CHT文件数据表深度为"));
        EXPECT_TRUE(Contains(statuses, "正在发送P3.CHP文件剖面2-3波列图的数据包"));
        EXPECT_EQ(statuses.back(), msg::kUploadEndDone);
        EXPECT_FALSE(control->Flags().m_bUploading);
    }
}

// Each misbehaviour of the server, at one packet of an upload of three
// files: the run either ends whole or stops with the failed phase's texts.
TEST_F(UploadWorkerTest, MisbehavingServersGiveTheLinksOutcome) {
    struct Case {
        std::vector<std::string> server;
        std::string failure;  // the phase's message box; empty: the run ends whole
        std::string status;   // a status text of the failure
        int resends;          // packets the serial link sent twice
    };
    const std::vector<Case> cases = {
        {{"--tcp", "--fault", "silent", "--fault-at", "3"},
         "发送数据表数据包失败！",
         "数据包发送失败",
         0},
        // Late answers: well inside the TCP link's 1 s, well past it; over
        // serial, between the link giving up (440 ms) and its resend (1440 ms).
        {{"--tcp", "--fault", "late", "--fault-at", "3", "--late-ms", "250"}, "", "", 0},
        {{"--tcp", "--fault", "late", "--fault-at", "3", "--late-ms", "2000"},
         "发送数据表数据包失败！",
         "",
         0},
        {{"--tcp", "--fault", "short", "--fault-at", "1"},
         "发送包头失败！",
         "发送文件头包1失败，上传中止！",
         0},
        {{"--tcp", "--fault", "close", "--fault-at", "9"},
         "发送数据表判据和缺陷数据包失败！",
         "判据数据包发送失败",
         0},
        {{"--serial", "--fault", "silent", "--fault-at", "2"},
         "发送包头失败！",
         "发送文件头包2失败，上传中止！",
         1},
        {{"--serial", "--fault", "short", "--fault-at", "4"}, "发送数据表数据包失败！", "", 1},
        {{"--serial", "--fault", "late", "--fault-at", "3", "--late-ms", "800"}, "", "", 1},
        {{"--serial", "--fault", "close", "--fault-at", "3"}, "发送数据表数据包失败！", "", 0},
    };
    timings = FaultTimings();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.server));
        Fresh();
        auto server = StartUpload(c.server, files);
        ASSERT_TRUE(WaitForEnd());
        worker.reset();
        server->Finish();
        const auto packets = server->Packets();
        const auto expected = Concatenated(files);
        const long resends = std::count(packets.begin(), packets.end(), "RESEND");
        EXPECT_EQ(resends, c.resends);
        const auto messages = host->Messages();
        if (c.failure.empty()) {
            std::vector<std::string> taken;
            std::copy_if(packets.begin(), packets.end(), std::back_inserter(taken),
                         [](const std::string& p) { return p != "RESEND"; });
            EXPECT_PRED_FORMAT2(SamePackets, taken, expected);
            EXPECT_EQ(messages.size(), 1u);
        } else {
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[1], c.failure);
            const int at = std::stoi(c.server[4]);
            EXPECT_EQ(packets.size(), static_cast<size_t>(at + resends));
            EXPECT_NE(packets.back(), "END");
            if (!c.status.empty()) {
                EXPECT_TRUE(Contains(host->Statuses(), c.status));
            }
        }
        const UploadFlags f = control->Flags();
        EXPECT_TRUE(f.m_bStopped && f.m_bPaused && !f.m_bUploading);
        EXPECT_EQ(f.m_nCurFile, 0);
    }
}

TEST_F(UploadWorkerTest, SendChoicesLeaveOutTablesOrWaves) {
    for (const auto& [tables, waves] : {std::pair{false, true}, {true, false}, {false, false}}) {
        SCOPED_TRACE(std::to_string(tables) + std::to_string(waves));
        Fresh();
        UploadSettings settings;
        settings.m_bSendDataTable = tables;
        settings.m_bSendWaves = waves;
        auto server = StartUpload({"--tcp"}, {files[1]}, settings);
        ASSERT_TRUE(WaitForEnd());
        worker.reset();
        EXPECT_EQ(server->Finish(), 0);
        EXPECT_PRED_FORMAT2(SamePackets, server->Packets(),
                            ExpectedPackets(files[1], tables, waves));
    }
}

TEST_F(UploadWorkerTest, APauseInAPhaseWaitsAndResumeGoesOnWithTheNextPacket) {
    auto server = StartUpload({"--tcp"}, {files[0]});
    ASSERT_TRUE(host->WaitForStatus("波列深度", 20.0));
    control->Pause();
    ASSERT_TRUE(host->WaitForStatus(std::string(msg::kUploadPaused), 20.0));
    const size_t paused = PacketCount(*server);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(PacketCount(*server), paused);
    EXPECT_TRUE(control->Flags().m_bUploading);
    control->Resume();
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    EXPECT_PRED_FORMAT2(SamePackets, server->Packets(), ExpectedPackets(files[0], true, true));
    EXPECT_EQ(host->Messages().size(), 1u);  // no failure box
}

TEST_F(UploadWorkerTest, RestartWhilePausedSendsTheFirstFileFromItsHead) {
    auto server = StartUpload({"--tcp"}, {files[0], files[1]});
    ASSERT_TRUE(host->WaitForStatus("P1.CHP文件波列深度", 20.0));
    control->Pause();
    ASSERT_TRUE(host->WaitForStatus(std::string(msg::kUploadPaused), 20.0));
    control->Restart();
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    const auto packets = server->Packets();
    const auto restart = std::find(packets.begin(), packets.end(), "RESTART");
    ASSERT_NE(restart, packets.end());
    const std::vector<std::string> after(restart + 1, packets.end());
    EXPECT_PRED_FORMAT2(SamePackets, after, Concatenated({files[0], files[1]}));
}

TEST_F(UploadWorkerTest, StopHaltsAtThePacketAndStartGoesOn) {
    auto server = StartUpload({"--tcp"}, {files[0]});
    ASSERT_TRUE(host->WaitForStatus("波列深度", 20.0));
    control->Stop();
    EXPECT_FALSE(control->Flags().m_bUploading);
    std::this_thread::sleep_for(100ms);
    const size_t halted = PacketCount(*server);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(PacketCount(*server), halted);
    UploadSettings settings = control->Settings();
    control->Start(settings, nullptr);
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    // The packet whose exchange the stop broke off (if one was under way)
    // goes once more.
    auto packets = server->Packets();
    EXPECT_LE(std::erase(packets, "RESEND"), 1u);
    EXPECT_PRED_FORMAT2(SamePackets, packets, ExpectedPackets(files[0], true, true));
}

// A section picture that cannot be drawn is left out, named in the status
// bar and the upload log; everything else of that file and the later files
// still goes, and the run's last status and the log count and name what was
// left out.
TEST_F(UploadWorkerTest, APictureThatCannotBeDrawnIsLeftOutAndTheUploadGoesOn) {
    host->refusePictures = {1};
    auto server = StartUpload({"--tcp"}, {files[0], files[1]});
    ASSERT_TRUE(WaitForEnd());
    const std::string skipped =
        "剖面1-3的波列图绘制失败！P1.CHP文件剖面1-3的波列图不上传，继续上传其余数据。";
    EXPECT_TRUE(Contains(host->Statuses(), skipped));
    EXPECT_TRUE(Contains(host->Logs(), skipped));
    EXPECT_EQ(host->Messages().size(), 1u);  // no failure box
    const std::string summary = "发送结束包成功！（2个剖面图未能生成：P1.CHP 1-3、P2.CHT 1-3）";
    EXPECT_EQ(host->Statuses().back(), summary);
    EXPECT_EQ(host->Logs().back(), summary);

    // The next run of the same worker counts its own.
    host->refusePictures.clear();
    control->Start(control->Settings(), nullptr);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(host->Statuses().back(), msg::kUploadEndDone);
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    std::vector<std::string> expected = Concatenated({files[0], files[1]});
    std::erase_if(expected, [](const std::string& p) { return p.starts_with("PIC 1-3"); });
    const std::vector<std::string> whole = Concatenated({files[0], files[1]});
    expected.insert(expected.end(), whole.begin(), whole.end());
    EXPECT_PRED_FORMAT2(SamePackets, server->Packets(), expected);
}

// The reports' rule: a file cut short and one whose last wave the zero line
// completes are left out with their message and named in the run's last
// status and in the log; the whole file goes, and so does the one whose
// points run below its pile length, trimmed to the rows of its twin measured
// only that deep. A run that sends nothing says so.
TEST_F(UploadWorkerTest, FilesReadInPartAreLeftOutNamedAndTheOthersGo) {
    const uploadkit::RuleFiles rule = uploadkit::WriteRuleFiles(folder, files[0], kSerial);
    auto server = StartUpload({"--tcp"}, {files[0], rule.cutShort, rule.deep, rule.zeroFilled});
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    const auto packets = server->Packets();
    EXPECT_PRED_FORMAT2(SamePackets, packets, Concatenated({files[0], rule.deep}));
    const auto rows = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.starts_with("DT "); });
    };
    const std::vector<std::string> twin = ExpectedPackets(rule.shortTwin, true, true);
    EXPECT_EQ(rows(packets) - rows(ExpectedPackets(files[0], true, true)), rows(twin));

    const std::string cutText =
        "读取文件“" + rule.cutShort + "”错误:" + std::string(msg::kFileEndsEarly);
    const std::string zeroText =
        "读取文件“" + rule.zeroFilled + "”错误:文件中有1" + std::string(msg::kPointsWaveCompleted);
    EXPECT_EQ(host->Messages(),
              (std::vector<std::string>{std::string(msg::kUploadAboutToStart), cutText, zeroText}));
    const std::string summary = "发送结束包成功！（2个文件未上传：C1.CHP、Z1.CHP）";
    EXPECT_EQ(host->Statuses().back(), summary);
    EXPECT_EQ(host->Logs(), (std::vector<std::string>{cutText, zeroText, summary}));

    Fresh();
    auto idle = StartUpload({"--tcp"}, {rule.cutShort, rule.zeroFilled});
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(idle->Finish(), 0);
    EXPECT_TRUE(idle->Packets().empty());
    EXPECT_EQ(host->Statuses().back(),
              "上传结束，没有文件上传成功！（2个文件未上传：C1.CHP、Z1.CHP）");
}

TEST_F(UploadWorkerTest, SkippedFilesNeverStopTheUpload) {
    // A .CT that is no binary instrument file, a file of another kind and a
    // file whose serial number the user refuses; the last one goes out.
    const std::string text = (folder / "T1.CT").string();
    std::filesystem::copy_file(files[1], text);
    const std::string other = (folder / "notes.txt").string();
    std::ofstream(other) << "x";
    const std::string foreign = (folder / "F1.CHP").string();
    std::filesystem::copy_file(
        uploadkit::WriteThreePiles(testpile::FreshFolder("foreign"), "999").front(), foreign);
    host->answers = {false};
    auto server = StartUpload({"--tcp"}, {text, other, foreign, files[2]});
    ASSERT_TRUE(WaitForEnd());
    worker.reset();
    EXPECT_EQ(server->Finish(), 0);
    EXPECT_PRED_FORMAT2(SamePackets, server->Packets(), ExpectedPackets(files[2], true, true));
    const auto messages = host->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], "文件“" + text + "”为无法识别的文件类型！");
    EXPECT_EQ(messages[2], "不能打开此类型的文件“" + other + "”！");
    EXPECT_EQ(host->Questions(),
              std::vector<std::string>{"文件“" + foreign +
                                       "”的流水号与您输入的不一致，是否上传该文件？"});
}
