#pragma once
// The serial link: a GPRS modem on a serial port (57600 baud, 8 data bits,
// no parity, 1 stop bit) that forwards each packet to the collection server
// and answers it with 32 bytes, "TKZ" first when the packet was taken. The
// modem is slow: the link pauses after every 1024 bytes, waits 13 s before
// it reads the answer and resends a packet once when the answer is short.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "upload/upload_link.h"

// The waits of the serial link; tests shorten them.
struct SerialTimings {
    int pieceBytes = 1024;
    std::chrono::milliseconds pieceWait{100};        // after each piece written
    std::chrono::milliseconds replyWait{13000};      // before the answer is read
    std::chrono::milliseconds readTimeout{5000};     // one read, at most
    std::chrono::milliseconds shortReplyPause{300};  // after a read that left the answer short
    std::chrono::milliseconds retryWait{5000};       // after a short answer
    std::chrono::milliseconds writeTimeout{5000};    // plus 1 ms per byte
};

inline constexpr int kSerialReplyBytes = 32;

class CSerialLink : public UploadLink {
public:
    explicit CSerialLink(SerialTimings timings = {}, Interrupt* interrupt = nullptr);
    ~CSerialLink() override;
    CSerialLink(const CSerialLink&) = delete;
    CSerialLink& operator=(const CSerialLink&) = delete;

    // Closes the port if open, then opens the tty `device` for reading and
    // writing at 57600 8N1 (raw, no flow control) and clears both directions.
    // True only when every step succeeded.
    bool Open(const std::string& device);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Device() const { return m_device; }

    // Up to `count` bytes, waiting until they are there or the read time-out
    // ends; -1 when the port is closed, 0 on a failure.
    int Read(int count, std::uint8_t* buffer);
    // The bytes written (0 for a count of 0 or a failure); -1 when closed.
    int Write(const std::uint8_t* buffer, int count);
    // A 32-byte answer in at most two reads: 32, or -1 (the receive side then
    // cleared) when it stays short.
    int ReadReply(std::uint8_t* buffer);
    // At most two attempts; the receive side is cleared before each, so an
    // answer that came too late is never taken for the next packet's.
    int SendPacket(const std::uint8_t* buffer, int length) override;

    // Called with each piece's size as it is written (tests watch it).
    std::function<void(int)> pieceWritten;

private:
    bool Sleep(std::chrono::milliseconds duration);

    SerialTimings m_timings;
    Interrupt* m_interrupt;
    Interrupt m_ownInterrupt;
    int m_fd = -1;
    std::string m_device;
};

// The serial devices present (ttyS*, ttyUSB*, ttyACM* under `devRoot`) as
// full paths in natural order; a ttyS that the kernel reports without a UART
// (type 0 under `sysRoot`/class/tty) is left out.
std::vector<std::string> ListSerialPorts(const std::string& devRoot = "/dev",
                                         const std::string& sysRoot = "/sys");
