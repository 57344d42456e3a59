#pragma once
// What the upload sends and where: the identity written into every packet
// head, the link (a TCP server or a serial port), the send choices and the
// list of files. The settings dialog edits it; nothing of it is saved.
#include <string>
#include <vector>

#include "analysis/speed_limits.h"
#include "upload/tcp_link.h"

struct UploadSettings {
    std::string m_strSerialNo = "201304161817";    // 流水号, in every packet head
    std::string m_strTesterNo = "TKZ-MW7L";        // 测试仪编号, in every packet head
    std::string m_strComPort = "/dev/ttyS0";       // serial device path
    bool m_bUseSerial = false;                     // the serial modem, else TCP
    bool m_bSendDataTable = true;                  // data-table, criteria and defect packets
    bool m_bSendWaves = true;                      // wave packets and section pictures
    bool m_bSendFiles = false;                     // the dialog's disabled third choice
    std::string m_strServerAddress = "127.0.0.1";  // IPv4 of the collection server
    int m_nServerPort = kDefaultUploadPort;
    std::vector<std::string> m_uploadFiles;  // paths, in the order chosen
    // The user's valid-velocity range at the start: the statistics a file
    // sends were saved with it, so a file is judged within it.
    SpeedLimits m_speedRange;
};
