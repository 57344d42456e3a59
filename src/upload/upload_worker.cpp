// The worker's thread: the load step, the phase step and the waits between.
#include "upload/upload_worker.h"

#include "platform/messages.h"

namespace {

// The flags after an upload run ends (the list is done, or a phase failed):
// the next start begins with the first file.
void EndRun(UploadFlags& f) {
    f.m_bStopped = true;
    f.m_bPaused = true;
    f.m_bUploading = false;
    f.m_bResumeRequest = false;
    f.m_bRestartRequest = false;
    // m_nUploadState is not reset here; LoadStep sets it to 0 when it finds m_bStopped.
    f.m_nCurFile = 0;
}

}  // namespace

UploadWorker::UploadWorker(UploadControl& control, UploadHost& host, UploadTimings timings)
    : m_control(control),
      m_host(host),
      m_timings(timings),
      m_interrupt(control.Breaking()),
      m_tcpLink(timings.tcp, &m_interrupt) {
    m_tcpLink.report = [this](std::string_view text) { m_host.Log(text); };
}

// Quit has to come before the join, because the thread may be in a wait of up to 24 hours. The
// join must end before the members go, since Run uses them.
UploadWorker::~UploadWorker() {
    m_control.Quit();
    if (m_thread.joinable()) m_thread.join();
}

void UploadWorker::Launch() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

// The worker reads its own copy of the settings, so an edit has no effect until the next call. A
// serial link already held stays in use when no new one is waiting.
void UploadWorker::RefreshSettings() {
    m_settings = m_control.Settings();
    m_tcpLink.SetServer(m_settings.m_strServerAddress, m_settings.m_nServerPort);
    if (auto link = m_control.TakeSerialLink()) m_serialLink = std::move(link);
}

void UploadWorker::MarkStopped() {
    m_control.Update([](UploadFlags& f) { f.m_bStopped = true; });
}

void UploadWorker::WaitWhileHalted() {
    // Without it the status bar would go on saying that a packet is being sent.
    Status(std::string(msg::kUploadStoppedStatus));
    // The wait can also run out after 24 hours with the halt still on, so the callers read the
    // flags again afterwards.
    m_control.Wait([](const UploadFlags& f) { return !f.m_bHalted; }, std::chrono::hours(24));
}

void UploadWorker::Run() {
    RefreshSettings();
    if (!m_settings.m_uploadFiles.empty()) m_host.ShowMessage(msg::kUploadAboutToStart);
    while (!m_control.Quitting()) {
        if (!LoadStep()) continue;
        PhaseLoop();
    }
    m_tcpLink.Close();
}

// Returns true not only for a loaded file but also when nothing may be loaded or the list has
// ended; PhaseLoop tells these apart by the flags and m_nCurFile.
bool UploadWorker::LoadStep() {
    RefreshSettings();
    const UploadFlags flags = m_control.Flags();
    const auto& files = m_settings.m_uploadFiles;
    if (!files.empty() && !flags.m_bStopped && !flags.m_bPaused) {
        const int index = flags.m_nCurFile;
        if (index < static_cast<int>(files.size())) {
            if (index == 0) {  // a new run
                m_picturesLeftOut.clear();
                m_filesLeftOut.clear();
                m_filesSent = 0;
            }
            const UploadLoad loaded =
                LoadUploadFile(files[static_cast<size_t>(index)], m_settings.m_strSerialNo,
                               m_settings.m_speedRange, m_host, m_file);
            // Moved on before the result is looked at, so a file that does not load is not tried
            // again. While a file is being sent the index is therefore its number from 1, and 0
            // means that no file is in hand.
            m_control.Update([index](UploadFlags& f) { f.m_nCurFile = index + 1; });
            if (loaded == UploadLoad::LeftOut) m_filesLeftOut.push_back(m_file.fileName);
            if (loaded != UploadLoad::Loaded) return false;
            // The packets point into m_file, so they are built anew after each load and m_file
            // must stay unchanged while they are in use.
            m_packets.emplace(UploadPacketSource{m_settings.m_strTesterNo, m_settings.m_strSerialNo,
                                                 m_file.path, &m_file.header, m_file.Pointers()});
            Status(std::string(msg::kUploadingFileBefore) + m_file.path +
                   std::string(msg::kUploadingFileAfter));
        } else {
            // The list ended with files not sent: the run's last word names
            // the files left out.
            if (!m_filesLeftOut.empty()) {
                const std::string text = EndDoneText();
                Status(text);
                m_host.Log(text);
            }
            m_control.Update(EndRun);
        }
    }
    m_tcpLink.Close();  // every file begins on a new connection
    if (m_control.Flags().m_bStopped)
        m_control.Update([](UploadFlags& f) { f.m_nUploadState = 0; });
    return true;
}

void UploadWorker::PhaseLoop() {
    while (!m_control.Quitting()) {
        // A stop command halts the worker here until the next start.
        if (m_control.Flags().m_bHalted) WaitWhileHalted();
        if (m_control.Flags().m_bHalted) continue;
        RefreshSettings();
        const unsigned long seen = m_control.Version();
        const UploadFlags flags = m_control.Flags();
        // No file is in hand. When a run may begin, the return goes straight to LoadStep;
        // otherwise the worker sleeps first, or Run would spin between the two.
        if (flags.m_nCurFile == 0) {
            // Nothing to do until a command changes the state.
            const bool idle =
                flags.m_bStopped || flags.m_bPaused || m_settings.m_uploadFiles.empty();
            if (idle)
                m_control.Wait([](const UploadFlags&) { return false; }, std::chrono::hours(24),
                               &seen);
            return;
        }
        if (flags.m_bStopped) {
            m_control.Update(EndRun);
            m_tcpLink.Close();
            return;
        }
        if (flags.m_bResumeRequest) {
            m_control.Update([](UploadFlags& f) {
                f.m_bResumeRequest = false;
                f.m_bPaused = false;
            });
            m_tcpLink.Close();
        }
        // With the index back at 0, LoadStep loads the first file again and clears the run's
        // counts and lists.
        if (flags.m_bRestartRequest) {
            m_control.Update([](UploadFlags& f) {
                f.m_bRestartRequest = false;
                f.m_bPaused = false;
                f.m_nUploadState = 0;
                f.m_nCurFile = 0;
            });
            m_tcpLink.Close();
            return;
        }
        // Read afresh, because the resume branch above may have lifted the pause since `flags` was
        // taken.
        if (m_control.Flags().m_bPaused) {
            m_control.Wait([](const UploadFlags&) { return false; }, m_timings.worker.pausePoll,
                           &seen);
            continue;
        }
        // A stop breaks the wait; the top of the loop halts the worker.
        if (!m_interrupt.SleepFor(m_timings.worker.phaseWait)) continue;
        const int phase = flags.m_nUploadState;
        const Step step = RunPhase(phase);
        // The phase number is unchanged; the top of the loop acts on whatever broke the phase off.
        if (step == Step::Broken) continue;
        if (step == Step::Failed) {
            // The file index is still above 0, so the next PhaseLoop finds m_bStopped and calls
            // EndRun, and the one after that goes idle.
            MarkStopped();
            if (phase == 0) m_tcpLink.Close();
            m_host.ShowMessage(m_failureText);
            return;
        }
        const bool tables = m_settings.m_bSendDataTable;
        const bool waves = m_settings.m_bSendWaves;
        // The head and the end packet always go. With the tables switched off the order is 0, 2,
        // 3; with the waves off as well it is 0, 3. The 0 after phase 3 readies the next file.
        int next = 0;
        switch (phase) {
            case 0:
                next = tables ? 1 : waves ? 2 : 3;
                break;
            case 1:
                next = waves ? 2 : 3;
                break;
            case 2:
                next = 3;
                break;
            default:
                next = 0;
                break;
        }
        m_control.Update([next](UploadFlags& f) { f.m_nUploadState = next; });
        if (phase == 3) {
            if (m_control.Flags().m_nCurFile < static_cast<int>(m_settings.m_uploadFiles.size()))
                return;  // the next file
            // The last file is done. The next turn of the loop sees m_bStopped, and EndRun then
            // resets the file index.
            m_control.Update([](UploadFlags& f) {
                f.m_bStopped = true;
                f.m_bPaused = true;
                f.m_bUploading = false;
            });
            if (!m_picturesLeftOut.empty() || !m_filesLeftOut.empty()) m_host.Log(EndDoneText());
        }
    }
}
