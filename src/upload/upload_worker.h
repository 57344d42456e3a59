#pragma once
// The upload worker: a thread of its own that takes the files of the upload
// list one after another, has each loaded, and sends it in four phases (file
// head; data table with criteria and defects; waves with section pictures;
// end packet) through the TCP or the serial link, reporting its progress as
// status texts. It obeys the commands of UploadControl between packets, and
// waits without using the processor while there is nothing to do.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "upload/serial_link.h"
#include "upload/tcp_link.h"
#include "upload/upload_control.h"
#include "upload/upload_host.h"
#include "upload/upload_loader.h"
#include "upload/upload_packets.h"

// The worker's own waits; tests shorten them.
struct WorkerTimings {
    std::chrono::milliseconds phaseWait{100};   // before each phase
    std::chrono::milliseconds packetWait{9};    // after each acknowledged packet
    std::chrono::milliseconds pausePoll{1000};  // checks while paused
};

struct UploadTimings {
    SerialTimings serial;
    TcpTimings tcp;
    WorkerTimings worker;
};

class UploadWorker {
public:
    UploadWorker(UploadControl& control, UploadHost& host, UploadTimings timings = {});
    // Breaks every wait and ends the thread.
    ~UploadWorker();
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    // Starts the thread (the first start command); later calls do nothing.
    void Launch();
    bool Launched() const { return m_thread.joinable(); }
    // The interrupt a serial link handed to the worker must share: the stop
    // command and the program's end break its waits.
    Interrupt& Stopping() { return m_interrupt; }

private:
    enum class Step { Done, Failed, Broken };

    void Run();
    // Loads the next file when the state allows; false to go back to the load step.
    bool LoadStep();
    // Runs phases until the file is done, a phase fails or the state sends
    // the worker back to the load step.
    void PhaseLoop();
    Step RunPhase(int phase);
    // Before each packet: honours a halt, a restart request and (where the
    // phase allows) a pause; Broken when the phase must end.
    Step Gate(bool pauseHere, std::string_view pauseText);
    // Sends the packet in m_packet; a packet whose exchange a stop broke off
    // goes again once the upload is started again.
    int Send(int length);
    void Status(std::string text) { m_host.ShowStatus(std::move(text)); }
    void MarkStopped();
    // Says that the upload stopped, then waits until a start lifts the halt.
    void WaitWhileHalted();
    // "发送结束包成功！" (or, when no file of the run was sent, that none
    // was), followed by the section pictures and the files of the run left
    // out.
    std::string EndDoneText() const;
    void RefreshSettings();

    Step SendFileHead();
    Step SendDataTable();
    Step SendCriteriaAndDefects();
    Step SendWaveTrains();
    Step SendWaves();
    Step SendPictures();
    Step SendEndPacket();

    UploadControl& m_control;
    UploadHost& m_host;
    UploadTimings m_timings;
    Interrupt& m_interrupt;  // the control's
    CTcpLink m_tcpLink;
    std::unique_ptr<UploadLink> m_serialLink;
    UploadSettings m_settings;  // the settings of the last start
    UploadFile m_file;
    std::optional<UploadPackets> m_packets;
    PacketBuffer m_packet{};
    std::string_view m_failureText;  // the message box of the phase that failed
    // "<file name> <tube>-<tube>" of each section picture this run left out.
    std::vector<std::string> m_picturesLeftOut;
    // The file name of each file of this run left out (UploadLoad::LeftOut).
    std::vector<std::string> m_filesLeftOut;
    int m_filesSent = 0;  // end packets acknowledged this run
    std::thread m_thread;
};
