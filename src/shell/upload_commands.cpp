/*
 * Runs the upload commands on the interface thread and serves the requests of a worker thread.
 * Setup checks the chosen files and edits a copy of the settings; start hands a snapshot of them,
 * with an open serial link if one is used, to the shared UploadControl and launches the worker;
 * stop, pause, resume and restart then act through that control. In the other direction the worker
 * calls Host, which queues the window work to the interface thread and waits where an answer is
 * needed.
 */
#include "shell/upload_commands.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStatusBar>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "dialogs/dlg_gprs_para.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/file_dialog_details.h"
#include "shell/file_prompts.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"
#include "upload/upload_loader.h"
#include "views/upload_section_picture.h"

// The worker's requests reach the window through queued calls that carry
// their own copies; the worker waits for an answer only until the program
// ends, so closing the window never waits on a dialog the worker asked for.
class UploadCommands::Host : public UploadHost {
public:
    Host(UploadCommands& owner, CMainFrame& frame) : m_owner(owner), m_frame(frame) {}

    // Releases a worker blocked in CallOnGui. The flag is set under the mutex so that a thread
    // between testing it and going to sleep cannot miss the notification.
    void Shutdown() {
        {
            std::lock_guard lock(m_mutex);
            m_shutdown = true;
        }
        m_answered.notify_all();
    }

    // Posted without waiting, so the worker goes on at once. The text is moved into the closure
    // because the call runs after this function has returned.
    void ShowStatus(std::string text) override {
        CMainFrame* frame = &m_frame;
        QMetaObject::invokeMethod(
            &m_owner,
            [frame, text = std::move(text)] { frame->statusBar()->showMessage(toQt(text)); },
            Qt::QueuedConnection);
    }
    void ShowMessage(std::string_view text) override {
        // The returned true has no meaning here; it fits the call to CallOnGui, which makes the
        // worker wait until the message is closed.
        CallOnGui([frame = &m_frame, text = std::string(text)] {
            frame->Port().showMessage(text);
            return true;
        });
    }
    bool AskYesNo(std::string_view text) override {
        // Once the program is ending an unanswered question counts as No.
        return CallOnGui([frame = &m_frame, text = std::string(text)] {
            return frame->Port().ask(text, PortButtons::YesNo) == PortAnswer::Yes;
        });
    }
    void SetCaption(std::string_view text) override {
        CMainFrame* frame = &m_frame;
        QMetaObject::invokeMethod(
            &m_owner, [frame, text = std::string(text)] { frame->setWindowTitle(toQt(text)); },
            Qt::QueuedConnection);
    }
    // Drawn on the worker's thread: the picture is the worker's own.
    bool RenderSectionPng(int slot, const PileHeaderRecord& header, ConstSectionPointers sections,
                          const std::string& path) override {
        // The leading :: picks the free function; without it this method would call itself.
        return ::RenderSectionPng(slot, header, sections, path);
    }
    void Log(std::string_view text) override {
        try {
            WriteTxtLog(text, msg::kUploadLogFile, 10000.0, true, true);
        } catch (const FileError&) {
            // A log that cannot be written loses the line, nothing else.
        }
    }

private:
    // Runs `call` on the interface thread and waits for its answer (false
    // once the program ends).
    template <class Call>
    bool CallOnGui(Call call) {
        // On the interface thread a queued call could not run while that same thread waited for
        // it, so the call is made directly.
        if (QThread::currentThread() == m_owner.thread()) return call();
        struct Answer {
            bool done = false;
            bool value = false;
        };
        // Shared between both threads: after a shutdown the worker may leave this function while
        // the queued call still holds the answer and writes to it.
        auto answer = std::make_shared<Answer>();
        QMetaObject::invokeMethod(
            &m_owner,
            [this, answer, call = std::move(call)]() mutable {
                // Runs before the lock is taken. A dialog can stay open for long, and Shutdown
                // needs the same mutex.
                const bool value = call();
                std::lock_guard lock(m_mutex);
                answer->value = value;
                answer->done = true;
                m_answered.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m_mutex);
        // The condition is tested again after each wake-up, so a spurious one or a notification
        // meant for another wait does no harm.
        m_answered.wait(lock, [&] { return answer->done || m_shutdown; });
        return answer->done && answer->value;
    }

    UploadCommands& m_owner;
    CMainFrame& m_frame;
    // Guards m_shutdown and the contents of each Answer.
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_shutdown = false;
};

UploadCommands::UploadCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame), m_host(std::make_unique<Host>(*this, frame)) {
    // FindUploadCommands searches for this exact name.
    setObjectName(QStringLiteral("uploadCommands"));
    // The file prompt, the dialog run and the port list are callables that OnUploadSetup goes
    // through, so each can be replaced without changing the flow. A cancelled prompt returns an
    // empty list.
    chooseFiles = [this] {
        std::vector<std::string> chosen;
        QFileDialog dialog(&m_frame, toQt(msg::kUploadChooseTitle));
        writeDetailsInChinese(dialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        QStringList filters;
        for (const std::string& entry : dialogFilters(msg::kFilterUpload)) filters << toQt(entry);
        dialog.setNameFilters(filters);
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& file : dialog.selectedFiles()) chosen.push_back(toUtf8(file));
        return chosen;
    };
    runDialog = [](CDlgGPRSPara& dialog) { return dialog.exec() == QDialog::Accepted; };
    listPorts = [] { return ListSerialPorts(); };
}

UploadCommands::~UploadCommands() {
    // The order matters: this destructor occupies the interface thread, so a queued question can
    // no longer be answered. The waiting worker is let go first, then destroyed while its host
    // still exists.
    m_host->Shutdown();
    m_worker.reset();
}

void UploadCommands::OnUploadSetup() {
    std::vector<std::string> candidate = chooseFiles();
    if (candidate.empty())
        candidate = theApp.m_upload.m_uploadFiles;  // a cancelled prompt keeps the list
    DocumentPort& port = m_frame.Port();
    if (candidate.empty()) {
        port.showMessage(msg::kUploadNoneChosen);
        return;
    }
    PileHeaderRecord header;
    // On success the header serves below to fill in the identity; on failure the user has been
    // told and the stored list is unchanged.
    if (!CheckList(candidate, header)) return;
    // The list changes only once a file of it was found readable.
    theApp.m_upload.m_uploadFiles = candidate;

    // The dialog edits a copy, so cancelling it drops the edits. The file list stored just above
    // stays.
    UploadSettings edited = theApp.m_upload;
    CDlgGPRSPara dialog(edited, listPorts(), &m_frame);
    const PileHeaderRecord& open = m_frame.Doc().m_header;
    // Each number falls back by itself to the open pile's when the file has none.
    dialog.SetIdentity(header.m_strSerialNo.empty() ? open.m_strSerialNo : header.m_strSerialNo,
                       header.m_strDeviceNo.empty() ? open.m_strDeviceNo : header.m_strDeviceNo);
    // Files added in the dialog pass the same check; a choice of which none
    // reads leaves the dialog's list as it was.
    dialog.chooseFiles = [this] {
        // This calls the command object's own prompt, not the dialog member of the same name being
        // assigned.
        std::vector<std::string> chosen = chooseFiles();
        PileHeaderRecord ignored;
        if (chosen.empty() || !CheckList(chosen, ignored)) return std::vector<std::string>{};
        return chosen;
    };
    if (!runDialog(dialog)) return;
    // An empty choice means no files were picked in the dialog, and the list copied into the
    // settings remains.
    if (!dialog.ChosenFiles().empty()) edited.m_uploadFiles = dialog.ChosenFiles();
    theApp.m_upload = edited;
    // The numbers confirmed in the dialog go into the open document's header, not into the upload
    // files.
    m_frame.Doc().m_header.m_strSerialNo = dialog.SerialNo();
    m_frame.Doc().m_header.m_strDeviceNo = dialog.TesterNo();
}

bool UploadCommands::CheckList(const std::vector<std::string>& files, PileHeaderRecord& header) {
    DocumentPort& port = m_frame.Port();
    // The result is an index, so 0 is a success and a negative value means that no file could be
    // read.
    if (FindReadableUploadFile(files, header,
                               [&port](const std::string& text) { port.showMessage(text); }) >= 0)
        return true;
    port.showMessage(msg::kUploadNoneReadable);
    return false;
}

// An empty list: the message, then the stop question; true when it was empty.
bool UploadCommands::ListEmptyStops() {
    if (!theApp.m_upload.m_uploadFiles.empty()) return false;
    m_frame.Port().showMessage(msg::kUploadNoData);
    OnUploadStop();
    return true;
}

void UploadCommands::OnUploadStart() {
    if (ListEmptyStops()) return;
    // Created at the first start and reused by later ones. It has to exist before the serial link,
    // which takes a pointer to its stopping flag.
    if (!m_worker) m_worker = std::make_unique<UploadWorker>(m_control, *m_host, timings);
    std::unique_ptr<CSerialLink> serial;
    if (theApp.m_upload.m_bUseSerial) {
        // The configured port is opened anew at every start.
        std::string device = theApp.m_upload.m_strComPort;
        // Trims blanks at both ends: " ttyS0 " becomes "ttyS0". If there is nothing but blanks,
        // the first erase empties the string; the second search then returns npos, and npos + 1
        // wraps to 0, which is a valid position.
        device.erase(0, device.find_first_not_of(" \t"));
        device.erase(device.find_last_not_of(" \t") + 1);
        if (device.empty()) {
            m_frame.Port().showMessage(msg::kUploadChooseSerialPort);
            return;
        }
        serial = std::make_unique<CSerialLink>(timings.serial, &m_worker->Stopping());
        // A failed open returns before m_control.Start, so no upload is marked as begun.
        if (!serial->Open(device)) {
            m_frame.Port().showMessage(msg::kUploadSerialOpenFailed);
            return;
        }
    }
    // A copy, so settings changed later do not reach the running upload.
    UploadSettings settings = theApp.m_upload;
    settings.m_speedRange = m_frame.Doc().SpeedRange();
    m_control.Start(std::move(settings), std::move(serial));
    try {
        m_worker->Launch();
    } catch (const std::system_error&) {
        // Start has already been called when the thread fails to launch, so it is taken back here.
        m_control.Stop();
        m_frame.Port().showMessage(msg::kUploadThreadFailed);
    }
}

void UploadCommands::OnUploadStop() {
    // Any answer but Yes leaves the upload as it is.
    if (m_frame.Port().ask(msg::kUploadAskStop, PortButtons::YesNo) != PortAnswer::Yes) return;
    m_control.Stop();
}

void UploadCommands::OnUploadPause() { m_control.Pause(); }

void UploadCommands::OnUploadResume() {
    if (!ListEmptyStops()) m_control.Resume();
}

void UploadCommands::OnUploadRestart() {
    if (!ListEmptyStops()) m_control.Restart();
}

UploadCommands* FindUploadCommands(const CMainFrame& frame) {
    // Null when the commands were not installed in this frame. Only direct children are searched,
    // which suffices because the constructor makes the frame the parent.
    return frame.findChild<UploadCommands*>(QStringLiteral("uploadCommands"),
                                            Qt::FindDirectChildrenOnly);
}

UploadCommands* InstallUploadCommands(CMainFrame& frame) {
    // The frame owns the object as its Qt parent, so nothing here deletes it.
    auto* commands = new UploadCommands(frame);
    UploadControl* control = &commands->Control();
    // Every upload command is off while the analysis output is shown.
    const auto rule = [control](bool (*allowed)(const UploadFlags&)) {
        // Both captures are plain pointers held by value, so the handler remains valid after this
        // function returns. The flags are read afresh at each update.
        return [control, allowed] {
            return theApp.m_bAnalysisOutput == 0 && allowed(control->Flags());
        };
    };
    frame.SetCommandHandler(cmd::kUploadSetup, [commands] { commands->OnUploadSetup(); });
    frame.SetCommandHandler(cmd::kUploadStart, [commands] { commands->OnUploadStart(); });
    frame.SetCommandHandler(cmd::kUploadStop, [commands] { commands->OnUploadStop(); });
    frame.SetCommandHandler(cmd::kUploadPause, [commands] { commands->OnUploadPause(); });
    frame.SetCommandHandler(cmd::kUploadResume, [commands] { commands->OnUploadResume(); });
    frame.SetCommandHandler(cmd::kUploadRestart, [commands] { commands->OnUploadRestart(); });
    frame.SetUpdateHandler(cmd::kUploadSetup,
                           rule([](const UploadFlags& f) { return !f.m_bUploading; }));
    frame.SetUpdateHandler(cmd::kUploadStart, rule([](const UploadFlags& f) {
                               // Keeps the command off without files; OnUploadStart tests the list
                               // again for itself.
                               return !f.m_bUploading && !theApp.m_upload.m_uploadFiles.empty();
                           }));
    frame.SetUpdateHandler(cmd::kUploadStop,
                           rule([](const UploadFlags& f) { return f.m_bUploading; }));
    frame.SetUpdateHandler(cmd::kUploadPause, rule([](const UploadFlags& f) {
                               // A pause that was commanded but has not yet taken effect also
                               // turns the command off, so it is not given twice.
                               return f.m_bUploading && !f.m_bPaused && !f.m_bPauseCommanded;
                           }));
    frame.SetUpdateHandler(cmd::kUploadResume, rule([](const UploadFlags& f) {
                               // Needs the pause to have taken effect; the command alone is not
                               // enough.
                               return f.m_bUploading && f.m_bPaused;
                           }));
    frame.SetUpdateHandler(cmd::kUploadRestart, rule([](const UploadFlags& f) {
                               return f.m_bUploading && f.m_bPaused;
                           }));
    return commands;
}
