#pragma once
// The application object: the few program-wide mode values every view reads
// (which pane set is shown, whether analysis output is on, whether the
// current section's delays are uniform) and the upload settings, which the
// upload commands and their settings dialog read and write.
#include <array>
#include <string>
#include <vector>

class CVeltorApp {
public:
    CVeltorApp() = default;

    // Puts the mode values back to those of a main window just created:
    // the wave-train set, no analysis output, no switch made yet.
    void ResetModes();

    int m_nViewKind = 0;              // pane set of the normal modes: 0 wave train, 1 data table
    int m_nViewSwitchCount = 0;       // switches to the wave-train or data-table set so far
    int m_bAnalysisOutput = 0;        // the output pane set is shown
    bool m_bUniformDelay = true;      // every point of the current section has one delay
    bool m_bOutputFormReady = false;  // the output form has run its initial update
    int m_nOpenedFiles = 0;           // files opened since the start

    // Upload settings.
    int m_nUploadPort = 5007;
    std::string m_strUploadServer = "192.168.1.100";
    std::string m_strSerialNumber = "201710100001";  // twelve digits
    std::string m_strTesterNumber = "TKZ-MW7L";
    std::string m_strSerialPort = "1";
    std::string m_strUploadFile;
    std::vector<std::string> m_uploadFiles;
    std::array<int, 3> m_nUploadChecks{1, 1, 0};  // the settings dialog's three boxes
};

// The one application object of the process.
extern CVeltorApp theApp;
