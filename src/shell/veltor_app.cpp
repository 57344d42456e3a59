/*
 * Defines the one application object; resetting its modes keeps m_nOpenedFiles and m_upload.
 */
#include "shell/veltor_app.h"

CVeltorApp theApp;

void CVeltorApp::ResetModes() {
    m_nViewKind = 0;
    m_nViewSwitchCount = 0;
    m_bAnalysisOutput = 0;
    m_bUniformDelay = true;
    m_bOutputFormReady = false;
}
