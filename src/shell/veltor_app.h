#pragma once
// The application object: the few program-wide mode values every view reads
// (which pane set is shown, whether analysis output is on, whether the
// current section's delays are uniform) and the upload settings, which the
// upload commands and their settings dialog read and write.
#include "upload/upload_settings.h"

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

    // Upload settings and list, kept while the program runs (the upload
    // commands and their settings dialog edit them).
    UploadSettings m_upload;
};

// The one application object of the process.
extern CVeltorApp theApp;
