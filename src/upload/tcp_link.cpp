/*
 * Sends packets over a non-blocking IPv4 socket and takes an answer as the acknowledgement.
 * SendPacket connects if needed, drops leftover input, has SendAll hand the whole packet to the
 * socket and then waits in Receive. The waiting loops run against a steady-clock deadline and look
 * at the interrupt between polls. An m_socket of -1 means no connection and makes the next
 * SendPacket connect.
 */
#include "upload/tcp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/messages.h"
#include "platform/message_format.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

CTcpLink::CTcpLink(TcpTimings timings, Interrupt* interrupt)
    : m_timings(timings), m_interrupt(interrupt ? interrupt : &m_ownInterrupt) {}

CTcpLink::~CTcpLink() { Close(); }

// An open connection is left as it is; the new values count from the next Connect.
void CTcpLink::SetServer(std::string address, int port) {
    m_address = std::move(address);
    m_port = port;
}

bool CTcpLink::Connect() {
    Close();
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(m_port));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The range check matters because the cast to 16 bits above would wrap, turning 65536 into
    // port 0. When a check fails, connect is not called.
    bool connected = fd >= 0 && m_port > 0 && m_port <= 65535 &&
                     ::inet_pton(AF_INET, m_address.c_str(), &server.sin_addr) == 1;
    if (connected &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        // A non-blocking connect normally reports EINPROGRESS and finishes in the background; any
        // other error is final.
        connected = errno == EINPROGRESS;
        const auto deadline = Clock::now() + m_timings.connectTimeout;
        pollfd wait{fd, POLLOUT, 0};
        while (connected && !m_interrupt->Triggered()) {
            const int ready = ::poll(&wait, 1, PollSliceMs(deadline));
            if (ready > 0) break;
            if ((ready < 0 && errno != EINTR) || Clock::now() >= deadline) connected = false;
        }
        // The socket also turns writable when the connection is refused, so SO_ERROR has to tell
        // the outcome. The interrupt is tested again because it can end the loop with connected
        // still true.
        int error = 0;
        socklen_t size = sizeof error;
        connected = connected && !m_interrupt->Triggered() &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        Report(msg::kTcpConnectFailed);
        if (fd >= 0) ::close(fd);
        return false;
    }
    m_socket = fd;
    return true;
}

void CTcpLink::Close() {
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
}

// Sets error only when the result is not Sent. The deadline is looked at only when the socket
// takes no bytes.
CTcpLink::SendResult CTcpLink::SendAll(const std::uint8_t* buffer, int length, int& error) {
    const auto deadline = Clock::now() + m_timings.sendTimeout;
    int sent = 0;
    while (sent < length) {
        if (m_interrupt->Triggered()) {
            error = EINTR;
            return SendResult::Failed;
        }
        // Without MSG_NOSIGNAL, sending on a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n =
            ::send(m_socket, buffer + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno;
            return SendResult::Failed;
        }
        if (Clock::now() >= deadline) {
            error = ETIMEDOUT;
            return SendResult::TimedOut;
        }
        pollfd wait{m_socket, POLLOUT, 0};
        ::poll(&wait, 1, PollSliceMs(deadline));
    }
    return SendResult::Sent;
}

// Bytes the server sent after the last answer was taken (the tail of a long
// answer, a repeated or a late one) belong to no packet still to be sent.
void CTcpLink::DropPending() {
    std::uint8_t stale[kTcpReplyLimit];
    // An empty queue, a closed connection and an error all end the loop alike.
    while (::recv(m_socket, stale, sizeof stale, MSG_DONTWAIT) > 0) {
    }
}

// 1 once 2 bytes have come (with whatever of the answer has come with them,
// up to the reply size), -1 on a closed connection, an error or when the
// receive time-outs have run out.
int CTcpLink::Receive() {
    // One deadline covers the whole answer, 5 x 1000 ms by default, and arriving bytes do not
    // extend it.
    const auto deadline = Clock::now() + m_timings.receiveTimeout * std::max(1, m_timings.receives);
    std::uint8_t reply[kTcpReplyLimit];
    int got = 0;
    while (Clock::now() < deadline && !m_interrupt->Triggered()) {
        pollfd wait{m_socket, POLLIN, 0};
        // Once 2 bytes are there the wait drops to 0, so only what has already arrived is still
        // collected.
        const int ready = ::poll(&wait, 1, got >= 2 ? 0 : PollSliceMs(deadline));
        if (ready < 0 && errno != EINTR) return got >= 2 ? 1 : -1;
        if (ready == 0 && got >= 2) return 1;  // the answer is read whole
        if (ready <= 0) continue;
        const ssize_t n =
            ::recv(m_socket, reply + got, static_cast<size_t>(kTcpReplyLimit - got), 0);
        // With 2 bytes in hand the packet counts as acknowledged, even if the connection then
        // closes or fails.
        if (n <= 0 && got >= 2) return 1;
        if (n == 0) return -1;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return -1;
        }
        got += static_cast<int>(n);
        // Going on with a full buffer would ask recv for 0 bytes.
        if (got >= kTcpReplyLimit) return 1;
    }
    return got >= 2 ? 1 : -1;
}

int CTcpLink::SendPacket(const std::uint8_t* buffer, int length) {
    if (!IsConnected() && !Connect()) return -1;
    if (length < 0 || !buffer) return -1;
    DropPending();
    for (int attempt = 1;; ++attempt) {
        if (sendAttempted) sendAttempted();
        int error = 0;
        const SendResult result = SendAll(buffer, length, error);
        if (result == SendResult::Sent) break;
        Report(FormatMessage(msg::kTcpSendFailed, {error}));
        if (result == SendResult::TimedOut) {
            Close();
            return -1;
        }
        // With 4 tries there are at most 3 waits; the fourth failure returns at once.
        if (attempt >= m_timings.sendTries) return -1;
        if (!m_interrupt->SleepFor(m_timings.sendRetryWait)) return -1;
    }
    // A failed answer leaves the socket open; closing it is up to the caller.
    return Receive();
}
