#pragma once
// What the worker sends its packets through: a link that sends one whole
// packet and waits for the collection server's acknowledgement, and the
// interrupt that breaks every wait of the links and the worker when the
// upload is stopped or the program ends.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Interrupt {
public:
    void Trigger();
    // Lets waits run their full time again (the upload is started again).
    void Reset() { m_triggered = false; }
    bool Triggered() const { return m_triggered.load(); }
    // Waits `duration`; false when the interrupt was or becomes triggered.
    bool SleepFor(std::chrono::milliseconds duration);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_triggered{false};
};

// The time a link's next poll waits for `deadline`: what is left of it, at
// most one slice. Waits are cut into slices so that the program's end is
// never held up.
int PollSliceMs(std::chrono::steady_clock::time_point deadline);

class UploadLink {
public:
    virtual ~UploadLink() = default;
    // Sends `length` bytes and waits for the acknowledgement: 1 when the
    // packet was acknowledged, -1 when it was not (after the link's retries).
    virtual int SendPacket(const std::uint8_t* buffer, int length) = 0;
};
