/*
 * Carries packets over a tty. SendPacket clears old input, writes the packet in pieces, waits, and
 * has ReadReply collect the fixed-size answer through Read. The descriptor is non-blocking, so
 * Read and Write poll against a deadline and look at the interrupt between polls, while pauses go
 * through Sleep and the same interrupt. Open must succeed first: with m_fd at -1 nothing is
 * exchanged. ListSerialPorts works without a link.
 */
#include "upload/serial_link.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/helpers.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// An interrupt passed in is not owned and must outlive the link; otherwise m_interrupt points at
// the link's own member.
CSerialLink::CSerialLink(SerialTimings timings, Interrupt* interrupt)
    : m_timings(timings), m_interrupt(interrupt ? interrupt : &m_ownInterrupt) {}

CSerialLink::~CSerialLink() { Close(); }

bool CSerialLink::Sleep(std::chrono::milliseconds duration) {
    return m_interrupt->SleepFor(duration);
}

bool CSerialLink::Open(const std::string& device) {
    Close();
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the port from becoming
    // the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios line{};
    bool ready = ::isatty(fd) && ::tcgetattr(fd, &line) == 0;
    if (ready) {
        ::cfmakeraw(&line);
        line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        line.c_cflag |= CS8 | CLOCAL | CREAD;
        line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        // With both at 0 a read returns at once with what is there, possibly 0 bytes; the waiting
        // is left to poll.
        line.c_cc[VMIN] = 0;
        line.c_cc[VTIME] = 0;
        ready = ::cfsetispeed(&line, B57600) == 0 && ::cfsetospeed(&line, B57600) == 0 &&
                ::tcsetattr(fd, TCSANOW, &line) == 0 && ::tcflush(fd, TCIOFLUSH) == 0;
    }
    if (!ready) {
        ::close(fd);
        return false;
    }
    // Set only after full success, so a failed Open leaves the link closed, with m_device still
    // naming the port opened before.
    m_fd = fd;
    m_device = device;
    return true;
}

void CSerialLink::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int CSerialLink::Read(int count, std::uint8_t* buffer) {
    if (m_fd < 0) return -1;
    if (count <= 0) return 0;
    std::memset(buffer, 0, static_cast<size_t>(count));
    const auto deadline = Clock::now() + m_timings.readTimeout;
    int got = 0;
    while (got < count && !m_interrupt->Triggered()) {
        pollfd wait{m_fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, PollSliceMs(deadline));
        // A hard error returns 0 even if bytes came earlier, whereas a time-out or the interrupt
        // returns the partial count.
        if (ready < 0 && errno != EINTR) return 0;
        if (ready > 0) {
            if (wait.revents & (POLLERR | POLLNVAL)) return 0;
            const ssize_t n = ::read(m_fd, buffer + got, static_cast<size_t>(count - got));
            if (n > 0) {
                got += static_cast<int>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return 0;
            // After a hang-up poll returns at once, so without this wait the loop would spin until
            // the deadline.
            if (n == 0 || (wait.revents & POLLHUP)) {
                // Nobody on the other side: wait out the slice, as a quiet line would.
                Sleep(std::chrono::milliseconds(PollSliceMs(deadline)));
            }
        }
        if (Clock::now() >= deadline) break;
    }
    return got;
}

int CSerialLink::Write(const std::uint8_t* buffer, int count) {
    if (m_fd < 0 || !buffer) return -1;
    if (count <= 0) return 0;
    // The allowance grows with the size: 1024 bytes get 5000 + 1024 = 6024 ms by default, while
    // the line itself needs about 178 ms at 5760 bytes per second.
    const auto deadline = Clock::now() + m_timings.writeTimeout + std::chrono::milliseconds(count);
    int written = 0;
    while (written < count && Clock::now() < deadline && !m_interrupt->Triggered()) {
        const ssize_t n = ::write(m_fd, buffer + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        pollfd wait{m_fd, POLLOUT, 0};
        ::poll(&wait, 1, PollSliceMs(deadline));
    }
    return written;
}

int CSerialLink::ReadReply(std::uint8_t* buffer) {
    // The -1 of a closed port counts as 0, so got stays usable as an offset. If 20 bytes come, the
    // second read asks for 12 at buffer + 20.
    int got = std::max(0, Read(kSerialReplyBytes, buffer));
    if (got < kSerialReplyBytes) {
        Sleep(m_timings.shortReplyPause);
        got += std::max(0, Read(kSerialReplyBytes - got, buffer + got));
        if (got < kSerialReplyBytes) {
            Sleep(m_timings.shortReplyPause);
            if (m_fd >= 0) ::tcflush(m_fd, TCIFLUSH);
            return -1;
        }
    }
    return kSerialReplyBytes;
}

int CSerialLink::SendPacket(const std::uint8_t* buffer, int length) {
    if (m_fd < 0 || length < 0) return -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::tcflush(m_fd, TCIFLUSH);
        // By default 2500 bytes go out as 1024, 1024 and 452, with a pause after the last piece
        // too. pieceBytes must be above 0, as it is the step.
        for (int at = 0; at < length; at += m_timings.pieceBytes) {
            const int piece = std::min(m_timings.pieceBytes, length - at);
            // A lost piece shows in the answer, so the count written is not examined.
            Write(buffer + at, piece);
            if (pieceWritten) pieceWritten(piece);
            if (!Sleep(m_timings.pieceWait)) return -1;
        }
        if (!Sleep(m_timings.replyWait)) return -1;
        std::uint8_t reply[kSerialReplyBytes];
        // Only a short answer leads to a second attempt; a full one without the mark fails the
        // packet at once.
        if (ReadReply(reply) == kSerialReplyBytes)
            return std::memcmp(reply, "TKZ", 3) == 0 ? 1 : -1;
        if (!Sleep(m_timings.retryWait)) return -1;
    }
    return -1;
}

std::vector<std::string> ListSerialPorts(const std::string& devRoot, const std::string& sysRoot) {
    namespace fs = std::filesystem;
    std::vector<std::string> ports;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(devRoot, error)) {
        const std::string name = entry.path().filename().string();
        const bool uart = name.starts_with("ttyS");
        if (!uart && !name.starts_with("ttyUSB") && !name.starts_with("ttyACM")) continue;
        if (uart) {
            std::ifstream type(fs::path(sysRoot) / "class" / "tty" / name / "type");
            int kind = -1;
            // A port is skipped only when its type reads as 0; if the file is missing or
            // unreadable, the port stays listed.
            if (type >> kind && kind == 0) continue;
        }
        ports.push_back(entry.path().string());
    }
    SortStringsNatural(ports);
    return ports;
}
