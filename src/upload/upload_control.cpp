/*
 * Guards the flags, settings and pending serial link with one mutex, so each thread sees whole
 * states. A command changes them under the lock, raises the version, and wakes waiters after
 * unlocking. Stop and Quit also trigger m_breaking, for waits that do not use m_wake.
 */
#include "upload/upload_control.h"

UploadFlags UploadControl::Flags() const {
    std::lock_guard lock(m_mutex);
    return m_flags;
}

UploadSettings UploadControl::Settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void UploadControl::Start(UploadSettings settings, std::unique_ptr<UploadLink> serialLink) {
    {
        std::lock_guard lock(m_mutex);
        m_settings = std::move(settings);
        // A null link leaves one that has not been taken yet in place.
        if (serialLink) m_pendingSerial = std::move(serialLink);
        m_flags.m_bUploading = true;
        m_flags.m_bStopped = false;
        m_flags.m_bPaused = false;
        m_flags.m_bResumeRequest = false;
        m_flags.m_bRestartRequest = false;
        m_flags.m_bPauseCommanded = false;
        m_flags.m_bHalted = false;
        // After Quit the interrupt stays triggered, so a late Start cannot revive the waits.
        if (!m_bQuit) m_breaking.Reset();
        Changed();
    }
    m_wake.notify_all();
}

void UploadControl::Pause() {
    Update([](UploadFlags& f) {
        if (!f.m_bUploading) return;
        f.m_bPaused = true;
        f.m_bPauseCommanded = true;
    });
}

void UploadControl::Resume() {
    Update([](UploadFlags& f) {
        // This also holds after Stop, but m_bHalted then stays set until Start.
        if (f.m_bPauseCommanded) {
            f.m_bPaused = false;
            f.m_bPauseCommanded = false;
        } else if (f.m_bUploading) {
            f.m_bResumeRequest = true;
        }
    });
}

void UploadControl::Restart() {
    Update([](UploadFlags& f) {
        if (!f.m_bUploading) return;
        f.m_bRestartRequest = true;
        f.m_bPaused = false;
        f.m_bPauseCommanded = false;
        f.m_bResumeRequest = false;
    });
}

void UploadControl::Stop() {
    Update([](UploadFlags& f) {
        f.m_bStopped = true;
        f.m_bPaused = true;
        f.m_bPauseCommanded = true;
        f.m_bUploading = false;
        f.m_bResumeRequest = false;
        f.m_bRestartRequest = false;
        f.m_bHalted = true;
        // Start does not reset this count, so comparing it before and after an exchange shows a
        // Stop even if Start has followed.
        ++f.m_nHalts;
    });
    m_breaking.Trigger();
}

// The callback runs with the mutex held and must not call methods that lock it. The version rises
// even if no flag changed.
void UploadControl::Update(const std::function<void(UploadFlags&)>& change) {
    {
        std::lock_guard lock(m_mutex);
        change(m_flags);
        Changed();
    }
    m_wake.notify_all();
}

std::unique_ptr<UploadLink> UploadControl::TakeSerialLink() {
    std::lock_guard lock(m_mutex);
    return std::move(m_pendingSerial);
}

unsigned long UploadControl::Version() const {
    std::lock_guard lock(m_mutex);
    return m_version;
}

// A time-out also returns true, so the caller must look at the flags again. If seen is 7 and the
// version is already 8, it returns without waiting.
bool UploadControl::Wait(const std::function<bool(const UploadFlags&)>& ready,
                         std::chrono::milliseconds timeout, const unsigned long* seen) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, timeout,
                    [&] { return m_bQuit || ready(m_flags) || (seen && m_version != *seen); });
    return !m_bQuit;
}

void UploadControl::Quit() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
        Changed();
    }
    m_wake.notify_all();
    m_breaking.Trigger();
}

bool UploadControl::Quitting() const {
    std::lock_guard lock(m_mutex);
    return m_bQuit;
}
