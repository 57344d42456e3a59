#pragma once
// The upload menu of the main window: "设置上传参数", "开始上传", "停止上传",
// "暂停上传", "继续上传", "重新上传" with their enabling rules, and the window
// side of the upload worker: status texts in the status bar's first pane,
// its message boxes and questions on the interface thread, the section
// pictures, the log of link failures.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/pile_header_record.h"
#include "upload/upload_control.h"
#include "upload/upload_worker.h"

class CDlgGPRSPara;
class CMainFrame;

class UploadCommands : public QObject {
    Q_OBJECT
public:
    explicit UploadCommands(CMainFrame& frame);
    // Ends the worker (its waits are broken off) before the window goes.
    ~UploadCommands() override;

    void OnUploadSetup();
    void OnUploadStart();
    void OnUploadStop();
    void OnUploadPause();
    void OnUploadResume();
    void OnUploadRestart();

    UploadControl& Control() { return m_control; }
    bool WorkerLaunched() const { return m_worker && m_worker->Launched(); }

    // The file prompt of the setup, the settings dialog's run (true: OK) and
    // the serial devices offered; tests replace them.
    std::function<std::vector<std::string>()> chooseFiles;
    std::function<bool(CDlgGPRSPara&)> runDialog;
    std::function<std::vector<std::string>()> listPorts;
    // The waits of the worker and the links, taken when the worker starts.
    UploadTimings timings;

private:
    class Host;
    // The setup's check of a chosen list: true when a file of it reads (its
    // header in `header`); otherwise the messages say why.
    bool CheckList(const std::vector<std::string>& files, PileHeaderRecord& header);
    bool ListEmptyStops();

    CMainFrame& m_frame;
    std::unique_ptr<Host> m_host;
    UploadControl m_control;
    std::unique_ptr<UploadWorker> m_worker;
};

// Gives the frame's six upload commands their work and rules; once per frame.
UploadCommands* InstallUploadCommands(CMainFrame& frame);
UploadCommands* FindUploadCommands(const CMainFrame& frame);
