#pragma once
// The TCP link to the collection server: IPv4, connected on the first packet
// of each file and kept from packet to packet until the worker closes it.
// A packet is acknowledged by any answer of at least 2 bytes.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "upload/upload_link.h"

// The tries and waits of the TCP link; tests shorten them.
struct TcpTimings {
    std::chrono::milliseconds connectTimeout{10000};
    // One whole packet into the socket; a peer that stops reading must not
    // hold the worker longer than a reply may take.
    std::chrono::milliseconds sendTimeout{5000};
    int sendTries = 4;
    std::chrono::milliseconds sendRetryWait{5000};
    std::chrono::milliseconds receiveTimeout{1000};  // one receive
    int receives = 5;                                // receives before giving up
};

inline constexpr int kDefaultUploadPort = 5007;
inline constexpr int kTcpReplyLimit = 2048;

class CTcpLink : public UploadLink {
public:
    explicit CTcpLink(TcpTimings timings = {}, Interrupt* interrupt = nullptr);
    ~CTcpLink() override;
    CTcpLink(const CTcpLink&) = delete;
    CTcpLink& operator=(const CTcpLink&) = delete;

    // The server (dotted IPv4 text) and port the next connection goes to.
    void SetServer(std::string address, int port);
    // Connects; false (after the failure report) when the server cannot be
    // reached or the address is not an IPv4 address.
    bool Connect();
    void Close();
    bool IsConnected() const { return m_socket >= 0; }

    // Connects first when needed (no send without a connection). Whatever
    // the server sent before is dropped first, so a late or repeated answer
    // never acknowledges this packet. Up to four tries of sending the whole
    // packet, 5 s apart; a try that cannot finish within the send time-out
    // fails the packet at once and closes the connection (part of the packet
    // is on the line). Then the answer: at least 2 bytes within five receive
    // time-outs acknowledge the packet, and the rest of the answer that has
    // come is read with it; a closed connection, an error or silence fail it.
    // The packet is never resent after a send went through.
    int SendPacket(const std::uint8_t* buffer, int length) override;

    // Where the link's failure texts go (the upload log).
    std::function<void(std::string_view)> report;
    // Called once per send attempt of a whole packet (tests count them).
    std::function<void()> sendAttempted;

private:
    enum class SendResult { Sent, Failed, TimedOut };
    SendResult SendAll(const std::uint8_t* buffer, int length, int& error);
    void DropPending();
    int Receive();
    void Report(std::string_view text) const {
        if (report) report(text);
    }

    TcpTimings m_timings;
    Interrupt* m_interrupt;
    Interrupt m_ownInterrupt;
    std::string m_address = "127.0.0.1";
    int m_port = kDefaultUploadPort;
    int m_socket = -1;
};
