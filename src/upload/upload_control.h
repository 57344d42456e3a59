#pragma once
// The state the interface thread and the upload worker share: the command
// flags, the file index and phase, and the settings in force. Every read and
// write goes through one mutex; the commands wake a waiting worker.
//
// The commands follow the upload menu: Start, Pause, Resume, Restart, Stop.
// Stop breaks off the exchange under way and halts the worker at that packet
// (it starts no further exchange and waits without using the processor); the
// next Start lets it go on, sending the broken-off packet again.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "upload/upload_link.h"
#include "upload/upload_settings.h"

struct UploadFlags {
    bool m_bUploading = false;       // an upload run is under way
    bool m_bPaused = true;           // the worker is to wait
    bool m_bStopped = false;         // the upload has stopped
    bool m_bResumeRequest = false;   // leave the pause
    bool m_bRestartRequest = false;  // begin again with the first file
    bool m_bPauseCommanded = false;  // the pause command is in force
    bool m_bHalted = false;          // stopped by the command: wait at the next packet
    unsigned m_nHalts = 0;           // stop commands so far: tells a broken-off exchange
    int m_nCurFile = 0;      // next file to load; after a load, the 1-based number of the file sent
    int m_nUploadState = 0;  // phase: 0 file head, 1 data table, 2 waves and pictures, 3 end
};

class UploadControl {
public:
    UploadFlags Flags() const;
    UploadSettings Settings() const;

    // --- commands of the interface thread ---
    // Uploading on; stopped, paused, both requests and the pause command
    // cleared; the settings (and, with the serial link chosen, the port just
    // opened) take effect at the worker's next packet.
    void Start(UploadSettings settings, std::unique_ptr<UploadLink> serialLink);
    void Pause();    // only while uploading
    void Resume();   // leaves a commanded pause, else raises the resume request
    void Restart();  // while uploading: the restart request
    // Stopped, paused, pause commanded; uploading and requests off; the
    // exchange under way is broken off.
    void Stop();

    // --- the worker ---
    // Changes the flags under the lock and wakes every waiter.
    void Update(const std::function<void(UploadFlags&)>& change);
    // The serial link handed over by the last Start, once.
    std::unique_ptr<UploadLink> TakeSerialLink();
    // A number that changes with every command and update.
    unsigned long Version() const;
    // Waits until `ready` holds on the flags, the version moves past `seen`
    // (when given), the time passes or Quit; false once Quit was called.
    bool Wait(const std::function<bool(const UploadFlags&)>& ready,
              std::chrono::milliseconds timeout, const unsigned long* seen = nullptr);
    // Ends every wait for good (the program ends).
    void Quit();
    bool Quitting() const;
    // Breaks the waits of the links and the worker at Stop and Quit; Start
    // lets them run again.
    Interrupt& Breaking() { return m_breaking; }

private:
    void Changed() { ++m_version; }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    UploadFlags m_flags;
    UploadSettings m_settings;
    std::unique_ptr<UploadLink> m_pendingSerial;
    unsigned long m_version = 0;
    bool m_bQuit = false;
    Interrupt m_breaking;
};
