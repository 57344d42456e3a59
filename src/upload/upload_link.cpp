/*
 * Caps poll waits at one slice and lets a trigger from another thread cut a running sleep short.
 */
#include "upload/upload_link.h"

#include <algorithm>

namespace {

constexpr int kPollSliceMs = 50;

}  // namespace

int PollSliceMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, kPollSliceMs));
}

void Interrupt::Trigger() {
    {
        // Setting the flag under the lock keeps a sleeper from missing the notify between its
        // check and its wait.
        std::lock_guard lock(m_mutex);
        m_triggered = true;
    }
    m_wake.notify_all();
}

bool Interrupt::SleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, duration, [this] { return m_triggered.load(); });
}
