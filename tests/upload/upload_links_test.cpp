// The two links against peers in the test: a loopback TCP server and a modem
// on the master side of a pseudo-terminal pair, with the waits shortened.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "support/pile_files.h"
#include "support/upload_kit.h"
#include "upload/serial_link.h"
#include "upload/tcp_link.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Reads up to `count` bytes from `fd` within `ms`.
std::vector<std::uint8_t> ReadFor(int fd, size_t count, int ms) {
    // Returns what has arrived when `count` is reached, the time is up or the read ends, so the
    // result may be short or empty.
    std::vector<std::uint8_t> got;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < count && Clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 10) <= 0) continue;
        std::uint8_t buffer[2048];
        // Asks for no more than is still wanted, so that bytes of a following packet stay in the
        // descriptor for the next call.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// A loopback server that takes one connection and answers each packet of
// `length` bytes as `answer` says.
class Peer {
public:
    // Answers one packet; false when it closed the connection.
    using Answer = std::function<bool(int connection)>;
    Peer(int length, Answer answer) {
        // Opened before the thread starts, so that Port() is valid and a client can connect as
        // soon as the constructor returns.
        m_listener = uploadkit::OpenLoopbackListener(m_port, 1);
        m_thread = std::thread([this, length, answer] {
            pollfd wait{m_listener, POLLIN, 0};
            // Without a connection the thread gives up after 5 s; it does not look at m_done here,
            // so the destructor may wait that long.
            if (::poll(&wait, 1, 5000) <= 0) return;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            while (!m_done) {
                const auto packet = ReadFor(connection, static_cast<size_t>(length), 200);
                // Nothing came within 200 ms: back to the loop's test of m_done, which lets the
                // destructor end the thread during silence.
                if (packet.empty()) continue;
                // Counted before the answer goes out, so a link that has its answer finds its
                // packet already in the count.
                ++packets;
                // On false the answer has closed the connection itself. Leaving at once avoids a
                // second close, which could hit a descriptor reused in the meantime.
                if (!answer(connection)) return;
            }
            ::close(connection);
        });
    }
    ~Peer() {
        // The thread still polls the listener, so it is told to stop and joined before the
        // listener is closed.
        m_done = true;
        m_thread.join();
        ::close(m_listener);
    }
    int Port() const { return m_port; }
    std::atomic<int> packets{0};

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Returns true even when the send fails. MSG_NOSIGNAL matters when the link has already closed:
// the send then gives an error instead of a SIGPIPE that would end the test run.
bool Reply(int connection, int bytes) {
    const std::vector<std::uint8_t> reply(static_cast<size_t>(bytes), 'K');
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    return true;
}

// Closes the connection with a reset: every later send on it fails.
bool Reset(int connection) {
    // Lingering switched on with a time of 0 makes close() drop the connection with a reset
    // instead of the normal shutdown.
    linger hard{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(connection);
    return false;
}

TcpTimings FastTcp() {
    TcpTimings timings;
    timings.connectTimeout = 2000ms;
    timings.sendRetryWait = 20ms;
    timings.receiveTimeout = 100ms;  // five receives: 500 ms
    return timings;
}

// Does not call Connect: SendPacket makes the connection itself. A second call with the same link
// goes over the connection already open, as the test of the repeated answer relies on.
int SendOver(CTcpLink& link, int port) {
    link.SetServer("127.0.0.1", port);
    const std::vector<std::uint8_t> packet(161, 0x41);
    return link.SendPacket(packet.data(), 161);
}

}  // namespace

TEST(TcpLink, AnswersDecideThePacket) {
    struct Case {
        const char* name;
        Peer::Answer answer;
        int expected;
    };
    // Two bytes are enough to acknowledge a packet and one is not, but a single byte does not end
    // the wait: the 31 that follow 50 ms later, within the 100 ms of a receive, still make it a
    // success.
    const std::vector<Case> cases = {
        {"32 bytes", [](int c) { return Reply(c, 32); }, 1},
        {"2 bytes", [](int c) { return Reply(c, 2); }, 1},
        {"after 3 of the 5 receive waits",
         [](int c) {
             // Inside the 5 * 100 ms that the link waits in all.
             std::this_thread::sleep_for(300ms);
             return Reply(c, 32);
         },
         1},
        {"after the receive waits",
         [](int c) {
             // Well past the 500 ms, so the link has given up before the answer is sent.
             std::this_thread::sleep_for(900ms);
             return Reply(c, 32);
         },
         -1},
        {"a single byte", [](int c) { return Reply(c, 1); }, -1},
        {"1 + 31 bytes",
         [](int c) {
             Reply(c, 1);
             std::this_thread::sleep_for(50ms);
             return Reply(c, 31);
         },
         1},
        {"silence", [](int) { return true; }, -1},
        {"closed", [](int c) { return ::shutdown(c, SHUT_RDWR), true; }, -1},
        {"reset", Reset, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, since it serves one connection only. The link is declared
        // after it and so goes first, closing its end before the peer's thread is joined.
        Peer peer(161, c.answer);
        CTcpLink link(FastTcp());
        EXPECT_EQ(SendOver(link, peer.Port()), c.expected);
    }
}

TEST(TcpLink, AServerThatCannotBeReachedFailsWithoutSending) {
    // A port nobody listens on: bind one, close it, connect there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one and getsockname reads it back in network byte
    // order, hence the ntohs below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    CTcpLink link(FastTcp());
    std::vector<std::string> reports;
    int attempts = 0;
    link.report = [&](std::string_view text) { reports.emplace_back(text); };
    link.sendAttempted = [&] { ++attempts; };
    EXPECT_EQ(SendOver(link, ntohs(address.sin_port)), -1);
    // The attempt callback belongs to sending: a failed connection is reported once and no send is
    // tried.
    EXPECT_EQ(attempts, 0);
    EXPECT_EQ(reports, std::vector<std::string>{"错误：连接服务器失败，程序即将关闭（回车）！"});
    link.SetServer("not an address", 5007);
    EXPECT_FALSE(link.Connect());
}

TEST(TcpLink, AFailingSendIsTriedFourTimes) {
    Peer resetting(161, Reset);
    CTcpLink link(FastTcp());
    link.SetServer("127.0.0.1", resetting.Port());
    const std::vector<std::uint8_t> packet(161, 0x41);
    EXPECT_EQ(link.SendPacket(packet.data(), 161), -1);  // the reset ends the first exchange
    std::this_thread::sleep_for(50ms);
    // The callbacks are set only now, so the first packet, whose send went through, is not counted
    // among the four tries.
    int attempts = 0;
    std::vector<std::string> reports;
    link.sendAttempted = [&] { ++attempts; };
    link.report = [&](std::string_view text) { reports.emplace_back(text); };
    const auto start = Clock::now();
    EXPECT_EQ(link.SendPacket(packet.data(), 161), -1);
    EXPECT_EQ(attempts, 4);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_TRUE(reports[0].starts_with("send() failed: "));
    EXPECT_GE(Clock::now() - start, 60ms);  // three waits of 20 ms between the tries
}

namespace {

SerialTimings FastSerial() {
    SerialTimings timings;
    timings.pieceWait = 1ms;
    timings.replyWait = 5ms;
    timings.readTimeout = 100ms;
    timings.shortReplyPause = 10ms;
    timings.retryWait = 30ms;
    return timings;
}

// A modem on the master side of a pty pair: reads each packet of `length`
// bytes and answers it with `reply`.
class Modem {
public:
    // Raw mode switches off echo, line editing and newline translation on the slave; with echo on,
    // the modem would read its own replies as packets. The slave stays open here as well, since on
    // Linux reading the master fails while no slave is open.
    Modem(int length, std::vector<std::uint8_t> reply) {
        ::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr);
        termios raw{};
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
        char name[256] = {};
        ::ttyname_r(m_slave, name, sizeof name);
        m_path = name;
        m_thread = std::thread([this, length, reply] {
            // Adds up the bytes over several reads, so that a packet written in pieces counts
            // once. When a read of a 1500-byte packet ends after 1024 bytes, the next asks for the
            // missing 476.
            size_t pending = 0;
            while (!m_done) {
                pending += ReadFor(m_master, static_cast<size_t>(length) - pending, 50).size();
                if (pending < static_cast<size_t>(length)) continue;
                pending = 0;
                ++packets;
                // An empty reply makes a modem that counts packets but stays silent. The `!`
                // before the cast is there because GCC warns about an ignored write result even
                // when it is cast to void.
                if (!reply.empty()) (void)!::write(m_master, reply.data(), reply.size());
            }
        });
    }
    ~Modem() {
        m_done = true;
        m_thread.join();
        ::close(m_master);
        ::close(m_slave);
    }
    const std::string& Path() const { return m_path; }
    std::atomic<int> packets{0};

private:
    int m_master = -1, m_slave = -1;
    std::string m_path;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// `start` must have at least three bytes to read when the reply is that long; the rest of the
// reply is zeros.
std::vector<std::uint8_t> Answer(const char* start, int bytes) {
    std::vector<std::uint8_t> reply(static_cast<size_t>(bytes), 0);
    std::memcpy(reply.data(), start, std::min<size_t>(3, static_cast<size_t>(bytes)));
    return reply;
}

}  // namespace

TEST(SerialLink, AnswersDecideThePacketAndAShortOneIsTriedTwice) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> reply;
        int expected;
        int writes;
    };
    // A full answer settles the packet after one write, even when its letters are wrong. Only a
    // short or absent answer makes the link write again, and two such tries end in failure.
    const std::vector<Case> cases = {
        {"TKZ", Answer("TKZ", 32), 1, 1},
        {"other letters", Answer("XYZ", 32), -1, 1},
        {"20 bytes", Answer("TKZ", 20), -1, 2},
        {"nothing", {}, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Modem modem(484, c.reply);
        CSerialLink link(FastSerial());
        ASSERT_TRUE(link.Open(modem.Path()));
        const std::vector<std::uint8_t> packet(484, 0x42);
        EXPECT_EQ(link.SendPacket(packet.data(), 484), c.expected);
        // The modem counts in its own thread and may lag behind the link, so the count is awaited
        // first. The pause after it would let a surplus write show.
        EXPECT_TRUE(uploadkit::WaitUntil([&] { return modem.packets == c.writes; }, 2.0));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(modem.packets, c.writes);
    }
}

TEST(SerialLink, WritesInPiecesOf1024Bytes) {
    Modem modem(1500, Answer("TKZ", 32));
    SerialTimings timings = FastSerial();
    timings.pieceWait = 20ms;
    CSerialLink link(timings);
    ASSERT_TRUE(link.Open(modem.Path()));
    std::vector<int> pieces;
    link.pieceWritten = [&](int size) { pieces.push_back(size); };
    const std::vector<std::uint8_t> buffer(1500, 0x43);
    EXPECT_EQ(link.SendPacket(buffer.data(), 1500), 1);
    // 1500 = 1024 + 476: the last piece holds just the rest and is not padded.
    EXPECT_EQ(pieces, (std::vector<int>{1024, 476}));
}

TEST(SerialLink, ALateAnswerIsNotTakenForTheNextPacket) {
    // The first answer comes after the link gave up on it; it must not be read
    // as the answer to the resent packet's successor.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[256] = {};
    ::ttyname_r(slave, name, sizeof name);
    SerialTimings timings = FastSerial();
    // The link gives up after about 230 ms and resends 300 ms later, at about 530 ms. The late
    // answer, written at about 380 ms, thus falls into the wait between the tries.
    timings.retryWait = 300ms;
    CSerialLink link(timings);
    ASSERT_TRUE(link.Open(name));
    const std::vector<std::uint8_t> packet(161, 0x44);
    std::thread modem([&] {
        ReadFor(master, 161, 1000);
        // Past both reads and their pauses (about 230 ms), before the resend.
        std::this_thread::sleep_for(380ms);
        // Letters that fail a packet, as in the table above: had the link read them as the answer
        // to the resend, the result would be -1 instead of 1.
        const auto late = Answer("XYZ", 32);
        (void)!::write(master, late.data(), late.size());
        ReadFor(master, 161, 1000);  // the resend
        const auto good = Answer("TKZ", 32);
        (void)!::write(master, good.data(), good.size());
    });
    EXPECT_EQ(link.SendPacket(packet.data(), 161), 1);
    // Joined before the descriptors are closed, because the thread reads and writes the master.
    modem.join();
    ::close(master);
    ::close(slave);
}

TEST(SerialLink, ListsTheSerialDevicesPresent) {
    const auto root = testpile::FreshFolder("serial-ports");
    std::filesystem::create_directories(root / "dev");
    for (const char* name :
         {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM3", "tty0", "null"})
        std::ofstream(root / "dev" / name) << "";
    // ttyS1 has no UART behind it.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS2", "4"}}) {
        std::filesystem::create_directories(root / "sys/class/tty" / name);
        std::ofstream(root / "sys/class/tty" / name / "type") << type << "\n";
    }
    const std::string dev = (root / "dev").string();
    // tty0 and null are not serial names, and ttyS1 drops out for its type 0. ttyS10, ttyUSB0 and
    // ttyACM3 have no type file and are listed all the same. Numbers sort by value: ttyS2 comes
    // before ttyS10, which a plain string sort would reverse.
    EXPECT_EQ(ListSerialPorts(dev, (root / "sys").string()),
              (std::vector<std::string>{dev + "/ttyACM3", dev + "/ttyS0", dev + "/ttyS2",
                                        dev + "/ttyS10", dev + "/ttyUSB0"}));
    CSerialLink link;
    EXPECT_FALSE(link.Open(dev + "/ttyS0"));  // not a terminal
    EXPECT_FALSE(link.Open(dev + "/missing"));
}

TEST(TcpLink, AnAnswerThatCameTwiceDoesNotAcknowledgeTheNextPacket) {
    // The first packet is answered twice; the second is never answered.
    Peer peer(161, [first = true](int c) mutable {
        // True on the first call only. Later packets are counted by the peer but get no reply;
        // returning true keeps the connection open.
        if (!std::exchange(first, false)) return true;
        // Two bytes already acknowledge the packet, so the link returns before the other 30
        // arrive.
        Reply(c, 2);
        std::this_thread::sleep_for(30ms);
        return Reply(c, 30);
    });
    CTcpLink link(FastTcp());
    EXPECT_EQ(SendOver(link, peer.Port()), 1);
    std::this_thread::sleep_for(100ms);  // the repeated answer is there before the next packet
    // Leftover bytes taken as an answer would make this 1. The count of 2 below shows that the
    // second packet did reach the peer, which accepts a single connection.
    EXPECT_EQ(SendOver(link, peer.Port()), -1);
    EXPECT_EQ(peer.packets, 2);
}

TEST(TcpLink, ASendToAPeerThatStopsReadingEndsWithTheSendTimeOut) {
    // A listener that never accepts nor reads: the connection completes in
    // its backlog, and its small receive buffer soon fills.
    int port = 0;
    const int listener = uploadkit::OpenLoopbackListener(port, 1, 4096);

    Interrupt interrupt;
    TcpTimings timings = FastTcp();
    timings.sendTimeout = 200ms;
    CTcpLink link(timings, &interrupt);
    link.SetServer("127.0.0.1", port);
    std::vector<std::string> reports;
    link.report = [&](std::string_view text) { reports.emplace_back(text); };
    const std::vector<std::uint8_t> flood(32 << 20, 0x41);  // more than the socket buffers hold
    const auto start = Clock::now();
    // Sent from another thread so that the test can stop waiting after 5 s. The lambda borrows the
    // link and the buffer, so get() must be reached before they go out of scope.
    auto sending = std::async(std::launch::async,
                              [&] { return link.SendPacket(flood.data(), int(flood.size())); });
    const bool ended = sending.wait_for(5s) == std::future_status::ready;
    if (!ended) interrupt.Trigger();  // frees the link so that the test can fail
    EXPECT_TRUE(ended);
    EXPECT_EQ(sending.get(), -1);
    // Checked only when the send ended by itself; after Trigger() the time and the reports would
    // say nothing about the time-out.
    if (ended) {
        EXPECT_LT(Clock::now() - start, 2s);
        // The link has to drop the connection, or the peer would take the next packet for the rest
        // of this one.
        EXPECT_FALSE(link.IsConnected());  // part of the packet is on the line
        // One report, against four in the test of the failing send: a send that timed out is not
        // tried again.
        EXPECT_EQ(reports, std::vector<std::string>{"send() failed: 110\n"});
    }
    ::close(listener);
}
