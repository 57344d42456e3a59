// The document's side of continuous printing: the open pile is kept aside
// (document/pile_snapshot.h) before the chosen files replace it one by one,
// and read back after the last one.
#include "document/pile_snapshot.h"
#include "document/veltor_doc.h"

bool CVeltorDoc::SaveBeforeBatchPrint() {
    m_batchSnapshot = std::make_unique<PileSnapshot>(*this, msg::kBatchCopyFailed);
    if (!m_batchSnapshot->failed()) {
        m_bNameBatchOpens = true;
        return true;
    }
    m_batchSnapshot.reset();
    return false;
}

void CVeltorDoc::RestoreAfterBatchPrint() {
    m_bNameBatchOpens = false;  // the copy read back is no file of the run
    if (m_batchSnapshot) m_batchSnapshot->restore();
    m_batchSnapshot.reset();
    m_batchFiles.clear();
}

bool CVeltorDoc::BatchPileKept() const { return m_batchSnapshot && m_batchSnapshot->saved(); }
