/*
 * Sets up and ends the document, and keeps the two values IsModified weighs against the undo
 * history. Construction fills both section sets and the standard, lets LoadSettings run over the
 * members, then derives the start-up state from the result.
 */
#include "document/veltor_doc.h"

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/pile_snapshot.h"

CVeltorDoc::CVeltorDoc(DocumentRole role)
    : m_undo(m_pSections), m_role(role), m_port(&silentPort()) {
    for (auto& section : m_pSections) section = std::make_unique<CSamList>();
    for (auto& section : m_pOutSections) section = std::make_unique<CSamList>();

    m_pAlgorithm = MakeStandard(3);

    LoadSettings();

    // What every start resets, whatever the settings file held.
    for (auto& backup : m_pDelayBackup) backup.reset();
    m_bDelayNormalized.fill(false);
    m_nGreyLow = {0, 0, 0, 0};
    m_nGreyHigh = {255, 128, 200, 255};
    // Copied after LoadSettings; taken earlier, these would hold the member defaults.
    m_fHighPassInit = m_fHighPass;
    m_fLowPassInit = m_fLowPass;
    m_fSpeedUpperInit = m_fSpeedUpper;
    m_fSpeedLowerInit = m_fSpeedLower;

    // Starts from 0 because the bits are ORed in: velocity, amplitude and PSD without frequency
    // give 0x1011.
    m_nShowCurves = 0;
    if (m_bShowSpeed) m_nShowCurves |= 0x10;
    if (m_bShowAmp) m_nShowCurves |= 0x1;
    if (m_bShowFreq) m_nShowCurves |= 0x100;
    if (m_bShowPsd) m_nShowCurves |= 0x1000;

    m_bPrinting = 0;
}

CVeltorDoc::~CVeltorDoc() {
    for (auto& section : m_pSections) section.reset();
    for (auto& section : m_pOutSections) section.reset();
    for (auto& backup : m_pDelayBackup) backup.reset();
    m_pCopiedNodes.clear();
    m_nCopiedNodes = 0;

    WriteSettings(false);

    m_pAlgorithm.reset();
    m_pCopiedNode.reset();
}

void CVeltorDoc::SetPort(DocumentPort& port) {
    m_port = &port;
    m_undo.SetPort(port);
}

// Clearing also moves the saved position to the present one; setting leaves it, so undoing back to
// it does not clear the mark.
void CVeltorDoc::SetModifiedFlag(bool modified) {
    m_bChangedOutsideHistory = modified;
    if (!modified) m_nSavedPosition = m_undo.Position();
}

void CVeltorDoc::SetFileStanding(const FileStanding& standing) {
    m_bChangedOutsideHistory = standing.changedOutsideHistory;
    m_nSavedPosition = standing.savedPosition;
}
