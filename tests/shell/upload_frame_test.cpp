// The upload menu of the main window: the enabling rules of its six
// commands, the setup with its check and dialog, the empty-list start, and a
// whole upload through the menu to the server stand-in, with the status bar
// following it (its picture is written when VELTOR_SHOT_DIR is set).
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <fstream>

#include "dialogs/dlg_gprs_para.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/upload_commands.h"
#include "shell/veltor_app.h"
#include "support/pile_files.h"
#include "support/upload_kit.h"

namespace {

using namespace std::chrono_literals;

class UploadFrameTest : public FrameTest {
protected:
    void SetUp() override {
        theApp.m_upload = UploadSettings();
        theApp.m_bAnalysisOutput = 0;
        FrameTest::SetUp();
        commands = FindUploadCommands(*frame);
        commands->timings.worker.phaseWait = 1ms;
        commands->timings.worker.packetWait = 0ms;
        commands->timings.worker.pausePoll = 20ms;
        commands->timings.tcp.receiveTimeout = 200ms;
        commands->listPorts = [] { return std::vector<std::string>{"/dev/ttyS0"}; };
    }
    void TearDown() override {
        FrameTest::TearDown();
        theApp.m_upload = UploadSettings();
    }
    bool Enabled(int id) const {
        frame->UpdateCommandStates();
        return frame->Action(id)->isEnabled();
    }
    std::vector<bool> States() const {
        std::vector<bool> states;
        for (int id : {cmd::kUploadSetup, cmd::kUploadStart, cmd::kUploadStop, cmd::kUploadPause,
                       cmd::kUploadResume, cmd::kUploadRestart})
            states.push_back(Enabled(id));
        return states;
    }
    // Runs the event loop until `done` holds.
    template <class Done>
    bool Pump(Done done, double seconds = 30.0) {
        return uploadkit::WaitUntil(
            [&] {
                QApplication::processEvents();
                return done();
            },
            seconds);
    }
    std::vector<std::string> GoodFiles() {
        if (files.empty())
            files =
                uploadkit::WriteThreePiles(testpile::FreshFolder("upload-frame"), "201304161817");
        return files;
    }

    UploadCommands* commands = nullptr;
    std::vector<std::string> files;
};

}  // namespace

TEST_F(UploadFrameTest, CommandsFollowTheUploadState) {
    using S = std::vector<bool>;
    //                setup  start  stop   pause  resume restart
    EXPECT_EQ(States(), (S{true, false, false, false, false, false}));
    theApp.m_upload.m_uploadFiles = {"/piles/A1.CHP"};
    EXPECT_EQ(States(), (S{true, true, false, false, false, false}));
    UploadControl& control = commands->Control();
    control.Start(theApp.m_upload, nullptr);  // flags only: no worker runs
    EXPECT_EQ(States(), (S{false, false, true, true, false, false}));
    control.Pause();
    EXPECT_EQ(States(), (S{false, false, true, false, true, true}));
    control.Resume();
    EXPECT_EQ(States(), (S{false, false, true, true, false, false}));
    theApp.m_bAnalysisOutput = 1;
    EXPECT_EQ(States(), (S{false, false, false, false, false, false}));
    theApp.m_bAnalysisOutput = 0;
    ASSERT_TRUE(Enabled(cmd::kUploadStop));  // a greyed action would ignore the trigger
    port.answers = {PortAnswer::Yes};
    frame->Action(cmd::kUploadStop)->trigger();
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kUploadAskStop)});
    EXPECT_EQ(States(), (S{true, true, false, false, false, false}));
}

TEST_F(UploadFrameTest, StartWithAnEmptyListSaysSoAndAsksToStop) {
    commands->OnUploadStart();
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kUploadNoData)});
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kUploadAskStop)});
    EXPECT_FALSE(commands->WorkerLaunched());
}

TEST_F(UploadFrameTest, SetupChecksTheFilesThenStoresTheDialogsSettings) {
    const auto good = GoodFiles();
    const std::string broken =
        (folder.empty() ? testpile::FreshFolder("upload-bad") : folder) / "B1.CHP";
    std::ofstream(broken) << "PLTKZ_CrsHlDat_DatFormat:\r\n";  // a container without its parts

    // Nothing readable: the message, and the list stays as it was.
    theApp.m_upload.m_uploadFiles = {good[2]};
    commands->chooseFiles = [&] { return std::vector<std::string>{broken}; };
    commands->OnUploadSetup();
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_TRUE(port.messages[0].starts_with("读取文件" + broken + "错误:"));
    EXPECT_EQ(port.messages[1], msg::kUploadNoneReadable);
    EXPECT_EQ(theApp.m_upload.m_uploadFiles, std::vector<std::string>{good[2]});

    // A readable list: the dialog shows the file's identity; OK stores it.
    port.messages.clear();
    doc->m_header.m_strDeviceNo = "DEV-9";
    commands->chooseFiles = [&] { return std::vector<std::string>{broken, good[0]}; };
    std::string shownSerial, shownTester;
    commands->runDialog = [&](CDlgGPRSPara& dialog) {
        shownSerial = dialog.SerialNo();
        shownTester = dialog.TesterNo();
        dialog.m_editSerial->setText(QStringLiteral("201712120001"));
        dialog.m_editPort->setText(QStringLiteral("5006"));
        dialog.OnConfirm();
        return dialog.result() == QDialog::Accepted;
    };
    commands->OnUploadSetup();
    EXPECT_EQ(shownSerial, "201304161817");
    EXPECT_EQ(shownTester, "DEV-9");  // the file has none: the open pile's
    EXPECT_EQ(theApp.m_upload.m_uploadFiles, (std::vector<std::string>{broken, good[0]}));
    EXPECT_EQ(theApp.m_upload.m_strSerialNo, "201712120001");
    EXPECT_EQ(theApp.m_upload.m_nServerPort, 5006);
    EXPECT_EQ(doc->m_header.m_strSerialNo, "201712120001");
    EXPECT_EQ(doc->m_header.m_strDeviceNo, "DEV-9");

    // A cancelled file prompt keeps the list and still offers the dialog.
    commands->chooseFiles = [] { return std::vector<std::string>{}; };
    bool offered = false;
    commands->runDialog = [&](CDlgGPRSPara&) { return offered = true, false; };
    commands->OnUploadSetup();
    EXPECT_TRUE(offered);
    EXPECT_EQ(theApp.m_upload.m_uploadFiles.size(), 2u);
}

// "添加上传文件" in the dialog: a choice of which nothing reads (here a
// broken container and a pipe, which is never opened) is refused with the
// setup's messages and leaves the list; a readable one replaces it.
TEST_F(UploadFrameTest, FilesAddedInTheDialogAreCheckedAsTheSetupsOwn) {
    const auto good = GoodFiles();
    const std::filesystem::path bad = testpile::FreshFolder("upload-added");
    const std::string broken = (bad / "B1.CHP").string();
    std::ofstream(broken) << "PLTKZ_CrsHlDat_DatFormat:\r\n";  // a container without its parts
    const std::string pipe = (bad / "FIFO.CHT").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    std::vector<std::vector<std::string>> prompts = {{good[0]}, {broken, pipe}, {good[1]}};
    commands->chooseFiles = [&] {
        auto next = prompts.front();
        prompts.erase(prompts.begin());
        return next;
    };
    const auto addAndConfirm = [&](CDlgGPRSPara& dialog) {
        QTest::mouseClick(dialog.m_buttonAddFiles, Qt::LeftButton);
        dialog.OnConfirm();
        return dialog.result() == QDialog::Accepted;
    };
    commands->runDialog = addAndConfirm;
    commands->OnUploadSetup();
    EXPECT_EQ(theApp.m_upload.m_uploadFiles, std::vector<std::string>{good[0]});
    ASSERT_EQ(port.messages.size(), 3u);
    EXPECT_TRUE(port.messages[0].starts_with("读取文件" + broken + "错误:"));
    EXPECT_EQ(port.messages[1], "文件“" + pipe + "”不是普通文件，不能上传！");
    EXPECT_EQ(port.messages[2], msg::kUploadNoneReadable);

    prompts = {{good[0]}, {good[1]}};
    commands->OnUploadSetup();
    EXPECT_EQ(theApp.m_upload.m_uploadFiles, std::vector<std::string>{good[1]});
}

TEST_F(UploadFrameTest, TheMenuUploadsTheListAndTheStatusBarFollows) {
    uploadkit::ServerProcess server(
        {"--tcp", "--fault", "late", "--fault-at", "30", "--late-ms", "1500"});
    ASSERT_TRUE(server.Started());
    OpenPile();
    theApp.m_upload.m_uploadFiles = GoodFiles();
    theApp.m_upload.m_nServerPort = server.Port();
    commands->timings.tcp.receiveTimeout = 500ms;  // the late answer is still taken
    frame->Action(cmd::kToggleUploadMenu)->trigger();
    ASSERT_TRUE(Enabled(cmd::kUploadStart));
    frame->Action(cmd::kUploadStart)->trigger();

    // The worker waits for the late answer of a wave packet: the status bar
    // shows what is being sent.
    ASSERT_TRUE(Pump(
        [&] { return frame->statusBar()->currentMessage().contains(QStringLiteral("波列深度")); }));
    EXPECT_TRUE(Enabled(cmd::kUploadPause));
    EXPECT_FALSE(Enabled(cmd::kUploadSetup));
    const QString folderName = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (!folderName.isEmpty()) {
        frame->resize(1100, 700);
        QApplication::processEvents();
        ASSERT_TRUE(
            frame->grab().save(QDir(folderName).filePath(QStringLiteral("upload-status-bar.png"))));
    }

    ASSERT_TRUE(Pump([&] { return !commands->Control().Flags().m_bUploading; }, 60.0));
    ASSERT_TRUE(
        Pump([&] { return frame->statusBar()->currentMessage() == toQt(msg::kUploadEndDone); }));
    EXPECT_EQ(server.Finish(), 0);
    const auto log = server.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "END"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "PNG 2-3 562x1090"), 3);
    EXPECT_EQ(port.messages.front(), msg::kUploadAboutToStart);
    EXPECT_EQ(commands->Control().Flags().m_nCurFile, 0);
    EXPECT_TRUE(Enabled(cmd::kUploadStart));
}

// "停止上传" while the worker waits for an answer: the status bar says that
// the upload stopped instead of keeping the text of the packet under way.
TEST_F(UploadFrameTest, StopDuringABlockedSendSaysTheUploadStopped) {
    uploadkit::ServerProcess server(
        {"--tcp", "--fault", "late", "--fault-at", "30", "--late-ms", "20000"});
    ASSERT_TRUE(server.Started());
    theApp.m_upload.m_uploadFiles = {GoodFiles().front()};
    theApp.m_upload.m_nServerPort = server.Port();
    commands->timings.tcp.receiveTimeout = 5s;  // the worker waits for the late answer
    frame->Action(cmd::kToggleUploadMenu)->trigger();
    frame->Action(cmd::kUploadStart)->trigger();
    ASSERT_TRUE(Pump(
        [&] { return frame->statusBar()->currentMessage().contains(QStringLiteral("波列深度")); }));

    port.answers = {PortAnswer::Yes};
    frame->Action(cmd::kUploadStop)->trigger();
    const QString stopped = toQt(msg::kUploadStoppedStatus);
    ASSERT_TRUE(Pump([&] { return frame->statusBar()->currentMessage() == stopped; }, 3.0));
    Pump([] { return false; }, 0.3);
    EXPECT_EQ(frame->statusBar()->currentMessage(), stopped);
}
